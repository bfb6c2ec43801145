/*
 * Answers how many objects a name id allows by taking the id's type and applying that type's rule
 * to the player's level, the land opened on the map or the catalogue. The current and the highest
 * limit branch on the same types, so a new type needs a branch in both or it counts as unlimited.
 * Fields and animals also depend on the record kept by SetInfo, which must run first: until then
 * both come out as 0. A missing profile, store or catalogue record counts as 0 too.
 */
#include "game/core/limits_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/core/farm_map_port.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"
#include "game/records/names.h"

namespace farm {

namespace {

int PlayerLevel() {
    const ProfileManager* profile = ProfileManager::Singleton();
    return profile ? profile->level() : 0;
}

// May return null after logging, so callers test the pointer before they touch the catalogue.
const StoreManager* Store() {
    const StoreManager* store = StoreManager::Singleton();
    if (store == nullptr) engine::Log::Error("LimitsManager: the scene has no StoreManager");
    return store;
}

// Keeps the 64-bit field totals within int, so the narrowing casts in the callers cannot change
// the value.
long long Clamp(long long value) {
    return std::clamp<long long>(value, INT_MIN, INT_MAX);
}

}  // namespace

// Clearing first drops the subtypes of an earlier record, because emplace leaves a key that is
// already filed untouched.
void LimitsManager::SetInfo(Info info) {
    m_Info = std::move(info);
    m_Increases.clear();
    for (const Increase& increase : m_Info.increases) m_Increases.emplace(increase.subtype, increase);
}

// Counting stops at the first threshold above the level, so the list must ascend: at level 7, {1,
// 5, 10} gives 2, but {10, 1, 5} gives 0. An empty list gives 0.
int LimitsManager::CalculateLimit(std::span<const int> thresholds) {
    const int level = PlayerLevel();
    int reached = 0;
    for (int threshold : thresholds) {
        if (level < threshold) break;
        ++reached;
    }
    return reached;
}

// The vector of levels converts to a span, so the last call reaches the overload above and does
// not recurse.
int LimitsManager::CalculateLimit(const std::vector<records::ProductionCosts>& costs) {
    std::vector<int> levels;
    levels.reserve(costs.size());
    for (const records::ProductionCosts& step : costs) levels.push_back(step.lvl);
    return CalculateLimit(levels);
}

std::vector<int> LimitsManager::GetAnimalIncreseLvls(std::string_view name_id) const {
    const std::string subtype = NameIds::GetSubNameType(name_id);
    auto it = m_Increases.find(subtype);
    if (it == m_Increases.end()) {
        engine::Log::Warning("LimitsManager: no level thresholds for the animal subtype \"", subtype, "\"");
        return {};
    }
    return it->second.lvls;
}

int LimitsManager::GetLimit(std::string_view name_id) const {
    const std::string type = NameIds::GetNameType(name_id);
    if (type.empty()) return NO_LIMIT;
    if (type == NameIds::NAME_ID_FIELD) {
        // Held as long long so that the product below is computed in 64 bits. With a start of 6,
        // an increase of 3 and 4 opened patches the limit is 6 + 4 * 3 = 18.
        const long long lands = engine::Port<FarmMapPort>::Get().UnlockedLands();
        return static_cast<int>(Clamp(m_Info.fields_start + lands * m_Info.fields_increase_territory));
    }
    if (type == NameIds::TYPE_TREE) {
        const StoreManager* store = Store();
        const records::TreeInfo* tree = store ? store->trees_info.Find(name_id) : nullptr;
        if (tree == nullptr) {
            engine::Log::Warning("LimitsManager.GetLimit: no catalogue record for ", name_id);
            return 0;
        }
        return CalculateLimit(tree->increase_limit_lvls);
    }
    if (type == NameIds::TYPE_ANIMAL) return CalculateLimit(GetAnimalIncreseLvls(name_id));
    if (type == NameIds::TYPE_PRODUCTION) {
        const StoreManager* store = Store();
        const records::ProductionInfo* building = store ? store->productions_info.Find(name_id) : nullptr;
        if (building == nullptr) {
            engine::Log::Warning("LimitsManager.GetLimit: no catalogue record for ", name_id);
            return 0;
        }
        return CalculateLimit(building->costs);
    }
    if (type == NameIds::TYPE_ANIMAL_HOUSE) return ANIMAL_HOUSE_LIMIT;
    if (type == NameIds::TYPE_RARE_ANIMAL) {
        const std::string house = NameIds::GetAnimalHouseNameId(name_id);
        return engine::Port<FarmMapPort>::Get().AnimalHouseSlots(house);
    }
    return NO_LIMIT;
}

int LimitsManager::GetMaxLimit(std::string_view name_id) const {
    const std::string type = NameIds::GetNameType(name_id);
    if (type.empty()) return NO_LIMIT;
    if (type == NameIds::NAME_ID_FIELD) {
        // The size is unsigned, and the cast keeps the subtraction signed. Patches listed as
        // default grass are left out, so only the remaining ones add fields.
        const long long patches =
            LAND_COUNT - static_cast<long long>(std::size(records::MapIds::DEFAULT_GRASS_IDS));
        return static_cast<int>(Clamp(m_Info.fields_start + patches * m_Info.fields_increase_territory));
    }
    if (type == NameIds::TYPE_TREE) {
        const StoreManager* store = Store();
        const records::TreeInfo* tree = store ? store->trees_info.Find(name_id) : nullptr;
        // Every threshold counts as reached here, so the length of the list is the highest limit
        // whatever the level.
        return tree ? static_cast<int>(tree->increase_limit_lvls.size()) : 0;
    }
    if (type == NameIds::TYPE_ANIMAL) return static_cast<int>(GetAnimalIncreseLvls(name_id).size());
    if (type == NameIds::TYPE_PRODUCTION) {
        const StoreManager* store = Store();
        const records::ProductionInfo* building = store ? store->productions_info.Find(name_id) : nullptr;
        return building ? static_cast<int>(building->costs.size()) : 0;
    }
    if (type == NameIds::TYPE_ANIMAL_HOUSE) return ANIMAL_HOUSE_LIMIT;
    if (type == NameIds::TYPE_RARE_ANIMAL) {
        const StoreManager* store = Store();
        // The highest count comes from the house's catalogue record, whereas GetLimit asks the map
        // for the slots the house has now.
        const records::AnimalHouseInfo* house =
            store ? store->animalHouses_info.Find(NameIds::GetAnimalHouseNameId(name_id)) : nullptr;
        return house ? house->slots.maxSlots() : 0;
    }
    return NO_LIMIT;
}

int LimitsManager::Exists(std::string_view name_id) const {
    return engine::Port<FarmMapPort>::Get().PlacedCount(name_id);
}

// More objects than the limit gives 0, not a negative number. For an unlimited name the result is
// NO_LIMIT less the placed count, so compare GetLimit, not this, with NO_LIMIT.
int LimitsManager::IsLeft(std::string_view name_id) const {
    return std::max(GetLimit(name_id) - Exists(name_id), 0);
}

}  // namespace farm
