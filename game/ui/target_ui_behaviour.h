#pragma once
// TargetUIBehaviour: the per-state look of a button, tab or toggle.
//
// It is placed as the button's target graphic and draws nothing. The button's colour requests are
// read back into a state (Normal, Highlighted, Pressed, Disabled) by comparing the requested
// colour with the button's colour block; code may also set the state, and Selected comes only
// from code and holds until code sets another state (colour requests are ignored meanwhile).
// Every state change applies that state's effect to each skinned target graphic: colour fade,
// sprite, material, scale animation, outline and shadow switches, and a clip. A press reports
// the held time every frame to OnHoldAction and shows the tooltip through OnHintShow after the
// hint delay; the release stops both.

#include <boost/describe/class.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "engine/ui/graphic.h"

namespace engine {
class Animation;
class Selectable;
class Sprite;
}  // namespace engine

namespace farm {

class TargetUIBehaviour : public engine::Graphic {
public:
    enum class State { Normal = 0, Selected = 1, Highlighted = 2, Pressed = 3, Disabled = 4 };

    struct Effect {
        bool mute = true;
        float time = 0;
        engine::AnimationCurve easying = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
        engine::Color color = engine::Color::White();
        std::shared_ptr<const engine::Sprite> sprite;
        std::shared_ptr<const engine::Material> material;
        float scaleX = 1;
        float scaleY = 1;
        bool outline = false;
        bool shadow = false;
        std::string animation;
        // The fields a template may set (curves and materials are set in code).
        BOOST_DESCRIBE_CLASS(Effect, (),
                             (mute, time, color, sprite, scaleX, scaleY, outline, shadow, animation), (), ())
    };

    struct Target {
        bool hasColor = false;
        bool hasSprite = false;
        bool hasMaterial = false;
        bool hasScaleX = false;
        bool hasScaleY = false;
        bool hasOutline = false;
        bool hasShadow = false;
        engine::Ref<engine::Animation> animation;
        bool loopSelected = false;
        Effect normalEffect;
        Effect selectedEffect;
        Effect highlightedEffect;
        Effect pressedEffect;
        Effect disabledEffect;
        engine::Ref<engine::Graphic> graphic;
        // The graphic's running scale task, or empty.
        engine::TaskHandle m_CrossScaleBase_Task;
        BOOST_DESCRIBE_CLASS(Target, (),
                             (hasColor, hasSprite, hasMaterial, hasScaleX, hasScaleY, hasOutline, hasShadow,
                              animation, loopSelected, normalEffect, selectedEffect, highlightedEffect,
                              pressedEffect, disabledEffect, graphic),
                             (), ())
    };

    TargetUIBehaviour() = default;
    TargetUIBehaviour(const TargetUIBehaviour& other);
    void OnCloned(const engine::CloneMap& map) override;

    // The selectable whose target graphic this is (its colour block is compared).
    engine::Ref<engine::Selectable> selectable;
    std::vector<Target> targets;
    // Above -1 the hint shows at the press; -1 or below it waits for the server's hint delay.
    float hintDelay = -1;
    std::function<void()> OnHintShow;
    std::function<void(float)> OnHoldAction;
    engine::TaskHandle Hint_Task;
    engine::TaskHandle Hold_Task;

    // The look of a button, tab or toggle: its target graphic when that is a look, else the first
    // look under it (inactive ones too); nullptr when it has none.
    static TargetUIBehaviour* Of(const engine::Selectable* selectable);

    State state() const { return m_State; }
    // Applies the state's look to every target, also when the state does not change.
    void SetState(State s);
    // The renderer alpha of target i becomes lerp(0, its last applied alpha, value).
    void SetAlpha(float value);
    void Initialize();
    State GetState(engine::Color color) const;
    void HideHint();
    void StopHold();
    void OnPointerDown();
    void OnPointerUp();

    // The button's cross-fade request: read back into a state unless Selected.
    void CrossFadeColor(engine::Color target, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB = true) override;
    void OnDisable() override;

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override { vh.Clear(); }

private:
    const Effect& EffectFor(const Target& t, State s) const;
    static void ScaleTarget(Target& t, const Effect& e);
    void ShowHint();
    engine::Task HoldTask();

    std::vector<float> m_Alphas;
    std::vector<engine::Ref<engine::Shadow>> m_Outlines;
    std::vector<engine::Ref<engine::Shadow>> m_Shadows;
    bool m_Initialized = false;
    State m_State = State::Normal;
};

}  // namespace farm
