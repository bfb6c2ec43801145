// Parsing a large catalogue-like reply: our JsonNode against a plain boost::json::parse.

#include <benchmark/benchmark.h>

#include <boost/json.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <cstdint>
#include <string>

#include "engine/json/json.h"
#include "engine/json/json_stream.h"

namespace {

// A deterministic reply of about 1.5 MB: catalogue sections of records with texts, numbers,
// nested price and unlock lists, and a player map of placed objects.
std::string MakeCatalogueReply() {
    // Each name is both a section's key in shop and the prefix of its items' name_id, so the first
    // record is agro_item_0. Six names with 700 records each make 4,200 items; changing either
    // number changes the reply size, and with it the timings.
    static const char* const TYPES[] = {"agro", "tree", "animal", "production", "decoration", "material"};
    boost::json::object shop;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps at 2^32, so the sequence is the same on each run. The shift
        // drops the low eight bits, which repeat in short cycles in such a generator, and leaves a
        // value below 16,777,216. An added or moved call changes the values drawn after it.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (const char* type : TYPES) {
        boost::json::array section;
        for (int i = 0; i < 700; ++i) {
            boost::json::object item;
            item["name_id"] = std::string(type) + "_item_" + std::to_string(i);
            item["lvl"] = static_cast<int>(next() % 100);
            item["time"] = static_cast<int>(next() % 86400);
            // Dividing by 100.0 gives values from 0 to 999.99, so the parsers also meet fractions:
            // a draw of 12345 becomes 123.45.
            item["xp"] = static_cast<double>(next() % 100000) / 100.0;
            item["enabled"] = (next() & 1) != 0;
            // The draws sit in braced lists, which C++ evaluates left to right, so coins takes its
            // number before ruby with any compiler.
            item["price"] =
                boost::json::array{boost::json::object{{"name_id", "coins"}, {"count", next() % 5000}},
                                   boost::json::object{{"name_id", "ruby"}, {"count", next() % 50}}};
            item["unlock"] = boost::json::object{{"lvl", next() % 60}, {"items", boost::json::array{}}};
            item["size"] = boost::json::array{next() % 4 + 1, next() % 4 + 1};
            item["description"] = "ITEM_DESCRIPTION_" + std::to_string(next());
            section.push_back(std::move(item));
        }
        shop[type] = std::move(section);
    }
    boost::json::array map;
    for (int i = 0; i < 3000; ++i) {
        // Ids run from 10001 to 13000 without repeats, while the 40 names recur 75 times each.
        map.push_back(boost::json::object{{"id", 10001 + i},
                                          {"name_id", "decoration_bench_" + std::to_string(i % 40)},
                                          {"x", next() % 120},
                                          {"y", next() % 120},
                                          {"rotation", next() % 4},
                                          {"start_ts", 1700000000.0 + (next() % 100000) / 10.0}});
    }
    boost::json::object reply{
        {"status", true}, {"start_ms", 1700000000123.0}, {"shop", std::move(shop)}, {"map", std::move(map)}};
    return boost::json::serialize(reply);
}

// The text is built on the first call and kept until the program ends, so views into it stay
// valid. The benchmarks call this before their loops, while the timer is not yet running, so
// building it is not timed.
const std::string& Reply() {
    static const std::string REPLY_TEXT = MakeCatalogueReply();
    return REPLY_TEXT;
}

void BM_JsonNodeParse(benchmark::State& state) {
    const std::string& text = Reply();
    for (auto _ : state) {
        engine::JsonNode node = engine::JsonNode::Parse(text);
        // Keeps the compiler from dropping work whose result is hardly used. The node is destroyed
        // at the end of each pass, so its destruction is timed too.
        benchmark::DoNotOptimize(node);
        if (!node.IsObject()) state.SkipWithError("reply did not parse");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["reply_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_JsonNodeParse)->Unit(benchmark::kMillisecond);

// The same reply read as it arrives, in pieces of the given size (the network transport hands
// over up to 16 KB at a time).
void BM_JsonStreamRead(benchmark::State& state) {
    const std::string_view text = Reply();
    const auto piece = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        engine::JsonStreamReader reader;
        reader.Reserve(text.size());
        // substr cuts the last piece to what is left: 1,500,000 bytes in pieces of 16,384 would
        // take 91 full writes and one of 9,056.
        for (std::size_t at = 0; at < text.size(); at += piece) reader.Write(text.substr(at, piece));
        auto node = reader.Finish();
        benchmark::DoNotOptimize(node);
        if (!node) state.SkipWithError("reply did not read");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_JsonStreamRead)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond);

void BM_BoostJsonParse(benchmark::State& state) {
    const std::string& text = Reply();
    for (auto _ : state) {
        boost::system::error_code ec;
        // This overload reports malformed input through ec instead of throwing. With no storage
        // argument the tree uses the default memory resource, so each pass pays for separate heap
        // allocations and frees.
        boost::json::value value = boost::json::parse(text, ec);
        benchmark::DoNotOptimize(value);
        if (ec) state.SkipWithError("reply did not parse");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["reply_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_BoostJsonParse)->Unit(benchmark::kMillisecond);

// The same parse into an arena, as JsonNode does: what remains is the cost of the node layer itself.
void BM_BoostJsonParseArena(benchmark::State& state) {
    const std::string& text = Reply();
    for (auto _ : state) {
        // Must be declared before value: locals are destroyed in reverse order, and the tree
        // refers to this arena without owning it. A new arena per pass also stops memory from
        // piling up, since a monotonic resource reclaims nothing until it is released or
        // destroyed.
        boost::json::monotonic_resource arena;
        boost::system::error_code ec;
        boost::json::value value = boost::json::parse(text, ec, &arena);
        benchmark::DoNotOptimize(value);
        if (ec) state.SkipWithError("reply did not parse");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_BoostJsonParseArena)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
