// The silo and the barn: upgrades paid with the materials of the next level.

#include "sandbox/commands/command.h"

namespace sandbox {

namespace json = boost::json;

namespace {

// Serves both upgrade commands, which differ only in how the price is made up. A storage entry
// without a "conf" object is given one at level 1, and that stays in the state even when a later
// check refuses the upgrade.
void Upgrade(Command& c) {
    const std::string type = c.Field("storage_type");
    if (type != "silo" && type != "barn") return c.Fail("no such storage");
    json::value* entry = c.Map().if_contains(type == "silo" ? "i_silo" : "i_barn");
    if (!entry || !entry->is_object()) return c.Fail("the storage is not on the farm");
    json::value& conf = entry->as_object()["conf"];
    if (!conf.is_object()) conf = json::object{{"level", 1}};
    const long level = AsLong(conf.as_object().if_contains("level"), 1);
    const json::value* levels =
        c.fixtures.replies.at("Shop/get").at("silo_barn").as_object().if_contains(type);
    if (!levels || !levels->is_array() || static_cast<std::size_t>(level) >= levels->as_array().size())
        return c.Fail("the storage is at its last level");
    // The rows count from 0 and levels from 1, so the current level is the index of the next
    // level's row: level 1 reads the second row, and with five rows level 5 is refused above.
    const json::value& next = levels->as_array()[static_cast<std::size_t>(level)];
    std::vector<std::pair<std::string, long>> price;
    if (next.is_object()) {
        for (int i = 1; i <= 3; ++i) {
            const std::string name = AsText(next.as_object().if_contains("material_" + std::to_string(i)));
            const long count = AsLong(next.as_object().if_contains("count_" + std::to_string(i)));
            if (!name.empty() && count > 0) price.emplace_back(name, count);
        }
    }
    // The missing materials are bought for rubies at their instant price.
    if (c.name == "Sklad/buy_and_upgrade") price = c.WithMissingBought(price);
    // The level goes up only after the whole price is paid, so a refused payment leaves it as it
    // was.
    if (!c.Pay(price)) return c.Fail("not enough to pay");
    conf.as_object()["level"] = level + 1;
    c.reply = {{"status", true}};
}

}  // namespace

void AddStorageCommands(CommandTable& t) {
    t.Add("Sklad/upgrade", Upgrade);
    t.Add("Sklad/buy_and_upgrade", Upgrade);
}

}  // namespace sandbox
