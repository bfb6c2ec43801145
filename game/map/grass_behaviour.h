#pragma once
// GrassBehaviour: a locked land patch of the farm. Stand-in with the land record the catalogue
// files by patch index, and the depth sort the start-up asks for.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"

namespace farm {

class GrassBehaviour : public engine::Behaviour {
public:
    // The patches open from the start.
    static constexpr int DEFAULT_IDS[4] = {0, 1, 2, 3};

    // One land row of the quest list.
    struct Info {
        std::string server_id;  // "id": the land's quest id
        int territory_id = 0;   // "open_territory" minus 1: the patch index
        std::string title;      // "name"

        Info() = default;
        explicit Info(const engine::JsonNode& row)
            : server_id(row["id"].AsString()),
              territory_id(row["open_territory"].AsInt() - 1),
              title(row["name"].AsString()) {}

        // The rows whose "hero" is "territory", in list order.
        static std::vector<Info> ParseArray(const engine::JsonNode& list) {
            std::vector<Info> out;
            for (const auto& member : list)
                if (member.value["hero"].AsString() == "territory") out.emplace_back(member.value);
            return out;
        }
    };

    // Depth-sorts the objects standing on this patch.
    void Sort() {
        ++sortCount;
        engine::Log::Debug("GrassBehaviour.Sort ", name);
    }

    void ActivateSelection() { selected = true; }
    void DeactivateSelection() { selected = false; }
    bool selected = false;
    int sortCount = 0;
};

}  // namespace farm
