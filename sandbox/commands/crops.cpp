// Fields: planting by the seed batch, and the harvest, speed-up and fertilizer batches. In a
// batch an id that fails its check is skipped and the others apply. A batch that uses a friend's
// help names the help record; the record is used up and no item is taken.

#include <optional>

#include "sandbox/commands/command.h"

namespace sandbox {

namespace json = boost::json;

namespace {

// The player's field under that key, or nullptr.
json::object* Field(Command& c, const std::string& key) {
    json::value* entry = c.Map().if_contains(key);
    if (!entry || !entry->is_object() || AsText(entry->as_object().if_contains("sname")) != "agro_plot")
        return nullptr;
    return &entry->as_object();
}

// A friend's help accepted by the owner ("use_friend_help" = 1): the help record named by
// "object_id" must be one of the player's own ("data"."friend_help") and be about that field; it
// is used up. A helped action takes no item. Nullopt: the command carries no help.
std::optional<bool> UseHelp(Command& c, const std::string& fieldId) {
    if (c.Field("use_friend_help") != "1") return std::nullopt;
    json::value* helps =
        c.state["data"].is_object() ? c.state["data"].as_object().if_contains("friend_help") : nullptr;
    if (!helps || !helps->is_array()) return false;
    json::array& list = helps->as_array();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!it->is_object()) continue;
        const json::object& help = it->as_object();
        if (AsText(help.if_contains("key")) != c.Field("object_id") ||
            AsText(help.if_contains("object_id")) != fieldId)
            continue;
        list.erase(it);
        return true;
    }
    return false;
}

void Plant(Command& c) {
    const std::string seed = ServerNameId(c.Field("sname"));
    const json::object* row = c.fixtures.Product(seed);
    if (!row || AsText(row->if_contains("type")) != "plants") return c.Fail("no such seed");
    if (c.Level() < AsLong(row->if_contains("level"), 1)) return c.Fail("level too low");
    const auto price = ReadPrice(row->if_contains("cost"));
    const double grow = AsDouble(row->if_contains("time_period"));
    json::object plots;
    for (const std::string& id : SplitIds(c.Field("plot_ids"))) {
        json::object* field = Field(c, id);
        if (!field || !AsText(field->if_contains("seed_sname")).empty()) continue;
        if (!c.Pay(price)) break;
        (*field)["seed_sname"] = seed;
        (*field)["ts"] = c.now + grow;
        (*field)["plvl"] = c.Level();
        // No extra or toss drop is decided for a planting here: both stay empty.
        (*field)["rdrop"] = "";
        (*field)["tdrop"] = "";
        plots[id] = json::object{{"rdrop", ""}, {"tdrop", ""}};
    }
    c.reply = {{"status", true}, {"plot", std::move(plots)}};
}

// Whether the crop may be collected now: ripe by the server clock (with the grace the
// client's clock may run ahead), or planted below the current level when the level flag came.
bool Ripe(Command& c, const json::object& field, const char* levelFlag) {
    const double ts = AsDouble(field.if_contains("ts"));
    if (ts <= c.now + c.config.timerGraceSeconds) return true;
    return c.Field(levelFlag) == "1" && AsLong(field.if_contains("plvl")) < c.Level();
}

void Harvest(Command& c) {
    for (const std::string& id : SplitIds(c.Field("ids"))) {
        json::object* field = Field(c, id);
        if (!field) continue;
        const std::string seed = AsText(field->if_contains("seed_sname"));
        if (seed.empty() || !Ripe(c, *field, "unwithered_by_lvl")) continue;
        if (UseHelp(c, id) == false) continue;
        const json::object* row = c.fixtures.Product(seed);
        c.Add(seed, AsLong(field->if_contains("fertilized")) == 1 ? 2 : 1);
        if (const std::string extra = AsText(field->if_contains("rdrop")); !extra.empty()) c.Add(extra, 1);
        if (row) c.Add("exp", AsLong(row->if_contains("exp_reward")));
        (*field)["seed_sname"] = "";
        (*field)["ts"] = 0;
        (*field)["fertilized"] = 0;
        (*field)["rdrop"] = "";
        (*field)["tdrop"] = "";
    }
    c.reply = {{"status", true}};
}

void SpeedUp(Command& c) {
    for (const std::string& id : SplitIds(c.Field("ids"))) {
        json::object* field = Field(c, id);
        if (!field || AsText(field->if_contains("seed_sname")).empty()) continue;
        if (AsDouble(field->if_contains("ts")) <= c.now) continue;
        const std::optional<bool> helped = UseHelp(c, id);
        if (helped == false) continue;
        if (!helped && !c.Take("material_speedgrow", 1)) break;
        (*field)["ts"] = c.now;
    }
    c.reply = {{"status", true}};
}

void Fertilize(Command& c) {
    for (const std::string& id : SplitIds(c.Field("ids"))) {
        json::object* field = Field(c, id);
        if (!field || AsLong(field->if_contains("fertilized")) == 1) continue;
        // A friend's help may fertilize an empty field; the owner's own fertilizer needs a
        // growing crop.
        const std::optional<bool> helped = UseHelp(c, id);
        if (helped == false) continue;
        const bool empty = AsText(field->if_contains("seed_sname")).empty();
        if (!helped && (empty || AsDouble(field->if_contains("ts")) <= c.now)) continue;
        if (helped && !empty && AsDouble(field->if_contains("ts")) <= c.now) continue;
        if (!helped && !c.Take("material_fertilizer", 1)) break;
        (*field)["fertilized"] = 1;
    }
    c.reply = {{"status", true}};
}

}  // namespace

void AddCropCommands(CommandTable& t) {
    t.Add("Shop/buy_seeds", Plant);
    t.Add("Agrobatch/work", Harvest);
    t.Add("Agrobatch/speed_up", SpeedUp);
    t.Add("Agrobatch/fertilize", Fertilize);
}

}  // namespace sandbox
