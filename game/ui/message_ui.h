#pragma once
// MessageDialogUIBehaviour: the message dialogs. Stand-in with the storage the storage-full dialog
// is built for.

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace farm {

class StorageEntity;

class MessageDialogUIBehaviour : public engine::Behaviour {
public:
    // Builds and requests the storage-full dialog for a storage that lacks room.
    void SetStorageEntity(StorageEntity* storage) {
        engine::Log::Debug("MessageDialogUIBehaviour.SetStorageEntity");
        m_StorageEntity = storage;
    }
    StorageEntity* storageEntity() const { return m_StorageEntity; }

private:
    StorageEntity* m_StorageEntity = nullptr;
};

}  // namespace farm
