#pragma once
// BaseUIBehaviour: the component every window carries.
//
// It initialises the window once (its scroll lists, its home position and scale, the graphics
// whose alpha and clickability it drives, then the window's own component through IInitialize),
// plays the show and hide transitions frame by frame (alpha, movement from or to a screen edge,
// scale, and the darkening curtain behind the window), switches the window's clickability, and
// turns the back key and a click on the back curtain into a click of the window's back button.
//
// A window is inactive, showing (show transition running), shown (clickable), or hiding (hide
// transition running, not clickable). Show from any state stops what runs and plays the show
// transition from its beginning; Hide of an active window does the same with the hide
// transition; Hide of an inactive window only marks it unclickable and not visible, with no
// transition and no HideCallback. The window becomes clickable only when its show transition
// ends. Every active window reacts to the back key on its own, so one press clicks the back
// buttons of all clickable windows on screen.
//
// Transitions interpolate from the out position (curve value 0) to the home position (value 1):
// a show effect's `easying` rises from 0 to 1 and a hide effect's falls from 1 to 0, and the same
// value is the alpha. `easyingScale` gives the x scale directly (for Center also the y scale).

#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/ui/ui_event.h"

namespace engine {
class Button;
class CanvasRenderer;
class Graphic;
class Image;
class RectTransform;
class Toggle;
}  // namespace engine

namespace farm {

class RaycastBlockerUIBehaviour;
class TargetUIBehaviour;

class BaseUIBehaviour : public engine::Behaviour {
public:
    // Implemented by every window's own component: called once when the window is initialised.
    class IInitialize {
    public:
        virtual ~IInitialize() = default;
        virtual void Initialize(BaseUIBehaviour* baseUI) = 0;
        // The seconds the window's show transition waits, the window out of sight, before it
        // starts; asked at every show of the components on the window's own object, the longest
        // wait kept.
        virtual float ShowDelay() const { return 0; }
    };
    // Implemented by a few windows to store their BaseUIBehaviour; the framework never calls them.
    class IPreInitialize {
    public:
        virtual ~IPreInitialize() = default;
        virtual void PreInitialize(BaseUIBehaviour* baseUI) = 0;
    };
    class IPrepareToInitialize {
    public:
        virtual ~IPrepareToInitialize() = default;
        virtual void PrepareToInitialize(BaseUIBehaviour* baseUI) = 0;
    };

    // One transition's look.
    struct Effect {
        enum class Side { None = 0, Left = 1, Right = 2, Center = 3, Bottom = 4, Top = 5 };

        // The transition drives the window's alpha.
        bool alpha = false;
        Side movement = Side::None;
        float duration = 1;
        // Progress 0..1 to the position and alpha value.
        engine::AnimationCurve easying = engine::AnimationCurve::Linear(0, 0, 1, 1);
        // Progress 0..1 to the x scale (Center: both scales).
        engine::AnimationCurve easyingScale = engine::AnimationCurve::Constant(0, 1, 1);
    };

    BaseUIBehaviour();
    BaseUIBehaviour(const BaseUIBehaviour& other);
    void OnCloned(const engine::CloneMap& map) override;

    // --- template settings ---------------------------------------------------------------------
    // No sound when the window shows.
    bool muted = false;
    // The window may become clickable while a tutorial runs.
    bool ignoreTutorial = false;
    // The area the window moves in and out of; none means the whole screen.
    engine::Ref<engine::RectTransform> areaRectTransform;
    // The close button; the back key and the back curtain click it.
    engine::Ref<engine::Button> backButton;
    // An invisible full-area click catcher behind the window.
    engine::Ref<RaycastBlockerUIBehaviour> backCurtain;
    // The HUD's buttons are hidden while the window is up.
    bool hudButtonsHide = false;
    Effect showEffect;
    Effect hideEffect;
    // The dark curtain behind the window; dialogs replace it at run time.
    engine::Ref<engine::Image> curtainImage;

    // --- hooks ---------------------------------------------------------------------------------
    engine::UIEvent<> ShowAction;          // a show begins
    engine::UIEvent<float> ShowIteration;  // progress 0..1, every step of a show
    engine::UIEvent<> ShowCallback;        // a show transition has ended
    engine::UIEvent<> HideAction;          // a hide begins
    engine::UIEvent<float> HideIteration;  // progress, every step of a hide
    engine::UIEvent<> HideCallback;        // a hide transition has ended
    engine::UIEvent<> UpdateAction;        // every frame while the window is active

    // --- operations ----------------------------------------------------------------------------
    virtual void Initialize();
    // Initialises the window unless that was done.
    void CheckIsInitialized();
    bool isInited() const { return m_IsInited; }

    void Show();
    void Hide();
    // Shows at once: no hook, and a running transition is not stopped.
    void ShowWithoutAnimation();
    // The reward popup's parking: alpha and position before a show, and back after it.
    void PrepareShow();
    void HideAfterPrepare();

    bool isShowing() const { return isInTransition() && m_Forward; }
    bool isHiding() const { return isInTransition() && !m_Forward; }
    bool isInTransition() const;

    bool isActive() const;
    void SetActive(bool value);
    bool isInteractable() const { return m_IsInteractable; }
    // Switches the window's clickability; while a tutorial runs a request to make it clickable
    // is ignored unless `ignoreTutorial`. Does nothing before Initialize.
    void SetInteractable(bool value);
    // Sets the alpha (clamped to 0..1) on every renderer of the window, its TargetUIBehaviours and
    // the check marks of the toggles that are on.
    void SetAlpha(float newAlpha);

    // The home position in screen units; setting it stores it in canvas units.
    engine::Vector2 position() const;
    void SetPosition(engine::Vector2 screenPosition);
    engine::RectTransform* rectTransform() const;
    bool windowVisible() const { return m_WindowVisible; }

    // The off-screen positions, screen units.
    float outTop() const;
    float outBottom() const;
    float outLeft() const;
    float outRight() const;
    engine::Vector2 GetOutPosition(const Effect& effect) const;

    // The back key, then UpdateAction.
    void Update() override;

    // The running transition task; empty when none runs.
    engine::TaskHandle transitionTask;

private:
    engine::Task Transition(Effect effect, bool forward, float startDelay);
    void StartTransition(bool forward, float startDelay);
    void PlaceAt(engine::Vector2 screenPosition);
    static float ScaleFactor();

    engine::Ref<engine::RectTransform> m_RectTransform;
    std::vector<engine::Ref<engine::Toggle>> m_Toggles;
    std::vector<engine::Ref<engine::Graphic>> m_NonTargetUI;
    std::vector<engine::Ref<TargetUIBehaviour>> m_TargetsUI;
    std::vector<engine::Ref<engine::CanvasRenderer>> m_CanvasRenderers;
    engine::Vector3 m_DefaultScale{1, 1, 1};
    bool m_WindowVisible = false;
    bool m_IsInteractable = false;
    bool m_Forward = false;
    bool m_IsInited = false;
    engine::Vector2 m_Position{};
};

}  // namespace farm
