#pragma once
// What the local game server answers: the identity, the signed commands with their replies
// (from the fixture files), the error-log upload, other players' stored state, static files
// and the fault control endpoint. Used on the server's own thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "sandbox/config.h"
#include "sandbox/query.h"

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

// One player known to the server.
struct Player {
    std::string uhash;
    bool registered = false;
    // The JSON text of the player's client-side state, as last uploaded by "save_settings".
    std::string settings;
    std::string notifySettings;
    std::string fbUid;
    std::string gpgsUid;
    std::string pushToken;
};

class World {
public:
    World(const Config& config, FaultControl& faults, ChatHub& chat);

    // Reads the fixtures and the stored players. False (with a reason in `error`) when a fixture
    // is missing or no valid JSON, or the stored players cannot be read.
    bool Load(std::string* error);

    Reply Handle(const HttpRequest& request);

private:
    Reply HandleCommand(const HttpRequest& request, const std::string& rawQuery);
    Reply HandleIdentity(const Fields& query);
    Reply HandleSaveLog(const HttpRequest& request, const Fields& query);
    Reply HandleGetUser(const Fields& query);
    Reply HandleControl(const HttpRequest& request, const std::string& path);
    Reply HandleFile(const std::string& path);

    boost::json::object CommandReply(const std::string& command, const std::string& uid, Player& player,
                                     const Fields& query, const Fields& form, bool* changed, bool* stamped);
    boost::json::object ProfileOf(const Player& player) const;
    boost::json::object VisitReply(const Player& player, const std::string& friendUid) const;
    boost::json::object ChatSend(const std::string& uid, const Player& player, const Fields& query);

    std::string NewUid();
    std::string NewUhash();
    void SavePlayers();
    bool LoadPlayers(std::string* error);

    Config m_Config;
    FaultControl& m_Faults;
    ChatHub& m_Chat;
    // Replies by command key ("Shop/get", "data", ...), and the texts by language short name.
    std::map<std::string, boost::json::object> m_Fixtures;
    std::map<std::string, boost::json::object> m_Locales;
    std::map<std::string, Player> m_Players;
    std::mt19937_64 m_Random;
};

}  // namespace sandbox
