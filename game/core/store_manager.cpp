/*
 * Turns the shop's JSON into sorted lists and tables keyed by name id, answers level and price
 * questions from them, and carries out purchases and removals. Data runs from the Info constructor
 * through MakeDictionaries to SetInfo, which must have run before the lookups can find a record.
 * The lookups choose their table by the type that MainManager::GetNameType gives for the name id,
 * and an empty optional means that there is no price. BuyBaseUI is the interface's way in: it asks
 * CanBuy first, then buys a resource pack at once, selects another good on the HUD, or opens a
 * window for what is lacking.
 */
#include "game/core/store_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>

#include "engine/core/log.h"
#include "game/core/camera_port.h"
#include "game/core/catalogue.h"
#include "game/core/farm_map_port.h"
#include "game/core/hud_port.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/server_port.h"
#include "game/core/wallet_windows_port.h"
#include "game/records/animal_name_records.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/records/www_records.h"

namespace farm {

namespace {

using Item = MainManager::Item;

// One ruby entry anywhere in the price is enough, unlike KeyOf and Compare, which look at the
// first entry alone.
bool IsRuby(const std::vector<Item>& price) {
    return std::any_of(price.begin(), price.end(),
                       [](const Item& i) { return i.name_id == MainManager::NAME_ID_RUBY; });
}

// The en-US order of name ids: letters case-insensitively after digits, digits after every
// other character; then the exact characters.
int CollationClass(unsigned char c) {
    // The cast to unsigned char in the callers matters: the cctype functions are undefined for
    // negative values other than EOF, which a plain char can hold.
    if (std::isalpha(c)) return 2;
    if (std::isdigit(c)) return 1;
    return 0;
}

// Gives -1, 0 or 1. The first position whose class or lower-case letter differs decides, so "a_b"
// comes before "a1", and "a1" before "ab". Case plays no part until both names have the same
// length and the same folded characters.
int CompareCulture(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        const auto ka = std::make_tuple(CollationClass(ca), std::tolower(ca));
        const auto kb = std::make_tuple(CollationClass(cb), std::tolower(cb));
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    // Reached when one name begins the other, or both are equal but for case: "egg" comes before
    // "eggs".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Equal but for case: lower case first.
    const int exact = a.compare(b);
    // The sign is turned round because upper-case ASCII letters have the smaller codes: "Ab"
    // compares below "ab", and the result 1 puts "ab" first.
    return exact == 0 ? 0 : (exact > 0 ? -1 : 1);
}

// Null when the scene has no main manager, with the error already logged, so callers only have to
// test the pointer before they use a table.
const MainManager::Tables* Tables() {
    const MainManager* main = MainManager::Singleton();
    if (main == nullptr) engine::Log::Error("StoreManager: the scene has no MainManager");
    return main ? &main->tables() : nullptr;
}

// Shared lookup for the tables: it returns the pointer that Find gives, null when there is no such
// record, and logs the miss under the name of the asking method. Callers still have to test for
// null and choose their own fallback.
template <class Map>
auto FindRecord(const Map& map, std::string_view name_id, const char* what) -> decltype(map.Find(name_id)) {
    auto record = map.Find(name_id);
    if (record == nullptr) engine::Log::Warning("StoreManager.", what, ": the catalogue has no ", name_id);
    return record;
}

}  // namespace

// --- catalogue ----------------------------------------------------------------------------------

std::vector<Item> StoreManager::ParsePrice(const engine::JsonNode& node) {
    return records::ParsePrice(node);
}

StoreResourcePack::StoreResourcePack(const engine::JsonNode& element)
    : name_id(element["sname"].AsString()),
      lvl(element["level"].AsInt()),
      cost(records::Item::ParserToArray(element["cost"], records::Item::DEFAULT_N, records::Item::DEFAULT_C)),
      resource(element, "resource_name", "resource_count") {}

// Packs of the same resource end up side by side, ordered by the count of their first cost entry;
// a pack without a cost counts as 0 and so comes before one that costs 5. The entry's name id is
// not compared. SortResourcePacks must keep to the same order, so a change here belongs in
// PackKeyBefore too.
int StoreResourcePack::Compare(const StoreResourcePack& a, const StoreResourcePack& b) {
    if (const int byName = CompareCulture(a.resource.name_id, b.resource.name_id); byName != 0) return byName;
    const int countA = a.cost.empty() ? 0 : a.cost.front().count;
    const int countB = b.cost.empty() ? 0 : b.cost.front().count;
    return countA < countB ? -1 : (countA > countB ? 1 : 0);
}

namespace {

// ResourcePack::Compare's order read once per pack: the resource's name id with each character
// folded to its collation class and lower case (compared as bytes, these give CompareCulture's
// order up to case, a shorter name first where one begins the other), then the exact name
// (the greater first: lower case before upper), then the first cost item's count.
struct PackKey {
    std::string folded;
    // Points into the pack that the key was read from, so it holds only while the packs stay where
    // they are; the sort has to finish before the first pack is moved out.
    const std::string* name;
    int count;
    // The pack's place in the unsorted vector, by which the sorted keys find their pack again.
    std::size_t index;
};

// Strict "comes before" test for the sort. Equal keys give false both ways, which leaves such
// packs in catalogue order under the stable sort.
bool PackKeyBefore(const PackKey& a, const PackKey& b) {
    if (const int byFold = a.folded.compare(b.folded); byFold != 0) return byFold < 0;
    if (const int exact = a.name->compare(*b.name); exact != 0) return exact > 0;
    return a.count < b.count;
}

// A stable sort of the packs in ResourcePack::Compare's order, of keys read once; each pack
// moves once, to its place.
void SortResourcePacks(std::vector<StoreManager::ResourcePack>& packs) {
    std::vector<PackKey> keys;
    keys.reserve(packs.size());
    for (std::size_t i = 0; i < packs.size(); ++i) {
        const std::string& name = packs[i].resource.name_id;
        PackKey key{{}, &name, packs[i].cost.empty() ? 0 : packs[i].cost.front().count, i};
        // Two bytes go in for each character, class first, so that a plain byte comparison settles
        // the class before the letter. "A1" becomes 2, 'a', 1, '1'.
        key.folded.reserve(2 * name.size());
        for (const char c : name) {
            const auto u = static_cast<unsigned char>(c);
            key.folded.push_back(static_cast<char>(CollationClass(u)));
            key.folded.push_back(static_cast<char>(std::tolower(u)));
        }
        keys.push_back(std::move(key));
    }
    std::stable_sort(keys.begin(), keys.end(), PackKeyBefore);
    std::vector<StoreManager::ResourcePack> sorted;
    sorted.reserve(packs.size());
    // The names that the keys point to may be emptied from here on; only the index is read now.
    // Each index occurs once, so no pack is moved from twice.
    for (const PackKey& key : keys) sorted.push_back(std::move(packs[key.index]));
    packs = std::move(sorted);
}

}  // namespace

// Files each shop element under the list for its type and notes separately whether it is hidden. A
// hidden element still gets its record, so its level and price can be looked up; only Hide takes
// its name out of a list.
StoreManager::Info::Info(const engine::JsonNode& shopProducts) {
    for (const engine::JsonMember& member : shopProducts) {
        const engine::JsonNode& element = member.value;
        const std::string sname = element["sname"].AsString();
        if (sname == HIDDEN_SNAME) continue;
        const std::string type = element["type"].AsString();
        if (type == "plants") {
            plants.emplace_back(element);
        } else if (type == "trees") {
            trees.emplace_back(element);
        } else if (type == "animals") {
            animals.emplace_back(element);
        } else if (type == "rareanimals") {
            rareanimals.emplace_back(element);
        } else if (type == "rarebuildings") {
            animalhouses.emplace_back(element);
        } else if (type == "decorations") {
            decorations.emplace_back(element);
        } else if (type == "buildings_balloon") {
            autoBuildings.emplace_back(element);
        } else if (type == "buildings") {
            // Two sub-categories share the autoBuildings list with the "buildings_balloon" type;
            // any other value, an absent one included, makes the element a production.
            const std::string sub = element["sub_category"].AsString();
            if (sub == "AutoBuildingRandom" || sub == "AutoBuilding")
                autoBuildings.emplace_back(element);
            else
                productions.emplace_back(element);
        } else if (type == "resources") {
            resourcepacks.emplace_back(element);
        } else {
            if (!type.empty())
                engine::Log::Debug("StoreManager.Info: skipped \"", sname, "\" of type ", type);
            // Leaves before the visibility check below, so an element of an unknown type is
            // neither stored nor listed as hidden.
            continue;
        }
        // A present "hide" decides alone; without it the element is hidden unless "visible" is
        // a non-zero integer.
        const bool hide =
            element.Has("hide") ? element["hide"].AsString() != "no" : element["visible"].AsInt() == 0;
        // For example, "hide": "no" shows the element even with "visible": 0, while an element
        // with neither key is hidden, provided a missing number reads as 0. The name goes through
        // GetNameId_Client because Hide compares it with the keys of the tables.
        if (hide) hidden.push_back(records::ServerCore::GetNameId_Client(sname));
    }
    // Sorting happens here, while the records are still in lists, because MakeDictionaries moves
    // them into tables afterwards. The autoBuildings list is not sorted and keeps the order of the
    // JSON.
    SortByLvlAndPrice(plants);
    SortByLvlAndPrice(trees);
    SortByLvlAndPrice(animals);
    SortByLvlAndPrice(rareanimals);
    SortByLvlAndPrice(productions);
    SortByLvlAndPrice(animalhouses);
    SortByLvlAndPrice(decorations);
    SortResourcePacks(resourcepacks);
}

// Takes the lists by value and moves each into its table, so a caller that passes an lvalue keeps
// its own copy. It works on a fresh object and leaves the store's current tables alone until
// SetInfo assigns the result.
StoreManager::Dictionaries StoreManager::MakeDictionaries(Info info) {
    Dictionaries t;
    t.plants_info = records::ToDictionaryByNameId(std::move(info.plants));
    t.trees_info = records::ToDictionaryByNameId(std::move(info.trees));
    t.animals_info = records::ToDictionaryByNameId(std::move(info.animals));
    t.rareAnimals_info = records::ToDictionaryByNameId(std::move(info.rareanimals));
    t.productions_info = records::ToDictionaryByNameId(std::move(info.productions));
    t.animalHouses_info = records::ToDictionaryByNameId(std::move(info.animalhouses));
    t.decorations_info = records::ToDictionaryByNameId(std::move(info.decorations));
    t.autoBuildingRandoms_info = records::ToDictionaryByNameId(std::move(info.autoBuildings));
    t.resourcePacks_info = records::ToDictionaryByNameId(std::move(info.resourcepacks));
    t.hidden = std::move(info.hidden);
    return t;
}

void StoreManager::SetInfo(Info info) {
    SetInfo(MakeDictionaries(std::move(info)));
}

void StoreManager::SetInfo(Dictionaries t) {
    // Assigns only the Dictionaries base, replacing all the tables and the hidden names together;
    // the store's other members keep their values. Do not hold a record pointer from an earlier
    // lookup across this call.
    static_cast<Dictionaries&>(*this) = std::move(t);
}

// The table is keyed by the short animal name, while the full name id also carries an age; the
// adult form is the one built here.
std::vector<std::string> StoreManager::animalsFullNameIds() const {
    std::vector<std::string> out;
    out.reserve(animals_info.size());
    for (const auto& [name, record] : animals_info)
        out.push_back(records::AnimalNameIds::FullNameId(name, records::AnimalNameIds::Age::Adult));
    return out;
}

// With full set, the list also starts with the field, which is in no shop table, and names animals
// by their adult full name ids instead of their table keys. Hidden goods are still included, and
// the autoBuildingRandoms_info table is left out, so callers that want only visible goods must run
// Hide afterwards.
std::vector<std::string> StoreManager::GetAllNameIds(bool full) const {
    std::vector<std::string> out;
    if (full) out.emplace_back(MainManager::NAME_ID_FIELD);
    auto keys = [&out](const auto& map) {
        for (const auto& entry : map) out.push_back(entry.first);
    };
    keys(plants_info);
    keys(trees_info);
    if (full) {
        for (std::string& name : animalsFullNameIds()) out.push_back(std::move(name));
    } else {
        keys(animals_info);
    }
    keys(productions_info);
    keys(decorations_info);
    keys(rareAnimals_info);
    keys(animalHouses_info);
    keys(resourcePacks_info);
    return out;
}

// Edits the list in place and keeps the order of what remains; a null list is accepted and
// ignored.
void StoreManager::Hide(std::vector<std::string>* list) const {
    if (list == nullptr) return;
    std::erase_if(*list, [this](const std::string& name) {
        return std::find(hidden.begin(), hidden.end(), name) != hidden.end();
    });
}

// Gives the visible goods that open at exactly this level, not those up to it: a good of level 3
// is listed for 3 but not for 4. The short animal names are asked for because GetLevel looks them
// up in animals_info as they are.
std::vector<std::string> StoreManager::GetUnlocked(int lvl) const {
    std::vector<std::string> names = GetAllNameIds(false);
    Hide(&names);
    std::erase_if(names, [this, lvl](const std::string& name) { return GetLevel(name) != lvl; });
    return names;
}

// --- ordering -----------------------------------------------------------------------------------

int StoreManager::Compare(int lvlA, const std::vector<Item>& priceA, int lvlB,
                          const std::vector<Item>& priceB) {
    // Level decides first, then a priced good comes before one without a price, then a ruby price
    // comes after any other currency. Counts are compared only within one currency: at the same
    // level, 50 coins come before 80 coins, and both before 2 rubies.
    if (lvlA != lvlB) return lvlA < lvlB ? -1 : 1;
    if (priceA.empty() || priceB.empty())
        return priceA.empty() == priceB.empty() ? 0 : (priceA.empty() ? 1 : -1);
    const Item& a = priceA.front();
    const Item& b = priceB.front();
    if (a.name_id != b.name_id) {
        const bool rubyA = a.name_id == MainManager::NAME_ID_RUBY;
        const bool rubyB = b.name_id == MainManager::NAME_ID_RUBY;
        if (rubyA == rubyB) return 0;
        return rubyA ? 1 : -1;
    }
    return a.count < b.count ? -1 : (a.count > b.count ? 1 : 0);
}

// Relies on false sorting before true: at equal level, goods with a non-ruby price come first,
// then ruby prices, then goods without a price.
bool StoreManager::SortKey::operator<(const SortKey& o) const {
    return std::tie(lvl, empty, ruby, count) < std::tie(o.lvl, o.empty, o.ruby, o.count);
}

StoreManager::SortKey StoreManager::KeyOf(int lvl, const std::vector<Item>& price) {
    // Ruby and count get fixed values, so that two goods of the same level without a price compare
    // as equal.
    if (price.empty()) return {lvl, true, false, 0};
    return {lvl, false, price.front().name_id == MainManager::NAME_ID_RUBY, price.front().count};
}

// --- prices -------------------------------------------------------------------------------------

int StoreManager::GetLevel(std::string_view name_id) const {
    const std::string type = MainManager::GetNameType(name_id);
    auto levelOf = [&](const auto& map) {
        const auto* record = FindRecord(map, name_id, "GetLevel");
        return record ? record->lvl : 1;
    };
    if (type == MainManager::TYPE_PRODUCTION) {
        const records::ProductionInfo* record = FindRecord(productions_info, name_id, "GetLevel");
        if (record == nullptr || record->costs.empty()) return 1;
        // Productions keep a level per price step; the first step's level is the one at which the
        // building opens, whatever number the player already owns.
        return record->costs.front().lvl;
    }
    if (type == MainManager::TYPE_PLANT) return levelOf(plants_info);
    if (type == MainManager::TYPE_TREE) return levelOf(trees_info);
    if (type == MainManager::TYPE_RARE_ANIMAL) return levelOf(rareAnimals_info);
    if (type == MainManager::TYPE_ANIMAL_HOUSE) return levelOf(animalHouses_info);
    if (MainManager::IsAnyDecoration(name_id)) return levelOf(decorations_info);
    if (type == MainManager::TYPE_RESOURCE_PACK) return levelOf(resourcePacks_info);
    if (type == MainManager::TYPE_FRUIT) {
        // A fruit has no shop entry of its own, so its level is that of the tree it grows on.
        const records::TreeInfo* tree =
            FindRecord(trees_info, MainManager::GetTreeNameId(name_id), "GetLevel");
        return tree ? tree->lvl : 1;
    }
    if (type == MainManager::TYPE_ANIMAL) {
        // Looked up directly instead of through FindRecord, so a miss here gives level 1 without a
        // warning.
        const records::AnimalInfo* animal = animals_info.Find(name_id);
        return animal ? animal->lvl : 1;
    }
    return 1;
}

// The price depends on the number owned only for productions. With dec false it is the price of
// the next copy, with dec true that of the latest one: for three steps and two owned, the steps
// read are 2 and 1. An empty optional means an unknown type or record, which differs from a price
// of zero.
StoreManager::Price StoreManager::GetCostPrice(std::string_view full_name_id, bool dec) const {
    const std::string type = MainManager::GetNameType(full_name_id);
    auto costOf = [&](const auto& map) -> Price {
        const auto* record = FindRecord(map, full_name_id, "GetCostPrice");
        if (record == nullptr) return std::nullopt;
        return record->GetPrice();
    };
    if (type == MainManager::TYPE_PRODUCTION) {
        const records::ProductionInfo* record = FindRecord(productions_info, full_name_id, "GetCostPrice");
        if (record == nullptr) return std::nullopt;
        // A production without price steps costs 0 coins instead of having no price. Leaving here
        // also keeps last at 0 or more, which std::clamp needs for a valid range.
        if (record->costs.empty()) return std::vector<Item>{Item(MainManager::NAME_ID_COIN, 0)};
        const int owned = engine::Port<FarmMapPort>::Get().OwnedCount(full_name_id);
        const int last = static_cast<int>(record->costs.size()) - 1;
        // With dec and nothing on the map the step would be -1: the first copy's price applies.
        const int step = std::clamp(owned - (dec ? 1 : 0), 0, last);
        return record->costs[static_cast<std::size_t>(step)].cost;
    }
    if (type == MainManager::TYPE_ANIMAL) {
        // The table holds short names, so the age is stripped from the full name id first; the
        // price is the adult's.
        const records::AnimalInfo* record =
            FindRecord(animals_info, records::AnimalNameIds::NameId(full_name_id), "GetCostPrice");
        if (record == nullptr) return std::nullopt;
        return record->cost_adult;
    }
    if (type == MainManager::TYPE_PLANT) return costOf(plants_info);
    if (type == MainManager::TYPE_TREE) return costOf(trees_info);
    if (type == MainManager::TYPE_RARE_ANIMAL) return costOf(rareAnimals_info);
    if (type == MainManager::TYPE_ANIMAL_HOUSE) return costOf(animalHouses_info);
    if (MainManager::StringEquals(
            type, {MainManager::TYPE_DECORATION, MainManager::TYPE_DECORATION_TILE, MainManager::TYPE_FENCE}))
        return costOf(decorations_info);
    if (type == MainManager::TYPE_RESOURCE_PACK) {
        const ResourcePack* pack = FindRecord(resourcePacks_info, full_name_id, "GetCostPrice");
        if (pack == nullptr) return std::nullopt;
        return pack->cost;
    }
    return std::nullopt;
}

// Starts from the price of the latest copy owned (dec is true), not of the next one, and scales
// each entry in its own currency.
StoreManager::Price StoreManager::GetSellPrice(std::string_view name_id) const {
    Price price = GetCostPrice(name_id, true);
    if (!price) return std::nullopt;
    std::vector<Item> out;
    out.reserve(price->size());
    for (const Item& item : *price) {
        // Single precision, as the prices are tuned: 10 x 0.2 is exactly 2 here, not 2.0000000298.
        const float share = static_cast<float>(item.count) * SELL_PRICE_FACTOR;
        // Rounds up, so with the factor of 0.2 from the example above a count of 11 gives 2.2 and
        // sells for 3, and a count of 1 still brings 1.
        out.emplace_back(item.name_id, static_cast<int>(std::ceil(share)));
    }
    return out;
}

StoreManager::Price StoreManager::GetInstantPrice(std::string_view name_id) const {
    // Starts empty for each question; the recursion uses it to remember the products whose recipes
    // it is currently inside.
    std::vector<std::string> path;
    return InstantPriceOf(name_id, path);
}

StoreManager::Price StoreManager::InstantPriceOf(std::string_view name_id,
                                                 std::vector<std::string>& path) const {
    // Currencies are settled before the type is looked at. The two stones are quoted in rubies by
    // the wallet windows port, the others come from the currency_instant table.
    if (MainManager::IsCurrency(name_id)) {
        if (name_id == MainManager::NAME_ID_STONE_SMALL || name_id == MainManager::NAME_ID_STONE_BIG) {
            const std::optional<int> count = engine::Port<WalletWindowsPort>::Get().StoneInstant(name_id);
            if (!count) {
                engine::Log::Warning("StoreManager.GetInstantPrice: no toss event data for ", name_id);
                return std::nullopt;
            }
            return std::vector<Item>{Item(MainManager::NAME_ID_RUBY, *count)};
        }
        const MainManager::Tables* tables = Tables();
        const std::vector<Item>* price = tables ? tables->currency_instant.Find(name_id) : nullptr;
        if (price == nullptr) return std::nullopt;
        return *price;
    }
    const std::string type = MainManager::GetNameType(name_id);
    if (type == MainManager::TYPE_PLANT) {
        const records::PlantInfo* plant = FindRecord(plants_info, name_id, "GetInstantPrice");
        if (plant == nullptr) return std::nullopt;
        return plant->instant;
    }
    if (type == MainManager::TYPE_FRUIT) {
        const records::TreeInfo* tree =
            FindRecord(trees_info, MainManager::GetTreeNameId(name_id), "GetInstantPrice");
        if (tree == nullptr) return std::nullopt;
        return tree->instant;
    }
    if (type == MainManager::TYPE_PRODUCT) {
        const MainManager::Tables* tables = Tables();
        const records::ProductInfo* product =
            tables ? FindRecord(tables->products_info, name_id, "GetInstantPrice") : nullptr;
        if (product == nullptr) return std::nullopt;
        // Without this test a recipe that leads back to itself would recurse without end. The path
        // holds only the products above this one, so an ingredient used in two separate branches
        // is still counted in both.
        if (std::find(path.begin(), path.end(), name_id) != path.end()) {
            engine::Log::Error("StoreManager.GetInstantPrice: the recipe ", name_id,
                               " consumes itself through its inputs; that input is left out");
            return std::nullopt;
        }
        path.emplace_back(name_id);
        // A copy, because the inputs' prices are appended to it and the catalogue's record must
        // stay as it is. With a speed-up of 2 rubies and three inputs at 1 ruby each, the entries
        // are 2 and 3 rubies, 5 in total.
        std::vector<Item> out = product->speed_up;
        for (const Item& input : product->consume) {
            const Price inputPrice = InstantPriceOf(input.name_id, path);
            if (!inputPrice) {
                engine::Log::Warning("StoreManager.GetInstantPrice: the input ", input.name_id, " of ",
                                     name_id, " has no instant price");
                // An input without a price adds nothing, and the remaining inputs are still
                // counted.
                continue;
            }
            for (const Item& item : *inputPrice) out.emplace_back(item.name_id, item.count * input.count);
        }
        // Undoes the push above once the inputs are done, so that a sibling branch may use this
        // product again.
        path.pop_back();
        Item::GroupByNameId(out);
        return out;
    }
    if (type == MainManager::TYPE_MATERIAL) {
        const MainManager::Tables* tables = Tables();
        const MainManager::MaterialInfo* material =
            tables ? FindRecord(tables->materials_info, name_id, "GetInstantPrice") : nullptr;
        if (material == nullptr) return std::nullopt;
        return material->instant;
    }
    return std::nullopt;
}

// Only plants, fruits, products and materials have a range; a fruit takes its tree's. Other types
// and names without a record all end at the empty optional below.
std::optional<MainManager::Range> StoreManager::GetMarketCostRange(std::string_view name_id) const {
    const std::string type = MainManager::GetNameType(name_id);
    if (type == MainManager::TYPE_PLANT) {
        const records::PlantInfo* plant = FindRecord(plants_info, name_id, "GetMarketCostRange");
        if (plant != nullptr) return plant->market;
    } else if (type == MainManager::TYPE_FRUIT) {
        const records::TreeInfo* tree =
            FindRecord(trees_info, MainManager::GetTreeNameId(name_id), "GetMarketCostRange");
        if (tree != nullptr) return tree->market;
    } else if (type == MainManager::TYPE_PRODUCT) {
        const MainManager::Tables* tables = Tables();
        const records::ProductInfo* product =
            tables ? FindRecord(tables->products_info, name_id, "GetMarketCostRange") : nullptr;
        if (product != nullptr) return product->market;
    } else if (type == MainManager::TYPE_MATERIAL) {
        const MainManager::Tables* tables = Tables();
        const MainManager::MaterialInfo* material =
            tables ? FindRecord(tables->materials_info, name_id, "GetMarketCostRange") : nullptr;
        if (material != nullptr) return material->market;
    }
    return std::nullopt;
}

// Returns copies, so the result stays valid when SetInfo replaces the tables. An item that no pack
// sells gives an empty list.
std::vector<StoreManager::ResourcePack> StoreManager::GetResourcePacks(std::string_view item_name_id) const {
    std::vector<ResourcePack> out;
    for (const auto& [name, pack] : resourcePacks_info)
        if (pack.resource.name_id == item_name_id) out.push_back(pack);
    return out;
}

// --- buying and selling -------------------------------------------------------------------------

std::vector<Item> StoreManager::CanBuy(std::string_view name_id) const {
    const Price price = GetCostPrice(name_id, false);
    if (!price) return {};
    const ProfileManager* profile = ProfileManager::Singleton();
    if (profile == nullptr) {
        engine::Log::Error("StoreManager.CanBuy: the scene has no ProfileManager");
        // Without a profile the whole price counts as lacking, so TryBuy refuses a good whose
        // price has entries.
        return *price;
    }
    return profile->NeedItems(*price);
}

bool StoreManager::TryBuy(const std::string& name_id) {
    if (!CanBuy(name_id).empty()) return false;
    Buy(name_id, nullptr, {}, false);
    return true;
}

void StoreManager::Buy(const std::string& name_id, MapObjectBehaviour* mapObject, const Movings& movings,
                       bool inventory) {
    // Checked before anything else, so that without a server port nothing is taken from the
    // profile.
    ServerPort* server = engine::Port<ServerPort>::Find();
    if (server == nullptr) {
        engine::Log::Error("StoreManager.Buy: the scene has no WWWManager; ", name_id,
                           " is neither sent nor paid");
        return;
    }
    // An inventory placement is paid with one piece of the good itself. Otherwise dec is true,
    // which leaves one copy already on the map out of the count: with one standing there, step 0
    // is charged. The price is read before the server call so that the call cannot shift the count
    // under it.
    const Price price = inventory ? Price(std::vector<Item>{Item(name_id, 1)}) : GetCostPrice(name_id, true);
    server->Buy(name_id, mapObject, movings, inventory);
    if (!price) return;
    ProfileManager* profile = ProfileManager::Singleton();
    if (profile == nullptr) {
        engine::Log::Error("StoreManager.Buy: the scene has no ProfileManager; the price of ", name_id,
                           " is not taken");
        return;
    }
    profile->TakeItems(*price);
    if (IsRuby(*price)) profile->RecordRubySpend();
}

void StoreManager::Sell(MapObjectBehaviour* mapObject, const Movings& movings, bool inventory, bool plant) {
    // The map id and name id are read before OnRemove runs, since its listeners may act on the
    // object. A null object and one without a placement both end in the error below.
    const auto placement = mapObject ? engine::Port<FarmMapPort>::Get().Placement(mapObject) : std::nullopt;
    if (!placement) {
        engine::Log::Error("StoreManager.Sell: no map object to remove");
        return;
    }
    const auto& [mapId, nameId] = *placement;
    if (MainManager* main = MainManager::Singleton()) main->OnRemove.Invoke(mapId);
    if (ServerPort* server = engine::Port<ServerPort>::Find())
        server->Remove(mapId, movings, inventory, plant);
    else
        engine::Log::Error("StoreManager.Sell: the scene has no WWWManager; the removal of ", mapId,
                           " is not sent");
    // Moving the object to the inventory gives one piece back to the profile. In the other case no
    // money is added here.
    if (inventory) {
        if (ProfileManager* profile = ProfileManager::Singleton()) profile->AddItem(nameId, 1);
    }
}

void StoreManager::BuyBaseUI(const std::string& full_name_id, engine::RectTransform* rectTransform,
                             const std::function<void()>& OnEnd, bool isInventory) {
    // Set on every call: a true left from an inventory placement would turn the next purchase
    // into one from the inventory.
    engine::Port<FarmMapPort>::Get().SetPlacingFromInventory(isInventory);
    const std::vector<Item> missing = CanBuy(full_name_id);
    const std::string type = MainManager::GetNameType(full_name_id);
    // A placement from the inventory goes ahead whatever is lacking, because the money price does
    // not apply to it.
    if (missing.empty() || isInventory) {
        if (type == MainManager::TYPE_RESOURCE_PACK) {
            const ResourcePack* pack = FindRecord(resourcePacks_info, full_name_id, "BuyBaseUI");
            if (pack == nullptr) return;
            // Copied before Buy, so that the gift and the flying icon do not depend on the record
            // staying in the table during the purchase.
            const Item resource = pack->resource;
            Buy(full_name_id, nullptr, {}, false);
            if (ProfileManager* profile = ProfileManager::Singleton()) profile->AddItem(resource);
            engine::Port<HudPort>::Get().FlyIcon(resource.name_id, rectTransform);
            // A pack is complete at this point: paid, credited and shown. It leaves without
            // selecting anything on the HUD and without calling OnEnd.
            return;
        }
        // Nothing is paid yet for these goods; this only marks the good as selected.
        engine::Port<HudPort>::Get().SetSelectedNameId(full_name_id);
        if (type == MainManager::TYPE_PLANT) engine::Port<CameraPort>::Get().SetPlantSlice();
    } else {
        WalletWindowsPort* windows = engine::Port<WalletWindowsPort>::Find();
        // The bank is offered only when coins or rubies are the single thing lacking; if both are
        // short, or a material is, the window for buying resources gets the whole list.
        const bool bankItem = missing.size() == 1 && (missing.front().name_id == MainManager::NAME_ID_COIN ||
                                                      missing.front().name_id == MainManager::NAME_ID_RUBY);
        if (windows == nullptr) {
            engine::Log::Error("StoreManager.BuyBaseUI: the scene has no UIManager");
        } else if (bankItem) {
            windows->ShowBank(missing.front().name_id);
        } else if (windows->HasBuyResources()) {
            const LocalizationManager* texts = LocalizationManager::Singleton();
            // The raw name id serves as the header only when there is no localization manager; a
            // manager without this text gives an empty header.
            const std::string header = texts ? texts->GetText(full_name_id).value_or("") : full_name_id;
            const std::string description =
                texts ? texts->GetText("ORDER_BOARD_BUY_AND_COMPLETE_WINDOW_DESC").value_or("")
                      : std::string();
            windows->ShowBuyResources(header, description, missing);
        }
    }
    // Runs after a selection and also after the branch for lacking items, even if no window could
    // be opened, so the callback must not take it as proof of a purchase.
    if (OnEnd) OnEnd();
}

}  // namespace farm
