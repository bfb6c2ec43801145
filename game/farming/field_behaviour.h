#pragma once
// FieldBehaviour and PlantBehaviour: a field and the crop growing on it. Stand-ins with the drop
// texts a planting reply sets and the crop's catalogue record.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/core/main_manager.h"

namespace farm {

class PlantBehaviour : public engine::Behaviour {
public:
    // A crop's catalogue record: one "plants" element of "ShopProducts".
    struct Info : MainManager::INameId, MainManager::ILvl, MainManager::IPrice {
        std::string name_id;                     // "sname", as a client name id
        int lvl = 0;                             // "level"
        std::vector<MainManager::Item> cost;     // "cost"
        MainManager::Range market;               // "product_cost" {"from", "to"}
        std::vector<MainManager::Item> instant;  // "material_sell": the ruby price of one unit

        Info() = default;
        explicit Info(const engine::JsonNode& element);
        const std::string& GetNameId() const override { return name_id; }
        int GetLvl() const override { return lvl; }
        const std::vector<MainManager::Item>& GetPrice() const override { return cost; }
    };

    // The extra drop and the toss-event drop its harvest adds.
    std::string rm;
    std::string tdrop;
};

class FieldBehaviour : public engine::Behaviour {
public:
    // The field's crop; empty when nothing grows.
    engine::Ref<PlantBehaviour> plant;
};

}  // namespace farm
