#pragma once
// StoragesManager: the player's goods that are no wallet counter, in four storages by storage
// number: 0 the silo ("agro" and "fruit"), 1 the barn (every other good), 2 the consumables, 3 the
// placeable objects put away (the inventory). The wallet routes every add, take, count and room
// check of such a good here. Adds are never refused; the room check (HasPlaces) is asked first by
// the callers that must keep the silo and the barn within their capacities. The contents are the
// client's view of the server's inventory: nothing here sends a request, except UpdateData, which
// reloads them. The silo's and barn's buildings (StorageBehaviour) set their capacities.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/json/json.h"
#include "game/core/storage_port.h"
#include "game/farming/storage_behaviour.h"
#include "game/map/inventory_port.h"
#include "game/records/farming_records.h"
#include "game/records/records.h"
#include "game/ui/production_selection_port.h"
#include "game/ui/storage_building_port.h"

namespace farm {

// One storage: its goods by name id, their running total and its capacities. A plain object;
// StoragesManager owns the four of the player.
class StorageEntity {
public:
    using Items = std::map<std::string, int, std::less<>>;
    // No limit: the capacity of a storage until its building sets one, and of storages 2 and 3.
    static constexpr int NO_LIMIT = std::numeric_limits<int>::max();

    // An empty storage, or one holding `items`; both capacities NO_LIMIT, the sorted view unbuilt.
    StorageEntity() = default;
    explicit StorageEntity(Items items) { SetItems(std::move(items)); }

    const Items& items() const { return m_items; }
    // Stores the goods and recomputes their total.
    void SetItems(Items items);

    // Adds n of the name (a name not held starts at n). Never refused: a storage may hold more
    // than its capacity.
    void AddItem(std::string_view name, int n);
    // Takes n of the name without checking what is held: a take that brings a name to exactly 0
    // removes it; any other rest stays, also a negative one (a name not held gets -n).
    void RemoveItem(std::string_view name, int n);
    int ItemCount(std::string_view name) const;
    // The name is held with a count other than 0.
    bool HasItem(std::string_view name) const { return ItemCount(name) != 0; }
    // Room for n more units: capacity >= count + n (equality passes, so a storage may be filled
    // exactly to its capacity). The sum is taken in 64 bits, so no n wraps past the capacity.
    bool HasPlaces(long long n) const { return static_cast<long long>(capacity) >= m_Count + n; }
    // The sum of the counts of every name that begins with the prefix.
    int StartWithCount(std::string_view prefix) const;

    // The names, largest count first (ties in name order). The same list is returned until the
    // next change of the goods; callers copy it before changing it.
    const std::vector<std::string>& sortedNameIds() const;

    // The silo's or barn's building on the map now (the visited farm's while visiting): found by
    // this entity's place among the player's storages (0 silo, 1 barn); none for storages 2 and 3
    // and for an entity that is not one of the player's storages.
    StorageBehaviour* storageBehaviour() const;

    // The running total of every unit of every name in this storage: what counts against the
    // capacity.
    long long count() const { return m_Count; }

    // The player's own capacity of this storage.
    int capacity = NO_LIMIT;
    // The capacity of the silo or barn that stands on the map now (own or visited).
    int currentMapCapacity = NO_LIMIT;
    // The player's own capacity by building map id (silo 201, barn 202), written whenever the own
    // farm's silo or barn computes its capacity and read while another farm is visited. Kept
    // across farm loads.
    static inline std::map<std::uint64_t, int> userCapacityDictionary;

private:
    Items m_items;
    mutable bool m_IsSorted = false;
    mutable std::vector<std::string> m_SortedNameIds;
    long long m_Count = 0;
};

// Also the farming's answers to the windows (farming_windows.cpp): the storage-full dialog's view
// of the full storage's building and the upgrade it offers, and the end of a production badge's
// selection that every window's show and hide asks for; and the core's storage port
// (game/core/storage_port.h).
class StoragesManager : public engine::Behaviour,
                        public engine::SingletonAccess<StoragesManager>,
                        public StorageBuildingPort,
                        public ProductionSelectionPort,
                        public StoragePort,
                        public InventoryPort {
public:
    std::optional<Building> FullStorageBuilding(StorageEntity* storage) override;
    // The building taken when the dialog was built gets the offer; the upgrade itself looks the
    // storage's building up again when it runs.
    bool OfferStorageUpgrade(StorageEntity* storage, const Building& building) override;
    void ClearProductionSelection() override;
    // InventoryPort (game/map/inventory_port.h): the inventory's reload (UpdateData) and each
    // storage's goods.
    bool RefreshInventory(std::function<void()> callback) override;
    long long StoredCount(int storage) const override;
    std::vector<std::string> StoredNames(int storage) const override;

    // Storage numbers.
    static constexpr int SILO_STORAGE_NUMBER = 0;        // "agro" and "fruit" goods
    static constexpr int BARN_STORAGE_NUMBER = 1;        // every good no other rule takes
    static constexpr int CONSUMABLE_STORAGE_NUMBER = 2;  // the three consumables
    static constexpr int DECORATION_STORAGE_NUMBER = 3;  // placeable objects put away
    static constexpr int SILO = SILO_STORAGE_NUMBER;
    static constexpr int BARN = BARN_STORAGE_NUMBER;
    static constexpr int CONSUMABLES = CONSUMABLE_STORAGE_NUMBER;
    static constexpr int DECORATIONS = DECORATION_STORAGE_NUMBER;
    static constexpr int STORAGES_COUNT = 4;
    // The map ids of the silo's and the barn's buildings, by storage number.
    static constexpr std::array<std::uint64_t, 2> MAP_IDS = {201, 202};

    // The four storage contents of an inventory reply (farming_records.h).
    using Data = records::StoragesData;
    // Replaces the four storages whole by new ones built from the bundle: their goods are the
    // bundle's and both capacities are back to no limit until the silo and barn buildings set
    // them again. The entities stay at their places, so a kept StorageEntity* reads the new one.
    void SetData(const Data& data);
    // The four storages' goods as a bundle, each in its storage's name order.
    Data data() const;
    // Four empty storages.
    void Initialize();

    // 2 for the three consumables; 0 for "agro" and "fruit"; 3 for placeable kinds; else 1.
    static int GetStorageNumber(std::string_view name);
    // -1 for the wallet names ("xp", "lvl" and the sixteen counters); else the storage number when
    // it is the silo or the barn, otherwise -1.
    static int GetSiloBarnNumber(std::string_view name);

    // The storage of the name's storage number.
    StorageEntity& GetStorage(std::string_view name) {
        return storages[static_cast<std::size_t>(GetStorageNumber(name))];
    }
    const StorageEntity& GetStorage(std::string_view name) const {
        return storages[static_cast<std::size_t>(GetStorageNumber(name))];
    }

    // Called by the wallet only (ProfileManager::AddItem / TakeItem), which raises the inventory
    // events; nothing is sent from here.
    void AddItem(std::string_view name, int count) override { GetStorage(name).AddItem(name, count); }
    void RemoveItem(std::string_view name, int count) override { GetStorage(name).RemoveItem(name, count); }
    int ItemCount(std::string_view name) const override { return GetStorage(name).ItemCount(name); }
    bool HasItem(std::string_view name, int count) const override { return ItemCount(name) >= count; }
    bool HasPlaces(std::string_view name, long long n) const { return GetStorage(name).HasPlaces(n); }
    // The sum over the names that begin with the prefix, in the storage the prefix itself is
    // routed to.
    int StartWithCount(std::string_view prefix) const { return GetStorage(prefix).StartWithCount(prefix); }
    bool HasStartWith(std::string_view prefix, int count) const override {
        return StartWithCount(prefix) >= count;
    }
    // The first storage the goods do not fit into, each storage counting the goods routed to it
    // in list order (wallet counters take no place); null when they all fit.
    StorageEntity* FullStorage(const std::vector<records::Item>& items) override;
    // The good is kept in the silo or the barn.
    bool InSiloOrBarn(std::string_view name) const override { return GetSiloBarnNumber(name) != -1; }
    // The silo or barn building for its goods on the own farm; the salesman for "cv_point"; else
    // none.
    engine::Transform* TryGetTarget(std::string_view name) const override;

    // Reloads the inventory from the server ("Sklad/get_sklad") and then calls back, once: when
    // the reply has been handled or after 10 s of game time, whichever comes first (a late reply is
    // still applied). A call while an update runs is dropped with its callback; while the level-up
    // window shows, the update ends without calling back.
    void UpdateData(std::function<void()> callback);
    // Applies an inventory reply and asks the silo and then the barn to recompute their
    // capacities; a reply that is no tree, or one without "items" (an error reply), keeps the
    // storages as they are. Either way the update is over.
    void UpdateDataHandler(const engine::JsonNode& reply);
    bool isDataUpdating() const { return m_IsDataUpdating; }
    static constexpr float UPDATE_TIMEOUT = 10.0f;

    // Index = storage number.
    std::array<StorageEntity, STORAGES_COUNT> storages;

private:
    engine::Task UpdateDataTask(std::function<void()> callback);
    bool m_IsDataUpdating = false;
};

}  // namespace farm
