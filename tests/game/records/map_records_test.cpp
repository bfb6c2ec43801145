/*
 * Builds map data from small JSON farms and checks the ids, coordinates and lists that come out.
 * Entries from the server become typed records, while a second table links map ids to the server's
 * keys, and the two can differ in size because some entries get a row but no record. Ids come from
 * fixed keys, from numbers inside a key or from a running counter, so the order of entries
 * matters. Footprint sizes are read through a static hook that the fixture fills before a test and
 * empties after it. Broken entries must be logged and skipped without stopping the load.
 */
#include "game/records/map_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

using farm::test::Json;
using farm::test::LogCapture;
using records::MapData;
using records::MapIds;
using records::MapObjectData;

// Footprint sizes as the configuration would give them: a 2 x 3 test kind, everything else 2 x 2.
class MapRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WWWManager::core.gridSize = [](std::string_view nameId) {
            return nameId == "decoration_arch" ? std::pair{2, 3} : std::pair{2, 2};
        };
    }
    // The hook is static and would otherwise stay in place for tests outside this fixture.
    void TearDown() override { WWWManager::core.gridSize = {}; }

    static bool Contains(const std::vector<std::uint64_t>& ids, std::uint64_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
};

TEST_F(MapRecordsTest, FixedIdsAndTheirOutmapNames) {
    const auto& table = MapIds::MAP_ID_NAME_ID();
    // The table is sorted but has gaps: 26 rows reach up to id 42, and id 26 itself has no name.
    // An id is therefore not an index into the table.
    ASSERT_EQ(table.size(), 26u);
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end()));
    EXPECT_EQ(table.back().first, 42u);
    EXPECT_EQ(MapObjectsManager::GetMapId("outmap_chef"), 20u);
    EXPECT_EQ(MapObjectsManager::GetMapId("outmap_fortune_wheel"), 42u);
    // Zero means "no such outmap name", which is why no fixed row may use it. The reverse lookup
    // answers with a null pointer instead, so callers must test it before reading the name.
    EXPECT_EQ(MapObjectsManager::GetMapId("storage_barn"), 0u);
    ASSERT_NE(MapObjectsManager::GetOutmapNameId(42), nullptr);
    EXPECT_EQ(*MapObjectsManager::GetOutmapNameId(42), "outmap_fortune_wheel");
    EXPECT_EQ(*MapObjectsManager::GetOutmapNameId(1), "outmap_mine");
    EXPECT_EQ(MapObjectsManager::GetOutmapNameId(26), nullptr);
    EXPECT_EQ(MapObjectsManager::GetOutmapNameId(0), nullptr);
    // Both ends belong to the grass range, 301 and 500; the cases step just outside each of them.
    for (const auto& [id, grass] : {std::pair{300u, false}, {301u, true}, {500u, true}, {501u, false}})
        EXPECT_EQ(MapObjectsManager::IsGrassMapId(id), grass) << id;
}

TEST_F(MapRecordsTest, PlacementReadsRotationAndConvertsCoordinates) {
    struct Case {
        const char* entry;
        bool r;
        int x, y;
    };
    // A 2 x 3 kind at server (10, 40): unrotated (8, 19); rotated the size is 3 x 2 and y is 20.
    for (const Case& c : {
             // Rotation depends on "corner" being exactly 1: a missing corner, 0 and 2 all leave
             // the object unrotated. The rotation has to be known before the coordinates are
             // converted, because it swaps the footprint they are worked out from.
             Case{R"({"sname": "decoration_arch", "x": 10, "y": 40})", false, 8, 19},
             Case{R"({"sname": "decoration_arch", "x": 10, "y": 40, "corner": 1})", true, 8, 20},
             Case{R"({"sname": "decoration_arch", "x": 10, "y": 40, "corner": 0})", false, 8, 19},
             Case{R"({"sname": "decoration_arch", "x": 10, "y": 40, "corner": 2})", false, 8, 19},
         }) {
        const MapObjectData data(Json(c.entry), 77);
        EXPECT_EQ(data.map_id, 77u);
        EXPECT_EQ(data.name_id, "decoration_arch");
        EXPECT_EQ(data.r, c.r) << c.entry;
        EXPECT_EQ(data.x, c.x) << c.entry;
        EXPECT_EQ(data.y, c.y) << c.entry;
    }
}

TEST_F(MapRecordsTest, IdsComeFromFixedKeysPlotsAndTheCounter) {
    // The entries cover the ways to get an id. Silo, barn and the cow have fixed ones, "i_plot_3"
    // gives 2100 + 3 = 2103, and the "u_" keys take the counter from 10001. The nameless entry
    // between them uses up no number, so "u_6" gets 10002.
    const MapData data(Json(R"({"map": {"main": {
        "i_silo": {"sname": "building_silo", "x": 20, "y": 20},
        "i_barn": {"sname": "building_barn", "x": 24, "y": 20},
        "i_plot_3": {"sname": "field", "x": 30, "y": 30},
        "u_5": {"sname": "decoration_bench", "x": 31, "y": 30},
        "i_nameless": {"x": 1, "y": 1},
        "u_6": {"sname": "tree_apple", "x": 33, "y": 30},
        "i_animal_white_cow": {"sname": "animal_cow_white", "x": 35, "y": 30},
        "i_outmap_mine": {"sname": "outmap_mine", "build_complete": 0},
        "i_outmap_fisherman_box": {"sname": "outmap_fisherman_box"}
    }}, "profile": {}})"),
                       false);
    const auto& table = data.map_id_server_id;
    EXPECT_EQ(table.at(201), "i_silo");
    EXPECT_EQ(table.at(202), "i_barn");
    EXPECT_EQ(table.at(2103), "i_plot_3");
    EXPECT_EQ(table.at(10001), "u_5");
    EXPECT_EQ(table.at(10002), "u_6");
    EXPECT_EQ(table.at(2003), "i_animal_white_cow");
    // The counter holds the next free id, one past the last one given out.
    EXPECT_EQ(data.player_objects.map_id_counter, 10003u);
    // The outmap entries build no placed object; the mine, the box and the spots get their rows.
    EXPECT_EQ(table.at(1), "i_outmap_mine");
    EXPECT_EQ(table.at(12), "i_outmap_fisherman_box");
    // The five fishing spots get rows 15 to 19 although no entry mentions them.
    for (std::uint64_t n = 1; n <= 5; ++n) EXPECT_EQ(table.at(14 + n), "slot_" + std::to_string(n));
    // Six placed objects, plus the mine, the box and five spots.
    EXPECT_EQ(table.size(), 6u + 7u);
    // Each kind lands in its own list, in entry order.
    const records::PlayerObjects& objects = data.player_objects;
    ASSERT_EQ(objects.upgradable.size(), 2u);
    EXPECT_EQ(objects.upgradable[0].tile.map_id, 201u);
    // The server calls it "building_barn"; the record carries the game's own name id.
    EXPECT_EQ(objects.upgradable[1].tile.name_id, "storage_barn");
    ASSERT_EQ(objects.fields.size(), 1u);
    EXPECT_EQ(objects.fields[0].map_id, 2103u);
    ASSERT_EQ(objects.decorations.size(), 1u);
    ASSERT_EQ(objects.trees.size(), 1u);
    ASSERT_EQ(objects.animals.size(), 1u);
    EXPECT_EQ(objects.count(), 6u);
    // The mine counts as unlocked because "build_complete" is there, even though its value is 0.
    EXPECT_TRUE(Contains(data.static_objects.unlocked_features, 1));
}

TEST_F(MapRecordsTest, StaticObjectsReadChestsHurdlesLandsAndFeatures) {
    // Each list has its own offset. Chests and hurdles count from zero, so "chest_12" is 501 + 12
    // = 513 and "hurdle_3" is 701 + 3 = 704. Territories count from one, so 5 is 300 + 5 = 305.
    const MapData data(Json(R"({"map": {"main": {"i_outmap_mine": {"sname": "outmap_mine"}}},
        "Territories": [1, 5],
        "profile": {"opened_chest": {"chest_0": 1, "chest_12": 1}, "removed_hurdles": {"hurdle_3": 0},
                    "unlocked_features": {"fishing": 0, "coop": 1, "helicopter": 1},
                    "fishing_spot_unlock": {"slot_2": 1}}})"),
                       false);
    const records::StaticObjects& s = data.static_objects;
    EXPECT_EQ(s.opened_chests, (std::vector<std::uint64_t>{501, 513}));
    // The hurdle's value is 0 and it still counts as removed: the key decides, not the number.
    EXPECT_EQ(s.removed_hurdles, (std::vector<std::uint64_t>{704}));
    EXPECT_EQ(s.unlocked_lands, (std::vector<std::uint64_t>{301, 305}));
    // Without "build_complete" the mine stays locked but keeps its row.
    EXPECT_FALSE(Contains(s.unlocked_features, 1));
    EXPECT_EQ(data.map_id_server_id.at(1), "i_outmap_mine");
    // The features come first in the order of their keys, and "fishing" is listed despite its 0.
    // The unlocked spot is added last, as 14 + 2 = 16.
    EXPECT_EQ(s.unlocked_features, (std::vector<std::uint64_t>{12, 22, 24, 16}));
}

TEST_F(MapRecordsTest, AVisitedFarmReadsItsOwnKeys) {
    // Both farms are in the data with different contents. With the flag set, objects must come
    // from "UserData" and chests from "FriendProfile"; reading the player's own keys would give a
    // decoration and chest 502 instead.
    const MapData data(Json(R"({"map": {"main": {"u_1": {"sname": "decoration_bench"}}},
        "UserData": {"main": {"u_9": {"sname": "tree_apple"}, "u_10": {"sname": "tree_apple"}}},
        "profile": {"opened_chest": {"chest_1": 1}}, "FriendProfile": {"opened_chest": {"chest_2": 1}}})"),
                       true);
    EXPECT_EQ(data.player_objects.trees.size(), 2u);
    EXPECT_TRUE(data.player_objects.decorations.empty());
    EXPECT_EQ(data.map_id_server_id.at(10002), "u_10");
    EXPECT_EQ(data.static_objects.opened_chests, (std::vector<std::uint64_t>{503}));
}

// Data the server should never send is skipped entry by entry, each with a line naming it, and
// the rest of the farm still loads.
TEST_F(MapRecordsTest, MalformedEntriesAreSkippedWithALogLine) {
    // The capture must exist before the data is built, since the lines are written during
    // construction.
    LogCapture log;
    const MapData data(Json(R"({"map": {"main": {
        "i_plot_2": {"sname": "field", "x": 1, "y": 1},
        "i_plot_02": {"sname": "field", "x": 2, "y": 2},
        "i_plot_x": {"sname": "field", "x": 3, "y": 3},
        "i_plot_7901": {"sname": "field", "x": 4, "y": 4},
        "u_1": {"sname": "decoration_bench", "x": 5, "y": 5},
        "u_2": {"sname": "spaceship_big", "x": 6, "y": 6}
    }}, "Territories": [2, "three", 0],
        "profile": {"opened_chest": {"chest": 1, "chest_4": 1}, "removed_hurdles": {"hurdle_a": 1}}})"),
                       false);
    const auto& table = data.map_id_server_id;
    // Two plot keys with one number: the first keeps the id.
    EXPECT_EQ(table.at(2102), "i_plot_2");
    // A plot numbered into the counter's range takes 10001 first; the counter's own 10001 is then
    // refused, and the next entry goes on with 10002.
    EXPECT_EQ(table.at(10001), "i_plot_7901");
    EXPECT_EQ(table.at(10002), "u_2");
    // The two fields are "i_plot_2" and "i_plot_7901", whose number gives 2100 + 7901 = 10001 and
    // so meets the counter's first id.
    ASSERT_EQ(data.player_objects.fields.size(), 2u);
    EXPECT_TRUE(data.player_objects.decorations.empty());
    EXPECT_EQ(data.player_objects.count(), 2u);  // the unknown kind keeps its row, builds no record
    EXPECT_EQ(data.static_objects.opened_chests, (std::vector<std::uint64_t>{505}));
    EXPECT_TRUE(data.static_objects.removed_hurdles.empty());
    // Territory numbers start at 1, so 0 is refused like the text "three", and 2 still becomes
    // 302.
    EXPECT_EQ(data.static_objects.unlocked_lands, (std::vector<std::uint64_t>{302}));
    // Some names are searched with their quotes: a bare "chest" would also match a line about
    // "opened_chest" or "chest_4". The log lines must therefore print these keys in quotes.
    for (const char* named : {"i_plot_02", "i_plot_x", "\"u_1\"", "spaceship_big", "\"chest\"", "hurdle_a",
                              "three", "territory 0"}) {
        const bool found = std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
            return line.find(named) != std::string::npos;
        });
        EXPECT_TRUE(found) << named;
    }
}

TEST_F(MapRecordsTest, TheStarterWorldLoadsWholly) {
    LogCapture log;
    // This is a full data file rather than a snippet, so a new kind or key in it that the loader
    // doesn't know will fail the empty log check.
    const MapData data(test::Fixture("data.json"), false);
    EXPECT_EQ(data.map_id_server_id.at(201), "i_silo");
    EXPECT_EQ(data.map_id_server_id.at(2001), "i_building_feedmill");
    EXPECT_EQ(data.map_id_server_id.at(2101), "i_plot_1");
    EXPECT_GE(data.player_objects.fields.size(), 1u);
    EXPECT_EQ(data.player_objects.upgradable.size(), 3u) << "the silo, the barn and the stable";
    // The message reads the first line only when the check fails, and then the list can't be
    // empty.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

}  // namespace
}  // namespace farm
