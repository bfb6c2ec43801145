#pragma once
// StoreManager: the buyable catalogue ("ShopProducts" of the "Shop/get" reply) and every price
// question of the client: what a placeable object costs now (production buildings get dearer
// with each one owned), what it sells for, what an item costs in rubies when bought instantly,
// the market range of a good and the level at which a product unlocks. It is also the one entry
// point for buying and selling placed objects and for the shop's buy action.
//
// Prices are item lists; "none" (std::nullopt) means the name is of a type that has no price.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"
#include "game/records/records.h"

namespace engine {
class RectTransform;
}

namespace farm {

class MapObjectBehaviour;
class MovingObjectBehaviour;

// A pack of goods bought for a price: one "resources" element of "ShopProducts"
// (StoreManager::ResourcePack).
struct StoreResourcePack : records::INameId {
    std::string name_id;              // "sname", as it stands
    int lvl = 0;                      // "level"
    std::vector<records::Item> cost;  // the one "cost" item; empty when it names "-"
    records::Item resource;           // "resource_name" (as a client name id) and "resource_count"

    StoreResourcePack() = default;
    explicit StoreResourcePack(const engine::JsonNode& element);
    const std::string& GetNameId() const override { return name_id; }

    // By the resource's name id in the en-US collation, then by the first cost item's count,
    // lower first: negative, 0 or positive.
    static int Compare(const StoreResourcePack& a, const StoreResourcePack& b);
};

// The catalogue by name id, one map per list of "ShopProducts", and the hidden names (client name
// ids): the store manager's own, and a set made apart from it to hand over whole.
struct StoreDictionaries {
    OrderedDictionary<std::string, records::PlantInfo> plants_info;
    OrderedDictionary<std::string, records::TreeInfo> trees_info;
    OrderedDictionary<std::string, records::AnimalInfo> animals_info;
    OrderedDictionary<std::string, records::RareAnimalInfo> rareAnimals_info;
    OrderedDictionary<std::string, records::ProductionInfo> productions_info;
    OrderedDictionary<std::string, records::AnimalHouseInfo> animalHouses_info;
    OrderedDictionary<std::string, records::DecorationInfo> decorations_info;
    OrderedDictionary<std::string, records::AutoBuildingInfo> autoBuildingRandoms_info;
    OrderedDictionary<std::string, StoreResourcePack> resourcePacks_info;
    std::vector<std::string> hidden;
};

class StoreManager : public engine::Behaviour,
                     public engine::SingletonAccess<StoreManager>,
                     public StoreDictionaries {
public:
    using Item = records::Item;
    using Price = std::optional<std::vector<Item>>;
    using Movings = std::vector<engine::Ref<MovingObjectBehaviour>>;

    static constexpr float SELL_PRICE_FACTOR = 0.2f;
    static constexpr const char* HIDDEN_SNAME = "building_mine";

    using ResourcePack = StoreResourcePack;

    // The catalogue built from "ShopProducts".
    struct Info {
        std::vector<records::PlantInfo> plants;
        std::vector<records::TreeInfo> trees;
        std::vector<records::AnimalInfo> animals;
        std::vector<records::RareAnimalInfo> rareanimals;
        std::vector<records::ProductionInfo> productions;
        std::vector<records::AnimalHouseInfo> animalhouses;
        std::vector<records::DecorationInfo> decorations;
        std::vector<records::AutoBuildingInfo> autoBuildings;
        std::vector<ResourcePack> resourcepacks;
        std::vector<std::string> hidden;  // client name ids

        Info() = default;
        // Each element by its "type" into its list ("building_mine" and unknown types skipped);
        // hidden names noted; every list but the auto-buildings ordered by level and price.
        explicit Info(const engine::JsonNode& shopProducts);
    };

    // --- catalogue ------------------------------------------------------------------------------
    // The maps by name id and the hidden names are the manager's StoreDictionaries; made from a
    // catalogue apart from the manager (a name id that comes again in a list is logged, as
    // building the maps here logs it).
    using Dictionaries = StoreDictionaries;
    static Dictionaries MakeDictionaries(Info info);

    // Builds the maps from the catalogue and takes its hidden names.
    void SetInfo(Info info);
    // Takes maps made ahead, in place of the ones held.
    void SetInfo(Dictionaries dictionaries);

    // The name ids of animals_info with the adult age suffix.
    std::vector<std::string> animalsFullNameIds() const;
    // "field" (only when full), plants, trees, animals (full names when full), productions,
    // decorations, rare animals, animal houses, resource packs.
    std::vector<std::string> GetAllNameIds(bool full) const;
    // Removes the hidden names in place, keeping the order of the rest; none does nothing.
    void Hide(std::vector<std::string>* list) const;
    // The names of GetAllNameIds(false) less the hidden ones that unlock at `lvl`, in order.
    std::vector<std::string> GetUnlocked(int lvl) const;

    // --- prices ---------------------------------------------------------------------------------
    int GetLevel(std::string_view name_id) const;
    // The price of one more object of that kind. With `dec` the object being placed or sold is
    // already on the map, so a production building costs the step of the most recent copy.
    Price GetCostPrice(std::string_view full_name_id, bool dec) const;
    // Each cost item's count times 0.2 in single precision, rounded up.
    Price GetSellPrice(std::string_view name_id) const;
    // The ruby price of one unit of an item.
    Price GetInstantPrice(std::string_view name_id) const;
    std::optional<records::Range> GetMarketCostRange(std::string_view name_id) const;
    // The packs whose resource has that name id, in catalogue order.
    std::vector<ResourcePack> GetResourcePacks(std::string_view item_name_id) const;

    // --- buying and selling ---------------------------------------------------------------------
    // What is still missing to pay GetCostPrice(name, false); empty when affordable or unpriced.
    std::vector<Item> CanBuy(std::string_view name_id) const;
    bool TryBuy(const std::string& name_id);
    // Pays for an object (one of it from the inventory when `inventory`) and reports it.
    void Buy(const std::string& name_id, MapObjectBehaviour* mapObject, const Movings& movings,
             bool inventory);
    // Removes a placed object: sells it, or stores it in the inventory.
    void Sell(MapObjectBehaviour* mapObject, const Movings& movings, bool inventory, bool plant);
    // The shop's buy action.
    void BuyBaseUI(const std::string& full_name_id, engine::RectTransform* rectTransform,
                   const std::function<void()>& OnEnd, bool isInventory);

    // --- ordering -------------------------------------------------------------------------------
    // Two catalogue records by unlock level, then price: an empty price after a priced one; a
    // "ruby" first price item after another name; the same first name by its count. Negative, 0
    // or positive. Different names neither of which is "ruby" compare equal, so this relation is
    // no strict weak ordering: lists are ordered with SortByLvlAndPrice.
    static int Compare(int lvlA, const std::vector<Item>& priceA, int lvlB, const std::vector<Item>& priceB);
    template <class T>
    static int Compare(const T& a, const T& b) {
        return Compare(a.GetLvl(), a.GetPrice(), b.GetLvl(), b.GetPrice());
    }
    // Orders a list so that a record comes before every record Compare puts after it; among
    // records Compare calls equal, a non-ruby first price goes by its count, then by list order.
    template <class T>
    static void SortByLvlAndPrice(std::vector<T>& list);

    // A catalogue price object: {"name", "count"} (empty when the name is "-"), a list of such
    // objects, or {name: count, ...} pairs whose names may carry a step number ("coins1").
    static std::vector<Item> ParsePrice(const engine::JsonNode& node);

private:
    struct SortKey {
        int lvl;
        bool empty;
        bool ruby;
        int count;
        bool operator<(const SortKey& o) const;
    };
    static SortKey KeyOf(int lvl, const std::vector<Item>& price);
    void AddInstantPrice(std::string_view name_id, int times, std::vector<Item>& out,
                         std::vector<std::string>& path) const;
    Price InstantPriceOf(std::string_view name_id, std::vector<std::string>& path) const;
};

template <class T>
void StoreManager::SortByLvlAndPrice(std::vector<T>& list) {
    // A stable sort of the records by their keys: each key is read once, and each record moves
    // once, to its place.
    std::vector<std::pair<SortKey, std::size_t>> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        keys.emplace_back(KeyOf(list[i].GetLvl(), list[i].GetPrice()), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T> sorted;
    sorted.reserve(list.size());
    for (const auto& key : keys) sorted.push_back(std::move(list[key.second]));
    list = std::move(sorted);
}

}  // namespace farm
