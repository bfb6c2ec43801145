// Fishing spots: clearing a spot, a catch (the server draws the fish) and a speed-up of the wait.

#include <cmath>

#include "sandbox/commands/command.h"

namespace sandbox {

namespace json = boost::json;

namespace {

constexpr const char* SPOT_NAMES[] = {"outmap_fishing_spot_beginner", "outmap_fishing_spot_small",
                                      "outmap_fishing_spot_medium", "outmap_fishing_spot_big",
                                      "outmap_fishing_spot_crab"};

json::object& ObjectAt(json::object& parent, const char* key) {
    json::value& slot = parent[key];
    if (!slot.is_object()) slot = json::object();
    return slot.as_object();
}

// The spot's configuration ("outmap_fishing_spots") by its slot number 1 to 5.
const json::object* Spot(Command& c, long slot) {
    if (slot < 1 || slot > 5) return nullptr;
    const json::value* spots = c.fixtures.Config().if_contains("outmap_fishing_spots");
    if (!spots || !spots->is_array()) return nullptr;
    for (const json::value& s : spots->as_array())
        if (s.is_object() && AsText(s.as_object().if_contains("name_id")) == SPOT_NAMES[slot - 1])
            return &s.as_object();
    return nullptr;
}

void Clear(Command& c) {
    const long slot = c.Int("slot_id").value_or(0);
    const json::object* spot = Spot(c, slot);
    if (!spot) return c.Fail("no such fishing spot");
    json::object& unlocked = ObjectAt(c.Profile(), "fishing_spot_unlock");
    const std::string key = "slot_" + std::to_string(slot);
    if (unlocked.contains(key)) return c.Fail("the spot is cleared already");
    const json::value* unlock = spot->if_contains("unlock");
    std::vector<std::pair<std::string, long>> price;
    if (unlock && unlock->is_object()) {
        if (c.Level() < AsLong(unlock->as_object().if_contains("lvl"), 1)) return c.Fail("level too low");
        if (const json::value* items = unlock->as_object().if_contains("items"); items && items->is_array())
            for (const json::value& i : items->as_array())
                if (i.is_object())
                    price.emplace_back(AsText(i.as_object().if_contains("name_id")),
                                       AsLong(i.as_object().if_contains("count")));
    }
    if (!c.Pay(price)) return c.Fail("not enough to pay");
    unlocked[key] = 1;
    c.reply = {{"status", true}};
}

void Catch(Command& c) {
    const long slot = c.Int("slot_id").value_or(0);
    const json::object* spot = Spot(c, slot);
    if (!spot) return c.Fail("no such fishing spot");
    const std::string key = "slot_" + std::to_string(slot);
    if (!ObjectAt(c.Profile(), "fishing_spot_unlock").contains(key)) return c.Fail("the spot is locked");
    json::object& times = ObjectAt(c.Profile(), "fishing_spot");
    if (AsDouble(times.if_contains(key)) > c.now + c.config.timerGraceSeconds)
        return c.Fail("the spot is cooling down");
    // The lure was taken by the client when it was dropped on the spot; the catch uses it up here.
    const json::value* lure = spot->if_contains("lure");
    if (lure && lure->is_object() && !c.Take(AsText(lure->as_object().if_contains("name_id")), 1))
        return c.Fail("the lure is missing");
    // The server draws the fish: the most probable one of the spot's list, so that a catch is
    // reproducible; a spot without a list gives a plain fish.
    std::string fish = "material_fish";
    long best = -1;
    if (const json::value* fishes = spot->if_contains("fishes"); fishes && fishes->is_array())
        for (const json::value& f : fishes->as_array())
            if (f.is_object() && AsLong(f.as_object().if_contains("probability")) > best) {
                best = AsLong(f.as_object().if_contains("probability"));
                fish = AsText(f.as_object().if_contains("name_id"));
            }
    const long xp = slot;
    c.Add(fish, 1);
    c.Add("exp", xp);
    times[key] = c.now + AsDouble(spot->if_contains("time"));
    c.reply = {{"status", true},
               {"Drop", json::array{json::object{{"material", fish}, {"count", 1}},
                                    json::object{{"material", "exp"}, {"count", xp}}}}};
}

void SpeedUp(Command& c) {
    const long slot = c.Int("slot_id").value_or(0);
    if (!Spot(c, slot)) return c.Fail("no such fishing spot");
    json::object& times = ObjectAt(c.Profile(), "fishing_spot");
    const std::string key = "slot_" + std::to_string(slot);
    const double left = AsDouble(times.if_contains(key)) - c.now;
    if (left <= 0) return c.Fail("the spot is ready");
    // One ruby per started two hours of waiting (the client's price rule).
    if (!c.Take("ruby", static_cast<long>(std::floor(left / 7200.0)) + 1)) return c.Fail("not enough to pay");
    times[key] = c.now;
    c.reply = {{"status", true}};
}

}  // namespace

void AddFishingCommands(CommandTable& t) {
    t.Add("Fishing/clear/", Clear);
    t.Add("Fishing/catch/", Catch);
    t.Add("Fishing/speedup/", SpeedUp);
}

}  // namespace sandbox
