#include "game/farming/storages_manager.h"

#include <algorithm>
#include <iterator>

#include "engine/core/time.h"
#include "game/core/main_manager.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/orders/salesman_behaviour.h"
#include "game/ui/ui_manager.h"

namespace farm {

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
    const int number = GetStorageNumber(name);
    return number == SILO || number == BARN ? number : -1;
}

namespace {
// Event goods and the salesman's currency that the inventory reply lists but no storage keeps.
constexpr std::string_view NOT_STORED[] = {"material_snowflake", "material_valentine_2018", "cv_point"};
}  // namespace

records::StoragesData::StoragesData(const engine::JsonNode& inventoryReply) {
    for (const engine::JsonMember& entry : inventoryReply["items"]) {
        const int count = entry.value.AsInt();
        if (count == 0) continue;
        if (std::find(std::begin(NOT_STORED), std::end(NOT_STORED), entry.key) != std::end(NOT_STORED))
            continue;
        const std::string name = WWWManager::GetNameId_Client(std::string(entry.key));
        items[static_cast<std::size_t>(StoragesManager::GetStorageNumber(name))][name] += count;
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
    m_IsDataUpdating = true;
    if (WWWManager* www = WWWManager::Singleton()) {
        www->LoadInventory([this](const engine::JsonNode& reply) { UpdateDataHandler(reply); });
    } else {
        engine::Log::Error("StoragesManager.UpdateData: the scene has no WWWManager");
        m_IsDataUpdating = false;
    }
    while (m_IsDataUpdating && timer < UPDATE_TIMEOUT) {
        timer += engine::Time::deltaTime();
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
    SetData(Data(reply));
    for (const int number : {SILO, BARN})
        if (StorageBehaviour* building = storages[static_cast<std::size_t>(number)].storageBehaviour.Get())
            building->UpdateCapacity();
}

void StoragesManager::SetData(const Data& data) {
    for (std::size_t n = 0; n < storages.size(); ++n) {
        storages[n].items = data.items[n];
        storages[n].total = 0;
        for (const auto& [name, count] : storages[n].items) storages[n].total += count;
    }
}

void StoragesManager::AddItem(std::string_view name, int count) {
    StorageEntity& storage = storages[static_cast<std::size_t>(GetStorageNumber(name))];
    auto it = storage.items.find(name);
    if (it == storage.items.end()) it = storage.items.emplace(std::string(name), 0).first;
    it->second += count;
    storage.total += count;
}

void StoragesManager::RemoveItem(std::string_view name, int count) {
    StorageEntity& storage = storages[static_cast<std::size_t>(GetStorageNumber(name))];
    auto it = storage.items.find(name);
    if (it == storage.items.end()) {
        storage.items.emplace(std::string(name), -count);
    } else if (it->second == count) {
        storage.items.erase(it);
    } else {
        it->second -= count;
    }
    storage.total -= count;
}

int StoragesManager::ItemCount(std::string_view name) const {
    const StorageEntity& storage = storages[static_cast<std::size_t>(GetStorageNumber(name))];
    auto it = storage.items.find(name);
    return it == storage.items.end() ? 0 : it->second;
}

bool StoragesManager::HasStartWith(std::string_view name, int count) const {
    const StorageEntity& storage = storages[static_cast<std::size_t>(GetStorageNumber(name))];
    int total = 0;
    for (const auto& [itemName, itemCount] : storage.items)
        if (itemName.starts_with(name)) total += itemCount;
    return total >= count;
}

engine::Transform* StoragesManager::TryGetTarget(std::string_view name) const {
    const int number = GetSiloBarnNumber(name);
    MainManager* main = MainManager::Singleton();
    const bool ownFarm = main == nullptr || !main->visitingSomebody();
    if (number != -1 && ownFarm) {
        StorageBehaviour* building = storages[static_cast<std::size_t>(number)].storageBehaviour.Get();
        return building ? building->transform() : nullptr;
    }
    if (name == MainManager::NAME_ID_SALESMAN_CURRENCY) {
        MapObjectsManager* map = MapObjectsManager::Singleton();
        SalesmanBehaviour* salesman = map ? map->salesmanBehaviour.Get() : nullptr;
        return salesman ? salesman->transform() : nullptr;
    }
    return nullptr;
}

}  // namespace farm
