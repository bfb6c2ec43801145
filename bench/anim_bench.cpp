// The first frame of N new copies of one animated object, as a farm's objects have it right
// after they were made: each copy's animator enters its default state, binds and samples its
// idle clip and tests the state's transitions for the first time; with `tasks`, each copy also
// starts a coroutine in its Start that waits a few seconds, as the map objects' pulses do.
// Only that frame is timed; the copies are made and destroyed outside it, and between making
// them and their frame a buffer larger than the caches is read, as the game does much other
// work in between: the first frame finds the copies' data in memory, not in the caches.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/cold_caches.h"
#include "engine/anim/animator.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace {

engine::Task Pulse() {
    for (;;) co_await engine::WaitSeconds(5);
}

struct Pulsing : engine::Behaviour {
    bool withTask = false;
    void Start() override {
        if (withTask) StartCoroutine(Pulse(), "pulse");
    }
};

// A map object's controller: three parameters, an idle state whose three transitions test one
// parameter each, and states returning to idle at their end.
std::shared_ptr<const engine::AnimatorController> MapObjectController() {
    using engine::AnimatorConditionMode;
    using engine::AnimatorControllerParameterType;
    auto idle = std::make_shared<engine::AnimationClip>("idle");
    idle->wrapMode = engine::WrapMode::Loop;
    idle->SetCurve("", "Transform", "localScale.y",
                   engine::AnimationCurve({{0, 1}, {1.2f, 1.015f}, {2.4f, 1}}));
    auto hover = std::make_shared<engine::AnimationClip>("hover");
    hover->SetCurve("", "Transform", "localScale.x",
                    engine::AnimationCurve({{0, 1}, {0.3f, 1.1f}, {0.6f, 1}}));

    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "map_object";
    c->AddParameter("hoverT", AnimatorControllerParameterType::Trigger);
    c->AddParameter("produceB", AnimatorControllerParameterType::Bool);
    c->AddParameter("eatT", AnimatorControllerParameterType::Trigger);
    const int layer = c->AddLayer("Base Layer");
    c->AddState(layer, "idle", idle);
    c->AddState(layer, "hover", hover);
    c->AddState(layer, "production", hover);
    c->AddState(layer, "eat", hover);
    auto& states = c->layers[0].states;
    const auto to = [](std::string destination, AnimatorConditionMode mode, std::string parameter) {
        engine::AnimatorStateTransition t;
        t.destinationState = std::move(destination);
        t.conditions.push_back({mode, std::move(parameter), 0});
        return t;
    };
    states[0].transitions = {to("hover", AnimatorConditionMode::If, "hoverT"),
                             to("production", AnimatorConditionMode::If, "produceB"),
                             to("eat", AnimatorConditionMode::If, "eatT")};
    for (size_t i = 1; i < states.size(); ++i) {
        engine::AnimatorStateTransition back;
        back.destinationState = "idle";
        back.hasExitTime = true;
        states[i].transitions.push_back(back);
    }
    return c;
}

void BM_FirstFrameOfAnimatedCopies(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Scene::Current().Clear();
    engine::Time::UseManualClock(true);
    engine::GameObject* source = engine::GameObject::Create("source");
    source->AddComponent<engine::Animator>()->SetController(MapObjectController());
    source->AddComponent<Pulsing>()->withTask = state.range(1) != 0;
    source->SetActive(false);
    for (auto _ : state) {
        state.PauseTiming();
        engine::GameObject* root = engine::GameObject::Create("farm");
        for (int i = 0; i < count; ++i) engine::Instantiate(*source, root->transform())->SetActive(true);
        bench_caches::Evict();
        state.ResumeTiming();
        engine::FrameLoop::RunFrame(1.0f / 60);
        state.PauseTiming();
        engine::Destroy(root);
        engine::FrameLoop::RunFrame(1.0f / 60);  // the copies go at the frame's end
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    engine::Scene::Current().Clear();
}
BENCHMARK(BM_FirstFrameOfAnimatedCopies)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->ArgNames({"copies", "tasks"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
