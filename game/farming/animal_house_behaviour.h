#pragma once
// AnimalHouseBehaviour: the house of a rare animal. Stand-in with its catalogue record and its
// current number of slots.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/farming/farming_records.h"
#include "game/map/kind_placement.h"

namespace farm {

class AnimalHouseBehaviour : public engine::Behaviour {
public:
    // An animal house's catalogue record (farming_records.h).
    using Info = records::AnimalHouseInfo;
    // A house's saved record: its placement and its upgrade level.
    using Data = records::Upgradable;

    void SetData(const Data& value) {
        upgradeLevel = value.lvl;
        ApplyPlacement(*this, value.tile);
    }

    // The starting slots of its record plus its upgrade level.
    int slots() const { return info.slots.slots_start + upgradeLevel; }

    Info info;
    int upgradeLevel = 0;
};

}  // namespace farm
