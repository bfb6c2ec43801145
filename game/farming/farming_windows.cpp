#include "game/farming/farming_windows.h"

#include <optional>
#include <vector>

#include "game/farming/storage_behaviour.h"
#include "game/farming/storage_upgrade_ui_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/farming/upgradable_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/records/records.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"
#include "game/ui/window_links.h"

namespace farm {

void InstallFarmingWindowLinks(WindowLinks& links) {
    using Building = WindowLinks::StorageFull::Building;
    links.storageFull.building = [](StorageEntity* storage) -> std::optional<Building> {
        StorageBehaviour* building = storage ? storage->storageBehaviour() : nullptr;
        const BaseMapObjectBehaviour* mapObject = building ? building->mapObjectBehaviour.Get() : nullptr;
        if (mapObject == nullptr) return std::nullopt;
        const UpgradableBehaviour* levels = building->upgradableBehaviour.Get();
        return Building{building, mapObject->name_id, mapObject->map_id,
                        levels != nullptr && levels->HasNextUpgrade()};
    };
    // The building taken when the dialog was built gets the offer; the upgrade itself looks the
    // storage's building up again when it runs.
    links.storageFull.offerUpgrade = [](StorageEntity* storage, const Building& found) {
        StorageBehaviour* b = found.behaviour.Get();
        UIManager* ui = UIManager::Singleton();
        StorageUpgradeUIBehaviour* upgrade = ui ? ui->storageUpgradeUIBehaviour.Get() : nullptr;
        if (b == nullptr || upgrade == nullptr) return false;
        const UpgradableBehaviour* upgradable = b->upgradableBehaviour.Get();
        const bool barn = found.mapId == StoragesManager::MAP_IDS[StoragesManager::BARN];
        upgrade->Set(barn ? "storage_barn" : "storage_silo", UIText("INVENTORY_UPGRADE_WINDOW_DESC"),
                     upgradable ? upgradable->upgradeItems() : std::vector<records::Item>{},
                     b->nextCapacity(),
                     [storage](bool bought) {
                         StorageUpgradeUIBehaviour::UpgradeBuilding(storage->storageBehaviour(), bought);
                     },
                     {});
        ui->Show(upgrade->gameObject()->name);
        if (CameraManager* camera = CameraManager::Singleton())
            camera->StartMove(b->transform()->position(), {}, 0, 0, 1, false);
        return true;
    };
}

}  // namespace farm
