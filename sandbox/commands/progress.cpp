// Land patches (quests on the server), the chef's orders and the fortune wheel.

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "sandbox/commands/command.h"

namespace sandbox {

namespace json = boost::json;

namespace {

json::object& ObjectAt(json::object& parent, const char* key) {
    json::value& slot = parent[key];
    if (!slot.is_object()) slot = json::object();
    return slot.as_object();
}

// --- land patches ----------------------------------------------------------------------------

// A patch can be bought only next to open land, as the client offers it.
bool BordersOpenLand(int k, const json::value* bought) {
    const auto [i, j] = LandCell(k);
    for (int other = 0; other < LAND_GRID * LAND_GRID; ++other) {
        const auto [oi, oj] = LandCell(other);
        if (std::abs(oi - i) + std::abs(oj - j) == 1 && LandOpen(other, bought)) return true;
    }
    return false;
}

// A land is bought through its quest. Its tasks are its requirements: "attached_to" "level_up"
// is a level, any other name a cost; "total_cost" prices a whole requirement in rubies.
// "Tasks/have_charge_batch" needs every requirement met and takes the costs; "Tasks/buy_all"
// takes the rubies of the unmet ones instead (each must have a price) and the costs of the met
// ones, as the client does. Nothing changes when a check fails.
void BuyLand(Command& c) {
    const std::string id = c.Field("quest_id");
    json::value& list = ObjectAt(c.state, "tasks")["list"];
    if (!list.is_array()) return c.Fail("no such land");
    json::array& quests = list.as_array();
    for (auto it = quests.begin(); it != quests.end(); ++it) {
        if (!it->is_object() || AsText(it->as_object().if_contains("id")) != id) continue;
        const json::object& quest = it->as_object();
        if (AsText(quest.if_contains("hero")) != "territory") return c.Fail("no such land");
        const long territory = AsLong(quest.if_contains("open_territory"));
        const int k = static_cast<int>(territory) - 1;
        if (k < LANDS_OPEN_FROM_START || k >= LAND_GRID * LAND_GRID) return c.Fail("no such land");
        json::value& lands = ObjectAt(c.state, "data")["Territories"];
        if (LandOpen(k, &lands)) return c.Fail("the land is open already");
        if (!BordersOpenLand(k, &lands)) return c.Fail("the land does not border open land");
        const bool byRuby = c.name == "Tasks/buy_all";
        std::vector<std::pair<std::string, long>> price;
        long rubies = 0;
        if (const json::value* tasks = quest.if_contains("tasks"); tasks && tasks->is_array())
            for (const json::value& task : tasks->as_array()) {
                if (!task.is_object()) continue;
                const json::object& t = task.as_object();
                const std::string attached = AsText(t.if_contains("attached_to"));
                if (attached.empty()) continue;
                const long count = AsLong(t.if_contains("count"));
                const bool level = attached == "level_up";
                const bool met = level ? c.Level() >= count : c.Count(attached) >= count;
                if (met) {
                    if (!level) price.emplace_back(attached, count);
                    continue;
                }
                const long cost = AsLong(t.if_contains("total_cost"));
                if (!byRuby) return c.Fail("the land's requirements are not met");
                if (cost < 1) return c.Fail("a requirement of the land cannot be bought");
                rubies += cost;
            }
        if (rubies > 0) price.emplace_back("ruby", rubies);
        if (!c.Pay(price)) return c.Fail("not enough to pay");
        if (!lands.is_array()) lands = json::array();
        lands.as_array().push_back(territory);
        quests.erase(it);
        c.reply = {{"status", true}};
        return;
    }
    c.Fail("no such land");
}

// --- the chef --------------------------------------------------------------------------------

void CompleteChefOrder(Command& c) {
    json::value& chefNode = ObjectAt(c.state, "chef")["chef"];
    if (!chefNode.is_object()) return c.Fail("no chef on the farm");
    json::object& chef = chefNode.as_object();
    if (c.now < AsDouble(chef.if_contains("chef_timer")) ||
        c.now >= AsDouble(chef.if_contains("chef_order_timer")))
        return c.Fail("the chef is not on the farm");
    json::object& orders = ObjectAt(chef, "chef_order");
    const std::string slot = c.Field("slot_id");
    json::value* order = slot.rfind("slot_", 0) == 0 ? orders.if_contains(slot) : nullptr;
    if (!order || !order->is_object()) return c.Fail("no such order");
    json::object& o = order->as_object();
    if (AsLong(o.if_contains("complete")) == 1) return c.Fail("the order is done already");
    const std::string item = AsText(o.if_contains("sname"));
    const long amount = AsLong(o.if_contains("amount"), 1);
    std::vector<std::pair<std::string, long>> price{{item, amount}};
    if (c.name == "Chef/buy_and_completesub") price = c.WithMissingBought(price);
    if (!c.Pay(price)) return c.Fail("not enough to pay");
    for (const auto& [name, count] : ReadPrice(o.if_contains("sub_cost"))) c.Add(name, count);
    o["complete"] = 1;
    // With every order done the chef's final reward is given.
    bool all = true;
    for (const auto& [key, value] : orders)
        if (std::string(key).rfind("slot_", 0) == 0 && value.is_object())
            all = all && AsLong(value.as_object().if_contains("complete")) == 1;
    // The "extra" bonus is paid out of the "coins" count (the player gets that count in all).
    if (all) {
        for (const auto& [name, count] : ReadPrice(orders.if_contains("bonus")))
            if (name != "extra") c.Add(name, count);
        // The chef has finished for the day: the next "Chef/get" finds no chef on the farm.
        chef["chef_order_timer"] = c.now;
    }
    c.reply = {{"status", true}};
}

// --- the fortune wheel -----------------------------------------------------------------------

const json::object& WheelConfig(Command& c) {
    static const json::object EMPTY;
    const json::value* node = c.fixtures.Config().if_contains("outmap_fortune_wheel");
    return node && node->is_object() ? node->as_object() : EMPTY;
}

// The prizes of a spin and the one it wins, drawn from the configuration's "prizes" by the spin's
// number, so that the wheel of a given spin is always the same.
void DealSpin(Command& c, json::object& wheel) {
    const json::value* prizes = WheelConfig(c).if_contains("prizes");
    json::array items;
    if (prizes && prizes->is_array())
        for (const json::value& p : prizes->as_array())
            if (items.size() < 10) items.push_back(p);
    wheel["items"] = items;
    const long spins = AsLong(wheel.if_contains("spins"));
    wheel["win_item"] = items.empty() ? 0 : 1 + (spins * 3) % static_cast<long>(items.size());
}

json::object& Wheel(Command& c) {
    json::object& wheel = ObjectAt(c.Profile(), "fortune_wheel");
    if (!wheel.contains("ts")) {
        wheel["ts"] = c.now;
        wheel["spins"] = 0;
        wheel["bonus_ts"] = 0;
        DealSpin(c, wheel);
    }
    return wheel;
}

bool Unlocked(Command& c) {
    const json::value* unlock = WheelConfig(c).if_contains("unlock");
    return !unlock || !unlock->is_object() || c.Level() >= AsLong(unlock->as_object().if_contains("lvl"), 1);
}

void WheelGet(Command& c) {
    if (!Unlocked(c)) return c.Fail("level too low");
    json::object& wheel = Wheel(c);
    const double reset = AsDouble(wheel.if_contains("ts")) +
                         AsDouble(WheelConfig(c).if_contains("spin_reset_interval"), 72000);
    // A new cycle starts once the reset time has passed and the last one was used.
    if (c.now > reset && AsLong(wheel.if_contains("spins")) > 0) {
        wheel["ts"] = c.now;
        wheel["spins"] = 0;
        DealSpin(c, wheel);
    }
    c.reply = {{"status", true}};
}

void WheelSpin(Command& c) {
    if (!Unlocked(c)) return c.Fail("level too low");
    json::object& wheel = Wheel(c);
    const long total = AsLong(WheelConfig(c).if_contains("total_spin_amount"), 8);
    const long spins = AsLong(wheel.if_contains("spins"));
    if (spins >= total) return c.Fail("no spin left in this cycle");
    const long win = AsLong(wheel.if_contains("win_item"));
    const json::value* items = wheel.if_contains("items");
    if (items && items->is_array() && win >= 1 && win <= static_cast<long>(items->as_array().size())) {
        const json::value& prize = items->as_array()[static_cast<std::size_t>(win - 1)];
        if (prize.is_object())
            c.Add(AsText(prize.as_object().if_contains("sname")),
                  AsLong(prize.as_object().if_contains("count"), 1));
    }
    wheel["spins"] = spins + 1;
    if (spins + 1 < total) DealSpin(c, wheel);
    c.reply = {{"status", true}};
}

void WheelBonus(Command& c) {
    if (!Unlocked(c)) return c.Fail("level too low");
    json::object& wheel = Wheel(c);
    const long total = AsLong(WheelConfig(c).if_contains("total_spin_amount"), 8);
    if (AsLong(wheel.if_contains("spins")) < total) return c.Fail("spins are left in this cycle");
    if (AsDouble(wheel.if_contains("bonus_ts")) > AsDouble(wheel.if_contains("ts")))
        return c.Fail("the bonus is collected already");
    if (const json::value* bonus = WheelConfig(c).if_contains("bonus_items"); bonus && bonus->is_array())
        for (const json::value& b : bonus->as_array())
            if (b.is_object())
                c.Add(ServerNameId(AsText(b.as_object().if_contains("name_id"))),
                      AsLong(b.as_object().if_contains("count"), 1));
    wheel["bonus_ts"] = std::max(c.now, AsDouble(wheel.if_contains("ts")) + 0.001);
    c.reply = {{"status", true}};
}

}  // namespace

void AddProgressCommands(CommandTable& t) {
    t.Add("Tasks/buy_all", BuyLand);
    t.Add("Tasks/have_charge_batch", BuyLand);
    t.Add("Chef/completesub", CompleteChefOrder);
    t.Add("Chef/buy_and_completesub", CompleteChefOrder);
    t.Add("Fortune/get", WheelGet);
    t.Add("Fortune/spin", WheelSpin);
    t.Add("Fortune/bonus", WheelBonus);
}

}  // namespace sandbox
