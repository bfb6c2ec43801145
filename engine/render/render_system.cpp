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

constexpr int DIGIT_BITS = 11;
constexpr std::uint32_t BUCKETS = 1u << DIGIT_BITS;
constexpr int MAX_PASSES = (64 + DIGIT_BITS - 1) / DIGIT_BITS;

// Number of low bits that hold every difference recorded in `differ`.
int Width(std::uint64_t differ) {
    int width = 0;
    while (differ) {
        ++width;
        differ >>= 1;
    }
    return width;
}

std::uint64_t LowBits(std::uint64_t value, int bits) {
    return bits >= 64 ? value : value & ((std::uint64_t{1} << bits) - 1);
}

std::uint64_t ShiftLeft(std::uint64_t value, int bits) {
    return bits >= 64 ? 0 : value << bits;
}

inline std::uint32_t Digit(std::uint64_t item, int shift) {
    return static_cast<std::uint32_t>(item >> shift) & (BUCKETS - 1);
}

// Sorts the items by their bits from `low` up to `low + bits`: a least-significant-digit radix
// sort, DIGIT_BITS a pass, stable and in time linear in the number of items. One read counts
// every digit; a pass whose digit is the same for all items is skipped. `spare` is the second
// buffer; both keep their capacity from frame to frame.
void RadixSort(std::vector<std::uint64_t>& items, std::vector<std::uint64_t>& spare, int low, int bits) {
    const std::size_t n = items.size();
    const int passes = (bits + DIGIT_BITS - 1) / DIGIT_BITS;
    if (n < 2 || passes == 0) return;
    static std::uint32_t counts[MAX_PASSES][BUCKETS];
    std::fill(&counts[0][0], &counts[0][0] + passes * BUCKETS, 0u);
    for (const std::uint64_t item : items)
        for (int p = 0; p < passes; ++p) ++counts[p][Digit(item, low + p * DIGIT_BITS)];
    spare.resize(n);
    for (int p = 0; p < passes; ++p) {
        const int shift = low + p * DIGIT_BITS;
        std::uint32_t* count = counts[p];
        if (count[Digit(items[0], shift)] == n) continue;  // one value for all: nothing moves
        std::uint32_t offset = 0;
        for (std::uint32_t b = 0; b < BUCKETS; ++b) {
            const std::uint32_t c = count[b];
            count[b] = offset;
            offset += c;
        }
        for (const std::uint64_t item : items) spare[count[Digit(item, shift)]++] = item;
        items.swap(spare);
    }
}

inline std::uint32_t Ordered(int value) {
    return static_cast<std::uint32_t>(value) ^ 0x80000000u;
}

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
    std::vector<std::uint64_t> items;   // the radix sort's (packed key, run index) numbers
    std::vector<std::uint64_t> spare;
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
// Orders the runs by (layer, order, sequence) into `sorted`. Bits in which no run differs from
// the first are left out of the packed key, so that the key and the run's index take one 64-bit
// number for any realistic world (a few layers, orders of a few thousand, sequence numbers below
// a few million, up to millions of runs); where they still need more than 64 bits, a stable
// comparison sort orders the runs instead.
void SortRuns(State& s) {
    const std::vector<KeyedRun>& runs = s.runs;
    std::vector<std::uint32_t>& sorted = s.sorted;
    sorted.clear();
    if (runs.empty()) return;
    std::uint64_t layers = 0, orders = 0, sequences = 0;
    for (const KeyedRun& r : runs) {
        layers |= r.layer ^ runs[0].layer;
        orders |= r.order ^ runs[0].order;
        sequences |= r.sequence ^ runs[0].sequence;
    }
    const int layerBits = Width(layers), orderBits = Width(orders), sequenceBits = Width(sequences);
    const int indexBits = Width(runs.size() - 1);
    const int bits = layerBits + orderBits + sequenceBits;
    if (bits + indexBits > 64) {
        sorted.resize(runs.size());
        for (std::uint32_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
        std::stable_sort(sorted.begin(), sorted.end(), [&runs](std::uint32_t i, std::uint32_t j) {
            const KeyedRun &a = runs[i], &b = runs[j];
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            return a.sequence < b.sequence;
        });
        return;
    }
    // The run's index sits below the key: the sort reads only the key's digits, and the index
    // comes back out of the sorted number.
    std::vector<std::uint64_t>& items = s.items;
    items.resize(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const KeyedRun& r = runs[i];
        const std::uint64_t key = ShiftLeft(LowBits(r.layer, layerBits), orderBits + sequenceBits) |
                                  ShiftLeft(LowBits(r.order, orderBits), sequenceBits) |
                                  LowBits(r.sequence, sequenceBits);
        items[i] = ShiftLeft(key, indexBits) | i;
    }
    RadixSort(items, s.spare, indexBits, bits);
    sorted.resize(items.size());
    const std::uint64_t indexMask = LowBits(~std::uint64_t{0}, indexBits);
    for (std::size_t i = 0; i < items.size(); ++i)
        sorted[i] = static_cast<std::uint32_t>(items[i] & indexMask);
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
        // Every renderer appends its quads in the order the renderers are listed (roughly the
        // order they were made in, so their memory is read mostly in sequence) to the scratch
        // buffer, its key and what its quads record of it taken once; the runs are sorted by key
        // and each quad is then written once, in that order, into the frame's list. The buffers
        // keep their capacity from frame to frame.
        QuadBuffer& scratch = s.scratch;
        scratch.Clear();
        DrawContext context(scratch, camera->view());
        std::vector<KeyedRun>& runs = s.runs;
        runs.clear();
        for (const RendererComponent* r : RendererComponent::Drawing()) {
            const auto first = static_cast<std::uint32_t>(scratch.size());
            Guarded("a renderer", [&] { r->AppendQuads(context); });
            const auto quads = static_cast<std::uint32_t>(scratch.size()) - first;
            if (quads == 0) continue;
            const SortingKey key = r->sortingKey();
            const GameObject* object = r->gameObject();
            runs.push_back({Ordered(key.layerValue), Ordered(key.order), key.sequence, first, quads,
                            r->sortingLayerID(), object ? object->GetInstanceID() : 0});
        }
        SortRuns(s);
        world = scratch.size();
        std::vector<DrawQuad>& quads = list.quads;
        quads.resize(world);
        DrawQuad* out = quads.data();
        for (const std::uint32_t index : s.sorted) {
            const KeyedRun& run = runs[index];
            const auto order = static_cast<std::int32_t>(run.order ^ 0x80000000u);
            for (std::uint32_t i = run.first; i < run.first + run.count; ++i, ++out) {
                WorldQuad& w = scratch[i];
                DrawQuad& q = *out;
                // A slot that holds this texture already (the usual case from frame to frame)
                // is left as it is: no reference count changes.
                if (q.texture != w.texture) q.texture = w.texture;
                q.uv = w.uv;
                for (int c = 0; c < 4; ++c) q.corners[c] = w.corners[c];
                if (w.cornerUv)
                    q.cornerUv = scratch.cornerUv(w.cornerUv);
                else
                    q.cornerUv.reset();
                q.color = w.color;
                q.lighten = w.lighten;
                q.clip.reset();
                q.material = DrawMaterial::Default;
                q.sortingLayer = run.layerId;
                q.sortingOrder = order;
                q.sourceId = run.sourceId;
            }
        }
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
    s.items = {};
    s.spare = {};
}

namespace {
const RegisterReset renderReset(EngineStatics(), "render system", ResetStage::State,
                                [] { RenderSystem::Reset(); });
}  // namespace

}  // namespace engine
