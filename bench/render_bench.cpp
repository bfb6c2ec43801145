// One frame of a busy farm: 1,000 to 80,000 sprite renderers (update, sort, camera, draw list)
// through the recording backend; the time per sprite should not grow with their number (the
// "per_sprite" counter).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/recording_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"

namespace {

using namespace engine;

// Builds the world once: a camera over a grid 100 wide of sprites from one sheet, with sorting
// orders from a depth sort and a few layers, all on screen.
std::shared_ptr<RecordingRenderer> BuildWorld(int sprites) {
    Scene::Current().Clear();
    RenderSystem::Reset();
    Time::UseManualClock(true);
    Screen::Set(1280, 720, 0);
    SortingLayer::SetNames({"Background", "DecorationTile", "Shadows", "Default", "Sky"});
    GameObject* cameraObject = GameObject::Create("camera");
    cameraObject->tag = "MainCamera";
    cameraObject->AddComponent<Camera>()->SetOrthographicSize(26);

    std::vector<std::uint8_t> pixels(64 * 64 * 4, 200);
    SpriteSheet sheet(Texture::Create(64, 64, std::move(pixels), "sheet"));
    auto a = sheet.Add("a", {0, 0, 32, 32}, {0.5f, 0}, 32);
    auto b = sheet.Add("b", {32, 0, 32, 32}, {0.5f, 0}, 32);
    const char* layers[] = {"Default", "Default", "Default", "Shadows", "DecorationTile"};
    GameObject* farm = GameObject::Create("farm");
    for (int i = 0; i < sprites; ++i) {
        const int x = i % 100, y = i / 100, rows = sprites / 100;
        GameObject* go = GameObject::Create("obj", farm->transform());
        const float rowStep = 45.0f / static_cast<float>(rows);  // every row on screen
        go->transform()->SetLocalPosition(
            {(x - 50) * 0.9f, (y - rows / 2) * rowStep, static_cast<float>(x + y)});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(i % 2 ? a : b);
        r->SetSortingLayerName(layers[i % 5]);
        r->SetSortingOrder(sprites - (x + y * 100));
        if (i % 7 == 0) r->SetFlipX(true);
    }
    auto recorder = std::make_shared<RecordingRenderer>();
    RenderSystem::SetBackend(recorder);
    FrameLoop::RunFrame(1.0f / 60);  // Start for everything
    return recorder;
}

void BM_FrameSprites(benchmark::State& state) {
    auto recorder = BuildWorld(static_cast<int>(state.range(0)));
    for (auto _ : state) FrameLoop::RunFrame(1.0f / 60);
    state.counters["quads"] = static_cast<double>(recorder->last().quads.size());
    state.counters["per_sprite"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Scene::Current().Clear();
    RenderSystem::Reset();
}
BENCHMARK(BM_FrameSprites)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMicrosecond);

void BM_BuildDrawListSprites(benchmark::State& state) {
    auto recorder = BuildWorld(static_cast<int>(state.range(0)));
    DrawList list;
    for (auto _ : state) {
        RenderSystem::BuildFrame(list);
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["per_sprite"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    Scene::Current().Clear();
    RenderSystem::Reset();
}
BENCHMARK(BM_BuildDrawListSprites)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
