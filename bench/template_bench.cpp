// One copy of a template in the real game scene: the starter world served inside this process
// and the game scene started up to the player's farm as the end-to-end tests do
// (tests/common/farm_session.h), so that every component type, sprite and controller the
// templates name is registered and loaded as in the game.
//
//   BM_WindowCopy     a window template instantiated under the interface's canvas, as the
//                     scene's build installs its windows (inactive, so no lifecycle call runs).
//   BM_MapObjectCopy  a map object's template instantiated under an active root, as the farm's
//                     build makes its objects: the tree is built, then Awake and OnEnable run.
// Each copy is destroyed after it is timed, and the frame that removes it is not timed. Every
// template's build plan is read before the first timed copy.
//
// Counter: objects (the objects of one copy).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "game/core/asset_lookup.h"
#include "game/ui/ui_manager.h"
#include "game/ui/window_set.h"
#include "tests/common/farm_session.h"

namespace {

std::unique_ptr<farm_test::FarmSession> g_Session;
bool g_Tried = false;

farm_test::FarmSession* Session(benchmark::State& state) {
    if (!g_Tried) {
        g_Tried = true;
        auto made = std::make_unique<farm_test::FarmSession>();
        engine::Log::SetLevel(engine::LogLevel::Error);
        if (const auto started = made->Start(); !started) {
            state.SkipWithError(started.message());
            return nullptr;
        }
        made->Frames(5);
        g_Session = std::move(made);
    }
    if (!g_Session) state.SkipWithError("the starter world did not start");
    return g_Session.get();
}

std::size_t CountObjects(engine::GameObject* root) {
    std::size_t count = 0;
    root->Visit([&count](engine::GameObject&) {
        ++count;
        return true;
    });
    return count;
}

// Times `copy` alone, each copy destroyed in an untimed frame; then the holder goes too.
template <class Copy>
void TimeCopies(benchmark::State& state, farm_test::FarmSession& session, engine::GameObject* holder,
                Copy copy, const char* failed) {
    std::size_t objects = 0;
    for (auto _ : state) {
        engine::GameObject* made = copy();
        state.PauseTiming();
        if (made == nullptr) {
            state.SkipWithError(failed);
            break;
        }
        objects = CountObjects(made);
        engine::Destroy(made);
        session.Frames(1);
        state.ResumeTiming();
    }
    engine::Destroy(holder);
    session.Frames(1);
    state.counters["objects"] = static_cast<double>(objects);
}

const char* const WINDOWS[] = {"production", "hud", "default_settings", "default_terms"};

void BM_WindowCopy(benchmark::State& state) {
    farm_test::FarmSession* session = Session(state);
    if (!session) return;
    const farm::UIManager* ui = farm::UIManager::Singleton();
    engine::Canvas* canvas = ui ? ui->canvas.Get() : nullptr;
    if (!canvas) {
        state.SkipWithError("no canvas");
        return;
    }
    const std::string name = WINDOWS[state.range(0)];
    state.SetLabel(name);
    // A window that is active once built (the HUD) is built under an inactive holder, so that its
    // copy runs no lifecycle call beside the scene's own HUD.
    engine::GameObject* holder = engine::GameObject::Create("bench holder", canvas->transform());
    holder->SetActive(false);
    TimeCopies(
        state, *session, holder, [&] { return farm::InstantiateUITemplate(name, holder->transform()); },
        "no such window template");
}
BENCHMARK(BM_WindowCopy)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

const char* const MAP_OBJECTS[] = {"production", "field", "tree", "decoration"};

void BM_MapObjectCopy(benchmark::State& state) {
    farm_test::FarmSession* session = Session(state);
    if (!session) return;
    const std::string name = MAP_OBJECTS[state.range(0)];
    state.SetLabel(name);
    const std::shared_ptr<const engine::Template> source = farm::AssetLookup::LoadTemplate(name);
    if (!source) {
        state.SkipWithError("no such map object template");
        return;
    }
    engine::GameObject* holder = engine::GameObject::Create("bench holder");
    TimeCopies(
        state, *session, holder, [&] { return source->Instantiate(holder->transform()); },
        "no copy was made");
}
BENCHMARK(BM_MapObjectCopy)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_Session.reset();
    return 0;
}
