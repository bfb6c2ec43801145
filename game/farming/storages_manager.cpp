/*
 * Sorts goods by name into four storages, keeps each storage's counts and running total, and
 * rebuilds all four from the server's inventory reply. A reload runs from UpdateData into the
 * UpdateDataTask coroutine, which sends the request and then waits frame by frame on
 * m_IsDataUpdating; UpdateDataHandler clears that flag when the reply arrives. Applying a reply
 * replaces the entities whole, which also lifts their capacities, so the silo and barn buildings
 * are asked to recompute theirs afterwards. Sums are taken in 64 bits and a name's count is cut
 * back to 32 only when stored.
 */
#include "game/farming/storages_manager.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/time.h"
#include "game/core/main_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/records/farming_records.h"
#include "game/records/records.h"
#include "game/records/statics.h"
#include "game/ui/ui_manager.h"

namespace farm {

// The consumables are matched by whole name before the type is looked at. Whatever matches no rule
// falls to the barn, an unknown name included, so the result is always 0 to 3 and callers index
// storages with it unchecked.
int StoragesManager::GetStorageNumber(std::string_view name) {
    if (MainManager::IsConsumable(name)) return CONSUMABLES;
    const std::string type = MainManager::GetNameType(name);
    if (type == MainManager::TYPE_PLANT || type == MainManager::TYPE_FRUIT) return SILO;
    if (MainManager::StringEquals(type, {MainManager::TYPE_PRODUCTION, MainManager::TYPE_DECORATION,
                                         MainManager::TYPE_DECORATION_TILE, MainManager::TYPE_FENCE,
                                         MainManager::TYPE_ANIMAL, MainManager::TYPE_RARE_ANIMAL,
                                         MainManager::TYPE_AUTO_BUILDING, MainManager::TYPE_ANIMAL_HOUSE}))
        return DECORATIONS;
    return BARN;
}

int StoragesManager::GetSiloBarnNumber(std::string_view name) {
    if (name == MainManager::NAME_ID_XP || name == MainManager::NAME_ID_LVL || MainManager::IsCurrency(name))
        return -1;
    // GetStorageNumber has no answer for "no storage", which is why the wallet names had to be
    // turned away above.
    const int number = GetStorageNumber(name);
    return number == SILO || number == BARN ? number : -1;
}

// Goods for the same storage add up along the list. With 5 places left in the silo, entries of 3
// and 4 silo goods pass at 3 and fail at 7, so the silo is returned although either entry alone
// would fit. The pointer refers into storages and is not the caller's to delete.
StorageEntity* StoragesManager::FullStorage(const std::vector<records::Item>& items) {
    long long totals[4] = {0, 0, 0, 0};
    for (const records::Item& item : items) {
        if (MainManager::IsCurrency(item.name_id)) continue;
        const int n = GetStorageNumber(item.name_id);
        StorageEntity& storage = storages[static_cast<std::size_t>(n)];
        const long long needed = totals[n] + item.count;
        if (!storage.HasPlaces(needed)) return &storage;
        totals[n] = needed;
    }
    return nullptr;
}

namespace {
// Event goods and the salesman's currency that the inventory reply lists but no storage keeps.
constexpr std::string_view NOT_STORED[] = {"material_snowflake", "material_valentine_2018", "cv_point"};

// The player's own capacities outlive farm loads and restarts; the game's one reset empties them.
const engine::RegisterReset storagesReset(GameStatics(), "storages", engine::ResetStage::State,
                                          [] { StorageEntity::userCapacityDictionary.clear(); });

// A count as the storages keep it (32 bits, wrapping as the server's integers do) from a sum taken
// without overflow.
int Wrapped(long long value) {
    // The conversion is modulo 2^32: 2147483647 + 1 becomes -2147483648.
    return static_cast<int>(value);
}
}  // namespace

records::StoragesData::StoragesData(const engine::JsonNode& inventoryReply) {
    // Where each client name stands (its list and place), so that a name met again adds to its
    // entry without a search of the list: a large inventory holds thousands of names.
    std::unordered_map<std::string, std::pair<std::vector<Item>*, std::size_t>> placed;
    for (const engine::JsonMember& entry : inventoryReply["items"]) {
        const int count = entry.value.AsInt();
        if (count == 0) continue;
        if (std::find(std::begin(NOT_STORED), std::end(NOT_STORED), entry.key) != std::end(NOT_STORED))
            continue;
        std::string name = WWWManager::GetNameId_Client(std::string(entry.key));
        std::vector<Item>& list = (*this)[static_cast<std::size_t>(StoragesManager::GetStorageNumber(name))];
        // The list's size is taken before the append below, so it is the index the new item will
        // get. An index is kept and not an Item pointer because a growing vector moves its items.
        // The key is a copy, which leaves name free to be moved into the list.
        const auto [at, fresh] = placed.try_emplace(name, &list, list.size());
        if (!fresh) {
            Item& same = (*at->second.first)[at->second.second];
            same.count = Wrapped(static_cast<long long>(same.count) + count);
        } else {
            list.emplace_back(std::move(name), count);
        }
    }
}

void StoragesManager::UpdateData(std::function<void()> callback) {
    if (m_IsDataUpdating) {
        engine::Log::Debug("StoragesManager.UpdateData: an update runs; this call is dropped");
        return;
    }
    StartCoroutine(UpdateDataTask(std::move(callback)), "StoragesManager.UpdateData");
}

engine::Task StoragesManager::UpdateDataTask(std::function<void()> callback) {
    float timer = 0;
    // Raised before the request goes out: a reply handled inside LoadInventory itself then clears
    // it for good and the wait below ends at once. Raised afterwards, it would hide that reply and
    // the wait would run to the timeout.
    m_IsDataUpdating = true;
    if (WWWManager* www = WWWManager::Singleton()) {
        www->LoadInventory([this](const engine::JsonNode& reply) { UpdateDataHandler(reply); });
    } else {
        engine::Log::Error("StoragesManager.UpdateData: the scene has no WWWManager");
        // With nobody to answer, the flag drops here, the loop is skipped and the callback still
        // runs.
        m_IsDataUpdating = false;
    }
    while (m_IsDataUpdating && timer < UPDATE_TIMEOUT) {
        timer += engine::Time::deltaTime();
        // Leaves only the wait: the request stays under way and its reply is still applied by
        // UpdateDataHandler.
        if (UIManager::IsCurrentWindowLevelUp()) co_return;
        co_await engine::EndOfFrame();
    }
    if (callback) callback();
}

void StoragesManager::UpdateDataHandler(const engine::JsonNode& reply) {
    // The update ends with any reply, so that a later one can run and call back.
    m_IsDataUpdating = false;
    if (reply.IsNone()) {
        engine::Log::Warning("StoragesManager.UpdateData: the inventory reply is no JSON; the storages stay");
        return;
    }
    if (!reply["items"].IsObject()) {
        engine::Log::Warning(
            "StoragesManager.UpdateData: the inventory reply has no \"items\"; the storages stay");
        return;
    }
    // Must come before the capacity update, since the new entities start at NO_LIMIT. Both checks
    // above return before this point because a reply without goods would otherwise replace the
    // player's storages with empty ones.
    SetData(Data(reply));
    for (const int number : {SILO, BARN})
        if (StorageBehaviour* building = storages[static_cast<std::size_t>(number)].storageBehaviour())
            building->UpdateCapacity();
}

void StoragesManager::SetData(const Data& data) {
    for (std::size_t number = 0; number < storages.size(); ++number) {
        StorageEntity::Items items;
        for (const records::Item& item : data[number]) {
            // A missing name starts at 0, so a name listed twice in the bundle is summed: 2 and 3
            // become one entry of 5.
            int& count = items[item.name_id];
            count = Wrapped(static_cast<long long>(count) + item.count);
        }
        storages[number] = StorageEntity(std::move(items));
    }
}

// Capacities are not part of the bundle: SetData(data()) keeps the goods but puts every capacity
// back to NO_LIMIT.
StoragesManager::Data StoragesManager::data() const {
    Data out;
    for (std::size_t number = 0; number < storages.size(); ++number)
        for (const auto& [name, count] : storages[number].items()) out[number].emplace_back(name, count);
    return out;
}

// The capacities fall back to NO_LIMIT along with the goods; the static userCapacityDictionary is
// left alone.
void StoragesManager::Initialize() {
    for (StorageEntity& storage : storages) storage = StorageEntity();
}

// --- one storage --------------------------------------------------------------------------------

void StorageEntity::SetItems(Items items) {
    m_items = std::move(items);
    m_Count = 0;
    for (const auto& [name, count] : m_items) m_Count += count;
    m_IsSorted = false;
}

// The total moves by n instead of being summed again, so every change of m_items has to change
// m_Count and drop the sorted view as well. An entry that an add brings to 0 stays in the map,
// unlike in RemoveItem.
void StorageEntity::AddItem(std::string_view name, int n) {
    auto it = m_items.find(name);
    if (it == m_items.end())
        m_items.emplace(std::string(name), n);
    else
        it->second = Wrapped(static_cast<long long>(it->second) + n);
    m_Count += n;
    m_IsSorted = false;
}

// With 5 held, taking 5 erases the name and taking 7 leaves -2, which a later add works off.
// Taking 3 of a name not held creates it at -3; taking 0 of it creates nothing.
void StorageEntity::RemoveItem(std::string_view name, int n) {
    auto it = m_items.find(name);
    const long long rest = (it == m_items.end() ? 0LL : it->second) - n;
    if (rest == 0) {
        if (it != m_items.end()) m_items.erase(it);
    } else if (it == m_items.end()) {
        m_items.emplace(std::string(name), Wrapped(rest));
    } else {
        it->second = Wrapped(rest);
    }
    m_Count -= n;
    m_IsSorted = false;
}

int StorageEntity::ItemCount(std::string_view name) const {
    auto it = m_items.find(name);
    return it == m_items.end() ? 0 : it->second;
}

// The map is ordered by name, so the names sharing a prefix stand side by side: the walk starts at
// the first and stops at the first that differs. An empty prefix sums the whole storage.
int StorageEntity::StartWithCount(std::string_view prefix) const {
    long long sum = 0;
    for (auto it = m_items.lower_bound(prefix); it != m_items.end() && it->first.starts_with(prefix); ++it)
        sum += it->second;
    return Wrapped(sum);
}

const std::vector<std::string>& StorageEntity::sortedNameIds() const {
    if (!m_IsSorted) {
        m_SortedNameIds.clear();
        m_SortedNameIds.reserve(m_items.size());
        for (const auto& [name, count] : m_items) m_SortedNameIds.push_back(name);
        // The list enters in the map's name order and the sort is stable, which is what keeps ties
        // in name order: a 2, b 5, c 2 gives b, a, c.
        std::stable_sort(m_SortedNameIds.begin(), m_SortedNameIds.end(),
                         [this](const std::string& a, const std::string& b) {
                             return m_items.find(a)->second > m_items.find(b)->second;
                         });
        m_IsSorted = true;
    }
    return m_SortedNameIds;
}

StorageBehaviour* StorageEntity::storageBehaviour() const {
    const StoragesManager* manager = StoragesManager::Singleton();
    if (manager == nullptr) return nullptr;
    for (std::size_t number = 0; number < StoragesManager::MAP_IDS.size(); ++number) {
        // Identity is the address and not the contents, so a copy of the silo's entity finds no
        // building. The building is looked up on each call and never kept, so the answer follows
        // the map that is loaded.
        if (&manager->storages[number] != this) continue;
        const MapObjectsManager* map = MapObjectsManager::Singleton();
        BaseMapObjectBehaviour* building =
            map ? map->GetBaseMapObject(StoragesManager::MAP_IDS[number]) : nullptr;
        return building ? building->GetComponent<StorageBehaviour>() : nullptr;
    }
    return nullptr;
}

engine::Transform* StoragesManager::TryGetTarget(std::string_view name) const {
    const int number = GetSiloBarnNumber(name);
    MainManager* main = MainManager::Singleton();
    // Without a MainManager the farm counts as the player's own. While visiting, silo and barn
    // goods skip the building and get no target.
    const bool ownFarm = main == nullptr || !main->visitingSomebody();
    if (number != -1 && ownFarm) {
        StorageBehaviour* building = storages[static_cast<std::size_t>(number)].storageBehaviour();
        return building ? building->transform() : nullptr;
    }
    if (name == MainManager::NAME_ID_SALESMAN_CURRENCY) {
        // The salesman's currency flies to the salesman; the registry's reference is resolved
        // as a plain component, which is all a flight's target needs.
        const MapObjectsManager* map = MapObjectsManager::Singleton();
        const auto* salesman = map ? dynamic_cast<const engine::Component*>(
                                         engine::Object::Resolve(map->salesmanBehaviour.handle()))
                                   : nullptr;
        return salesman ? salesman->transform() : nullptr;
    }
    return nullptr;
}

bool StoragesManager::RefreshInventory(std::function<void()> callback) {
    UpdateData(std::move(callback));
    return true;
}

long long StoragesManager::StoredCount(int storage) const {
    return storages[static_cast<std::size_t>(storage)].count();
}

std::vector<std::string> StoragesManager::StoredNames(int storage) const {
    std::vector<std::string> names;
    for (const auto& [name, count] : storages[static_cast<std::size_t>(storage)].items())
        if (count > 0) names.push_back(name);
    return names;
}

}  // namespace farm
