// One frame of the object model: 10,000 objects with one updating behaviour each, and the same
// with a task per object waiting a frame; a frame of 8,000 behaviours of which half update; and
// the lookups by type over 2,000 objects of mixed component classes.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/cold_caches.h"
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

// A frame of a farm's behaviours: 1,000 objects with eight behaviours each, half of them with an
// Update (a counter), half with neither Update nor LateUpdate, as about half of a large farm's
// live behaviours are; with `cold`, a buffer larger than the caches is read before each frame, as
// the start-up's frames find the new objects in memory, not in the caches.
struct Ticks : engine::Behaviour {
    int ticks = 0;
    void Update() override { ++ticks; }
};
struct Idle : engine::Behaviour {
    int state = 0;
};

void BM_FrameOfAFarmsBehaviours(benchmark::State& state) {
    engine::Scene::Current().Clear();
    engine::Time::UseManualClock(true);
    engine::GameObject* root = engine::GameObject::Create("root");
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject* go = engine::GameObject::Create("o", root->transform());
        for (int k = 0; k < 4; ++k) {
            go->AddComponent<Idle>();
            go->AddComponent<Ticks>();
        }
    }
    engine::FrameLoop::RunFrame(1.0f / 60);  // Start runs once, outside the measured frames
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            bench_caches::Evict();
            state.ResumeTiming();
        }
        engine::FrameLoop::RunFrame(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * 8000);
    engine::Scene::Current().Clear();
}
BENCHMARK(BM_FrameOfAFarmsBehaviours)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMicrosecond);

// Lookups by type: an interface some classes carry (a cross cast), a base every behaviour has,
// a class no object holds, and a scene search for the one object of a class, placed last.
struct Speaks {
    virtual ~Speaks() = default;
    virtual int Word() const = 0;
};
struct Quiet : engine::Behaviour {};
template <int N>
struct Talker : engine::Behaviour, Speaks {
    int Word() const override { return N; }
};
template <int N>
struct Mute : Quiet {};
struct Absent : engine::Behaviour {};
struct Last : engine::Behaviour {};

void BM_LookupsOver2000Objects(benchmark::State& state) {
    engine::Scene::Current().Clear();
    std::vector<engine::GameObject*> objects;
    for (int g = 0; g < 20; ++g) {
        engine::GameObject* group = engine::GameObject::Create("group");
        for (int i = 0; i < 100; ++i) {
            engine::GameObject* go = engine::GameObject::Create("o", group->transform());
            switch (i % 4) {
                case 0:
                    go->AddComponent<Talker<0>>();
                    go->AddComponent<Mute<0>>();
                    break;
                case 1:
                    go->AddComponent<Mute<1>>();
                    go->AddComponent<Talker<1>>();
                    break;
                case 2:
                    go->AddComponent<Mute<2>>();
                    go->AddComponent<Mute<3>>();
                    break;
                default:
                    go->AddComponent<Talker<2>>();
                    go->AddComponent<Talker<3>>();
                    break;
            }
            objects.push_back(go);
        }
    }
    engine::GameObject::Create("last")->AddComponent<Last>();
    int words = 0;
    for (auto _ : state) {
        for (engine::GameObject* go : objects) {
            if (const Speaks* s = go->GetComponent<Speaks>()) words += s->Word();
            benchmark::DoNotOptimize(go->GetComponent<Quiet>());
            benchmark::DoNotOptimize(go->GetComponent<Absent>());
        }
        benchmark::DoNotOptimize(engine::FindObjectOfType<Last>());
    }
    benchmark::DoNotOptimize(words);
    state.SetItemsProcessed(state.iterations() * 3 * static_cast<std::int64_t>(objects.size()));
    engine::Scene::Current().Clear();
}
BENCHMARK(BM_LookupsOver2000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
