#include "engine/render/render_system.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iterator>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/render/camera.h"
#include "engine/render/key_sort.h"
#include "engine/render/renderer_component.h"

namespace engine {
namespace {
struct OverlayEntry {
    int order;
    EventToken token;
    std::shared_ptr<RenderSystem::Producer> producer;
};

// A drawing renderer's run of quads in the frame's scratch buffer: its sorting key, the key's
// signed parts mapped to unsigned numbers of the same order, and what each of its quads records
// of it.
struct KeyedRun {
    std::uint32_t layer;
    std::uint32_t order;
    std::uint64_t sequence;
    std::uint32_t first;
    std::uint32_t count;
    std::int32_t layerId;
    std::int64_t sourceId;
};

struct State {
    std::shared_ptr<Renderer> backend;
    std::vector<OverlayEntry> overlays;  // kept sorted by (order, token)
    std::vector<OverlayEntry> overlaySnapshot;
    EventToken nextToken = 0;
    EventToken hook = 0;
    DrawList last;
    QuadBuffer scratch;  // the world's quads in the renderers' own order
    std::vector<KeyedRun> runs;
    std::vector<std::uint32_t> sorted;  // indices into `runs` in drawing order
    keysort::Buffers keys;
};

State& S() {
    static State state;
    return state;
}

template <class Fn>
void Guarded(const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("RenderSystem: ", what, " threw: ", e.what());
    } catch (...) {
        Log::Error("RenderSystem: ", what, " threw");
    }
}
// The frame's list slots: a slot of the last frame is written over (every field set), and the
// list grows only past the last frame's size.
class QuadWriter {
public:
    explicit QuadWriter(std::vector<DrawQuad>& quads) : m_Quads(quads) {}
    DrawQuad& Next() {
        if (m_Used == m_Quads.size()) m_Quads.emplace_back();
        return m_Quads[m_Used++];
    }
    std::size_t used() const { return m_Used; }

private:
    std::vector<DrawQuad>& m_Quads;
    std::size_t m_Used = 0;
};

// A slot that holds this texture already (the usual case from frame to frame) is left as it is:
// no reference count changes.
inline void SetTexture(DrawQuad& q, const std::shared_ptr<const Texture>& texture) {
    if (q.texture != texture) q.texture = texture;
}

// Every field of a world quad's slot but its per-point uv: unclipped, in the default material.
inline void SetWorldQuad(DrawQuad& q, const std::shared_ptr<const Texture>& texture, const Rect& uv,
                         const Vector2 (&corners)[4], const Color& color, const Color& lighten,
                         std::int32_t layerId, std::int32_t order, std::int64_t sourceId) {
    SetTexture(q, texture);
    q.uv = uv;
    for (int c = 0; c < 4; ++c) q.corners[c] = corners[c];
    q.color = color;
    q.lighten = lighten;
    q.clip.reset();
    q.material = DrawMaterial::Default;
    q.sortingLayer = layerId;
    q.sortingOrder = order;
    q.sourceId = sourceId;
}

// A record's pieces through the frame's view, those on the screen.
inline void WriteRecord(const DrawRecord& r, std::size_t index, const WorldView& view, QuadWriter& out) {
    if (r.pieceCount == 0) return;
    const Matrix2D m = view.PixelMatrix(r.world);
    const std::int32_t order = keysort::Unordered(r.order);
    const auto write = [&](const DrawPiece& piece) {
        Vector2 p[4];
        for (int i = 0; i < 4; ++i) p[i] = m.MultiplyPoint(piece.local[i]);
        if (view.OffScreen(p)) return;
        DrawQuad& q = out.Next();
        SetWorldQuad(q, r.texture, piece.uv, p, r.color, r.lighten, r.layerId, order, r.sourceId);
        q.cornerUv.reset();
    };
    write(r.piece);
    if (r.pieceCount > 1)
        for (const DrawPiece& piece : RendererComponent::MorePieces(index)) write(piece);
}

// A run's quads from the scratch buffer.
inline void WriteRun(const KeyedRun& run, QuadBuffer& scratch, QuadWriter& out) {
    const std::int32_t order = keysort::Unordered(run.order);
    for (std::uint32_t i = run.first; i < run.first + run.count; ++i) {
        WorldQuad& w = scratch[i];
        DrawQuad& q = out.Next();
        SetWorldQuad(q, w.texture, w.uv, w.corners, w.color, w.lighten, run.layerId, order, run.sourceId);
        if (w.cornerUv)
            q.cornerUv = scratch.cornerUv(w.cornerUv);
        else
            q.cornerUv.reset();
    }
}

}  // namespace

void RenderSystem::SetBackend(std::shared_ptr<Renderer> backend) {
    State& s = S();
    s.backend = std::move(backend);
    if (s.backend && !s.hook) s.hook = FrameLoop::AddHook(FramePhase::Render, [] { RenderFrame(); });
}

Renderer* RenderSystem::backend() {
    return S().backend.get();
}

EventToken RenderSystem::AddOverlayProducer(int order, Producer producer) {
    if (!producer) return 0;
    State& s = S();
    const EventToken token = ++s.nextToken;
    OverlayEntry entry{order, token, std::make_shared<Producer>(std::move(producer))};
    auto at = std::upper_bound(s.overlays.begin(), s.overlays.end(), order,
                               [](int o, const OverlayEntry& e) { return o < e.order; });
    s.overlays.insert(at, std::move(entry));
    return token;
}

void RenderSystem::RemoveOverlayProducer(EventToken token) {
    std::erase_if(S().overlays, [token](const OverlayEntry& e) { return e.token == token; });
}

void RenderSystem::BuildFrame(DrawList& list) {
    State& s = S();
    // The list's quads stay as slots for this frame's: assigning over them keeps their memory.
    list.texts.clear();
    list.width = std::max(1, Screen::width());
    list.height = std::max(1, Screen::height());
    list.clearColor = Color::Black();
    std::size_t world = 0;

    if (const Camera* camera = Camera::main()) {
        list.clearColor = camera->backgroundColor();
        const WorldView view = camera->view();
        // Renderers that keep a record (the sprites) are drawn from their records, which lie in
        // drawing order in one array and are made again only when their renderer changed. The
        // others append their quads, in the order the renderers are listed, to the scratch
        // buffer, their key and what their quads record of them taken once; their runs are
        // sorted by key. Records and runs are then merged by key, each quad written once into
        // the frame's list. The buffers keep their capacity from frame to frame.
        RendererComponent::RefreshRecords();
        QuadBuffer& scratch = s.scratch;
        scratch.Clear();
        DrawContext context(scratch, view);
        std::vector<KeyedRun>& runs = s.runs;
        runs.clear();
        for (const RendererComponent* r : RendererComponent::Appending()) {
            const auto first = static_cast<std::uint32_t>(scratch.size());
            Guarded("a renderer", [&] { r->AppendQuads(context); });
            const auto quads = static_cast<std::uint32_t>(scratch.size()) - first;
            if (quads == 0) continue;
            const SortingKey key = r->sortingKey();
            const GameObject* object = r->gameObject();
            runs.push_back({keysort::Ordered(key.layerValue), keysort::Ordered(key.order), key.sequence,
                            first, quads, r->sortingLayerID(), object ? object->GetInstanceID() : 0});
        }
        keysort::Sort(runs, s.keys, s.sorted);

        const std::vector<DrawRecord>& records = RendererComponent::Records();
        QuadWriter out(list.quads);
        std::size_t record = 0;
        const std::size_t recordsEnd = records.size();
        const std::uint32_t* run = s.sorted.data();
        const std::uint32_t* const runsEnd = run + s.sorted.size();
        while (run != runsEnd) {
            const KeyedRun& next = runs[*run];
            for (; record != recordsEnd && keysort::Before(records[record], next); ++record)
                WriteRecord(records[record], record, view, out);
            WriteRun(next, scratch, out);
            ++run;
        }
        for (; record != recordsEnd; ++record) WriteRecord(records[record], record, view, out);
        world = out.used();
        runs.clear();
        scratch.ReleaseUnused();
    }
    list.quads.resize(world);

    // A snapshot, in a buffer that keeps its capacity: producers may add or remove producers
    // while they run.
    std::vector<OverlayEntry>& overlays = s.overlaySnapshot;
    overlays = s.overlays;
    for (const OverlayEntry& e : overlays) Guarded("an overlay producer", [&] { (*e.producer)(list); });
    overlays.clear();
}

void RenderSystem::RenderFrame() {
    State& s = S();
    if (!s.backend) return;
    BuildFrame(s.last);
    const std::shared_ptr<Renderer> backend = s.backend;
    Guarded("the backend", [&] { backend->Render(s.last); });
}

const DrawList& RenderSystem::lastFrame() {
    return S().last;
}

void RenderSystem::Reset() {
    State& s = S();
    if (s.hook) FrameLoop::RemoveHook(FramePhase::Render, s.hook);
    s.hook = 0;
    s.backend.reset();
    s.overlays.clear();
    s.overlaySnapshot = {};
    s.last = DrawList{};
    s.scratch.Release();
    s.runs = {};
    s.sorted = {};
    s.keys = {};
}

namespace {
const RegisterReset renderReset(EngineStatics(), "render system", ResetStage::State,
                                [] { RenderSystem::Reset(); });
}  // namespace

}  // namespace engine
