/*
 * Converts a value into a fraction and the fraction into a mask size. Initialize measures the mask
 * and replays the stored value, so a value set earlier is shown correctly once the lengths are
 * known.
 */
#include "game/ui/fill_ui_behaviour.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace farm {

void FillUIBehaviour::OnCloned(const engine::CloneMap& map) {
    mask = map.Remap(mask);
    fill = map.Remap(fill);
}

void FillUIBehaviour::Initialize() {
    // The size found here counts as full, so the mask must not be shrunk yet.
    if (engine::RectTransform* m = mask.Get()) {
        m_MaskLength = vertical ? m->rect().height : m->rect().width;
        m_MaskDelta = vertical ? m->sizeDelta().y : m->sizeDelta().x;
    }
    SetValue(m_Value);
}

float FillUIBehaviour::Fraction(float v) const {
    if (levels.empty()) {
        if (maxValue == minValue) return 0;  // an empty range
        return std::clamp((v - minValue) / (maxValue - minValue), 0.0f, 1.0f);
    }
    float prevKey = 0, prevFraction = 0;
    for (const auto& [key, f] : levels) {
        const float k = static_cast<float>(key);
        if (k < v) {
            prevKey = k;
            prevFraction = f;
            continue;
        }
        // With milestones 10 at 0.5 and 30 at 1, the value 20 gives 0.5 + 0.5 * 10 / 20 = 0.75.
        // Below the first milestone the line starts from 0 at 0.
        if (k == prevKey) return v >= k ? f : prevFraction;  // two milestones at one value
        return prevFraction + (f - prevFraction) * (v - prevKey) / (k - prevKey);
    }
    return levels.rbegin()->second;
}

void FillUIBehaviour::SetValue(float v) {
    m_Value = v;
    SetValueNorm(Fraction(v));
}

void FillUIBehaviour::SetValueNorm(float fraction) {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    // A mask 200 long with delta 0 at a quarter gets -150; the picture then gets +150.
    const float d = m_MaskDelta - m_MaskLength * (1 - f);
    if (engine::RectTransform* m = mask.Get()) {
        engine::Vector2 s = m->sizeDelta();
        (vertical ? s.y : s.x) = d;
        m->SetSizeDelta(s);
    }
    if (ignoreResizeFill) return;
    if (engine::RectTransform* pic = fill.Get()) {
        engine::Vector2 s = pic->sizeDelta();
        (vertical ? s.y : s.x) = -d;
        pic->SetSizeDelta(s);
    }
}

}  // namespace farm
