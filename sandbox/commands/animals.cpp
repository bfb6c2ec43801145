// Farm and rare animals: feeding (with the food, or "material_speedfeed" before time, or a
// friend's help).

#include "sandbox/commands/command.h"

namespace sandbox {

namespace json = boost::json;

namespace {

// Uses up a friend's help on the player's object `id`: the help record ("data"."friend_help", kept
// by the guest's "Guest/save_friend_help") with that object and key. False when there is none.
bool TakeHelp(Command& c, const std::string& id, const std::string& key) {
    json::value* data = c.state.if_contains("data");
    json::value* helps = data && data->is_object() ? data->as_object().if_contains("friend_help") : nullptr;
    if (!helps || !helps->is_array() || key.empty()) return false;
    json::array& list = helps->as_array();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!it->is_object()) continue;
        const json::object& help = it->as_object();
        if (AsText(help.if_contains("object_id")) == id && AsText(help.if_contains("key")) == key) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

void Work(Command& c) {
    json::value* node = c.Map().if_contains(c.pathId);
    if (!node || !node->is_object()) return c.Fail("no such animal");
    json::object& animal = node->as_object();
    const std::string sname = AsText(animal.if_contains("sname"));
    const json::object* row = c.fixtures.Product(sname);
    const std::string type = row ? AsText(row->if_contains("type")) : "";
    if (type != "animals" && type != "rareanimals") return c.Fail("no such animal");
    const long feedings = AsLong(animal.if_contains("sub"));
    // The feeding that reaches the adult feeds already has the fair food's interval, experience
    // and drops; the food it takes is the one the player drops on it, the adult food until the
    // animal is fair.
    const long adultFeeds = AsLong(row->if_contains("normal_max_feeds"));
    const bool fair = type == "animals" && adultFeeds > 0 && feedings + 1 >= adultFeeds;
    const bool fairAlready = type == "animals" && adultFeeds > 0 && feedings >= adultFeeds;
    const auto key = [fair](const char* name) { return std::string(fair ? "fair_" : "normal_") + name; };
    const auto foodKey = [fairAlready](const char* name) {
        return std::string(fairAlready ? "fair_" : "normal_") + name;
    };
    const bool speed = c.Field("speedfeed") == "1";
    // A friend's help never acts on a rare animal.
    if (type == "rareanimals" && c.Field("use_friend_help") == "1")
        return c.Fail("no friend's help on a rare animal");
    if (speed && c.Field("use_friend_help") == "1") {
        // A friend's help feeds the animal whatever its time, and takes nothing from the player.
        if (!TakeHelp(c, c.pathId, c.Field("object_id"))) return c.Fail("no such help");
    } else if (speed) {
        if (AsDouble(animal.if_contains("ts")) <= c.now) return c.Fail("the animal is hungry already");
        if (!c.Take("material_speedfeed", 1)) return c.Fail("no speed feed");
    } else {
        const bool due =
            AsDouble(animal.if_contains("ts")) <= c.now + c.config.timerGraceSeconds ||
            (c.Field("collect_by_level") == "1" && AsLong(animal.if_contains("plvl")) < c.Level());
        if (!due) return c.Fail("the animal is not hungry yet");
        const std::string food = AsText(row->if_contains(foodKey("food")));
        if (!food.empty() && !c.Take(food, std::max(1L, AsLong(row->if_contains(foodKey("food_amount")), 1))))
            return c.Fail("the food is missing");
        animal["plvl"] = c.Level();
    }
    animal["sub"] = feedings + 1;
    animal["ts"] = c.now + AsDouble(row->if_contains(key("feed_interval")));
    c.Add("exp", AsLong(row->if_contains(fair ? "fair_give_exp" : "give_exp")));
    // The client decides whether a feeding drops (chance rows of rare animals) and says so.
    if (c.Field("is_drop") == "1") {
        const json::value* drops = row->if_contains(fair ? "fair_drop_resource" : "drop_resource");
        if (drops && drops->is_array() && !drops->as_array().empty() && drops->as_array()[0].is_object()) {
            const json::object& first = drops->as_array()[0].as_object();
            c.Add(AsText(first.if_contains("name")), AsLong(first.if_contains("count"), 1));
        }
    }
    c.reply = {{"status", true}};
}

}  // namespace

void AddAnimalCommands(CommandTable& t) {
    t.Add("Animals/work", Work);
}

}  // namespace sandbox
