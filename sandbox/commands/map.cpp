// Buying, moving, selling and storing placed objects, and clearing hurdles and opening chests.

#include <charconv>
#include <cmath>

#include "sandbox/commands/command.h"

namespace sandbox {

namespace json = boost::json;

namespace {

// Server keys of the objects that stand for good: never sold, moved only.
bool IsFixed(const std::string& sname) {
    return sname == "building_silo" || sname == "building_barn" || sname == "building_workshop" ||
           sname == "building_mine" || sname == "building_fisherman_box";
}

// Catalogue prices name coins "coins1" in a few rows; the wallet knows "coins".
std::vector<std::pair<std::string, long>> Normalized(std::vector<std::pair<std::string, long>> price) {
    for (auto& [name, count] : price)
        if (name.rfind("coins", 0) == 0) name = "coins";
    return price;
}

// A coordinate as sent: a decimal integer (an optional sign and digits); nothing for any other
// text. A number beyond the grid, however many digits it has, comes back as a value off the grid,
// so that it is refused by the placement check and never wraps onto a cell.
std::optional<int> Coordinate(const std::string& text) {
    constexpr long OFF_GRID = 1'000'000;
    std::size_t digits = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    if (digits == text.size()) return std::nullopt;
    for (std::size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    long value = 0;
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range || value > OFF_GRID || value < -OFF_GRID)
        return text[0] == '-' ? -OFF_GRID : OFF_GRID;
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return static_cast<int>(value);
}

// Places the entry at the position sent, or fails the command: the coordinates must be numbers
// and the footprint must be allowed where they put it.
bool Place(Command& c, json::object& entry, const std::string& xText, const std::string& yText,
           const std::string& ignoreKey) {
    const std::optional<int> x = Coordinate(xText);
    const std::optional<int> y = Coordinate(yText);
    if (!x || !y) {
        c.Fail("no position");
        return false;
    }
    entry["x"] = *x;
    entry["y"] = *y;
    if (const std::optional<std::string> why = c.PlacementRefusal(entry, ignoreKey)) {
        c.Fail(*why);
        return false;
    }
    return true;
}

long CopiesOf(Command& c, const std::string& sname) {
    long copies = 0;
    for (const auto& [key, entry] : c.Map())
        if (entry.is_object() && AsText(entry.as_object().if_contains("sname")) == sname) ++copies;
    return copies;
}

// The price steps of a production building: "cost", "cost2", "cost3"...; a step named "-"
// allows no further copy.
const json::object* CostStep(const json::object& row, long copies) {
    const json::object* last = nullptr;
    for (long step = 0;; ++step) {
        const std::string key = step == 0 ? "cost" : "cost" + std::to_string(step + 1);
        const json::value* node = row.if_contains(key);
        if (!node || !node->is_object()) return last;
        if (AsText(node->as_object().if_contains("name")) == "-") return step <= copies ? nullptr : last;
        last = &node->as_object();
        if (step == copies) return last;
    }
}

void BuyProduct(Command& c) {
    const std::string sname = c.Field("sname");
    const json::object* row = c.fixtures.Product(sname);
    if (!row) return c.Fail("no such product");
    const std::string type = AsText(row->if_contains("type"));
    const bool fromInventory = c.Field("from_sklad") == "1";

    if (type == "resources") {
        if (c.Level() < AsLong(row->if_contains("level"), 1)) return c.Fail("level too low");
        if (!c.Pay(Normalized(ReadPrice(row->if_contains("cost"))))) return c.Fail("not enough to pay");
        c.Add(AsText(row->if_contains("resource_name")), AsLong(row->if_contains("resource_count"), 1));
        c.reply = {{"status", true}};
        return;
    }

    const long copies = CopiesOf(c, sname);
    std::vector<std::pair<std::string, long>> price;
    long level = AsLong(row->if_contains("level"), 1);
    if (type == "buildings" && AsText(row->if_contains("sub_category")) == "Production") {
        const json::object* step = CostStep(*row, copies);
        if (!step) return c.Fail("no further copy of this building");
        const json::value stepValue(*step);
        price = ReadPrice(&stepValue);
        level = AsLong(step->if_contains("level"), 1);
    } else {
        price = Normalized(ReadPrice(row->if_contains("cost")));
    }
    if (fromInventory) price = {{sname, 1}};
    if (!fromInventory && c.Level() < level) return c.Fail("level too low");

    json::object entry{{"sname", sname}};
    if (c.Field("corner") == "1") entry["corner"] = 1;
    if (!Place(c, entry, c.Field("x"), c.Field("y"), "")) return;
    if (!c.Pay(price)) return c.Fail("not enough to pay");

    json::object product{{"sname", sname}, {"ts", 0}, {"build_complete_ts", 0}};
    if (type == "trees") {
        entry.insert({{"sub", 0},
                      {"ts", c.now + AsDouble(row->if_contains("time"))},
                      {"plvl", c.Level()},
                      {"fertilized", 0}});
    } else if (type == "animals" || type == "rareanimals") {
        entry.insert({{"sub", 0}, {"ts", 0}, {"plvl", c.Level()}});
        if (c.Field("adult") == "1") entry["adult"] = 1;
    } else if (type == "buildings" && AsText(row->if_contains("sub_category")) == "Production") {
        double build = 0;
        if (const json::value* times = row->if_contains("construction_time");
            times && times->is_array() && !times->as_array().empty()) {
            const json::array& t = times->as_array();
            build = AsDouble(&t[std::min<std::size_t>(static_cast<std::size_t>(copies), t.size() - 1)]);
        }
        entry.insert({{"build_complete", build <= 0 ? 1 : 0},
                      {"build_complete_ts", c.now + build},
                      {"queue", json::object()}});
        product["build_complete_ts"] = c.now + build;
    } else if (type == "buildings") {
        double produce = 0;
        if (const json::value* s = row->if_contains("settings"); s && s->is_object())
            produce = AsDouble(s->as_object().if_contains("produce_time"));
        entry.insert({{"ts", c.now + produce}, {"build_ts", c.now}});
        product["ts"] = c.now + produce;
    } else if (type == "rarebuildings") {
        entry["conf"] = json::object{{"level", 1}};
    }
    // The first copy of a kind is keyed "<sname>_1", the next ones count on.
    std::string key = sname + "_" + std::to_string(copies + 1);
    if (c.Map().contains(key)) key = c.NewKey(sname);
    c.Map()[key] = std::move(entry);
    // The experience comes with a purchase only: an object placed from the inventory brought it
    // when it was bought.
    if (const long xp = AsLong(row->if_contains("exp_reward")); xp > 0 && !fromInventory) c.Add("exp", xp);
    product["id"] = key;
    c.reply = {{"status", true}, {"Product", std::move(product)}};
}

void BuyPlot(Command& c) {
    const std::string coords = c.Field("coords");
    const std::size_t colon = coords.find(':');
    if (colon == std::string::npos) return c.Fail("no position");
    // Fields are limited by the configuration: a start count and more per land patch bought.
    const json::object* limits = nullptr;
    if (const json::value* l = c.fixtures.Config().if_contains("limits"); l && l->is_object())
        limits = &l->as_object();
    long plots = 0, top = 0;
    for (const auto& [key, entry] : c.Map()) {
        if (!entry.is_object() || AsText(entry.as_object().if_contains("sname")) != "agro_plot") continue;
        ++plots;
        top = std::max(top, NameIndex(std::string(key)));
    }
    if (limits) {
        const json::value* lands = c.state["data"].as_object().if_contains("Territories");
        const long bought = lands && lands->is_array() ? static_cast<long>(lands->as_array().size()) : 0;
        const long limit = AsLong(limits->if_contains("fields_start")) +
                           bought * AsLong(limits->if_contains("fields_increase_territory"));
        if (plots >= limit) return c.Fail("no more fields allowed");
    }
    json::object entry{{"sname", "agro_plot"}};
    if (!Place(c, entry, coords.substr(0, colon), coords.substr(colon + 1), "")) return;
    entry.insert({{"fertilized", 0},
                  {"seed_sname", ""},
                  {"ts", 0},
                  {"rdrop", ""},
                  {"tdrop", ""},
                  {"plvl", c.Level()}});
    const std::string key = "i_plot_" + std::to_string(top + 1);
    c.Map()[key] = std::move(entry);
    c.reply = {
        {"status", true},
        {"Product", json::object{{"id", key}, {"sname", "agro_plot"}, {"ts", 0}, {"build_complete_ts", 0}}}};
}

// What the client's move toolbar offers to put into the inventory, to be placed again from there:
// a decoration (fences and ground tiles included) and an auto-building that stays for good (no
// "lifetime"). Everything else, fields among it, has no way back onto the farm.
bool CanBePutAway(const json::object* row) {
    if (!row) return false;
    const std::string type = AsText(row->if_contains("type"));
    if (type == "decorations") return true;
    const std::string sub = AsText(row->if_contains("sub_category"));
    if (type != "buildings_balloon" &&
        !(type == "buildings" && (sub == "AutoBuilding" || sub == "AutoBuildingRandom")))
        return false;
    const json::value* settings = row->if_contains("settings");
    return AsDouble(settings && settings->is_object() ? settings->as_object().if_contains("lifetime")
                                                      : nullptr) < 1;
}

json::object* Entry(Command& c) {
    json::value* entry = c.Map().if_contains(c.pathId);
    return entry && entry->is_object() ? &entry->as_object() : nullptr;
}

void Move(Command& c) {
    json::object* entry = Entry(c);
    if (!entry) return c.Fail("no such object");
    json::object moved = *entry;
    if (c.Has("corner")) {
        if (c.Field("corner") == "1")
            moved["corner"] = 1;
        else
            moved.erase("corner");
    }
    if (!Place(c, moved, c.Field("x"), c.Field("y"), c.pathId)) return;
    *entry = std::move(moved);
    c.reply = {{"status", true}};
}

void Remove(Command& c) {
    json::object* entry = Entry(c);
    if (!entry) return c.Fail("no such object");
    const std::string sname = AsText(entry->if_contains("sname"));
    if (IsFixed(sname)) return c.Fail("this object stays on the farm");
    // A planted field sells its growing crop, for a fifth of the seed's price, and stays; a ripe
    // crop is harvested, not sold.
    if (const std::string seed = AsText(entry->if_contains("seed_sname"));
        sname == "agro_plot" && !seed.empty() && c.Field("sell_item") != "0") {
        if (AsDouble(entry->if_contains("ts")) <= c.now) return c.Fail("a ripe crop is harvested, not sold");
        if (const json::object* row = c.fixtures.Product(seed))
            for (const auto& [name, count] : Normalized(ReadPrice(row->if_contains("cost"))))
                c.Add(name, static_cast<long>(std::ceil(count * 0.2)));
        (*entry)["seed_sname"] = "";
        (*entry)["ts"] = 0;
        (*entry)["fertilized"] = 0;
        (*entry)["rdrop"] = "";
        (*entry)["tdrop"] = "";
        c.reply = {{"status", true}};
        return;
    }
    if (c.Field("sell_item") == "0") {
        if (!CanBePutAway(c.fixtures.Product(sname))) return c.Fail("this object cannot be put away");
        c.Add(sname, 1);
    } else if (const json::object* row = c.fixtures.Product(sname)) {
        // Selling gives back a fifth of the price, rounded up.
        for (const auto& [name, count] : Normalized(ReadPrice(row->if_contains("cost"))))
            c.Add(name, static_cast<long>(std::ceil(count * 0.2)));
    }
    c.Map().erase(c.pathId);
    c.reply = {{"status", true}};
}

const json::object* ChestsAndHurdles(Command& c, const char* part) {
    const json::value* all = c.state["data"].as_object().if_contains("chests_and_hurdles");
    const json::value* node = all && all->is_object() ? all->as_object().if_contains(part) : nullptr;
    return node && node->is_object() ? &node->as_object() : nullptr;
}

json::object& ProfileObject(Command& c, const char* key) {
    json::value& slot = c.Profile()[key];
    if (!slot.is_object()) slot = json::object();
    return slot.as_object();
}

void ClearHurdle(Command& c) {
    const auto place = c.Int("hurdles_map_id");
    const auto kind = c.Int("hurdles_type_id");
    if (!place || !kind) return c.Fail("no hurdle given");
    const std::string placeKey = "place_" + std::to_string(*place);
    const json::object* places = ChestsAndHurdles(c, "conf_hurdlespositions");
    const json::object* kinds = ChestsAndHurdles(c, "conf_hurdles");
    if (!places || !places->contains(placeKey)) return c.Fail("no such hurdle");
    const json::value* hurdle = kinds ? kinds->if_contains("hurdle_" + std::to_string(*kind)) : nullptr;
    if (!hurdle || !hurdle->is_object()) return c.Fail("no such hurdle kind");
    // The kind placed there is the configuration's: a client naming another kind is refused.
    const json::value* order = c.fixtures.Config().if_contains("hurdleposition_hurdle");
    if (order && order->is_array() && static_cast<std::size_t>(*place) < order->as_array().size() &&
        AsLong(&order->as_array()[static_cast<std::size_t>(*place)]) != *kind)
        return c.Fail("another hurdle stands there");
    json::object& removed = ProfileObject(c, "removed_hurdles");
    if (removed.contains(placeKey)) return c.Fail("the hurdle is cleared already");
    if (!c.Pay(ReadPrice(hurdle->as_object().if_contains("remove_item"))))
        return c.Fail("the tool is missing");
    for (const auto& [name, count] : ReadPrice(hurdle->as_object().if_contains("bonus"))) c.Add(name, count);
    removed[placeKey] = 1;
    c.reply = {{"status", true}};
}

void OpenChest(Command& c) {
    const auto id = c.Int("chest_id");
    if (!id || *id < 0) return c.Fail("no chest given");
    const std::string key = "chest_" + std::to_string(*id);
    const json::object* chests = ChestsAndHurdles(c, "conf_positions");
    if (!chests || !chests->contains(key)) return c.Fail("no such chest");
    json::object& opened = ProfileObject(c, "opened_chest");
    if (opened.contains(key)) return c.Fail("the chest is open already");
    opened[key] = 1;
    // The server decides the bonus; each chest gives the same.
    const long coins = 20 + 10 * *id;
    c.Add("ruby", 1);
    c.Add("coins", coins);
    c.Add("material_bolt", 1);
    c.reply = {{"status", true},
               {"bonus", json::object{{"ruby", 1},
                                      {"coins", coins},
                                      {"material", json::object{{"name", "material_bolt"}, {"count", 1}}}}}};
}

}  // namespace

void AddMapCommands(CommandTable& t) {
    t.Add("Shop/buy_product", BuyProduct);
    t.Add("Shop/buy_plots", BuyPlot);
    t.Add("Map/update", Move);
    t.Add("Map/remove", Remove);
    t.Add("Map/clear_hurdles", ClearHurdle);
    t.Add("Map/open_chest", OpenChest);
}

}  // namespace sandbox
