#pragma once
// TreeBehaviour: a fruit tree on the map. Stand-in with its catalogue record and the chop flag
// that the ownership count reads.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/core/main_manager.h"

namespace farm {

class TreeBehaviour : public engine::Behaviour {
public:
    // A tree's catalogue record: one "trees" element of "ShopProducts".
    struct Info : MainManager::INameId, MainManager::ILvl, MainManager::IPrice {
        std::string name_id;                     // "sname", as a client name id
        int lvl = 0;                             // "level"
        std::vector<MainManager::Item> cost;     // "cost"
        MainManager::Range market;               // "product_cost" {"from", "to"}
        std::vector<MainManager::Item> instant;  // "material_sell": the ruby price of one fruit
        // "increase_limit_levels": the level thresholds of the ownership limit, as a list or as
        // a text of numbers joined by ",".
        std::vector<int> increase_limit_lvls;
        // "drop_resource"; the first row is the tree's fruit ("fruit_sname" when the row names
        // nothing).
        std::vector<MainManager::Resource> drop_resources;

        Info() = default;
        explicit Info(const engine::JsonNode& element);
        const std::string& GetNameId() const override { return name_id; }
        int GetLvl() const override { return lvl; }
        const std::vector<MainManager::Item>& GetPrice() const override { return cost; }
    };

    // On the own farm: the tree is withered; on another's farm: withered and its owner asked for
    // help.
    bool canChop() const { return m_CanChop; }
    void SetCanChop(bool value) { m_CanChop = value; }

private:
    bool m_CanChop = false;
};

}  // namespace farm
