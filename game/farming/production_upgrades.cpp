#include "game/farming/production_upgrades.h"

#include <boost/json.hpp>

#include "engine/core/log.h"
#include "game/core/records.h"
#include "game/core/statics.h"
#include "game/farming/base_production_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"

namespace farm {

namespace {

// The fixed names of each type; the percentage comes from the configuration.
UpgradeStaticInfo Fixed(UpgradeInfoType type) {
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

std::optional<UpgradeInfoType> TypeOfKey(std::string_view key) {
    if (key == "coins") return UpgradeInfoType::Coins;
    if (key == "xp") return UpgradeInfoType::Experience;
    if (key == "time") return UpgradeInfoType::Time;
    return std::nullopt;
}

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
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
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
    static const std::vector<UpgradeInfoType> order = {UpgradeInfoType::Experience, UpgradeInfoType::Coins,
                                                       UpgradeInfoType::Time};
    return order;
}

void ProductionUpgrades::InitStaticValues(const engine::JsonNode& config) {
    if (config.IsNone()) return;
    const engine::JsonNode improves = config["production_upgrades_improves"];
    if (!improves.IsObject()) return;
    for (const std::string& key : improves.Keys()) {
        const std::optional<UpgradeInfoType> type = TypeOfKey(key);
        if (!type) continue;
        UpgradeStaticInfo record = Fixed(*type);
        record.typeSname = key;
        record.upgradeValue = ReadPercentage(improves[key], key);
        upgradeTypeStaticValuesDict[*type] = std::move(record);
    }
}

UpgradeStaticInfo ProductionUpgrades::StaticInfo(UpgradeInfoType type) {
    const auto it = upgradeTypeStaticValuesDict.find(type);
    return it != upgradeTypeStaticValuesDict.end() ? it->second : Fixed(type);
}

long long ProductionUpgrades::ReducedTime(long long seconds, double percentage) {
    const float hundredth = 0.01f;
    return static_cast<long long>((1.0 - percentage * static_cast<double>(hundredth)) *
                                  static_cast<double>(seconds));
}

UpgradeInfo::UpgradeInfo(std::string serverName, const engine::JsonNode& upgrades)
    : sname(std::move(serverName)) {
    for (const std::string& key : upgrades.Keys()) {
        const std::optional<UpgradeInfoType> type = TypeOfFlag(key);
        if (!type) continue;
        const int count = upgrades[key].AsInt();
        auto it = upgradeInfo.find(*type);
        if (it != upgradeInfo.end()) {
            if (it->second.cost.name_id.empty()) it->second.cost.name_id = key;
            it->second.cost.count = count;
        } else {
            it = upgradeInfo.emplace(*type, UpgradeInfoItem(*type, records::Item(key, count))).first;
        }
        it->second.staticInfo = ProductionUpgrades::StaticInfo(*type);
    }
}

void UpgradeInfo::ResetData() {
    const engine::JsonNode owned = BaseProductionBehaviour::jsonUpgradedList[sname];
    for (auto& [type, item] : upgradeInfo) item.isUpgraded = owned[item.staticInfo.typeSname].AsInt() > 0;
}

UpgradeInfoItem* UpgradeInfo::Find(UpgradeInfoType type) {
    const auto it = upgradeInfo.find(type);
    return it != upgradeInfo.end() ? &it->second : nullptr;
}

const UpgradeInfoItem* UpgradeInfo::Find(UpgradeInfoType type) const {
    return const_cast<UpgradeInfo*>(this)->Find(type);
}

bool UpgradeInfo::TimeUpgraded() const {
    const UpgradeInfoItem* item = Find(UpgradeInfoType::Time);
    return item != nullptr && item->isUpgraded;
}

void UpgradeInfo::Upgrade(UpgradeInfoType type) {
    UpgradeInfoItem* item = Find(type);
    if (item == nullptr) {
        engine::Log::Warning("UpgradeInfo.Upgrade: ", sname, " offers no upgrade of type ",
                             static_cast<int>(type));
        return;
    }
    if (WWWManager* www = WWWManager::Singleton()) www->Upgrade_Production(sname, item->staticInfo.typeSname);
    item->isUpgraded = true;

    // The purchase goes into the farm data's list too, so that the next ResetData (a further
    // building of this kind, the fisherman box's state check) keeps it owned.
    boost::json::value list = BaseProductionBehaviour::jsonUpgradedList.ToValue();
    if (!list.is_object()) list = boost::json::object();
    boost::json::value& kind = list.as_object()[sname];
    if (!kind.is_object()) kind = boost::json::object();
    kind.as_object()[item->staticInfo.typeSname] = 1;
    BaseProductionBehaviour::jsonUpgradedList = engine::JsonNode::FromValue(std::move(list));

    const MapObjectsManager* map = MapObjectsManager::Singleton();
    if (map == nullptr) return;
    const std::string clientNameId = WWWManager::GetNameId_Client(sname);
    for (MapObjectBehaviour* placement : map->GetMapObjects(clientNameId)) {
        if (placement == nullptr || placement->GetComponent<BaseProductionBehaviour>() == nullptr) continue;
        if (BaseMapObjectBehaviour* visual = placement->baseMapObjectBehaviour.Get())
            visual->CompleteEffectPlay();
    }
}

}  // namespace farm
