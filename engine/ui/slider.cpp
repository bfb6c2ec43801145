/*
 * Keeps a value inside a range, shows it by moving the anchors of the fill and the handle, and
 * turns pointer positions back into values. Setters and drags meet in Set, which clamps, stores,
 * redraws and then notifies. A press or drag first becomes a fraction of the track, then a value
 * through SetNormalizedValue. Changing a limit or the whole-number mode sends the stored value
 * through Set again, so listeners hear of a shift it causes.
 */
#include "engine/ui/slider.h"

#include <cmath>

namespace engine {

Slider::Slider(const Slider& other)
    : Selectable(other),
      IDragHandler(other),
      IInitializePotentialDragHandler(other),
      m_Min(other.m_Min),
      m_Max(other.m_Max),
      m_Value(other.m_Value),
      m_WholeNumbers(other.m_WholeNumbers),
      m_Direction(other.m_Direction),
      m_FillRect(other.m_FillRect),
      m_HandleRect(other.m_HandleRect) {}

// After the copy constructor both references still name the original's rectangles; the map
// redirects them for the clone.
void Slider::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    m_FillRect = map.Remap(m_FillRect);
    m_HandleRect = map.Remap(m_HandleRect);
}

float Slider::ClampValue(float v) const {
    // The limits may come in either order; NaN becomes the lower one.
    const float lo = std::min(m_Min, m_Max), hi = std::max(m_Min, m_Max);
    float c = std::isnan(v) ? lo : std::clamp(v, lo, hi);
    if (m_WholeNumbers) c = std::round(c);
    return c;
}

float Slider::value() const {
    return m_WholeNumbers ? std::round(m_Value) : m_Value;
}

void Slider::Set(float v, bool sendCallback) {
    const float c = ClampValue(v);
    if (c == m_Value) return;
    // Stored before the callback, so a handler reads the new value, and setting that same value
    // again from it returns early.
    m_Value = c;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(m_Value);
}

void Slider::SetMinValue(float v) {
    m_Min = v;
    Set(m_Value, true);
    // Set returns early when the value did not move, but its fraction may have: 5 in 0..10 stands
    // at 0.5, and at 1/6 once the minimum is 4.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    m_Max = v;
    Set(m_Value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    m_WholeNumbers = v;
    Set(m_Value, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (m_Min == m_Max) return 0;
    return mathf::InverseLerp(m_Min, m_Max, value());
}

void Slider::SetNormalizedValue(float v) {
    SetValue(mathf::Lerp(m_Min, m_Max, v));
}

void Slider::SetDirection(Direction d) {
    m_Direction = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* r) {
    m_FillRect = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    m_HandleRect = r;
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    m_Value = ClampValue(m_Value);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float nv = normalizedValue();
    const int a = axis();
    auto setAxis = [a](Vector2& v, float x) { (a == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = m_FillRect.Get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        if (reversed()) {
            // With a fraction of 0.25, a reversed fill spans 0.75 to 1 along the axis.
            setAxis(lo, 1 - nv);
        } else {
            setAxis(hi, nv);
        }
        fill->Set(lo, hi, fill->pivot(), fill->anchoredPosition(), fill->sizeDelta());
    }
    if (RectTransform* handle = m_HandleRect.Get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        const float at = reversed() ? 1 - nv : nv;
        setAxis(lo, at);
        setAxis(hi, at);
        handle->Set(lo, hi, handle->pivot(), handle->anchoredPosition(), handle->sizeDelta());
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* track = nullptr;
    if (RectTransform* h = m_HandleRect.Get()) track = h->parentRect();
    if (!track)
        if (RectTransform* f = m_FillRect.Get()) track = f->parentRect();
    if (!track) track = rectTransform();
    Vector2 local;
    if (!track || !track->ScreenPointToLocalPoint(e.position, local)) return;
    const Rect r = track->rect();
    const float span = axis() == 0 ? r.width : r.height;
    if (span <= 0) return;
    // A track 200 wide with r.x at -100 and a local x of -50 gives 0.25; a reversed slider passes
    // on 0.75.
    float t = axis() == 0 ? (local.x - r.x) / r.width : (local.y - r.y) / r.height;
    t = mathf::Clamp01(t);
    SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    Selectable::OnPointerDown(e);
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

}  // namespace engine
