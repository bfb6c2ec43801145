#pragma once
// AnimalHouseBehaviour: the house of a rare animal. Stand-in with its catalogue record and its
// current number of slots.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/core/main_manager.h"

namespace farm {

class AnimalHouseBehaviour : public engine::Behaviour {
public:
    // An animal house's catalogue record: one "rarebuildings" element of "ShopProducts".
    struct Info : MainManager::INameId, MainManager::ILvl, MainManager::IPrice {
        std::string name_id;
        int lvl = 0;
        std::vector<MainManager::Item> cost;
        // "slot_start" and one upgrade step per entry of "slot_conf".
        MainManager::Slots slots;

        Info() = default;
        explicit Info(const engine::JsonNode& element);
        const std::string& GetNameId() const override { return name_id; }
        int GetLvl() const override { return lvl; }
        const std::vector<MainManager::Item>& GetPrice() const override { return cost; }
    };

    // The starting slots of its record plus its upgrade level.
    int slots() const { return info.slots.slots_start + upgradeLevel; }

    Info info;
    int upgradeLevel = 0;
};

}  // namespace farm
