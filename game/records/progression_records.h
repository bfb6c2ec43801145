#pragma once
// The progression's records: the achievements of the "Achievement/get" reply (catalogue entry
// and the player's progress) and the quest list of a "Tasks/get_data" reply. Records only: this
// header includes engine/ and the game core's records, never a behaviour; the behaviours
// re-export them (AchievementEntity::Info, AchievementEntity::Data, QuestsManager::Info).

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/json/json.h"
#include "game/records/records.h"

namespace farm::records {

// One element of the achievements reply's "list" (AchievementEntity::Info).
struct AchievementInfo : INameId {
    std::string name_id;   // "_id"."$id"
    std::string category;  // "category"
    std::string icon;      // "attached_to"
    int sort = 0;
    std::string title;  // "name"

    AchievementInfo() = default;
    explicit AchievementInfo(const engine::JsonNode& element)
        : name_id(element["_id"]["$id"].AsString()),
          category(element["category"].AsString()),
          icon(element["attached_to"].AsString()),
          sort(element["sort"].AsInt()),
          title(element["name"].AsString()) {}
    const std::string& GetNameId() const override { return name_id; }

    // One record per element, in order.
    static std::vector<AchievementInfo> ParseArray(const engine::JsonNode& list) {
        std::vector<AchievementInfo> out;
        for (const auto& member : list) out.emplace_back(member.value);
        return out;
    }
};

// The player's progress and level of one achievement (AchievementEntity::Data).
struct AchievementData {
    std::string name_id;
    int progress = 0;  // "total"
    int lvl = 0;       // the mastery object's entry under the name id; 0 when absent

    // One record per element of the list, in order.
    static std::vector<AchievementData> ParseArray(const engine::JsonNode& list,
                                                   const engine::JsonNode& mastery) {
        std::vector<AchievementData> out;
        for (const auto& member : list) {
            AchievementData data;
            data.name_id = member.value["_id"]["$id"].AsString();
            data.progress = member.value["total"].AsInt();
            data.lvl = mastery[data.name_id].AsInt();
            out.push_back(std::move(data));
        }
        return out;
    }
};

// The quest list of a "Tasks/get_data" reply and the ids of the quests already rewarded (profile
// "quests_reward" entries above 0); an absent reply gives an empty record (QuestsManager::Info).
struct QuestsInfo {
    std::vector<engine::JsonNode> quests;
    std::vector<int> rewarded;
    QuestsInfo() = default;
    explicit QuestsInfo(const engine::JsonNode& reply) {
        for (const auto& member : reply["list"]) quests.push_back(member.value);
        for (const auto& member : reply["profile"]["quests_reward"])
            if (member.value.AsInt() > 0) rewarded.push_back(std::atoi(std::string(member.key).c_str()));
    }
};

}  // namespace farm::records
