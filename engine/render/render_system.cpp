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

// A drawing renderer's run of quads in the frame's scratch buffer with its sorting key, the key's
// signed parts mapped to unsigned numbers of the same order.
struct KeyedRun {
    std::uint32_t layer;
    std::uint32_t order;
    std::uint64_t sequence;
    std::uint32_t first;
    std::uint32_t count;
};

// The same run with its key packed into one number that sorts as the key does.
struct PackedRun {
    std::uint64_t key;
    std::uint32_t first;
    std::uint32_t count;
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

inline std::uint32_t Digit(std::uint64_t key, int pass) {
    return static_cast<std::uint32_t>(key >> (pass * DIGIT_BITS)) & (BUCKETS - 1);
}

// Sorts by the low `bits` of the keys: a least-significant-digit radix sort, DIGIT_BITS a pass,
// stable and in time linear in the number of runs. One read counts every digit; a pass whose
// digit is the same for all runs is skipped. `spare` is the second buffer; both keep their
// capacity from frame to frame.
void RadixSort(std::vector<PackedRun>& runs, std::vector<PackedRun>& spare, int bits) {
    const std::size_t n = runs.size();
    const int passes = (bits + DIGIT_BITS - 1) / DIGIT_BITS;
    if (n < 2 || passes == 0) return;
    static std::uint32_t counts[MAX_PASSES][BUCKETS];
    std::fill(&counts[0][0], &counts[0][0] + passes * BUCKETS, 0u);
    for (const PackedRun& r : runs)
        for (int p = 0; p < passes; ++p) ++counts[p][Digit(r.key, p)];
    spare.resize(n);
    for (int p = 0; p < passes; ++p) {
        std::uint32_t* count = counts[p];
        if (count[Digit(runs[0].key, p)] == n) continue;  // one value for all: nothing moves
        std::uint32_t offset = 0;
        for (std::uint32_t b = 0; b < BUCKETS; ++b) {
            const std::uint32_t c = count[b];
            count[b] = offset;
            offset += c;
        }
        for (const PackedRun& r : runs) spare[count[Digit(r.key, p)]++] = r;
        runs.swap(spare);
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
    std::vector<PackedRun> packed;
    std::vector<PackedRun> spare;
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
// Orders the runs by (layer, order, sequence) into `packed`. Bits in which no run differs from
// the first are left out of the packed key, so the key takes one number for any realistic world
// (a few layers, orders of a few thousand, sequence numbers below a few million); where the three
// parts still need more than 64 bits, a stable comparison sort orders them instead.
void SortRuns(State& s) {
    const std::vector<KeyedRun>& runs = s.runs;
    std::vector<PackedRun>& packed = s.packed;
    packed.clear();
    if (runs.empty()) return;
    std::uint64_t layers = 0, orders = 0, sequences = 0;
    for (const KeyedRun& r : runs) {
        layers |= r.layer ^ runs[0].layer;
        orders |= r.order ^ runs[0].order;
        sequences |= r.sequence ^ runs[0].sequence;
    }
    const int layerBits = Width(layers), orderBits = Width(orders), sequenceBits = Width(sequences);
    const int bits = layerBits + orderBits + sequenceBits;
    if (bits > 64) {
        std::vector<KeyedRun> wide = runs;
        std::stable_sort(wide.begin(), wide.end(), [](const KeyedRun& a, const KeyedRun& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            return a.sequence < b.sequence;
        });
        for (const KeyedRun& r : wide) packed.push_back({0, r.first, r.count});
        return;
    }
    for (const KeyedRun& r : runs) {
        const std::uint64_t key = ShiftLeft(LowBits(r.layer, layerBits), orderBits + sequenceBits) |
                                  ShiftLeft(LowBits(r.order, orderBits), sequenceBits) |
                                  LowBits(r.sequence, sequenceBits);
        packed.push_back({key, r.first, r.count});
    }
    RadixSort(packed, s.spare, bits);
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
        // buffer, its key taken once; the runs are sorted by key and the quads then move to the
        // frame's list in that order. The buffers keep their capacity from frame to frame.
        QuadBuffer& scratch = s.scratch;
        scratch.Clear();
        DrawContext context(scratch, camera->view());
        std::vector<KeyedRun>& runs = s.runs;
        runs.clear();
        for (const RendererComponent* r : RendererComponent::Drawing()) {
            const auto first = static_cast<std::uint32_t>(scratch.size());
            Guarded("a renderer", [&] { r->AppendQuads(context); });
            const auto count = static_cast<std::uint32_t>(scratch.size()) - first;
            if (count == 0) continue;
            const SortingKey key = r->sortingKey();
            runs.push_back({Ordered(key.layerValue), Ordered(key.order), key.sequence, first, count});
        }
        SortRuns(s);
        std::vector<DrawQuad>& quads = list.quads;
        for (const PackedRun& run : s.packed) {
            for (std::uint32_t i = run.first; i < run.first + run.count; ++i, ++world) {
                if (world < quads.size())
                    quads[world] = std::move(scratch[i]);
                else
                    quads.push_back(std::move(scratch[i]));
            }
        }
        runs.clear();
    }
    list.quads.erase(list.quads.begin() + static_cast<std::ptrdiff_t>(std::min(world, list.quads.size())),
                     list.quads.end());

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
    s.packed = {};
    s.spare = {};
}

namespace {
const RegisterReset renderReset(EngineStatics(), "render system", ResetStage::State,
                                [] { RenderSystem::Reset(); });
}  // namespace

}  // namespace engine
