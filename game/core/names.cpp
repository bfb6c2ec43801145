/*
 * Takes apart and builds the text ids that name the game's objects, sorts them into groups such as
 * currencies and decorations, and answers how large a map object is and which unlock record
 * belongs to it. Ids are parts joined by a separator; the helpers in the unnamed namespace cut out
 * a part or swap the leading type, and several NameIds functions are thin layers over them. Those
 * functions keep no state. The MainManager methods add data: SetSizes fills the table that GetSize
 * consults before its defaults, and OutmapUnlockInfo prefers a live object's record to the tables.
 */
#include <array>
#include <charconv>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/farming/fisherman_box_behaviour.h"
#include "game/farming/fishing_spot_behaviour.h"
#include "game/farming/outmap_mine_behaviour.h"
#include "game/farming/product_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/orders/air_balloon_orders_behaviour.h"
#include "game/orders/helicopter_behaviour.h"
#include "game/orders/market_stand_behaviour.h"
#include "game/orders/newspaper_ui_behaviour.h"
#include "game/orders/parcel_open_ui_behaviour.h"
#include "game/orders/ship_orders_behaviour.h"
#include "game/shop/outmap_fortune_wheel_behaviour.h"
#include "game/social/coop_house_behaviour.h"

namespace farm {
namespace {

constexpr std::array<std::string_view, 16> CURRENCIES = {
    "coins",       "ruby",        "white_token", "green_token", "yellow_token", "blue_token",
    "gold_token",  "trophy",      "envelop",     "small",       "big",          "balloon_gem",
    "flag_yellow", "flag_violet", "flag_blue",   "cv_point"};
// Overlaps with CURRENCIES but is no subset of it: "xp" is only here, while "trophy" or "envelop"
// are only there. A new id needs a decision for each list.
constexpr std::array<std::string_view, 8> TOP_PANEL_ITEMS = {
    "coins", "ruby", "white_token", "green_token", "yellow_token", "blue_token", "gold_token", "xp"};
constexpr std::array<std::string_view, 3> CONSUMABLES = {"material_speedfeed", "material_speedgrow",
                                                         "material_fertilizer"};
constexpr std::array<std::string_view, 3> DECORATION_TYPES = {"decoration", "decorationtile", "fence"};

// Compares whole strings, so a suffix makes an id miss: "coins" is found in CURRENCIES, "coins_1"
// is not.
template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& list, std::string_view value) {
    for (std::string_view entry : list)
        if (entry == value) return true;
    return false;
}

// The `index`-th "_"-separated part, or empty when there are fewer parts.
std::string_view Part(std::string_view nameId, int index) {
    // Each pass jumps over one separator. For "animal_cow_3" and index 1 the first separator is at
    // 6, start becomes 7, the next separator is at 10, and the result is the 3 characters "cow".
    // It is a view into nameId and lives only as long as that text.
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t sep = nameId.find(MainManager::TYPE_SEPARATOR, start);
        if (sep == std::string_view::npos) return {};
        start = sep + 1;
    }
    const std::size_t end = nameId.find(MainManager::TYPE_SEPARATOR, start);
    return nameId.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// `replacement` followed by the name id without its first `length` characters (nothing when the
// name id is shorter).
std::string ReplacePrefix(std::string_view nameId, std::size_t length, std::string_view replacement) {
    // The prefix is cut by length alone and not compared, so the caller must pass an id that
    // begins with the expected type. "fruit_7" with length 5 and "tree" gives "tree_7".
    std::string out(replacement);
    if (nameId.size() > length) out.append(nameId.substr(length));
    return out;
}

}  // namespace

std::string NameIds::GetNameType(std::string_view name_id) {
    // Without a separator find returns npos, and substr then yields the whole id.
    return std::string(name_id.substr(0, name_id.find(TYPE_SEPARATOR)));
}

std::string NameIds::GetSubNameType(std::string_view name_id) {
    return std::string(Part(name_id, 1));
}

// Reads the number after the last separator, or the whole id when it has none: "field_12" gives
// 12. A result of 0 can be a real index or a failed parse; only the log tells them apart.
int NameIds::GetNameIndex(std::string_view name_id) {
    const std::size_t sep = name_id.rfind(TYPE_SEPARATOR);
    const std::string_view digits = sep == std::string_view::npos ? name_id : name_id.substr(sep + 1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check refuses text such as "12a", from which from_chars alone would take 12. A
    // number too large for int also ends here, because from_chars reports it as an error.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        engine::Log::Warning("MainManager.GetNameIndex: no index at the end of \"", name_id, "\"; 0 taken");
        return 0;
    }
    return value;
}

std::string NameIds::GetNameId(std::string_view name, int id) {
    std::string out(name);
    out.push_back(TYPE_SEPARATOR);
    out += std::to_string(id);
    return out;
}

bool NameIds::StringEquals(std::string_view value, std::span<const std::string_view> values) {
    for (std::string_view v : values)
        if (v == value) return true;
    return false;
}

// Tests a plain text prefix, not a whole part: "decoration" also accepts "decorationtile_3".
// IsAnyDecoration compares the complete first part instead.
bool NameIds::IsNameType(std::string_view name_id, std::span<const std::string_view> prefixes) {
    for (std::string_view prefix : prefixes)
        if (name_id.starts_with(prefix)) return true;
    return false;
}

// An empty short id acts as a wildcard and matches every id.
bool NameIds::IsShortNameIdEqual(std::string_view short_name_id, std::string_view name_id) {
    return short_name_id.empty() || name_id.starts_with(short_name_id);
}

std::vector<std::string> NameIds::StringSplit(std::string_view text, int count) {
    // A step of 0 would keep the loop below from ever ending, and a negative count would become a
    // huge unsigned step.
    if (count <= 0) {
        engine::Log::Warning("MainManager.StringSplit: piece length ", count, "; the text stays whole");
        return {std::string(text)};
    }
    std::vector<std::string> out;
    const std::size_t step = static_cast<std::size_t>(count);
    out.reserve(text.size() / step + 1);
    for (std::size_t start = 0; start <= text.size(); start += step)
        out.emplace_back(text.substr(start, step));
    return out;
}

bool NameIds::IsCurrency(std::string_view name_id) {
    return Contains(CURRENCIES, name_id);
}

bool NameIds::IsTopPanelItem(std::string_view name_id) {
    return Contains(TOP_PANEL_ITEMS, name_id);
}

bool NameIds::IsConsumable(std::string_view name_id) {
    return Contains(CONSUMABLES, name_id);
}

bool NameIds::IsAnyDecoration(std::string_view name_id) {
    return Contains(DECORATION_TYPES, Part(name_id, 0));
}

std::string NameIds::GetTreeNameId(std::string_view fruit_name_id) {
    return ReplacePrefix(fruit_name_id, std::string_view(TYPE_FRUIT).size(), TYPE_TREE);
}

std::string NameIds::GetAnimalHouseNameId(std::string_view rare_animal_name_id) {
    return ReplacePrefix(rare_animal_name_id, std::string_view(TYPE_RARE_ANIMAL).size(), TYPE_ANIMAL_HOUSE);
}

// The inverse of GetAnimalHouseNameId for ids that start with the expected type, so the two must
// change together.
std::string NameIds::GetRareAnimalNameId(std::string_view animal_house_name_id) {
    return ReplacePrefix(animal_house_name_id, std::string_view(TYPE_ANIMAL_HOUSE).size(), TYPE_RARE_ANIMAL);
}

// An exact entry in the table wins; otherwise the first part of the id picks a default. A type
// without either gives {0, 0}.
engine::Vector2Int MainManager::GetSize(std::string_view name_id) const {
    const std::string_view type = Part(name_id, 0);
    const std::string_view sub = Part(name_id, 1);
    std::string key(name_id);
    // Animals are looked up by type and sub-type only, so one entry serves all ids that differ
    // just in what follows.
    if (type == TYPE_ANIMAL) key = std::string(TYPE_ANIMAL) + TYPE_SEPARATOR + std::string(sub);
    if (auto it = m_Sizes.find(key); it != m_Sizes.end()) return it->second;

    if (type == TYPE_PRODUCTION || type == TYPE_STORAGE || type == TYPE_AUTO_BUILDING ||
        type == TYPE_ANIMAL_HOUSE)
        return {4, 4};
    if (type == TYPE_GRASS) return {8, 8};
    if (type == TYPE_FENCE) return sub == "long" ? engine::Vector2Int{1, 3} : engine::Vector2Int{1, 2};
    if (type == TYPE_VISITOR) return {1, 1};
    if (type == TYPE_DECORATION || type == TYPE_DECORATION_TILE || type == TYPE_TREE || type == TYPE_HURDLE ||
        type == TYPE_CHEST || type == TYPE_RARE_ANIMAL || type == NAME_ID_FIELD || type == TYPE_ANIMAL)
        return {2, 2};
    return {0, 0};
}

// Where the anchors coincide on an axis, sizeDelta is the size itself. Where they differ it is
// added to the parent's size, found by recursion up the hierarchy: a parent 200 wide and a delta
// of -20 give 180. A null rect counts as zero and ends the recursion.
engine::Vector2 NameIds::GetUISize(const engine::RectTransform* rect) {
    if (rect == nullptr) return {};
    engine::Vector2 size = rect->sizeDelta();
    const engine::Vector2 min = rect->anchorMin();
    const engine::Vector2 max = rect->anchorMax();
    if (min.x != max.x || min.y != max.y) {
        const engine::Vector2 parent = GetUISize(rect->parentRect());
        if (min.x != max.x) size.x += parent.x;
        if (min.y != max.y) size.y += parent.y;
    }
    return size;
}

std::vector<std::string> MainManager::GetProductsUnlocked(int level) const {
    std::vector<std::string> out;
    // Matches this exact level, not everything available up to it.
    for (const auto& [nameId, product] : tables().products_info)
        if (product.lvl == level) out.push_back(nameId);
    return out;
}

// Looks in three places and takes the first hit: the building's own object, a fishing spot, then
// the tables. The pointer leads into the owner's data and is no copy, so it must not be kept
// beyond the owner's life.
const records::UnlockInfo* MainManager::OutmapUnlockInfo(std::string_view name_id) const {
    // The record held by the building's own object, when the map (or the window) has one.
    const MapObjectsManager* map = MapObjectsManager::Singleton();
    // Null means either an id without a case here or an owner that does not exist at the moment;
    // both go on to the later lookups.
    const auto own = [&]() -> const UnlockUIBehaviour::Info* {
        if (name_id == NAME_ID_MARKET_STAND) {
            const MarketStandBehaviour* stand = map ? map->marketStandBehaviour.Get() : nullptr;
            return stand ? &stand->info().unlock : nullptr;
        }
        if (name_id == NAME_ID_NEWSPAPER) {
            const auto* window = engine::FindObjectOfType<NewspaperUIBehaviour>(true);
            return window ? &window->info.unlock : nullptr;
        }
        if (name_id == NAME_ID_MINE) {
            const OutmapMineBehaviour* mine = map ? map->mine.Get() : nullptr;
            return mine ? &mine->info.unlock : nullptr;
        }
        // This info is a static member, as for the helicopter and the air balloon, so the record
        // needs neither a map nor an object and the later lookups are not reached.
        if (name_id == NAME_ID_FORTUNE_WHEEL) return &OutmapFortuneWheelBehaviour::info.unlock;
        if (name_id == NAME_ID_SHIP_ORDERS) {
            const ShipOrdersBehaviour* ship = map ? map->shipOrdersBehaviour.Get() : nullptr;
            return ship ? &ship->info.unlock : nullptr;
        }
        if (name_id == NAME_ID_HELICOPTER) return &HelicopterBehaviour::info.unlock;
        if (name_id == NAME_ID_PARCEL) {
            const auto* window = engine::FindObjectOfType<ParcelOpenUIBehaviour>(true);
            return window ? &window->info.unlock : nullptr;
        }
        if (name_id == NAME_ID_ROUND_THE_WORLD) return &AirBalloonOrdersBehaviour::info.unlock;
        if (name_id == NAME_ID_COOP_HOUSE) {
            const CoopHouseBehaviour* house = map ? map->coopHouseBehaviour.Get() : nullptr;
            // The record may be absent even when the house exists, so it is tested before its
            // address is taken.
            return house && house->info().unlock ? &*house->info().unlock : nullptr;
        }
        if (name_id == NAME_ID_FISHERMAN_BOX) {
            const FishermanBoxBehaviour* box = map ? map->fishermanBoxBehaviour.Get() : nullptr;
            return box ? &box->info().unlock : nullptr;
        }
        return nullptr;
    };
    if (const UnlockUIBehaviour::Info* info = own()) return info;

    // A fishing spot standing under the name id's fixed map id.
    if (map != nullptr) {
        // Finding the key is not enough: the entry holds a reference that may be empty, so Get is
        // tested as well.
        const auto it = map->fishingSpotBehaviours.find(MapObjectsManager::GetMapId(name_id));
        if (it != map->fishingSpotBehaviours.end())
            if (const FishingSpotBehaviour* spot = it->second.Get()) return &spot->info.unlock;
    }
    return tables().outmap_unlocks_info.Find(name_id);
}

// Replaces the whole table instead of merging. emplace keeps an existing key, so of two entries
// with the same name_id the first one counts.
void MainManager::SetSizes(const std::vector<Size>& sizes) {
    m_Sizes.clear();
    for (const Size& size : sizes) m_Sizes.emplace(size.name_id, size.value);
}

}  // namespace farm
