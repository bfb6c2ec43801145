#pragma once
// The flag upgrades of a production building kind: Coins, Experience and Time, each bought once
// per kind with flag items and shared by every building of that kind. The percentages come from
// the server's configuration ("production_upgrades_improves"), the prices from the kind's catalogue
// record ("upgrades"), the ownership from the farm data ("helicopter_upgrades"). Only the Time
// upgrade acts on the client: it shortens products queued after it was bought.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/json.h"
#include "game/core/records.h"

namespace farm {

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
