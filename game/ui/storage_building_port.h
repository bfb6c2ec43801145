#pragma once
// StorageBuildingPort: what the storage-full dialog (MessageDialogUIBehaviour::SetStorageEntity)
// asks of the farming: the full storage's building on the map, and the upgrade it offers for it.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/port.h"

namespace farm {

class StorageBehaviour;
class StorageEntity;

struct StorageBuildingPort : engine::PortFace {
    // The full storage's building on the map, as the dialog found it.
    struct Building {
        engine::Ref<StorageBehaviour> behaviour;
        std::string nameId;
        std::uint64_t mapId = 0;
        // The building has a next level to upgrade to.
        bool canUpgrade = false;
    };

    // The storage's building; nullopt without the storages or without its building on the map.
    virtual std::optional<Building> FullStorageBuilding(StorageEntity* storage) = 0;
    // Fills and shows the upgrade window for the building (the upgrade itself runs on the storage)
    // and moves the camera to the building; false when the building is gone or there is no
    // upgrade window.
    virtual bool OfferStorageUpgrade(StorageEntity* storage, const Building& building) = 0;

    struct Null;
};

// Without the farming a storage reads as having no building, and no upgrade is offered.
struct StorageBuildingPort::Null final : StorageBuildingPort {
    std::optional<Building> FullStorageBuilding(StorageEntity*) override { return std::nullopt; }
    bool OfferStorageUpgrade(StorageEntity*, const Building&) override { return false; }
};

}  // namespace farm
