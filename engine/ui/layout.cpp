/*
 * Computes sizes and positions for UI rectangles and decides when to do so again. A marked
 * rectangle is traced up to its outermost layout group, which is queued; RebuildDirty works
 * through the queue, shallowest root first. For each root, sizes are gathered from the children up
 * and applied from the parents down, first horizontally and then vertically, since heights may
 * depend on final widths. Groups keep their child list and axis totals between those steps, so the
 * steps must run in that order. Changes to plain fields are found by comparing snapshots.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "engine/ui/canvas.h"

namespace engine {

namespace {

// State shared by the rebuilder and the watched components. `queue` holds roots waiting for a
// rebuild, `watched` the components to compare for silent changes, and `inPass` makes marks be
// ignored while the layout itself is moving rectangles.
struct LayoutState {
    std::vector<Ref<RectTransform>> queue;
    std::vector<Ref<LayoutWatched>> watched;
    bool inPass = false;
};

LayoutState& State() {
    static LayoutState s;
    return s;
}

// Calls `fn` for the components of type T on `go`, in component order. The dynamic_cast lets T be
// an interface as well as a component class. Behaviours that are disabled or on an inactive object
// are passed over.
template <class T>
void ForEnabled(GameObject* go, const std::function<void(T*)>& fn) {
    const auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        T* t = dynamic_cast<T*>(c);
        if (!t) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
        fn(t);
    }
}

bool HasEnabledGroup(GameObject* go) {
    bool found = false;
    ForEnabled<LayoutGroup>(go, [&](LayoutGroup*) { found = true; });
    return found;
}

bool HasEnabledController(GameObject* go) {
    bool found = false;
    ForEnabled<ILayoutController>(go, [&](ILayoutController*) { found = true; });
    return found;
}

// Null for a child without a RectTransform; the callers then skip that child with its whole
// subtree.
RectTransform* ChildRect(RectTransform* rect, int i) {
    return rect->transform()->GetChild(i)->gameObject()->GetComponent<RectTransform>();
}

// Gathers the inputs depth-first, so a group totals its children after their own inputs are up to
// date.
void PerformCalculation(RectTransform* rect, bool horizontal) {
    GameObject* go = rect->gameObject();
    if (!go->activeInHierarchy()) return;
    std::vector<ILayoutElement*> elements;
    ForEnabled<ILayoutElement>(go, [&](ILayoutElement* e) { elements.push_back(e); });
    if (elements.empty() && !HasEnabledGroup(go)) return;  // nothing here depends on the children
    const int n = rect->transform()->childCount();
    for (int i = 0; i < n; ++i)
        if (RectTransform* child = ChildRect(rect, i)) PerformCalculation(child, horizontal);
    for (ILayoutElement* e : elements) {
        if (horizontal) {
            e->CalculateLayoutInputHorizontal();
        } else {
            e->CalculateLayoutInputVertical();
        }
    }
}

// Applies the results top-down: this rectangle must have its size before the controllers here
// divide it among the children. The descent stops at an object without an enabled controller, so
// layouts further down need a queued root of their own.
void PerformControl(RectTransform* rect, bool horizontal) {
    GameObject* go = rect->gameObject();
    if (!go->activeInHierarchy()) return;
    std::vector<ILayoutController*> controllers;
    ForEnabled<ILayoutController>(go, [&](ILayoutController* c) { controllers.push_back(c); });
    if (controllers.empty()) return;
    // Self controllers size this rectangle before the groups place its children in it.
    std::stable_partition(controllers.begin(), controllers.end(),
                          [](ILayoutController* c) { return c->isSelfController(); });
    for (ILayoutController* c : controllers) {
        if (horizontal) {
            c->SetLayoutHorizontal();
        } else {
            c->SetLayoutVertical();
        }
    }
    const int n = rect->transform()->childCount();
    for (int i = 0; i < n; ++i)
        if (RectTransform* child = ChildRect(rect, i)) PerformControl(child, horizontal);
}

// Horizontal results are fully applied before the vertical inputs are gathered. GridLayoutGroup
// without a constraint, for one, finds its number of rows from the width just set.
void Rebuild(RectTransform* root) {
    if (!root || !root->gameObject()->activeInHierarchy()) return;
    PerformCalculation(root, true);
    PerformControl(root, true);
    PerformCalculation(root, false);
    PerformControl(root, false);
}

int Depth(const Transform* t) {
    int d = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
    return d;
}

// Takes the value of the highest-priority element that has one. A negative value means unset and
// does not claim the priority: with 80 at priority 0 and -1 at priority 1 the result stays 80,
// whereas 50 at priority 1 gives 50. Equal priorities take the larger value.
float GetLayoutProperty(RectTransform* rect, float (ILayoutElement::*getter)(), float defaultValue) {
    if (!rect) return 0;
    float result = defaultValue;
    int maxPriority = INT_MIN;
    ForEnabled<ILayoutElement>(rect->gameObject(), [&](ILayoutElement* e) {
        const int priority = e->layoutPriority();
        if (priority < maxPriority) return;
        const float value = (e->*getter)();
        if (value < 0) return;
        if (priority > maxPriority) {
            maxPriority = priority;
            result = value;
        } else if (value > result) {
            result = value;
        }
    });
    return result;
}

// One enabled LayoutElement asking to be ignored is enough.
bool IgnoresLayout(GameObject* go) {
    bool ignore = false;
    ForEnabled<LayoutElement>(go, [&](LayoutElement* e) { ignore = ignore || e->ignoreLayout(); });
    return ignore;
}

// Writes one axis of a vector, 0 for x and otherwise y; the overload below reads it. With the
// pair, the layout code shares one path for both axes.
void Component2(Vector2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}
float Component2(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

}  // namespace

// --- LayoutUtility -----------------------------------------------------------------------------

float LayoutUtility::GetMinSize(RectTransform* rect, int axis) {
    return GetLayoutProperty(rect, axis == 0 ? &ILayoutElement::minWidth : &ILayoutElement::minHeight, 0);
}

float LayoutUtility::GetPreferredSize(RectTransform* rect, int axis) {
    const float min = GetMinSize(rect, axis);
    const float pref = GetLayoutProperty(
        rect, axis == 0 ? &ILayoutElement::preferredWidth : &ILayoutElement::preferredHeight, 0);
    // Preferred is never below the minimum, so blending from one to the other cannot run
    // backwards.
    return std::max(min, pref);
}

float LayoutUtility::GetFlexibleSize(RectTransform* rect, int axis) {
    return GetLayoutProperty(rect,
                             axis == 0 ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight, 0);
}

// --- LayoutRebuilder ---------------------------------------------------------------------------

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    LayoutState& s = State();
    // Marks made during a pass are dropped: applying a layout changes rectangles, which would
    // otherwise queue the same work again.
    if (!rect || s.inPass) return;
    RectTransform* root = rect;
    // Climb while the parent is a layout group: its layout decides this rectangle.
    for (RectTransform* parent = root->parentRect(); parent; parent = parent->parentRect()) {
        // A canvas ends the climb, as does the first parent without an enabled group. With a label
        // in an inner group that sits in an outer group, marking the label queues the outer group.
        if (parent->gameObject()->GetComponent<Canvas>() || !HasEnabledGroup(parent->gameObject())) break;
        root = parent;
    }
    // With no group above it and no controller on it, nothing would arrange this rectangle.
    if (root == rect && !HasEnabledController(rect->gameObject())) return;
    // A root is queued once, however many rectangles below it are marked.
    for (const auto& r : s.queue)
        if (r.Get() == root) return;
    s.queue.emplace_back(root);
}

// Lays out the given rectangle and what is under it, without climbing to an outer group. The flag
// is restored rather than cleared, so a call from inside a running pass does not let marks through
// for the rest of that pass.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    LayoutState& s = State();
    const bool was = s.inPass;
    s.inPass = true;
    Rebuild(root);
    s.inPass = was;
}

void LayoutRebuilder::RebuildDirty() {
    LayoutState& s = State();
    // Changes that no setter reported: fields of the layout components and their children.
    std::erase_if(s.watched, [](const Ref<LayoutWatched>& w) { return !w; });
    // Iterated as a copy, because callbacks during the pass may enable or disable components,
    // which edits the shared list.
    const std::vector<Ref<LayoutWatched>> watched = s.watched;
    for (const auto& ref : watched)
        if (LayoutWatched* w = ref.Get(); w && w->isActiveAndEnabled() && w->CheckChanged()) w->SetDirty();
    // Tested after the comparisons above, since they may just have queued something.
    if (s.queue.empty()) return;

    std::vector<RectTransform*> roots;
    for (const auto& r : s.queue)
        if (RectTransform* rt = r.Get()) roots.push_back(rt);
    s.queue.clear();
    // Outer roots go first: their pass may resize the rectangles in which deeper roots then place
    // their own children.
    std::stable_sort(roots.begin(), roots.end(), [](RectTransform* a, RectTransform* b) {
        return Depth(a->transform()) < Depth(b->transform());
    });
    s.inPass = true;
    for (RectTransform* root : roots) Rebuild(root);
    s.inPass = false;
    // What the pass itself changed is the new normal.
    for (const auto& ref : watched)
        if (LayoutWatched* w = ref.Get(); w && w->isActiveAndEnabled()) w->CheckChanged();
}

// Entries whose rectangle has been destroyed still count until the queue is next emptied.
size_t LayoutRebuilder::pendingCount() {
    return State().queue.size();
}

// Components already enabled leave the watch list too, and join it again at their next OnEnable.
void LayoutRebuilder::Reset() {
    State().queue.clear();
    State().watched.clear();
    State().inPass = false;
}

// --- LayoutWatched -----------------------------------------------------------------------------

void LayoutWatched::OnEnable() {
    State().watched.emplace_back(this);
    // An old snapshot might match the present fields. Without one, the next CheckChanged reports a
    // change, even if the mark below is ignored because a pass is running.
    m_HasSnapshot = false;
    SetDirty();
}

void LayoutWatched::OnDisable() {
    std::erase_if(State().watched, [this](const Ref<LayoutWatched>& w) { return w.Get() == this || !w; });
    // Without this component the rectangle may report other sizes, so a surrounding group has to
    // be laid out again.
    SetDirty();
}

void LayoutWatched::SetDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

// Comparing also replaces the stored snapshot, so a change is reported once and the next call
// returns false until something differs again. Swapping the vectors reuses both buffers.
bool LayoutWatched::CheckChanged() {
    m_Scratch.clear();
    Snapshot(m_Scratch);
    const bool changed = !m_HasSnapshot || m_Scratch != m_Snapshot;
    m_Snapshot.swap(m_Scratch);
    m_HasSnapshot = true;
    return changed;
}

// --- LayoutElement -----------------------------------------------------------------------------

void LayoutElement::SetDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

// --- LayoutGroup -------------------------------------------------------------------------------

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // The list is built in the horizontal step and reused by the vertical one and by both
    // placement steps, so this has to run first. Children that are inactive, ignored or without a
    // RectTransform take up neither space nor spacing.
    m_RectChildren.clear();
    Transform* t = transform();
    const int n = t->childCount();
    for (int i = 0; i < n; ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (!rt || !child->activeInHierarchy() || IgnoresLayout(child)) continue;
        m_RectChildren.push_back(rt);
    }
}

// Flattens what the layout depends on into floats for CheckChanged. Child positions are left out:
// moving a child by hand does not count as a change, while resizing, reordering, hiding or adding
// one does.
void LayoutGroup::Snapshot(std::vector<float>& out) const {
    SnapshotSettings(out);
    out.push_back(static_cast<float>(padding.left));
    out.push_back(static_cast<float>(padding.right));
    out.push_back(static_cast<float>(padding.top));
    out.push_back(static_cast<float>(padding.bottom));
    out.push_back(static_cast<float>(childAlignment));
    const Transform* t = transform();
    const int n = t->childCount();
    out.push_back(static_cast<float>(n));
    for (int i = 0; i < n; ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        // A float holds whole numbers exactly up to 2^24 = 16777216. The remainder stays in that
        // range, so neighbouring ids remain distinct where large ones would be rounded together.
        out.push_back(static_cast<float>(child->GetInstanceID() % 16777216));
        out.push_back(child->activeSelf() ? 1.0f : 0.0f);
        if (const RectTransform* rt = child->GetComponent<RectTransform>()) {
            out.push_back(rt->sizeDelta().x);
            out.push_back(rt->sizeDelta().y);
        }
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    m_TotalMin[static_cast<size_t>(axis)] = totalMin;
    m_TotalPreferred[static_cast<size_t>(axis)] = totalPreferred;
    m_TotalFlexible[static_cast<size_t>(axis)] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalFraction(childAlignment) : VerticalFractionFromTop(childAlignment);
}

// Distance from the left or top edge to the content. With 200 available, padding 10 and 10, and
// 100 of content, the surplus is 80; an alignment of 0.5 gives 10 + 40 = 50. Content that is too
// large makes the surplus negative, and when centred it spills over both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding +
                           static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const float available = Component2(rectTransform()->rect().size(), axis);
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// Places a child by its distance from the parent's top-left corner. Both anchors go to that
// corner, so sizeDelta is the plain size and the anchored position is that of the pivot. With pos
// 10, size 40 and pivot 0.5, x becomes 10 + 20 = 30 and y becomes -10 - 20 = -30, because y runs
// up. The size and position values of the other axis are passed on as they were.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (!child) return;
    Vector2 sd = child->sizeDelta();
    Component2(sd, axis, size);
    Vector2 ap = child->anchoredPosition();
    const Vector2 pivot = child->pivot();
    Component2(ap, axis, axis == 0 ? pos + size * pivot.x : -pos - size * (1 - pivot.y));
    child->Set({0, 1}, {0, 1}, pivot, ap, sd);
}

// For children whose size the group does not control: the present size is kept, but is still
// needed to find the pivot.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    if (!child) return;
    SetChildAlongAxis(child, axis, pos, Component2(child->sizeDelta(), axis));
}

// --- HorizontalOrVerticalLayoutGroup -----------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::SnapshotSettings(std::vector<float>& out) const {
    out.push_back(spacing);
    out.push_back(childForceExpandWidth ? 1.0f : 0.0f);
    out.push_back(childForceExpandHeight ? 1.0f : 0.0f);
    out.push_back(childControlWidth ? 1.0f : 0.0f);
    out.push_back(childControlHeight ? 1.0f : 0.0f);
}

// The sizes one child brings to the layout. An uncontrolled child counts with its present size as
// both minimum and preferred. Forced expansion raises flexible to at least 1, so even such a child
// gets a share of the spare room, though only its cell grows.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    if (!controlSize) {
        min = Component2(child->sizeDelta(), axis);
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

// Along the stacking direction the children's sizes add up; across it the largest child decides.
// The totals include the padding. Three children of 50 with spacing 10 and padding 5 + 5 give 10 +
// 3 * 60 - 10 = 180.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when `axis` runs across the stacking direction: the width in a vertical group, the
    // height in a horizontal one.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    for (RectTransform* child : m_RectChildren) {
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop added a spacing after each child, and the last child needs none. With no children
    // nothing was added, so nothing is taken off.
    if (!alongOtherAxis && !m_RectChildren.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = Component2(rectTransform()->rect().size(), axis);
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    if (alongOtherAxis) {
        const float innerSize = size - pad;
        for (RectTransform* child : m_RectChildren) {
            float min = 0, preferred = 0, flexible = 0;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // The child takes the inner size, but no less than its minimum and, unless it is
            // flexible, no more than its preferred size. With an inner size of 100, minimum 20 and
            // preferred 60 it gets 60, or 100 when flexible. The inner max keeps the upper bound
            // from falling below the lower one, which std::clamp requires.
            const float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                // The child keeps its own size and is aligned within the space granted to it.
                const float offsetInCell = (required - Component2(child->sizeDelta(), axis)) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float flexibleMultiplier = 0;
    const float surplus = size - totalPreferredSize(axis);
    if (surplus > 0) {
        if (totalFlexibleSize(axis) == 0) {
            // Nothing wants to grow, so the whole row or column is shifted by the alignment.
            // GetStartOffset adds the padding itself, hence it is taken off the total here.
            pos = GetStartOffset(axis, totalPreferredSize(axis) - pad);
        } else if (totalFlexibleSize(axis) > 0) {
            // Spare room is shared in proportion to the flexible sizes: a size of 300, 200
            // preferred and a flexible total of 2 give 50 per unit.
            flexibleMultiplier = surplus / totalFlexibleSize(axis);
        }
    }
    // Between the two totals, children shrink from preferred towards minimum by one common factor:
    // with totals 100 and 200 and a size of 150 it is 0.5, so a child of minimum 40 and preferred
    // 80 gets 60. Below the total minimum the factor stays 0 and the children overflow. Equal
    // totals would divide by zero; each child's two sizes are then equal as well, so 0 serves.
    float minMaxLerp = 0;
    if (totalMinSize(axis) != totalPreferredSize(axis))
        minMaxLerp =
            mathf::Clamp01((size - totalMinSize(axis)) / (totalPreferredSize(axis) - totalMinSize(axis)));
    for (RectTransform* child : m_RectChildren) {
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = mathf::LerpUnclamped(min, preferred, minMaxLerp);
        childSize += flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - Component2(child->sizeDelta(), axis)) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the cell, not by the child's own size, so neighbours do not close up around
        // an uncontrolled child.
        pos += childSize + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base call fills the child list that the totals are computed from.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
    // Relies on the child list collected in the horizontal step.
    CalcAlongAxis(1, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The child list comes first here too; in this group widths are combined as a maximum and
    // heights as a sum.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, true);
}

// --- GridLayoutGroup ---------------------------------------------------------------------------

void GridLayoutGroup::SnapshotSettings(std::vector<float>& out) const {
    out.push_back(static_cast<float>(startCorner));
    out.push_back(static_cast<float>(startAxis));
    out.push_back(cellSize.x);
    out.push_back(cellSize.y);
    out.push_back(spacing.x);
    out.push_back(spacing.y);
    out.push_back(static_cast<float>(constraint));
    out.push_back(static_cast<float>(constraintCount));
}

namespace {
// Division rounded up: 7 children in 3 columns need (7 + 3 - 1) / 3 = 3 rows. A divisor of 0 or
// less returns `a`.
int CeilDiv(int a, int b) {
    return b <= 0 ? a : (a + b - 1) / b;
}
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(m_RectChildren.size());
    // A constraint count of 0 or less is treated as 1.
    const int fixedCount = std::max(constraintCount, 1);
    int minColumns = 0, preferredColumns = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = fixedCount;
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(count, fixedCount);
    } else {
        minColumns = 1;
        // Without a constraint the grid prefers as many columns as rows, so 10 children ask for 4
        // columns, while the minimum stays at one.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    const float pad = static_cast<float>(padding.horizontal());
    // Each column brings its width and a gap, and the surplus gap is taken off at the end. The -1
    // leaves the flexible size unset, as GetLayoutProperty skips negative values.
    SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                          pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x,
                          -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(m_RectChildren.size());
    const int fixedCount = std::max(constraintCount, 1);
    int minRows = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = CeilDiv(count, fixedCount);
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = fixedCount;
    } else {
        // The width has been applied by the horizontal step. One spacing is added because the last
        // column needs no gap: width 340, padding 20, cells of 100 and spacing 10 give 330 / 110 =
        // 3 columns. The 0.001 keeps an exact fit from losing a column to rounding.
        const float width = rectTransform()->rect().width;
        const int cellCountX = std::max(
            1, static_cast<int>(
                   std::floor((width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                              (cellSize.x + spacing.x))));
        minRows = CeilDiv(count, cellCountX);
    }
    const float minSpace = static_cast<float>(padding.vertical()) +
                           (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    SetCellsAlongAxis(0);
}
void GridLayoutGroup::SetLayoutVertical() {
    SetCellsAlongAxis(1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const int count = static_cast<int>(m_RectChildren.size());
    if (axis == 0) {
        // Sizes first; positions follow in the vertical sweep, once the widths are known.
        for (RectTransform* child : m_RectChildren)
            child->Set({0, 1}, {0, 1}, child->pivot(), child->anchoredPosition(), cellSize);
        return;
    }
    // The clamps below take their upper bounds from count, and std::clamp needs those to be at
    // least 1.
    if (count == 0) return;
    const Vector2 size = rectTransform()->rect().size();
    const int fixedCount = std::max(constraintCount, 1);
    int cellCountX = 1, cellCountY = 1;
    auto fit = [](float space, float pad, float cell, float gap) {
        if (cell + gap <= 0) return INT_MAX;
        return std::max(1, static_cast<int>(std::floor((space - pad + gap + 0.001f) / (cell + gap))));
    };
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = fixedCount;
        if (count > cellCountX) cellCountY = CeilDiv(count, cellCountX);
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = fixedCount;
        if (count > cellCountY) cellCountX = CeilDiv(count, cellCountY);
    } else {
        cellCountX = fit(size.x, static_cast<float>(padding.horizontal()), cellSize.x, spacing.x);
        cellCountY = fit(size.y, static_cast<float>(padding.vertical()), cellSize.y, spacing.y);
    }
    // The enum's value is read as two bits: the low one starts the cells at the right, the high
    // one at the bottom. A value of 3 does both.
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int cellsPerMainAxis = 0, actualX = 0, actualY = 0;
    if (startAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // The block to be aligned spans no more columns than there are children: with room for 4
        // columns, 3 children make a block of 3, and centring goes by that.
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, CeilDiv(count, cellsPerMainAxis));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, CeilDiv(count, cellsPerMainAxis));
    }
    const Vector2 required{
        static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
        static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
    const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int posX = 0, posY = 0;
        // With 3 cells per line, child 5 goes to column 2, row 1 when rows are filled first, and
        // to column 1, row 2 when columns are.
        if (startAxis == Axis::Horizontal) {
            posX = i % cellsPerMainAxis;
            posY = i / cellsPerMainAxis;
        } else {
            posX = i / cellsPerMainAxis;
            posY = i % cellsPerMainAxis;
        }
        // Mirrors the index within the block: in 3 columns, 0 becomes 2.
        if (cornerX == 1) posX = actualX - 1 - posX;
        if (cornerY == 1) posY = actualY - 1 - posY;
        RectTransform* child = m_RectChildren[static_cast<size_t>(i)];
        SetChildAlongAxis(child, 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(posX),
                          cellSize.x);
        SetChildAlongAxis(child, 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(posY),
                          cellSize.y);
    }
}

// --- ContentSizeFitter -------------------------------------------------------------------------

void ContentSizeFitter::Snapshot(std::vector<float>& out) const {
    // The fit modes alone are compared; the content's size is read afresh in each pass.
    out.push_back(static_cast<float>(horizontalFit));
    out.push_back(static_cast<float>(verticalFit));
}

// Sizes the fitter's own rectangle from what the layout elements on the same object report. This
// has to happen before a group on that object places its children, which is why PerformControl
// puts self controllers first.
void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    const FitMode fit = axis == 0 ? horizontalFit : verticalFit;
    if (fit == FitMode::Unconstrained) return;
    RectTransform* rt = rectTransform();
    const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                               : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                  size);
}

void ContentSizeFitter::SetLayoutHorizontal() {
    HandleSelfFittingAlongAxis(0);
}
void ContentSizeFitter::SetLayoutVertical() {
    HandleSelfFittingAlongAxis(1);
}

}  // namespace engine
