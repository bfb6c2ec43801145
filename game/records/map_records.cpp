// The map's records (map_records.h): placements, shadows, hurdle and chest places, the catalogue
// records of decorations and auto-buildings, the fixed map ids and the parsed farm.

#include "game/records/map_records.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "game/records/names.h"
#include "game/records/www_records.h"

namespace farm::records {

namespace {

// Turns the JSON of a farm reply and of the catalogue into typed records. When a MapData is built,
// PlayerObjects first walks the entries of "main", gives each kept one a map id and files it in
// the list of its kind. StaticObjects then reads the profile and the territories for the fixed
// places. Both write into one table from map id to server key, which PlayerObjects also uses to
// refuse an id already taken. Placements get their client name id before their coordinates,
// because the conversion takes the name. Shadows stand apart: their lookups find nothing until
// Reparse has run.
constexpr std::string_view KEY_PLOT_PREFIX = "i_plot";
// PlayerObjects passes over this key and the fisherman box's; StaticObjects reads both entries and
// adds their table rows itself.
constexpr std::string_view KEY_MINE = "i_outmap_mine";
constexpr std::string_view KEY_FISHERMAN_BOX = "i_outmap_fisherman_box";
// Tied to the consecutive map ids 15 to 19 and to the profile keys "slot_1" to "slot_5"; both
// loops over the spots derive id and key from the same n.
constexpr int FISHING_SPOTS = 5;
// The type word of a field's client name id.
constexpr std::string_view TYPE_FIELD = "field";

// The server keys of the starter objects and their fixed map ids.
constexpr std::pair<std::string_view, std::uint64_t> FIXED_KEYS[] = {
    {"i_animal_white_chicken", MapIds::MAP_ID_FREE_CHICKEN},
    {"i_building_workshop", MapIds::MAP_ID_WORKSHOP},
    {"i_building_feedmill", MapIds::MAP_ID_FREE_FEED_MILL},
    {"i_barn", MapIds::MAP_ID_BARN},
    {"i_silo", MapIds::MAP_ID_SILO},
    {"i_animal_white_cow", MapIds::MAP_ID_FREE_COW},
};

// The decimal number after the key's last "_"; none when there is no such number.
std::optional<std::uint64_t> TrailingNumber(std::string_view key) {
    const std::size_t sep = key.rfind('_');
    if (sep == std::string_view::npos) return std::nullopt;
    const std::string_view digits = key.substr(sep + 1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole tail must be digits: "i_plot_12" gives 12, while "i_plot_" and "i_plot_12a" give
    // none. A number too large for 64 bits is reported through `error` and gives none as well.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Adds `base` + the trailing number of every key of `object` to `out`; a key without a number is
// skipped with a log line.
void NumberedKeys(const engine::JsonNode& object, std::uint64_t base, std::string_view what,
                  std::vector<std::uint64_t>& out) {
    for (const std::string& key : object.Keys()) {
        if (const std::optional<std::uint64_t> n = TrailingNumber(key)) {
            // With base 501, a key ending in "_5" becomes 506.
            out.push_back(base + *n);
        } else {
            engine::Log::Warning("Farm map: ", what, " \"", key,
                                 "\" has no number after its last \"_\"; skipped");
        }
    }
}

}  // namespace

MapObjectData::MapObjectData(const engine::JsonNode& entry, std::uint64_t mapId)
    : map_id(mapId),
      name_id(records::ServerCore::GetNameId_Client(entry["sname"].AsString())),
      r(entry["corner"].AsInt() == 1) {
    // Runs in the body because the conversion needs the finished name_id and r. r is declared
    // after x and y, so it would still be unset if they were computed in the initializer list.
    const auto [cx, cy] =
        ServerCore::GetCoordinates_Client(entry["x"].AsInt(), entry["y"].AsInt(), &name_id, r);
    x = cx;
    y = cy;
}

FieldData::FieldData(const engine::JsonNode& entry, std::uint64_t mapId)
    : MapObjectData(entry, mapId),
      fertilized(entry["fertilized"].AsInt() == 1),
      ts(entry["ts"].AsDouble()),
      rm(entry["rdrop"].AsString()),
      tdrop(entry["tdrop"].AsString()),
      plvl(entry["plvl"].AsInt()) {
    // The name stays empty when there is no seed, which is how a field without a crop is told
    // apart.
    if (const std::string seed = entry["seed_sname"].AsString(); !seed.empty())
        plant_name_id = records::ServerCore::GetNameId_Client(seed);
}

// Must run after the lists are filled or changed, since the lookups read the dictionaries and not
// the lists. Clearing first drops entries of an earlier run, which emplace would otherwise keep in
// place of the new ones.
void Shadows::Reparse() {
    decorationsDict.clear();
    autoBuildingsDict.clear();
    for (auto [list, dict] :
         {std::pair{&decorations, &decorationsDict}, std::pair{&auto_buildings, &autoBuildingsDict}})
        for (Shadow& shadow : *list) {
            shadow.client_name_id = records::ServerCore::GetNameId_Client(shadow.server_name_id);
            // Stores a copy, so the client name id has to be written beforehand, and a later edit
            // of the list does not show in lookups until the next Reparse.
            dict->emplace(shadow.client_name_id, shadow);
        }
}

namespace {
// The pointer leads into the dictionary itself and dangles once Reparse clears it.
const Shadow* FindShadow(const std::map<std::string, Shadow>& dict, const std::string& clientNameId) {
    auto it = dict.find(clientNameId);
    return it == dict.end() ? nullptr : &it->second;
}
}  // namespace

const Shadow* Shadows::FindDecoration(const std::string& clientNameId) const {
    return FindShadow(decorationsDict, clientNameId);
}

const Shadow* Shadows::FindAutoBuilding(const std::string& clientNameId) const {
    return FindShadow(autoBuildingsDict, clientNameId);
}

const Shadow* Shadows::Find(const std::string& clientNameId) const {
    const Shadow* shadow = FindDecoration(clientNameId);
    return shadow ? shadow : FindAutoBuilding(clientNameId);
}

Upgradable::Upgradable(const engine::JsonNode& mapEntry, const engine::JsonNode& unlockSlot,
                       std::uint64_t mapId, const std::string& serverKey)
    : tile(mapEntry, mapId) {
    // The tile is built first, so its name id can decide where the level comes from: storage keeps
    // it in its own entry, while the other kinds derive it from the profile.
    if (NameIds::GetNameType(tile.name_id) == NameIds::TYPE_STORAGE) {
        const engine::JsonNode conf = mapEntry["conf"];
        // The server counts from 1 and the record from 0: "level" 3 gives 2, and a missing level
        // counts as the first.
        lvl = conf.Has("level") ? conf["level"].AsInt() - 1 : 0;
    } else {
        const std::string key = mapEntry.Has("id") ? mapEntry["id"].AsString() : serverKey;
        // The level is the number of entries listed under the key, so three bought slots give 3.
        lvl = static_cast<int>(unlockSlot[key].Count());
    }
}

ProductionData::ProductionData(const engine::JsonNode& mapEntry, const engine::JsonNode& unlockSlot,
                               std::uint64_t mapId, const std::string& serverKey)
    : tile(mapEntry, mapId),
      completed(mapEntry["build_complete"].AsInt() == 1),
      buildCompletedTime(mapEntry["build_complete_ts"].AsInt()),
      base_data(mapEntry, unlockSlot, serverKey) {
    const std::string sname = mapEntry["sname"].AsString();
    // For the sname "i_building_feedmill", the keys "i_building_feedmill" and
    // "i_building_feedmill_1" count as first, "i_building_feedmill_2" does not.
    isFirst = serverKey == sname || serverKey == sname + "_1";
}

std::vector<HurdleLocation> HurdleLocation::ParserArray(const engine::JsonNode& positions,
                                                        const engine::JsonNode& config) {
    std::vector<HurdleLocation> out;
    const engine::JsonNode kinds = config["hurdleposition_hurdle"];
    for (const auto& member : positions) {
        HurdleLocation place;
        // The key's number links the two configuration objects: a position key ending in "_7"
        // takes its kind from element 7 of the kinds. A key without a number falls back to index
        // 0.
        const auto index = static_cast<std::size_t>(map_detail::KeyIndex(member.key));
        place.name_id = "hurdle_" + kinds[index].AsString();
        // Positions here are passed one lower than written, so x 10 goes in as 9; the entries of
        // "main" are passed unchanged. The name must already be set, as the conversion receives
        // it. Hurdles are not mirrored, hence the false.
        const auto [x, y] = ServerCore::GetCoordinates_Client(
            member.value["x"].AsInt() - 1, member.value["y"].AsInt() - 1, &place.name_id, false);
        place.x = x;
        place.y = y;
        out.push_back(std::move(place));
    }
    return out;
}

std::vector<ChestLocation> ChestLocation::ParserArray(const engine::JsonNode& positions) {
    // The conversion takes the name by pointer, so one shared string serves all places.
    static const std::string CHEST = "chest";
    std::vector<ChestLocation> out;
    for (const auto& member : positions) {
        ChestLocation place;
        place.index = map_detail::KeyIndex(member.key);
        // Mirroring is written as the word "left" here, unlike the "corner" number 1 of a "main"
        // entry. It is read before the coordinates because the conversion depends on it.
        place.r = member.value["corner"].AsString() == "left";
        const auto [x, y] = ServerCore::GetCoordinates_Client(member.value["x"].AsInt() - 1,
                                                              member.value["y"].AsInt() - 1, &CHEST, place.r);
        place.x = x;
        place.y = y;
        out.push_back(place);
    }
    return out;
}

DecorationInfo::DecorationInfo(const engine::JsonNode& element)
    : name_id(records::ServerCore::GetNameId_Client(element["sname"].AsString())),
      lvl(element["level"].AsInt()),
      cost(ParsePrice(element["cost"])),
      xp(element["exp_reward"].AsInt()) {}

AutoBuildingInfo::AutoBuildingInfo(const engine::JsonNode& element)
    : name_id(records::ServerCore::GetNameId_Client(element["sname"].AsString())),
      lifeTime(element["settings"]["lifetime"].AsDouble()),
      productionTime(element["settings"]["produce_time"].AsInt()) {
    const engine::JsonNode settings = element["settings"];
    // Without a named product the optional stays empty, so callers must test productItem before
    // reading it.
    if (settings.Has("produce_item"))
        productItem = Item(records::ServerCore::GetNameId_Client(settings["produce_item"].AsString()),
                           settings["product_count"].AsInt());
}

const std::vector<std::pair<std::uint64_t, std::string>>& MapIds::MAP_ID_NAME_ID() {
    // Built on the first call and kept until the program ends, so references and pointers into it
    // stay valid. Both lookups scan it from the top; a new fixed outmap object needs a row here to
    // be found by either.
    static const std::vector<std::pair<std::uint64_t, std::string>> TABLE = {
        {MAP_ID_MINE, "outmap_mine"},
        {MAP_ID_TRUCK, "outmap_truck"},
        {MAP_ID_ORDERS_BOARD, "outmap_orders_board"},
        {MAP_ID_ACHIEVEMENTS, "outmap_achievements"},
        {MAP_ID_MARKET_STAND, "outmap_market_stand"},
        {MAP_ID_NEWSPAPER, "outmap_newspaper"},
        {MAP_ID_PARCEL, "outmap_parcel"},
        {MAP_ID_ANIMALS_FAIR, "outmap_animals_fair"},
        {MAP_ID_SHIP_ORDERS, "outmap_ship_orders"},
        {MAP_ID_LEADERBOARD, "outmap_leaderboard"},
        {MAP_ID_GLOBAL_EVENT, "outmap_global_event"},
        {MAP_ID_FISHERMAN_BOX, "outmap_fisherman_box"},
        {MAP_ID_FISHING, "outmap_fishing"},
        {MAP_ID_ROWND_THE_WORLD, "outmap_round_the_world"},
        {MAP_ID_FISHING_SPOT_BEGINNER, "outmap_fishing_spot_beginner"},
        {MAP_ID_FISHING_SPOT_SMALL, "outmap_fishing_spot_small"},
        {MAP_ID_FISHING_SPOT_MEDIUM, "outmap_fishing_spot_medium"},
        {MAP_ID_FISHING_SPOT_BIG, "outmap_fishing_spot_big"},
        {MAP_ID_FISHING_SPOT_CRAB, "outmap_fishing_spot_crab"},
        {MAP_ID_CHEF, "outmap_chef"},
        {MAP_ID_SALESMAN, "outmap_salesman"},
        {MAP_ID_COOP_HOUSE, "outmap_coop_house"},
        {MAP_ID_COOP_EVENT, "outmap_coop_event"},
        {MAP_ID_HELICOPTER, "outmap_helicopter"},
        {MAP_ID_HELICOPTER_FLAGS, "outmap_helicopter_flags"},
        {MAP_ID_FORTUNE_WHEEL, "outmap_fortune_wheel"},
    };
    return TABLE;
}

std::uint64_t MapIds::GetMapId(std::string_view name_id) {
    for (const auto& [mapId, nameId] : MAP_ID_NAME_ID())
        if (nameId == name_id) return mapId;
    // 0 can stand for "not found" because no row of the table uses it as an id.
    return MAP_ID_DEFAULT;
}

const std::string* MapIds::GetOutmapNameId(std::uint64_t map_id) {
    for (const auto& [mapId, nameId] : MAP_ID_NAME_ID())
        if (mapId == map_id) return &nameId;
    return nullptr;
}

// Fills the lists and the table in a single pass over "main". The table is also read during the
// pass, so rows that the caller put in beforehand block their ids.
PlayerObjects::PlayerObjects(const engine::JsonNode& reply, std::map<std::uint64_t, std::string>& table,
                             bool visiting) {
    const engine::JsonNode profile = reply[visiting ? "FriendProfile" : "profile"];
    helicopter_upgrades = profile["helicopter_upgrades"];
    const engine::JsonNode unlockSlot = profile["unlock_slot"];
    map_id_counter = MapIds::MAP_ID_OTHER;

    const engine::JsonNode main = reply[visiting ? "UserData" : "map"]["main"];
    for (const auto& [key, entry] : main) {
        const std::string sname = entry["sname"].AsString();
        if (sname.empty()) continue;
        if (key == KEY_FISHERMAN_BOX || key == KEY_MINE) continue;

        // 0 means "no id chosen yet"; the fixed keys are tried first, then the plot number, and
        // the counter serves what is left.
        std::uint64_t id = 0;
        for (const auto& [fixedKey, fixedId] : FIXED_KEYS)
            if (key == fixedKey) id = fixedId;
        if (id == 0 && key.starts_with(KEY_PLOT_PREFIX)) {
            const std::optional<std::uint64_t> n = TrailingNumber(key);
            // The upper bound keeps the addition below from wrapping round to a small id that
            // belongs to another object.
            if (!n || *n > std::numeric_limits<std::uint64_t>::max() - MapIds::MAP_ID_FREE_FIELD) {
                engine::Log::Warning("Farm map: plot \"", key,
                                     "\" has no plot number after its last \"_\"; skipped");
                continue;
            }
            // Plot numbers start at 1, so "i_plot_3" gives 2101 - 1 + 3 = 2103.
            id = MapIds::MAP_ID_FREE_FIELD - 1 + *n;
        } else if (id == 0) {
            // Counter ids follow the order of the entries: the first such object gets 10001, the
            // next 10002. They can differ between loads, so the server key in the table is what
            // identifies the object to the server.
            id = map_id_counter++;
        }
        // Checked before a record is built, so a refused entry reaches neither a list nor the
        // table and the earlier one keeps the id. A counter id spent on it is not reused.
        if (table.contains(id)) {
            engine::Log::Warning("Farm map: \"", key, "\" has map id ", id, ", which \"", table[id],
                                 "\" already has; skipped");
            continue;
        }

        const std::string clientNameId = records::ServerCore::GetNameId_Client(sname);
        const std::string type = NameIds::GetNameType(clientNameId);
        if (type == TYPE_FIELD) {
            fields.emplace_back(entry, id);
        } else if (type == NameIds::TYPE_TREE) {
            trees.emplace_back(entry, id);
        } else if (type == NameIds::TYPE_ANIMAL || type == NameIds::TYPE_RARE_ANIMAL) {
            animals.emplace_back(entry, id);
        } else if (type == NameIds::TYPE_PRODUCTION) {
            productions.emplace_back(entry, unlockSlot, id, std::string(key));
        } else if (type == NameIds::TYPE_STORAGE || type == NameIds::TYPE_ANIMAL_HOUSE) {
            // This test takes the full client name id, since it covers several kinds at once,
            // where the other branches compare the type word.
            upgradable.emplace_back(entry, unlockSlot, id, std::string(key));
        } else if (NameIds::IsAnyDecoration(clientNameId)) {
            decorations.emplace_back(entry, id);
        } else if (type == NameIds::TYPE_AUTO_BUILDING) {
            autoBuildings.emplace_back(entry, id);
        } else {
            engine::Log::Warning("Farm map: \"", key, "\" is of the unknown kind \"", clientNameId,
                                 "\"; no object is built for it");
        }
        // Reached for an unknown kind too: it gets no record but keeps its id and its row.
        table.emplace(id, key);
    }
}

StaticObjects::StaticObjects(const engine::JsonNode& reply, std::map<std::uint64_t, std::string>& table,
                             bool visiting) {
    const engine::JsonNode profile = reply[visiting ? "FriendProfile" : "profile"];
    const engine::JsonNode main = reply[visiting ? "UserData" : "map"]["main"];

    NumberedKeys(profile["opened_chest"], MapIds::MAP_ID_CHESTS, "chest", opened_chests);
    NumberedKeys(profile["removed_hurdles"], MapIds::MAP_ID_HURDLES, "hurdle", removed_hurdles);
    for (const auto& [index, territory] : reply["Territories"]) {
        const std::int64_t n = territory.AsLong(-1);
        // Territory n has id 300 + n, so 1 gives 301 and 200 gives 500, the two ends of the range.
        // 0 gives 300 and is refused, 201 would run into the chest ids, and the fallback -1 gives
        // 299. Negative values fall below the range or wrap far above it.
        if (!territory.IsNumber() ||
            !MapIds::IsGrassMapId(static_cast<std::uint64_t>(MapIds::MAP_ID_GRASS - 1 + n))) {
            engine::Log::Warning("Farm map: territory ", territory.ToString(),
                                 " is no land patch number; skipped");
            continue;
        }
        unlocked_lands.push_back(MapIds::MAP_ID_GRASS - 1 + static_cast<std::uint64_t>(n));
    }

    table.emplace(MapIds::MAP_ID_MINE, std::string(KEY_MINE));
    // The presence of the key is what counts, not its value, so a mine still under construction is
    // listed as well.
    if (main[KEY_MINE].Has("build_complete")) unlocked_features.push_back(MapIds::MAP_ID_MINE);
    // The row is added whether or not fishing is unlocked; the unlocked state comes from the
    // profile's features below.
    table.emplace(MapIds::MAP_ID_FISHERMAN_BOX, std::string(KEY_FISHERMAN_BOX));
    const engine::JsonNode features = profile["unlocked_features"];
    const std::pair<const char*, std::uint64_t> FEATURES[] = {
        {"fishing", MapIds::MAP_ID_FISHERMAN_BOX}, {"shiporders", MapIds::MAP_ID_SHIP_ORDERS},
        {"coop", MapIds::MAP_ID_COOP_HOUSE},       {"airballoon", MapIds::MAP_ID_ROWND_THE_WORLD},
        {"helicopter", MapIds::MAP_ID_HELICOPTER},
    };
    for (const auto& [feature, mapId] : FEATURES)
        if (features.Has(feature)) unlocked_features.push_back(mapId);
    const engine::JsonNode spotUnlocks = profile["fishing_spot_unlock"];
    for (int n = 1; n <= FISHING_SPOTS; ++n) {
        const std::uint64_t mapId = MapIds::MAP_ID_FISHING_SPOT_BEGINNER - 1 + static_cast<std::uint64_t>(n);
        const std::string slot = "slot_" + std::to_string(n);
        // The row is written for locked spots too. The ids 15 to 19 cannot collide with rows from
        // PlayerObjects, whose ids start at 151.
        table.emplace(mapId, slot);
        if (spotUnlocks.Has(slot)) unlocked_features.push_back(mapId);
    }
    fishing_spots = FishingSpotData::ParserArray(profile["fishing_spot"]);
    fisherman_box =
        ProductionQueueData(main[KEY_FISHERMAN_BOX], profile["unlock_slot"], std::string(KEY_FISHERMAN_BOX));
}

std::vector<FishingSpotData> FishingSpotData::ParserArray(const engine::JsonNode& fishingSpot) {
    std::vector<FishingSpotData> out;
    for (int n = 1; n <= FISHING_SPOTS; ++n) {
        const std::uint64_t mapId = MapIds::MAP_ID_FISHING_SPOT_BEGINNER - 1 + static_cast<std::uint64_t>(n);
        FishingSpotData spot;
        if (const std::string* name = MapIds::GetOutmapNameId(mapId)) spot.name_id = *name;
        // Element i of the result belongs to map id 15 + i, so absent slots still get a record to
        // keep the positions aligned.
        spot.ts = fishingSpot["slot_" + std::to_string(n)].AsDouble();
        out.push_back(std::move(spot));
    }
    return out;
}

// Both halves receive the same table by reference, and members are built in declaration order, so
// the placed objects have their rows before the fixed places add theirs.
MapData::MapData(const engine::JsonNode& reply, bool visiting)
    : player_objects(reply, map_id_server_id, visiting), static_objects(reply, map_id_server_id, visiting) {}

int CameraSettings::ToPixels(float centimetres, float canvasScaleFactor) {
    // A reported dpi of 0 or less would make the threshold useless, so the canvas factor takes its
    // place.
    const float dpi = engine::Screen::dpi() > 0 ? engine::Screen::dpi() : canvasScaleFactor;
    // Rounding up keeps a small positive distance from becoming 0 pixels: 0.5 cm at 160 dpi is
    // about 31.5 and gives 32.
    return static_cast<int>(std::ceil(centimetres / 2.54f * dpi));
}

records::TreeData::TreeData(const engine::JsonNode& entry, std::uint64_t mapId)
    : MapObjectData(entry, mapId),
      fertilized(entry["fertilized"].AsInt() == 1),
      harvests(entry["sub"].AsInt()),
      ts(entry["ts"].AsDouble()),
      plvl(entry["plvl"].AsInt()) {
    // One server value carries two meanings: "1" sets help and leaves helperUid empty, other text
    // is stored as the helper's id with help false. The two are therefore not set together, and an
    // absent key leaves both at their defaults.
    if (!entry.Has("help")) return;
    const std::string value = entry["help"].AsString();
    help = value == "1";
    if (!help) helperUid = value;
}

}  // namespace farm::records
