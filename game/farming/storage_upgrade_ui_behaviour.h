#pragma once
// The storage upgrade window and the upgrade-complete window. Stand-ins that keep what they were
// filled with.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/core/records.h"

namespace farm {

class StorageUpgradeUIBehaviour : public engine::Behaviour {
public:
    // Fills the window: the storage, a description, the materials, the next capacity; `OnUpgrade`
    // runs when the player upgrades (true when the missing materials were bought for rubies).
    void Set(const std::string& storageNameId, const std::string& description,
             std::vector<records::Item> items, int nextCapacity, std::function<void(bool)> onUpgrade,
             std::function<void()> onBack) {
        engine::Log::Debug("StorageUpgradeUIBehaviour.Set ", storageNameId);
        this->storageNameId = storageNameId;
        this->description = description;
        this->items = std::move(items);
        this->nextCapacity = nextCapacity;
        OnUpgrade = std::move(onUpgrade);
        OnBack = std::move(onBack);
    }
    std::string storageNameId;
    std::string description;
    std::vector<records::Item> items;
    int nextCapacity = 0;
    std::function<void(bool)> OnUpgrade;
    std::function<void()> OnBack;
};

class StorageUpgradeCompleteUIBehaviour : public engine::Behaviour {
public:
    // Fills the window; `OnOk` runs on its button.
    void Set(const std::string& storageNameId, int oldCapacity, int newCapacity, std::function<void()> onOk) {
        engine::Log::Debug("StorageUpgradeCompleteUIBehaviour.Set ", storageNameId);
        this->storageNameId = storageNameId;
        this->oldCapacity = oldCapacity;
        this->newCapacity = newCapacity;
        OnOk = std::move(onOk);
    }
    std::string storageNameId;
    int oldCapacity = 0;
    int newCapacity = 0;
    std::function<void()> OnOk;
};

}  // namespace farm
