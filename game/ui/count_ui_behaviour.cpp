/*
 * Shows numbers that run towards a new value, texts that float off their owner, and rows of icons
 * lit up to a count. A counter keeps the shown value and its target apart: SetTarget starts a
 * count on the window manager that closes the gap frame by frame, SetValue jumps there, and both
 * write text and bar through UpdateValues. A flying text enters its owner in a shared list, moves
 * and fades in step, then takes itself off the list and destroys its object. The icon row records
 * each icon's full look once and afterwards switches between that and a dimmed one.
 */
#include "game/ui/count_ui_behaviour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/anim/animation.h"
#include "engine/core/time.h"
#include "engine/render/particles.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/asset_lookup.h"
#include "game/core/formats.h"
#include "game/core/localization_manager.h"
#include "game/core/tween.h"
#include "game/records/records.h"
#include "game/records/statics.h"
#include "game/ui/fill_ui_behaviour.h"
#include "game/ui/ui_manager.h"

namespace farm {

namespace {

// A float as a short invariant text: whole numbers without a fraction.
std::string PlainFloat(float v) {
    // The limit keeps the cast within range; larger values take the general format. So 50 gives
    // "50", 2.5 gives "2.5" and a thousand million gives "1e+09".
    if (std::floor(v) == v && std::fabs(v) < 1e9f) return std::to_string(static_cast<long long>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

// --- CountUIBehaviour --------------------------------------------------------------------------------

CountUIBehaviour::CountUIBehaviour(const CountUIBehaviour& other)
    : engine::Behaviour(other),
      targetRectTransform(other.targetRectTransform),
      fill(other.fill),
      slider(other.slider),
      hasX(other.hasX),
      progress(other.progress),
      split(other.split),
      percent(other.percent),
      key(other.key),
      itemImage(other.itemImage),
      iconObject(other.iconObject),
      iconAnimation(other.iconAnimation),
      text(other.text),
      textTMPro(other.textTMPro),
      minText(other.minText),
      maxText(other.maxText) {}

// The copy constructor passes over the running count, so a clone does not take over its source's
// value, target or task. The references it did copy are turned into the clone's own here.
void CountUIBehaviour::OnCloned(const engine::CloneMap& map) {
    targetRectTransform = map.Remap(targetRectTransform);
    fill = map.Remap(fill);
    slider = map.Remap(slider);
    itemImage = map.Remap(itemImage);
    iconObject = map.Remap(iconObject);
    iconAnimation = map.Remap(iconAnimation);
    text = map.Remap(text);
    textTMPro = map.Remap(textTMPro);
    minText = map.Remap(minText);
    maxText = map.Remap(maxText);
}

bool CountUIBehaviour::hasBar() const {
    return slider || fill;
}

void CountUIBehaviour::SetTarget(std::int32_t v) {
    if (v == m_Target) return;
    m_Target = v;
    // The whole distance per second, so a count takes about a second however far it goes: from 100
    // to 160 the speed is 60.
    m_Speed = static_cast<float>(v) - static_cast<float>(m_Value);
    // The running task reads target and speed anew every frame, so it simply heads for the new
    // number; a second task would advance the value twice a frame.
    if (isCounting()) return;
    // The icon plays only when a count starts upwards, not on a falling number or on a target
    // changed during a count.
    if (iconAnimation && m_Target > m_Value) {
        if (engine::Animation* a = iconObject.Get()) {
            a->Stop();
            a->Rewind();
            a->Play();
        }
        iconAnimation->Play();
    }
    UIManager* runner = UIManager::Singleton();
    if (!runner || !runner->isActiveAndEnabled()) {
        SetValue(v);  // nothing to run the count on: show the number at once
        return;
    }
    m_Transition = runner->StartCoroutine(Count(), "counter");
}

engine::Task CountUIBehaviour::Count() {
    // The task runs on the window manager; it reaches the counter only through a weak reference.
    engine::Ref<CountUIBehaviour> self(this);
    for (;;) {
        CountUIBehaviour* c = self.Get();
        if (!c) co_return;
        // Reached when the number arrives, or when SetTarget names the value just shown. The
        // handle is emptied so that the next SetTarget can start a task, and the running value
        // drops any overshoot so that the next count starts from the exact number.
        if (c->m_Target == c->m_Value) {
            c->m_Transition = {};
            c->m_TempValue = c->m_Target;
            co_return;
        }
        const double raw = static_cast<double>(c->m_Speed) * engine::Time::deltaTime();
        // Rounds away from zero, so a slow count still moves by a whole unit whenever time has
        // passed. A speed of 30 with a frame of 0.016 seconds gives 0.48, raised to 1; a speed of
        // -30 gives -1. Small distances therefore finish in less than a second.
        const double d = c->m_Speed > 0 ? std::ceil(raw) : std::floor(raw);
        c->m_TempValue += d;
        const auto v = static_cast<std::int32_t>(c->m_TempValue);
        // The last step may overshoot: 95 plus 7 gives 102, held at a target of 100. The equality
        // test above depends on this exact landing.
        c->m_Value = c->m_Speed > 0 ? std::min(v, c->m_Target) : std::max(v, c->m_Target);
        c->UpdateValues();
        co_await engine::NextFrame();
    }
}

void CountUIBehaviour::SetValue(std::int32_t v) {
    // A count still running would go on from its old state and overwrite the number set here.
    if (m_Transition) engine::TaskScheduler::Stop(m_Transition);
    m_Transition = {};
    m_Target = m_Value = v;
    m_TempValue = v;
    UpdateValues();
}

void CountUIBehaviour::SetItemValue(const records::Item& item) {
    if (engine::Image* image = itemImage.Get()) image->SetSprite(AssetLookup::LoadSpriteIcon(item.name_id));
    SetValue(item.count);
}

// The labels are filled even without a bar. The count's own text is not redrawn, so a new maximum
// appears after its slash at the next UpdateValues.
void CountUIBehaviour::Set(std::int32_t min, std::int32_t max) {
    if (hasBar()) {
        SetSliderMinValue(static_cast<float>(min));
        SetSliderMaxValue(static_cast<float>(max));
    }
    if (engine::Text* t = minText.Get()) t->SetText(std::to_string(min));
    if (engine::Text* t = maxText.Get()) t->SetText(std::to_string(max));
}

void CountUIBehaviour::SetMax(std::int32_t value) {
    // The minimum is read back from the bar and loses any fraction. Without a bar it reads as 0,
    // and the minimum label then shows 0.
    Set(static_cast<std::int32_t>(sliderMinValue()), value);
}

float CountUIBehaviour::sliderMaxValue() const {
    // The slider takes precedence where both kinds of bar are set, here and in the other bar
    // accessors, so reads and writes reach the same one.
    if (const engine::Slider* s = slider.Get()) return s->maxValue();
    if (const FillUIBehaviour* f = fill.Get()) return f->maxValue;
    return 0;
}
void CountUIBehaviour::SetSliderMaxValue(float v) {
    if (engine::Slider* s = slider.Get())
        s->SetMaxValue(v);
    else if (FillUIBehaviour* f = fill.Get())
        f->maxValue = v;
}
float CountUIBehaviour::sliderMinValue() const {
    if (const engine::Slider* s = slider.Get()) return s->minValue();
    if (const FillUIBehaviour* f = fill.Get()) return f->minValue;
    return 0;
}
void CountUIBehaviour::SetSliderMinValue(float v) {
    if (engine::Slider* s = slider.Get())
        s->SetMinValue(v);
    else if (FillUIBehaviour* f = fill.Get())
        f->minValue = v;
}
void CountUIBehaviour::SetSliderValue(float v) {
    if (engine::Slider* s = slider.Get())
        s->SetValue(v);
    else if (FillUIBehaviour* f = fill.Get())
        f->SetValue(v);
}

void CountUIBehaviour::UpdateValues() {
    // The order of the steps shapes the text: with hasX, percent and progress all on, a value of
    // 30 and a maximum of 50 give "+30%/50%".
    std::string s = split ? Formats::SplitBy3(m_Value) : std::to_string(m_Value);
    if (hasX) s = "+" + s;
    if (percent) s += "%";
    if (hasBar() && progress) {
        const float max = sliderMaxValue();
        std::string m = split ? Formats::SplitBy3(static_cast<int>(max)) : PlainFloat(max);
        if (percent) m += "%";
        s += "/" + m;
    }
    // The finished number text goes into the localised phrase as its argument; when no phrase is
    // found, the number is shown alone.
    if (!key.empty())
        if (LocalizationManager* loc = LocalizationManager::Singleton()) s = loc->GetText(key, s).value_or(s);
    if (engine::Text* t = text.Get()) t->SetText(s);
    if (engine::Text* t = textTMPro.Get()) t->SetText(s);
    if (hasBar()) SetSliderValue(static_cast<float>(m_Value));
}

// --- FlyingTextBehaviour -----------------------------------------------------------------------------

void FlyingTextBehaviour::OnCloned(const engine::CloneMap& map) {
    textUI = map.Remap(textUI);
}

void FlyingTextBehaviour::Set(const std::string& str, engine::GameObject* owner, engine::Vector2 offset,
                              engine::Color textColor, engine::Color outlineColor,
                              engine::Vector2 outlineDistance, float startDelay, int fontSize,
                              float duration) {
    // A duration of 0 stands for the component's own time setting.
    m_Duration = duration != 0 ? duration : time;
    m_InstanceID = owner ? owner->GetInstanceID() : 0;
    // The list has one entry for each text in flight, so an owner with two texts appears twice.
    // Without an owner the id is 0 and nothing is entered.
    if (owner) flyings.push_back(m_InstanceID);
    engine::Text* label = textUI.Get();
    if (label) {
        label->SetText(str);
        label->SetFontSize(fontSize);
        label->SetColor(textColor);
        if (auto* outline = label->GetComponent<engine::Outline>()) {
            outline->SetEffectColor(outlineColor);
            outline->SetEffectDistance(outlineDistance);
        }
    }
    const engine::Vector3 ownerPos = owner ? owner->transform()->position() : engine::Vector3{};
    const engine::Vector3 from(ownerPos.x + offset.x, ownerPos.y + offset.y, 0);
    const engine::Vector3 to = from + engine::Vector3(0, length, 0);
    // Both tweens work in the coordinates of the move: world for canvas texts, else the parent's.
    engine::Vector3 start = from, end = to;
    if (!ui) {
        // Start and end are both converted, so the move keeps its world length under a scaled
        // parent. Without a parent, local and world coordinates agree and no conversion is needed.
        if (engine::Transform* parent = transform()->parent()) {
            start = parent->InverseTransformPoint(from);
            end = parent->InverseTransformPoint(to);
        }
        transform()->SetLocalPosition(start);
    } else {
        transform()->SetPosition(start);
    }
    engine::Ref<FlyingTextBehaviour> self(this);
    StartCoroutine(Tween::Move(
                       m_Duration, transform(), std::make_shared<Tween::Line>(start, end), moveEasying,
                       [self] {
                           if (FlyingTextBehaviour* f = self.Get()) f->OnEndMove();
                       },
                       0, !ui, {}, startDelay),
                   "flying text move");
    // Uses the same duration and delay as the move, because the end of the move destroys the
    // object and would cut a longer fade short.
    if (label)
        StartCoroutine(Tween::AlphaText(m_Duration, label, alphaEasying, {}, 0, startDelay),
                       "flying text fade");
}

void FlyingTextBehaviour::OnEndMove() {
    // Removes a single entry, so an owner's other texts stay counted: 7, 7 becomes 7. The id 0 of
    // a text without an owner is not in the list.
    auto it = std::find(flyings.begin(), flyings.end(), m_InstanceID);
    if (it != flyings.end()) flyings.erase(it);
    m_InstanceID = 0;
    engine::Destroy(gameObject());
}

// --- IconsCountUIBehaviour ---------------------------------------------------------------------------

void IconsCountUIBehaviour::Initialize() {
    m_Sprites.clear();
    m_Alphas.clear();
    m_Materials.clear();
    // The icons must still have their template look at this point, because their present alpha and
    // material are recorded as the full state. The SetCount(0) below already dims them.
    for (engine::Image* image : GetComponentsInChildren<engine::Image>(true)) {
        m_Sprites.emplace_back(image);
        m_Alphas.push_back(image->color().a);
        m_Materials.push_back(image->material());
    }
    SetCount(0);
}

void IconsCountUIBehaviour::SetCount(int n) {
    m_Count = n;
    // With five icons and a count of 3, icons 0 to 2 are full and 3 and 4 dimmed. A count above
    // the number of icons fills them all, and zero or less fills none.
    for (size_t i = 0; i < m_Sprites.size(); ++i) {
        engine::Image* image = m_Sprites[i].Get();
        // An icon that is gone is skipped but keeps its index, so the others stay matched to their
        // recorded alpha and material.
        if (!image) continue;
        const bool full = static_cast<int>(i) < n;
        Tween::Alpha(image, full ? m_Alphas[i] : alpha);
        if (saturation) image->SetMaterial(full ? m_Materials[i] : engine::Material::Grayscale());
    }
}

namespace {
// The list is static and outlives the texts themselves; clearing it with the other game state
// keeps old owner ids from counting as texts in flight.
const engine::RegisterReset flyingReset(GameStatics(), "flying texts", engine::ResetStage::State,
                                        [] { FlyingTextBehaviour::flyings.clear(); });
}  // namespace

}  // namespace farm
