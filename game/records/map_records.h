#pragma once
// The map's records: the placement of a map object, shadows, land patches, hurdles and chests,
// the catalogue records of decorations and auto-buildings, the camera's tuning, the fixed map ids
// and the parsed farm of a data reply. Records only: this header includes engine/ and the game
// core's records (game/records/records.h), never a behaviour, so the catalogue, the data build and
// the server client's builders can name them without pulling in the map's managers. The
// behaviours re-export them under the names the rest of the game uses
// (MapObjectBehaviour::Data, GrassBehaviour::Info, MapObjectsManager::Data, ...).

#include <boost/describe/class.hpp>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/json/json.h"
#include "game/records/farming_records.h"
#include "game/records/records.h"

namespace farm {

namespace map_detail {
// The number after the last "_" of a place key; 0 when there is none.
inline int KeyIndex(std::string_view key) {
    const auto cut = key.rfind('_');
    const std::string_view digits = cut == std::string_view::npos ? std::string_view() : key.substr(cut + 1);
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}
}  // namespace map_detail

namespace records {

// The placement of one map object (MapObjectBehaviour::Data): its map id, the client name id of
// its kind, the bottom indexes of its footprint and whether it is mirrored (its footprint's two
// sizes swapped).
struct MapObjectData {
    std::uint64_t map_id = 0;
    std::string name_id;
    int x = 0;
    int y = 0;
    bool r = false;

    MapObjectData() = default;
    // From one entry of a farm map ("sname", "x" and "y" in server coordinates, "corner" 1 when
    // rotated) and the map id chosen for it. The footprint sizes must be known before.
    MapObjectData(const engine::JsonNode& entry, std::uint64_t mapId);
};

// A farm or rare animal's saved record (BaseAnimalBehaviour::Data): its placement, the feedings
// done so far ("sub"), the server time from which it can be fed again ("ts") and the player's
// level when its waiting began ("plvl").
struct AnimalData : MapObjectData {
    int feedings = 0;
    double ts = 0;
    int plvl = 0;

    AnimalData() = default;
    AnimalData(const MapObjectData& tile, int feedings, double ts, int plvl)
        : MapObjectData(tile), feedings(feedings), ts(ts), plvl(plvl) {}
    // From one entry of a farm map and the map id chosen for it.
    AnimalData(const engine::JsonNode& entry, std::uint64_t mapId)
        : MapObjectData(entry, mapId),
          feedings(entry["sub"].AsInt()),
          ts(entry["ts"].AsDouble()),
          plvl(entry["plvl"].AsInt()) {}
};

// An auto-building's saved record (AutoBuildingBehaviour::Data): its placement, the server time
// at which its next product is ready ("ts") and the time it was placed ("build_ts").
struct AutoBuildingData : MapObjectData {
    double ts = 0;
    double build_ts = 0;

    AutoBuildingData() = default;
    AutoBuildingData(const MapObjectData& tile, double ts, double build_ts)
        : MapObjectData(tile), ts(ts), build_ts(build_ts) {}
    // From one entry of a farm map and the map id chosen for it.
    AutoBuildingData(const engine::JsonNode& entry, std::uint64_t mapId)
        : MapObjectData(entry, mapId), ts(entry["ts"].AsDouble()), build_ts(entry["build_ts"].AsDouble()) {}
    const MapObjectData& tile() const { return *this; }
};

// Shadow placement of decorations and auto-buildings, from the configuration's "shadows"
// (MapObjectBehaviour::Shadow and MapObjectBehaviour::Shadows). `shadow_name` is read but not
// used; `client_name_id` is the client's form of `server_name_id`, written by Reparse.
struct Shadow {
    std::string server_name_id;
    std::string shadow_name;
    float scale_x = 0;
    float scale_y = 0;
    float pos_x = 0;
    float pos_y = 0;
    float rotation = 0;
    std::string client_name_id;
    BOOST_DESCRIBE_CLASS(Shadow, (),
                         (server_name_id, shadow_name, scale_x, scale_y, pos_x, pos_y, rotation,
                          client_name_id),
                         (), ())
};
struct Shadows {
    std::vector<Shadow> decorations;
    std::vector<Shadow> auto_buildings;
    BOOST_DESCRIBE_CLASS(Shadows, (), (decorations, auto_buildings), (), ())

    // Writes every entry's client name id and files the entries of each list by it; the first
    // entry of a name id in a list wins.
    void Reparse();
    // The entry of a decoration / an auto-building; none when its list has none.
    const Shadow* FindDecoration(const std::string& clientNameId) const;
    const Shadow* FindAutoBuilding(const std::string& clientNameId) const;
    // The decoration's entry, else the auto-building's.
    const Shadow* Find(const std::string& clientNameId) const;

private:
    std::map<std::string, Shadow> decorationsDict;
    std::map<std::string, Shadow> autoBuildingsDict;
};

// The level of a placed upgradable object, read while the farm loads (MainManager::Upgradable).
struct Upgradable {
    MapObjectData tile;
    int lvl = 0;  // 0 for the first level

    Upgradable() = default;
    // From the object's entry of the farm map, the profile's "unlock_slot" object, its map id and
    // its server key: an animal house's bought slots are listed in "unlock_slot" under the entry's
    // "id", or under its server key when the entry has no "id".
    Upgradable(const engine::JsonNode& mapEntry, const engine::JsonNode& unlockSlot, std::uint64_t mapId,
               const std::string& serverKey = {});
};

// A production building's saved record (ProductionBehaviour::Data): its placement and its
// construction state as the farm map keeps them.
struct ProductionData {
    MapObjectData tile;
    bool completed = false;      // "build_complete" is 1
    int buildCompletedTime = 0;  // "build_complete_ts": server seconds at which construction ends
    // The first copy of its kind: the server key is the entry's "sname", or "sname" + "_1".
    bool isFirst = false;
    // The saved queue: the entry's "queue" and the profile's "unlock_slot" under the key.
    ProductionQueueData base_data;

    ProductionData() = default;
    // From the building's entry of the farm map, the profile's "unlock_slot", its map id and its
    // server key.
    ProductionData(const engine::JsonNode& mapEntry, const engine::JsonNode& unlockSlot, std::uint64_t mapId,
                   const std::string& serverKey);
};

// One land row of the quest list (GrassBehaviour::Info).
struct GrassInfo {
    std::string server_id;  // "id": the land's quest id
    int territory_id = 0;   // "open_territory" minus 1: the patch index
    std::string title;      // "name", shown as it is
    UnlockInfo unlock;      // "tasks": the level, the costs and their ruby prices

    GrassInfo() = default;
    explicit GrassInfo(const engine::JsonNode& row)
        : server_id(row["id"].AsString()),
          territory_id(row["open_territory"].AsInt() - 1),
          title(row["name"].AsString()),
          unlock(UnlockInfo::FromTasks(row["tasks"])) {}

    // The rows whose "hero" is "territory", in list order.
    static std::vector<GrassInfo> ParseArray(const engine::JsonNode& list) {
        std::vector<GrassInfo> out;
        for (const auto& member : list)
            if (member.value["hero"].AsString() == "territory") out.emplace_back(member.value);
        return out;
    }
};

// One hurdle kind (HurdleBehaviour::Info): the item that clears it and what it drops.
struct HurdleInfo : INameId {
    std::string name_id;
    std::vector<Item> remove_items;
    std::vector<Item> drop_items;

    HurdleInfo() = default;
    HurdleInfo(std::string nameId, const engine::JsonNode& entry)
        : name_id(std::move(nameId)),
          remove_items(Item::ParserToArray(entry["remove_item"])),
          drop_items(Item::ParserToArray(entry["bonus"])) {}
    const std::string& GetNameId() const override { return name_id; }

    // One record per key, in key order.
    static std::vector<HurdleInfo> ParserArray(const engine::JsonNode& kinds) {
        std::vector<HurdleInfo> out;
        for (const auto& member : kinds) out.emplace_back(std::string(member.key), member.value);
        return out;
    }
};

// One hurdle place (HurdleBehaviour::Location); its kind comes from the configuration's
// "hurdleposition_hurdle".
struct HurdleLocation : INameId {
    std::string name_id;
    int x = 0;
    int y = 0;

    const std::string& GetNameId() const override { return name_id; }

    // One record per key of the positions object, in key order.
    static std::vector<HurdleLocation> ParserArray(const engine::JsonNode& positions,
                                                   const engine::JsonNode& config);
};

// One chest place (ChestBehaviour::Location).
struct ChestLocation {
    int index = 0;
    bool r = false;  // "corner" is "left"
    int x = 0;
    int y = 0;

    // One record per key, in key order.
    static std::vector<ChestLocation> ParserArray(const engine::JsonNode& positions);
};

// One "decorations" element of "ShopProducts" (DecorationBehaviour::Info).
struct DecorationInfo : INameId, ILvl, IPrice {
    std::string name_id;     // "sname", as a client name id
    int lvl = 0;             // "level"
    std::vector<Item> cost;  // "cost"
    int xp = 0;              // "exp_reward": granted when one bought in the shop is placed

    DecorationInfo() = default;
    explicit DecorationInfo(const engine::JsonNode& element);
    const std::string& GetNameId() const override { return name_id; }
    int GetLvl() const override { return lvl; }
    const std::vector<Item>& GetPrice() const override { return cost; }
};

// One auto-building element of "ShopProducts" (AutoBuildingBehaviour::Info).
struct AutoBuildingInfo {
    std::string name_id;  // "sname", as a client name id
    // Seconds the building stays after it was placed ("settings" "lifetime"); 0 = for good.
    double lifeTime = 0;
    // What it makes ("settings" "produce_item" as a client name id, "product_count"); none when
    // the record names no product. Shown by the item menu.
    std::optional<Item> productItem;
    // Seconds between two products ("settings" "produce_time"); the server times production.
    int productionTime = 0;

    AutoBuildingInfo() = default;
    explicit AutoBuildingInfo(const engine::JsonNode& element);
    const std::string& GetNameId() const { return name_id; }
};

// What a swipe applies to the objects under the finger (HudUIBehaviour::Slice).
enum class Slice { None = 0, Collect = 1, Plant = 2, SpeedUp = 3, Fertilize = 4 };

// Camera tuning from the server settings (CameraManager::Settings), mapped by field name.
struct CameraSettings {
    float zoom_min = 0;
    float zoom_max = 0;
    float zoom_sensitivity = 0;
    float sensitivity_min = 0;
    float sensitivity_max = 0;
    float drag_treshold_2 = 0;   // centimetres of finger travel before a touch pans the camera
    float ui_drag_treshold = 0;  // centimetres; the interface's drag threshold
    float inertia = 0;           // per-second retention of the pan velocity

    // Centimetres in whole screen pixels: ceil(cm / 2.54 x dpi), where a screen that reports no
    // dpi uses the interface canvas' scale factor instead.
    static int ToPixels(float centimetres, float canvasScaleFactor);
    int pixels_drag_threshold(float canvasScaleFactor) const {
        return ToPixels(drag_treshold_2, canvasScaleFactor);
    }
    int pixels_ui_drag_threshold(float canvasScaleFactor) const {
        return ToPixels(ui_drag_treshold, canvasScaleFactor);
    }
    BOOST_DESCRIBE_CLASS(CameraSettings, (),
                         (zoom_min, zoom_max, zoom_sensitivity, sensitivity_min, sensitivity_max,
                          drag_treshold_2, ui_drag_treshold, inertia),
                         (), ())
};

// The map ids the client fixes, and the lookups between them and the outmap name ids. Every
// other placed object gets its id from a counter that starts again at MAP_ID_OTHER on every load.
struct MapIds {
    static constexpr std::uint64_t MAP_ID_DEFAULT = 0;
    static constexpr std::uint64_t MAP_ID_MINE = 1;
    static constexpr std::uint64_t MAP_ID_TRUCK = 2;
    static constexpr std::uint64_t MAP_ID_ORDERS_BOARD = 3;
    static constexpr std::uint64_t MAP_ID_ACHIEVEMENTS = 4;
    static constexpr std::uint64_t MAP_ID_MARKET_STAND = 5;
    static constexpr std::uint64_t MAP_ID_NEWSPAPER = 6;
    static constexpr std::uint64_t MAP_ID_PARCEL = 7;
    static constexpr std::uint64_t MAP_ID_ANIMALS_FAIR = 8;
    static constexpr std::uint64_t MAP_ID_SHIP_ORDERS = 9;
    static constexpr std::uint64_t MAP_ID_LEADERBOARD = 10;
    static constexpr std::uint64_t MAP_ID_GLOBAL_EVENT = 11;
    static constexpr std::uint64_t MAP_ID_FISHERMAN_BOX = 12;
    static constexpr std::uint64_t MAP_ID_FISHING = 13;
    static constexpr std::uint64_t MAP_ID_ROWND_THE_WORLD = 14;
    static constexpr std::uint64_t MAP_ID_FISHING_SPOT_BEGINNER = 15;
    static constexpr std::uint64_t MAP_ID_FISHING_SPOT_SMALL = 16;
    static constexpr std::uint64_t MAP_ID_FISHING_SPOT_MEDIUM = 17;
    static constexpr std::uint64_t MAP_ID_FISHING_SPOT_BIG = 18;
    static constexpr std::uint64_t MAP_ID_FISHING_SPOT_CRAB = 19;
    static constexpr std::uint64_t MAP_ID_CHEF = 20;
    static constexpr std::uint64_t MAP_ID_SALESMAN = 21;
    static constexpr std::uint64_t MAP_ID_COOP_HOUSE = 22;
    static constexpr std::uint64_t MAP_ID_COOP_EVENT = 23;
    static constexpr std::uint64_t MAP_ID_HELICOPTER = 24;
    static constexpr std::uint64_t MAP_ID_HELICOPTER_FLAGS = 25;
    static constexpr std::uint64_t MAP_ID_FORTUNE_WHEEL = 42;
    static constexpr std::uint64_t MAP_ID_WORKSHOP = 151;
    static constexpr std::uint64_t MAP_ID_SILO = 201;
    static constexpr std::uint64_t MAP_ID_BARN = 202;
    static constexpr std::uint64_t MAP_ID_GRASS = 301;  // land patch k has 301 + k; lands are 301..500
    static constexpr std::uint64_t MAP_ID_GRASS_LAST = 500;
    static constexpr std::uint64_t MAP_ID_CHESTS = 501;   // chest i has 501 + i
    static constexpr std::uint64_t MAP_ID_HURDLES = 701;  // hurdle i has 701 + i
    static constexpr std::uint64_t MAP_ID_FREE_FEED_MILL = 2001;
    static constexpr std::uint64_t MAP_ID_FREE_CHICKEN = 2002;
    static constexpr std::uint64_t MAP_ID_FREE_COW = 2003;
    static constexpr std::uint64_t MAP_ID_FREE_FIELD = 2101;  // starter plot n has 2100 + n
    static constexpr std::uint64_t MAP_ID_OTHER = 10001;

    static constexpr int GRASS_COUNT = 64;
    // The land patches open from the start (grass_0 to grass_3).
    static constexpr int DEFAULT_GRASS_IDS[4] = {0, 1, 2, 3};
    static constexpr int FREE_FIELDS_COUNT_X = 4;
    static constexpr const char* FREE_PLANTS[2] = {"agro_carrot", "agro_corn"};

    // The fixed outmap objects by map id (ids 1 to 25 and 42), in ascending id order.
    static const std::vector<std::pair<std::uint64_t, std::string>>& MAP_ID_NAME_ID();
    // The fixed id whose outmap name id equals `name_id` (first in table order); 0 when none.
    static std::uint64_t GetMapId(std::string_view name_id);
    // The outmap name id of a fixed id; nullptr when the id has none.
    static const std::string* GetOutmapNameId(std::uint64_t map_id);
    static constexpr bool IsGrassMapId(std::uint64_t map_id) {
        return map_id >= MAP_ID_GRASS && map_id <= MAP_ID_GRASS_LAST;
    }
};

// A fruit tree's saved record (TreeBehaviour::Data): its placement and its fruit's state, from one
// entry of type "tree" of a farm map (read in game/farming/tree_behaviour.cpp).
struct TreeData : MapObjectData {
    bool fertilized = false;  // "fertilized" is 1: the current fruit was fertilized
    int harvests = 0;         // "sub": harvests already taken
    double ts = 0;            // "ts": when the current fruit is grown (server seconds)
    int plvl = 0;             // "plvl": the player's level when the current fruit started
    bool help = false;        // "help" is "1": the owner asked friends to chop the tree
    std::string helperUid;    // "help" otherwise, when not empty: the friend who chopped it

    TreeData() = default;
    // A tree at that placement with its first fruit still to start.
    TreeData(const MapObjectData& tile) : MapObjectData(tile) {}  // NOLINT(google-explicit-constructor)
    TreeData(const engine::JsonNode& entry, std::uint64_t mapId);
};

// A field's saved record (FieldBehaviour::Data): its placement and the crop standing on it. A
// field that carries no crop has an empty plant_name_id; the other crop fields are then unused.
struct FieldData : MapObjectData {
    bool fertilized = false;    // "fertilized" is 1
    std::string plant_name_id;  // "seed_sname", as a client name id
    double ts = 0;              // "ts": when the crop is ripe, in server seconds
    std::string rm;             // "rdrop": the extra drop of the next harvest
    std::string tdrop;          // "tdrop": the toss-event drop of the next harvest
    int plvl = 0;               // "plvl": the player's level when the crop was planted

    FieldData() = default;
    // A placement alone is an empty, unfertilized field.
    FieldData(const MapObjectData& tile) : MapObjectData(tile) {}  // NOLINT(google-explicit-constructor)
    // From one "main" entry of a field and the map id chosen for it.
    FieldData(const engine::JsonNode& entry, std::uint64_t mapId);
};

// The objects the player placed, each kind in its own list, in the order of the map's entries.
// Every record begins with (for now: is) the object's placement record; the kinds' own fields are
// read by their components from the same entries.
struct PlayerObjects {
    std::uint64_t map_id_counter = MapIds::MAP_ID_OTHER;  // the next free counter id after the load
    std::vector<FieldData> fields;
    std::vector<TreeData> trees;
    std::vector<AnimalData> animals;          // farm animals and rare animals
    std::vector<ProductionData> productions;  // production buildings
    std::vector<MapObjectData> decorations;   // decorations, decoration tiles and fences
    std::vector<Upgradable> upgradable;       // silo, barn and animal houses
    std::vector<AutoBuildingData> autoBuildings;
    // The profile's "helicopter_upgrades": the production upgrades the farm owns, which the
    // production buildings read once the farm is loaded (BaseProductionBehaviour::jsonUpgradedList).
    engine::JsonNode helicopter_upgrades;

    PlayerObjects() = default;
    // Reads "main" of the own farm ("map") or of a visited one ("UserData") and adds one row per
    // kept entry to the table. Malformed entries (a plot key without a number, an id that an
    // earlier entry already has) are skipped with a log line naming them.
    PlayerObjects(const engine::JsonNode& reply, std::map<std::uint64_t, std::string>& map_id_server_id,
                  bool visiting);
    // The number of records of every kind.
    std::size_t count() const {
        return fields.size() + trees.size() + animals.size() + productions.size() + decorations.size() +
               upgradable.size() + autoBuildings.size();
    }
};

// The saved state of one fishing spot (FishingSpotBehaviour::Data): its name id and its next
// catch time in server seconds (0 when none).
struct FishingSpotData {
    std::string name_id;
    double ts = 0;

    // Exactly five records, for the map ids 15 to 19 in order, from the profile's "fishing_spot"
    // object ("slot_1" to "slot_5"; an absent slot gives 0).
    static std::vector<FishingSpotData> ParserArray(const engine::JsonNode& fishingSpot);
};

// The state of the fixed-place objects.
struct StaticObjects {
    std::vector<std::uint64_t> opened_chests;
    std::vector<std::uint64_t> removed_hurdles;
    std::vector<std::uint64_t> unlocked_lands;
    std::vector<std::uint64_t> unlocked_features;  // outmap features (1, 9, 12, 14, 15..19, 22, 24)
    // The fisherman box's saved queue (its map entry's "queue" and its "unlock_slot" entry) and
    // the five fishing spots' saved state.
    ProductionQueueData fisherman_box;
    std::vector<FishingSpotData> fishing_spots;

    StaticObjects() = default;
    // Reads the profile ("profile", or "FriendProfile" of a visited farm), "Territories" and the
    // outmap entries of "main"; adds the rows of the mine, the fisherman box and the five fishing
    // spots to the table.
    StaticObjects(const engine::JsonNode& reply, std::map<std::uint64_t, std::string>& map_id_server_id,
                  bool visiting);
};

// The whole farm as loaded: the placed objects, the fixed-place state and the table from map id
// to server key that the server client takes over when the farm is set.
struct MapData {
    // First: both halves write into it while they are built.
    std::map<std::uint64_t, std::string> map_id_server_id;
    PlayerObjects player_objects;
    StaticObjects static_objects;

    MapData() = default;
    MapData(const engine::JsonNode& reply, bool visiting);
};

}  // namespace records

}  // namespace farm
