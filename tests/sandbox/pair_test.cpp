// The standalone server and the game as two processes over loopback, as the README runs them.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sandbox/config.h"

namespace {

namespace fs = std::filesystem;

// Starts a program with its output on a pipe (returned in `out`); the child's id.
pid_t Spawn(const std::vector<std::string>& args, int* out) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    *out = fds[0];
    return child;
}

std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
}

// Reads what is left so that the child never blocks on a full pipe, and waits for its exit.
int Finish(pid_t child, int fd, std::string* text) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SandboxWithTheGame, TheStandaloneServerAndTheGameGiveAReadyStartUp) {
    const fs::path dir = fs::temp_directory_path() / ("sandbox_pair_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    const auto config = sandbox::LoadConfigFile(fs::path(FARM_SANDBOX_DIR) / "sandbox.conf", &error);
    ASSERT_TRUE(config) << error;

    int serverOut = -1;
    const pid_t server =
        Spawn({FARM_SANDBOX_BIN, "--data", (dir / "server").string(), "--http-port", "0", "--ws-port", "0"},
              &serverOut);
    ASSERT_GT(server, 0);
    // "farm-sandbox: http://127.0.0.1:<port>/ (chat ws port <port>)"
    std::string banner;
    while (banner.find("farm-sandbox: http") == std::string::npos) {
        const std::string line = ReadLine(serverOut);
        if (line.empty()) break;
        banner = line;
    }
    const std::size_t url = banner.find("http://");
    const std::size_t ws = banner.find("ws port ");
    ASSERT_TRUE(url != std::string::npos && ws != std::string::npos) << banner;
    const std::string base = banner.substr(url, banner.find(' ', url) - url);
    const std::string chat = "ws://127.0.0.1:" + banner.substr(ws + 8, banner.find(')', ws) - ws - 8) + "/";
    {
        std::ofstream conf(dir / "farm.conf");
        conf << "request_salt = " << config->salt << "\nchat_url = " << chat << "\n";
    }

    // A new player, then the same player again: both start-ups get ready.
    for (int run = 0; run < 2; ++run) {
        int gameOut = -1;
        const pid_t game =
            Spawn({FARM_BIN, "--server", base, "--data-dir", (dir / "client").string(), "--config",
                   (dir / "farm.conf").string(), "--headless", "--until-ready", "--frames", "6000"},
                  &gameOut);
        ASSERT_GT(game, 0);
        std::string text;
        EXPECT_EQ(Finish(game, gameOut, &text), 0) << text;
        EXPECT_NE(text.find("farm: ready"), std::string::npos) << text;
    }
    ::kill(server, SIGTERM);
    std::string rest;
    EXPECT_EQ(Finish(server, serverOut, &rest), 0) << rest;
    EXPECT_TRUE(fs::exists(dir / "server" / "sandbox.sqlite"));
    fs::remove_all(dir);
}

}  // namespace
