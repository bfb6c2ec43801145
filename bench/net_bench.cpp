// One signed command built and a typical action reply read: the cost the server client adds to
// every player action.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/net/www_manager.h"

namespace {

// A typical action reply: quest progress, the player's profile snapshot with visitors and co-op
// state, the server clock and the request id.
std::string TypicalReply() {
    std::string neighbors;
    for (int i = 0; i < 4; ++i) {
        // A comma goes before each entry but the first, because the array is joined by hand and
        // must stay valid JSON.
        if (i) neighbors += ",";
        neighbors +=
            R"({"id":"n)" + std::to_string(i) +
            R"(","hero":2,"items":[{"name_id":"wheat","count":3},{"name_id":"corn","count":2}],"coins":120,"xp":8})";
    }
    // Adjacent raw literals merge at compile time, so only the joins around neighbors happen at
    // run time. A raw literal ends at the first closing parenthesis followed by a quote, so the
    // JSON inside must not contain that pair.
    return R"({"status":true,"Events":[{"quest_id":12,"task_id":"collect_wheat","current_progress":7}],)"
           R"("profile":{"uid":"1234567890","coins":1520,"ruby":37,"xp":4410,"lvl":14,"trophy":3,)"
           R"("white_token":0,"green_token":2,"settings":{"farm_name":"Sunny Acres","main_tutorial":true},)"
           R"("neighbors":[)" +
           neighbors +
           R"(],"coop":{"coop_id":7,"role":"member","mailbox":[]},"fortune_wheel":{"spins":1,"ts":1714564000}},)"
           R"("current_ts":1714564800,"request_id":1714564799.52341,"start_ms":1714564800123})";
}

class NetBench : public benchmark::Fixture {
public:
    // Google Benchmark calls SetUp and TearDown around each run, outside the timed loop, so a run
    // starts with a new object. The clock is a constant, so code that reads the time through core
    // gets the same answer in each iteration.
    void SetUp(const benchmark::State&) override {
        engine::Log::SetLevel(engine::LogLevel::Warning);
        farm::WWWManager::Configure("https://farm.example/", "abcdefghij0123456789");
        farm::WWWManager::core.currentTime = [] { return 1714564800.123456; };
        object = engine::GameObject::Create("www");
        www = object->AddComponent<farm::WWWManager>();
        www->myUID = "1234567890";
        reply = TypicalReply();
    }
    void TearDown(const benchmark::State&) override {
        engine::Destroy(object);
        // core is static and outlives the fixture, so the fixed clock is taken out here rather
        // than left in place for later code.
        farm::WWWManager::core = {};
    }

    engine::GameObject* object = nullptr;
    farm::WWWManager* www = nullptr;
    std::string reply;
};

const farm::WWWManager::Values COMMAND{"uid",         "1234567890",
                                       "url_path",    "Crafting/speedup_recipe",
                                       "building_id", "production_bakery_2",
                                       "slot_id",     "q3",
                                       "collect",     "1"};

BENCHMARK_F(NetBench, Wrap)(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(www->Wrap(COMMAND));
}

BENCHMARK_F(NetBench, ReadReply)(benchmark::State& state) {
    for (auto _ : state) {
        const engine::JsonNode node = engine::JsonNode::Parse(farm::WWWManager::CleanReply(reply));
        benchmark::DoNotOptimize(node);
    }
    // Counts the raw text, before CleanReply, so the throughput is that of the reply as received.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}

// Signing the command, then reading, checking and dispatching its reply.
BENCHMARK_F(NetBench, SignedRequestAndReply)(benchmark::State& state) {
    for (auto _ : state) {
        // The signed result is discarded and the reply read next is the fixed text from SetUp, so
        // no wait for a server's answer is timed.
        benchmark::DoNotOptimize(www->Wrap(COMMAND));
        const engine::JsonNode node = engine::JsonNode::Parse(farm::WWWManager::CleanReply(reply));
        www->ErrorHandlerJson(node, farm::WWWManager::URL(), reply);
        farm::WWWManager::CallbackBase(node);
        benchmark::DoNotOptimize(node);
    }
}

}  // namespace

BENCHMARK_MAIN();
