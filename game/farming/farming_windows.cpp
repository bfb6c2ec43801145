// The farming's answers to the windows (StoragesManager's StorageBuildingPort and
// ProductionSelectionPort): the storage-full dialog's view of the full storage's building and the
// upgrade it offers, and the selected production badge that a window's show or hide forgets.

#include <optional>
#include <vector>

#include "game/farming/production_behaviour.h"
#include "game/farming/storage_behaviour.h"
#include "game/farming/storage_upgrade_ui_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/farming/upgradable_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/records/records.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

// Follows the storage to its building and from there to the map object, and gives nullopt if a
// link is missing, a null storage included. A building without an UpgradableBehaviour is still
// reported, with the upgrade flag false.
std::optional<StorageBuildingPort::Building> StoragesManager::FullStorageBuilding(StorageEntity* storage) {
    StorageBehaviour* building = storage ? storage->storageBehaviour() : nullptr;
    const BaseMapObjectBehaviour* mapObject = building ? building->mapObjectBehaviour.Get() : nullptr;
    if (mapObject == nullptr) return std::nullopt;
    const UpgradableBehaviour* levels = building->upgradableBehaviour.Get();
    return Building{building, mapObject->name_id, mapObject->map_id,
                    levels != nullptr && levels->HasNextUpgrade()};
}

// Returns false without showing anything when the building or the upgrade window is gone. storage
// must not be null and must live until the window answers, as the callback reads its building
// again at that moment.
bool StoragesManager::OfferStorageUpgrade(StorageEntity* storage, const Building& found) {
    StorageBehaviour* b = found.behaviour.Get();
    UIManager* ui = UIManager::Singleton();
    StorageUpgradeUIBehaviour* upgrade = ui ? ui->storageUpgradeUIBehaviour.Get() : nullptr;
    if (b == nullptr || upgrade == nullptr) return false;
    const UpgradableBehaviour* upgradable = b->upgradableBehaviour.Get();
    // Only the barn is recognised by map id; any other storage is shown as the silo.
    const bool barn = found.mapId == MAP_IDS[BARN];
    upgrade->Set(barn ? "storage_barn" : "storage_silo", UIText("INVENTORY_UPGRADE_WINDOW_DESC"),
                 upgradable ? upgradable->upgradeItems() : std::vector<records::Item>{}, b->nextCapacity(),
                 [storage](bool bought) {
                     StorageUpgradeUIBehaviour::UpgradeBuilding(storage->storageBehaviour(), bought);
                 },
                 {});
    ui->Show(upgrade->gameObject()->name);
    // The camera is optional: without it the window is still shown and the offer still counts as
    // made.
    if (CameraManager* camera = CameraManager::Singleton())
        camera->StartMove(b->transform()->position(), {}, 0, 0, 1, false);
    return true;
}

// The selection is a static member, so one assignment clears it for all the production badges.
void StoragesManager::ClearProductionSelection() {
    ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = nullptr;
}

}  // namespace farm
