/*
 * Turns a selectable's colour requests into per-state looks for a list of target graphics.
 * CrossFadeColor reads the requested colour back into a state through GetState, and SetState
 * applies that state's effect to each target and then starts or ends the press. Initialize must
 * run before the per-target caches are read, which is why SetState and SetAlpha call it first.
 * Hold and hint run as tasks of this component, while scale tweens run on the UIManager, with
 * their handles kept in the targets.
 */
#include "game/ui/target_ui_behaviour.h"

#include <algorithm>
#include <utility>

#include "engine/anim/animation.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "game/core/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/core/tween.h"
#include "game/ui/hint_ui_behaviour.h"
#include "game/ui/ui_manager.h"

namespace farm {

namespace {

// Compares the squared distance, so colours count as equal when they lie less than 1e-5 apart.
// That absorbs float rounding, while one 8-bit step (1/255, squared about 1.5e-5) still counts as
// different.
bool SameColor(engine::Color a, engine::Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

bool SameScale(engine::Vector3 a, engine::Vector3 b) {
    const engine::Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

template <class T>
T* FirstBelow(engine::Graphic* g) {
    return g ? g->GetComponentInChildren<T>(true) : nullptr;
}

}  // namespace

TargetUIBehaviour* TargetUIBehaviour::Of(const engine::Selectable* selectable) {
    if (selectable == nullptr) return nullptr;
    if (auto* look = dynamic_cast<TargetUIBehaviour*>(selectable->targetGraphic())) return look;
    return selectable->gameObject()->GetComponentInChildren<TargetUIBehaviour>(true);
}

TargetUIBehaviour::TargetUIBehaviour(const TargetUIBehaviour& other)
    : engine::Graphic(other),
      selectable(other.selectable),
      targets(other.targets),
      hintDelay(other.hintDelay),
      OnHintShow(other.OnHintShow),
      OnHoldAction(other.OnHoldAction) {
    // A copied handle would name the source's running scale task, and the first ScaleTarget on the
    // copy would stop it. State, caches and the hold and hint handles are not copied either, so
    // the copy starts Normal and builds its own caches.
    for (Target& t : targets) t.m_CrossScaleBase_Task = {};
    SetRaycastTarget(other.raycastTarget());
}

void TargetUIBehaviour::OnCloned(const engine::CloneMap& map) {
    engine::Graphic::OnCloned(map);
    // The copied references still point into the source's hierarchy until they are remapped. The
    // outline and shadow caches need no remapping because Initialize fills them later from the
    // remapped graphics.
    selectable = map.Remap(selectable);
    for (Target& t : targets) {
        t.graphic = map.Remap(t.graphic);
        t.animation = map.Remap(t.animation);
    }
}

void TargetUIBehaviour::Initialize() {
    // Prepared once; again only when targets were added after the first state (code-built buttons).
    if (m_Initialized && m_Alphas.size() == targets.size()) return;
    m_Initialized = true;
    // The three caches run parallel to targets and share its indices. Only a change in the number
    // of targets rebuilds them, so a graphic swapped in place keeps its old entries.
    m_Alphas.assign(targets.size(), 1.0f);
    m_Outlines.assign(targets.size(), {});
    m_Shadows.assign(targets.size(), {});
    for (size_t i = 0; i < targets.size(); ++i) {
        engine::Graphic* g = targets[i].graphic.Get();
        if (targets[i].hasOutline) m_Outlines[i] = FirstBelow<engine::Outline>(g);
        if (targets[i].hasShadow) {
            // The first shadow that is not an outline.
            if (g)
                for (engine::Shadow* s : g->GetComponentsInChildren<engine::Shadow>(true))
                    if (!dynamic_cast<engine::Outline*>(s)) {
                        m_Shadows[i] = s;
                        break;
                    }
        }
    }
}

// The multiplier scales all four channels before the comparison: a highlighted channel of 0.5 with
// multiplier 2 matches a request of 1. The first match wins in the order highlighted, pressed,
// disabled, so a block that gives two states the same colour reports the earlier one. Any other
// colour, the normal one included, reads as Normal.
TargetUIBehaviour::State TargetUIBehaviour::GetState(engine::Color color) const {
    const engine::Selectable* s = selectable.Get();
    if (!s) return State::Normal;
    const engine::ColorBlock& c = s->colors();
    if (SameColor(color, c.highlightedColor * engine::Color(c.colorMultiplier, c.colorMultiplier,
                                                            c.colorMultiplier, c.colorMultiplier)))
        return State::Highlighted;
    if (SameColor(color, c.pressedColor * engine::Color(c.colorMultiplier, c.colorMultiplier,
                                                        c.colorMultiplier, c.colorMultiplier)))
        return State::Pressed;
    if (SameColor(color, c.disabledColor * engine::Color(c.colorMultiplier, c.colorMultiplier,
                                                         c.colorMultiplier, c.colorMultiplier)))
        return State::Disabled;
    return State::Normal;
}

// The requested duration and flags are ignored; each effect brings its own time.
void TargetUIBehaviour::CrossFadeColor(engine::Color target, float, bool, bool, bool) {
    if (m_State == State::Selected) return;
    SetState(GetState(target));
}

const TargetUIBehaviour::Effect& TargetUIBehaviour::EffectFor(const Target& t, State s) const {
    switch (s) {
        case State::Selected:
            return t.selectedEffect;
        case State::Highlighted:
            return t.highlightedEffect;
        case State::Pressed:
            return t.pressedEffect;
        case State::Disabled:
            return t.disabledEffect;
        case State::Normal:
            break;
    }
    return t.normalEffect;
}

void TargetUIBehaviour::SetState(State s) {
    Initialize();
    const State previous = m_State;
    for (size_t i = 0; i < targets.size(); ++i) {
        Target& t = targets[i];
        const Effect& e = EffectFor(t, s);
        // A muted effect leaves the target exactly as the previous state set it.
        if (e.mute) continue;
        engine::Animation* anim = t.animation.Get();
        if (t.loopSelected && previous == State::Selected && anim) {
            // Rewind the looping clip onto this object and stop it.
            anim->Rewind();
            anim->Sample();
            anim->Stop();
        }
        engine::Graphic* g = t.graphic.Get();
        if (t.hasColor && g) {
            g->CrossFadeColor(e.color, e.time, true, true, true);
            // Remembered so that SetAlpha can scale the state's own alpha rather than overwrite
            // it.
            m_Alphas[i] = e.color.a;
        }
        if (t.hasSprite && g)
            if (auto* image = dynamic_cast<engine::Image*>(g)) image->SetOverrideSprite(e.sprite);
        // An effect without a material falls back to this component's own material.
        if (t.hasMaterial && g) g->SetMaterial(e.material ? e.material : material());
        if ((t.hasScaleX || t.hasScaleY) && g) ScaleTarget(t, e);
        if (t.hasOutline)
            if (engine::Shadow* o = m_Outlines[i].Get()) o->SetEnabled(e.outline);
        if (t.hasShadow)
            if (engine::Shadow* sh = m_Shadows[i].Get()) sh->SetEnabled(e.shadow);
        if (anim && !e.animation.empty()) {
            if (anim->Play(e.animation) && s == State::Selected && t.loopSelected)
                if (engine::AnimationState* st = anim->GetState(e.animation))
                    st->wrapMode = engine::WrapMode::Loop;
        }
    }
    m_State = s;
    // Highlighted neither starts nor ends a press. Setting Pressed again restarts the hold and the
    // hint and repeats the click. m_State is already updated here, so a hint callback that runs at
    // once sees the new state.
    if (s == State::Pressed) {
        OnPointerDown();
        if (AudioManager* audio = AudioManager::Singleton(); audio && audio->isInitialized())
            audio->Play("ui_click", 0);
    }
    if (s != State::Highlighted && s != State::Pressed) OnPointerUp();
}

// The caller has checked that the graphic exists. The old tween is stopped before the scale is
// read, so a new one continues from wherever the old one got to. Axes that are not enabled keep
// their current value: with only hasScaleX, a scale of (1, 2, 1) and scaleX 1.5 ends at (1.5, 2,
// 1).
void TargetUIBehaviour::ScaleTarget(Target& t, const Effect& e) {
    UIManager* runner = UIManager::Singleton();
    if (runner && t.m_CrossScaleBase_Task) runner->StopCoroutine(t.m_CrossScaleBase_Task);
    t.m_CrossScaleBase_Task = {};
    engine::Graphic* g = t.graphic.Get();
    engine::Transform* tr = g->transform();
    const engine::Vector3 current = tr->localScale();
    const engine::Vector3 end(t.hasScaleX ? e.scaleX : current.x, t.hasScaleY ? e.scaleY : current.y,
                              current.z);
    if (SameScale(current, end)) return;
    if (e.time == 0) {
        tr->SetLocalScale(end);
        return;
    }
    if (!runner || !runner->isActiveAndEnabled()) return;
    t.m_CrossScaleBase_Task = runner->StartCoroutine(Tween::Scale(e.time, tr, end, e.easying));
}

// Repeated calls do not compound, since m_Alphas stays unchanged: an effect alpha of 0.5 with
// value 0.5 gives 0.25 each time.
void TargetUIBehaviour::SetAlpha(float value) {
    Initialize();
    for (size_t i = 0; i < targets.size(); ++i)
        if (engine::Graphic* g = targets[i].graphic.Get())
            g->canvasRenderer()->SetAlpha(engine::mathf::Lerp(0, m_Alphas[i], value));
}

// --- press, hold and hint ------------------------------------------------------------------------

engine::Task TargetUIBehaviour::HoldTask() {
    float held = 0;
    for (;;) {
        // The first report is 0, before any frame has passed. The loop has no end of its own, so
        // StopHold has to stop it, and the callback is tested on each pass because it may be
        // cleared meanwhile.
        if (OnHoldAction) OnHoldAction(held);
        co_await engine::NextFrame();
        held += engine::Time::deltaTime();
    }
}

void TargetUIBehaviour::OnPointerDown() {
    if (OnHoldAction && isActiveAndEnabled()) {
        StopHold();
        Hold_Task = StartCoroutine(HoldTask(), "hold");
    }
    if (OnHintShow) {
        HideHint();
        if (hintDelay > -1) {
            ShowHint();
        } else if (isActiveAndEnabled()) {
            MainManager* main = MainManager::Singleton();
            const float delay = main ? main->settings.hint.delay : 0;
            // The delayed call holds a Ref instead of a raw pointer, so it does nothing if this
            // object is gone when the delay ends.
            engine::Ref<TargetUIBehaviour> self(this);
            Hint_Task = StartCoroutine(MainManager::DelayedInvoke(
                                           [self] {
                                               if (TargetUIBehaviour* t = self.Get()) t->ShowHint();
                                           },
                                           delay),
                                       "hint");
        }
    }
}

void TargetUIBehaviour::ShowHint() {
    // The delayed task may be the caller, so its handle is dropped first and a HideHint from the
    // callback does not try to stop the task it runs in.
    Hint_Task = {};
    if (OnHintShow) OnHintShow();
}

// SetState calls this for Normal, Selected and Disabled too. The test on OnHintShow keeps looks
// without a hint from closing the shared hint window that another look opened.
void TargetUIBehaviour::OnPointerUp() {
    if (OnHoldAction) StopHold();
    if (OnHintShow) HideHint();
}

void TargetUIBehaviour::StopHold() {
    if (Hold_Task) StopCoroutine(Hold_Task);
    Hold_Task = {};
}

void TargetUIBehaviour::HideHint() {
    if (Hint_Task) StopCoroutine(Hint_Task);
    Hint_Task = {};
    if (UIManager::Singleton())
        if (HintUIBehaviour* hint = HintUIBehaviour::Singleton()) hint->Deactivate();
}

void TargetUIBehaviour::OnDisable() {
    // Forgets the handles so that a later press does not try to stop tasks from before. The hint
    // window and the targets' scale tweens are not touched here.
    Hold_Task = {};
    Hint_Task = {};
    engine::Graphic::OnDisable();
}

}  // namespace farm
