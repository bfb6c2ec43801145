// Help on a visited farm: the guest's harvests, fertilizing and feedings are kept as help
// records ("friend_help") in the visited player's state, which the owner accepts later; a
// chopped withered tree is marked with the helper's uid. Each help spends one unit of the
// guest's help energy ("profile"."fhelp"."all") and grants the neighbour experience.

#include "sandbox/commands/command.h"

namespace sandbox {

namespace json = boost::json;

namespace {

json::object& ObjectAt(json::object& parent, const char* key) {
    json::value& slot = parent[key];
    if (!slot.is_object()) slot = json::object();
    return slot.as_object();
}

const json::object& Neighbour(Command& c) {
    static const json::object EMPTY;
    const json::value* n = c.fixtures.Settings().if_contains("neighbour");
    return n && n->is_object() ? n->as_object() : EMPTY;
}

// Spends one unit of help energy; false when none is left.
bool SpendEnergy(Command& c) {
    const long max = AsLong(Neighbour(c).if_contains("energy_max"), 10);
    const double delay = AsDouble(Neighbour(c).if_contains("delay"), 86400);
    json::object& all = ObjectAt(ObjectAt(c.Profile(), "fhelp"), "all");
    long count = AsLong(all.if_contains("count"));
    if (count >= max) {
        if (c.now < AsDouble(all.if_contains("ts")) + delay) return false;
        count = 0;
    }
    all["count"] = count + 1;
    if (count + 1 >= max) all["ts"] = c.now;
    return true;
}

void SaveHelp(Command& c) {
    const std::string friendUid = c.Field("friend_id");
    if (friendUid == c.player.uid) return c.Fail("no help on the own farm");
    json::object* other = c.friendState ? c.friendState(friendUid) : nullptr;
    if (!other) return c.Fail("no such player");
    json::value* main = nullptr;
    if (json::value* data = other->if_contains("data"); data && data->is_object())
        if (json::value* map = data->as_object().if_contains("map"); map && map->is_object())
            main = map->as_object().if_contains("main");
    json::value& helps = ObjectAt(*other, "data")["friend_help"];
    if (!helps.is_array()) helps = json::array();
    long helped = 0;
    for (const std::string& id : SplitIds(c.Field("object_ids"))) {
        if (!main || !main->is_object() || !main->as_object().contains(id)) continue;
        // One help per object and helper.
        bool known = false;
        for (const json::value& h : helps.as_array())
            known = known || (h.is_object() && AsText(h.as_object().if_contains("object_id")) == id &&
                              AsText(h.as_object().if_contains("uid")) == c.player.uid);
        if (known) continue;
        if (!SpendEnergy(c)) break;
        helps.as_array().push_back(
            json::object{{"object_id", id}, {"key", c.player.uid + "_" + id}, {"uid", c.player.uid}});
        ++helped;
    }
    if (helped == 0) return c.Fail("nothing to help with");
    c.Add("exp", helped * AsLong(Neighbour(c).if_contains("drop_xp"), 1));
    c.reply = {{"status", true}};
}

void ChopFriendsTree(Command& c) {
    const std::string friendUid = c.Field("friend_uid");
    json::object* other = c.friendState ? c.friendState(friendUid) : nullptr;
    if (!other || friendUid == c.player.uid) return c.Fail("no such player");
    json::value* main = nullptr;
    if (json::value* data = other->if_contains("data"); data && data->is_object())
        if (json::value* map = data->as_object().if_contains("map"); map && map->is_object())
            main = map->as_object().if_contains("main");
    json::value* tree = main && main->is_object() ? main->as_object().if_contains(c.pathId) : nullptr;
    if (!tree || !tree->is_object()) return c.Fail("no such tree");
    // Only a tree whose owner asked for help can be chopped by a guest.
    if (AsText(tree->as_object().if_contains("help")) != "1") return c.Fail("the owner asked for no help");
    tree->as_object()["help"] = c.player.uid;
    c.reply = {{"status", true}};
}

}  // namespace

void AddGuestCommands(CommandTable& t) {
    t.Add("Guest/save_friend_help", SaveHelp);
    t.Add("Tree/help_remove_tree", ChopFriendsTree);
}

}  // namespace sandbox
