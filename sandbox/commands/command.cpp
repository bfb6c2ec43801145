/*
 * Gives the command handlers their view of a request, the player's JSON state and the fixture
 * tables. Lenient readers turn JSON of mixed types into numbers, texts and prices; Fixtures::Index
 * builds lookups over the replies, and has to run before products, recipes or configured sizes are
 * looked up. On top of these, Command routes each item name to its place in the state, so that
 * Count, Add, Take and Pay agree on where an amount lives. PlacementRefusal tests a footprint
 * against the land, the fixed obstacles and the map, and Commands gathers the handlers into one
 * table.
 */
#include "sandbox/commands/command.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/log.h"

namespace sandbox {

namespace json = boost::json;

namespace {

// The playable server cells (client tiles -32..31); the band of 8 cells around them is the
// border, where the client places nothing.
constexpr int GRID_MIN = 0;
// The last cell, inclusive: a coordinate equal to it is still on the grid.
constexpr int GRID_MAX = LAND_GRID * LAND_CELLS - 1;

// These sets decide which object under the profile holds an amount. Count and Add both route by
// them; a name handled in just one of the two would be written in one place and read from another.
const std::set<std::string> TOKENS = {"white_token", "green_token", "yellow_token", "blue_token",
                                      "gold_token"};
const std::set<std::string> FLAGS = {"flag_yellow", "flag_violet", "flag_blue"};
// The toss event's stones, counted in "profile"."toss_event"."stones".
const std::set<std::string> STONES = {"small", "big"};

// Gives the object under the key, creating it when missing and replacing a value of another type,
// so even a read through it can change the state. Inserting a key may move the parent's other
// members, so a reference into the parent should not be kept across a later insertion.
json::object& ObjectAt(json::object& parent, const char* key) {
    json::value& slot = parent[key];
    if (!slot.is_object()) slot = json::object();
    return slot.as_object();
}

}  // namespace

// Accepts a number in any JSON form. Doubles lose their fraction (2.9 gives 2), and text is read
// up to its first non-digit ("12abc" gives 12). Null, arrays, objects and text without a leading
// number give the fallback.
long AsLong(const json::value* node, long fallback) {
    if (!node) return fallback;
    if (node->is_int64()) return static_cast<long>(node->as_int64());
    if (node->is_uint64()) return static_cast<long>(node->as_uint64());
    if (node->is_double()) return static_cast<long>(node->as_double());
    if (node->is_bool()) return node->as_bool() ? 1 : 0;
    if (node->is_string()) {
        try {
            return std::stol(std::string(node->as_string()));
        } catch (...) {
            return fallback;
        }
    }
    return fallback;
}

// Text and booleans go through AsLong, so they give whole numbers, and the fallback is cut to a
// whole number on that path too.
double AsDouble(const json::value* node, double fallback) {
    if (!node) return fallback;
    if (node->is_double()) return node->as_double();
    if (node->is_int64()) return static_cast<double>(node->as_int64());
    if (node->is_uint64()) return static_cast<double>(node->as_uint64());
    return static_cast<double>(AsLong(node, static_cast<long>(fallback)));
}

// Signed integers are written out, so an id stored as 7 compares equal to "7". Doubles, booleans
// and a missing node give an empty text.
std::string AsText(const json::value* node) {
    if (!node) return {};
    if (node->is_string()) return std::string(node->as_string());
    if (node->is_int64()) return std::to_string(node->as_int64());
    return {};
}

// Empty parts are dropped: "3,,7," gives "3" and "7". After a trailing comma, start equals the
// size, one more pass finds an empty part, and the loop ends.
std::vector<std::string> SplitIds(const std::string& text) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) ids.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return ids;
}

// Reads the three shapes a price comes in: an array of {name, count} rows, one such row, or an
// object whose keys are the item names, as {"coins": 5, "ruby": 2}. Zero counts are dropped. A
// name that occurs in two rows stays as two entries, which Pay adds up.
std::vector<std::pair<std::string, long>> ReadPrice(const json::value* node) {
    std::vector<std::pair<std::string, long>> price;
    if (!node) return price;
    const auto one = [&](const json::object& o) {
        const std::string name = AsText(o.if_contains("name"));
        const long count = AsLong(o.if_contains("count"));
        if (!name.empty() && name != "-" && count != 0) price.emplace_back(name, count);
    };
    if (node->is_array()) {
        for (const json::value& v : node->as_array())
            if (v.is_object()) one(v.as_object());
    } else if (node->is_object()) {
        const json::object& o = node->as_object();
        // The key "name" tells a single row from an object that maps item names to counts.
        if (o.contains("name")) {
            one(o);
        } else {
            for (const auto& [name, count] : o) {
                const long n = AsLong(&count);
                if (n != 0) price.emplace_back(std::string(name), n);
            }
        }
    }
    return price;
}

// --- fixtures ------------------------------------------------------------------------------

void Fixtures::Index() {
    // Cleared first, because emplace keeps an existing entry: without this, a second run would
    // leave the old pointers in place. For the same reason the first of two rows with one sname
    // wins.
    products.clear();
    recipes.clear();
    sizes.clear();
    const json::object& shop = replies.at("Shop/get");
    if (const json::value* rows = shop.if_contains("ShopProducts"); rows && rows->is_array()) {
        for (const json::value& row : rows->as_array()) {
            if (!row.is_object()) continue;
            const std::string sname = AsText(row.as_object().if_contains("sname"));
            // A pointer into `replies`, not a copy: changing the "Shop/get" reply can leave it
            // dangling until Index runs again.
            if (!sname.empty()) products.emplace(sname, &row.as_object());
        }
    }
    if (const json::value* rows = shop.if_contains("recipes"); rows && rows->is_array()) {
        for (const json::value& row : rows->as_array()) {
            if (!row.is_object()) continue;
            const std::string sname = AsText(row.as_object().if_contains("sname"));
            if (!sname.empty()) recipes.emplace(sname, &row.as_object());
        }
    }
    if (const json::value* rows = Config().if_contains("sizes"); rows && rows->is_array()) {
        for (const json::value& row : rows->as_array()) {
            if (!row.is_object()) continue;
            const json::object& r = row.as_object();
            const json::value* value = r.if_contains("value");
            if (!value || !value->is_object()) continue;
            sizes.emplace(AsText(r.if_contains("name_id")),
                          std::pair<int, int>(static_cast<int>(AsLong(value->as_object().if_contains("x"))),
                                              static_cast<int>(AsLong(value->as_object().if_contains("y")))));
        }
    }
}

const json::object& Fixtures::Config() const {
    static const json::object EMPTY;
    const json::value* settings = replies.at("Settings/get").if_contains("settings");
    return settings && settings->is_object() ? settings->as_object() : EMPTY;
}

// One level deeper than Config: the "settings" object inside the configuration itself.
const json::object& Fixtures::Settings() const {
    static const json::object EMPTY;
    const json::value* settings = Config().if_contains("settings");
    return settings && settings->is_object() ? settings->as_object() : EMPTY;
}

// Looks in the index that Index builds; null when the shop has no such product.
const json::object* Fixtures::Product(const std::string& serverName) const {
    auto it = products.find(serverName);
    return it == products.end() ? nullptr : it->second;
}

// Looks for a configured size first and falls back on a default for the type. A type with no
// default gives {0, 0}.
std::pair<int, int> Fixtures::Size(const std::string& client) const {
    std::string key = client;
    const std::string type = NameType(client);
    if (type == "animal") {
        // Sizes are kept per species, so anything after the second underscore is cut: in
        // "animal_cow_3" the search from position 7 stops at 10, the three characters between are
        // "cow", and the key is "animal_cow".
        const std::size_t second = client.find('_', 7);
        key = "animal_" + client.substr(7, second == std::string::npos ? std::string::npos : second - 7);
    }
    if (auto it = sizes.find(key); it != sizes.end()) return it->second;
    if (type == "production" || type == "storage" || type == "autobuilding" || type == "animalhouse")
        return {4, 4};
    if (type == "grass") return {8, 8};
    if (type == "fence") return client.find("_long") != std::string::npos ? std::pair{1, 3} : std::pair{1, 2};
    if (type == "visitor") return {1, 1};
    static const std::set<std::string> TWO = {"decoration",     "rareanimal", "hurdle", "field",
                                              "decorationtile", "tree",       "chest",  "animal"};
    if (TWO.count(type)) return {2, 2};
    return {0, 0};
}

std::optional<long> Fixtures::InstantRuby(const std::string& name) const {
    return InstantRuby(name, 0);
}

// What one piece of the item costs in ruby, or nothing when no ruby price is found. Stones and the
// currency table are tried before the name's type, so a price in that table wins over the shop
// row.
std::optional<long> Fixtures::InstantRuby(const std::string& name, int depth) const {
    // Takes the first ruby entry and ignores the other currencies, so a price in coins alone
    // counts as none.
    const auto rubyOf = [](const json::value* price) -> std::optional<long> {
        for (const auto& [item, count] : ReadPrice(price))
            if (item == "ruby") return count;
        return std::nullopt;
    };
    if (STONES.count(name)) {
        const auto toss = replies.find("Toss/get");
        const json::value* event = toss == replies.end() ? nullptr : toss->second.if_contains("event");
        const json::value* prices =
            event && event->is_object() ? event->as_object().if_contains("stone_price") : nullptr;
        const json::value* price =
            prices && prices->is_object() ? prices->as_object().if_contains(name) : nullptr;
        if (!price) return std::nullopt;
        return AsLong(price);
    }
    // The currencies with a price of their own (the tokens).
    if (const json::value* table = Config().if_contains("currency_instant"); table && table->is_object())
        if (const json::value* price = table->as_object().if_contains(name)) return AsLong(price);
    const std::string type = NameType(name);
    if (type == "agro") {
        const json::object* row = Product(name);
        return row ? rubyOf(row->if_contains("material_sell")) : std::nullopt;
    }
    // A fruit is priced by its tree's row: the text after "fruit" is kept, so "fruit_apple" looks
    // up "tree_apple".
    if (type == "fruit") {
        const json::object* row = Product("tree" + name.substr(type.size()));
        return row ? rubyOf(row->if_contains("material_sell")) : std::nullopt;
    }
    if (type == "material") {
        const json::value* materials = replies.at("Shop/get").if_contains("materials");
        if (!materials || !materials->is_array()) return std::nullopt;
        for (const json::value& m : materials->as_array())
            if (m.is_object() && AsText(m.as_object().if_contains("sname")) == name)
                return rubyOf(m.as_object().if_contains("material_sell"));
        return std::nullopt;
    }
    if (type == "recipe") {
        // Its speed-up cost and its inputs' prices; `depth` stops recipes that feed each other.
        const auto it = recipes.find(name);
        if (it == recipes.end()) return std::nullopt;
        const json::value* speedUp = it->second->if_contains("speedupcost");
        // The speed-up cost is either a price, of which the ruby part counts, or a plain number,
        // where a missing or negative one counts as 0.
        long ruby = speedUp && (speedUp->is_object() || speedUp->is_array()) ? rubyOf(speedUp).value_or(0)
                                                                             : std::max(0L, AsLong(speedUp));
        // Inputs without a ruby price add nothing. With a speed-up of 3, two pieces of an input at
        // 4 and one unpriced input, the sum is 3 + 2 * 4 = 11. A recipe reached at depth 8 adds
        // its speed-up cost alone, which ends a cycle of recipes.
        if (depth < 8)
            for (const auto& [input, count] : ReadPrice(it->second->if_contains("recipe")))
                if (const std::optional<long> each = InstantRuby(input, depth + 1)) ruby += count * *each;
        return ruby;
    }
    return std::nullopt;
}

// Numbers the patches in square shells around (0, 0). Shell m holds the 2m + 1 patches from m * m
// on, t being the place within it, and odd and even shells run in opposite directions so that
// consecutive patches touch. Patches 0 to 8 are (0,0), (1,0), (1,1), (0,1), (0,2), (1,2), (2,2),
// (2,1), (2,0). For k = 7, m is 2 and t is 3, so x is 2 and y is 2 * 2 - 3 = 1.
std::pair<int, int> LandCell(int k) {
    int m = 0;
    while ((m + 1) * (m + 1) <= k) ++m;
    const int t = k - m * m;
    if (m % 2 == 0) return t <= m ? std::pair{t, m} : std::pair{m, 2 * m - t};
    return t <= m ? std::pair{m, t} : std::pair{2 * m - t, m};
}

// `k` counts from 0 while the territories list counts from 1, so patch 5 is open when the list
// holds 6. Without a list just the starting patches are open.
bool LandOpen(int k, const json::value* territories) {
    if (k < LANDS_OPEN_FROM_START) return true;
    if (territories == nullptr || !territories->is_array()) return false;
    for (const json::value& n : territories->as_array())
        if (AsLong(&n) == k + 1) return true;
    return false;
}

// --- command -------------------------------------------------------------------------------

std::string Command::Field(const char* name) const {
    // The query wins over the form when both carry the name. A missing field and an empty one both
    // give an empty text; Has tells them apart.
    if (const std::string* value = FindField(query, name)) return *value;
    if (const std::string* value = FindField(form, name)) return *value;
    return {};
}

bool Command::Has(const char* name) const {
    return FindField(query, name) || FindField(form, name);
}

// Stricter than AsLong: the number must reach the end of the text, so "12x" gives nothing, as do
// an empty text and a number too large for a long.
std::optional<long> Command::Int(const char* name) const {
    const std::string text = Field(name);
    if (text.empty()) return std::nullopt;
    try {
        std::size_t used = 0;
        const long value = std::stol(text, &used);
        if (used != text.size()) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

// Replaces whatever reply was set and marks the command as failed. It neither ends the handler nor
// undoes changes to the state, so a handler should check first, change afterwards, and return
// after calling it.
void Command::Fail(const std::string& why) {
    engine::Log::Info("sandbox: ", name, " from ", player.uid, " refused: ", why);
    failed = true;
    reply = json::object{{"status", false}, {"error", why}};
}

// Creates the missing levels on the way, as Map and Items do. The reference is good until a key is
// inserted into "data" or the state, which may move the profile.
json::object& Command::Profile() {
    return ObjectAt(ObjectAt(state, "data"), "profile");
}

// The objects placed on the farm, by their map key.
json::object& Command::Map() {
    return ObjectAt(ObjectAt(ObjectAt(state, "data"), "map"), "main");
}

json::object& Command::Items() {
    return ObjectAt(ObjectAt(state, "sklad"), "items");
}

// Never below 1, even when the profile has no level or holds 0.
int Command::Level() {
    return static_cast<int>(std::max(1L, AsLong(Profile().if_contains("level"), 1)));
}

// Finds the amount where Add keeps it. "trophy" and "envelop" are stored under other names,
// tokens, flags and stones in objects of their own, and any other name is a stored item. What is
// missing counts as 0. It is not const because looking may create the objects on the way.
long Command::Count(const std::string& name) {
    json::object& profile = Profile();
    if (name == "coins" || name == "ruby" || name == "balloon_gem") return AsLong(profile.if_contains(name));
    if (name == "exp") return AsLong(profile.if_contains("exp"));
    if (name == "trophy") return AsLong(profile.if_contains("rank_points"));
    if (name == "envelop") return AsLong(profile.if_contains("parcel_points"));
    if (TOKENS.count(name)) return AsLong(ObjectAt(profile, "tokens").if_contains(name));
    if (FLAGS.count(name)) return AsLong(ObjectAt(profile, "flags").if_contains(name));
    if (STONES.count(name))
        return AsLong(ObjectAt(ObjectAt(profile, "toss_event"), "stones").if_contains(name));
    return AsLong(Items().if_contains(name));
}

// A negative count takes away, which is how Take and Pay use it. There is no check here that
// enough is held; they make it before calling.
void Command::Add(const std::string& name, long count) {
    json::object& profile = Profile();
    const auto bump = [count](json::object& o, const std::string& key) {
        o[key] = AsLong(o.if_contains(key)) + count;
    };
    if (name == "coins" || name == "ruby" || name == "balloon_gem") return bump(profile, name);
    if (name == "trophy") return bump(profile, "rank_points");
    if (name == "envelop") return bump(profile, "parcel_points");
    if (TOKENS.count(name)) return bump(ObjectAt(profile, "tokens"), name);
    if (FLAGS.count(name)) return bump(ObjectAt(profile, "flags"), name);
    if (STONES.count(name)) return bump(ObjectAt(ObjectAt(profile, "toss_event"), "stones"), name);
    if (name == "exp" || name == "xp") {
        bump(profile, "exp");
        // The level table holds each level's experience cap; reaching it raises the level.
        const json::value* levels = fixtures.replies.at("Shop/get").if_contains("levels");
        if (!levels || !levels->is_array()) return;
        const long exp = AsLong(profile.if_contains("exp"));
        // Experience adds up and is not reset, so one gain can raise several levels. With caps
        // 100, 250 and 500 for levels 1 to 3, 260 experience at level 1 passes 100, then 250, and
        // stops at level 3 with "exp_max" 500.
        for (;;) {
            const long level = Level();
            // -1 marks a level with no row in the table.
            long cap = -1, nextCap = -1;
            for (const json::value& row : levels->as_array()) {
                if (!row.is_object()) continue;
                const long rowLevel = AsLong(row.as_object().if_contains("level"));
                if (rowLevel == level) cap = AsLong(row.as_object().if_contains("exp_max"));
                if (rowLevel == level + 1) nextCap = AsLong(row.as_object().if_contains("exp_max"));
            }
            if (cap < 0) return;
            profile["exp_max"] = cap;
            // Without a row for the next level the player stays at the last one while experience
            // goes on growing. This also ends the loop.
            if (exp < cap || nextCap < 0) return;
            profile["level"] = level + 1;
            profile["exp_max"] = nextCap;
        }
    }
    json::object& items = Items();
    const long now = AsLong(items.if_contains(name)) + count;
    // An item used up loses its key, so the store does not fill with zero entries.
    if (now == 0) {
        items.erase(name);
    } else {
        items[name] = now;
    }
}

// Takes the full count or nothing. A count of zero or less succeeds without a change, so a
// negative one cannot add items.
bool Command::Take(const std::string& name, long count) {
    if (count <= 0) return true;
    if (Count(name) < count) return false;
    Add(name, -count);
    return true;
}

bool Command::Pay(const std::vector<std::pair<std::string, long>>& price) {
    // Rows with the same name are summed before the check. With 5 coins held, two rows of 3 coins
    // would each pass alone, but their total of 6 is refused. Everything is checked before the
    // first item is taken, so a refused price leaves the state as it was.
    std::map<std::string, long> total;
    for (const auto& [name, count] : price) total[name] += count;
    for (const auto& [name, count] : total)
        if (Count(name) < count) return false;
    for (const auto& [name, count] : total) Add(name, -count);
    return true;
}

// Turns a price into one where the missing items are paid for in ruby. It takes nothing itself;
// the result still has to be paid. For 5 pieces with 3 held and an instant price of 4, it gives 3
// pieces and 2 * 4 = 8 ruby.
std::vector<std::pair<std::string, long>> Command::WithMissingBought(
    const std::vector<std::pair<std::string, long>>& price) {
    std::map<std::string, long> total;
    for (const auto& [name, count] : price) total[name] += count;
    std::vector<std::pair<std::string, long>> out;
    long ruby = 0;
    for (const auto& [name, count] : total) {
        const long missing = std::max(0L, count - Count(name));
        // An item without an instant price costs 1 ruby a piece.
        ruby += missing * fixtures.InstantRuby(name).value_or(1);
        if (count - missing > 0) out.emplace_back(name, count - missing);
    }
    // This may be a second ruby entry beside one from the price itself; Pay adds the two together
    // before it checks.
    if (ruby > 0) out.emplace_back("ruby", ruby);
    return out;
}

namespace {

// A stored coordinate as a grid number. Values far off the grid (stored before coordinates were
// checked) are held where the footprint's arithmetic cannot overflow; they cover no grid cell.
int StoredCoordinate(const json::value* node) {
    constexpr long FAR = 1'000'000;
    return static_cast<int>(std::clamp(AsLong(node), -FAR, FAR));
}

}  // namespace

// The grid cells a map entry covers. The stored name is turned into the client's first, because
// sizes are looked up by client name, and "corner" 1 means the object is rotated.
std::vector<Cell> Command::CellsOf(const json::object& entry) {
    const std::string client = ClientNameId(AsText(entry.if_contains("sname")));
    const bool rotated = AsLong(entry.if_contains("corner")) == 1;
    return Footprint(StoredCoordinate(entry.if_contains("x")), StoredCoordinate(entry.if_contains("y")),
                     fixtures.Size(client), rotated);
}

namespace {

// A name without an underscore is returned whole, since substr then runs to the end.
std::string TypeWord(const std::string& clientName) {
    return clientName.substr(0, clientName.find('_'));
}

// A fence's design: its client name without "_long".
std::string FenceDesign(std::string clientName) {
    // Cuts every "_long" wherever it stands, so the short and long pieces of one design compare
    // equal: "fence_wood_long" becomes "fence_wood".
    for (std::size_t at = clientName.find("_long"); at != std::string::npos; at = clientName.find("_long"))
        clientName.erase(at, 5);
    return clientName;
}

bool Same(const Cell& a, const Cell& b) {
    return a.x == b.x && a.y == b.y;
}

// Relies on Footprint listing the cells of a fence from one end to the other, so that the first
// and last are its ends.
bool IsEnd(const std::vector<Cell>& cells, const Cell& c) {
    return !cells.empty() && (Same(cells.front(), c) || Same(cells.back(), c));
}

bool Overlap(const std::vector<Cell>& a, const std::vector<Cell>& b) {
    for (const Cell& c : a)
        if (std::any_of(b.begin(), b.end(), [&](const Cell& d) { return Same(c, d); })) return true;
    return false;
}

// Unlike ObjectAt this leaves the state alone and gives null when the key is missing or holds no
// object.
const json::object* ObjectIn(const json::object& parent, const char* key) {
    const json::value* node = parent.if_contains(key);
    return node && node->is_object() ? &node->as_object() : nullptr;
}

}  // namespace

// Gives the first reason why the entry cannot stand at its place, or nothing when it can. The
// tests run from the grid through the land, hurdles and chests to the other objects. The map entry
// under `ignoreKey` is left out, so an object can be tested at a new place while its old one is
// still stored.
std::optional<std::string> Command::PlacementRefusal(const json::object& entry,
                                                     const std::string& ignoreKey) {
    const std::vector<Cell> cells = CellsOf(entry);
    for (const Cell& c : cells)
        if (c.x < GRID_MIN || c.x > GRID_MAX || c.y < GRID_MIN || c.y > GRID_MAX) return "off the grid";
    const json::object& data = ObjectAt(state, "data");

    // A locked land patch covers its cells as an object of its own (its configured size).
    for (int k = LANDS_OPEN_FROM_START; k < LAND_GRID * LAND_GRID; ++k) {
        if (LandOpen(k, data.if_contains("Territories"))) continue;
        // The patch's place in the land grid times LAND_CELLS gives its first cell: patch 5 is at
        // (1, 2) and starts at cell (LAND_CELLS, 2 * LAND_CELLS).
        const auto [i, j] = LandCell(k);
        if (Overlap(cells, Footprint(LAND_CELLS * i, LAND_CELLS * j,
                                     fixtures.Size("grass_" + std::to_string(k)), false)))
            return "the land is locked";
    }

    // The hurdles not cleared and the chests not opened, at their 1-based places.
    const json::object* fixed = ObjectIn(data, "chests_and_hurdles");
    // Null when nothing is recorded as removed or opened; then every hurdle and chest still
    // stands.
    const json::object* profile = ObjectIn(data, "profile");
    const json::object* removed = profile ? ObjectIn(*profile, "removed_hurdles") : nullptr;
    const json::object* opened = profile ? ObjectIn(*profile, "opened_chest") : nullptr;
    const json::value* kinds = fixtures.Config().if_contains("hurdleposition_hurdle");
    if (const json::object* places = fixed ? ObjectIn(*fixed, "conf_hurdlespositions") : nullptr) {
        for (const auto& [key, place] : *places) {
            if (!place.is_object() || (removed && removed->contains(key))) continue;
            // The number in the place's key selects the hurdle's kind from the configuration.
            // Outside the list the kind stays empty, and the size is looked up for "hurdle_"
            // alone.
            const long index = NameIndex(std::string(key));
            std::string kind;
            if (kinds && kinds->is_array() && index >= 0 &&
                static_cast<std::size_t>(index) < kinds->as_array().size())
                kind = AsText(&kinds->as_array()[static_cast<std::size_t>(index)]);
            // Stored places count from 1 and cells from 0, so a hurdle stored at (1, 1) starts at
            // cell (0, 0).
            const json::object& at = place.as_object();
            if (Overlap(cells, Footprint(StoredCoordinate(at.if_contains("x")) - 1,
                                         StoredCoordinate(at.if_contains("y")) - 1,
                                         fixtures.Size("hurdle_" + kind), false)))
                return "a hurdle stands there";
        }
    }
    if (const json::object* chests = fixed ? ObjectIn(*fixed, "conf_positions") : nullptr) {
        for (const auto& [key, place] : *chests) {
            if (!place.is_object() || (opened && opened->contains(key))) continue;
            // A chest's own key serves as its name for the size, and its rotation is the text
            // "left", not the number 1 that map entries use.
            const json::object& at = place.as_object();
            if (Overlap(cells,
                        Footprint(StoredCoordinate(at.if_contains("x")) - 1,
                                  StoredCoordinate(at.if_contains("y")) - 1, fixtures.Size(std::string(key)),
                                  AsText(at.if_contains("corner")) == "left")))
                return "a chest stands there";
        }
    }

    const std::string name = ClientNameId(AsText(entry.if_contains("sname")));
    const std::string type = TypeWord(name);
    for (const auto& [key, other] : Map()) {
        if (key == ignoreKey || !other.is_object()) continue;
        // The buildings outside the map stand on no cell.
        if (key == "i_outmap_mine" || key == "i_outmap_fisherman_box") continue;
        const std::string otherName = ClientNameId(AsText(other.as_object().if_contains("sname")));
        const std::string otherType = TypeWord(otherName);
        // A ground tile and an object lie on two layers of their own.
        if ((type == "decorationtile") != (otherType == "decorationtile")) continue;
        // Pieces of one fence design may share a cell when it is an end of both, which is how a
        // fence turns a corner or goes on. Crossing in the middle, or meeting a fence of another
        // design, is refused.
        const bool joinable =
            type == "fence" && otherType == "fence" && FenceDesign(name) == FenceDesign(otherName);
        const std::vector<Cell> otherCells = CellsOf(other.as_object());
        for (const Cell& c : otherCells)
            if (std::any_of(cells.begin(), cells.end(), [&](const Cell& mine) { return Same(mine, c); }) &&
                !(joinable && IsEnd(cells, c) && IsEnd(otherCells, c)))
                return "the place is taken";
    }
    return std::nullopt;
}

// Gives the lowest free number: with "x_1" and "x_3" on the map, the new key is "x_2". The key is
// not reserved, so the entry has to be stored before the next call, or the same key comes back.
std::string Command::NewKey(const std::string& serverName) {
    const json::object& map = Map();
    for (int n = 1;; ++n) {
        std::string key = serverName + "_" + std::to_string(n);
        if (!map.contains(key)) return key;
    }
}

const CommandTable& Commands() {
    // Built once, on the first call, and constant afterwards, so references to the table stay
    // valid. A new group of commands has to be added here to be found.
    static const CommandTable TABLE = [] {
        CommandTable table;
        AddAccountCommands(table);
        AddMapCommands(table);
        AddCropCommands(table);
        AddStorageCommands(table);
        AddGoodsCommands(table);
        AddProductionCommands(table);
        AddFeatureUnlockCommands(table);
        AddAnimalCommands(table);
        AddTreeCommands(table);
        AddFishingCommands(table);
        AddProgressCommands(table);
        AddGuestCommands(table);
        return table;
    }();
    return TABLE;
}

}  // namespace sandbox
