#pragma once
// The server client's records: the links through which it reads the game core, and the mapping
// of map coordinates between the server and the client, which the records' parsers use while they
// read a reply. Records only: this header includes engine/ and the interface's records (the error
// classes), nothing of the game's behaviours. WWWManager derives from ServerCore, so that
// WWWManager::core, WWWManager::CoreLinks and WWWManager::GetCoordinates_Client name these.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json/json.h"
#include "game/records/ui_records.h"

namespace farm::records {

struct ServerCore {
    // --- name ids ------------------------------------------------------------------------------
    // The server's name ids that differ from the client's, server first, in the fixed order of
    // the shared pair table.
    static const std::vector<std::pair<std::string, std::string>>& NAME_ID_SERVER_CLIENT();
    // The client's name id of a server name id: the pair table first, then the rules by type word
    // (animals swap their second and third parts, "building" reads "production", territories are
    // grasses counted from 0); anything else unchanged. A malformed animal or territory id is
    // logged and kept.
    static std::string GetNameId_Client(const std::string& serverNameId);
    // The server's name id of a client name id: the pair table first, then the reverse rules.
    static std::string GetNameId_Server(const std::string& clientNameId);

    // --- what the server client reads from the game core ---------------------------------------
    // The game core installs these at start-up; until then the defaults below stand in.
    struct RetrySettings {
        int reloadTimes = 0;         // connection_request_reload_times; 0 or less: 5
        int reloadWaitInterval = 0;  // connection_request_reload_wait_interval, s; 0 or less: 10
    };
    struct CoreLinks {
        std::function<double()> currentTime;                            // server seconds now; default 0
        std::function<void(const engine::JsonNode&)> syncTime;          // clock sync from a reply
        std::function<std::string()> languageSname;                     // current language; default "ENGLISH"
        std::function<void(const engine::JsonNode&)> updateProfile;     // the profile snapshot owner
        std::function<RetrySettings()> retrySettings;                   // default: the fallbacks
        std::function<bool()> visiting;                                 // on another farm; default false
        std::function<std::string()> visitingUid;                       // uid of the farm visited
        std::function<std::pair<int, int>(std::string_view)> gridSize;  // grid size of a client name id
        std::function<std::string()> userInfoJson;                      // the player's client-state record
    };
    static inline CoreLinks core;

    // --- coordinates ---------------------------------------------------------------------------
    // The corner of an object between the server's and the client's map coordinates; the grid size
    // of `clientNameId` (core.gridSize; 1 x 1 without a name id) moves the corner.
    static std::pair<int, int> GetCoordinates_Client(int serverX, int serverY,
                                                     const std::string* clientNameId, bool rotated);
    static std::pair<int, int> GetCoordinates_Server(int clientX, int clientY,
                                                     const std::string* clientNameId, bool rotated);

protected:
    // Whether the player is on another farm, and whose: the links' answers, or false and "".
    static bool Visiting() { return core.visiting && core.visiting(); }
    static std::string VisitingUid() { return core.visitingUid ? core.visitingUid() : std::string(); }
};

}  // namespace farm::records
