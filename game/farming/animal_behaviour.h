#pragma once
// AnimalBehaviour and RareAnimalBehaviour: animals on the map. Stand-ins with their catalogue
// records and the name-id helpers of animal ages.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/farming/farming_records.h"
#include "game/map/kind_placement.h"
#include "game/map/speed_up_by_lvl_up.h"

namespace farm {

class AnimalBehaviour : public engine::Behaviour, public ISpeedUpByLvlUp {
public:
    enum class Age { None = 0, Adult = 1, Fair = 2 };

    // An animal's saved record: for now its placement.
    using Data = records::MapObjectData;
    void SetData(const Data& value) { ApplyPlacement(*this, value); }
    // The feeding timer is not kept yet, so a level-up finishes nothing here.
    bool TrySpeedUpByLvlUp() override { return false; }

    // What one kind of food makes the animal drop, and an animal's catalogue record
    // (farming_records.h).
    using Food = records::AnimalFood;
    using Info = records::AnimalInfo;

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

    // Set by the template: the food bubble's icon and the first of the three ground sprites
    // (the second in the first child of its first child, the third in the first child of that).
    engine::Ref<engine::SpriteRenderer> foodSpriteRenderer;
    engine::Ref<engine::SpriteRenderer> ground0SpriteRenderer;
};

class RareAnimalBehaviour : public engine::Behaviour {
public:
    // A rare animal's catalogue record (farming_records.h).
    using Info = records::RareAnimalInfo;
    using Data = records::MapObjectData;
    void SetData(const Data& value) { ApplyPlacement(*this, value); }

    engine::Ref<engine::SpriteRenderer> foodSpriteRenderer;
    engine::Ref<engine::SpriteRenderer> ground0SpriteRenderer;
};

}  // namespace farm
