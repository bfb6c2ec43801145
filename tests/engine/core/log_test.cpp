#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace {

TEST(RedactUrl, HidesCredentialValuesOnly) {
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

}  // namespace
