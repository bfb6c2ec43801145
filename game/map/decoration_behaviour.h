#pragma once
// DecorationBehaviour: a decoration, decoration tile or fence on the map. Stand-in with its
// catalogue record.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/core/main_manager.h"

namespace farm {

class DecorationBehaviour : public engine::Behaviour {
public:
    // One "decorations" element of "ShopProducts".
    struct Info : MainManager::INameId, MainManager::ILvl, MainManager::IPrice {
        std::string name_id;                  // "sname", as a client name id
        int lvl = 0;                          // "level"
        std::vector<MainManager::Item> cost;  // "cost"

        Info() = default;
        explicit Info(const engine::JsonNode& element);
        const std::string& GetNameId() const override { return name_id; }
        int GetLvl() const override { return lvl; }
        const std::vector<MainManager::Item>& GetPrice() const override { return cost; }
    };
};

}  // namespace farm
