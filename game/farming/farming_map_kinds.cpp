/*
 * Fills the map's kinds table so that the map can make farming objects from a name id. Storages,
 * trees, animals, rare animals and animal houses are registered with a finder that returns the
 * catalogue row for a name id, or null. Production buildings bring their own maker,
 * MakeProduction, and fields are registered with no record at all.
 */
#include "game/farming/farming_map_kinds.h"

#include <string>

#include "engine/core/log.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/core/store_manager.h"
#include "game/map/map_kinds.h"
#include "game/map/map_object_kind.h"
#include "game/records/farming_records.h"

namespace farm {

namespace {

constexpr const char* NAME_ID_WORKSHOP = "production_workshop";

// A record of the shop's catalogue by name id; none without the store.
template <auto Member>
auto StoreRecord(const std::string& nameId)
    -> decltype((std::declval<const StoreManager&>().*Member).Find(nameId)) {
    // The store is looked up on every call, so registration may run before the store exists; until
    // then a lookup gives null.
    const StoreManager* store = StoreManager::Singleton();
    return store ? (store->*Member).Find(nameId) : nullptr;
}

// A production building missing from the catalogue is made without record or name id; the
// workshop stands mirrored and built from the start.
void MakeProduction(MapKindMaking& making) {
    const records::ProductionInfo* info = StoreRecord<&StoreManager::productions_info>(making.nameId);
    if (info == nullptr) {
        engine::Log::Warning("MapObjectBehaviour.Instantiate not found\n", making.nameId);
        making.LeaveUnnamed();
        return;
    }
    making.Name();
    // The two branches differ in order: the workshop is mirrored and takes its record before its
    // kinds are marked built, and is centred last; other buildings are centred first and then take
    // the record.
    if (making.nameId == NAME_ID_WORKSHOP) {
        making.placement.SetRotated(true);
        making.HandToKinds(info);
        for (MapObjectKind* kind : making.placement.gameObject()->GetComponents<MapObjectKind>())
            kind->SetBuiltFromStart();
        making.Centre();
    } else {
        making.Centre();
        making.HandToKinds(info);
    }
}

}  // namespace

void RegisterFarmingMapKinds() {
    // Storage rows live in MainManager's tables, not in the store, so StoreRecord can't serve
    // them.
    MapKinds::RegisterWithRecords<records::StorageInfo>(
        "storage", [](const std::string& nameId) -> const records::StorageInfo* {
            const MainManager* main = MainManager::Singleton();
            return main ? main->tables().storages_info.Find(nameId) : nullptr;
        });
    MapKinds::RegisterWithRecords<records::TreeInfo>("tree", StoreRecord<&StoreManager::trees_info>);
    MapKinds::RegisterWithRecords<records::AnimalInfo>("animal", StoreRecord<&StoreManager::animals_info>);
    MapKinds::RegisterWithRecords<records::RareAnimalInfo>("rareanimal",
                                                           StoreRecord<&StoreManager::rareAnimals_info>);
    MapKinds::RegisterWithRecords<records::AnimalHouseInfo>("animalhouse",
                                                            StoreRecord<&StoreManager::animalHouses_info>);
    MapKinds::Register({"production", "production", MakeProduction});
    MapKinds::RegisterPlain("field");
}

}  // namespace farm
