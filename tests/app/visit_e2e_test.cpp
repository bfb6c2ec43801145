// Visiting end to end: the real game scene against the local server shows the player's farm,
// then the built-in neighbour's farm (the server's neighbour file), then the player's own farm
// again from a fresh data reply. Every farm is rebuilt whole: nothing of the farm before stays
// registered or alive, the server keys switch with the farm, and the own farm comes back with the
// same objects at the same places.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/http/http.h"
#include "engine/json/json.h"
#include "engine/ui/selectable.h"
#include "game/core/main_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "tests/common/farm_session.h"

namespace {

using farm::HudUIBehaviour;
using farm::MainManager;
using farm::MapObjectBehaviour;
using farm::MapObjectsManager;
using farm::WWWManager;
using farm_test::FarmSession;

// One registered object: its name id, bottom tile and rotation, by map id.
using Placement = std::tuple<std::string, int, int, bool>;
using Snapshot = std::map<std::uint64_t, Placement>;

// Land patches, chests and hurdles: the load makes them from the configuration, not the record.
bool IsFixed(std::uint64_t id) {
    return id >= MapObjectsManager::MAP_ID_GRASS && id < MapObjectsManager::MAP_ID_FREE_FEED_MILL;
}

// The registry as it stands; every entry's component carries its key.
Snapshot Registry(const MapObjectsManager& map) {
    Snapshot out;
    for (MapObjectBehaviour* object : map.GetAllMapObjects()) {
        const std::uint64_t id = object->mapId();
        EXPECT_EQ(map.GetMapObject(id), object) << "map id " << id;
        out[id] = {object->baseMapObjectBehaviour->name_id, object->bottomIndexes().x,
                   object->bottomIndexes().y, object->isRotated};
    }
    return out;
}

// The placed objects a farm record describes: map id to name id (fields are made as "field").
std::map<std::uint64_t, std::string> Expected(const MapObjectsManager::Data& data) {
    std::map<std::uint64_t, std::string> out;
    const auto& objects = data.player_objects;
    for (const auto& r : objects.upgradable) out[r.tile.map_id] = r.tile.name_id;
    for (const auto& r : objects.fields) out[r.map_id] = "field";
    for (const auto& r : objects.trees) out[r.map_id] = r.name_id;
    for (const auto& r : objects.productions) out[r.tile.map_id] = r.tile.name_id;
    for (const auto& r : objects.decorations) out[r.map_id] = r.name_id;
    for (const auto& r : objects.autoBuildings) out[r.map_id] = r.name_id;
    for (const auto& r : objects.animals) out[r.map_id] = r.name_id;
    return out;
}

std::map<std::uint64_t, std::string> PlacedOf(const Snapshot& registry) {
    std::map<std::uint64_t, std::string> out;
    for (const auto& [id, placement] : registry)
        if (!IsFixed(id)) out[id] = std::get<0>(placement);
    return out;
}

// The server client's table of server keys, as plain texts (a row without a key reads "").
std::map<std::uint64_t, std::string> Table(const WWWManager& www) {
    std::map<std::uint64_t, std::string> out;
    for (const auto& [id, key] : www.map_id_server_id) out[id] = key.value_or("");
    return out;
}

std::vector<engine::Ref<MapObjectBehaviour>> Refs(const MapObjectsManager& map) {
    std::vector<engine::Ref<MapObjectBehaviour>> out;
    for (MapObjectBehaviour* object : map.GetAllMapObjects()) out.emplace_back(object);
    return out;
}

TEST(VisitEndToEnd, TheNeighboursFarmThenTheOwnFarmAgain) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    MainManager* main = MainManager::Singleton();
    MapObjectsManager* map = MapObjectsManager::Singleton();
    WWWManager* www = WWWManager::Singleton();
    ASSERT_TRUE(main && map && www);

    const Snapshot own = Registry(*map);
    const std::map<std::uint64_t, std::string> ownTable = Table(*www);
    ASSERT_FALSE(PlacedOf(own).empty());
    const auto ownObjects = Refs(*map);

    // The built-in neighbour's farm, as the server serves it.
    auto transfer = engine::HttpClient::Current().Send(
        engine::HttpRequest::Get(session.server().BaseUrl() + "/file_assets/aux_files/neighbor_map.html"));
    ASSERT_TRUE(session.RunUntil([&] { return transfer->isDone(); }));
    ASSERT_TRUE(transfer->response().Ok()) << transfer->response().error;
    const engine::JsonNode neighbour = engine::JsonNode::Parse(transfer->response().body);
    ASSERT_TRUE(neighbour.Has("UserData"));
    const MapObjectsManager::Data visitedRecord(neighbour, true);

    main->visiting = MainManager::Visiting::Friend;
    main->visiting_uid = "neighbour";
    const int sorts = map->sortCount;
    main->StartVisitingPlayerHandler(neighbour);
    EXPECT_FALSE(main->isLoading);
    EXPECT_EQ(map->sortCount, sorts + 1) << "one sort after the load, none during it";
    EXPECT_FALSE(map->SpeedByLvlUp_Task) << "no level-up pass on a visited farm";
    session.Frames(2);

    for (const auto& ref : ownObjects) EXPECT_FALSE(ref) << "an object of the own farm is still alive";
    const Snapshot visited = Registry(*map);
    EXPECT_EQ(PlacedOf(visited), Expected(visitedRecord));
    EXPECT_EQ(Table(*www), visitedRecord.map_id_server_id);
    EXPECT_NE(PlacedOf(visited), PlacedOf(own));
    const auto visitedObjects = Refs(*map);
    // The HUD of a neighbour's farm: the way home, the visit's help energy, no shop.
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    ASSERT_NE(hud, nullptr);
    auto shown = [](const engine::Ref<engine::Button>& button) {
        return button && button->gameObject()->activeInHierarchy();
    };
    EXPECT_TRUE(shown(hud->homeButton));
    EXPECT_FALSE(shown(hud->shopButton));
    EXPECT_EQ(hud->energy(), main->settings.neighbour.energy_max);
    // The player panel names the visited farm from the visited player's stored state.
    EXPECT_TRUE(hud->playerUI && hud->playerUI->activeInHierarchy());
    EXPECT_EQ(hud->visitedPlayerName(), "Sam's farm");
    session.Shot("farm_visited.png");

    // Home again, from a fresh data reply of the server.
    bool loaded = false;
    www->LoadData([&](const engine::JsonNode& reply) {
        main->CancellVisitingPlayerHandler(reply);
        loaded = true;
    });
    ASSERT_TRUE(session.RunUntil([&] { return loaded; }));
    session.Frames(2);
    EXPECT_EQ(main->visiting, MainManager::Visiting::None);
    EXPECT_TRUE(main->visiting_uid.empty());
    EXPECT_FALSE(main->isLoading);
    for (const auto& ref : visitedObjects)
        EXPECT_FALSE(ref) << "an object of the visited farm is still alive";
    EXPECT_EQ(Registry(*map), own);
    EXPECT_EQ(Table(*www), ownTable);
    EXPECT_FALSE(shown(hud->homeButton));
    EXPECT_TRUE(shown(hud->shopButton));
    // The counter goes on after the own farm's highest counter id.
    std::uint64_t next = MapObjectsManager::MAP_ID_OTHER;
    for (const auto& [id, placement] : own)
        if (id >= MapObjectsManager::MAP_ID_OTHER) next = std::max(next, id + 1);
    EXPECT_EQ(map->map_id_counter, next);
}

}  // namespace
