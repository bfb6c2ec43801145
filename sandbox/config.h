#pragma once
// Settings of the local game server, read from a small "key = value" file (sandbox.conf).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace sandbox {

struct Config {
    // The server listens on the loopback interface only; any other host is refused by Start().
    std::string host = "127.0.0.1";
    // 0 lets the system pick a free port; Server::Start() reports the bound ports.
    std::uint16_t httpPort = 0;
    std::uint16_t wsPort = 0;
    // Where player records and uploaded error logs are kept; empty keeps everything in memory.
    std::filesystem::path dataDir;
    // The JSON replies of the world served (one file per start-up load, see README.md).
    std::filesystem::path fixturesDir;
    // Static files: bundles, version texts, icons and the other files under the base address.
    std::filesystem::path filesDir;
    // The request salt shared with the client: 20 lower-case letters and digits.
    std::string salt;
    // Requests (head and body) larger than this are refused with 413.
    std::size_t maxRequestBytes = 1u << 20;
    // Reading one request and writing one reply may each take at most this long.
    std::chrono::milliseconds requestTimeLimit{10000};
    // A connection must send each request's whole head (the WebSocket handshake on the chat
    // port) within this long after it opened or after its last reply, else it is closed.
    std::chrono::milliseconds requestHeadLimit{2000};
    // A timer counts as run out this many seconds early: the client's clock runs a little ahead.
    double timerGraceSeconds = 5;
    // A fortune-wheel spin sent again within this many seconds of the last one of the cycle is
    // a repeat (the client re-sends a slow one); it gets the first reply.
    double repeatWindowSeconds = 10;
    // Open connections (commands and chat together). A new one beyond this closes the
    // connection that has waited longest for its client, or is closed itself when every
    // connection is busy with a request.
    std::size_t maxConnections = 256;
    // The game clock in milliseconds since the epoch: every "start_ms", timestamp and timer
    // check of the world reads it. Empty: the system clock. An embedded server whose client
    // steps its own clock sets it so that both ends count the same seconds. Called on the
    // server's thread. Not read from the config file.
    std::function<std::int64_t()> clockMs;
    // Serves the control endpoints (`_control/...`: faults, player resets) over HTTP. Off, they
    // are unknown paths (404), so that a standalone server cannot be steered by anyone who
    // reaches its port; an embedding program uses Server::Faults() either way. farm-sandbox
    // turns it on with --control; the embedded servers of the tests and of the game do.
    // Not read from the config file.
    bool control = false;
};

// True when the text is a valid salt: exactly 20 characters, each a lower-case letter or a digit.
bool IsValidSalt(const std::string& salt);

// Reads a config file. Lines are "key = value"; blank lines and lines starting with '#' are
// skipped. Known keys: host, http_port, ws_port, data_dir, fixtures_dir, files_dir, salt,
// max_request_bytes, request_time_limit_ms, request_head_limit_ms, timer_grace_s, repeat_window_s,
// max_connections. Relative paths are taken relative to the file's folder. Returns nothing and
// fills `error` when the file cannot be read or a value is invalid; the error text never contains
// the salt.
std::optional<Config> LoadConfigFile(const std::filesystem::path& file, std::string* error);

}  // namespace sandbox
