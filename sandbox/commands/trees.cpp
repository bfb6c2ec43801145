// Fruit trees: the harvest, speed-up and fertilizer batches, chopping a withered tree and asking
// friends to chop it.

#include "sandbox/commands/command.h"

namespace sandbox {

namespace json = boost::json;

namespace {

// Either both pointers are set or both are null, so callers test only the entry. The entry points
// into the live map, so writes through it change the farm, and it dangles once that map entry is
// erased.
struct Tree {
    json::object* entry = nullptr;
    const json::object* row = nullptr;
};

// Gives an empty Tree when the key is unknown, the entry is not an object or its product is not of
// type "trees", so a command cannot treat another map object as a tree.
Tree Find(Command& c, const std::string& key) {
    json::value* node = c.Map().if_contains(key);
    if (!node || !node->is_object()) return {};
    const json::object* row = c.fixtures.Product(AsText(node->as_object().if_contains("sname")));
    if (!row || AsText(row->if_contains("type")) != "trees") return {};
    return {&node->as_object(), row};
}

// "sub" counts the harvests taken. With a "collect_count" of 3 the tree withers once "sub" reaches
// 3; without one it withers after a single harvest. The entry must not be null.
bool Withered(const Tree& t) {
    return AsLong(t.entry->if_contains("sub")) >= AsLong(t.row->if_contains("collect_count"), 1);
}

void Harvest(Command& c) {
    for (const std::string& id : SplitIds(c.Field("ids"))) {
        Tree t = Find(c, id);
        if (!t.entry || Withered(t)) continue;
        // A tree is ripe when its timer is within the grace time of its end, or, if the request
        // asks for it, when the player has gained a level since "plvl" was stored. Each harvest
        // stores the current level there, so one level gained ripens a tree only once.
        const bool ripe =
            AsDouble(t.entry->if_contains("ts")) <= c.now + c.config.timerGraceSeconds ||
            (c.Field("collect_by_level") == "1" && AsLong(t.entry->if_contains("plvl")) < c.Level());
        if (!ripe) continue;
        const long harvests = AsLong(t.entry->if_contains("sub"));
        // The fruit's drop row: interval -1 every harvest, 0 the first only, k every k-th.
        long count = 0, interval = -1;
        if (const json::value* drops = t.row->if_contains("drop_resource");
            drops && drops->is_array() && !drops->as_array().empty() && drops->as_array()[0].is_object()) {
            count = AsLong(drops->as_array()[0].as_object().if_contains("count"), 1);
            interval = AsLong(drops->as_array()[0].as_object().if_contains("interval"), -1);
        }
        // The count is the one before this harvest, so an interval of 2 drops at counts 0, 2 and
        // 4: the first, third and fifth harvest.
        const bool drops =
            interval == -1 || (interval == 0 && harvests == 0) || (interval > 0 && harvests % interval == 0);
        // Fertilizer adds one fruit to a harvest that drops, and it is used up below even when
        // this harvest drops none.
        const long fertilized = AsLong(t.entry->if_contains("fertilized")) == 1 ? 1 : 0;
        if (drops) c.Add(AsText(t.row->if_contains("fruit_sname")), count + fertilized);
        c.Add("exp", AsLong(t.row->if_contains("exp_reward")));
        (*t.entry)["sub"] = harvests + 1;
        (*t.entry)["fertilized"] = 0;
        (*t.entry)["plvl"] = c.Level();
        (*t.entry)["ts"] = c.now + AsDouble(t.row->if_contains("time"));
    }
    c.reply = {{"status", true}};
}

// Ripe trees are passed over before the material is taken, so an id listed twice costs one unit.
// When the material runs out the batch stops, the trees already done stay done and the reply is
// still a success.
void SpeedUp(Command& c) {
    for (const std::string& id : SplitIds(c.Field("ids"))) {
        Tree t = Find(c, id);
        if (!t.entry || Withered(t) || AsDouble(t.entry->if_contains("ts")) <= c.now) continue;
        if (!c.Take("material_speedgrow", 1)) break;
        (*t.entry)["ts"] = c.now;
    }
    c.reply = {{"status", true}};
}

// Takes only trees that are still growing and not yet fertilized, and stops like the speed-up
// batch when the material runs out.
void Fertilize(Command& c) {
    for (const std::string& id : SplitIds(c.Field("ids"))) {
        Tree t = Find(c, id);
        if (!t.entry || Withered(t) || AsLong(t.entry->if_contains("fertilized")) == 1) continue;
        if (AsDouble(t.entry->if_contains("ts")) <= c.now) continue;
        if (!c.Take("material_fertilizer", 1)) break;
        (*t.entry)["fertilized"] = 1;
    }
    c.reply = {{"status", true}};
}

void Remove(Command& c) {
    Tree t = Find(c, c.pathId);
    if (!t.entry) return c.Fail("no such tree");
    if (!Withered(t)) return c.Fail("the tree still bears fruit");
    // A tree a friend chopped needs no axe; otherwise one axe is used.
    const std::string helper = AsText(t.entry->if_contains("help"));
    // "1" is the mark left by AskFriends and means the request is still open. Any other text that
    // is not empty counts as a friend's help.
    const bool helped = !helper.empty() && helper != "1";
    if (!helped && !c.Take("recipe_axe", 1)) return c.Fail("the axe is missing");
    c.Add("material_wood", AsLong(t.row->if_contains("give_wood"), 1));
    c.Add("exp", AsLong(t.row->if_contains("remove_tree_exp")));
    // Erased last, because the tree's entry pointer is invalid from here on.
    c.Map().erase(c.pathId);
    c.reply = {{"status", true}};
}

void AskFriends(Command& c) {
    Tree t = Find(c, c.pathId);
    if (!t.entry) return c.Fail("no such tree");
    if (!Withered(t)) return c.Fail("the tree still bears fruit");
    (*t.entry)["help"] = "1";
    c.reply = {{"status", true}};
}

}  // namespace

// The batch commands find their trees through the "ids" field, the two single-tree commands
// through the path id.
void AddTreeCommands(CommandTable& t) {
    t.Add("Treebatch/work", Harvest);
    t.Add("Treebatch/speed_up", SpeedUp);
    t.Add("Treebatch/fertilize", Fertilize);
    t.Add("Tree/remove", Remove);
    t.Add("Tree/ask_friends_to_remove", AskFriends);
}

}  // namespace sandbox
