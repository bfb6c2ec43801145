#include "engine/core/log.h"
#include "engine/core/held_effects.h"
#include "engine/core/log_redirect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// The keys a protocol gives the engine; the engine knows none of its own.
const std::vector<std::string> KEYS = {"uhash", "hash"};

TEST(RedactUrl, HidesCredentialValuesOnly) {
    engine::Log::AddCredentialKeys(KEYS);
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/over_http.php?uid=5&uhash=abc&hash=ff00",
         "http://h/over_http.php?uid=5&uhash=***&hash=***"},
        {"http://h/x?hash=1", "http://h/x?hash=***"},
        {"http://h/x?myhash=1&uhashes=2", "http://h/x?myhash=1&uhashes=2"},
        {"http://h/x?uid=1", "http://h/x?uid=1"},
        {"uhash=z#frag", "uhash=***#frag"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(engine::RedactUrl(in), out) << in;
}

TEST(Redact, HidesCredentialsInEveryFormATextCarriesThem) {
    const std::pair<const char*, const char*> cases[] = {
        // JSON members, with and without blanks, numbers, escaped quotes inside a JSON string.
        {R"({"uid":"5","uhash":"0123abcd"})", R"({"uid":"5","uhash":"***"})"},
        {R"({"uhash" : "x\"y", "hash": 77})", R"({"uhash" : "***", "hash": ***})"},
        {R"({"response":"{\"uhash\":\"abc\",\"uid\":\"5\"}"})",
         R"({"response":"{\"uhash\":\"***\",\"uid\":\"5\"}"})"},
        // Upper- and mixed-case keys.
        {"UHASH=abc&Hash=ff", "UHASH=***&Hash=***"},
        {R"({"UHash":"abc"})", R"({"UHash":"***"})"},
        // Percent-encoded inside another value: an address, a JSON text.
        {"lastUrl=http%3A%2F%2Fh%2Fx%3Fuid%3D5%26uhash%3Dabc%26lang%3DEN",
         "lastUrl=http%3A%2F%2Fh%2Fx%3Fuid%3D5%26uhash%3D***%26lang%3DEN"},
        {"r=%7B%22uhash%22%3A%22abc%22%7D", "r=%7B%22uhash%22%3A%22***%22%7D"},
        // An address quoted in prose, in quotes or brackets.
        {"failed: http://h/x?uhash=abc (timeout)", "failed: http://h/x?uhash=*** (timeout)"},
        {"'http://h/x?hash=ff'", "'http://h/x?hash=***'"},
        // Names that only contain a key, and words that are no field, stay.
        {"myhash=1 uhashes=2 hash 3 the hash: fine", "myhash=1 uhashes=2 hash 3 the hash: fine"},
        {R"({"hashes":"x"})", R"({"hashes":"x"})"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(engine::Redact(in, KEYS), out) << in;
    // Without keys nothing is hidden.
    EXPECT_EQ(engine::Redact("uhash=abc", {}), "uhash=abc");
}

TEST(Log, EveryLineIsRedactedWithTheGivenKeys) {
    engine::Log::AddCredentialKeys(KEYS);
    engine::Log::AddCredentialKeys({"HASH", "token"});  // known keys are not added twice
    const auto keys = engine::Log::CredentialKeys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "hash") + std::count(keys.begin(), keys.end(), "HASH"), 1);
    std::vector<std::string> lines;
    engine::Log::SetSink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    engine::Log::Warning("reply ", R"({"uid":"1","uhash":"s3cret"})", " from ", "http://h/?token=t0k&x=1");
    engine::Log::SetSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], R"(reply {"uid":"1","uhash":"***"} from http://h/?token=***&x=1)");
}

TEST(Log, SinkReceivesLinesAtOrAboveTheLevel) {
    std::vector<std::string> lines;
    engine::Log::SetSink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    engine::Log::SetLevel(engine::LogLevel::Warning);
    engine::Log::Info("hidden");
    engine::Log::Warning("shown ", 42);
    engine::Log::SetSink({});
    engine::Log::SetLevel(engine::LogLevel::Info);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "shown 42");
}

// A redirect takes its own thread's lines, redacted, and the innermost one wins; its end gives the
// lines back to the one before, then to the sink. Another thread keeps logging to the sink.
TEST(LogRedirect, TakesItsThreadsLinesAndNests) {
    engine::Log::AddCredentialKeys(KEYS);
    std::vector<std::string> sink, outer, inner;
    engine::Log::SetSink([&](engine::LogLevel, std::string_view l) { sink.emplace_back(l); });
    {
        engine::LogRedirect first([&](engine::LogLevel, std::string_view l) { outer.emplace_back(l); });
        engine::Log::Warning("a uhash=abc");
        {
            engine::LogRedirect second([&](engine::LogLevel, std::string_view l) { inner.emplace_back(l); });
            engine::Log::Warning("b");
            std::thread([] { engine::Log::Warning("other thread"); }).join();
        }
        engine::Log::Debug("below the level");
        engine::Log::Warning("c");
    }
    engine::Log::Warning("d");
    engine::Log::SetSink({});
    EXPECT_EQ(outer, (std::vector<std::string>{"a uhash=***", "c"}));
    EXPECT_EQ(inner, (std::vector<std::string>{"b"}));
    EXPECT_EQ(sink, (std::vector<std::string>{"other thread", "d"}));
}

// Held lines come out when the effects are made, after the effect kept before them; a note kept
// beside the effects goes with a copy and is forgotten once the effects are made.
TEST(HeldEffects, LinesComeOutInOrderAndNotesLastUntilTheEffectsAreMade) {
    std::vector<std::string> sink;
    engine::Log::SetSink([&](engine::LogLevel, std::string_view l) { sink.emplace_back(l); });
    engine::HeldEffects held;
    {
        engine::HeldEffects::Hold hold(held);
        engine::HeldEffects::RunOrHold([&] { sink.emplace_back("effect"); });
        engine::Log::Warning("line");
    }
    held.Note<std::vector<int>>().push_back(1);
    held.Note<std::vector<int>>().push_back(2);
    held.Note<std::string>() = "other kind";
    engine::HeldEffects copy = held;
    EXPECT_TRUE(sink.empty());
    held.Apply();
    EXPECT_EQ(sink, (std::vector<std::string>{"effect", "line"}));
    EXPECT_TRUE(held.Note<std::vector<int>>().empty());
    EXPECT_EQ(copy.Note<std::vector<int>>(), (std::vector<int>{1, 2}));
    EXPECT_EQ(copy.Note<std::string>(), "other kind");
    copy.Apply();
    engine::Log::SetSink({});
    EXPECT_EQ(sink, (std::vector<std::string>{"effect", "line", "effect", "line"}));
}

}  // namespace
