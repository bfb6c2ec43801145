#include "engine/render/renderer_component.h"

#include <algorithm>
#include <utility>

#include "engine/core/statics.h"
#include "engine/render/key_sort.h"

namespace engine {
namespace {
// Never destroyed, so that renderers still alive when the process ends can leave it safely.
std::vector<RendererComponent*>& DrawingList() {
    static auto* list = new std::vector<RendererComponent*>();
    return *list;
}

// What a record keeps apart from what a frame reads.
struct RecordSide {
    RendererComponent* owner = nullptr;
    bool stale = true;            // to be made again before it is drawn
    std::vector<DrawPiece> more;  // the pieces after the first
};

// The records of the drawing renderers that keep one, and beside each (same index) its side.
// Between refreshes a record is added at the end and a removed one takes the last in its place,
// so the order holds only after a refresh.
struct RecordStore {
    std::vector<DrawRecord> records;
    std::vector<RecordSide> sides;
    std::vector<DrawRecord> spare;  // the refresh's second buffers
    std::vector<RecordSide> spareSides;
    // Indices of records marked stale since the last refresh. A record moved by a removal is
    // listed again at its new index; the side's own flag tells which entries still count.
    std::vector<std::uint32_t> stale;
    std::vector<std::uint32_t> sorted;
    keysort::Buffers keys;
    bool orderChanged = false;

    void ListStale(std::size_t index) {
        // Long runs without a refresh (headless frames draw nothing) keep the list bounded.
        if (stale.size() > 2 * sides.size() + 64) {
            stale.clear();
            for (std::size_t i = 0; i < sides.size(); ++i)
                if (sides[i].stale) stale.push_back(static_cast<std::uint32_t>(i));
        }
        stale.push_back(static_cast<std::uint32_t>(index));
    }
};

// Never destroyed, like the drawing list.
RecordStore& Store() {
    static auto* store = new RecordStore();
    return *store;
}

// Once the objects are gone no record is left; what the store kept besides goes back to a fresh
// process's state, the move hook too (the next record installs it again).
const RegisterReset recordsReset(EngineStatics(), "renderer records", ResetStage::State, [] {
    RecordStore& store = Store();
    if (!store.records.empty()) return;  // renderers outside the scene still draw from theirs
    store.sides.clear();
    store.spare = {};
    store.spareSides = {};
    store.stale = {};
    store.sorted = {};
    store.keys = {};
    store.orderChanged = false;
    Transform::SetMoveHook(nullptr);
});
std::uint64_t g_NextSequence = 0;

constexpr std::string_view COLOR = "_Color";
constexpr std::string_view LIGHTNESS = "_Lightness";
constexpr std::string_view LIGHTNESS_COLOR = "_LightnessColor";
}  // namespace

// --- DrawContext ---------------------------------------------------------------------------------

WorldQuad& DrawContext::Push(const Vector2 p[4], const std::shared_ptr<const Texture>& texture, Color color,
                             Color lighten) {
    // A reused slot: every field is set.
    WorldQuad& q = m_Quads.Next();
    q.texture = texture;
    for (int i = 0; i < 4; ++i) q.corners[i] = p[i];
    q.color = color;
    q.lighten = lighten;
    return q;
}

void DrawContext::AddQuad(const Matrix2D& m, const Vector2 local[4],
                          const std::shared_ptr<const Texture>& texture, Rect uv, Color color,
                          Color lighten) {
    Vector2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = m.MultiplyPoint(local[i]);
    if (m_View.OffScreen(p)) return;
    WorldQuad& q = Push(p, texture, color, lighten);
    q.uv = uv;
    q.cornerUv = 0;
}

void DrawContext::AddTriangle(const Matrix2D& m, const Vector2 local[3], const Vector2 uv[3],
                              const std::shared_ptr<const Texture>& texture, Color color, Color lighten) {
    Vector2 p[4];
    for (int i = 0; i < 3; ++i) p[i] = m.MultiplyPoint(local[i]);
    p[3] = p[2];
    if (m_View.OffScreen(p)) return;
    WorldQuad& q = Push(p, texture, color, lighten);
    q.uv = {0, 0, 1, 1};
    q.cornerUv = m_Quads.AddCornerUv({uv[0], uv[1], uv[2], uv[2]});
}

// --- RendererComponent ---------------------------------------------------------------------------

RendererComponent::RendererComponent() : m_Sequence(++g_NextSequence) {}

RendererComponent::RendererComponent(const RendererComponent& other)
    : Behaviour(other),
      m_Layer(other.m_Layer),
      m_Order(other.m_Order),
      m_Sequence(++g_NextSequence),
      m_Properties(other.m_Properties) {}

RendererComponent::~RendererComponent() {
    Unlist();
}

void RendererComponent::RenewSequence() {
    m_Sequence = ++g_NextSequence;
    // A drawing renderer's record carries the sequence, and the records' order follows from it.
    if (m_RecordIndex >= 0) {
        RecordChanged();
        Store().orderChanged = true;
    }
}

const std::vector<RendererComponent*>& RendererComponent::Appending() {
    return DrawingList();
}

const std::vector<DrawRecord>& RendererComponent::Records() {
    return Store().records;
}

const std::vector<DrawPiece>& RendererComponent::MorePieces(std::size_t index) {
    return Store().sides[index].more;
}

void RendererComponent::OnEnable() {
    if (m_DrawIndex >= 0 || m_RecordIndex >= 0) return;
    if (KeepsRecord()) {
        RecordStore& store = Store();
        m_RecordIndex = static_cast<std::ptrdiff_t>(store.records.size());
        store.records.emplace_back();
        store.sides.emplace_back().owner = this;
        store.ListStale(static_cast<std::size_t>(m_RecordIndex));
        store.orderChanged = true;
        WatchTransform();
        Transform::SetMoveHook(&TransformMoved);
        return;
    }
    auto& list = DrawingList();
    m_DrawIndex = static_cast<std::ptrdiff_t>(list.size());
    list.push_back(this);
}

void RendererComponent::OnDisable() {
    Unlist();
}

void RendererComponent::Unlist() {
    if (m_RecordIndex >= 0) {
        RecordStore& store = Store();
        const auto index = static_cast<std::size_t>(m_RecordIndex);
        if (index + 1 != store.records.size()) {
            store.records[index] = std::move(store.records.back());
            RecordSide& moved = store.sides[index];
            moved = std::move(store.sides.back());
            moved.owner->m_RecordIndex = m_RecordIndex;
            if (moved.stale) store.ListStale(index);
            store.orderChanged = true;
        }
        store.records.pop_back();
        store.sides.pop_back();
        m_RecordIndex = -1;
    }
    if (m_DrawIndex < 0) return;
    auto& list = DrawingList();
    RendererComponent* last = list.back();
    list[static_cast<size_t>(m_DrawIndex)] = last;
    last->m_DrawIndex = m_DrawIndex;
    list.pop_back();
    m_DrawIndex = -1;
}

void RendererComponent::RecordChanged() {
    if (m_RecordIndex < 0) return;
    RecordStore& store = Store();
    RecordSide& side = store.sides[static_cast<std::size_t>(m_RecordIndex)];
    if (side.stale) return;
    side.stale = true;
    store.ListStale(static_cast<std::size_t>(m_RecordIndex));
}

// Only renderers watch their transform.
void RendererComponent::TransformMoved(Component& watcher) {
    static_cast<RendererComponent&>(watcher).RecordChanged();
}

void RendererComponent::MakeRecord(DrawRecord& record, std::vector<DrawPiece>& more) const {
    record.layer = keysort::Ordered(SortingLayer::GetLayerValue(m_Layer));
    record.order = keysort::Ordered(m_Order);
    record.sequence = m_Sequence;
    record.layerId = m_Layer;
    const GameObject* object = gameObject();
    record.sourceId = object ? object->GetInstanceID() : 0;
    more.clear();
    FillRecord(record, more);
}

void RendererComponent::RefreshRecords() {
    RecordStore& store = Store();
    std::vector<DrawRecord>& records = store.records;
    std::vector<RecordSide>& sides = store.sides;
    for (const std::uint32_t index : store.stale) {
        if (index >= records.size()) continue;
        RecordSide& side = sides[index];
        if (!side.stale) continue;
        DrawRecord& record = records[index];
        const std::uint32_t layer = record.layer, order = record.order;
        side.owner->MakeRecord(record, side.more);
        side.stale = false;
        if (record.layer != layer || record.order != order) store.orderChanged = true;
    }
    store.stale.clear();
    if (!store.orderChanged) return;
    store.orderChanged = false;

    // The records are moved into drawing order, so that a frame reads them front to back.
    keysort::Sort(records, store.keys, store.sorted);
    const std::vector<std::uint32_t>& sorted = store.sorted;
    std::size_t first = 0;
    while (first < sorted.size() && sorted[first] == first) ++first;
    if (first == sorted.size()) return;
    std::vector<DrawRecord>& spare = store.spare;
    std::vector<RecordSide>& spareSides = store.spareSides;
    spare.clear();
    spare.reserve(records.size());
    spareSides.clear();
    spareSides.reserve(sides.size());
    for (const std::uint32_t index : sorted) {
        spare.push_back(std::move(records[index]));
        spareSides.push_back(std::move(sides[index]));
    }
    records.swap(spare);
    sides.swap(spareSides);
    spare.clear();
    spareSides.clear();
    for (std::size_t i = first; i < sides.size(); ++i)
        sides[i].owner->m_RecordIndex = static_cast<std::ptrdiff_t>(i);
}

const RendererComponent::Property* RendererComponent::FindProperty(std::string_view name) const {
    for (const Property& p : m_Properties)
        if (p.name == name) return &p;
    return nullptr;
}

void RendererComponent::SetMaterialFloat(std::string_view property, float value) {
    for (Property& p : m_Properties)
        if (p.name == property) {
            p = {p.name, {value, 0, 0, 0}, false};
            RecordChanged();
            return;
        }
    m_Properties.push_back({std::string(property), {value, 0, 0, 0}, false});
    RecordChanged();
}

float RendererComponent::GetMaterialFloat(std::string_view property) const {
    const Property* p = FindProperty(property);
    return p && !p->isColor ? p->value.r : 0.0f;
}

void RendererComponent::SetMaterialColor(std::string_view property, Color value) {
    for (Property& p : m_Properties)
        if (p.name == property) {
            p = {p.name, value, true};
            RecordChanged();
            return;
        }
    m_Properties.push_back({std::string(property), value, true});
    RecordChanged();
}

Color RendererComponent::GetMaterialColor(std::string_view property) const {
    const Property* p = FindProperty(property);
    if (p && p->isColor) return p->value;
    if (property == COLOR) return Color::White();
    if (property == LIGHTNESS_COLOR) return {1, 1, 1, 0};
    return Color::Clear();
}

Color RendererComponent::MaterialTint() const {
    const Property* p = FindProperty(COLOR);
    return p && p->isColor ? p->value : Color::White();
}

Color RendererComponent::MaterialLighten() const {
    if (const Property* p = FindProperty(LIGHTNESS_COLOR); p && p->isColor) return p->value;
    if (const Property* p = FindProperty(LIGHTNESS); p && !p->isColor)
        return {1, 1, 1, mathf::Clamp01(p->value.r)};
    return {1, 1, 1, 0};
}

}  // namespace engine
