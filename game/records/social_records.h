#pragma once
// The friends' and co-ops' records: the configuration's and the help a friend offers. Records only: this
// header includes engine/ and the game core's records, never a behaviour; the behaviours re-export them
// (CoopHouseBehaviour::Info, CoopHouseBehaviour::Language).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/json.h"
#include "engine/json/record.h"
#include "game/records/records.h"

namespace farm::records {

// Brackets the fields of a co-op command inside a chat message; the same in every client.
inline constexpr const char* COOP_MESSAGE_SEPARATOR = "qzcoopcmdx";

// The friend who helped.
struct HelpUserData {
    std::string m_UID;
};

// A friend's help offered on an object of the player's farm.
struct HelpData {
    std::string server_id;  // the helped object's server id
    std::string key;        // the help's key, sent as "object_id"
    std::uint64_t map_id = 0;
    HelpUserData userData;  // the friend who helped
};

// The configuration's "outmap_coop": the co-op house's unlock requirements and the languages of
// the co-op settings.
struct CoopHouseInfo {
    std::optional<UnlockInfo> unlock;
    std::vector<std::string> languages;  // the "sname" of each, in order

    CoopHouseInfo() = default;
    explicit CoopHouseInfo(const engine::JsonNode& config) {
        if (config["unlock"].IsObject()) {
            unlock.emplace();
            engine::FromJson(config["unlock"], *unlock);
        }
        for (const auto& member : config["languages"]) languages.push_back(member.value["sname"].AsString());
    }
};

// A language of the co-op settings: its short name ("ENGLISH") and the text key of its title.
struct CoopLanguage {
    std::string sname;
    std::string localeTitle;
};

// The co-op configuration's languages in order, the first record per short name kept; kept
// across restarts. CoopHouseBehaviour derives from it (CoopHouseBehaviour::languageList), and the
// co-op search reads it without the house.
struct CoopLanguages {
    static inline std::vector<CoopLanguage> languageList;
};

}  // namespace farm::records
