#include "engine/render/render_system.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer_component.h"

namespace engine {
namespace {
struct OverlayEntry {
    int order;
    EventToken token;
    std::shared_ptr<RenderSystem::Producer> producer;
};

struct State {
    std::shared_ptr<Renderer> backend;
    std::vector<OverlayEntry> overlays;  // kept sorted by (order, token)
    EventToken nextToken = 0;
    EventToken hook = 0;
    DrawList last;
    std::vector<std::pair<SortingKey, const RendererComponent*>> scratch;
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
        DrawContext context(list, camera->view());
        auto& sorted = s.scratch;
        sorted.clear();
        for (const RendererComponent* r : RendererComponent::Drawing())
            sorted.emplace_back(r->sortingKey(), r);
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : sorted) {
            const RendererComponent* renderer = entry.second;
            Guarded("a renderer", [&] { renderer->AppendQuads(context); });
        }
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
}

}  // namespace engine
