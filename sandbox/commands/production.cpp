// Production buildings and their queues, flag upgrades and construction; animal house slots;
// the mine and the auto-buildings.

#include <cmath>

#include "sandbox/commands/command.h"

namespace sandbox {

namespace json = boost::json;

namespace {

// Looks the key up among all placed objects and does not check that it is a building; callers
// narrow the kind themselves through "sname", the recipe or the product row. A missing key and an
// entry that is not an object both give null.
json::object* Building(Command& c, const std::string& key) {
    json::value* entry = c.Map().if_contains(key);
    if (!entry || !entry->is_object()) return nullptr;
    return &entry->as_object();
}

// Makes the member if it is absent and replaces it if it holds anything but an object, so callers
// can write into the result at once. The reference points into the parent: it must not be kept
// across an insertion that makes the parent grow.
json::object& ObjectAt(json::object& parent, const std::string& key) {
    json::value& slot = parent[key];
    if (!slot.is_object()) slot = json::object();
    return slot.as_object();
}

// An entry without "build_complete" counts as built. One still marked 0 also counts once its
// finish time is reached, with the configured grace allowed for a client clock slightly ahead; the
// flag itself is not updated here.
bool IsBuilt(Command& c, const json::object& entry) {
    if (AsLong(entry.if_contains("build_complete"), 1) == 1) return true;
    return AsDouble(entry.if_contains("build_complete_ts")) <= c.now + c.config.timerGraceSeconds;
}

// Queue slots: the kind's start count plus the slots unlocked for this building.
long Slots(Command& c, const std::string& key, const json::object& row) {
    // "unlock_slot" holds one object per building key with one member per unlocked slot, as
    // UnlockSlot writes it, so its size is the number of extra slots. A start count of 2 with
    // "slot_3" unlocked gives 3.
    const json::value* unlocked = c.Profile().if_contains("unlock_slot");
    long extra = 0;
    if (unlocked && unlocked->is_object())
        if (const json::value* own = unlocked->as_object().if_contains(key); own && own->is_object())
            extra = static_cast<long>(own->as_object().size());
    return AsLong(row.if_contains("slot_start"), 1) + extra;
}

// Null for the fisherman box even if the catalogue has a row for it: its slots are read from
// "outmap_fisherman_box" in the configuration, and callers take null as the sign to go there or to
// do without a row.
const json::object* BuildingRow(Command& c, const json::object& entry) {
    const std::string sname = AsText(entry.if_contains("sname"));
    if (sname == "building_fisherman_box") return nullptr;
    return c.fixtures.Product(sname);
}

// The finish time of the last product of the queue, at least now.
double QueueEnd(Command& c, const json::object& queue) {
    // Starting from now keeps an empty queue, or one whose products are all finished, from placing
    // the next product in the past.
    double end = c.now;
    for (const auto& [slot, product] : queue)
        if (product.is_object()) end = std::max(end, AsDouble(product.as_object().if_contains("ts")));
    return end;
}

// Serves both "Crafting/add_to_queue" and "Crafting/buy_and_start"; they differ only in how
// missing ingredients are handled. Payment is the last step that can fail, so nothing is charged
// for a refused product.
void AddToQueue(Command& c) {
    const std::string key = c.Field("building_id");
    json::object* entry = Building(c, key);
    if (!entry) return c.Fail("no such building");
    const std::string sname = AsText(entry->if_contains("sname"));
    auto recipeIt = c.fixtures.recipes.find(c.Field("recipe_sname"));
    if (recipeIt == c.fixtures.recipes.end()) return c.Fail("no such recipe");
    const json::object& recipe = *recipeIt->second;
    // The recipe names the kind of building that makes it, so this comparison also turns away map
    // objects that produce nothing.
    if (AsText(recipe.if_contains("building_sname")) != sname)
        return c.Fail("the building makes no such recipe");
    if (!IsBuilt(c, *entry)) return c.Fail("the building is not built yet");
    if (c.Level() < AsLong(recipe.if_contains("level"), 1)) return c.Fail("level too low");
    // This value remains only when there is neither a product row nor a fisherman box record in
    // the configuration. A box record without a "slots" object gives 1 instead.
    long slots = 2;
    if (const json::object* row = BuildingRow(c, *entry)) {
        slots = Slots(c, key, *row);
    } else if (const json::value* box = c.fixtures.Config().if_contains("outmap_fisherman_box");
               box && box->is_object()) {
        const json::value* s = box->as_object().if_contains("slots");
        slots = s && s->is_object() ? AsLong(s->as_object().if_contains("slots_start"), 1) : 1;
        const json::value* unlocked = c.Profile().if_contains("unlock_slot");
        if (unlocked && unlocked->is_object())
            if (const json::value* own = unlocked->as_object().if_contains(key); own && own->is_object())
                slots += static_cast<long>(own->as_object().size());
    }
    json::object& queue = ObjectAt(*entry, "queue");
    // Finished products keep their slot until they are collected, so a queue full of finished
    // goods still refuses a new one.
    if (static_cast<long>(queue.size()) >= slots) return c.Fail("the queue is full");
    auto price = ReadPrice(recipe.if_contains("recipe"));
    // The price is rewritten before Pay sees it, so both commands go through the same payment
    // check below.
    if (c.name == "Crafting/buy_and_start") price = c.WithMissingBought(price);
    if (!c.Pay(price)) return c.Fail("not enough to pay");
    double time = AsDouble(recipe.if_contains("time"));
    // The Time flag of the kind shortens production by the configured percentage.
    if (const json::value* owned = c.Profile().if_contains("helicopter_upgrades");
        owned && owned->is_object()) {
        const json::value* kind = owned->as_object().if_contains(sname);
        // Upgrade writes this mark under the type name "time", not under the name of the flag that
        // was paid.
        if (kind && kind->is_object() && AsLong(kind->as_object().if_contains("time")) > 0) {
            const json::value* improves = c.fixtures.Config().if_contains("production_upgrades_improves");
            std::string percent =
                improves && improves->is_object() ? AsText(improves->as_object().if_contains("time")) : "";
            // The setting is text such as "20%"; without the sign atof reads 20. Text that does
            // not start with a number reads as 0 and leaves the time unchanged.
            percent.erase(std::remove(percent.begin(), percent.end(), '%'), percent.end());
            const double p = percent.empty() ? 0 : std::atof(percent.c_str());
            // With 20 percent and 600 seconds the factor is about 0.8000000045 and the product
            // about 480.000003, which truncates to 480. The constant is slightly smaller in size
            // than 0.01, so the result lies just above the whole number; a rounder constant could
            // truncate differently.
            time = std::trunc((1 + p * -0.009999999776482582) * time);
        }
    }
    // Takes the lowest free number, so collected slots are reused: with "q1" and "q3" taken the
    // new product becomes "q2". Slot names therefore say nothing about the order of production;
    // only the finish times do.
    long slot = 1;
    while (queue.contains("q" + std::to_string(slot))) ++slot;
    // Products are made one after another, so the new one starts when the last one ends. At 1000,
    // with the last product due at 1300, a recipe of 120 seconds is due at 1420; in an empty queue
    // it would be due at 1120.
    queue["q" + std::to_string(slot)] =
        json::object{{"sname", recipeIt->first}, {"ts", QueueEnd(c, queue) + time}};
    c.reply = {{"status", true}};
}

// Grants every finished product with its experience and removes it from the queue. It neither
// fails nor replies when nothing is finished; Collect detects that from the queue's size, while
// SpeedUp accepts it.
void CollectFinished(Command& c, json::object& queue) {
    std::vector<std::string> done;
    for (const auto& [slot, product] : queue) {
        if (!product.is_object() ||
            AsDouble(product.as_object().if_contains("ts")) > c.now + c.config.timerGraceSeconds)
            continue;
        const std::string sname = AsText(product.as_object().if_contains("sname"));
        auto recipe = c.fixtures.recipes.find(sname);
        // A product whose recipe is no longer in the fixtures still yields one item, but no
        // experience.
        c.Add(sname, recipe != c.fixtures.recipes.end()
                         ? AsLong(recipe->second->if_contains("product_count"), 1)
                         : 1);
        if (recipe != c.fixtures.recipes.end())
            c.Add("exp", AsLong(recipe->second->if_contains("exp_reward")));
        // The slot name is copied and erased after the loop, because erasing during the iteration
        // would invalidate it.
        done.emplace_back(slot);
    }
    for (const std::string& slot : done) queue.erase(slot);
}

void Collect(Command& c) {
    json::object* entry = Building(c, c.Field("building_id"));
    if (!entry) return c.Fail("no such building");
    json::object& queue = ObjectAt(*entry, "queue");
    const std::size_t before = queue.size();
    CollectFinished(c, queue);
    // CollectFinished only removes entries, so an unchanged size means that nothing was ready.
    if (queue.size() == before) return c.Fail("nothing is finished");
    c.reply = {{"status", true}};
}

// Finishes one product at once for the recipe's "speedupcost" and pulls the rest of the queue
// forward. For a product that is already finished nothing is charged or moved, and the command
// still succeeds.
void SpeedUp(Command& c) {
    json::object* entry = Building(c, c.Field("building_id"));
    if (!entry) return c.Fail("no such building");
    json::object& queue = ObjectAt(*entry, "queue");
    json::value* product = queue.if_contains(c.Field("slot_id"));
    if (!product || !product->is_object()) return c.Fail("no such product");
    const double ts = AsDouble(product->as_object().if_contains("ts"));
    // Taken once before the loop, since the loop also rewrites the chosen product's own time.
    const double left = ts - c.now;
    if (left > 0) {
        auto recipe = c.fixtures.recipes.find(AsText(product->as_object().if_contains("sname")));
        const long ruby =
            recipe != c.fixtures.recipes.end() ? AsLong(recipe->second->if_contains("speedupcost")) : 0;
        if (!c.Take("ruby", ruby)) return c.Fail("not enough to pay");
        // Every unfinished product moves earlier by the time saved.
        for (auto& [slot, other] : queue) {
            if (!other.is_object()) continue;
            const double t = AsDouble(other.as_object().if_contains("ts"));
            // At 1000, with products due at 1300 and 1900, speeding up the first saves 300 and
            // leaves 1000 and 1600. Speeding up the second saves 900 and leaves both at 1000,
            // because a product due earlier is held at now.
            if (t > c.now) other.as_object()["ts"] = std::max(c.now, t - left);
        }
    }
    // Collects everything that is finished by now, not just the slot named in the command.
    if (c.Field("collect") == "1") CollectFinished(c, queue);
    c.reply = {{"status", true}};
}

// Slots are numbered through from the start count: with 2 slots at the start, the first one to
// unlock is number 3. The price is found by the distance from the start, and slots must be
// unlocked in order.
void UnlockSlot(Command& c) {
    const std::string key = c.Field("building_id");
    json::object* entry = Building(c, key);
    if (!entry) return c.Fail("no such building");
    const std::string slotId = c.Field("slot_id");
    json::object& unlocked = ObjectAt(ObjectAt(c.Profile(), "unlock_slot"), key);
    std::vector<std::pair<std::string, long>> price;
    long start = 1;
    const std::string sname = AsText(entry->if_contains("sname"));
    const long number = NameIndex(slotId);
    if (sname == "building_fisherman_box") {
        const json::value* box = c.fixtures.Config().if_contains("outmap_fisherman_box");
        const json::value* slots = box && box->is_object() ? box->as_object().if_contains("slots") : nullptr;
        if (!slots || !slots->is_object()) return c.Fail("no slots to unlock");
        start = AsLong(slots->as_object().if_contains("slots_start"), 1);
        const json::value* ups = slots->as_object().if_contains("upgrades");
        // The upgrades list counts from 0, so with a start of 2, slot 3 takes entry 0 and slot 4
        // entry 1. A slot that is open from the start gives a negative step and is refused.
        const long step = number - start - 1;
        if (!ups || !ups->is_array() || step < 0 || step >= static_cast<long>(ups->as_array().size()))
            return c.Fail("no such slot");
        const json::value& up = ups->as_array()[static_cast<std::size_t>(step)];
        if (up.is_object())
            if (const json::value* items = up.as_object().if_contains("items"); items && items->is_array())
                for (const json::value& i : items->as_array())
                    if (i.is_object())
                        price.emplace_back(AsText(i.as_object().if_contains("name_id")),
                                           AsLong(i.as_object().if_contains("count")));
    } else {
        const json::object* row = c.fixtures.Product(sname);
        if (!row) return c.Fail("no such building");
        start = AsLong(row->if_contains("slot_start"), 1);
        const json::value* conf = row->if_contains("slot_conf");
        // Unlike the fisherman box's list, these keys count from 1: with a start of 2, slot 3 is
        // priced by "slot_1".
        const json::value* step =
            conf && conf->is_object()
                ? conf->as_object().if_contains("slot_" + std::to_string(number - start))
                : nullptr;
        if (!step) return c.Fail("no such slot");
        // This price stands when the step names its item; a step with a count but no name is
        // priced anew in coins below, and only that form has its level checked.
        price = ReadPrice(step);
        // Animal houses name their price in coins and their level.
        if (step->is_object() && !step->as_object().contains("name") && step->as_object().contains("count")) {
            price = {{"coins", AsLong(step->as_object().if_contains("count"))}};
            if (c.Level() < AsLong(step->as_object().if_contains("level"), 1)) return c.Fail("level too low");
        }
    }
    // With a start of 2 and one slot unlocked, only number 4 passes. This refuses gaps and
    // repeats, and keeps the size of the unlocked object equal to the number of extra slots, which
    // the queue limit relies on.
    if (number != start + static_cast<long>(unlocked.size()) + 1) return c.Fail("not the next slot");
    if (!c.Pay(price)) return c.Fail("not enough to pay");
    unlocked[slotId] = 1;
    c.reply = {{"status", true}};
}

// An upgrade belongs to a kind of building, not to a single one, so it applies to every copy with
// this "sname". Each of the three types can be owned once per kind.
void Upgrade(Command& c) {
    const std::string sname = c.Field("sname");
    const std::string type = c.Field("type");
    const json::object* row = c.fixtures.Product(sname);
    // The flag's name serves twice: as the key of the cost in the product row and as the item
    // taken in payment. An unknown type gives null and is refused.
    const char* flag = type == "coins"  ? "flag_yellow"
                       : type == "xp"   ? "flag_violet"
                       : type == "time" ? "flag_blue"
                                        : nullptr;
    if (!row || !flag) return c.Fail("no such upgrade");
    const json::value* upgrades = row->if_contains("upgrades");
    const json::value* cost =
        upgrades && upgrades->is_object() ? upgrades->as_object().if_contains(flag) : nullptr;
    if (!cost) return c.Fail("no such upgrade");
    json::object& owned = ObjectAt(ObjectAt(c.Profile(), "helicopter_upgrades"), sname);
    if (AsLong(owned.if_contains(type)) > 0) return c.Fail("the upgrade is owned already");
    if (!c.Take(flag, AsLong(cost))) return c.Fail("not enough to pay");
    // Stored under the type, not the flag; AddToQueue looks for "time" here when it works out a
    // production time.
    owned[type] = 1;
    c.reply = {{"status", true}};
}

// The unlock record of a feature in the configuration: its level and its items.
bool PayUnlock(Command& c, const char* configKey, bool bought) {
    // On false the command has already been failed with its reason, so a caller only has to
    // return. On true the price is paid, and the caller must still record the unlock itself.
    const json::value* node = c.fixtures.Config().if_contains(configKey);
    const json::value* unlock = node && node->is_object() ? node->as_object().if_contains("unlock") : nullptr;
    if (!unlock || !unlock->is_object()) {
        c.Fail("no such feature");
        return false;
    }
    if (c.Level() < AsLong(unlock->as_object().if_contains("lvl"), 1)) {
        c.Fail("level too low");
        return false;
    }
    // A record without an "items" list leaves the price empty, so only the level holds the player
    // back.
    std::vector<std::pair<std::string, long>> price;
    if (const json::value* items = unlock->as_object().if_contains("items"); items && items->is_array())
        for (const json::value& i : items->as_array())
            if (i.is_object())
                price.emplace_back(AsText(i.as_object().if_contains("name_id")),
                                   AsLong(i.as_object().if_contains("count")));
    if (bought) price = c.WithMissingBought(price);
    if (!c.Pay(price)) {
        c.Fail("not enough to pay");
        return false;
    }
    return true;
}

// Completes a building for its materials, plus rubies if its time is not up.
// "Crafting/complete_build" and "Crafting/buy_and_build" both come here, and the mine takes a
// separate path with its price from the configuration.
void CompleteBuild(Command& c) {
    json::object* entry = Building(c, c.Field("building_id"));
    if (!entry) return c.Fail("no such building");
    // For the mine a missing "build_complete" means locked, while for other buildings it means
    // complete. The mine must therefore be handled before the general check, which would refuse it
    // as finished.
    if (c.Field("building_id") == "i_outmap_mine") {
        // The mine is unlocked by completing it once.
        if (entry->contains("build_complete")) return c.Fail("the mine is unlocked already");
        if (!PayUnlock(c, "outmap_mine", c.name == "Crafting/buy_and_build")) return;
        (*entry)["build_complete"] = 1;
        c.reply = {{"status", true}};
        return;
    }
    // Only an entry that carries the flag with a value other than 1 gets past this point.
    if (AsLong(entry->if_contains("build_complete"), 1) == 1)
        return c.Fail("the building is complete already");
    const json::object* row = BuildingRow(c, *entry);
    std::vector<std::pair<std::string, long>> price =
        row ? ReadPrice(row->if_contains("require_material")) : decltype(price){};
    // The grace is taken off first, so a completion sent within it counts as on time and costs no
    // rubies.
    const double left =
        AsDouble(entry->if_contains("build_complete_ts")) - c.now - c.config.timerGraceSeconds;
    if (left > 0) {
        // An early completion costs rubies per started hour left.
        const long perHour = AsLong(c.fixtures.Settings().if_contains("production_build_hour_cost"), 1);
        // With 5400 seconds left, 1.5 hours round up to 2, so a cost of 3 per hour adds 6 rubies.
        // They join the materials in one price, so a single Pay decides on both.
        price.emplace_back("ruby", perHour * static_cast<long>(std::ceil(left / 3600.0)));
    }
    if (c.name == "Crafting/buy_and_build") price = c.WithMissingBought(price);
    if (!c.Pay(price)) return c.Fail("not enough to pay");
    (*entry)["build_complete"] = 1;
    (*entry)["build_complete_ts"] = std::min(AsDouble(entry->if_contains("build_complete_ts")), c.now);
    c.reply = {{"status", true}};
}

// Spends one tool for a fixed set of finds. The tool must be on the configured list before
// anything is taken; otherwise any item the client named could be spent here as a tool.
void Mine(Command& c) {
    const std::string tool = c.Field("tool");
    const json::value* mine = c.fixtures.Config().if_contains("outmap_mine");
    const json::value* tools = mine && mine->is_object() ? mine->as_object().if_contains("tools") : nullptr;
    // Stays false when the list is missing or empty, so no tool is accepted then.
    bool known = false;
    if (tools && tools->is_array())
        for (const json::value& t : tools->as_array()) known = known || AsText(&t) == tool;
    if (!known) return c.Fail("no such tool");
    json::value* entry = c.Map().if_contains("i_outmap_mine");
    // The presence of the key is what unlocks the mine, whatever its value; CompleteBuild adds it
    // once the unlock is paid.
    if (!entry || !entry->is_object() || !entry->as_object().contains("build_complete"))
        return c.Fail("the mine is locked");
    if (!c.Take(tool, 1)) return c.Fail("the tool is missing");
    // The server draws the finds: a fixed list per tool, so that repeats are reproducible.
    json::array drop;
    // Every listed tool other than "recipe_dynomite" yields the single tape, including one newly
    // added to the configuration.
    const std::vector<std::pair<std::string, long>> finds =
        tool == "recipe_dynomite"
            ? std::vector<std::pair<std::string, long>>{{"material_bolt", 1}, {"material_plank", 1}}
            : std::vector<std::pair<std::string, long>>{{"material_tape", 1}};
    for (const auto& [name, count] : finds) {
        c.Add(name, count);
        drop.push_back(json::object{{"material", name}, {"count", count}});
    }
    c.reply = {{"status", true}, {"Drop", std::move(drop)}};
}

// Grants one portion and starts the next. Any placed object whose product row has a "settings"
// object is accepted, since that is where the item, count and time are read from.
void CollectAuto(Command& c) {
    json::object* entry = Building(c, c.Field("building_id"));
    if (!entry) return c.Fail("no such building");
    const json::object* row = c.fixtures.Product(AsText(entry->if_contains("sname")));
    const json::value* settings = row ? row->if_contains("settings") : nullptr;
    if (!settings || !settings->is_object()) return c.Fail("no such auto-building");
    if (AsDouble(entry->if_contains("ts")) > c.now + c.config.timerGraceSeconds)
        return c.Fail("nothing is produced yet");
    const std::string item = AsText(settings->as_object().if_contains("produce_item"));
    const long count = AsLong(settings->as_object().if_contains("product_count"), 1);
    // Counted from the moment of collection, not from the old finish time, so waiting does not
    // pile up portions: due at 1000 with 600 seconds per portion and collected at 5000, the next
    // is due at 5600.
    const double next = c.now + AsDouble(settings->as_object().if_contains("produce_time"));
    c.Add(item, count);
    (*entry)["ts"] = next;
    c.reply = {{"status", true},
               {"Element", json::object{{"ts", next}}},
               {"Drop", json::array{json::object{{"material", item}, {"count", count}}}}};
}

// One handler for all the feature unlocks. It looks up the configuration record that holds the
// price and the name under which the profile remembers the feature.
void Unlock(Command& c) {
    static const std::map<std::string, std::pair<const char*, const char*>> FEATURES = {
        {"Boat/unlock", {"outmap_ship_orders", "shiporders"}},
        {"Fishing/unlock", {"outmap_fisherman_box", "fishing"}},
        {"Airballoon/unlock", {"outmap_air_balloon", "airballoon"}},
        {"Coop/unlock", {"outmap_coop", "coop"}},
        {"Helicopter/unlock", {"outmap_helicopter", "helicopter"}},
    };
    // The feature is named by the command's area and verb; an id behind them names none.
    const auto it = FEATURES.find(c.name);
    if (it == FEATURES.end()) return c.Fail("no such feature");
    const auto& [configKey, feature] = it->second;
    json::object& unlocked = ObjectAt(c.Profile(), "unlocked_features");
    // Checked before PayUnlock so that a repeated command is not charged again.
    if (unlocked.contains(feature)) return c.Fail("the feature is unlocked already");
    if (!PayUnlock(c, configKey, c.Field("by_ruby") == "1")) return;
    // Set only after payment. The presence of the key is what counts as unlocked, not its value.
    unlocked[feature] = 1;
    // The fisherman box opens the first fishing spot with it.
    if (std::string(feature) == "fishing") ObjectAt(c.Profile(), "fishing_spot_unlock")["slot_1"] = 1;
    c.reply = {{"status", true}};
}

}  // namespace

// A name registered here also needs a row in the FEATURES table of Unlock, or the command fails as
// an unknown feature.
void AddFeatureUnlockCommands(CommandTable& t) {
    for (const char* name :
         {"Boat/unlock", "Fishing/unlock", "Airballoon/unlock", "Coop/unlock", "Helicopter/unlock"})
        t.Add(name, Unlock);
}

// AddToQueue and CompleteBuild are each registered twice and compare c.name with
// "Crafting/buy_and_start" and "Crafting/buy_and_build". Renaming either command here without
// changing that comparison would silently turn it into the plain variant.
void AddProductionCommands(CommandTable& t) {
    t.Add("Crafting/add_to_queue", AddToQueue);
    t.Add("Crafting/buy_and_start", AddToQueue);
    t.Add("Crafting/collect", Collect);
    t.Add("Crafting/speedup_recipe", SpeedUp);
    t.Add("Crafting/unlock_slot", UnlockSlot);
    t.Add("Rarebuildings/unlock_slot", UnlockSlot);
    t.Add("Crafting/upgrade", Upgrade);
    t.Add("Crafting/complete_build", CompleteBuild);
    t.Add("Crafting/buy_and_build", CompleteBuild);
    t.Add("Crafting/mine", Mine);
    t.Add("Crafting/collectAutoProduce", CollectAuto);
}

}  // namespace sandbox
