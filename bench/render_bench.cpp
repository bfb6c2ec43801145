// One frame of a busy farm: 1,000 to 80,000 sprite renderers (update, sort, camera, draw list)
// through the recording backend; the time per sprite should not grow with their number (the
// "per_sprite" counter). The world is a real scene (objects, transforms, renderers); the
// "Moving" variant moves a share of the sprites before each list, so it shows what a change
// costs the next frame.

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
std::vector<Transform*> g_Moved;  // the sprites' transforms, in the order they were made

std::shared_ptr<RecordingRenderer> BuildWorld(int sprites) {
    g_Moved.clear();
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
        g_Moved.push_back(go->transform());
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

// range(1) percent of the sprites, spread over the world and a different set each time, move
// by a small step before each list.
void BM_BuildDrawListSpritesMoving(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    auto recorder = BuildWorld(sprites);
    const int step = static_cast<int>(100 / state.range(1));
    DrawList list;
    int frame = 0;
    for (auto _ : state) {
        const float dx = frame % 2 ? 0.01f : -0.01f;
        for (int i = frame % step; i < sprites; i += step) {
            Transform* t = g_Moved[static_cast<std::size_t>(i)];
            Vector3 p = t->localPosition();
            p.x += dx;
            t->SetLocalPosition(p);
        }
        ++frame;
        RenderSystem::BuildFrame(list);
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["per_sprite"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    g_Moved.clear();
    Scene::Current().Clear();
    RenderSystem::Reset();
}
BENCHMARK(BM_BuildDrawListSpritesMoving)
    ->Args({1000, 10})
    ->Args({5000, 10})
    ->Args({20000, 10})
    ->Args({80000, 10})
    ->Args({20000, 100})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
