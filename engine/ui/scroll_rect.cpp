/*
 * Moves a content rectangle inside a viewport by pointer drags, inertia and an elastic pull back
 * to the edges. UpdateBounds measures both rectangles in the viewport's local coordinates, and
 * CalculateOffset turns those cached bounds into the shift that closes a gap, so the bounds must
 * be refreshed once the content moves. The drag handlers place the content directly; LateUpdate
 * glides or springs it after release, samples the drag speed and raises onValueChanged.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "engine/core/math.h"
#include "engine/core/time.h"

namespace engine {

namespace {
float Axis(Vector2 v, int a) {
    return a == 0 ? v.x : v.y;
}
void SetAxis(Vector2& v, int a, float x) {
    (a == 0 ? v.x : v.y) = x;
}

// Overshoot shown for a given overstretch, sign kept. It stays below viewSize: with a view of 100,
// pulling 100 gives (1 - 1 / 1.55) * 100, about 35.5.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

// Velocity, drag state and previous bounds start at their defaults, and onValueChanged listeners
// stay with the original.
ScrollRect::ScrollRect(const ScrollRect& other)
    : UIBehaviour(other),
      IInitializePotentialDragHandler(other),
      IBeginDragHandler(other),
      IDragHandler(other),
      IEndDragHandler(other),
      horizontal(other.horizontal),
      vertical(other.vertical),
      movementType(other.movementType),
      elasticity(other.elasticity),
      inertia(other.inertia),
      decelerationRate(other.decelerationRate),
      m_Content(other.m_Content),
      m_Viewport(other.m_Viewport) {}

void ScrollRect::OnCloned(const CloneMap& map) {
    m_Content = map.Remap(m_Content);
    m_Viewport = map.Remap(m_Viewport);
}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = m_Viewport.Get()) return v;
    return rectTransform();
}

// Takes the minimum and maximum of the content's corners in viewport space, so scaled or rotated
// content is covered by an axis-aligned box. Without content, or when a corner can't be converted,
// m_ContentBounds stays zero.
void ScrollRect::UpdateBounds() const {
    RectTransform* view = viewport();
    RectTransform* content = m_Content.Get();
    m_ViewBounds = {};
    m_ContentBounds = {};
    if (!view) return;
    const Rect vr = view->rect();
    m_ViewBounds = {{vr.xMin(), vr.yMin()}, {vr.xMax(), vr.yMax()}};
    if (!content) return;
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    Bounds b{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
             {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
    for (const Vector3& c : corners) {
        Vector2 local;
        if (!view->ScreenPointToLocalPoint({c.x, c.y}, local)) return;
        b.min = {std::min(b.min.x, local.x), std::min(b.min.y, local.y)};
        b.max = {std::max(b.max.x, local.x), std::max(b.max.y, local.y)};
    }
    // Content smaller than the view is treated as filling it, around the content's pivot.
    const Vector2 excess = m_ViewBounds.size() - b.size();
    // For a view 100 wide and content from 10 to 70 the excess is 40: pivot 0 gives 10..110, pivot
    // 0.5 gives -10..90.
    const Vector2 pivot = content->pivot();
    if (excess.x > 0) {
        b.min.x -= excess.x * pivot.x;
        b.max.x += excess.x * (1 - pivot.x);
    }
    if (excess.y > 0) {
        b.min.y -= excess.y * pivot.y;
        b.max.y += excess.y * (1 - pivot.y);
    }
    m_ContentBounds = b;
}

// The shift that brings content moved by delta back over the view, zero on a locked axis. With a
// view of 0..100 and content of 0..300, a delta of 20 opens a gap at the left and yields -20.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 min = m_ContentBounds.min, max = m_ContentBounds.max;
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        if (min.x > m_ViewBounds.min.x) {
            offset.x = m_ViewBounds.min.x - min.x;
        } else if (max.x < m_ViewBounds.max.x) {
            offset.x = m_ViewBounds.max.x - max.x;
        }
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        if (max.y < m_ViewBounds.max.y) {
            offset.y = m_ViewBounds.max.y - max.y;
        } else if (min.y > m_ViewBounds.min.y) {
            offset.y = m_ViewBounds.min.y - min.y;
        }
    }
    return offset;
}

// A locked axis keeps its current value, so callers may pass a full position.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = m_Content.Get();
    if (!content) return;
    const Vector2 current = content->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position == current) return;
    content->SetAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    m_Velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* view = viewport();
    if (!isActiveAndEnabled() || !m_Content || !view) return;
    UpdateBounds();
    if (!view->ScreenPointToLocalPoint(e.position, m_PointerStartLocal)) return;
    // OnDrag works from these start values and not step by step, so the rubber resistance doesn't
    // compound from one event to the next.
    m_ContentStartPosition = m_Content->anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* view = viewport();
    if (!m_Dragging || !isActiveAndEnabled() || !m_Content || !view) return;
    Vector2 local;
    if (!view->ScreenPointToLocalPoint(e.position, local)) return;
    UpdateBounds();
    Vector2 position = m_ContentStartPosition + (local - m_PointerStartLocal);
    const Vector2 offset = CalculateOffset(position - m_Content->anchoredPosition());
    // Adding the offset puts the content at the edge; Elastic then gives back part of the
    // overshoot. Pulled 100 past the left edge of a view 100 wide, the content ends about 35.5
    // past it.
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, m_ViewBounds.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, m_ViewBounds.size().y);
    }
    SetContentAnchoredPosition(position);
}

// m_Velocity is kept, so with inertia LateUpdate carries on at the speed measured during the drag.
void ScrollRect::OnEndDrag(PointerEventData& e) {
    m_Dragging = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* content = m_Content.Get();
    if (!content) return;
    const float dt = Time::unscaledDeltaTime();
    UpdateBounds();
    const Vector2 offset = CalculateOffset({});
    if (!m_Dragging && (offset != Vector2{} || m_Velocity != Vector2{}) && dt > 0) {
        Vector2 position = content->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            // The axes are handled apart: one can spring back while the other still glides.
            if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
                float speed = Axis(m_Velocity, a);
                SetAxis(position, a,
                        mathf::SmoothDamp(Axis(position, a), Axis(position, a) + Axis(offset, a), speed,
                                          elasticity, dt));
                if (std::fabs(speed) < 1) speed = 0;
                SetAxis(m_Velocity, a, speed);
            } else if (inertia) {
                // The power of dt makes the decay independent of frame rate: 1000 units per second
                // drops to 135 after one second. Speeds below 1 snap to 0 so that the glide comes
                // to rest.
                float v = Axis(m_Velocity, a) * std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                SetAxis(m_Velocity, a, v);
                SetAxis(position, a, Axis(position, a) + v * dt);
            } else {
                SetAxis(m_Velocity, a, 0);
            }
        }
        // The content hasn't moved yet, so the cached bounds still match its current position and
        // the difference is the right delta.
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - content->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (m_Dragging && inertia && dt > 0) {
        const Vector2 measured = (content->anchoredPosition() - m_PrevPosition) / dt;
        // At a dt of 0.02 the velocity moves a fifth of the way to the measured speed, which evens
        // out jitter before release.
        m_Velocity = Vector2::Lerp(m_Velocity, measured, mathf::Clamp01(dt * 10));
    }
    UpdateBounds();
    const bool moved = !m_HasPrev || content->anchoredPosition() != m_PrevPosition ||
                       m_ViewBounds.min != m_PrevViewBounds.min || m_ViewBounds.max != m_PrevViewBounds.max ||
                       m_ContentBounds.min != m_PrevContentBounds.min ||
                       m_ContentBounds.max != m_PrevContentBounds.max;
    // The first pass after OnEnable just records values. They are stored after the callback, so a
    // listener's own SetNormalizedPosition isn't reported as a new change next frame.
    if (moved && m_HasPrev) onValueChanged.Invoke(normalizedPosition());
    m_PrevPosition = content->anchoredPosition();
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
    m_HasPrev = true;
}

float ScrollRect::horizontalNormalizedPosition() const {
    UpdateBounds();
    const float contentW = m_ContentBounds.size().x, viewW = m_ViewBounds.size().x;
    // With nothing hidden there is no range to divide by. Otherwise content 300 wide starting at
    // -50 in a view of 0..100 gives 50 / 200 = 0.25.
    if (contentW <= viewW) return m_ViewBounds.min.x > m_ContentBounds.min.x ? 1.0f : 0.0f;
    return (m_ViewBounds.min.x - m_ContentBounds.min.x) / (contentW - viewW);
}

float ScrollRect::verticalNormalizedPosition() const {
    UpdateBounds();
    const float contentH = m_ContentBounds.size().y, viewH = m_ViewBounds.size().y;
    if (contentH <= viewH) return m_ViewBounds.min.y > m_ContentBounds.min.y ? 1.0f : 0.0f;
    return (m_ViewBounds.min.y - m_ContentBounds.min.y) / (contentH - viewH);
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalized(p.x, 0);
    SetNormalized(p.y, 1);
}

// Reverses the getters: 0.25 with 200 hidden puts the content's low edge 50 below the view's. The
// value isn't clamped, and the horizontal and vertical switches aren't consulted.
void ScrollRect::SetNormalized(float value, int axis) {
    RectTransform* content = m_Content.Get();
    if (!content) return;
    UpdateBounds();
    const float hidden = Axis(m_ContentBounds.size(), axis) - Axis(m_ViewBounds.size(), axis);
    const float targetMin = Axis(m_ViewBounds.min, axis) - value * hidden;
    Vector3 local = content->localPosition();
    const float current = axis == 0 ? local.x : local.y;
    const float next = current + targetMin - Axis(m_ContentBounds.min, axis);
    if (std::fabs(current - next) > 0.01f) {
        (axis == 0 ? local.x : local.y) = next;
        content->SetLocalPosition(local);
        SetAxis(m_Velocity, axis, 0);
        UpdateBounds();
    }
}

void ScrollRect::OnEnable() {
    m_HasPrev = false;
}

void ScrollRect::OnDisable() {
    m_Dragging = false;
    m_Velocity = {};
}

}  // namespace engine
