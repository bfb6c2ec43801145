/*
 * Checks, without starting the game, how the client's settings are put together and when it
 * refuses to run with a window. Command-line flags go through ParseOptions into an Options value,
 * while the server settings come from LoadDeployment, which reads a file and then lets environment
 * variables override it. The deployment test changes the process environment and a file in the
 * temp directory, so its steps depend on their order. The display test passes in its own variable
 * lookup instead.
 */
#include "app/options.h"
#include "app/display.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

using farm::app::Options;

TEST(Options, ParsesTheShellsFlagsAndRejectsBadOnes) {
    Options o;
    // The result converts to false on success and to true on a rejected command line, which is why
    // the good case expects false here and the bad ones below expect true.
    EXPECT_FALSE(farm::app::ParseOptions(
        {"--server", "http://127.0.0.1:9/", "--headless", "--frames", "3", "--size", "800x600",
         "--screenshot", "a.png", "--log-level", "debug", "--debug-filler", "--screen-points", "p.txt"},
        o));
    EXPECT_EQ(o.serverUrl, "http://127.0.0.1:9/");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 3);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_TRUE(o.debugFiller);
    EXPECT_EQ(o.screenPoints, "p.txt");
    EXPECT_FALSE(Options().debugFiller) << "the map filler is off unless asked for";
    // One fault per row: a flag without its value, a count that is not a number or is negative, a
    // size without a height or too small, and an unknown flag.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},      {"--frames", "x"}, {"--frames", "-5"},  {"--size", "800"},
        {"--size", "8x8"}, {"--salt", "s"},   {"--screen-points"},
    };
    for (const auto& args : bad) {
        Options b;
        EXPECT_TRUE(farm::app::ParseOptions(args, b)) << args[0];
    }
}

TEST(Options, DeploymentComesFromTheFileAndTheEnvironmentOverridesIt) {
    const auto file = std::filesystem::temp_directory_path() / "farm_options_test.conf";
    {
        std::ofstream out(file);
        out << "# deployment\nserver_url = http://example.invalid/game/\nrequest_salt=abc # comment\nnot a "
               "line\nrequest_time_limit_seconds = 20\nreply_limit_bytes = 1000000\ndownload_stall_seconds = "
               "-3\n"
               "download_limit_bytes = lots\n";
    }
    // Variables inherited from the shell would win over the file and spoil the first round of
    // checks.
    unsetenv("FARM_SERVER_URL");
    unsetenv("FARM_REQUEST_SALT");
    auto d = farm::app::LoadDeployment(file.string());
    EXPECT_EQ(d.serverUrl, "http://example.invalid/game/");
    EXPECT_EQ(d.requestSalt, "abc");
    EXPECT_EQ(d.requestTimeLimitSeconds, 20);
    EXPECT_EQ(d.replyLimitBytes, 1000000);
    EXPECT_EQ(d.downloadStallSeconds, 0);  // not positive: the default stays
    // A value that is not a number is dropped like the negative one, leaving 0.
    EXPECT_EQ(d.downloadLimitBytes, 0);
    setenv("FARM_REQUEST_SALT", "fromenv", 1);
    d = farm::app::LoadDeployment(file.string());
    EXPECT_EQ(d.requestSalt, "fromenv");
    unsetenv("FARM_REQUEST_SALT");
    // A missing file is no error. The variable had to be unset first, or its value would show up
    // here.
    EXPECT_TRUE(farm::app::LoadDeployment("/nonexistent/farm.conf").requestSalt.empty());
    std::filesystem::remove(file);
}

TEST(Display, NoDisplayIsSaidWithTheWayToRunHeadless) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        bool none;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, true},  {"", "", "", true},
        {":0", nullptr, nullptr, false},    {nullptr, "wayland-0", nullptr, false},
        {nullptr, nullptr, "dummy", false},
    };
    for (const auto& c : cases) {
        // The lookup answers from the row, so the result does not depend on the machine running
        // the test. One usable variable of the three is enough to get no message.
        const auto message = farm::app::NoDisplayMessage([&c](const char* name) -> const char* {
            const std::string n = name;
            return n == "DISPLAY"           ? c.display
                   : n == "WAYLAND_DISPLAY" ? c.wayland
                   : n == "SDL_VIDEODRIVER" ? c.driver
                                            : nullptr;
        });
        EXPECT_EQ(message.has_value(), c.none)
            << (c.display ? c.display : "-") << (c.wayland ? c.wayland : "-");
        if (message) {
            EXPECT_NE(message->find("no display"), std::string::npos) << *message;
            EXPECT_NE(message->find("--headless"), std::string::npos) << *message;
        }
    }
}
