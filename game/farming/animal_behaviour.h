#pragma once
// AnimalBehaviour and RareAnimalBehaviour: animals on the map. Stand-ins with their catalogue
// records and the name-id helpers of animal ages.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/core/main_manager.h"

namespace farm {

class AnimalBehaviour : public engine::Behaviour {
public:
    enum class Age { None = 0, Adult = 1, Fair = 2 };

    // What one kind of food makes the animal drop.
    struct Food {
        std::vector<MainManager::Resource> drop_resources;
    };

    // An animal's catalogue record: one "animals" element of "ShopProducts".
    struct Info : MainManager::INameId, MainManager::ILvl, MainManager::IPrice {
        std::string name_id;                        // short client name id, without age
        int lvl = 0;                                // "level"
        std::vector<MainManager::Item> cost_adult;  // "cost"
        // Adult food ("drop_resource") first, then fair food ("fair_drop_resource").
        std::vector<Food> foods;

        Info() = default;
        explicit Info(const engine::JsonNode& element);
        const std::string& GetNameId() const override { return name_id; }
        int GetLvl() const override { return lvl; }
        const std::vector<MainManager::Item>& GetPrice() const override { return cost_adult; }
    };

    // name_id, or name_id + "_" + the age in lower case when the age is not None.
    static std::string FullNameId(std::string_view name_id, Age age);
    // The fourth "_"-separated part read as an age name, case ignored; None when it is none.
    static Age GetAge(std::string_view full_name_id);
    // "animal_" + the second part + "_" + the third part (the age part dropped).
    static std::string NameId(std::string_view full_name_id);
    // "animal_" followed by the subtype.
    static std::string ShortNameId(std::string_view subtype);
    // "animal_" + the second part when the first part is "animal", else the name id unchanged.
    static std::string TryShortNameId(std::string_view name_id);
};

class RareAnimalBehaviour : public engine::Behaviour {
public:
    // A rare animal's catalogue record: one "rareanimals" element of "ShopProducts".
    struct Info : MainManager::INameId, MainManager::ILvl, MainManager::IPrice {
        std::string name_id;
        int lvl = 0;
        std::vector<MainManager::Item> cost;
        AnimalBehaviour::Food food;  // "drop_resource"

        Info() = default;
        explicit Info(const engine::JsonNode& element);
        const std::string& GetNameId() const override { return name_id; }
        int GetLvl() const override { return lvl; }
        const std::vector<MainManager::Item>& GetPrice() const override { return cost; }
    };
};

}  // namespace farm
