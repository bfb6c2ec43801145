/*
 * Places child rects in a grid or along elliptical arcs, sizes the fan-shaped background behind an
 * arc, and keeps an element on the screen. The entity classes do the arithmetic; the behaviours
 * gather the children, pass in sizes and counts, and write the positions back. Initialize caches
 * rects and geometry for later UpdateElements calls, while AlignElements builds its geometry anew
 * and needs no Initialize. The cached rects are indexed like the transform's children, so
 * Initialize has to run again after children are added, removed or reordered. Arc settings come in
 * degrees, and the arc entities work in radians.
 */
#include "game/ui/layouts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace farm {

using engine::Vector2;
using engine::Vector2Int;

namespace {

// Rounds towards minus infinity, where plain division rounds towards zero: -1 / 4 is 0, but this
// gives -1. Cell numbers below 0 thus fall on the line before the first one.
int FloorDiv(int a, int b) {
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The result can be null for a real child too, so callers test it.
engine::RectTransform* FirstRect(engine::Transform* child) {
    return child ? child->gameObject()->GetComponentInChildren<engine::RectTransform>(true) : nullptr;
}

// Keeps counts usable as divisors: 0 or less is logged and replaced by 1.
int AtLeastOne(int n, const char* what) {
    if (n >= 1) return n;
    engine::Log::Error("Layout: ", what, " of ", n, " has no geometry; using 1");
    return 1;
}

}  // namespace

// --- grid ------------------------------------------------------------------------------------------

LayoutUIEntity::LayoutUIEntity(Vector2 elementSize, float minSpace)
    : m_ElementSize(elementSize), m_MaxElementSize(elementSize), m_MinSpace(minSpace) {}

void LayoutUIEntity::SetValues(Vector2 size, Vector2Int elementsCount) {
    const int C = AtLeastOne(elementsCount.x, "a grid column count");
    const int R = AtLeastOne(elementsCount.y, "a grid row count");
    m_Size = size;
    m_ElementsCount = {C, R};
    m_VisibleElementsCount = C * R;
    m_ElementSize = m_MaxElementSize;
    // Works from the maximum size, not the current one, so a shrink does not carry over and
    // elements grow back when fewer share the area.
    const float W = m_MaxElementSize.x, H = m_MaxElementSize.y;
    m_SpaceX = GetSpace(size.x, C, W);
    m_SpaceY = GetSpace(size.y, R, H);
    // Each factor shrinks the element by what its gap lacks. With a width of 100, a minimum gap of
    // 10 and a gap of 4, fx is (100 - 6) / 100 = 0.94. A zero size keeps the factor at 1 and
    // avoids a division by zero.
    const float fx = m_SpaceX < m_MinSpace && W != 0 ? (W - (m_MinSpace - m_SpaceX)) / W : 1;
    const float fy = m_SpaceY < m_MinSpace && H != 0 ? (H - (m_MinSpace - m_SpaceY)) / H : 1;
    // The smaller factor goes to both axes, which keeps the element's proportions.
    m_ElementSize = Vector2(W, H) * std::min(fx, fy);
    // One tight axis shrinks both sides, so both gaps are computed again.
    if (fx != 1 || fy != 1) {
        m_SpaceX = GetSpace(size.x, C, m_ElementSize.x);
        m_SpaceY = GetSpace(size.y, R, m_ElementSize.y);
    }
}

// Turns a cell number, which may be negative or beyond the visible cells, into a position.
// isVerticalFill is the direction in which the grid goes on past its visible part, isVerticalOrder
// the direction in which neighbouring numbers run. When the two differ the grid grows line by
// line; when they agree it grows by whole pages of C * R cells.
Vector2 LayoutUIEntity::GetAnchoredPosition(int n, bool isVerticalFill, bool isVerticalOrder,
                                            float global) const {
    const int C = m_ElementsCount.x, R = m_ElementsCount.y, V = C * R;
    int column = 0, row = 0;
    if (isVerticalFill != isVerticalOrder) {
        const int b = isVerticalOrder ? R : C;
        // With 3 columns in row order, cell 7 is row 2, column 1, and cell -1 is row -1, column 2.
        // The floor division keeps slot within 0 to b - 1 for negative numbers too.
        const int line = FloorDiv(n, b);
        const int slot = n - b * line;
        if (isVerticalOrder)
            column = line, row = slot;
        else
            row = line, column = slot;
    } else {
        const int b = isVerticalOrder ? R : C;
        const int o = isVerticalOrder ? C : R;
        // Negative numbers are mirrored first, -1 to 0 and -2 to 1, so that plain division and
        // remainder work on them.
        const int m = n >= 0 ? n : -n - 1;
        int d = (m / b) % o;
        // With 3 columns, 2 rows and row order, cell 7 has d = (7 / 3) % 2 = 0 and c = 1 + 3 * 1 =
        // 4: the first row of the second page, column 4.
        int c = (m % b) + b * (m / V);
        // Undoes the mirroring. In the same 3 by 2 grid cell -1 becomes row 1, column -1, the last
        // cell of the page before.
        if (n < 0) {
            d = o - 1 - d;
            c = -1 - c;
        }
        if (isVerticalOrder)
            column = d, row = c;
        else
            column = c, row = d;
    }
    // Half a gap comes before the first element and a full one between neighbours: with a width of
    // 100 and a gap of 10 the columns lie at 55, 165 and so on. Rows go downwards, hence the
    // negative y. global shifts only along the fill direction, to the right or down.
    const float x = (isVerticalFill ? 0 : global) + m_SpaceX / 2 + m_ElementSize.x / 2 +
                    static_cast<float>(column) * (m_SpaceX + m_ElementSize.x);
    const float y = -m_SpaceY / 2 - m_ElementSize.y / 2 -
                    static_cast<float>(row) * (m_SpaceY + m_ElementSize.y) - (isVerticalFill ? global : 0);
    return {x, y};
}

// --- arc -------------------------------------------------------------------------------------------

RadialLayoutUIEntity::RadialLayoutUIEntity(bool rotated, Vector2 elem, Vector2 radius, float maxAngle,
                                           int maxElementsCount, RadialBackgroundUIBehaviour* background)
    : m_Radius(radius), m_RadialBackgroundUI(background) {
    m_MaxElementsCount = AtLeastOne(maxElementsCount, "an arc slot count");
    m_MaxAngle = maxAngle * RAD;
    m_ElementSpaceAngle = m_MaxAngle / static_cast<float>(m_MaxElementsCount);
    const float A = rotated ? elem.y : elem.x;
    const float B = rotated ? elem.x : elem.y;
    // alpha is half a slot. P lies on the ellipse at that angle and Q is P moved by the element's
    // two sides; the angle between them, seen from the centre, follows from the law of cosines.
    // m_Space is what remains of the half slot after it.
    const float alpha = m_ElementSpaceAngle / 2;
    const Vector2 P(radius.x * std::cos(alpha), radius.y * std::sin(alpha));
    const Vector2 Q = P + Vector2(A, -B);
    const float p = P.Magnitude(), q = Q.Magnitude();
    // A zero length yields a cosine of 1, so an angle of 0, instead of a division by zero. The
    // clamp below keeps rounding from pushing the value out of the range acos accepts.
    const float cosPhi = p > 0 && q > 0 ? (p * p + q * q - (A * A + B * B)) / (2 * p * q) : 1;
    m_Space = alpha - std::acos(std::clamp(cosPhi, -1.0f, 1.0f));
}

// Slots keep their width and the arc opens only as far as the count needs. A maximum of 6 over 180
// degrees makes 30 degree slots, so 2 elements open 60. Counts beyond the maximum are cut to it,
// and negative ones become 0.
void RadialLayoutUIEntity::SetElementsCount(int n) {
    if (n < m_MaxElementsCount) {
        m_ElementsCount = std::max(n, 0);
        m_ViewAngle = m_ElementSpaceAngle * static_cast<float>(m_ElementsCount);
    } else {
        m_ElementsCount = m_MaxElementsCount;
        m_ViewAngle = m_MaxAngle;
    }
    // Centres the open part on the half circle: a 60 degree view starts at 60 degrees.
    m_StartAngle = (PI - m_ViewAngle) / 2;
    if (RadialBackgroundUIBehaviour* bg = m_RadialBackgroundUI.Get())
        bg->SetFill(std::clamp(m_ViewAngle * DEG, 0.0f, 180.0f) / 180.0f);
}

float RadialLayoutUIEntity::GetAngle(int i, float global, bool invert) const {
    // The half puts an element in the middle of its slot. With 30 degree slots and a start of 60,
    // slot 0 has a = 75, so it sits at 105 degrees, left of the top, or at 75 when inverted.
    const float a = m_StartAngle + (static_cast<float>(i) + 0.5f) * m_ElementSpaceAngle;
    return (invert ? a : PI - a) - global * RAD;
}

Vector2 RadialLayoutUIEntity::GetAnchoredPosition(float angle) const {
    return {m_Radius.x * std::cos(angle), m_Radius.y * std::sin(angle)};
}

// --- LayoutUIBehaviour -----------------------------------------------------------------------------

bool LayoutUIBehaviour::IsActive(int i) const {
    engine::Transform* child = i >= 0 && i < transform()->childCount() ? transform()->GetChild(i) : nullptr;
    return child && child->gameObject()->activeSelf();
}

int LayoutUIBehaviour::activeCount() const {
    int n = 0;
    // Goes by the cached rects, so children added since Initialize are not counted.
    for (int i = 0; i < static_cast<int>(m_RectTransforms.size()); ++i) n += IsActive(i) ? 1 : 0;
    return n;
}

void LayoutUIBehaviour::Initialize(float minSpace) {
    m_RectTransforms.clear();
    for (int i = 0; i < transform()->childCount(); ++i) {
        engine::RectTransform* rt = FirstRect(transform()->GetChild(i));
        // A child without a rect is stored as null instead of being skipped, which keeps the
        // indices in step with the children.
        m_RectTransforms.emplace_back(rt);
        // The first child's size becomes the maximum for the whole grid. Without children
        // m_CurrentRectTransform is not set here, and UpdateElements returns early because nothing
        // is active.
        if (i == 0) {
            m_CurrentRectTransform = GetComponent<engine::RectTransform>();
            m_LayoutUI = LayoutUIEntity(rt ? rt->sizeDelta() : Vector2{}, minSpace);
        }
    }
}

void LayoutUIBehaviour::UpdateElements() {
    const int a = activeCount();
    engine::RectTransform* own = m_CurrentRectTransform.Get();
    if (a == 0 || !own) return;  // nothing to place
    const int r = AtLeastOne(rows, "a layout row count");
    // Columns are rounded up so that everybody fits: 5 active children in 2 rows need 3 columns.
    m_LayoutUI.SetValues(
        own->rect().size(),
        Vector2Int(static_cast<int>(std::ceil(static_cast<float>(a) / static_cast<float>(r))), r));
    int number = 0;
    for (int i = 0; i < static_cast<int>(m_RectTransforms.size()); ++i) {
        if (!IsActive(i)) continue;
        if (engine::RectTransform* rt = m_RectTransforms[i].Get()) {
            rt->SetAnchoredPosition(m_LayoutUI.GetAnchoredPosition(number, false, false, 0));
            rt->SetSizeDelta(m_LayoutUI.elementSize());
        }
        // Counted even when the rect is null, because activeCount counted that child too. Inactive
        // children take no cell, so the rest close up.
        ++number;
    }
}

// Uses a minimum gap of 0 and gives inactive children a cell as well. It writes positions only and
// leaves the element sizes as they are.
void LayoutUIBehaviour::AlignElements() {
    engine::RectTransform* own = GetComponent<engine::RectTransform>();
    const int count = transform()->childCount();
    const int r = AtLeastOne(rows, "a layout row count");
    for (int i = 0; i < count; ++i) {
        engine::RectTransform* rt = FirstRect(transform()->GetChild(i));
        if (i == 0) {
            m_LayoutUI = LayoutUIEntity(rt ? rt->sizeDelta() : Vector2{}, 0);
            m_LayoutUI.SetValues(own ? own->rect().size() : Vector2{}, Vector2Int(count / r, r));
        }
        if (rt) rt->SetAnchoredPosition(m_LayoutUI.GetAnchoredPosition(i, false, false, 0));
    }
}

// --- RadialLayoutUIBehaviour -------------------------------------------------------------------------

void RadialLayoutUIBehaviour::OnCloned(const engine::CloneMap& map) {
    radialBackgroundUI = map.Remap(radialBackgroundUI);
}

bool RadialLayoutUIBehaviour::IsActive(int i) const {
    engine::Transform* child = i >= 0 && i < transform()->childCount() ? transform()->GetChild(i) : nullptr;
    return child && child->gameObject()->activeSelf();
}

void RadialLayoutUIBehaviour::Initialize() {
    m_RectTransforms.clear();
    for (int i = 0; i < transform()->childCount(); ++i)
        m_RectTransforms.emplace_back(FirstRect(transform()->GetChild(i)));
    // The first child stands for all: its size alone goes into the arc's geometry.
    engine::RectTransform* first = m_RectTransforms.empty() ? nullptr : m_RectTransforms[0].Get();
    m_RadialLayoutUI =
        RadialLayoutUIEntity(rotated, first ? first->sizeDelta() : Vector2{}, radius, maxAngle, maxElements);
}

void RadialLayoutUIBehaviour::UpdateElements() {
    // elements sets how far the arc opens, independently of how many children are active, while
    // the loop below hands slots to active children only.
    m_RadialLayoutUI.SetElementsCount(elements);
    int slot = 0;
    for (int i = 0; i < static_cast<int>(m_RectTransforms.size()); ++i) {
        if (!IsActive(i)) continue;
        if (engine::RectTransform* rt = m_RectTransforms[i].Get())
            rt->SetAnchoredPosition(m_RadialLayoutUI.GetAnchoredPosition(slot, 0, false));
        ++slot;
    }
}

void RadialLayoutUIBehaviour::AlignElements() {
    for (int i = 0; i < transform()->childCount(); ++i) {
        engine::RectTransform* rt = FirstRect(transform()->GetChild(i));
        if (i == 0) {
            // The arc is built once, at the first child, and serves the children after it.
            m_RadialLayoutUI = RadialLayoutUIEntity(rotated, rt ? rt->sizeDelta() : Vector2{}, radius,
                                                    maxAngle, maxElements);
            m_RadialLayoutUI.SetElementsCount(elements);
            if (RadialBackgroundUIBehaviour* bg = radialBackgroundUI.Get())
                bg->SetFill(std::clamp(maxAngle, 0.0f, 180.0f) / 180.0f);
        }
        if (rt && IsActive(i)) rt->SetAnchoredPosition(m_RadialLayoutUI.GetAnchoredPosition(i, 0, false));
    }
}

// --- RadialLayoutsUIBehaviour ------------------------------------------------------------------------

void RadialLayoutsUIBehaviour::OnCloned(const engine::CloneMap& map) {
    background = map.Remap(background);
}

bool RadialLayoutsUIBehaviour::IsActive(int i) const {
    engine::Transform* child = i >= 0 && i < transform()->childCount() ? transform()->GetChild(i) : nullptr;
    return child && child->gameObject()->activeSelf();
}

void RadialLayoutsUIBehaviour::Initialize() {
    m_RectTransforms.clear();
    for (int i = 0; i < transform()->childCount(); ++i)
        m_RectTransforms.emplace_back(FirstRect(transform()->GetChild(i)));
    engine::RectTransform* first = m_RectTransforms.empty() ? nullptr : m_RectTransforms[0].Get();
    const Vector2 elem = first ? first->sizeDelta() : Vector2{};
    // One arc per entry of layouts, in the same order; Place relies on this when it uses one index
    // for both.
    m_RadialLayoutUIs.clear();
    for (const Layout& ring : layouts)
        m_RadialLayoutUIs.emplace_back(rotated, elem, ring.radius, ring.maxAngle, ring.maxElements);
}

void RadialLayoutsUIBehaviour::UpdateElements() {
    Place(false);
}
void RadialLayoutsUIBehaviour::AlignElements() {
    // The list is gathered anew so that it matches the present children without an earlier
    // Initialize.
    m_RectTransforms.clear();
    for (int i = 0; i < transform()->childCount(); ++i)
        m_RectTransforms.emplace_back(FirstRect(transform()->GetChild(i)));
    Place(true);
}

// Deals the children out to the rings in order, with one cursor shared by all rings. With
// createArcs each ring in use gets fresh geometry; otherwise the arcs made by Initialize are
// reused.
void RadialLayoutsUIBehaviour::Place(bool createArcs) {
    const int children = static_cast<int>(m_RectTransforms.size());
    int n = 0;
    // Without expand the inactive children count towards n as well. They take no slot, but the
    // arcs open as wide as if they did.
    if (expand)
        for (int i = 0; i < children; ++i) n += IsActive(i) ? 1 : 0;
    else
        n = children;
    if (createArcs) m_RadialLayoutUIs.assign(layouts.size(), RadialLayoutUIEntity());
    // The sizes also differ when layouts has been changed since Initialize, and the arcs could
    // then not be indexed by ring.
    if (m_RadialLayoutUIs.size() != layouts.size()) {
        engine::Log::Error("RadialLayoutsUIBehaviour: UpdateElements before Initialize");
        return;
    }
    std::vector<size_t> used;
    // When the number of children exactly fills the chosen ring, that ring alone is used; at any
    // other number all rings take part in order. An index outside layouts turns the special case
    // off.
    const bool exception = exceptionIndex >= 0 && exceptionIndex < static_cast<int>(layouts.size()) &&
                           n == layouts[static_cast<size_t>(exceptionIndex)].maxElements;
    if (exception)
        used.push_back(static_cast<size_t>(exceptionIndex));
    else
        for (size_t r = 0; r < layouts.size(); ++r) used.push_back(r);

    int placed = 0, cursor = 0;
    float scale = 0;
    for (size_t r : used) {
        const Layout& ring = layouts[r];
        RadialLayoutUIEntity& arc = m_RadialLayoutUIs[r];
        // Skip to the first child this ring looks at; a fresh arc takes that child's size.
        while (cursor < children && !IsActive(cursor)) ++cursor;
        if (createArcs) {
            engine::RectTransform* first =
                cursor < children ? m_RectTransforms[static_cast<size_t>(cursor)].Get() : nullptr;
            arc = RadialLayoutUIEntity(rotated, first ? first->sizeDelta() : Vector2{}, ring.radius,
                                       ring.maxAngle, ring.maxElements);
        }
        // Asks for all that are left, and the arc cuts this to its own maximum. With 8 active
        // children and rings of 5 and 7, the first ring opens for 5 and the second for 3.
        arc.SetElementsCount(n - placed);
        int j = 0;
        // Inactive children move the cursor but use up no slot. Children left over when the last
        // ring is full keep the position they had.
        while (j < ring.maxElements && cursor < children) {
            if (!IsActive(cursor)) {
                ++cursor;
                continue;
            }
            const float a = arc.m_StartAngle + (static_cast<float>(j) + 0.5f) * arc.m_ElementSpaceAngle;
            const float theta = invert ? a : RadialLayoutUIEntity::PI - a;
            if (engine::RectTransform* rt = m_RectTransforms[static_cast<size_t>(cursor)].Get())
                rt->SetAnchoredPosition(arc.GetAnchoredPosition(theta));
            ++cursor;
            ++j;
            ++placed;
        }
        // The last ring that received a child decides the background's scale; empty rings after it
        // change nothing. If nothing was placed the scale stays 0 and the background shrinks away.
        if (j > 0) scale = ring.scale;
    }
    if (engine::Transform* bg = background.Get()) bg->SetLocalScale({scale, scale, scale});
}

// --- RadialBackgroundUIBehaviour -------------------------------------------------------------------

void RadialBackgroundUIBehaviour::OnCloned(const engine::CloneMap& map) {
    background = map.Remap(background);
    leftBorder = map.Remap(leftBorder);
    mask = map.Remap(mask);
}

// Turns the background so that the filled part stays centred. A fill of a third stands for 60 of
// 180 degrees and turns it to 60, the same start angle the arc gets for a 60 degree view. The mask
// takes the same fill and angle, so it stays aligned with the background.
void RadialBackgroundUIBehaviour::SetFill(float f) {
    localEulerAnglesZ = engine::mathf::Lerp(90, 0, f);
    if (engine::Image* bg = background.Get()) {
        bg->SetFillAmount(f);
        SetLocalEulerAngles(bg->transform(), localEulerAnglesZ);
    }
    // The border turns through the full 180 degrees, twice the background's range and in the
    // opposite direction: at a fill of a half it stands at 90, the background at 45.
    if (engine::RectTransform* border = leftBorder.Get())
        SetLocalEulerAngles(border->transform(), engine::mathf::Lerp(0, 180, f));
    if (engine::Image* m = mask.Get()) {
        m->SetFillAmount(f);
        SetLocalEulerAngles(m->transform(), localEulerAnglesZ);
    }
}

void RadialBackgroundUIBehaviour::SetAngle(float degrees) {
    // Angles outside the range from 0 to MAX_ANGLE_LIMIT are clamped, so the fill stays between 0
    // and 1.
    SetFill(std::clamp(degrees, 0.0f, MAX_ANGLE_LIMIT) / MAX_ANGLE_LIMIT);
}

void RadialBackgroundUIBehaviour::SetLocalEulerAngles(engine::Transform* rect, float z) {
    if (!rect) return;
    // Only z is replaced; the tilt around x and y is kept.
    const engine::Vector3 e = rect->localEulerAngles();
    rect->SetLocalEulerAngles({e.x, e.y, z});
}

// Measures shown but shifts moved, so the two may be different objects; the correction works when
// shown is carried along by moved. The corners are compared directly with the screen size, so
// world units have to equal screen pixels.
void KeepOnScreen(engine::Transform* moved, const engine::RectTransform* shown) {
    if (moved == nullptr || shown == nullptr || !shown->gameObject()->activeInHierarchy()) return;
    engine::Vector3 corners[4];
    shown->GetWorldCorners(corners);
    const auto shift = [](float low, float high, float size, bool keepHigh) {
        // Something larger than the screen can't fit, so one edge is given priority. At a height
        // of 600, a span from -50 to 700 moves by -100, which puts its top at the screen's upper
        // edge.
        if (high - low > size) return keepHigh ? size - high : -low;
        if (low < 0) return -low;
        if (high > size) return size - high;
        return 0.0f;
    };
    // The left edge has priority horizontally and the top edge vertically. On a screen 1000 wide,
    // a span from 950 to 1100 moves left by 100, and one that starts at -30 moves right by 30.
    const float dx = shift(corners[0].x, corners[2].x, static_cast<float>(engine::Screen::width()), false);
    const float dy = shift(corners[0].y, corners[2].y, static_cast<float>(engine::Screen::height()), true);
    if (dx != 0 || dy != 0) moved->SetPosition(moved->position() + engine::Vector3{dx, dy, 0});
}

}  // namespace farm
