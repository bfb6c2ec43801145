#pragma once
// The local game server: speaks the game's protocol over loopback HTTP (commands, identity,
// error logs, player state, static files) and a WebSocket port (co-op chat), for play and for
// end-to-end tests. It runs on a thread of its own with its own io_context; the embedding
// program talks to it only through this class.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sandbox/config.h"
#include "sandbox/faults.h"

namespace sandbox {

struct Ports {
    std::uint16_t http = 0;
    std::uint16_t ws = 0;
};

class Server {
public:
    explicit Server(Config config);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Loads the fixtures, binds both ports and starts serving. Returns the bound ports, or
    // nothing (with a log line) when the config is refused, a fixture is broken or a port is
    // taken. Calling it while running returns the running ports.
    std::optional<Ports> Start();
    // Stops serving and joins the thread; open connections are closed. Safe to call twice.
    void Stop();
    bool Running() const;

    // The ports bound by the last successful Start().
    Ports BoundPorts() const;
    // "http://127.0.0.1:<port>/", the base address the client puts its paths under.
    std::string BaseUrl() const;
    // The request salt of this server's config, for the embedding client's signing setting.
    const std::string& Salt() const;

    // Scripted failures; usable from any thread, also while running.
    FaultControl& Faults();

private:
    struct Impl;
    Config m_Config;
    FaultControl m_Faults;
    std::unique_ptr<Impl> m_Impl;
    Ports m_Ports;
};

}  // namespace sandbox
