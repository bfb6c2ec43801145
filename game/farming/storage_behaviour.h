#pragma once
// StorageBehaviour: the silo's or the barn's building (map ids 201 and 202). It gives the silo or
// barn storage its capacity from the building's level, remembers the player's own capacities so
// that room checks keep using them while another farm is visited, shows the silo's fill picture
// and upgrades the building level by level.

#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/farming/upgradable_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_kind.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"

namespace farm {

class StorageEntity;

class StorageBehaviour : public engine::Behaviour,
                         public MapObjectKindOf<StorageBehaviour, records::StorageInfo, records::Upgradable> {
public:
    // Its records: the catalogue record (farming_records.h) and the saved record, the placement
    // and the level (0 for the first).

    // The catalogue record: the visual component takes its name id and the level component its
    // prices.
    void SetInfo(const Info& value) override;
    // Places the building, sets its level and, on the own farm, the storage's capacity. A building
    // that was given no catalogue record yet takes the one of its name id.
    void SetData(const Data& value);
    Data data() const;

    // The capacity at a level: the sum of the added capacities up to that level; a level past the
    // table gives the full sum.
    static int CalculateCapacity(const Info& info, int level);
    int capacity() const { return CalculateCapacity(m_Info, level()); }
    // The capacity one level higher; at the last level it equals capacity().
    int nextCapacity() const { return CalculateCapacity(m_Info, level() + 1); }
    int level() const;
    // The building's map id (201 silo, 202 barn).
    std::uint64_t mapId() const;

    // The player's storage this building sets: the silo or the barn; none for another map id.
    StorageEntity* storage() const;
    // The storage's capacity of the map now, and, on the own farm, the player's own capacity and
    // its remembered copy; while visiting the own capacity comes back from the remembered copy.
    void UpdateCapacity();

    // Sends the upgrade ("Sklad/buy_and_upgrade" when the missing materials were bought in the
    // same action, else "Sklad/upgrade"), then raises the level and recomputes the capacity and
    // the fill. The caller has taken the price.
    void MakeUpgrade(bool bought);

    // Switches the fill picture on for the silo on the map now. Called after every farm load.
    static void SetFills();
    // Shows the fill picture and makes it follow every inventory add and take.
    void SetFill();
    // The fill: 0.5 while visiting, else the silo's count over the capacity of the silo on the map.
    void UpdateFill();
    // The fill picture's height is Lerp(0, defaultY, v) with v clamped to 0..1; its width stays.
    void SetFillValue(float v);
    float fill() const { return m_Fill; }
    bool hasFill() const { return m_HasFill; }

    void OnDestroy() override;

    // The building's visual component (its map id and name id) and its level component.
    engine::Ref<BaseMapObjectBehaviour> mapObjectBehaviour;
    engine::Ref<UpgradableBehaviour> upgradableBehaviour;
    // The fill picture (the silo's template) and its height when full.
    engine::Ref<engine::SpriteRenderer> fillSprite;
    float defaultY = 1;

private:
    UpgradableBehaviour* Upgradable();
    BaseMapObjectBehaviour* Visual() const;
    void Unsubscribe();

    records::MapObjectData m_Tile;
    bool m_HasInfo = false;
    bool m_HasFill = false;
    float m_Fill = 0;
    engine::EventToken m_AddedToken = 0;
    engine::EventToken m_TakenToken = 0;
};

}  // namespace farm
