#pragma once
// AchievementEntity: one achievement. Stand-in with its catalogue record and the player's state of
// it, read from the "Achievement/get" reply.

#include <string>
#include <vector>

#include "engine/json/json.h"
#include "game/core/records.h"

namespace farm {

class AchievementEntity {
public:
    // One element of the reply's "list".
    struct Info : records::INameId {
        std::string name_id;   // "_id"."$id"
        std::string category;  // "category"
        std::string icon;      // "attached_to"
        int sort = 0;
        std::string title;  // "name"

        Info() = default;
        explicit Info(const engine::JsonNode& element)
            : name_id(element["_id"]["$id"].AsString()),
              category(element["category"].AsString()),
              icon(element["attached_to"].AsString()),
              sort(element["sort"].AsInt()),
              title(element["name"].AsString()) {}
        const std::string& GetNameId() const override { return name_id; }

        // One record per element, in order.
        static std::vector<Info> ParseArray(const engine::JsonNode& list) {
            std::vector<Info> out;
            for (const auto& member : list) out.emplace_back(member.value);
            return out;
        }
    };

    // The player's progress and level of one achievement.
    struct Data {
        std::string name_id;
        int progress = 0;  // "total"
        int lvl = 0;       // the mastery object's entry under the name id; 0 when absent

        // One record per element of the list, in order.
        static std::vector<Data> ParseArray(const engine::JsonNode& list, const engine::JsonNode& mastery) {
            std::vector<Data> out;
            for (const auto& member : list) {
                Data data;
                data.name_id = member.value["_id"]["$id"].AsString();
                data.progress = member.value["total"].AsInt();
                data.lvl = mastery[data.name_id].AsInt();
                out.push_back(std::move(data));
            }
            return out;
        }
    };
};

}  // namespace farm
