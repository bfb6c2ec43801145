#pragma once
// The map's records: the placement of a map object, shadows, land patches, hurdles and chests,
// the catalogue records of decorations and auto-buildings, the camera's tuning, the fixed map ids
// and the parsed farm of a data reply. Records only: this header includes engine/ and the game
// core's records (game/core/records.h), never a behaviour, so the catalogue, the data build and
// the server client's builders can name them without pulling in the map's managers. The
// behaviours re-export them under the names the rest of the game uses
// (MapObjectBehaviour::Data, GrassBehaviour::Info, MapObjectsManager::Data, ...).

#include <boost/describe/class.hpp>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/json/json.h"
#include "game/core/records.h"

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

// The placement of one map object (MapObjectBehaviour::Data): map id, client name id, rotation
// and bottom tile.
struct MapObjectData {
    std::uint64_t map_id = 0;
    std::string name_id;
    bool isRotated = false;
    engine::Vector2Int tile;

    MapObjectData() = default;
    // From one entry of the farm map ("sname", "x", "y" in server cells, "corner" 1 when
    // rotated) and the object's map id.
    MapObjectData(const engine::JsonNode& entry, std::uint64_t mapId);
};

// Shadow placement of decorations and auto-buildings, from the configuration's "shadows"
// (MapObjectBehaviour::Shadow and MapObjectBehaviour::Shadows).
struct Shadow {
    std::string server_name_id;
    std::string shadow_name;
    float scale_x = 0;
    float scale_y = 0;
    float pos_x = 0;
    float pos_y = 0;
    float rotation = 0;
    BOOST_DESCRIBE_CLASS(Shadow, (), (server_name_id, shadow_name, scale_x, scale_y, pos_x, pos_y, rotation),
                         (), ())
};
struct Shadows {
    std::vector<Shadow> decorations;
    std::vector<Shadow> auto_buildings;
    BOOST_DESCRIBE_CLASS(Shadows, (), (decorations, auto_buildings), (), ())

    // Files the entries by client name id; the first entry of a name id wins.
    void Reparse();
    const Shadow* Find(const std::string& clientNameId) const;

private:
    std::map<std::string, Shadow> m_ByNameId;
};

// The level of a placed upgradable object, read while the farm loads (MainManager::Upgradable).
struct Upgradable {
    MapObjectData tile;
    int lvl = 0;  // 0 for the first level

    Upgradable() = default;
    // From the object's entry of the farm map, the profile's "unlock_slot" object and its map id.
    Upgradable(const engine::JsonNode& mapEntry, const engine::JsonNode& unlockSlot, std::uint64_t mapId);
};

// One land row of the quest list (GrassBehaviour::Info).
struct GrassInfo {
    std::string server_id;  // "id": the land's quest id
    int territory_id = 0;   // "open_territory" minus 1: the patch index
    std::string title;      // "name"

    GrassInfo() = default;
    explicit GrassInfo(const engine::JsonNode& row)
        : server_id(row["id"].AsString()),
          territory_id(row["open_territory"].AsInt() - 1),
          title(row["name"].AsString()) {}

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

    DecorationInfo() = default;
    explicit DecorationInfo(const engine::JsonNode& element);
    const std::string& GetNameId() const override { return name_id; }
    int GetLvl() const override { return lvl; }
    const std::vector<Item>& GetPrice() const override { return cost; }
};

// One auto-building element of "ShopProducts" (AutoBuildingBehaviour::Info).
struct AutoBuildingInfo {
    std::string name_id;  // "sname", as a client name id
    // Seconds the building stays ("settings" "lifetime"); 0 = forever.
    double lifeTime = 0;

    AutoBuildingInfo() = default;
    explicit AutoBuildingInfo(const engine::JsonNode& element);
    const std::string& GetNameId() const { return name_id; }
};

// Camera tuning from the server settings (CameraManager::Settings).
struct CameraSettings {
    float zoom_min = 0;
    float zoom_max = 0;
    float zoom_sensitivity = 0;
    float sensitivity_min = 0;
    float sensitivity_max = 0;
    float drag_treshold_2 = 0;
    float ui_drag_treshold = 0;  // centimetres; the window manager's drag threshold
    float inertia = 0;
    // ui_drag_treshold in pixels: ceil(value / 2.54 x dpi); the canvas scale factor stands in for
    // a screen that reports no dpi.
    int pixels_ui_drag_threshold(float canvasScaleFactor) const {
        const float dpi = engine::Screen::dpi() > 0 ? engine::Screen::dpi() : canvasScaleFactor;
        return static_cast<int>(std::ceil(ui_drag_treshold / 2.54f * dpi));
    }
    BOOST_DESCRIBE_CLASS(CameraSettings, (),
                         (zoom_min, zoom_max, zoom_sensitivity, sensitivity_min, sensitivity_max,
                          drag_treshold_2, ui_drag_treshold, inertia),
                         (), ())
};

// The fixed map ids (MapObjectsManager::MAP_ID_..., MapObjectsManager::GetMapId).
struct MapIds {
    static constexpr std::uint64_t MAP_ID_MINE = 1;
    static constexpr std::uint64_t MAP_ID_FISHERMAN_BOX = 12;
    static constexpr std::uint64_t MAP_ID_FISHING_SPOT_BEGINNER = 15;
    static constexpr std::uint64_t MAP_ID_WORKSHOP = 151;
    static constexpr std::uint64_t MAP_ID_SILO = 201;
    static constexpr std::uint64_t MAP_ID_BARN = 202;
    static constexpr std::uint64_t MAP_ID_FREE_FEED_MILL = 2001;
    static constexpr std::uint64_t MAP_ID_FREE_CHICKEN = 2002;
    static constexpr std::uint64_t MAP_ID_FREE_COW = 2003;
    static constexpr std::uint64_t MAP_ID_FREE_FIELD = 2100;  // a plot's id is 2100 + its number
    static constexpr std::uint64_t MAP_ID_OTHER = 10001;

    // The fixed outmap objects by map id, in ascending id order.
    static const std::vector<std::pair<std::uint64_t, std::string_view>>& MAP_ID_NAME_ID();
    // The fixed map id of an outmap name id; 0 when it has none.
    static std::uint64_t GetMapId(std::string_view name_id);
};

// The parsed farm of a data reply (MapObjectsManager::Data): the placement of every placed
// object, and the table from map ids to server keys (fixed ids for the fixed objects, ordinary
// objects counted from 10001).
struct FarmMapData {
    std::vector<MapObjectData> objects;
    std::map<std::uint64_t, std::string> map_id_server_id;
    std::uint64_t map_id_counter = MapIds::MAP_ID_OTHER;

    FarmMapData() = default;
    FarmMapData(const engine::JsonNode& reply, bool visiting);
};

}  // namespace records

}  // namespace farm
