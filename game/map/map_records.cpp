// The map's records (map_records.h): placements, shadows, hurdle and chest places, the catalogue
// records of decorations and auto-buildings, the fixed map ids and the parsed farm.

#include "game/map/map_records.h"

#include "game/core/main_manager.h"
#include "game/core/store_manager.h"
#include "game/net/www_manager.h"

namespace farm::records {

// The name and rotation are set in the initialiser list because the coordinate conversion in the
// body reads both: it takes the address of name_id, so that must already hold the client name id.
MapObjectData::MapObjectData(const engine::JsonNode& entry, std::uint64_t mapId)
    : map_id(mapId),
      name_id(WWWManager::GetNameId_Client(entry["sname"].AsString())),
      isRotated(entry["corner"].AsInt() == 1) {
    const auto [x, y] =
        WWWManager::GetCoordinates_Client(entry["x"].AsInt(), entry["y"].AsInt(), &name_id, isRotated);
    tile = {x, y};
}

// Rebuilds the index from scratch, so running it again leaves no stale entries. emplace keeps an
// existing key and decorations are filed first, so a decoration wins over an auto-building with
// the same client name id. The index holds copies: changes to either list reach Find only after
// another call.
void Shadows::Reparse() {
    m_ByNameId.clear();
    for (const auto* list : {&decorations, &auto_buildings})
        for (const Shadow& shadow : *list)
            m_ByNameId.emplace(WWWManager::GetNameId_Client(shadow.server_name_id), shadow);
}

// Returns nullptr for an unknown name id, and for every id until Reparse has filled the index. The
// pointer refers into the index, so it must not be kept across a Reparse, which clears it.
const Shadow* Shadows::Find(const std::string& clientNameId) const {
    auto it = m_ByNameId.find(clientNameId);
    return it == m_ByNameId.end() ? nullptr : &it->second;
}

Upgradable::Upgradable(const engine::JsonNode& mapEntry, const engine::JsonNode& unlockSlot,
                       std::uint64_t mapId)
    : tile(mapEntry, mapId) {
    // A storage carries its own level, counted from 1: level 3 gives lvl 2, and a missing level
    // gives 0. Other objects have as many levels as there are entries under their id in
    // unlockSlot, so two entries give lvl 2.
    if (MainManager::GetNameType(tile.name_id) == MainManager::TYPE_STORAGE) {
        const engine::JsonNode conf = mapEntry["conf"];
        lvl = conf.Has("level") ? conf["level"].AsInt() - 1 : 0;
    } else {
        lvl = static_cast<int>(unlockSlot[mapEntry["id"].AsString()].Count());
    }
}

std::vector<HurdleLocation> HurdleLocation::ParserArray(const engine::JsonNode& positions,
                                                        const engine::JsonNode& config) {
    std::vector<HurdleLocation> out;
    const engine::JsonNode kinds = config["hurdleposition_hurdle"];
    for (const auto& member : positions) {
        HurdleLocation place;
        // The key's trailing number picks the kind: a key ending in "_7" takes kinds[7].
        const auto index = static_cast<std::size_t>(map_detail::KeyIndex(member.key));
        place.name_id = "hurdle_" + kinds[index].AsString();
        // Positions here are shifted down by one before conversion, unlike farm map entries: x 5,
        // y 9 go in as 4, 8. The name id has to be complete by now, since its address is passed.
        const auto [x, y] = WWWManager::GetCoordinates_Client(
            member.value["x"].AsInt() - 1, member.value["y"].AsInt() - 1, &place.name_id, false);
        place.x = x;
        place.y = y;
        out.push_back(std::move(place));
    }
    return out;
}

std::vector<ChestLocation> ChestLocation::ParserArray(const engine::JsonNode& positions) {
    // The conversion takes a pointer to a name id, so the one shared by all chests needs an object
    // with an address.
    static const std::string CHEST = "chest";
    std::vector<ChestLocation> out;
    for (const auto& member : positions) {
        ChestLocation place;
        place.index = map_detail::KeyIndex(member.key);
        place.r = member.value["corner"].AsString() == "left";
        const auto [x, y] = WWWManager::GetCoordinates_Client(member.value["x"].AsInt() - 1,
                                                              member.value["y"].AsInt() - 1, &CHEST, place.r);
        place.x = x;
        place.y = y;
        out.push_back(place);
    }
    return out;
}

DecorationInfo::DecorationInfo(const engine::JsonNode& element)
    : name_id(WWWManager::GetNameId_Client(element["sname"].AsString())),
      lvl(element["level"].AsInt()),
      cost(StoreManager::ParsePrice(element["cost"])) {}

AutoBuildingInfo::AutoBuildingInfo(const engine::JsonNode& element)
    : name_id(WWWManager::GetNameId_Client(element["sname"].AsString())),
      lifeTime(element["settings"]["lifetime"].AsDouble()) {}

const std::vector<std::pair<std::uint64_t, std::string_view>>& MapIds::MAP_ID_NAME_ID() {
    // Built on the first call and shared afterwards; the views point at string literals, so they
    // stay valid.
    static const std::vector<std::pair<std::uint64_t, std::string_view>> TABLE = {
        {1, "outmap_mine"},
        {2, "outmap_truck"},
        {3, "outmap_orders_board"},
        {4, "outmap_achievements"},
        {5, "outmap_market_stand"},
        {6, "outmap_newspaper"},
        {7, "outmap_parcel"},
        {8, "outmap_animals_fair"},
        {9, "outmap_ship_orders"},
        {10, "outmap_leaderboard"},
        {11, "outmap_global_event"},
        {12, "outmap_fisherman_box"},
        {13, "outmap_fishing"},
        {14, "outmap_round_the_world"},
        {15, "outmap_fishing_spot_beginner"},
        {16, "outmap_fishing_spot_small"},
        {17, "outmap_fishing_spot_medium"},
        {18, "outmap_fishing_spot_big"},
        {19, "outmap_fishing_spot_crab"},
        {20, "outmap_chef"},
        {21, "outmap_salesman"},
        {22, "outmap_coop_house"},
        {23, "outmap_coop_event"},
        {24, "outmap_helicopter"},
        {25, "outmap_helicopter_flags"},
        {42, "outmap_fortune_wheel"},
    };
    return TABLE;
}

std::uint64_t MapIds::GetMapId(std::string_view name_id) {
    // The table starts at 1, which leaves 0 free to mean "not found".
    for (const auto& [mapId, nameId] : MAP_ID_NAME_ID())
        if (nameId == name_id) return mapId;
    return 0;
}

namespace {
std::uint64_t PlotNumber(std::string_view key) {
    std::uint64_t value = 0;
    // Without an underscore, rfind gives npos and adding 1 wraps to 0, so the whole key is read.
    // "i_plot_12" gives 12; any non-digit gives 0.
    for (char c : key.substr(key.rfind('_') + 1)) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}
}  // namespace

FarmMapData::FarmMapData(const engine::JsonNode& reply, bool visiting) {
    const engine::JsonNode main = visiting ? reply["UserData"]["main"] : reply["map"]["main"];
    objects.reserve(main.Count());
    for (const auto& [key, entry] : main) {
        // Entries without a name are skipped before an id is chosen, so they use up no counter
        // value.
        if (entry["sname"].AsString().empty()) continue;
        std::uint64_t mapId = 0;
        if (key == "i_animal_white_chicken")
            mapId = MapIds::MAP_ID_FREE_CHICKEN;
        else if (key == "i_building_workshop")
            mapId = MapIds::MAP_ID_WORKSHOP;
        else if (key == "i_building_feedmill")
            mapId = MapIds::MAP_ID_FREE_FEED_MILL;
        else if (key == "i_barn")
            mapId = MapIds::MAP_ID_BARN;
        else if (key == "i_silo")
            mapId = MapIds::MAP_ID_SILO;
        else if (key == "i_animal_white_cow")
            mapId = MapIds::MAP_ID_FREE_COW;
        else if (key == "i_outmap_fisherman_box" || key == "i_outmap_mine")
            continue;
        else if (key.starts_with("i_plot"))
            mapId = MapIds::MAP_ID_FREE_FIELD + PlotNumber(key);
        else
            mapId = map_id_counter++;
        // Ordinary ids follow iteration order: three such objects get 10001 to 10003 and the
        // counter is left at 10004. Plot "i_plot_12" gets 2112.
        objects.emplace_back(entry, mapId);
        map_id_server_id.emplace(mapId, std::string(key));
    }
    // The loop passes over these two keys, so they produce no placement, yet their ids resolve to
    // server keys whatever the reply holds.
    map_id_server_id.emplace(MapIds::MAP_ID_MINE, "i_outmap_mine");
    map_id_server_id.emplace(MapIds::MAP_ID_FISHERMAN_BOX, "i_outmap_fisherman_box");
    // Slots 1 to 5 map to ids 15 to 19, the fishing spot rows of MAP_ID_NAME_ID.
    for (std::uint64_t n = 1; n <= 5; ++n)
        map_id_server_id.emplace(MapIds::MAP_ID_FISHING_SPOT_BEGINNER - 1 + n, "slot_" + std::to_string(n));
}

}  // namespace farm::records
