#pragma once
// StoragesManager: the four storages of goods (silo, barn, consumables, decorations and
// buildings). Stand-in that keeps the counts per name and storage, as the wallet routes goods to
// it.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/json/json.h"
#include "game/core/records.h"
#include "game/farming/farming_records.h"
#include "game/farming/upgradable_behaviour.h"
#include "game/map/base_map_object_behaviour.h"

namespace farm {

// The silo or barn building on the map.
class StorageBehaviour : public engine::Behaviour {
public:
    // A storage's catalogue record (farming_records.h).
    using Info = records::StorageInfo;

    // Shows the silo's fill sprite and makes it follow the items added and taken.
    static void SetFills() {
        ++setFillsCount;
        engine::Log::Debug("StorageBehaviour.SetFills");
    }

    // The storage's map object and its upgrade component.
    engine::Ref<BaseMapObjectBehaviour> mapObjectBehaviour;
    engine::Ref<UpgradableBehaviour> upgradableBehaviour;
    // The capacity at the next upgrade level.
    int nextCapacity() const { return m_NextCapacity; }
    void SetNextCapacity(int capacity) { m_NextCapacity = capacity; }
    // Sends the upgrade command and raises the upgrade level (recorded).
    void MakeUpgrade(bool bought) {
        engine::Log::Debug("StorageBehaviour.MakeUpgrade", bought ? " bought" : "");
        upgrades.push_back(bought);
    }
    std::vector<bool> upgrades;
    // Recomputes the storage's capacity from the building's level (recorded).
    void UpdateCapacity() {
        engine::Log::Debug("StorageBehaviour.UpdateCapacity");
        ++capacityUpdates;
    }
    int capacityUpdates = 0;

private:
    int m_NextCapacity = 0;
    static inline int setFillsCount = 0;
};

// One storage: its items, their total and its capacity.
class StorageEntity {
public:
    // True when the capacity is at least the current total plus `count`.
    bool HasPlaces(int count) const { return capacity >= total + count; }

    engine::Ref<StorageBehaviour> storageBehaviour;  // none for consumables and decorations
    int capacity = 0;
    int total = 0;
    std::map<std::string, int, std::less<>> items;
};

class StoragesManager : public engine::Behaviour, public engine::SingletonAccess<StoragesManager> {
public:
    static constexpr int SILO = 0;
    static constexpr int BARN = 1;
    static constexpr int CONSUMABLES = 2;
    static constexpr int DECORATIONS = 3;

    // The four storage contents of an inventory reply (farming_records.h).
    using Data = records::StoragesData;
    // Replaces the contents (and totals) of the four storages; capacities stay.
    void SetData(const Data& data);

    // 2 for the three consumables; 0 for "agro" and "fruit"; 3 for placeable kinds; else 1.
    static int GetStorageNumber(std::string_view name);
    // -1 for the wallet names ("xp", "lvl" and the sixteen counters); else the storage number when
    // it is the silo or the barn, otherwise -1.
    static int GetSiloBarnNumber(std::string_view name);

    void AddItem(std::string_view name, int count);
    // No check: the entry goes when the count taken equals the count held.
    void RemoveItem(std::string_view name, int count);
    int ItemCount(std::string_view name) const;
    bool HasItem(std::string_view name, int count) const { return ItemCount(name) >= count; }
    // The total of the items whose name begins with `name`, in the storage of `name`, is >= count.
    bool HasStartWith(std::string_view name, int count) const;
    // The silo or barn building for its goods on the own farm; the salesman for "cv_point"; else
    // none.
    engine::Transform* TryGetTarget(std::string_view name) const;

    // Reloads the inventory from the server ("Sklad/get_sklad") and then calls back, once: when
    // the reply has been handled or after 10 s of game time, whichever comes first (a late reply is
    // still applied). A call while an update runs is dropped with its callback; while the level-up
    // window shows, the update ends without calling back.
    void UpdateData(std::function<void()> callback);
    // Applies an inventory reply; a reply that is no tree, or one without "items" (an error
    // reply), keeps the storages as they are. Either way the update is over.
    void UpdateDataHandler(const engine::JsonNode& reply);
    bool isDataUpdating() const { return m_IsDataUpdating; }
    static constexpr float UPDATE_TIMEOUT = 10.0f;

    std::array<StorageEntity, 4> storages;

private:
    engine::Task UpdateDataTask(std::function<void()> callback);
    bool m_IsDataUpdating = false;
};

}  // namespace farm
