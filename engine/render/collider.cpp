/*
 * Finds which colliders contain a world point and ranks them. Enabled colliders sit in one shared
 * list, kept by OnEnable and Unlist, which Physics2D walks. For each collider, OverlapPoint brings
 * the point into local space and subtracts the offset before asking the shape's ContainsLocal;
 * Rank and Above then order the hits. Bounds go the other way, from local points to a world box. A
 * polygon shape given as a shared sprite stays pending until a query needs its points.
 */
#include "engine/render/collider.h"

#include <algorithm>
#include <optional>

#include "engine/render/renderer_component.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {
// Never destroyed, so that colliders still alive when the process ends can leave it safely.
std::vector<Collider2D*>& ActiveList() {
    static auto* list = new std::vector<Collider2D*>();
    return *list;
}
std::uint64_t g_NextColliderSequence = 0;

Vector2 ToLocal(const Transform* t, Vector2 world) {
    const Vector3 p = t->localToWorldMatrix().Inverse().MultiplyPoint(world);
    return {p.x, p.y};
}

template <class It>
Bounds WorldBounds(const Transform* t, It first, It last) {
    const Matrix2D& m = t->localToWorldMatrix();
    std::vector<Vector2> pts;
    // Points are transformed before they are boxed, so a 1 by 1 square turned by 45 degrees gets a
    // box about 1.41 wide.
    for (It it = first; it != last; ++it) pts.push_back(m.MultiplyPoint(*it));
    // Without points the box is a point at the object's position; Enclosing would put it at x 0, y
    // 0.
    if (pts.empty()) return {{m.tx, m.ty, m.tz}, {}};
    return Bounds::Enclosing(pts.begin(), pts.end(), m.tz);
}

// The rank of a collider: the key of its object's (or nearest ancestor's) renderer.
std::optional<SortingKey> Rank(const Collider2D& c) {
    for (const Transform* t = c.transform(); t; t = t->parent())
        if (const auto* r = t->gameObject()->GetComponent<RendererComponent>()) return r->sortingKey();
    return std::nullopt;
}

// True when a ranks above b.
bool Above(const std::optional<SortingKey>& ra, const Collider2D& a, const std::optional<SortingKey>& rb,
           const Collider2D& b) {
    if (ra.has_value() != rb.has_value()) return ra.has_value();
    // Two colliders without a renderer skip the key comparison and, like two with equal keys, are
    // decided by sequence.
    if (ra && !(*ra == *rb)) return *rb < *ra;
    return a.sequence() > b.sequence();
}
}  // namespace

// --- Collider2D ----------------------------------------------------------------------------------

Collider2D::Collider2D() : m_Sequence(++g_NextColliderSequence) {}
// The copy leaves m_ActiveIndex at its default of -1, since the original's index is not the copy's
// place in the list; its own OnEnable lists it.
Collider2D::Collider2D(const Collider2D& other)
    : Behaviour(other), m_Offset(other.m_Offset), m_Sequence(++g_NextColliderSequence) {}
Collider2D::~Collider2D() {
    Unlist();
}

void Collider2D::RenewSequence() {
    m_Sequence = ++g_NextColliderSequence;
}

const std::vector<Collider2D*>& Collider2D::Active() {
    return ActiveList();
}

void Collider2D::OnEnable() {
    // A second entry for the same collider would outlive it, because Unlist removes just one.
    if (m_ActiveIndex >= 0) return;
    auto& list = ActiveList();
    m_ActiveIndex = static_cast<std::ptrdiff_t>(list.size());
    list.push_back(this);
}

void Collider2D::OnDisable() {
    Unlist();
}

// Removes in constant time by moving the last entry into the freed place: taking A out of [A, B,
// C] leaves [C, B], with C's index now 0. This changes the order, so a loop over Active() must not
// disable colliders as it goes. Does nothing when not listed, so the destructor may call it after
// OnDisable.
void Collider2D::Unlist() {
    if (m_ActiveIndex < 0) return;
    auto& list = ActiveList();
    Collider2D* last = list.back();
    list[static_cast<size_t>(m_ActiveIndex)] = last;
    last->m_ActiveIndex = m_ActiveIndex;
    list.pop_back();
    // Must come last: when this collider is itself the last entry, the index written through
    // `last` is its own.
    m_ActiveIndex = -1;
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    if (!transform()) return false;
    return ContainsLocal(ToLocal(transform(), worldPoint) - m_Offset);
}

// --- BoxCollider2D -------------------------------------------------------------------------------

Bounds BoxCollider2D::bounds() const {
    // A negative size describes the same box as a positive one, here and in ContainsLocal.
    const Vector2 h{std::abs(m_Size.x) * 0.5f, std::abs(m_Size.y) * 0.5f};
    const Vector2 pts[4] = {offset() + Vector2{-h.x, -h.y}, offset() + Vector2{h.x, -h.y},
                            offset() + Vector2{h.x, h.y}, offset() + Vector2{-h.x, h.y}};
    return WorldBounds(transform(), pts, pts + 4);
}

bool BoxCollider2D::ContainsLocal(Vector2 p) const {
    return std::abs(p.x) <= std::abs(m_Size.x) * 0.5f && std::abs(p.y) <= std::abs(m_Size.y) * 0.5f;
}

// --- PolygonCollider2D ---------------------------------------------------------------------------

namespace {
void BoxAround(const std::vector<Vector2>& points, Vector2& min, Vector2& max) {
    // Starts from the first point, not from zero, so the box does not stretch to the origin: (2,3)
    // and (4,1) give (2,1) to (4,3).
    min = max = points.empty() ? Vector2{} : points.front();
    for (const Vector2 p : points) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
}
}  // namespace

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    // Drops a pending sprite; otherwise the next query would overwrite these points with its
    // outline.
    m_OutlineOf.reset();
    m_Points = std::move(points);
    // Set for an empty list too, so Awake does not replace a shape that was explicitly made empty.
    m_ShapeSet = true;
    BoxAround(m_Points, m_Min, m_Max);
}

void PolygonCollider2D::SetShapeFromSprite(const Sprite* sprite) {
    SetPoints(sprite ? sprite->Outline() : std::vector<Vector2>{});
}

void PolygonCollider2D::SetShapeFromSprite(std::shared_ptr<const Sprite> sprite) {
    if (!sprite) {
        SetPoints({});
        return;
    }
    m_Points.clear();
    m_Min = m_Max = {};
    m_OutlineOf = std::move(sprite);
    m_ShapeSet = true;
}

void PolygonCollider2D::TakeOutlineNow() const {
    // Moving the sprite out ends the pending state, so later queries skip this step, and the local
    // releases this hold on it on return. Call only through TakeOutline, which checks that a
    // sprite is pending.
    const std::shared_ptr<const Sprite> sprite = std::move(m_OutlineOf);
    m_OutlineOf.reset();
    m_Points = sprite->Outline();
    BoxAround(m_Points, m_Min, m_Max);
}

void PolygonCollider2D::Awake() {
    if (m_ShapeSet) return;
    if (const auto* r = GetComponent<SpriteRenderer>(); r && r->sprite()) SetShapeFromSprite(r->sprite());
}

Bounds PolygonCollider2D::bounds() const {
    TakeOutline();
    std::vector<Vector2> pts;
    pts.reserve(m_Points.size());
    for (Vector2 p : m_Points) pts.push_back(p + offset());
    return WorldBounds(transform(), pts.begin(), pts.end());
}

bool PolygonCollider2D::ContainsLocal(Vector2 p) const {
    // Must run before the points and their box are read; both are empty while an outline is
    // pending.
    TakeOutline();
    const size_t n = m_Points.size();
    if (n < 3) return false;
    // The edge test below counts points within 1e-6 of an edge as inside; the box keeps that margin.
    constexpr float margin = 1e-6f;
    if (p.x < m_Min.x - margin || p.x > m_Max.x + margin || p.y < m_Min.y - margin || p.y > m_Max.y + margin)
        return false;
    bool inside = false;
    // j trails i and starts at the last point, so the edge that closes the path is tested as well.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = m_Points[i], b = m_Points[j];
        // On an edge counts as inside.
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (std::abs(cross) <= 1e-6f * std::max(1.0f, Vector2::Distance(a, b)) &&
            p.x >= std::min(a.x, b.x) - 1e-6f && p.x <= std::max(a.x, b.x) + 1e-6f &&
            p.y >= std::min(a.y, b.y) - 1e-6f && p.y <= std::max(a.y, b.y) + 1e-6f)
            return true;
        // Each edge crossed to the right of the point flips `inside`: for a square from 0 to 2 and
        // the point (1,1), only the edge at x 2 counts, so the result is true. The first
        // comparison is false for horizontal edges, which keeps the division from having a zero
        // divisor, and it counts a corner level with the point for one side only.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// --- Physics2D -----------------------------------------------------------------------------------

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 worldPoint) {
    std::vector<std::pair<std::optional<SortingKey>, Collider2D*>> hits;
    // The rank is stored with the hit, so sorting does not walk the parents again for each
    // comparison.
    for (Collider2D* c : ActiveList())
        if (c->OverlapPoint(worldPoint)) hits.emplace_back(Rank(*c), c);
    std::sort(hits.begin(), hits.end(),
              [](const auto& a, const auto& b) { return Above(a.first, *a.second, b.first, *b.second); });
    std::vector<Collider2D*> out;
    out.reserve(hits.size());
    for (const auto& h : hits) out.push_back(h.second);
    return out;
}

RaycastHit2D Physics2D::OverlapPoint(Vector2 worldPoint) {
    Collider2D* best = nullptr;
    std::optional<SortingKey> bestRank;
    for (Collider2D* c : ActiveList()) {
        if (!c->OverlapPoint(worldPoint)) continue;
        const std::optional<SortingKey> rank = Rank(*c);
        // Keeps the best hit in one pass, by the same order as OverlapPointAll but without
        // sorting.
        if (!best || Above(rank, *c, bestRank, *best)) {
            best = c;
            bestRank = rank;
        }
    }
    RaycastHit2D hit;
    if (best) {
        hit.collider = Ref<Collider2D>(best);
        hit.point = worldPoint;
    }
    return hit;
}

}  // namespace engine
