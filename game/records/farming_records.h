#pragma once
// The farming records: the catalogue records of crops, trees, animals, animal houses, production
// buildings, recipes and storages, the production kinds' flag upgrades, the storages' contents of
// an inventory reply, and the configuration records of fishing spots and the mine. Records only: this header
// includes engine/ and the game core's records (game/records/records.h), never a behaviour, so the catalogue
// and the data build can name them without pulling in the farming behaviours. The behaviours re-export them
// under the names the rest of the game uses (PlantBehaviour::Info, StoragesManager::Data, ...).

#include <array>
#include <boost/describe/class.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/json.h"
#include "engine/json/record.h"
#include "game/records/records.h"

namespace farm {

// The flag upgrades of a production building kind: Coins, Experience and Time, each bought once
// per kind with flag items and shared by every building of that kind. The percentages come from
// the server's configuration ("production_upgrades_improves"), the prices from the kind's catalogue
// record ("upgrades"), the ownership from the farm data ("helicopter_upgrades"). Only the Time
// upgrade acts on the client: it shortens products queued after it was bought. The records and the
// configuration's table are read with the other farming records; buying a flag and reading what
// the farm data owns act on the game and are defined with the production buildings
// (production_upgrades.cpp).

enum class UpgradeInfoType { Coins = 0, Experience = 1, Time = 2 };

// What one type is, shared by all kinds.
struct UpgradeStaticInfo {
    UpgradeInfoType type = UpgradeInfoType::Coins;
    std::string typeSname;          // the configuration key and command word: "coins", "xp", "time"
    std::string flagSname;          // the flag item that pays for it
    std::string localeDescription;  // the text key the upgrade window shows
    std::string upgradeImage;       // "coins", "xp"; none for Time
    double upgradeValue = 0;        // the percentage
};

// One flag a kind offers: its price, its type and whether the player owns it.
struct UpgradeInfoItem {
    records::Item cost;
    UpgradeInfoType type = UpgradeInfoType::Coins;
    UpgradeStaticInfo staticInfo;
    bool isUpgraded = false;

    UpgradeInfoItem() = default;
    UpgradeInfoItem(UpgradeInfoType itemType, records::Item price) : cost(std::move(price)), type(itemType) {}
    // Reads nothing from the node.
    explicit UpgradeInfoItem(const engine::JsonNode&) {}
};

// The flag upgrades of one production kind, built with its catalogue record.
class UpgradeInfo {
public:
    UpgradeInfo() = default;
    // The kind's server name and its "upgrades" node: "flag_yellow" gives Coins, "flag_violet"
    // Experience, "flag_blue" Time, each the number of flags to pay; other members are skipped.
    UpgradeInfo(std::string serverName, const engine::JsonNode& upgrades);

    // Every item owned exactly when the farm data's "helicopter_upgrades" has a count above 0 for
    // this kind and the item's type.
    void ResetData();
    // Buys the flag (the caller took its price): sends "Crafting/upgrade", marks the item owned
    // here and in the farm data (so a later ResetData keeps it), and plays the completion effect on
    // every building of the kind. A type the kind does not offer is logged and ignored.
    void Upgrade(UpgradeInfoType type);

    // The item of a type, or none when the kind does not offer it.
    UpgradeInfoItem* Find(UpgradeInfoType type);
    const UpgradeInfoItem* Find(UpgradeInfoType type) const;
    // True when the Time flag is owned.
    bool TimeUpgraded() const;

    std::string sname;
    std::map<UpgradeInfoType, UpgradeInfoItem> upgradeInfo;
};

// The per-type table and the configuration that fills it.
struct ProductionUpgrades {
    // The types in the order the upgrade window lists them: Experience, Coins, Time.
    static const std::vector<UpgradeInfoType>& upgradeTypeList();
    // Reads "production_upgrades_improves" (members "coins", "xp", "time", each a whole number
    // followed by "%"); nothing when the node or the member is absent. Each read type's record is
    // replaced.
    static void InitStaticValues(const engine::JsonNode& config);
    // The type's record: the one read from the configuration, else its fixed names with 0 %.
    static UpgradeStaticInfo StaticInfo(UpgradeInfoType type);
    // A product's duration once the Time flag is owned: the integer part of
    // (1 - percentage * 0.01) * seconds, the 0.01 taken in single precision.
    static long long ReducedTime(long long seconds, double percentage);

    static inline std::map<UpgradeInfoType, UpgradeStaticInfo> upgradeTypeStaticValuesDict;
};

}  // namespace farm

namespace farm::records {

// A crop's catalogue record (PlantBehaviour::Info): one "plants" element of "ShopProducts".
struct PlantInfo : INameId, ILvl, IPrice {
    std::string name_id;        // "sname", as a client name id
    int lvl = 0;                // "level"
    std::vector<Item> cost;     // "cost"
    int time = 0;               // "time_period": the growth time in seconds
    int xp = 0;                 // "exp_reward": the experience of one harvest
    Range market;               // "product_cost" {"from", "to"}
    std::vector<Item> instant;  // "material_sell": the ruby price of one unit

    PlantInfo() = default;
    explicit PlantInfo(const engine::JsonNode& element);
    const std::string& GetNameId() const override { return name_id; }
    int GetLvl() const override { return lvl; }
    const std::vector<Item>& GetPrice() const override { return cost; }
};

// A tree's catalogue record (TreeBehaviour::Info): one "trees" element of "ShopProducts".
struct TreeInfo : INameId, ILvl, IPrice {
    std::string name_id;        // "sname", as a client name id
    int lvl = 0;                // "level"
    std::vector<Item> cost;     // "cost"
    Range market;               // "product_cost" {"from", "to"}
    std::vector<Item> instant;  // "material_sell": the ruby price of one fruit
    // "increase_limit_levels": the level thresholds of the ownership limit, as a list or as
    // a text of numbers joined by ",".
    std::vector<int> increase_limit_lvls;
    // The fruit's drop row: "fruit_sname" with the count and interval of the first element of
    // "drop_resource" (no chance row); empty when "drop_resource" has no element.
    std::vector<Resource> drop_resources;
    int harvests = 0;  // "collect_count": harvests before the tree withers
    double time = 0;   // "time": seconds one fruit grows
    int xp = 0;        // "exp_reward": experience of one harvest
    int chop_xp = 0;   // "remove_tree_exp": experience for chopping the withered tree
    // "give_wood": one row of "material_wood" with that count, interval 1.
    std::vector<Resource> chop_resources;

    TreeInfo() = default;
    explicit TreeInfo(const engine::JsonNode& element);
    const std::string& GetNameId() const override { return name_id; }
    int GetLvl() const override { return lvl; }
    const std::vector<Item>& GetPrice() const override { return cost; }
};

// One food of an animal (BaseAnimalBehaviour::Food): the item and how many of it one feeding
// takes, the feedings before a farm animal turns fair (its adult food only; 0 for the fair
// food), the seconds between feedings, the drop rows and the experience of one feeding.
struct AnimalFood : INameId {
    std::string name_id;
    int count = 0;
    int feeds = 0;
    double time = 0;
    std::vector<Resource> drop_resources;
    int xp = 0;

    AnimalFood() = default;
    AnimalFood(std::string nameId, int count, int feeds, double time, std::vector<Resource> drops, int xp)
        : name_id(std::move(nameId)),
          count(count),
          feeds(feeds),
          time(time),
          drop_resources(std::move(drops)),
          xp(xp) {}
    const std::string& GetNameId() const override { return name_id; }
    // What one feeding takes.
    Item item() const { return Item(name_id, count); }
};

// An animal's catalogue record (AnimalBehaviour::Info): one "animals" element of "ShopProducts".
struct AnimalInfo : INameId, ILvl, IPrice {
    std::string name_id;           // "sname" as a client name id, without age ("animal_cow_white")
    int lvl = 0;                   // "level"
    std::vector<Item> cost_adult;  // "cost"
    AnimalFood food_adult;         // "normal_*", "drop_resource", "give_exp"
    AnimalFood food_fair;          // "fair_*", "fair_drop_resource", "fair_give_exp"
    int exchange_count = 0;        // "token_exchange": what the animals fair pays for it when fair

    // Product name id -> the name ids of the farm animals whose adult food drops it (coins and
    // experience left out), in catalogue order; every record read adds itself.
    static inline std::map<std::string, std::vector<std::string>> animalProductsDictionary;

    AnimalInfo() = default;
    explicit AnimalInfo(const engine::JsonNode& element);
    const std::string& GetNameId() const override { return name_id; }
    int GetLvl() const override { return lvl; }
    const std::vector<Item>& GetPrice() const override { return cost_adult; }
    // The adult food, then the fair food.
    std::array<const AnimalFood*, 2> foods() const { return {&food_adult, &food_fair}; }
};

// A rare animal's catalogue record (RareAnimalBehaviour::Info): one "rareanimals" element of
// "ShopProducts". A rare animal has no ages: it always eats its one food, and its drop is a chance
// row (it drops when a draw from 1 to 100 is below the row's interval).
struct RareAnimalInfo : INameId, ILvl, IPrice {
    std::string name_id;     // "sname", as a client name id
    int lvl = 0;             // "level"
    std::vector<Item> cost;  // "cost" {name: count}
    // "normal_food", "normal_food_amount", "normal_max_feeds", "normal_feed_interval", the
    // first element of "drop_resource" as a chance row, "give_exp".
    AnimalFood food;

    // Product name id -> the name ids of the rare animals that drop it (coins and experience left
    // out), in catalogue order; every record read adds itself.
    static inline std::map<std::string, std::vector<std::string>> animalProductsDictionary;

    RareAnimalInfo() = default;
    explicit RareAnimalInfo(const engine::JsonNode& element);
    const std::string& GetNameId() const override { return name_id; }
    int GetLvl() const override { return lvl; }
    const std::vector<Item>& GetPrice() const override { return cost; }
};

// An animal house's catalogue record (AnimalHouseBehaviour::Info): one "rarebuildings" element
// of "ShopProducts". A house always has EXTRA_SLOTS extra slots, priced and level-gated by
// "slot_conf" "slot_1" .. "slot_7" (keys that count the extra slots only); an entry the catalogue
// lacks costs 0 coins and needs level 0.
struct AnimalHouseInfo : INameId, ILvl, IPrice {
    static constexpr int EXTRA_SLOTS = 7;

    std::string name_id;
    int lvl = 0;
    std::vector<Item> cost;
    // "slot_start" and the price of each extra slot: one item "coins" x its "count".
    Slots slots;
    // The player level each extra slot needs (its "level").
    std::vector<int> lvl_upgrades;

    AnimalHouseInfo() = default;
    explicit AnimalHouseInfo(const engine::JsonNode& element);
    const std::string& GetNameId() const override { return name_id; }
    int GetLvl() const override { return lvl; }
    const std::vector<Item>& GetPrice() const override { return cost; }
};

// The price and unlock level of one copy of a production building: the first, second, ...
// (ProductionBehaviour::Costs).
struct ProductionCosts {
    std::vector<Item> cost;
    int lvl = 0;

    // A price step that names "-" ends the list of steps.
    static bool IsEmpty(const engine::JsonNode& node) { return node["name"].AsString() == "-"; }
};

// A production building's catalogue record (ProductionBehaviour::Info): one "buildings" element
// of "ShopProducts" that is no auto-building.
struct ProductionInfo : INameId, ILvl, IPrice {
    std::string name_id;
    // "cost", "cost2", ... "cost5", up to the first that is absent or names "-": entry k prices
    // copy k + 1 of the kind and holds its unlock level.
    std::vector<ProductionCosts> costs;
    // "require_material" ({"id", "count"} objects): listed for the construction's completion; no
    // client rule consults them.
    std::vector<Item> complete_materials;
    // "construction_time" [first copy, every later copy] in seconds; both 0 unless it has at
    // least two entries.
    int build_time_first = 0;
    int build_time = 0;
    // "slot_start" and one price per key "slot_1", "slot_2", "slot_3" of "slot_conf" (entries
    // named "-" skipped).
    Slots slots;
    // The kind's flag upgrades, from the raw "sname" and "upgrades". One object per kind, shared by
    // every copy of this record, so a flag bought through one building is seen by all of its kind.
    std::shared_ptr<UpgradeInfo> upgradeInfo;

    ProductionInfo() = default;
    explicit ProductionInfo(const engine::JsonNode& element);
    const std::string& GetNameId() const override { return name_id; }
    // The first step's level; 0 without steps.
    int GetLvl() const override { return costs.empty() ? 0 : costs.front().lvl; }
    // The first step's price; empty without steps.
    const std::vector<Item>& GetPrice() const override {
        static const std::vector<Item> NONE;
        return costs.empty() ? NONE : costs.front().cost;
    }
};

// --- production queue records (ProductBehaviour::Info, ProductBehaviour::Data,
// BaseProductionBehaviour::Data) ---------------------------------------------------------------

// A recipe's catalogue record (ProductBehaviour::Info): one element of the "Shop/get" reply's
// "recipes".
struct ProductInfo : INameId {
    std::string name_id;           // "sname", as sent: the item produced
    std::string building_name_id;  // "building_sname", as a client name id
    int count = 0;                 // "product_count": items one run makes
    int time = 0;                  // "time": production seconds
    int lvl = 0;                   // "level"
    int xp = 0;                    // "exp_reward": experience when collected
    std::vector<Item> consume;     // "recipe": the inputs, taken when queued
    std::vector<Item> speed_up;    // "speedupcost": rubies to finish the production at once
    Range market;                  // "sale" {"count_from", "count_to"}

    ProductInfo() = default;
    explicit ProductInfo(const engine::JsonNode& element);
    const std::string& GetNameId() const override { return name_id; }
    // What one run gives: (name_id, count).
    Item item() const { return Item(name_id, count); }

    // One record per element, in order.
    static std::vector<ProductInfo> ParseArray(const engine::JsonNode& list);
};

// One saved product of a queue (ProductBehaviour::Data): its recipe, its finish time in server
// seconds and its slot number (from 1; 0 when not yet numbered).
struct ProductQueueEntry {
    std::string name_id;
    double ts = 0;
    int slot = 0;

    // The members of a map entry's "queue" object ({"q1": {"ts": ..., "sname": ...}, ...}) in
    // their order. Skipped: a "ts" of 0 or none; with a log line, a key that does not end in a
    // digit. The slot is the digit that ends the key. A recipe the catalogue does not hold is kept
    // here and dropped by the queue when it loads the entry.
    static std::vector<ProductQueueEntry> ParserList(const engine::JsonNode& queue);
};

// A production queue's saved state (BaseProductionBehaviour::Data): `lvl` extra slots unlocked
// and the queued products.
struct ProductionQueueData {
    int lvl = 0;
    std::vector<ProductQueueEntry> queue;

    ProductionQueueData() = default;
    // From the building's farm map entry, the profile's "unlock_slot" object and the building's
    // server key (empty: the entry's "id"): `lvl` is the number of members of
    // "unlock_slot"[key], `queue` the entry's "queue".
    ProductionQueueData(const engine::JsonNode& mapEntry, const engine::JsonNode& unlockSlot,
                        const std::string& serverKey);
};

// A storage's catalogue record (StorageBehaviour::Info): its name id and its upgrade levels as
// the "Shop/get" reply's "silo_barn" lists them.
struct StorageInfo : INameId {
    std::string name_id;      // "storage_barn", "storage_silo"
    engine::JsonNode levels;  // the reply's list for that storage
    // Entry i: the capacity added at level i (entry 0: the capacity at level 0); one per row.
    std::vector<int> increase_upgrades;
    // Entry i - 1: the materials that buy level i; one fewer than the rows.
    std::vector<UpgradeStep> upgrades;

    StorageInfo() = default;
    // Each row's "inc"; from row 1 on, "material_k" with "count_k" for k = 1..3, the list ending
    // at the first "-" (or a missing material).
    StorageInfo(std::string nameId, engine::JsonNode levelList);
    const std::string& GetNameId() const override { return name_id; }
    // Two records: "barn", then "silo".
    static std::vector<StorageInfo> ParserToArray(const engine::JsonNode& siloBarn) {
        return {StorageInfo("storage_barn", siloBarn["barn"]), StorageInfo("storage_silo", siloBarn["silo"])};
    }
};

// The player's inventory in four lists by storage number (StoragesManager::Data): `silo`,
// `barn`, `consumables`, `decorations` (the placeable objects put away), each name at most once
// per list. Built from the inventory reply's "items" object {server name: count} in reply order;
// defined with the storages' routing in storages_manager.cpp.
struct StoragesData {
    std::vector<Item> silo;
    std::vector<Item> barn;
    std::vector<Item> consumables;
    std::vector<Item> decorations;

    StoragesData() = default;
    // Counts of 0 and the names no storage keeps are skipped; every other name is mapped to the
    // client's and put into the list of its storage number. Two server names that map to one
    // client name are one entry with both counts.
    explicit StoragesData(const engine::JsonNode& inventoryReply);

    // The list of a storage number (0..3; anything above 3 is the last).
    std::vector<Item>& operator[](std::size_t number) {
        switch (number) {
            case 0:
                return silo;
            case 1:
                return barn;
            case 2:
                return consumables;
            default:
                return decorations;
        }
    }
    const std::vector<Item>& operator[](std::size_t number) const {
        return const_cast<StoragesData&>(*this)[number];
    }
};

// One fish of a spot and its catch probability there (FishingSpotBehaviour::Fish).
struct FishingSpotFish : INameId {
    std::string name_id;
    int probability = 0;
    BOOST_DESCRIBE_CLASS(FishingSpotFish, (), (name_id, probability), (), ())

    const std::string& GetNameId() const override { return name_id; }
    // The more probable fish first (a strict ordering; equal probabilities in any order).
    static bool Compare(const FishingSpotFish& a, const FishingSpotFish& b) {
        return a.probability > b.probability;
    }
};
// One element of the configuration's "outmap_fishing_spots", mapped whole
// (FishingSpotBehaviour::Info).
struct FishingSpotInfo : INameId {
    std::string name_id;
    UnlockInfo unlock;
    // The cooling after a catch as configured, in seconds; the reply of a catch sets the real one.
    int time = 0;
    // The lure kind the spot takes ("name_id", "count": what the fishing window shows).
    Item lure;
    std::vector<FishingSpotFish> fishes;
    BOOST_DESCRIBE_CLASS(FishingSpotInfo, (), (name_id, unlock, time, lure, fishes), (), ())

    const std::string& GetNameId() const override { return name_id; }

    // One record per element, in order.
    static std::vector<FishingSpotInfo> ParseArray(const engine::JsonNode& list) {
        std::vector<FishingSpotInfo> out;
        for (const auto& member : list) {
            FishingSpotInfo record;
            engine::FromJson(member.value, record);
            out.push_back(std::move(record));
        }
        return out;
    }
};

// The configuration's "outmap_mine", mapped whole (OutmapMineBehaviour::Info).
struct MineInfo {
    UnlockInfo unlock;
    std::vector<std::string> tools;
    BOOST_DESCRIBE_CLASS(MineInfo, (), (unlock, tools), (), ())
};

}  // namespace farm::records
