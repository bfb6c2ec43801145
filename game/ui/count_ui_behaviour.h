#pragma once
// Counters and small indicator widgets.
//
// CountUIBehaviour shows a number that counts towards a new target over about one second (every
// frame moves at least one unit and never passes the target), with an optional bar, item icon and
// rise effect. The counting task runs on the window manager, so it goes on while the counter's own
// object is switched off. FlyingTextBehaviour is a text that rises above an object, fades out and
// removes itself. IconsCountUIBehaviour shows the first n of a row of icons in full and dims the
// others.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "engine/ui/graphic.h"

namespace engine {
class Animation;
class Image;
class ParticleSystem;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace farm::records {
struct Item;
}

namespace farm {

class FillUIBehaviour;

class CountUIBehaviour : public engine::Behaviour {
public:
    CountUIBehaviour() = default;
    CountUIBehaviour(const CountUIBehaviour& other);
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::RectTransform> targetRectTransform;
    engine::Ref<FillUIBehaviour> fill;
    engine::Ref<engine::Slider> slider;
    bool hasX = false;
    bool progress = false;
    bool split = false;
    bool percent = false;
    // A localization key the number text is passed to as {0}.
    std::string key;
    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Animation> iconObject;
    engine::Ref<engine::ParticleSystem> iconAnimation;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Text> textTMPro;
    engine::Ref<engine::Text> minText;
    engine::Ref<engine::Text> maxText;

    // Counts towards the value.
    void SetTarget(std::int32_t v);
    // Stops counting and jumps to the value.
    void SetValue(std::int32_t v);
    // The item's icon and its count as the value.
    void SetItemValue(const records::Item& item);
    void Set(std::int32_t min, std::int32_t max);
    void SetMax(std::int32_t value);
    float sliderMaxValue() const;
    void SetSliderMaxValue(float v);
    float sliderMinValue() const;
    void SetSliderMinValue(float v);
    void SetSliderValue(float v);
    bool hasBar() const;
    void UpdateValues();

    std::int32_t target() const { return m_Target; }
    std::int32_t value() const { return m_Value; }
    bool isCounting() const { return engine::TaskScheduler::IsRunning(m_Transition); }

private:
    engine::Task Count();

    std::int32_t m_Target = 0;
    std::int32_t m_Value = 0;
    double m_TempValue = 0;
    float m_Speed = 0;
    engine::TaskHandle m_Transition;
};

class FlyingTextBehaviour : public engine::Behaviour {
public:
    static constexpr engine::Color defaultTextColor{178 / 255.0f, 78 / 255.0f, 12 / 255.0f, 1};
    static constexpr engine::Color defaultOutlineColor{1, 1, 1, 1};
    static constexpr engine::Vector2 defaultOutlineEffectDistance{1, -1};
    // The instance ids of the objects that have a flying text in the air.
    static inline std::vector<std::int64_t> flyings;

    FlyingTextBehaviour() = default;
    FlyingTextBehaviour(const FlyingTextBehaviour& other) = default;
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::Text> textUI;
    engine::AnimationCurve moveEasying = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve alphaEasying = engine::AnimationCurve::Linear(0, 1, 1, 0);
    // The duration used when the caller passes 0.
    float time = 1;
    float length = 100;
    // The text lives in a canvas and moves in world coordinates.
    bool ui = true;

    void Set(const std::string& text, engine::GameObject* owner, engine::Vector2 offset,
             engine::Color textColor, engine::Color outlineColor, engine::Vector2 outlineDistance,
             float startDelay, int fontSize, float time);
    void Set(const std::string& text, engine::GameObject* owner, engine::Color textColor,
             engine::Color outlineColor, engine::Vector2 outlineDistance, float startDelay, int fontSize,
             float time) {
        Set(text, owner, {}, textColor, outlineColor, outlineDistance, startDelay, fontSize, time);
    }
    void Set(const std::string& text, engine::GameObject* owner, engine::Vector2 offset, int fontSize,
             float time) {
        Set(text, owner, offset, defaultTextColor, defaultOutlineColor, defaultOutlineEffectDistance, 0,
            fontSize, time);
    }
    void Set(const std::string& text, engine::GameObject* owner, int fontSize, float time) {
        Set(text, owner, engine::Vector2{}, fontSize, time);
    }
    // Forgets the owner and removes the flying text.
    void OnEndMove();
    float duration() const { return m_Duration; }

private:
    std::int64_t m_InstanceID = 0;
    float m_Duration = 0;
};

class IconsCountUIBehaviour : public engine::Behaviour {
public:
    // The alpha of dimmed icons.
    float alpha = 0.5f;
    // Dimmed icons also turn grey.
    bool saturation = false;

    void Initialize();
    int count() const { return m_Count; }
    void SetCount(int n);

private:
    std::vector<float> m_Alphas;
    std::vector<std::shared_ptr<const engine::Material>> m_Materials;
    std::vector<engine::Ref<engine::Image>> m_Sprites;
    int m_Count = 0;
};

}  // namespace farm
