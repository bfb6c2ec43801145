// The standalone server and the game as two processes over loopback, as the README runs them.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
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
    // The child writes to fds[1] and the parent reads from fds[0]. Stdout and stderr share the
    // pipe, so error messages also end up in the text a failed expectation prints.
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    // After the fork both processes hold both ends. The parent must close its write end, or the
    // reads in ReadLine and Finish would never see the end of the output after the child exits.
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The pointers borrow from `args`, which outlives the execv call, and the null entry ends
        // the list. execv takes argv[0] as a path without searching PATH; if it fails, the child
        // exits with 127, which Finish returns.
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

// Takes one byte per read so that nothing after the newline is consumed: the rest stays in the
// pipe for the next call or for Finish. An empty result means either a blank line or the end of
// the output.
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
    // A child ended by a signal gives -1, so a crash cannot pass for exit code 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// farm-sandbox started on free ports with its records in `data`, once it printed its addresses.
struct Standalone {
    pid_t pid = -1;
    int out = -1;
    std::string base;  // "http://127.0.0.1:<port>/"
    std::string chat;  // "ws://127.0.0.1:<port>/"
};

// Port 0 lets the system pick free ports, so the real ones are known only from the banner. A
// failed start leaves `pid` at -1; a server without a usable banner has a pid but an empty `base`,
// so callers check both. The caller also has to stop the process and call Finish.
Standalone Launch(const fs::path& data, const std::vector<std::string>& options = {}) {
    Standalone server;
    std::vector<std::string> args = {FARM_SANDBOX_BIN, "--data", data.string(), "--http-port", "0",
                                     "--ws-port",      "0"};
    args.insert(args.end(), options.begin(), options.end());
    server.pid = Spawn(args, &server.out);
    if (server.pid <= 0) return server;
    // "farm-sandbox: http://127.0.0.1:<port>/ (chat ws port <port>)"
    std::string banner;
    // Other lines may come before the banner. A blank line or the end of the output stops the
    // search, and the finds below then fail on the last line kept.
    while (banner.find("farm-sandbox: http") == std::string::npos) {
        const std::string line = ReadLine(server.out);
        if (line.empty()) break;
        banner = line;
    }
    const std::size_t url = banner.find("http://");
    const std::size_t ws = banner.find("ws port ");
    if (url == std::string::npos || ws == std::string::npos) return server;
    server.base = banner.substr(url, banner.find(' ', url) - url);
    server.chat = "ws://127.0.0.1:" + banner.substr(ws + 8, banner.find(')', ws) - ws - 8) + "/";
    return server;
}

// The HTTP status of one POST of a JSON body to a path under the base address; 0 without an answer.
unsigned PostStatus(const std::string& base, const std::string& path, const std::string& body) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    // A bound for a server that never answers; it asserts nothing about speed.
    const timeval limit{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The last colon is the one before the port, and stoi stops at the slash: "8080/" gives 8080.
    // `base` must hold a port, since stoi throws on empty text.
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(base.substr(base.rfind(':') + 1))));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "POST /" + path +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                    "Content-Type: application/json\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\n\r\n" + body;
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test process. A partial send counts as no answer.
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
            char buffer[1024];
            ssize_t n;
            // "Connection: close" lets the server's close end this loop; a timeout ends it too,
            // and whatever arrived by then is still parsed.
            while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                reply.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    // "HTTP/1.1 " is 9 characters long, so "HTTP/1.1 404 Not Found" gives 404.
    return reply.rfind("HTTP/1.1 ", 0) == 0 ? static_cast<unsigned>(std::stoi(reply.substr(9, 3))) : 0;
}

TEST(SandboxWithTheGame, TheStandaloneServerAndTheGameGiveAReadyStartUp) {
    const fs::path dir = fs::temp_directory_path() / ("sandbox_pair_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    const auto config = sandbox::LoadConfigFile(fs::path(FARM_SANDBOX_DIR) / "sandbox.conf", &error);
    ASSERT_TRUE(config) << error;

    const Standalone server = Launch(dir / "server");
    ASSERT_GT(server.pid, 0);
    ASSERT_FALSE(server.base.empty());
    const std::string& base = server.base;
    const std::string& chat = server.chat;
    {
        // The inner block closes the stream, so the settings are on disk before the game starts.
        // The server has to be running first because its chat port goes into them.
        std::ofstream conf(dir / "farm.conf");
        conf << "request_salt = " << config->salt << "\nchat_url = " << chat << "\n";
    }

    // A new player, then the same player again: both start-ups get ready.
    for (int run = 0; run < 2; ++run) {
        // Both runs use the same client directory and the same server, which makes the second a
        // returning player.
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
    ::kill(server.pid, SIGTERM);
    // Exit code 0 after SIGTERM means the server handled the signal and ended by itself; being
    // killed by it would give -1.
    std::string rest;
    EXPECT_EQ(Finish(server.pid, server.out, &rest), 0) << rest;
    EXPECT_TRUE(fs::exists(dir / "server" / "sandbox.sqlite"));
    fs::remove_all(dir);
}

// Sends the same two requests to a server without the option (404 expected) and then to one with
// it (200 expected). The first is stopped and waited for before the second opens the same data
// directory.
TEST(SandboxStandalone, ServesTheControlEndpointsOnlyWhenStartedWithControl) {
    const fs::path dir = fs::temp_directory_path() / ("sandbox_control_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (const bool control : {false, true}) {
        const Standalone server = Launch(
            dir / "server", control ? std::vector<std::string>{"--control"} : std::vector<std::string>{});
        ASSERT_GT(server.pid, 0);
        ASSERT_FALSE(server.base.empty());
        const unsigned expected = control ? 200u : 404u;
        EXPECT_EQ(PostStatus(server.base, "_control/fault", R"({"target": "Shop/get", "http_status": 503})"),
                  expected)
            << control;
        EXPECT_EQ(PostStatus(server.base, "_control/clear", "{}"), expected) << control;
        ::kill(server.pid, SIGTERM);
        std::string rest;
        EXPECT_EQ(Finish(server.pid, server.out, &rest), 0) << rest;
    }
    fs::remove_all(dir);
}

}  // namespace
