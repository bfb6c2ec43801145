// One frame of the object model: 10,000 objects with one updating behaviour each, and the same
// with a task per object waiting a frame.

#include <benchmark/benchmark.h>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace {

struct Spinner : engine::Behaviour {
    float angle = 0;
    void Update() override {
        angle += 90.0f * engine::Time::deltaTime();
        transform()->SetLocalEulerAngles({0, 0, angle});
    }
};

engine::Task EveryFrame(int& counter) {
    for (;;) {
        ++counter;
        co_await engine::NextFrame();
    }
}

void Populate(int count, bool withTasks, int& counter) {
    engine::Scene::Current().Clear();
    engine::Time::UseManualClock(true);
    engine::GameObject* root = engine::GameObject::Create("root");
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = engine::GameObject::Create("o", root->transform());
        auto* s = go->AddComponent<Spinner>();
        if (withTasks) s->StartCoroutine(EveryFrame(counter));
    }
    engine::FrameLoop::RunFrame(1.0f / 60);  // Start runs once, outside the measured frames
}

void BM_FrameOf10000Objects(benchmark::State& state) {
    int counter = 0;
    Populate(10000, state.range(0) != 0, counter);
    for (auto _ : state) engine::FrameLoop::RunFrame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
    engine::Scene::Current().Clear();
}
BENCHMARK(BM_FrameOf10000Objects)->Arg(0)->Arg(1)->ArgName("tasks")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
