/*
 * Keeps the rectangle of a UI object, described by anchors, pivot, size delta and anchored
 * position, in step with the position of its Transform. ApplyWith does the central work: it takes
 * in a move made through the Transform, writes back the position the anchors ask for and reports
 * whether the rectangle changed. Property setters apply the old values, store the new one, then
 * let Changed tell listeners and descend to the children. World-space reads bring the ancestors up
 * to date first through ApplyChain. While layout is held, single-property setters just store, and
 * ReleaseLayout applies the result once.
 */
#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/ui/ui_behaviour.h"

namespace engine {

namespace {
// The result is in local space with the pivot at (0, 0). With anchors 0 to 1 in a parent 200 wide,
// size delta -20 and pivot 0.5, the width is 180 and x is -90.
Rect RectFor(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta, Vector2 parentSize) {
    const Vector2 size{sizeDelta.x + (anchorMax.x - anchorMin.x) * parentSize.x,
                       sizeDelta.y + (anchorMax.y - anchorMin.y) * parentSize.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}
}  // namespace

// The parent cache, the live list and the hold flags are not copied. The bound flag goes together
// with the last applied position, which ApplyWith needs to recognise a later move.
RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      m_AnchorMin(other.m_AnchorMin),
      m_AnchorMax(other.m_AnchorMax),
      m_Pivot(other.m_Pivot),
      m_SizeDelta(other.m_SizeDelta),
      m_AnchoredPosition(other.m_AnchoredPosition),
      m_AppliedLocal(other.m_AppliedLocal),
      m_AppliedRect(other.m_AppliedRect),
      m_Bound(other.m_Bound) {}

RectTransform* RectTransform::parentRect() const {
    Transform* t = transform();
    Transform* p = t ? t->parent() : nullptr;
    if (!p) return nullptr;
    // The parent's rectangle is looked up once per parent; a rectangle never moves to another object.
    if (p == m_ParentKey)
        if (RectTransform* cached = m_ParentCache.Get(); cached && cached->transform() == p) return cached;
    RectTransform* found = p->gameObject()->GetComponent<RectTransform>();
    // A parent without a rectangle leaves the key null, so the next call searches again and finds
    // one added in the meantime.
    m_ParentKey = found ? p : nullptr;
    m_ParentCache = found;
    return found;
}

// Here the Transform wins even on a rectangle never laid out; setting the bound flag first keeps
// Apply from overwriting that position with the stored anchored one.
void RectTransform::AdoptLocalPosition() {
    Transform* t = transform();
    if (!t) return;
    m_Bound = true;
    const Vector3 local = t->localPosition();
    m_AnchoredPosition = Vector2{local.x, local.y} - AnchorReference(ParentRect());
    Apply();
}

void RectTransform::RegisterLive(UIBehaviour* component) {
    for (UIBehaviour* c : m_Live)
        if (c == component) return;
    m_Live.push_back(component);
}

void RectTransform::UnregisterLive(UIBehaviour* component) {
    std::erase(m_Live, component);
}

Rect RectTransform::ParentRect() const {
    const RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

// Computed from the fields up the parent chain, so it writes nothing to a Transform. With no
// parent rectangle the size is the size delta alone.
Rect RectTransform::rect() const {
    return RectFor(m_AnchorMin, m_AnchorMax, m_Pivot, m_SizeDelta, ParentRect().size());
}

// The point in the parent's space from which the anchored position is measured: the pivot's share
// of the way between the anchors. Anchors 0.2 and 0.6 with pivot 0.5 give 0.4 of the parent's
// width.
Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    const float ax = m_AnchorMin.x + (m_AnchorMax.x - m_AnchorMin.x) * m_Pivot.x;
    const float ay = m_AnchorMin.y + (m_AnchorMax.y - m_AnchorMin.y) * m_Pivot.y;
    return {pr.x + ax * pr.width, pr.y + ay * pr.height};
}

// Returns whether the rectangle changed, not whether the object moved; callers use this to decide
// on notifying and descending.
bool RectTransform::ApplyWith(const Rect& pr) const {
    Transform* t = transform();
    if (!t) return false;
    const Vector3 local = t->localPosition();
    const Vector2 ref = AnchorReference(pr);
    // On the first layout the anchored position wins and the Transform's own position is ignored.
    // Later, a position that differs from the last one written here counts as an outside move.
    if (!m_Bound) {
        m_Bound = true;
    } else if (local.x != m_AppliedLocal.x || local.y != m_AppliedLocal.y) {
        m_AnchoredPosition = Vector2{local.x, local.y} - ref;  // moved through the Transform
    }
    const Vector2 expected = ref + m_AnchoredPosition;
    if (expected.x != local.x || expected.y != local.y)
        t->SetLocalPosition({expected.x, expected.y, local.z});
    m_AppliedLocal = expected;
    const Rect own = RectFor(m_AnchorMin, m_AnchorMax, m_Pivot, m_SizeDelta, pr.size());
    const bool changed = !(own == m_AppliedRect);
    m_AppliedRect = own;
    return changed;
}

void RectTransform::Apply() const {
    ApplyWith(ParentRect());
}

void RectTransform::ApplyChain() const {
    // Ancestors first, so every world matrix on the way down is current.
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
    Rect pr{};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const RectTransform* r = *it;
        if (r->ApplyWith(pr)) {
            r->NotifyDimensionsChanged();
            r->ApplyChildren();
        }
        // Read after the notification, so the next level down uses the rectangle as listeners left
        // it.
        pr = r->m_AppliedRect;
    }
}

void RectTransform::ApplyChildren() const {
    GameObject* go = gameObject();
    if (!go) return;
    Transform* t = go->transform();
    const int n = t->childCount();
    for (int i = 0; i < n; ++i) {
        RectTransform* child = t->GetChild(i)->gameObject()->GetComponent<RectTransform>();
        // Descent stops at a child whose rectangle is unchanged, since its own children are laid
        // out from that rectangle alone. The child itself has still been repositioned.
        if (child && child->ApplyWith(m_AppliedRect)) {
            child->NotifyDimensionsChanged();
            child->ApplyChildren();
        }
    }
}

// Holding needs an inactive object without children whose rectangle was never laid out; otherwise
// setters keep applying at once.
void RectTransform::HoldLayout() {
    GameObject* go = gameObject();
    m_Held = go && !m_Bound && go->transform()->childCount() == 0 && !go->activeInHierarchy();
    m_HeldSet = false;
}

void RectTransform::ReleaseLayout() {
    const bool laidOut = Holding() && m_HeldSet;
    m_Held = m_HeldSet = false;
    // The setters one by one: the first bound the rectangle (a never laid out rectangle takes no
    // position from its Transform), each laid it out with the values set so far, and the last
    // left it laid out with all of them. Only that last layout can be seen: there are no
    // children to carry the changes to, and no live component to tell of them.
    if (laidOut) ApplyWith(ParentRect());
}

// True means the value is stored and the setter must return without laying out.
bool RectTransform::TakeHeld(Vector2& field, Vector2 v) {
    if (!Holding()) return false;
    field = v;
    m_HeldSet = true;
    return true;
}

void RectTransform::NotifyDimensionsChanged() const {
    GameObject* go = gameObject();
    if (!go) return;
    // A listener may add components; walk by index over a snapshot of the count.
    const auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (auto* ui = detail::ComponentCast<UIBehaviour>(comps[i].get()); ui && ui->isActiveAndEnabled())
            ui->OnRectTransformDimensionsChange();
}

// The second half of a setter. The apply before the store has already overwritten the remembered
// rectangle, so a change it found, such as a resized parent, would go unannounced without
// alreadyChanged.
void RectTransform::Changed(bool alreadyChanged) {
    if (!gameObject()) return;
    if (ApplyWith(ParentRect()) || alreadyChanged) {
        NotifyDimensionsChanged();
        ApplyChildren();
    }
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (TakeHeld(m_AnchorMin, v)) return;
    // Applied with the old anchors, so that a pending move through the Transform is measured from
    // the old reference point. After the store, the same move would yield a different anchored
    // position.
    const bool pre = gameObject() && ApplyWith(ParentRect());
    m_AnchorMin = v;
    Changed(pre);
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (TakeHeld(m_AnchorMax, v)) return;
    const bool pre = gameObject() && ApplyWith(ParentRect());
    m_AnchorMax = v;
    Changed(pre);
}

void RectTransform::SetPivot(Vector2 v) {
    if (TakeHeld(m_Pivot, v)) return;
    const bool pre = gameObject() && ApplyWith(ParentRect());
    m_Pivot = v;
    Changed(pre);
}

Vector2 RectTransform::anchoredPosition() const {
    Apply();
    return m_AnchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (TakeHeld(m_AnchoredPosition, v)) return;
    // Without this first Apply, a pending Transform move would win over v: last applied at 10,
    // moved to 30 and then set to 5, the final Apply would see 30 and discard the 5. No
    // notification follows, as the rectangle's size and origin don't depend on this value.
    Apply();
    m_AnchoredPosition = v;
    Apply();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (TakeHeld(m_SizeDelta, v)) return;
    const bool pre = gameObject() && ApplyWith(ParentRect());
    m_SizeDelta = v;
    Changed(pre);
}

// Stores all five values between one pair of applies, so listeners never see a half-set rectangle.
void RectTransform::Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                        Vector2 sizeDelta) {
    const bool pre = gameObject() && ApplyWith(ParentRect());
    m_AnchorMin = anchorMin;
    m_AnchorMax = anchorMax;
    m_Pivot = pivot;
    m_SizeDelta = sizeDelta;
    m_AnchoredPosition = anchoredPosition;
    Changed(pre);
}

void RectTransform::StretchToParent() {
    Set({0, 0}, {1, 1}, m_Pivot, {0, 0}, {0, 0});
}

// Distance of the lower-left corner from the minimum anchor; offsetMax is the upper-right corner's
// distance from the maximum anchor.
Vector2 RectTransform::offsetMin() const {
    const Vector2 ap = anchoredPosition();
    return {ap.x - m_SizeDelta.x * m_Pivot.x, ap.y - m_SizeDelta.y * m_Pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    const Vector2 ap = anchoredPosition();
    return {ap.x + m_SizeDelta.x * (1 - m_Pivot.x), ap.y + m_SizeDelta.y * (1 - m_Pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - offsetMin();
    const bool pre = gameObject() && ApplyWith(ParentRect());
    m_SizeDelta = m_SizeDelta - offset;
    // The shift keeps the opposite corner still. With pivot 0.5, size delta 100 and position 0,
    // moving the minimum from -50 to -30 gives size delta 80 and position 10, so the maximum stays
    // at 50.
    m_AnchoredPosition = m_AnchoredPosition + Vector2{offset.x * (1 - m_Pivot.x), offset.y * (1 - m_Pivot.y)};
    Changed(pre);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    const bool pre = gameObject() && ApplyWith(ParentRect());
    m_SizeDelta = m_SizeDelta + offset;
    m_AnchoredPosition = m_AnchoredPosition + Vector2{offset.x * m_Pivot.x, offset.y * m_Pivot.y};
    Changed(pre);
}

// Solves the size formula for the size delta: 150 wide in a parent of 400 with anchors 0.25 and
// 0.75 gives 150 - 200 = -50. With the anchors apart, the size still follows later parent resizes.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Vector2 parentSize = ParentRect().size();
    Vector2 sd = m_SizeDelta;
    if (axis == Axis::Horizontal) {
        sd.x = size - parentSize.x * (m_AnchorMax.x - m_AnchorMin.x);
    } else {
        sd.y = size - parentSize.y * (m_AnchorMax.y - m_AnchorMin.y);
    }
    SetSizeDelta(sd);
}

Vector3 RectTransform::localScale() const {
    return transform()->localScale();
}
void RectTransform::SetLocalScale(Vector3 s) {
    transform()->SetLocalScale(s);
}
Vector3 RectTransform::localEulerAngles() const {
    return transform()->localEulerAngles();
}
void RectTransform::SetLocalEulerAngles(Vector3 e) {
    transform()->SetLocalEulerAngles(e);
}

Vector3 RectTransform::localPosition() const {
    Apply();
    return transform()->localPosition();
}

void RectTransform::SetLocalPosition(Vector3 p) {
    // Lays out first, because an unbound rectangle would replace p with its anchored position; the
    // second Apply then turns p into an anchored position.
    Apply();
    transform()->SetLocalPosition(p);
    Apply();
}

Vector3 RectTransform::position() const {
    ApplyChain();
    return transform()->position();
}

void RectTransform::SetPosition(Vector3 world) {
    // The ancestors must be current before a world position is converted to a local one.
    ApplyChain();
    transform()->SetPosition(world);
    Apply();
}

const Matrix2D& RectTransform::localToWorldMatrix() const {
    ApplyChain();
    return transform()->localToWorldMatrix();
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0};
    corners[1] = {r.xMin(), r.yMax(), 0};
    corners[2] = {r.xMax(), r.yMax(), 0};
    corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    const Matrix2D& m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint(corners[i]);
}

// The axis-aligned box around the four corners, so a rotated rectangle gets a box larger than
// itself.
Rect RectTransform::WorldBounds() const {
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Takes screen points as world coordinates. A matrix that can't be inverted, for example with a
// zero scale on one axis, returns false and leaves local untouched.
bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const {
    const Matrix2D& m = localToWorldMatrix();
    if (m.a * m.d - m.b * m.c == 0) return false;
    const Vector3 p = m.Inverse().MultiplyPoint({screenPoint.x, screenPoint.y, 0});
    local = {p.x, p.y};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Vector2 local;
    if (!ScreenPointToLocalPoint(screenPoint, local)) return false;
    const Rect r = rect();
    // All edges count as inside, so two touching rectangles both contain a point on their shared
    // edge.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    // This Apply binds the new rectangle, so later moves through the Transform are taken over and
    // HoldLayout no longer holds it.
    go->AddComponent<RectTransform>()->Apply();
    return go;
}

RectTransform* CreateUIRect(std::string name, Transform* parent) {
    return CreateUIObject(std::move(name), parent)->GetComponent<RectTransform>();
}

}  // namespace engine
