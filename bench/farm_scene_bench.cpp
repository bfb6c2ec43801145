// The large world's farm in the real game scene: the local server's "large" fixture (a 1.3 MB
// catalogue, about 1,000 placed objects) served inside this process, the game scene started up
// to the player's farm as the end-to-end tests do (tests/common/farm_session.h).
//
//   BM_LargeFarmFrame    one frame: update, layout and the draw list (a backend that draws
//                        nothing), with the camera as the start-up leaves it (argument 0) and
//                        zoomed out as far as the player can (1).
//   BM_LargeFarmRebuild  the farm rebuilt from its replies (the fixture's data, inventory and
//                        quests) as the error recovery does it: the player's state read from
//                        the reply trees, handed out (the registry emptied and every map object
//                        made again), the storages' fills and the depth sort; with the trees
//                        parsed once (argument 0) or the texts parsed each time (1). The frame
//                        after it, which destroys the old objects, is not timed.
//   BM_LargeFarmSort     the depth sort after a load (MainManager::SortAll) over the built farm,
//                        every renderer's order changed before it as a load leaves them; with
//                        the farm's memory in the caches (argument 0) or the caches filled with
//                        other memory before each step (1), as the start-up meets it.
//
// Counters: map_objects (registered after the start-up), peak_heap_mb (the most heap bytes
// allocated and not yet freed during one timed step, above the level before it, counted by this
// program's allocation functions), heap_mb (the heap in use with the farm built) and peak_rss_mb
// (the process's peak resident memory so far).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/cold_caches.h"
#include "bench/heap_counter.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/render/draw.h"
#include "engine/render/render_system.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/farming/storages_manager.h"
#include "game/map/camera_manager.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "tests/common/farm_session.h"

namespace {

class NullRenderer final : public engine::Renderer {
public:
    void Render(const engine::DrawList& list) override { benchmark::DoNotOptimize(list.quads.data()); }
};

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

constexpr double MB = 1024.0 * 1024.0;

// One started session for the whole program (starting the large world takes seconds), ended
// before the program returns.
std::unique_ptr<farm_test::FarmSession> g_Session;
bool g_Tried = false;

farm_test::FarmSession* Session(benchmark::State& state) {
    if (!g_Tried) {
        g_Tried = true;
        auto made = std::make_unique<farm_test::FarmSession>(farm_test::FarmSession::Options{"large"});
        engine::Log::SetLevel(engine::LogLevel::Error);
        if (const auto started = made->Start(); !started) {
            state.SkipWithError(started.message());
            return nullptr;
        }
        made->Frames(30);
        engine::RenderSystem::SetBackend(std::make_shared<NullRenderer>());
        g_Session = std::move(made);
    }
    if (!g_Session) state.SkipWithError("the large world did not start");
    return g_Session.get();
}

std::size_t MapObjects() {
    const farm::MapObjectsManager* map = farm::MapObjectsManager::Singleton();
    return map ? map->registeredCount() : 0;
}

void BM_LargeFarmFrame(benchmark::State& state) {
    farm_test::FarmSession* session = Session(state);
    if (!session) return;
    farm::CameraManager* camera = farm::CameraManager::Singleton();
    const float startSize = camera ? camera->orthographicSize() : 0;
    if (camera && state.range(0) == 1) camera->SetOrthographicSize(camera->maxOrthographicSize());
    session->Frames(3);
    long long peak = 0;
    for (auto _ : state)
        peak = std::max(peak,
                        bench_heap::PeakOf([&] { engine::FrameLoop::RunFrame(farm_test::FarmSession::DT); }));
    state.counters["map_objects"] = static_cast<double>(MapObjects());
    state.counters["quads"] = static_cast<double>(engine::RenderSystem::lastFrame().quads.size());
    state.counters["peak_heap_mb"] = static_cast<double>(peak) / MB;
    state.counters["heap_mb"] = static_cast<double>(bench_heap::Live()) / MB;
    state.counters["peak_rss_mb"] = PeakRssMb();
    if (camera) camera->SetOrthographicSize(startSize);
}
BENCHMARK(BM_LargeFarmFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_LargeFarmRebuild(benchmark::State& state) {
    farm_test::FarmSession* session = Session(state);
    if (!session) return;
    farm::MainManager* main = farm::MainManager::Singleton();
    if (!main) {
        state.SkipWithError("no MainManager");
        return;
    }
    // The replies the recovery reads: the player's data, inventory and quests.
    const std::string dataText = ReadFile(session->fixtures() / "data.json"),
                      inventoryText = ReadFile(session->fixtures() / "sklad.json"),
                      questsText = ReadFile(session->fixtures() / "tasks.json");
    const bool parse = state.range(0) == 1;
    engine::JsonNode data = engine::JsonNode::Parse(dataText),
                     inventory = engine::JsonNode::Parse(inventoryText),
                     quests = engine::JsonNode::Parse(questsText);
    long long peak = 0;
    for (auto _ : state) {
        peak = std::max(peak, bench_heap::PeakOf([&] {
                            if (parse) {
                                data = engine::JsonNode::Parse(dataText);
                                inventory = engine::JsonNode::Parse(inventoryText);
                                quests = engine::JsonNode::Parse(questsText);
                            }
                            main->isLoading = true;
                            const farm::MainManager::Data record(data, inventory, quests, engine::JsonNode());
                            main->SetData(record);
                            farm::StorageBehaviour::SetFills();
                            main->isLoading = false;
                            main->SortAll();
                        }));
        state.PauseTiming();
        session->Frames(1);  // the old farm's objects go at the end of the frame
        state.ResumeTiming();
    }
    const farm::MapObjectsManager* map = farm::MapObjectsManager::Singleton();
    state.counters["records"] = map ? static_cast<double>(map->loadedObjects) : 0;
    state.counters["map_objects"] = static_cast<double>(MapObjects());
    state.counters["reply_bytes"] =
        static_cast<double>(dataText.size() + inventoryText.size() + questsText.size());
    state.counters["peak_heap_mb"] = static_cast<double>(peak) / MB;
    state.counters["heap_mb"] = static_cast<double>(bench_heap::Live()) / MB;
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_LargeFarmRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LargeFarmSort(benchmark::State& state) {
    farm_test::FarmSession* session = Session(state);
    if (!session) return;
    farm::MainManager* main = farm::MainManager::Singleton();
    farm::MapObjectsManager* map = farm::MapObjectsManager::Singleton();
    if (!main || !map) {
        state.SkipWithError("no MainManager or MapObjectsManager");
        return;
    }
    const std::vector<farm::MapObjectBehaviour*> placed = map->GetMapObjects("");  // every registered object
    const bool cold = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        // The load's objects come with their templates' orders, which the sort then changes.
        for (farm::MapObjectBehaviour* placement : placed) placement->SetSortingOrder(-1);
        if (cold) bench_caches::Evict();
        state.ResumeTiming();
        main->SortAll();
    }
    state.counters["map_objects"] = static_cast<double>(placed.size());
}
BENCHMARK(BM_LargeFarmSort)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_Session.reset();
    return 0;
}
