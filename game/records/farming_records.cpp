// The farming records (farming_records.h) of crops, trees, animals, buildings and recipes, each
// read from its own element of the "Shop/get" reply, and the flag upgrades' table of the server
// configuration.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/held_effects.h"
#include "engine/core/log.h"
#include "game/records/farming_records.h"
#include "game/records/names.h"
#include "game/records/records.h"
#include "game/records/statics.h"
#include "game/records/www_records.h"

namespace farm {

namespace {

using Item = records::Item;
using Resource = records::Resource;

// Turns the server's "sname" into the client's name id, the form that most records below use as
// their key.
std::string ClientNameId(const engine::JsonNode& element) {
    return records::ServerCore::GetNameId_Client(element["sname"].AsString());
}

// The first row of a drop table only (an animal's food drops one good); no chance row.
std::vector<Resource> FirstDropRow(const engine::JsonNode& rows) {
    // The loop only serves to reach the first member: it returns in its first pass, and an empty
    // table falls through to the empty list.
    for (const engine::JsonMember& row : rows) return Resource::ParserToArray(row.value, false);
    return {};
}

// The first row of a rare animal's drop table, as a chance row.
std::vector<Resource> FirstChanceRow(const engine::JsonNode& rows) {
    for (const engine::JsonMember& row : rows) return Resource::ParserToArray(row.value, true);
    return {};
}

// The record constructors fill these two static dictionaries as a side effect, so they outlive the
// records. Clearing them with the game's state keeps products of an earlier catalogue from staying
// listed.
const engine::RegisterReset animalProductsReset(GameStatics(), "animal products dictionary",
                                                engine::ResetStage::State, [] {
                                                    records::AnimalInfo::animalProductsDictionary.clear();
                                                    records::RareAnimalInfo::animalProductsDictionary.clear();
                                                });

// A list of numbers, or a text of numbers joined by ","; parts that are no number are skipped.
std::vector<int> Levels(const engine::JsonNode& node) {
    std::vector<int> out;
    if (node.IsArray()) {
        for (const engine::JsonMember& element : node) out.push_back(element.value.AsInt());
        return out;
    }
    // Kept in a named string because rest and part are views into it for the whole loop.
    const std::string text = node.AsString();
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        // At the last part comma is npos, and substr then takes all that is left.
        std::string_view part = rest.substr(0, comma);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.remove_prefix(1);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) part.remove_suffix(1);
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The number must fill the whole part, so "12a" is refused instead of read as 12. "5,
        // 12,x,20" gives 5, 12 and 20 with a warning for "x"; an empty part is skipped without
        // one.
        if (error == std::errc() && end == part.data() + part.size() && !part.empty())
            out.push_back(value);
        else if (!part.empty())
            engine::Log::Warning("catalogue: level list part is no number: ", part);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return out;
}

}  // namespace

// Each row adds an entry to increase_upgrades, but only rows after the first add an upgrade step.
// Three rows give three increases and two steps, so upgrades[k] goes with increase_upgrades[k +
// 1].
records::StorageInfo::StorageInfo(std::string nameId, engine::JsonNode levelList)
    : name_id(std::move(nameId)), levels(std::move(levelList)) {
    std::size_t row = 0;
    // Walks the member, not the parameter, which has already been moved from.
    for (const engine::JsonMember& member : levels) {
        const engine::JsonNode& level = member.value;
        increase_upgrades.push_back(level["inc"].AsInt());
        if (row++ == 0) continue;
        UpgradeStep step;
        for (int k = 1; k <= 3; ++k) {
            // The first missing or empty material ends the list, so a "material_3" behind an
            // absent "material_2" is not read.
            const std::string material = level["material_" + std::to_string(k)].AsString(Item::NOTHING);
            if (material == Item::NOTHING || material.empty()) break;
            step.items.emplace_back(records::ServerCore::GetNameId_Client(material),
                                    level["count_" + std::to_string(k)].AsInt());
        }
        upgrades.push_back(std::move(step));
    }
}

// Copies one crop's element. The ruby or item prices pass through ParsePrice and become item
// lists, while market is built from the "product_cost" node itself.
records::PlantInfo::PlantInfo(const engine::JsonNode& element)
    : name_id(ClientNameId(element)),
      lvl(element["level"].AsInt()),
      cost(records::ParsePrice(element["cost"])),
      time(element["time_period"].AsInt()),
      xp(element["exp_reward"].AsInt()),
      market(element["product_cost"]),
      instant(records::ParsePrice(element["material_sell"])) {}

// Read like a crop, with the tree's own additions: the levels that raise the limit, the number of
// harvests and the wood given for chopping.
records::TreeInfo::TreeInfo(const engine::JsonNode& element)
    : name_id(ClientNameId(element)),
      lvl(element["level"].AsInt()),
      cost(records::ParsePrice(element["cost"])),
      market(element["product_cost"]),
      instant(records::ParsePrice(element["material_sell"])),
      increase_limit_lvls(Levels(element["increase_limit_levels"])),
      harvests(element["collect_count"].AsInt()),
      time(element["time"].AsDouble()),
      xp(element["exp_reward"].AsInt()),
      chop_xp(element["remove_tree_exp"].AsInt()),
      chop_resources{Resource("material_wood", element["give_wood"].AsInt(), 1, false)} {
    // Only the first drop row is used. It supplies the count and interval, while the good's name
    // comes from the tree's own "fruit_sname".
    for (const engine::JsonMember& row : element["drop_resource"]) {
        drop_resources.emplace_back(element["fruit_sname"].AsString(), row.value["count"].AsInt(),
                                    row.value["interval"].AsInt(), false);
        break;
    }
}

// An animal has two diets, adult and fair, each with its own food, interval, drops and experience.
// No feed limit is read for the fair diet; 0 is passed for it.
records::AnimalInfo::AnimalInfo(const engine::JsonNode& element)
    : name_id(ClientNameId(element)),
      lvl(element["level"].AsInt()),
      cost_adult(records::ParsePrice(element["cost"])),
      food_adult(records::ServerCore::GetNameId_Client(element["normal_food"].AsString()),
                 element["normal_food_amount"].AsInt(), element["normal_max_feeds"].AsInt(),
                 element["normal_feed_interval"].AsDouble(), FirstDropRow(element["drop_resource"]),
                 element["give_exp"].AsInt()),
      food_fair(records::ServerCore::GetNameId_Client(element["fair_food"].AsString()),
                element["fair_food_amount"].AsInt(), 0, element["fair_feed_interval"].AsDouble(),
                FirstDropRow(element["fair_drop_resource"]), element["fair_give_exp"].AsInt()),
      exchange_count(element["token_exchange"].AsInt()) {
    for (const Resource& drop : food_adult.drop_resources) {
        // Coins and experience are rewards, not products, so they get no entry in the
        // product-to-animals dictionary.
        if (drop.name_id == NameIds::NAME_ID_COIN || drop.name_id == NameIds::NAME_ID_XP) continue;
        // The names are captured as copies, so the effect does not depend on this record or the
        // loop variable still existing when it runs.
        engine::HeldEffects::RunOrHold([product = drop.name_id, animal = name_id] {
            // The index creates the list at a product's first animal. The search keeps an animal
            // from being listed twice when its element is read again.
            std::vector<std::string>& animals = animalProductsDictionary[product];
            if (std::find(animals.begin(), animals.end(), animal) == animals.end()) animals.push_back(animal);
        });
    }
}

// Like AnimalInfo with a single diet, but the drop row is read as a chance row.
records::RareAnimalInfo::RareAnimalInfo(const engine::JsonNode& element)
    : name_id(ClientNameId(element)),
      lvl(element["level"].AsInt()),
      cost(records::ParsePrice(element["cost"])),
      food(records::ServerCore::GetNameId_Client(element["normal_food"].AsString()),
           element["normal_food_amount"].AsInt(), element["normal_max_feeds"].AsInt(),
           element["normal_feed_interval"].AsDouble(), FirstChanceRow(element["drop_resource"]),
           element["give_exp"].AsInt()) {
    for (const Resource& drop : food.drop_resources) {
        if (drop.name_id == NameIds::NAME_ID_COIN || drop.name_id == NameIds::NAME_ID_XP) continue;
        engine::HeldEffects::RunOrHold([product = drop.name_id, animal = name_id] {
            // This is the rare animals' own dictionary, separate from the one AnimalInfo fills.
            std::vector<std::string>& animals = animalProductsDictionary[product];
            if (std::find(animals.begin(), animals.end(), animal) == animals.end()) animals.push_back(animal);
        });
    }
}

records::AnimalHouseInfo::AnimalHouseInfo(const engine::JsonNode& element)
    : name_id(ClientNameId(element)),
      lvl(element["level"].AsInt()),
      cost(records::ParsePrice(element["cost"])) {
    const engine::JsonNode conf = element["slot_conf"];
    std::vector<std::vector<Item>> prices;
    // Each slot adds one coin price and one level in the same pass, so the two lists stay in step:
    // index 0 of both belongs to "slot_1".
    for (int i = 1; i <= EXTRA_SLOTS; ++i) {
        const engine::JsonNode slot = conf["slot_" + std::to_string(i)];
        prices.push_back({Item(NameIds::NAME_ID_COIN, slot["count"].AsInt())});
        lvl_upgrades.push_back(slot["level"].AsInt());
    }
    slots = records::Slots(element["slot_start"].AsInt(), prices);
}

records::ProductionInfo::ProductionInfo(const engine::JsonNode& element) : name_id(ClientNameId(element)) {
    constexpr int MAX_COPIES = 5;
    // The price keys are "cost", "cost2" and so on up to "cost5", one for each copy of the
    // building, so costs[0] is the first copy. The first absent or empty price ends the list,
    // because a gap would shift the later copies to wrong indexes.
    for (int step = 1; step <= MAX_COPIES; ++step) {
        const engine::JsonNode cost =
            element[step == 1 ? std::string("cost") : "cost" + std::to_string(step)];
        if (!cost.IsObject() || ProductionCosts::IsEmpty(cost)) break;
        std::vector<Item> price = records::ParsePrice(cost);
        if (price.empty()) break;
        costs.push_back({std::move(price), cost["level"].AsInt()});
    }
    complete_materials = Item::ParserArray(element["require_material"], "id", "count");
    const engine::JsonNode times = element["construction_time"];
    // The first number is the build time of the first copy, the second that of later ones. With
    // fewer than two numbers both members keep their defaults.
    if (times.IsArray() && times.Count() >= 2) {
        build_time_first = times[std::size_t{0}].AsInt();
        build_time = times[std::size_t{1}].AsInt();
    }
    std::vector<std::vector<Item>> prices;
    const engine::JsonNode slotConf = element["slot_conf"];
    // Unlike the animal house, a slot whose key is absent adds no price at all, so the number of
    // prices is the number of keys present.
    for (const char* key : {"slot_1", "slot_2", "slot_3"})
        if (slotConf.Has(key)) prices.push_back(Item::ParserArray(slotConf[key]));
    slots = Slots(element["slot_start"].AsInt(), prices);
    // Built with the untranslated server name, not name_id. Being a shared pointer, copies of this
    // record refer to the same upgrade state.
    upgradeInfo = std::make_shared<UpgradeInfo>(element["sname"].AsString(), element["upgrades"]);
}

// The product keeps its "sname" as it stands; only the building's name is translated to the
// client's form.
records::ProductInfo::ProductInfo(const engine::JsonNode& element)
    : name_id(element["sname"].AsString()),
      building_name_id(records::ServerCore::GetNameId_Client(element["building_sname"].AsString())),
      count(element["product_count"].AsInt()),
      time(element["time"].AsInt()),
      lvl(element["level"].AsInt()),
      xp(element["exp_reward"].AsInt()),
      consume(Item::ParserArray(element["recipe"])),
      market(element["sale"]["count_from"].AsInt(), element["sale"]["count_to"].AsInt()) {
    // The cost comes in two shapes: an object or array is read as a price, and a plain number is
    // an amount of rubies, so 3 becomes 3 rubies. A number of 0 or less leaves speed_up empty.
    const engine::JsonNode speedUp = element["speedupcost"];
    if (speedUp.IsObject() || speedUp.IsArray())
        speed_up = records::ParsePrice(speedUp);
    else if (speedUp.AsInt() > 0)
        speed_up.emplace_back(NameIds::NAME_ID_RUBY, speedUp.AsInt());
}

// Keeps the order of the list; space is reserved up front, one record per element.
std::vector<records::ProductInfo> records::ProductInfo::ParseArray(const engine::JsonNode& list) {
    std::vector<ProductInfo> out;
    out.reserve(list.Count());
    for (const engine::JsonMember& element : list) out.emplace_back(element.value);
    return out;
}

std::vector<records::ProductQueueEntry> records::ProductQueueEntry::ParserList(
    const engine::JsonNode& queue) {
    std::vector<ProductQueueEntry> out;
    for (const engine::JsonMember& member : queue) {
        const double ts = member.value["ts"].AsDouble();
        // Entries without a time stamp are dropped before their key is looked at, so they cause no
        // warning.
        if (ts == 0) continue;
        const std::string_view key = member.key;
        // The slot number is the last character of the key. The empty test must come first, since
        // back() on an empty key is undefined.
        if (key.empty() || !std::isdigit(static_cast<unsigned char>(key.back()))) {
            engine::Log::Warning("Production queue: the entry \"", key, "\" names no slot; skipped");
            continue;
        }
        // Subtracting '0' turns the digit into its number: a key ending in "2" gives slot 2.
        out.push_back({member.value["sname"].AsString(), ts, key.back() - '0'});
    }
    return out;
}

// The level is the number of entries stored under this building in unlockSlot. The building is
// found by serverKey or, when that is empty, by the map entry's own "id".
records::ProductionQueueData::ProductionQueueData(const engine::JsonNode& mapEntry,
                                                  const engine::JsonNode& unlockSlot,
                                                  const std::string& serverKey)
    : lvl(static_cast<int>(unlockSlot[serverKey.empty() ? mapEntry["id"].AsString() : serverKey].Count())),
      queue(ProductQueueEntry::ParserList(mapEntry["queue"])) {}

// --- production flag upgrades ---------------------------------------------------------------------

namespace {

// The fixed names of each type; the percentage comes from the configuration.
UpgradeStaticInfo Fixed(UpgradeInfoType type) {
    // Time leaves the switch and is returned below it, so the function has a result on every path.
    // The percentage is 0 until InitStaticValues puts in the configured one.
    switch (type) {
        case UpgradeInfoType::Coins:
            return {type,    "coins", "flag_yellow", "PRODUCTION_UPGRADE_WINDOW_NODE_YELLOW_FLAG_TEXT",
                    "coins", 0};
        case UpgradeInfoType::Experience:
            return {type, "xp", "flag_violet", "PRODUCTION_UPGRADE_WINDOW_NODE_VIOLET_FLAG_TEXT", "xp", 0};
        case UpgradeInfoType::Time:
            break;
    }
    return {
        UpgradeInfoType::Time, "time", "flag_blue", "PRODUCTION_UPGRADE_WINDOW_NODE_BLUE_FLAG_TEXT", "", 0};
}

// Reads the keys of the percentage table. An unknown key gives nullopt and the caller skips it, so
// a new key on the server does no harm here.
std::optional<UpgradeInfoType> TypeOfKey(std::string_view key) {
    if (key == "coins") return UpgradeInfoType::Coins;
    if (key == "xp") return UpgradeInfoType::Experience;
    if (key == "time") return UpgradeInfoType::Time;
    return std::nullopt;
}

// Reads the flag names that a building's "upgrades" uses for the same three types; the two sets of
// names are not interchangeable.
std::optional<UpgradeInfoType> TypeOfFlag(std::string_view flag) {
    if (flag == "flag_yellow") return UpgradeInfoType::Coins;
    if (flag == "flag_violet") return UpgradeInfoType::Experience;
    if (flag == "flag_blue") return UpgradeInfoType::Time;
    return std::nullopt;
}

// "20%" -> 20; a text that is no whole number once its "%" are gone is 0, logged.
double ReadPercentage(const engine::JsonNode& node, std::string_view key) {
    if (node.IsNumber()) return node.AsInt();
    std::string text = node.AsString();
    std::erase(text, '%');
    // std::stoi throws on text without a leading number and on one too large for int; both end at
    // the warning below.
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        // std::stoi stops at the first character it cannot use, so the length is compared: "20.5"
        // would read as 20 after two of its four characters and is refused.
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    engine::Log::Warning("production_upgrades_improves.", key, ": \"", node.AsString(),
                         "\" is no whole percentage; 0 taken");
    return 0;
}

// The configured percentages last for the run; a fresh process has none.
const engine::RegisterReset productionUpgradesReset(
    GameStatics(), "production upgrade percentages", engine::ResetStage::State,
    [] { ProductionUpgrades::upgradeTypeStaticValuesDict.clear(); });

}  // namespace

const std::vector<UpgradeInfoType>& ProductionUpgrades::upgradeTypeList() {
    // Built once and returned by reference; callers get the types in this fixed order.
    static const std::vector<UpgradeInfoType> order = {UpgradeInfoType::Experience, UpgradeInfoType::Coins,
                                                       UpgradeInfoType::Time};
    return order;
}

void ProductionUpgrades::InitStaticValues(const engine::JsonNode& config) {
    // Without a configuration or its table, the percentages already stored stay as they are.
    if (config.IsNone()) return;
    const engine::JsonNode improves = config["production_upgrades_improves"];
    if (!improves.IsObject()) return;
    for (const std::string& key : improves.Keys()) {
        const std::optional<UpgradeInfoType> type = TypeOfKey(key);
        if (!type) continue;
        // Starts from the fixed names and then sets the key and percentage. The assignment below
        // replaces an earlier entry, so a second call with a new configuration updates it.
        UpgradeStaticInfo record = Fixed(*type);
        record.typeSname = key;
        record.upgradeValue = ReadPercentage(improves[key], key);
        upgradeTypeStaticValuesDict[*type] = std::move(record);
    }
}

UpgradeStaticInfo ProductionUpgrades::StaticInfo(UpgradeInfoType type) {
    // Returns a copy. A type that is not configured, or not configured yet, comes back with its
    // fixed names and 0 percent.
    const auto it = upgradeTypeStaticValuesDict.find(type);
    return it != upgradeTypeStaticValuesDict.end() ? it->second : Fixed(type);
}

long long ProductionUpgrades::ReducedTime(long long seconds, double percentage) {
    const float hundredth = 0.01f;
    // The cast cuts off the fraction: 15% off 90 seconds is 76.5 and gives 76. As a float, the
    // hundredth is slightly below 0.01, so 20% off 100 comes out just above 80 and is cut to 80;
    // another constant type could change results at such borders.
    return static_cast<long long>((1.0 - percentage * static_cast<double>(hundredth)) *
                                  static_cast<double>(seconds));
}

UpgradeInfo::UpgradeInfo(std::string serverName, const engine::JsonNode& upgrades)
    : sname(std::move(serverName)) {
    // Takes one entry per known flag; the flag's name doubles as the name of the item that pays
    // for the upgrade, and its value is the number needed.
    for (const std::string& key : upgrades.Keys()) {
        const std::optional<UpgradeInfoType> type = TypeOfFlag(key);
        if (!type) continue;
        const int count = upgrades[key].AsInt();
        auto it = upgradeInfo.find(*type);
        // An entry that already exists keeps its other state; only the count is replaced, and the
        // name when it is still empty.
        if (it != upgradeInfo.end()) {
            if (it->second.cost.name_id.empty()) it->second.cost.name_id = key;
            it->second.cost.count = count;
        } else {
            // emplace returns the iterator of the new entry, so after either branch it points at
            // the entry to complete.
            it = upgradeInfo.emplace(*type, UpgradeInfoItem(*type, records::Item(key, count))).first;
        }
        // The percentage is copied here. InitStaticValues must have run before for the configured
        // value to be in it; a later call does not reach this record.
        it->second.staticInfo = ProductionUpgrades::StaticInfo(*type);
    }
}

// Gives a pointer into the map, so changes through it alter this record; null means the building
// has no upgrade of that type.
UpgradeInfoItem* UpgradeInfo::Find(UpgradeInfoType type) {
    const auto it = upgradeInfo.find(type);
    return it != upgradeInfo.end() ? &it->second : nullptr;
}

const UpgradeInfoItem* UpgradeInfo::Find(UpgradeInfoType type) const {
    // The cast is sound because the other overload only searches, and the result is handed out as
    // const again.
    return const_cast<UpgradeInfo*>(this)->Find(type);
}

bool UpgradeInfo::TimeUpgraded() const {
    const UpgradeInfoItem* item = Find(UpgradeInfoType::Time);
    // A building without a time upgrade answers false, the same as one whose upgrade is not yet
    // done.
    return item != nullptr && item->isUpgraded;
}

}  // namespace farm
