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

// A world renderer's quads in the frame's scratch list with their sorting key, the key's signed
// parts mapped to unsigned numbers of the same order so that their bytes sort as the numbers do.
struct SortEntry {
    std::uint32_t layer;
    std::uint32_t order;
    std::uint64_t sequence;
    std::uint32_t first;
    std::uint32_t count;
};

constexpr int DIGITS = 16;  // 8 bytes of sequence, then 4 of order, then 4 of layer

inline unsigned Digit(const SortEntry& e, int digit) {
    if (digit < 8) return static_cast<unsigned>(e.sequence >> (8 * digit)) & 0xff;
    if (digit < 12) return (e.order >> (8 * (digit - 8))) & 0xff;
    return (e.layer >> (8 * (digit - 12))) & 0xff;
}

// Sorts by (layer, order, sequence): a least-significant-digit radix sort, one byte a pass, in
// time linear in the number of entries. One read counts every digit; a pass whose digit is the
// same for all entries (most of them: few layers, small orders and sequence numbers) is skipped.
// `spare` is the second buffer; both keep their capacity from frame to frame.
void RadixSort(std::vector<SortEntry>& entries, std::vector<SortEntry>& spare) {
    const std::size_t n = entries.size();
    if (n < 2) return;
    static std::uint32_t counts[DIGITS][256];
    std::fill(&counts[0][0], &counts[0][0] + DIGITS * 256, 0u);
    for (const SortEntry& e : entries)
        for (int d = 0; d < DIGITS; ++d) ++counts[d][Digit(e, d)];
    spare.resize(n);
    for (int d = 0; d < DIGITS; ++d) {
        std::uint32_t* count = counts[d];
        if (count[Digit(entries[0], d)] == n) continue;  // one value for all: nothing moves
        std::uint32_t offset = 0;
        for (int b = 0; b < 256; ++b) {
            const std::uint32_t c = count[b];
            count[b] = offset;
            offset += c;
        }
        for (const SortEntry& e : entries) spare[count[Digit(e, d)]++] = e;
        entries.swap(spare);
    }
}

inline std::uint32_t Ordered(int value) {
    return static_cast<std::uint32_t>(value) ^ 0x80000000u;
}

struct State {
    std::shared_ptr<Renderer> backend;
    std::vector<OverlayEntry> overlays;  // kept sorted by (order, token)
    EventToken nextToken = 0;
    EventToken hook = 0;
    DrawList last;
    DrawList scratch;  // the world's quads in the renderers' own order
    std::vector<SortEntry> sorted;
    std::vector<SortEntry> spare;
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
    list.Clear();
    list.width = std::max(1, Screen::width());
    list.height = std::max(1, Screen::height());
    list.clearColor = Color::Black();

    if (const Camera* camera = Camera::main()) {
        list.clearColor = camera->backgroundColor();
        // Every renderer appends its quads in the order the renderers are listed (roughly the
        // order they were made in, so their memory is read mostly in sequence) to a scratch list,
        // its key computed once; the quads then move to the frame's list in key order. Both lists
        // and the key buffers keep their capacity from frame to frame.
        DrawList& scratch = s.scratch;
        scratch.Clear();
        scratch.width = list.width;
        scratch.height = list.height;
        DrawContext context(scratch, camera->view());
        auto& sorted = s.sorted;
        sorted.clear();
        for (const RendererComponent* r : RendererComponent::Drawing()) {
            const auto first = static_cast<std::uint32_t>(scratch.quads.size());
            Guarded("a renderer", [&] { r->AppendQuads(context); });
            const auto count = static_cast<std::uint32_t>(scratch.quads.size()) - first;
            if (count == 0) continue;
            const SortingKey key = r->sortingKey();
            sorted.push_back({Ordered(key.layerValue), Ordered(key.order), key.sequence, first, count});
        }
        RadixSort(sorted, s.spare);
        list.quads.reserve(list.quads.size() + scratch.quads.size());
        for (const SortEntry& entry : sorted) {
            const auto from = scratch.quads.begin() + entry.first;
            list.quads.insert(list.quads.end(), std::make_move_iterator(from),
                              std::make_move_iterator(from + entry.count));
        }
        scratch.Clear();
        sorted.clear();
    }

    // A snapshot: producers may add or remove producers while they run.
    const std::vector<OverlayEntry> overlays = s.overlays;
    for (const OverlayEntry& e : overlays) Guarded("an overlay producer", [&] { (*e.producer)(list); });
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
    s.last = DrawList{};
    s.scratch = DrawList{};
}

namespace {
const RegisterReset renderReset(EngineStatics(), "render system", ResetStage::State,
                                [] { RenderSystem::Reset(); });
}  // namespace

}  // namespace engine
