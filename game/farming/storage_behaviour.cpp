/*
 * Ties a silo or barn on the map to its entry in StoragesManager and draws how full the silo is.
 * SetInfo supplies the catalogue record, SetData the placement and level, and from these
 * UpdateCapacity writes the limits into the storage entry. The fill is computed from that entry,
 * so capacity has to be updated before the fill. SetFill also subscribes to the inventory events,
 * which keep the fill current until Unsubscribe.
 */
#include "game/farming/storage_behaviour.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/core/catalogue.h"
#include "game/core/farm_state.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/farming/storages_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/kind_placement.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/records/map_records.h"

namespace farm {

namespace {
constexpr std::uint64_t SILO_MAP_ID = StoragesManager::MAP_IDS[StoragesManager::SILO];
// A visited farm's silo is drawn half full, whatever the player's own stock is.
constexpr float VISITING_FILL = 0.5f;

}  // namespace

// Hands the name to the visual and the upgrade list to the upgradable component, which is added
// here if the building has none.
void StorageBehaviour::SetInfo(const Info& value) {
    m_Info = value;
    m_HasInfo = true;
    if (BaseMapObjectBehaviour* visual = Visual()) visual->name_id = value.name_id;
    if (UpgradableBehaviour* upgradable = Upgradable()) upgradable->info = value.upgrades;
}

// Looks the record up by the tile's name only if SetInfo hasn't run yet; a record set earlier is
// kept.
void StorageBehaviour::SetData(const Data& value) {
    if (!m_HasInfo) {
        const MainManager* main = MainManager::Singleton();
        const Info* record = main ? main->tables().storages_info.Find(value.tile.name_id) : nullptr;
        if (record != nullptr) {
            SetInfo(*record);
        } else {
            engine::Log::Warning("StorageBehaviour: no catalogue record of ", value.tile.name_id,
                                 "; its capacity stays at no limit");
        }
    }
    ApplyPlacement(*this, value.tile);
    // The level goes in before UpdateCapacity runs, since capacity depends on it. A negative level
    // is stored as 0.
    if (UpgradableBehaviour* upgradable = Upgradable()) upgradable->SetLvl(std::max(0, value.lvl));
    m_Tile = value.tile;
    // On a visit the capacity isn't touched here, and without a record there is nothing to compute
    // it from.
    if (!IsVisiting() && m_HasInfo) UpdateCapacity();
}

StorageBehaviour::Data StorageBehaviour::data() const {
    Data out;
    out.tile = m_Tile;
    out.lvl = level();
    return out;
}

// Capacity is the running total of the increases up to and including the level. With increases 50,
// 25, 25, level 0 gives 50 and level 1 gives 75; level 9 is cut to the last index, 2, and gives
// 100. An empty list means no limit.
int StorageBehaviour::CalculateCapacity(const Info& info, int level) {
    if (info.increase_upgrades.empty()) return StorageEntity::NO_LIMIT;
    const auto last = static_cast<int>(info.increase_upgrades.size()) - 1;
    const int upTo = std::clamp(level, 0, last);
    // Summed in a wider type, so large increases are clamped to NO_LIMIT instead of overflowing
    // int.
    long long sum = 0;
    for (int i = 0; i <= upTo; ++i) sum += info.increase_upgrades[static_cast<std::size_t>(i)];
    return static_cast<int>(std::clamp<long long>(sum, 0, StorageEntity::NO_LIMIT));
}

// Looks for the component without adding one, unlike Upgradable(), so asking for the level never
// changes the object. No component counts as level 0.
int StorageBehaviour::level() const {
    const UpgradableBehaviour* upgradable = upgradableBehaviour.Get();
    if (upgradable == nullptr) upgradable = GetComponent<UpgradableBehaviour>();
    return upgradable ? upgradable->lvl() : 0;
}

std::uint64_t StorageBehaviour::mapId() const {
    const BaseMapObjectBehaviour* visual = Visual();
    return visual ? visual->map_id : 0;
}

// MAP_IDS and storages share their numbering: the index at which the id is found picks the entry.
// Null when the manager is missing or the id belongs to neither building.
StorageEntity* StorageBehaviour::storage() const {
    StoragesManager* manager = StoragesManager::Singleton();
    if (manager == nullptr) return nullptr;
    const std::uint64_t id = mapId();
    for (std::size_t number = 0; number < StoragesManager::MAP_IDS.size(); ++number)
        if (StoragesManager::MAP_IDS[number] == id) return &manager->storages[number];
    return nullptr;
}

// Keeps two limits apart: currentMapCapacity belongs to the farm on screen, capacity to the
// player. If the player's silo holds 100 and the visited one 250, the entry ends up with 250 and
// 100.
void StorageBehaviour::UpdateCapacity() {
    StorageEntity* entity = storage();
    if (entity == nullptr) {
        engine::Log::Warning("StorageBehaviour.UpdateCapacity: map object ", mapId(),
                             " is neither silo nor barn");
        return;
    }
    const int own = capacity();
    entity->currentMapCapacity = own;
    if (!IsVisiting()) {
        entity->capacity = own;
        // Remembered per map id at home, because on a visit this building carries the other farm's
        // level and the player's limit can't be computed from it.
        StorageEntity::userCapacityDictionary[mapId()] = own;
        return;
    }
    const auto remembered = StorageEntity::userCapacityDictionary.find(mapId());
    if (remembered != StorageEntity::userCapacityDictionary.end()) {
        entity->capacity = remembered->second;
    } else {
        // The own farm is loaded before any visit; should it not have been, the own capacity
        // stays as it is rather than taking the visited farm's.
        engine::Log::Warning("StorageBehaviour.UpdateCapacity: no own capacity remembered for ", mapId());
    }
}

// Sends the command to the server, then starts the local upgrade. The name comes from the visual,
// or from the record when there is no visual.
void StorageBehaviour::MakeUpgrade(bool bought) {
    const BaseMapObjectBehaviour* visual = Visual();
    if (WWWManager* www = WWWManager::Singleton()) {
        www->Upgrade_Storage(visual ? visual->name_id : m_Info.name_id, bought);
        // The merged purchase spends rubies: an older reply must not bring them back.
        if (bought)
            if (ProfileManager* profile = ProfileManager::Singleton()) profile->RecordRubySpend();
    }
    UpgradableBehaviour* upgradable = Upgradable();
    if (upgradable == nullptr) return;
    // The follow-up work sits in the callback because it depends on the new level. Capacity goes
    // first, as the fill divides by it.
    upgradable->MakeUpgrade([this] {
        UpdateCapacity();
        UpdateFill();
    });
}

void StorageBehaviour::SetFills() {
    engine::Log::Debug("StorageBehaviour.SetFills");
    const MapObjectsManager* map = MapObjectsManager::Singleton();
    // Only the silo is looked up; without a map or a silo on it, nothing happens.
    BaseMapObjectBehaviour* silo = map ? map->GetBaseMapObject(SILO_MAP_ID) : nullptr;
    if (StorageBehaviour* building = silo ? silo->GetComponent<StorageBehaviour>() : nullptr)
        building->SetFill();
}

void StorageBehaviour::SetFill() {
    // The sprite's parent is what gets switched on, so the fill appears together with whatever
    // else hangs under that parent.
    if (engine::SpriteRenderer* sprite = fillSprite.Get())
        if (engine::Transform* parent = sprite->transform()->parent()) parent->gameObject()->SetActive(true);
    UpdateFill();
    if (m_HasFill) return;  // subscribed once, whatever the number of farm loads
    MainManager* main = MainManager::Singleton();
    // m_HasFill stays false here, so a later call can still subscribe.
    if (main == nullptr) return;
    engine::Ref<StorageBehaviour> self(this);
    // One handler serves both events and ignores the item and count, since UpdateFill recounts the
    // whole silo. It holds a Ref, so an event that outlives the building is harmless.
    auto follow = [self](const std::string&, int) {
        if (StorageBehaviour* building = self.Get()) building->UpdateFill();
    };
    m_AddedToken = main->OnInventoryAdded.Add(follow);
    m_TakenToken = main->OnInventoryTaken.Add(follow);
    m_HasFill = true;
}

// Reads the silo's entry whichever building this is. Holding 30 of 120 gives 0.25.
void StorageBehaviour::UpdateFill() {
    if (IsVisiting()) {
        SetFillValue(VISITING_FILL);
        return;
    }
    const StoragesManager* manager = StoragesManager::Singleton();
    if (manager == nullptr) return;
    const StorageEntity& silo = manager->storages[StoragesManager::SILO];
    const int capacityNow = silo.currentMapCapacity;
    // The division is done in double, as integers would round every partial fill down to 0. A
    // capacity of 0 would divide by zero, so it is drawn as full.
    SetFillValue(capacityNow > 0 ? static_cast<float>(static_cast<double>(silo.count()) / capacityNow)
                                 : 1.0f);
}

// Stock above capacity is drawn as full. The value is remembered even when there is no sprite to
// show it.
void StorageBehaviour::SetFillValue(float v) {
    m_Fill = std::clamp(v, 0.0f, 1.0f);
    engine::SpriteRenderer* sprite = fillSprite.Get();
    if (sprite == nullptr) return;
    const engine::Vector2 size = sprite->size();
    // The height is taken from defaultY, not from the current size, so repeated updates don't
    // shrink the sprite further. With defaultY 2, a fill of 0.25 gives 0.5; the width is kept.
    sprite->SetSize({size.x, defaultY * m_Fill});
}

void StorageBehaviour::OnDestroy() {
    Unsubscribe();
}

// Does nothing unless SetFill subscribed, so the tokens are used only once they are set. The flag
// is cleared even when MainManager is already gone, which lets SetFill subscribe afresh.
void StorageBehaviour::Unsubscribe() {
    if (!m_HasFill) return;
    if (MainManager* main = MainManager::Singleton()) {
        main->OnInventoryAdded.Remove(m_AddedToken);
        main->OnInventoryTaken.Remove(m_TakenToken);
    }
    m_HasFill = false;
}

// Tries the stored reference, then the object's components, then adds one, and stores the result
// so that later calls stop at the first step.
UpgradableBehaviour* StorageBehaviour::Upgradable() {
    if (UpgradableBehaviour* upgradable = upgradableBehaviour.Get()) return upgradable;
    UpgradableBehaviour* upgradable = GetComponent<UpgradableBehaviour>();
    if (upgradable == nullptr) upgradable = gameObject()->AddComponent<UpgradableBehaviour>();
    upgradableBehaviour = upgradable;
    return upgradable;
}

// Being const, it doesn't store what it finds, and it never adds a component; callers have to
// handle null.
BaseMapObjectBehaviour* StorageBehaviour::Visual() const {
    if (BaseMapObjectBehaviour* visual = mapObjectBehaviour.Get()) return visual;
    return GetComponent<BaseMapObjectBehaviour>();
}

}  // namespace farm
