#pragma once
// FillUIBehaviour: a bar filled by resizing a clipping mask, linearly between a minimum and a
// maximum or piecewise through milestone values. The bar's picture is resized the other way so it
// keeps its size while the mask clips it.
//
// An empty range (minimum equal to maximum, or two milestones at the same value) has no slope:
// the fraction is then given directly, the milestone's own fraction at or past it and the previous
// one before it, 0 for an empty linear range. No division by zero reaches the bar.

#include <map>

#include "engine/core/game_object.h"

namespace engine {
class RectTransform;
}

namespace farm {

class FillUIBehaviour : public engine::Behaviour {
public:
    FillUIBehaviour() = default;
    FillUIBehaviour(const FillUIBehaviour& other) = default;
    void OnCloned(const engine::CloneMap& map) override;

    bool vertical = false;
    bool ignoreResizeFill = false;
    engine::Ref<engine::RectTransform> mask;
    engine::Ref<engine::RectTransform> fill;
    float maxValue = 1;
    float minValue = 0;
    // Milestone value to fill fraction; when not empty it replaces the linear range.
    std::map<int, float> levels;

    // Reads the mask's full length; windows call it once their layout is in place.
    void Initialize();
    float value() const { return m_Value; }
    void SetValue(float v);
    // The fraction 0..1 (clamped).
    void SetValueNorm(float fraction);
    // The fraction `SetValue(v)` shows.
    float Fraction(float v) const;

private:
    float m_MaskLength = 0;
    float m_MaskDelta = 0;
    float m_Value = 0;
};

}  // namespace farm
