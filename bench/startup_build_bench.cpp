// The start-up's record builds on the local server's large world (a 1.3 MB catalogue, about 1,000
// placed objects): MainManager::Info and MainManager::Data from the parsed replies, and the same
// with the parse of the reply texts. Besides the time, each run reports the peak of heap bytes
// allocated and not yet freed during one build ("peak_bytes"), counted by the allocation functions
// of this program. BM_KeptReplyTrees reports the heap bytes the parsed reply trees hold while
// they are kept, against the size of their texts.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/heap_counter.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"

namespace {

std::string Read(const std::string& file) {
    std::ifstream in(std::string(FARM_SANDBOX_DIR) + "/fixtures/large/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct World {
    std::string settings = Read("settings.json"), shop = Read("shop.json"), data = Read("data.json"),
                sklad = Read("sklad.json"), tasks = Read("tasks.json"),
                achievements = Read("achievements.json"), chef = Read("chef.json"),
                salesman = Read("salesman.json");
};

const World& LargeWorld() {
    static const World world;
    return world;
}

using bench_heap::PeakOf;

void BM_BuildInfoAndData(benchmark::State& state) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    const World& w = LargeWorld();
    const engine::JsonNode config = engine::JsonNode::Parse(w.settings)["settings"];
    const engine::JsonNode shop = engine::JsonNode::Parse(w.shop), data = engine::JsonNode::Parse(w.data),
                           sklad = engine::JsonNode::Parse(w.sklad), tasks = engine::JsonNode::Parse(w.tasks),
                           achievements = engine::JsonNode::Parse(w.achievements);
    long long peak = 0;
    std::size_t objects = 0;
    for (auto _ : state) {
        peak = PeakOf([&] {
            farm::MainManager::Info info(config, shop, data, tasks, achievements);
            farm::MainManager::Data player(data, sklad, tasks, achievements);
            objects = player.map->player_objects.count();
            benchmark::DoNotOptimize(info);
            benchmark::DoNotOptimize(player);
        });
    }
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["map_objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_BuildInfoAndData)->Unit(benchmark::kMillisecond);

void BM_ParseAndBuildInfoAndData(benchmark::State& state) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    const World& w = LargeWorld();
    long long peak = 0;
    for (auto _ : state) {
        peak = PeakOf([&] {
            const engine::JsonNode config = engine::JsonNode::Parse(w.settings)["settings"];
            const engine::JsonNode shop = engine::JsonNode::Parse(w.shop),
                                   data = engine::JsonNode::Parse(w.data),
                                   sklad = engine::JsonNode::Parse(w.sklad),
                                   tasks = engine::JsonNode::Parse(w.tasks),
                                   achievements = engine::JsonNode::Parse(w.achievements);
            farm::MainManager::Info info(config, shop, data, tasks, achievements);
            farm::MainManager::Data player(data, sklad, tasks, achievements);
            benchmark::DoNotOptimize(info);
            benchmark::DoNotOptimize(player);
        });
    }
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["reply_bytes"] =
        static_cast<double>(w.settings.size() + w.shop.size() + w.data.size() + w.sklad.size() +
                            w.tasks.size() + w.achievements.size());
}
BENCHMARK(BM_ParseAndBuildInfoAndData)->Unit(benchmark::kMillisecond);

// The trees the game keeps of the start-up's replies (configuration, catalogue, player data, inventory,
// quests, achievements, chef, salesman): heap bytes held while all are kept, and that over the texts.
void BM_KeptReplyTrees(benchmark::State& state) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    const World& w = LargeWorld();
    const std::string* const texts[] = {&w.settings, &w.shop,         &w.data, &w.sklad,
                                        &w.tasks,    &w.achievements, &w.chef, &w.salesman};
    long long kept = 0;
    std::size_t textBytes = 0;
    for (const std::string* text : texts) textBytes += text->size();
    for (auto _ : state) {
        std::vector<engine::JsonNode> trees;
        trees.reserve(std::size(texts));
        const long long base = bench_heap::Live();
        for (const std::string* text : texts) trees.push_back(engine::JsonNode::Parse(*text));
        kept = bench_heap::Live() - base;
        benchmark::DoNotOptimize(trees);
    }
    state.counters["kept_bytes"] = static_cast<double>(kept);
    state.counters["text_bytes"] = static_cast<double>(textBytes);
    state.counters["kept_over_text"] = static_cast<double>(kept) / static_cast<double>(textBytes);
}
BENCHMARK(BM_KeptReplyTrees)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
