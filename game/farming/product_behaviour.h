#pragma once
// ProductBehaviour: a recipe that a production building makes. Stand-in with its catalogue record.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/core/main_manager.h"

namespace farm {

class ProductBehaviour : public engine::Behaviour {
public:
    // One element of the "Shop/get" reply's "recipes".
    struct Info : MainManager::INameId {
        std::string name_id;                      // "sname"
        std::string building_name_id;             // "building_sname", as a client name id
        int lvl = 0;                              // "level"
        std::vector<MainManager::Item> consume;   // "recipe": the inputs
        std::vector<MainManager::Item> speed_up;  // "speedupcost": rubies to skip the production
        MainManager::Range market;                // "sale" {"count_from", "count_to"}

        Info() = default;
        explicit Info(const engine::JsonNode& element);
        const std::string& GetNameId() const override { return name_id; }

        // One record per element, in order.
        static std::vector<Info> ParseArray(const engine::JsonNode& list);
    };
};

}  // namespace farm
