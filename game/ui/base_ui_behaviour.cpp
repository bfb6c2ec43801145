/*
 * Drives a window from its first set-up through its show and hide transitions. Initialize collects
 * weak references to the parts that fade and the parts that take clicks, and SetAlpha and
 * SetInteractable later walk those lists, so neither has anything to work on before it. Show and
 * Hide stop the running transition and start the Transition coroutine, which moves, scales and
 * fades the window one step a frame and then fires the closing hook. The home position is kept in
 * canvas units and apart from the rectangle, so a transition can move the window freely and still
 * find its way back.
 */
#include "game/ui/base_ui_behaviour.h"

#include <algorithm>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"
#include "game/core/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/core/tutorial_face.h"
#include "game/ui/hud_face.h"
#include "game/ui/message_ui.h"
#include "game/ui/production_selection_port.h"
#include "game/ui/scroll_rect_ui_behaviour.h"
#include "game/ui/target_ui_behaviour.h"
#include "game/ui/ui_manager.h"

namespace farm {

namespace {

// Without a tutorial object no tutorial counts as running, so windows become clickable as usual.
bool TutorialRunning() {
    const TutorialFace* tutorial = TutorialFace::Singleton();
    return tutorial != nullptr && tutorial->m_IsTutorial;
}

void SetHudButtonsActive(bool value) {
    if (HudFace* hud = HudFace::Singleton()) hud->SetButtonsActive(value);
}

// A window shown or hidden ends the selection of a building's build-progress badge.
void ClearProductionSelection() {
    engine::Port<ProductionSelectionPort>::Get().ClearProductionSelection();
}

}  // namespace

BaseUIBehaviour::BaseUIBehaviour() {
    // Transition reads the curve as the share of the way from the out position to home, so a hide
    // has to run from 1 down to 0. With the rising default of Effect a hidden window would travel
    // inwards.
    hideEffect.easying = engine::AnimationCurve::Linear(0, 1, 1, 0);
}

// A copy has the template settings of its source; what Initialize collects it collects anew.
BaseUIBehaviour::BaseUIBehaviour(const BaseUIBehaviour& other)
    : engine::Behaviour(other),
      muted(other.muted),
      ignoreTutorial(other.ignoreTutorial),
      areaRectTransform(other.areaRectTransform),
      backButton(other.backButton),
      backCurtain(other.backCurtain),
      hudButtonsHide(other.hudButtonsHide),
      showEffect(other.showEffect),
      hideEffect(other.hideEffect),
      curtainImage(other.curtainImage) {}

// The copy constructor took the references over as they were, still naming the source's objects.
// They are mapped to the clone's own here; a reference added to the template settings needs a line
// in both places.
void BaseUIBehaviour::OnCloned(const engine::CloneMap& map) {
    areaRectTransform = map.Remap(areaRectTransform);
    backButton = map.Remap(backButton);
    backCurtain = map.Remap(backCurtain);
    curtainImage = map.Remap(curtainImage);
}

// Screen units per canvas unit; 1 while there is no window manager, so both units are then the
// same.
float BaseUIBehaviour::ScaleFactor() {
    const UIManager* ui = UIManager::Singleton();
    return ui ? ui->canvasScaleFactor() : 1.0f;
}

// The cached reference is empty until Initialize has run, so the rectangle is looked up on the
// object until then. The result can be null, and callers check for it.
engine::RectTransform* BaseUIBehaviour::rectTransform() const {
    if (engine::RectTransform* rt = m_RectTransform.Get()) return rt;
    return gameObject() ? gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

// --- initialisation --------------------------------------------------------------------------

void BaseUIBehaviour::Initialize() {
    for (ScrollRectUIBehaviour* list : GetComponentsInChildren<ScrollRectUIBehaviour>(true))
        list->Initialize();

    // The flag is shared by all windows and keeps Transition from changing the curtain's alpha. It
    // is dropped when a show transition ends, so whoever sets it must set it again for a later
    // show.
    ShowCallback.AddListener([] { MainManager::block_curtain_hide = false; });

    m_RectTransform = gameObject()->GetComponent<engine::RectTransform>();
    if (engine::RectTransform* rt = m_RectTransform.Get()) {
        const engine::Vector3 p = rt->position();
        const float s = ScaleFactor();
        // Home is stored in canvas units: at a scale of 2 a window at x 960 is kept as 480, and
        // position() gives 960 back. If the scale changes to 1.5, the same window's home becomes
        // 720.
        m_Position = engine::Vector2{p.x, p.y} / s;
        m_DefaultScale = rt->localScale();
    } else {
        // Such a window can still fade and be switched, but PlaceAt returns without a rectangle,
        // so it never moves.
        engine::Log::Error("BaseUIBehaviour: the window ", gameObject()->name, " has no rectangle");
        m_DefaultScale = transform()->localScale();
    }

    // The renderers the window fades: every graphic's, less those that TargetUIBehaviour and the
    // toggles drive themselves (the targets' graphics and the check marks).
    m_Toggles.clear();
    m_TargetsUI.clear();
    m_CanvasRenderers.clear();
    m_NonTargetUI.clear();
    // One walk of the window's tree gives the five lists, each in hierarchy order as a walk of its
    // own would; nothing below changes the tree before the lists are read.
    std::vector<engine::Toggle*> toggles;
    std::vector<TargetUIBehaviour*> targets;
    std::vector<engine::Graphic*> graphics;
    std::vector<engine::Selectable*> selectables;
    IInitialize* own = nullptr;
    gameObject()->Visit([&](engine::GameObject& object) {
        for (const auto& component : object.components()) {
            engine::Component* c = component.get();
            if (auto* toggle = engine::detail::ComponentCast<engine::Toggle>(c)) toggles.push_back(toggle);
            if (auto* target = engine::detail::ComponentCast<TargetUIBehaviour>(c)) targets.push_back(target);
            if (auto* graphic = engine::detail::ComponentCast<engine::Graphic>(c))
                graphics.push_back(graphic);
            if (auto* selectable = engine::detail::ComponentCast<engine::Selectable>(c))
                selectables.push_back(selectable);
            if (own == nullptr) own = engine::detail::ComponentCast<IInitialize>(c);
        }
        return true;
    });
    std::vector<const engine::Graphic*> excluded;
    for (engine::Toggle* toggle : toggles) {
        m_Toggles.emplace_back(toggle);
        if (toggle->graphic()) excluded.push_back(toggle->graphic());
    }
    for (TargetUIBehaviour* target : targets) {
        m_TargetsUI.emplace_back(target);
        // A target is itself a graphic and so was also gathered by the walk. It is left out
        // together with the graphics it lists, because SetAlpha reaches it through m_TargetsUI.
        excluded.push_back(target);
        for (const TargetUIBehaviour::Target& t : target->targets)
            if (const engine::Graphic* g = t.graphic.Get()) excluded.push_back(g);
    }
    for (engine::Graphic* graphic : graphics) {
        if (std::find(excluded.begin(), excluded.end(), graphic) != excluded.end()) continue;
        m_CanvasRenderers.emplace_back(graphic->canvasRenderer());
    }
    for (engine::Selectable* selectable : selectables) {
        engine::Graphic* graphic = selectable->targetGraphic();
        // Targets are skipped because SetInteractable switches them through m_TargetsUI. A graphic
        // shared by two selectables is listed twice, which only sets the same value twice.
        if (graphic == nullptr || dynamic_cast<TargetUIBehaviour*>(graphic) != nullptr) continue;
        m_NonTargetUI.emplace_back(graphic);
    }

    // The window's own component: the first one, from the window's own object down.
    if (own != nullptr) own->Initialize(this);

    if (RaycastBlockerUIBehaviour* curtain = backCurtain.Get()) {
        // The listener holds a weak reference, so a click that comes after the window is gone
        // finds null and does nothing.
        engine::Ref<BaseUIBehaviour> self(this);
        curtain->OnClick.AddListener([self] {
            BaseUIBehaviour* window = self.Get();
            // A click during a transition is dropped, not kept for later. Otherwise the click goes
            // through the back button, so a window without one ignores its curtain.
            if (window == nullptr || window->isInTransition()) return;
            if (engine::Button* back = window->backButton.Get()) back->onClick.Invoke();
        });
    }
    // Set last: a SetInteractable call made from the window's own Initialize above still returns
    // early and changes nothing.
    m_IsInited = true;
}

void BaseUIBehaviour::CheckIsInitialized() {
    if (!m_IsInited) Initialize();
}

// --- state -------------------------------------------------------------------------------------

bool BaseUIBehaviour::isInTransition() const {
    return engine::TaskScheduler::IsRunning(transitionTask);
}

bool BaseUIBehaviour::isActive() const {
    return gameObject() && gameObject()->activeSelf();
}

void BaseUIBehaviour::SetActive(bool value) {
    gameObject()->SetActive(value);
}

void BaseUIBehaviour::SetInteractable(bool value) {
    if (!m_IsInited) return;
    // Only switching on can be refused; switching off always goes through. A refused request is
    // not remembered, and m_IsInteractable keeps its value, so the back key stays without effect
    // too.
    if (value && !ignoreTutorial && TutorialRunning()) return;
    for (const auto& target : m_TargetsUI)
        if (TargetUIBehaviour* t = target.Get()) t->SetRaycastTarget(value);
    for (const auto& graphic : m_NonTargetUI)
        if (engine::Graphic* g = graphic.Get()) g->SetRaycastTarget(value);
    if (RaycastBlockerUIBehaviour* curtain = backCurtain.Get()) curtain->SetRaycastTarget(value);
    m_IsInteractable = value;
}

void BaseUIBehaviour::SetAlpha(float newAlpha) {
    const float a = std::clamp(newAlpha, 0.0f, 1.0f);
    for (const auto& renderer : m_CanvasRenderers)
        if (engine::CanvasRenderer* r = renderer.Get()) r->SetAlpha(a);
    for (const auto& target : m_TargetsUI)
        if (TargetUIBehaviour* t = target.Get()) t->SetAlpha(a);
    for (const auto& toggle : m_Toggles) {
        engine::Toggle* t = toggle.Get();
        // A toggle that is off is left alone: raising its check mark's alpha with the window's
        // could make an unchecked box look checked.
        if (t == nullptr || !t->isOn()) continue;
        if (engine::Graphic* check = t->graphic()) check->canvasRenderer()->SetAlpha(a);
    }
}

engine::Vector2 BaseUIBehaviour::position() const {
    return m_Position * ScaleFactor();
}

void BaseUIBehaviour::SetPosition(engine::Vector2 screenPosition) {
    m_Position = screenPosition / ScaleFactor();
}

// Moves the rectangle only and keeps its depth. m_Position is untouched, so home survives every
// step of a transition.
void BaseUIBehaviour::PlaceAt(engine::Vector2 screenPosition) {
    engine::RectTransform* rt = rectTransform();
    if (rt == nullptr) return;
    const engine::Vector3 current = rt->position();
    rt->SetPosition({screenPosition.x, screenPosition.y, current.z});
}

// --- off-screen positions ------------------------------------------------------------------------

namespace {
engine::Vector2 SizeOf(const engine::RectTransform* rt) {
    return rt ? rt->size() : engine::Vector2{};
}
}  // namespace

// Puts the window's lower edge on the area's upper edge, for rectangles placed by their centres.
// Sizes are in canvas units and positions in screen units, so only the sizes are scaled. At scale
// 1, an area centred at y 500 and 800 high with a window 200 high gives 500 + (800 + 200) * 0.5 =
// 1000: the area ends at 900, and so does the window's lower edge.
float BaseUIBehaviour::outTop() const {
    const float s = ScaleFactor();
    const engine::Vector2 window = SizeOf(rectTransform());
    if (const engine::RectTransform* area = areaRectTransform.Get())
        return area->position().y + (area->size().y + window.y) * 0.5f * s;
    return static_cast<float>(engine::Screen::height()) + window.y * 0.5f * s;
}

float BaseUIBehaviour::outBottom() const {
    const float s = ScaleFactor();
    const engine::Vector2 window = SizeOf(rectTransform());
    if (const engine::RectTransform* area = areaRectTransform.Get())
        return area->position().y - (area->size().y + window.y) * 0.5f * s;
    // The screen's lower edge is y 0, so half the window's height below it is enough: a height of
    // 200 at scale 2 gives -200.
    return -window.y * 0.5f * s;
}

float BaseUIBehaviour::outLeft() const {
    const float s = ScaleFactor();
    const engine::Vector2 window = SizeOf(rectTransform());
    if (const engine::RectTransform* area = areaRectTransform.Get())
        return area->position().x - (area->size().x + window.x) * 0.5f * s;
    return -window.x * 0.5f * s;
}

float BaseUIBehaviour::outRight() const {
    const float s = ScaleFactor();
    const engine::Vector2 window = SizeOf(rectTransform());
    if (const engine::RectTransform* area = areaRectTransform.Get())
        return area->position().x + (area->size().x + window.x) * 0.5f * s;
    // On a screen 1920 wide, a window 400 wide at scale 1 is centred at 2120, its left edge just
    // on the screen's right edge.
    return static_cast<float>(engine::Screen::width()) + window.x * 0.5f * s;
}

// Only the coordinate along the movement changes; the other stays at home, so the window slides
// straight in or out. None and Center give home itself, which makes the start and the end of the
// way the same point.
engine::Vector2 BaseUIBehaviour::GetOutPosition(const Effect& effect) const {
    const engine::Vector2 home = position();
    switch (effect.movement) {
        case Effect::Side::Left:
            return {outLeft(), home.y};
        case Effect::Side::Right:
            return {outRight(), home.y};
        case Effect::Side::Bottom:
            return {home.x, outBottom()};
        case Effect::Side::Top:
            return {home.x, outTop()};
        case Effect::Side::None:
        case Effect::Side::Center:
            break;
    }
    return home;
}

// --- show and hide -----------------------------------------------------------------------------

void BaseUIBehaviour::Show() {
    gameObject()->SetActive(true);
    m_WindowVisible = true;
    if (engine::Image* curtain = curtainImage.Get()) curtain->SetEnabled(true);
    // Fired before the running transition is stopped, so during an interrupted hide the listeners
    // still see isHiding() as true.
    ShowAction.Invoke();

    engine::TaskScheduler::Stop(transitionTask);
    transitionTask = {};
    m_Forward = true;
    float delay = 0;
    for (const IInitialize* part : gameObject()->GetComponents<IInitialize>())
        delay = std::max(delay, part->ShowDelay());
    if (delay > 0) {
        // Transition places the window only after its wait, so it is parked at the out position
        // now. Otherwise it would stand wherever it was last left for the whole delay.
        PlaceAt(GetOutPosition(showEffect));
        StartTransition(true, delay);
    } else {
        StartTransition(true, 0);
    }

    if (!muted)
        if (AudioManager* audio = AudioManager::Singleton()) audio->Play(AudioManager::UI_SHOW);
    // The HUD's buttons go when the show begins but return only when a hide transition has ended.
    if (hudButtonsHide) SetHudButtonsActive(false);
    ClearProductionSelection();
}

void BaseUIBehaviour::Hide() {
    // Clicks and the back key are cut off first, so neither can press the back button again while
    // the window leaves.
    SetInteractable(false);
    HideAction.Invoke();
    engine::TaskScheduler::Stop(transitionTask);
    transitionTask = {};
    m_Forward = false;
    // HideAction has fired by now in either case, but without a transition HideCallback does not
    // follow. Code that waits for the callback must therefore not hide an inactive window.
    if (gameObject()->activeInHierarchy()) StartTransition(false, 0);
    // Already false while the hide transition plays, whereas isActive() stays true until the
    // transition deactivates the object.
    m_WindowVisible = false;
}

void BaseUIBehaviour::StartTransition(bool forward, float startDelay) {
    const Effect& effect = forward ? showEffect : hideEffect;
    transitionTask =
        StartCoroutine(Transition(effect, forward, startDelay), forward ? "BaseUI.Show" : "BaseUI.Hide");
}

// The effect is taken by value: a change to showEffect or hideEffect during a transition counts
// from the next one.
engine::Task BaseUIBehaviour::Transition(Effect effect, bool forward, float startDelay) {
    if (startDelay > 0) co_await engine::WaitSeconds(startDelay);

    float t = 0;
    // An interrupted fade or PrepareShow may have left the window partly or fully transparent, and
    // an effect without alpha would never correct that.
    if (!effect.alpha) SetAlpha(1);
    if (effect.movement == Effect::Side::None) PlaceAt(position());
    if (engine::RectTransform* rt = rectTransform()) rt->SetLocalScale(m_DefaultScale);
    // Both ends are fixed here, after the wait. A SetPosition during the delay still counts; one
    // made during the movement takes effect at the next show or hide.
    const engine::Vector2 origin = GetOutPosition(effect);
    const engine::Vector2 target = position();
    const bool center = effect.movement == Effect::Side::Center;

    for (;;) {
        // Adds the frame's share of the duration: a 0.5 second effect with frames of 0.25 seconds
        // goes to 0.5 and then to 1. A duration of zero or less jumps to 1 and so ends in a single
        // step, which also avoids the division.
        t = effect.duration > 0 ? std::min(t + engine::Time::deltaTime() / effect.duration, 1.0f) : 1.0f;
        (forward ? ShowIteration : HideIteration).Invoke(t);
        const float a = effect.easying.Evaluate(t);
        if (effect.alpha) SetAlpha(a);
        // From an out position of x -200 to a home of 400, a curve value of 0.25 gives -200 + 600
        // * 0.25 = -50. A curve that rises above 1 carries the window past home, while SetAlpha
        // clamps the same value.
        if (effect.movement != Effect::Side::None) PlaceAt(origin + (target - origin) * a);
        const float c = effect.easyingScale.Evaluate(t);
        if (engine::RectTransform* rt = rectTransform()) {
            if (center) {
                rt->SetLocalScale({c, c, m_DefaultScale.z});
                // The curtain follows the curve only with centred windows, even where the effect
                // leaves the window's own alpha alone.
                if (engine::Image* curtain = curtainImage.Get(); curtain && !MainManager::block_curtain_hide)
                    curtain->canvasRenderer()->SetAlpha(a);
            } else {
                rt->SetLocalScale({c, m_DefaultScale.y, m_DefaultScale.z});
            }
        }
        // Tested after the step, so the end state is applied and the iteration hook receives
        // exactly 1 before the loop ends.
        if (t >= 1) break;
        co_await engine::NextFrame();
    }

    if (forward) {
        // This request can be refused during a tutorial; ShowCallback fires all the same.
        SetInteractable(true);
    } else {
        gameObject()->SetActive(false);
        if (hudButtonsHide) SetHudButtonsActive(true);
        if (engine::Image* curtain = curtainImage.Get()) {
            curtain->SetEnabled(false);
            // A centred hide has faded the curtain out. Its alpha is restored while it is
            // disabled, because a show that is not centred never sets it and would bring up an
            // invisible curtain.
            curtain->canvasRenderer()->SetAlpha(1);
        }
    }
    // The handle is emptied before the hook, so a listener sees no transition and can call Show or
    // Hide at once. Emptying it afterwards would wipe the handle of the transition the listener
    // had just started.
    transitionTask = {};
    (forward ? ShowCallback : HideCallback).Invoke();
}

void BaseUIBehaviour::ShowWithoutAnimation() {
    gameObject()->SetActive(true);
    m_WindowVisible = true;
    if (engine::Image* curtain = curtainImage.Get()) curtain->SetEnabled(true);
    m_Forward = true;
    if (engine::RectTransform* rt = rectTransform()) rt->SetLocalScale(m_DefaultScale);
    PlaceAt(position());
    // Full alpha and scale are set directly, since no step of a transition follows to correct what
    // an earlier one left. ShowCallback stays silent, so MainManager::block_curtain_hide is not
    // reset on this way in.
    SetAlpha(1);
    SetInteractable(true);
    if (hudButtonsHide) SetHudButtonsActive(false);
    ClearProductionSelection();
}

void BaseUIBehaviour::PrepareShow() {
    SetAlpha(showEffect.alpha ? 0.0f : 1.0f);
    // Always above the top edge, with x taken from the show effect: for Left this is the point
    // beyond the upper left corner, for Top or Center it is straight above home.
    PlaceAt({GetOutPosition(showEffect).x, outTop()});
    gameObject()->SetActive(true);
}

void BaseUIBehaviour::HideAfterPrepare() {
    gameObject()->SetActive(false);
    // Undoes the transparency of PrepareShow, so a later show without an alpha effect starts
    // opaque. The window stays parked above the top edge.
    SetAlpha(1);
    PlaceAt({GetOutPosition(showEffect).x, outTop()});
}

void BaseUIBehaviour::Update() {
    // m_IsInteractable is false during a hide and until a show has ended, so the key does nothing
    // then. UpdateAction fires even in a frame whose key press has just begun to hide the window.
    if (backButton && m_IsInteractable && engine::Input::backKeyReleased()) backButton->onClick.Invoke();
    UpdateAction.Invoke();
}

}  // namespace farm
