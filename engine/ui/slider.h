#pragma once
// A slider: a value between a minimum and a maximum, shown by a fill rectangle and a handle, set
// by pressing or dragging along it.

#include "engine/ui/selectable.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;
    Slider(const Slider& other);
    void OnCloned(const CloneMap& map) override;

    UIEvent<float> onValueChanged;

    float minValue() const { return m_Min; }
    void SetMinValue(float v);
    float maxValue() const { return m_Max; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return m_WholeNumbers; }
    void SetWholeNumbers(bool v);
    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    Direction direction() const { return m_Direction; }
    void SetDirection(Direction d);

    // The fill stretches from the start to the value; the handle stands at the value. Both are
    // placed by their anchors inside their parents.
    RectTransform* fillRect() const { return m_FillRect.Get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* handleRect() const { return m_HandleRect.Get(); }
    void SetHandleRect(RectTransform* r);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnEnable() override;

private:
    void Set(float v, bool sendCallback);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    int axis() const {
        return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? 0 : 1;
    }
    bool reversed() const {
        return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom;
    }

    float m_Min = 0, m_Max = 1, m_Value = 0;
    bool m_WholeNumbers = false;
    Direction m_Direction = Direction::LeftToRight;
    Ref<RectTransform> m_FillRect, m_HandleRect;
};

}  // namespace engine
