/*
 * Ties an animal house's catalogue record and saved record to the components beside it. SetInfo
 * hands the name id to the visual component and the slot prices to the level component; SetData
 * applies the placement and the level; data() reads these values back from the components, not
 * from a copy kept here. The number of extra slots bought lives in the level component, so the
 * slot count, the next level requirement and the upgrade request all derive from lvl().
 */
#include "game/farming/animal_house_behaviour.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/farming/upgradable_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/net/www_manager.h"

namespace farm {

BaseMapObjectBehaviour* AnimalHouseBehaviour::Visual() const {
    return GetComponent<BaseMapObjectBehaviour>();
}

MapObjectBehaviour* AnimalHouseBehaviour::mapObjectBehaviour() const {
    return GetComponent<MapObjectBehaviour>();
}

// Adds the component when the object has none, so SetInfo, SetData and MakeUpgrade use the result
// unchecked.
UpgradableBehaviour* AnimalHouseBehaviour::upgradableBehaviour() {
    if (UpgradableBehaviour* upgradable = m_Upgradable.Get()) return upgradable;
    UpgradableBehaviour* upgradable = GetComponent<UpgradableBehaviour>();
    if (upgradable == nullptr) upgradable = gameObject()->AddComponent<UpgradableBehaviour>();
    m_Upgradable = upgradable;
    return upgradable;
}

// This overload can neither add nor cache the component and may return null; lvl() then counts 0
// extra slots.
const UpgradableBehaviour* AnimalHouseBehaviour::upgradableBehaviour() const {
    if (const UpgradableBehaviour* upgradable = m_Upgradable.Get()) return upgradable;
    return GetComponent<UpgradableBehaviour>();
}

void AnimalHouseBehaviour::SetInfo(const Info& value) {
    // The placement component has put the node at the footprint's centre already.
    if (BaseMapObjectBehaviour* visual = Visual()) visual->name_id = value.name_id;
    upgradableBehaviour()->info = value.slots.upgrades;
    m_Info = value;
}

void AnimalHouseBehaviour::SetData(const Data& value) {
    ApplyPlacement(*this, value.tile);
    upgradableBehaviour()->SetLvl(std::max(0, value.lvl));
}

AnimalHouseBehaviour::Data AnimalHouseBehaviour::data() const {
    Data out;
    if (const BaseMapObjectBehaviour* visual = Visual()) {
        out.tile.map_id = visual->map_id;
        out.tile.name_id = visual->name_id;
    }
    if (const MapObjectBehaviour* placement = mapObjectBehaviour()) {
        out.tile.x = placement->m_BottomIndexes.x;
        out.tile.y = placement->m_BottomIndexes.y;
        out.tile.r = placement->isRotated;
    }
    out.lvl = lvl();
    return out;
}

int AnimalHouseBehaviour::lvl() const {
    const UpgradableBehaviour* upgradable = upgradableBehaviour();
    return upgradable ? upgradable->lvl() : 0;
}

int AnimalHouseBehaviour::slots() const {
    return m_Info.slots.slots_start + lvl();
}

int AnimalHouseBehaviour::upgradeLvl() const {
    // The list is indexed by the extra slots already bought: at level 2 the next slot's
    // requirement is entry 2, the third one.
    const int next = lvl();
    if (next < 0 || next >= static_cast<int>(m_Info.lvl_upgrades.size())) return 0;
    return m_Info.lvl_upgrades[static_cast<std::size_t>(next)];
}

void AnimalHouseBehaviour::MakeUpgrade() {
    const BaseMapObjectBehaviour* visual = Visual();
    if (WWWManager* www = WWWManager::Singleton(); www != nullptr && visual != nullptr)
        www->Upgrade_AnimalHouse(visual->map_id, slots() + 1);
    else
        engine::Log::Error(
            "AnimalHouseBehaviour.MakeUpgrade: no server client or map object; the slot is not sent");
    // Raised last, because the request counts slots() before the purchase: 3 starting slots and 1
    // bought ask for slot 5, and raising first would ask for 6.
    upgradableBehaviour()->MakeUpgrade();
}

}  // namespace farm
