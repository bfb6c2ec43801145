#pragma once
// One signed command as the local server applies it, the table of command handlers, and the
// helpers the handlers share to read the catalogue and change a player's state.
//
// A handler reads the command's fields, checks what a real server checks and changes the
// player's state (`Command::state`); it fails the command with `Fail`, which leaves the state
// as it was. The server runs each command in one transaction and stores its reply with it.
// Each area of the game registers its handlers in its own file (Add...Commands below).

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/json.hpp>

#include "sandbox/config.h"
#include "sandbox/names.h"
#include "sandbox/query.h"
#include "sandbox/store.h"

namespace sandbox {

class ChatHub;

// What the server serves to every player: the fixture files and the text tables.
struct Fixtures {
    // Replies by command key ("Shop/get", "data", ...), and the texts by language short name.
    std::map<std::string, boost::json::object> replies;
    std::map<std::string, boost::json::object> locales;
    // Catalogue rows of "ShopProducts" by server name id.
    std::map<std::string, const boost::json::object*> products;
    // Recipes by server name id.
    std::map<std::string, const boost::json::object*> recipes;
    // Grid sizes by client name id, from the configuration's "sizes".
    std::map<std::string, std::pair<int, int>> sizes;

    // Indexes the catalogue and the configuration; call after `replies` is filled.
    void Index();
    const boost::json::object& Config() const;
    const boost::json::object& Settings() const;
    const boost::json::object* Product(const std::string& serverName) const;
    // The grid footprint of a client name id: the configuration's size, else the default of
    // its type (the client's rule).
    std::pair<int, int> Size(const std::string& clientNameId) const;
    // The rubies one unit of an item costs when bought at once, as the client prices it: a
    // token's "currency_instant" of the configuration, a toss stone's ("small", "big") price of
    // the toss event ("Toss/get" "event"."stone_price"), the "material_sell" of a crop's row, of
    // a fruit's tree row and of a material's row, and for a recipe's product its speed-up cost
    // plus its inputs' prices; nothing for an item without such a price.
    std::optional<long> InstantRuby(const std::string& name) const;

private:
    std::optional<long> InstantRuby(const std::string& name, int depth) const;
};

// The 64 land patches: patch k covers the 8 x 8 cells from server (8i, 8j), where (i, j) is its
// place in the 8 x 8 grid of patches, numbered ring by ring from the corner in alternating
// directions (the client's numbering). The four patches of the corner are open from the start;
// patch k opens with quest "open_territory" k + 1, kept in "data"."Territories".
constexpr int LAND_GRID = 8;
constexpr int LAND_CELLS = 8;
constexpr int LANDS_OPEN_FROM_START = 4;
std::pair<int, int> LandCell(int k);
bool LandOpen(int k, const boost::json::value* territories);

struct Command {
    // The command's key ("Shop/buy_product", "start") and, for a path with an id appended
    // ("Map/remove/plot_3"), that id.
    std::string name;
    std::string pathId;
    const Fields& query;
    const Fields& form;
    PlayerRecord& player;
    // The player's game state: {"data": {"profile", "map": {"main"}, "Territories", ...},
    // "sklad": {"items"}, "tasks": {...}, "chef": {...}}.
    boost::json::object& state;
    const Fixtures& fixtures;
    const Config& config;
    ChatHub& chat;
    // Server time in seconds.
    double now = 0;
    // Another player's state for the help commands sent while visiting (nullptr when the uid
    // is unknown); changes to it are kept with the command's.
    std::function<boost::json::object*(const std::string& uid)> friendState;

    boost::json::object reply;
    bool failed = false;
    // Set by a handler whose reply carries the player's profile (and "current_ts").
    bool withProfile = true;
    // Set by a handler that changed the player's account record (not the game state).
    bool accountChanged = false;

    // The value of a query field, or of a form field when the query has none; empty if absent.
    std::string Field(const char* name) const;
    bool Has(const char* name) const;
    // The field as an integer; nothing when absent or not a number.
    std::optional<long> Int(const char* name) const;

    // Fails the command: "status": false with the reason; the state is not kept.
    void Fail(const std::string& why);

    // Parts of the state, created when missing.
    boost::json::object& Profile();
    boost::json::object& Map();  // "data"."map"."main"
    boost::json::object& Items();
    int Level();

    // The count the player holds of a server name id (wallet counter or storage item).
    long Count(const std::string& serverName);
    // Adds (or takes, with a negative count) a server name id: wallet counters go to the
    // profile, "exp" raises the experience and the level by the level table, everything else
    // goes to the storages. Take fails (and changes nothing) when the player holds too few.
    void Add(const std::string& serverName, long count);
    bool Take(const std::string& serverName, long count);
    // Takes every item of a price; false (taking nothing) when one is missing.
    bool Pay(const std::vector<std::pair<std::string, long>>& price);
    // The price with what the player lacks of it bought for rubies at the instant prices (an
    // item without one costs a ruby a unit).
    std::vector<std::pair<std::string, long>> WithMissingBought(
        const std::vector<std::pair<std::string, long>>& price);

    // Why the map entry may not stand where it says, as the client's grid refuses it: a cell off
    // the playable cells, on locked land, on a hurdle not cleared or a chest not opened, or on
    // another object than `ignoreKey` (fence segments of one design, both lengths, may share
    // their end cells, and a decoration tile lies on a layer of its own under the objects, but
    // not on land, hurdles or chests); nothing when it may.
    std::optional<std::string> PlacementRefusal(const boost::json::object& entry,
                                                const std::string& ignoreKey);
    // The cells the map entry covers.
    std::vector<Cell> CellsOf(const boost::json::object& entry);
    // A new server key for an object of that kind: the name id with "_" and the lowest number
    // from 1 up that no entry uses.
    std::string NewKey(const std::string& serverName);
};

// Reads a price as the catalogue writes it: {"name", "count"}, an array of those, or
// {name: count}; "-" and zero counts are left out.
std::vector<std::pair<std::string, long>> ReadPrice(const boost::json::value* node);
long AsLong(const boost::json::value* node, long fallback = 0);
double AsDouble(const boost::json::value* node, double fallback = 0);
std::string AsText(const boost::json::value* node);
// The non-empty parts of a comma-separated id list ("a,,b" gives "a" and "b").
std::vector<std::string> SplitIds(const std::string& text);

using Handler = void (*)(Command&);

struct CommandInfo {
    Handler handler = nullptr;
    // The command changes the player: its reply is stored and a repeat gets it again.
    bool changes = true;
    // The handler reads the player's game state (the same loads for everyone do not).
    bool needsState = true;
};

class CommandTable {
public:
    void Add(const std::string& name, Handler handler, bool changes = true, bool needsState = true) {
        m_Table[name] = {handler, changes, needsState};
    }
    const CommandInfo* Find(const std::string& name) const {
        auto it = m_Table.find(name);
        return it == m_Table.end() ? nullptr : &it->second;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& [name, info] : m_Table) out.push_back(name);
        return out;
    }

private:
    std::map<std::string, CommandInfo> m_Table;
};

// The areas, each in its own file.
void AddAccountCommands(CommandTable& table);        // account.cpp: identity flags, loads, settings
void AddMapCommands(CommandTable& table);            // map.cpp: buying, moving, removing, hurdles, chests
void AddCropCommands(CommandTable& table);           // crops.cpp: seeds, harvests, speed-ups, fertilizer
void AddStorageCommands(CommandTable& table);        // storage.cpp: silo and barn upgrades
void AddGoodsCommands(CommandTable& table);          // goods.cpp: goods bought for rubies
void AddProductionCommands(CommandTable& table);     // production.cpp: queues, construction, mine
void AddFeatureUnlockCommands(CommandTable& table);  // production.cpp: ship orders, fishing, ...
void AddAnimalCommands(CommandTable& table);         // animals.cpp: feeding
void AddTreeCommands(CommandTable& table);           // trees.cpp: fruit, chopping
void AddFishingCommands(CommandTable& table);        // fishing.cpp: spots
void AddProgressCommands(CommandTable& table);       // progress.cpp: lands, chef, fortune wheel
void AddGuestCommands(CommandTable& table);          // guest.cpp: help on a visited farm

// The table with every area's handlers.
const CommandTable& Commands();

}  // namespace sandbox
