#pragma once
// What the local game server answers: the identity, the signed commands with their replies
// (from the fixture files), the error-log upload, other players' stored state, static files
// and the fault control endpoint. Used on the server's own thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "sandbox/commands/command.h"
#include "sandbox/config.h"
#include "sandbox/query.h"
#include "sandbox/store.h"

namespace sandbox {

class ChatHub;
class FaultControl;

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // as received: path and query, undecoded
    std::string contentType;
    std::string body;
};

struct Reply {
    unsigned status = 200;
    std::string contentType = "application/json";
    // A JSON reply is kept as a tree until the faults are applied; otherwise `body` is sent.
    std::optional<boost::json::value> json;
    std::string body;
    // The fault targets this request matches, most specific first.
    std::vector<std::string> faultTargets;
};

class World {
public:
    World(const Config& config, FaultControl& faults, ChatHub& chat);
    ~World();

    // Reads the fixtures and opens the player records. False (with a reason in `error`) when a
    // fixture is missing or no valid JSON, or the records cannot be opened.
    bool Load(std::string* error);

    Reply Handle(const HttpRequest& request);

    // The address this server is reached at ("http://127.0.0.1:PORT/"), known once it listens.
    // The configuration's page links that are paths on this server are sent as addresses under it.
    void SetBaseUrl(std::string baseUrl) { m_BaseUrl = std::move(baseUrl); }

private:
    Reply HandleCommand(const HttpRequest& request, const std::string& rawQuery);
    Reply HandleIdentity(const Fields& query);
    Reply HandleSaveLog(const HttpRequest& request, const Fields& query);
    Reply HandleGetUser(const Fields& query);
    Reply HandleControl(const HttpRequest& request, const std::string& path);
    Reply HandleFile(const std::string& path);

    // The game clock now (the configured one, else the system clock), in milliseconds.
    std::int64_t NowMs() const;
    // A new player's game state, made from the fixtures at the given time.
    boost::json::object NewState(double now) const;
    // The built-in neighbour's record, made from the neighbour file when it is first needed.
    PlayerRecord NeighbourRecord() const;
    boost::json::object ProfileOf(const PlayerRecord& player, const boost::json::object& state) const;
    boost::json::object VisitReply(const std::string& friendUid);
    boost::json::object ChatSend(const PlayerRecord& player, const boost::json::object& state,
                                 const Fields& query);

    std::string NewUid();
    std::string NewUhash();
    // A fixed uhash for a uid this server makes itself (the neighbour's).
    static std::string NewUhashFor(const std::string& uid);

    Config m_Config;
    std::string m_BaseUrl;
    FaultControl& m_Faults;
    ChatHub& m_Chat;
    Fixtures m_Fixtures;
    std::unique_ptr<Store> m_Store;
    // How long a stored reply is kept (seconds): as long as the client may still send its
    // command again, from the retry settings the world's configuration gives it.
    double m_ReplyWindowSeconds = 0;
    // The "current_ts" of each player's last reply in this run.
    std::map<std::string, double> m_LastTs;
    std::mt19937_64 m_Random;
};

}  // namespace sandbox
