#pragma once
// AnimalHouseBehaviour: the house of one rare animal kind ("animalhouse_horse" houses
// "rareanimal_horse"). The player keeps as many rare animals of the kind as the house has slots:
// the catalogue's starting slots plus the extra slots bought one after the other for coins, each
// needing a player level. The number of extra slots bought is the level of the level component
// (UpgradableBehaviour) beside it, whose price table is the house's slot prices.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/core/farm_map_port.h"
#include "game/map/kind_placement.h"
#include "game/map/map_object_kind.h"
#include "game/records/farming_records.h"

namespace farm {

class BaseMapObjectBehaviour;
class MapObjectBehaviour;
class UpgradableBehaviour;

class AnimalHouseBehaviour
    : public engine::Behaviour,
      public MapObjectKindOf<AnimalHouseBehaviour, records::AnimalHouseInfo, records::Upgradable>,
      public AnimalSlotsFace {
public:
    // Its records: the catalogue record (farming_records.h) and the saved record, its placement
    // and the number of extra slots bought.

    // The catalogue record, when the object is made: the visual component takes its name id and
    // the level component its slot prices.
    void SetInfo(const Info& value) override;
    // The saved record: the placement, then the level (extra slots bought).
    void SetData(const Data& value);
    Data data() const;

    // The starting slots plus the extra slots bought.
    int slots() const override;
    // The most slots the house can have: the starting slots plus every extra slot.
    int maxSlots() const { return m_Info.slots.slots_start + Info::EXTRA_SLOTS; }
    // The extra slots bought (the level component's level).
    int lvl() const;
    // The player level the next extra slot needs; 0 when every extra slot is bought.
    int upgradeLvl() const;

    // Buys the next slot: "Rarebuildings/unlock_slot" with "slot_id" = "slot_" + (slots + 1),
    // counted over all of the house's slots before the purchase, then one level more. The caller
    // has taken the price.
    void MakeUpgrade();

    // The sibling components, looked up on first use (the level component is added when the
    // template has none).
    MapObjectBehaviour* mapObjectBehaviour() const;
    UpgradableBehaviour* upgradableBehaviour();
    const UpgradableBehaviour* upgradableBehaviour() const;

private:
    BaseMapObjectBehaviour* Visual() const;

    engine::Ref<UpgradableBehaviour> m_Upgradable;
};

}  // namespace farm
