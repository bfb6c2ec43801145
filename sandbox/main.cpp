// farm-sandbox: runs the local game server until interrupted.
//
//   farm-sandbox [--config FILE] [--data DIR] [--fixtures DIR] [--http-port N] [--ws-port N]
//                [--log LEVEL] [--control]
//
// --control serves the control endpoints (_control/...: scripted faults, player resets) to
// anyone who reaches the port; without it they do not exist.
//
// Without --config it reads the sandbox.conf of the source tree it was built from, and serves
// the files with the bundles that build made. Without --data (and no data_dir in the config)
// it keeps its records in the user's data folder ($XDG_DATA_HOME/farm-sandbox, else
// ~/.local/share/farm-sandbox).

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "sandbox/server.h"

namespace {

bool ParsePort(const char* text, std::uint16_t* port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535) return false;
    *port = static_cast<std::uint16_t>(value);
    return true;
}

// The user's data folder of the standalone server.
std::filesystem::path UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "farm-sandbox";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && home[0] ? home : ".") / ".local/share/farm-sandbox";
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: farm-sandbox [--config FILE] [--data DIR] [--fixtures DIR] [--http-port N] [--ws-port N] "
        "[--log LEVEL] [--control]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string configFile = FARM_SANDBOX_CONF;
    bool configGiven = false;
    std::string fixtures;
    std::string data;
    std::string httpPort, wsPort;
    bool control = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--control") {
            control = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (arg == "--config") {
            configFile = value;
            configGiven = true;
        } else if (arg == "--data") {
            data = value;
        } else if (arg == "--fixtures") {
            fixtures = value;
        } else if (arg == "--http-port") {
            httpPort = value;
        } else if (arg == "--ws-port") {
            wsPort = value;
        } else if (arg == "--log") {
            if (!engine::Log::SetLevel(std::string_view(value))) return Usage();
        } else {
            return Usage();
        }
    }
    std::string error;
    auto config = sandbox::LoadConfigFile(configFile, &error);
    if (!config) {
        engine::Log::Error("farm-sandbox: ", error);
        return 1;
    }
    if (!fixtures.empty()) config->fixturesDir = fixtures;
    if (!configGiven) config->filesDir = FARM_SANDBOX_FILES;  // with the bundles this build made
    if (!data.empty()) config->dataDir = data;
    if (config->dataDir.empty()) config->dataDir = UserDataFolder();
    if (!httpPort.empty() && !ParsePort(httpPort.c_str(), &config->httpPort)) return Usage();
    if (!wsPort.empty() && !ParsePort(wsPort.c_str(), &config->wsPort)) return Usage();
    config->control = control;

    // The signals are taken by this thread alone: block them before the server thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    sandbox::Server server(std::move(*config));
    const auto ports = server.Start();
    if (!ports) return 1;
    std::printf("farm-sandbox: %s (chat ws port %u)\n", server.BaseUrl().c_str(),
                static_cast<unsigned>(ports->ws));
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    engine::Log::Info("farm-sandbox: stopping");
    server.Stop();
    return 0;
}
