/*
 * Exercises the isometric tile grid through its public calls: index and world conversions, marking
 * footprints, occupancy tests and searches for a free spot. Tiles hold numeric map ids, plus a
 * separate decoration tile id, so a test first marks ids on the grid and then queries them. Where
 * the answer depends on an object's tag, name, movement or sorting order, the object is also
 * registered, because a tile reaches it through the registry by its id. Plain occupancy tests use
 * bare ids that were never registered. Footprints are given by their lowest tile and a size, and
 * grow towards larger indexes.
 */
#include "game/map/terrain_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/tile_entity.h"
#include "tests/engine/core/core_fixture.h"

namespace farm {
namespace {

using engine::Vector2Int;
using engine::Vector3;

// A grid with a registry, and objects registered by map id with a tag and a name id.
class TerrainTest : public CoreTest {
protected:
    // The base fixture is set up before anything is created. The registry and the grid then share
    // one object, and the grid is initialized here so that every test starts with an unmarked one.
    void SetUp() override {
        CoreTest::SetUp();
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        registry = managers->AddComponent<MapObjectsManager>();
        terrain = managers->AddComponent<TerrainManager>();
        terrain->Initialize();
    }

    // Builds by hand the links between the components and registers the object, but puts it on no
    // tile: a test that needs it on the grid calls MarkMapId with the same id. The id and name are
    // filled in before Register, so the registry receives a complete record.
    MapObjectBehaviour* Object(std::uint64_t mapId, const char* tag,
                               const char* nameId = "decoration_bench") {
        engine::GameObject* go = engine::GameObject::Create("object_" + std::to_string(mapId));
        go->tag = tag;
        auto* base = go->AddComponent<BaseMapObjectBehaviour>();
        base->map_id = mapId;
        base->name_id = nameId;
        base->spriteRenderer = go->AddComponent<engine::SpriteRenderer>();
        registry->Register(base);
        auto* placement = go->AddComponent<MapObjectBehaviour>();
        placement->baseMapObjectBehaviour = base;
        return placement;
    }

    MapObjectsManager* registry = nullptr;
    TerrainManager* terrain = nullptr;
};

TEST_F(TerrainTest, TilesCoverTheWholeGridWithTheirPositions) {
    // Both axes run from -40 to 39, and a lookup one step outside gives null rather than the
    // nearest tile, so callers have to check the result.
    EXPECT_EQ(terrain->GetTile({-41, 0}), nullptr);
    EXPECT_EQ(terrain->GetTile({0, 40}), nullptr);
    const TileEntity* bottom = terrain->GetTile({-40, -40});
    const TileEntity* top = terrain->GetTile({39, 39});
    ASSERT_TRUE(bottom && top);
    // A tile (x, y) stands at x - y across and (x + y) / 2 up, with a depth of x + y + 80: (39,
    // 39) gives 0, 39 and 158.
    EXPECT_EQ(bottom->position, (Vector3{0, -40, 0}));
    EXPECT_EQ(top->position, (Vector3{0, 39, 158}));
    EXPECT_EQ(terrain->GetTile({3, -2})->position, TerrainManager::GetPosition(Vector2Int{3, -2}));
    EXPECT_EQ(terrain->GetTile({3, -2})->indexes, (Vector2Int{3, -2}));
    // The band is 8 tiles wide on every side.
    EXPECT_FALSE(terrain->GetTile({-32, -32})->isBorder);
    // With the band taken off, the playable indexes run from -32 to 31 on both axes.
    EXPECT_FALSE(terrain->GetTile({31, 31})->isBorder);
    EXPECT_TRUE(terrain->GetTile({-33, -32})->isBorder);
    EXPECT_TRUE(terrain->GetTile({0, 32})->isBorder);
}

TEST_F(TerrainTest, WorldPointsRoundHalvesToEvenTiles) {
    struct Case {
        Vector3 point;
        Vector2Int indexes;
    };
    // The expected values follow x / 2 + y + 40 for the first index and y - x / 2 + 40 for the
    // second, rounded with halves to even, less 40. For the point (3, 0) that is 41.5 to 42 and
    // 38.5 to 38, hence (2, -2).
    for (const Case& c : {
             Case{{0, 0}, {0, 0}},
             Case{{1, 0}, {0, 0}},  // 40.5 and 39.5 both give 40
             Case{{-1, 0}, {0, 0}},
             Case{{3, 0}, {2, -2}},
             Case{{0, 0.5f}, {0, 0}},  // both axes 40.5
             Case{{0, 1}, {1, 1}},
             Case{{2, 1}, {2, 0}},
             Case{{-79, -0.5f}, {-40, 39}},
         })
        EXPECT_EQ(terrain->GetIndexes(c.point), c.indexes) << c.point.x << ", " << c.point.y;
    // Every tile's own position maps back to it.
    for (int x = -40; x < 40; x += 7)
        for (int y = -40; y < 40; y += 5)
            EXPECT_EQ(terrain->GetIndexes(terrain->GetTile({x, y})->position), (Vector2Int{x, y}));
}

TEST_F(TerrainTest, FootprintCentreToClampedBottomIndexes) {
    EXPECT_EQ(terrain->GetBottomIndexesClamp({0, 0.5f}, {2, 2}), (Vector2Int{0, 0}));
    // The clamp keeps the whole footprint on the grid, so the largest start for size 4 is 40 - 4 =
    // 36. It limits to the grid and not to the playable area: both clamped results lie in the
    // band.
    EXPECT_EQ(terrain->GetBottomIndexesClamp({0, 200}, {4, 4}), (Vector2Int{36, 36}));
    EXPECT_EQ(terrain->GetBottomIndexesClamp({0, -200}, {4, 4}), (Vector2Int{-40, -40}));
    // The offset leads to the top tile of the footprint, not past it: for 2 x 3 that tile is (1,
    // 2) from the start, giving 1 - 2 = -1 and (1 + 2) / 2 = 1.5.
    EXPECT_EQ(TerrainManager::GetLocalTop(2, 3), (engine::Vector2{-1, 1.5f}));
    const auto footprint = TerrainManager::GetUpperIndexes({1, 2}, {2, 3});
    ASSERT_EQ(footprint.size(), 6u);
    EXPECT_EQ(footprint.front(), (Vector2Int{1, 2}));
    EXPECT_EQ(footprint[1], (Vector2Int{1, 3}));  // x-major
    EXPECT_EQ(footprint.back(), TerrainManager::GetBasementTopIndexes({1, 2}, {2, 3}));
    // A zero in either dimension would leave no tiles; here the width is zero and the list is
    // empty.
    EXPECT_TRUE(TerrainManager::GetUpperIndexes({0, 0}, {0, 3}).empty());
    // From (0, 0) to (4, 0) the world distance is (4, 2); five places have four gaps, so one step
    // is (1, 0.5). A single place has no gap, and the result is zero instead of a division by
    // zero.
    EXPECT_EQ(terrain->CalculateOffset({0, 0}, {4, 0}, 5), (engine::Vector2{1, 0.5f}));
    EXPECT_EQ(terrain->CalculateOffset({0, 0}, {4, 0}, 1), (engine::Vector2{0, 0}));
}

TEST_F(TerrainTest, MarkingSkipsTilesOffTheGridAndKeepsIdsOnce) {
    // Only four of the sixteen tiles exist, those with indexes 38 and 39; the rest are passed over
    // and the existing ones are still marked.
    terrain->MarkMapId({38, 38}, {4, 4}, 7);
    EXPECT_TRUE(terrain->GetTile({39, 39})->HasMapId(7));
    EXPECT_EQ(terrain->GetTile({38, 38})->MapObjectsCount(), 1);
    terrain->MarkMapId({38, 38}, {2, 2}, 7);
    EXPECT_EQ(terrain->GetTile({38, 38})->MapObjectsCount(), 1);
    terrain->MarkMapId({0, 0}, {2, 2}, 8);
    terrain->MarkMapId({1, 1}, {2, 2}, 9);
    // Overlapping footprints are allowed when marking, which tests nothing itself, and a tile
    // lists its ids in the order they were marked.
    EXPECT_EQ(terrain->GetTile({1, 1})->mapIds(), (std::vector<std::uint64_t>{8, 9}));
    terrain->RemoveMapId({0, 0}, {2, 2}, 8);
    EXPECT_EQ(terrain->GetTile({1, 1})->mapIds(), (std::vector<std::uint64_t>{9}));
    EXPECT_TRUE(terrain->GetTile({0, 0})->IsEmpty());
}

TEST_F(TerrainTest, OccupancyTestsRejectTheBandTheEdgeAndOtherObjects) {
    EXPECT_TRUE(terrain->IsEmpty({-32, -32}, {2, 2}));
    EXPECT_FALSE(terrain->IsEmpty({-33, -32}, {2, 2}));
    // The start tile is playable, but the footprint reaches index 33 and so enters the band at 32.
    EXPECT_FALSE(terrain->IsEmpty({30, 30}, {4, 4}));
    EXPECT_FALSE(terrain->IsEmpty({38, 38}, {4, 4}));
    terrain->MarkMapId({0, 0}, {2, 2}, 5);
    EXPECT_FALSE(terrain->IsEmpty({1, 1}, {2, 2}));
    // Only tile (1, 1) is shared with object 5, which passes as its own id; any other id is
    // refused there.
    EXPECT_TRUE(terrain->IsEmptyOrOwn({1, 1}, {2, 2}, 5));
    EXPECT_FALSE(terrain->IsEmptyOrOwn({1, 1}, {2, 2}, 6));
    // The border tests want the band.
    EXPECT_TRUE(terrain->IsEmpty_ForBorder({-40, -40}, {2, 2}));
    // Column -33 is in the band but column -32 is playable, and one playable tile is enough to
    // fail.
    EXPECT_FALSE(terrain->IsEmpty_ForBorder({-33, -32}, {2, 2}));
    // Column -41 is off the grid while column -40 is a free band tile, so the last argument alone
    // decides whether missing tiles are accepted.
    EXPECT_FALSE(terrain->IsEmptyOrOwn_ForBorder({-41, -40}, {2, 2}, 0, false));
    EXPECT_TRUE(terrain->IsEmptyOrOwn_ForBorder({-41, -40}, {2, 2}, 0, true));
}

TEST_F(TerrainTest, DecorationTilesLieUnderObjectsButNotUnderLandHurdlesOrChests) {
    // The object has to be registered, since whether it may stand over a decoration tile is
    // decided by its tag.
    Object(10, "Decoration");
    terrain->MarkMapId({0, 0}, {2, 2}, 10);
    // The decoration tile id is kept apart from the map ids, so both layers can occupy the same
    // tiles.
    terrain->MarkDecorationId({0, 0}, {2, 2}, 20);
    EXPECT_TRUE(terrain->IsEmptyOrOwn({0, 0}, {2, 2}, 10));  // ignores the decoration tile
    EXPECT_FALSE(terrain->IsEmpty_ForDecorationTile({0, 0}, {2, 2}));
    EXPECT_TRUE(terrain->IsEmptyOrOwn_ForDecorationTile({0, 0}, {2, 2}, 20));
    EXPECT_FALSE(terrain->IsEmptyOrOwn_ForDecorationTile({0, 0}, {2, 2}, 21));
    EXPECT_TRUE(terrain->IsEmpty_ForDecorationTile({4, 4}, {2, 2}));
    for (const char* tag : {"Hurdle", "Chest", "Grass"}) {
        const std::uint64_t id = 100 + static_cast<std::uint64_t>(tag[0]);
        Object(id, tag);
        terrain->MarkMapId({10, 10}, {2, 2}, id);
        EXPECT_FALSE(terrain->IsEmpty_ForDecorationTile({10, 10}, {2, 2})) << tag;
        // Taken off again so that the next tag is judged alone on these tiles.
        terrain->RemoveMapId({10, 10}, {2, 2}, id);
    }
    Object(30, "Grass", "grass_4");
    // The patch covers -8 to -1 on both axes: a footprint starting at -2 overlaps it, one starting
    // at 0 just clears it.
    terrain->MarkMapId({-8, -8}, {8, 8}, 30);
    EXPECT_FALSE(terrain->IsEmptyFromGrass({-2, -2}, {4, 4}));
    EXPECT_TRUE(terrain->IsEmptyFromGrass({0, 0}, {2, 2}));  // a decoration is no land patch
}

// Clearing with the footprint of another place (or before the first mark) never wipes a tile
// that holds someone else's decoration tile.
TEST_F(TerrainTest, ClearDecorationIdClearsOnlyTheObjectsOwnTiles) {
    terrain->MarkDecorationId({0, 0}, {2, 2}, 40);
    terrain->MarkDecorationId({2, 0}, {2, 2}, 41);
    // The 4 x 2 footprint spans both decoration tiles, but the id passed in limits the clearing to
    // 41.
    terrain->ClearDecorationId({0, 0}, {4, 2}, 41);
    EXPECT_EQ(terrain->GetTile({0, 0})->decorationTileID, 40u);
    EXPECT_EQ(terrain->GetTile({1, 1})->decorationTileID, 40u);
    EXPECT_FALSE(terrain->GetTile({2, 0})->hasDecorationTile());
    EXPECT_FALSE(terrain->GetTile({3, 1})->hasDecorationTile());
}

TEST_F(TerrainTest, TileQueriesGoThroughTheRegistry) {
    Object(1, "Decoration", "decoration_bench");
    MapObjectBehaviour* moving = Object(2, "Decoration", "decoration_bench");
    moving->m_Moving = true;
    moving->SetSortingOrder(12);
    Object(3, "Tree", "tree_apple");
    // Id 99 has no registered object; the counts below pass over it rather than fail.
    for (std::uint64_t id : {1u, 2u, 3u, 99u}) terrain->MarkMapId({0, 0}, {1, 1}, id);
    const TileEntity* tile = terrain->GetTile({0, 0});
    EXPECT_EQ(tile->GetNameIdCount("decoration_bench", false), 2);
    // The second argument leaves out objects being moved, here object 2.
    EXPECT_EQ(tile->GetNameIdCount("decoration_bench", true), 1);
    // The name type is the part of the name id before the underscore, so both benches count.
    EXPECT_EQ(tile->GetNameTypeCount("decoration"), 2);
    EXPECT_TRUE(tile->HasNameType("tree"));
    EXPECT_EQ(tile->GetTagsCount({"Tree", "Decoration"}), 3);
    EXPECT_EQ(tile->GetMapObject("Tree")->map_id, 3u);
    EXPECT_EQ(tile->GetMapObject<MapObjectBehaviour>("Decoration"),
              tile->GetMapObject("Decoration")->GetComponent<MapObjectBehaviour>());
    EXPECT_EQ(tile->GetMapObject("Floor"), nullptr);
    EXPECT_FALSE(tile->IsHighestSortingOrder(11));
    // An equal order still counts as highest. An empty tile behaves as if its highest order were
    // 0, so 0 passes there and -1 does not.
    EXPECT_TRUE(tile->IsHighestSortingOrder(12));
    EXPECT_TRUE(terrain->GetTile({5, 5})->IsHighestSortingOrder(0));
    EXPECT_FALSE(terrain->GetTile({5, 5})->IsHighestSortingOrder(-1));
}

TEST_F(TerrainTest, FencesJoinAtTheirEndsButNothingOverlapsTheirMiddle) {
    Object(50, "Decoration", "fence_wood");
    Object(51, "Decoration", "fence_wood");
    Object(52, "Decoration", "decoration_bench");
    // A 1 x 3 fence at (0, 0)..(0, 2).
    terrain->MarkMapId({0, 0}, {1, 3}, 50);
    // Another fence of the design that starts on its end tile joins it.
    EXPECT_TRUE(terrain->IsEmptyOrOwn_ForFences({0, 2}, {1, 3}, "fence_wood", 51));
    EXPECT_TRUE(terrain->IsEmpty_ForFences({0, 2}, {1, 3}, "fence_wood"));
    // One whose end would sit in the first fence's middle does not.
    EXPECT_FALSE(terrain->IsEmptyOrOwn_ForFences({0, 1}, {1, 3}, "fence_wood", 51));
    // Its own tiles pass when it is moved onto itself.
    EXPECT_TRUE(terrain->IsEmptyOrOwn_ForFences({0, 0}, {1, 3}, "fence_wood", 50));
    // Anything else in its middle fails.
    terrain->MarkMapId({5, 1}, {1, 1}, 52);
    EXPECT_FALSE(terrain->IsEmptyOrOwn_ForFences({5, 0}, {1, 3}, "fence_wood", 51));
    // Sharing an end tile is for fences of the same name id only: here the bench lies under the
    // end and still blocks.
    EXPECT_FALSE(terrain->IsEmpty_ForFences({5, 1}, {1, 3}, "fence_wood"));
    // Column -33 is in the band, which is refused to fences as well.
    EXPECT_FALSE(terrain->IsEmptyOrOwn_ForFences({-33, 0}, {1, 3}, "fence_wood", 51));
}

TEST_F(TerrainTest, FindEmptyNearOrMaxTriesTheNeighboursAndElseGivesTheFarCorner) {
    const Vector2Int size{2, 2};
    // The start itself is not considered: (0, 0) is free here, yet the result is one footprint
    // width to the side.
    EXPECT_EQ(terrain->FindEmptyNearOrMax({0, 0}, size), (Vector2Int{2, 0}));
    terrain->MarkMapId({2, 0}, size, 1);
    EXPECT_EQ(terrain->FindEmptyNearOrMax({0, 0}, size), (Vector2Int{-2, 0}));
    // Fill everything around: the untested far corner comes back, occupied or off the grid.
    terrain->MarkMapId({-6, -6}, {14, 14}, 2);
    EXPECT_EQ(terrain->FindEmptyNearOrMax({0, 0}, size), (Vector2Int{2, 2}));
    // Neighbours lie one size away, at 34, 38 or 42, and all of them touch the band or leave the
    // grid. The fallback is 38 + 4 = 42 on each axis, so a caller cannot take the result as a free
    // spot.
    EXPECT_EQ(terrain->FindEmptyNearOrMax({38, 38}, {4, 4}), (Vector2Int{42, 42}));
}

TEST_F(TerrainTest, CircularSearchesGrowRingsInTheirOrder) {
    terrain->MarkMapId({0, 0}, {1, 1}, 1);
    // The eight probes: (x, y + d) first.
    EXPECT_EQ(terrain->FindEmptyCircular({0, 0}, {1, 1}), (Vector2Int{0, 1}));
    EXPECT_EQ(terrain->FindEmptyCircular({5, 5}, {1, 1}), (Vector2Int{5, 5}));
    // Records each candidate and refuses it, which makes the search run to its end and exposes the
    // probing order.
    std::vector<Vector2Int> tried;
    const auto record = [&](Vector2Int c, Vector2Int) {
        tried.push_back(c);
        return false;
    };
    // When every candidate is refused the start comes back, the same value as when the start
    // itself is accepted.
    EXPECT_EQ(terrain->FindEmptyCircularExtra({0, 0}, {1, 1}, record), (Vector2Int{0, 0}));
    // Checked with ASSERT because the nine-element copy below would read past the end of a shorter
    // list.
    ASSERT_GE(tried.size(), 9u);
    const std::vector<Vector2Int> ring1{{0, 0}, {0, 1},  {1, 0},   {0, -1}, {-1, 0},
                                        {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    EXPECT_EQ(std::vector<Vector2Int>(tried.begin(), tried.begin() + 9), ring1);
    // Rings up to distance 99 cover each ring tile once: 1 + 8 (1 + ... + 99) probes.
    EXPECT_EQ(tried.size(), 1u + 8u * 99u * 100u / 2u);
    // The tile (-2, 1) is on the second ring but on neither an axis nor a diagonal, so it is found
    // only if whole rings are walked.
    EXPECT_EQ(terrain->FindEmptyCircularExtra({0, 0}, {1, 1},
                                              [](Vector2Int c, Vector2Int) { return c.x == -2 && c.y == 1; }),
              (Vector2Int{-2, 1}));
}

TEST_F(TerrainTest, LinearSearchScansRowsOfThePlayableArea) {
    Vector2Int start{30, 31};
    std::vector<Vector2Int> seen;
    // The first callback judges a candidate and the second, which may be left out, is told of each
    // one tried. From (30, 31) only two tiles remain, as 31 is both the last column and the last
    // row.
    EXPECT_FALSE(terrain->FindEmptyLinear(
        start, {1, 1}, [](Vector2Int, Vector2Int) { return false; },
        [&](Vector2Int c) { seen.push_back(c); }));
    EXPECT_EQ(seen, (std::vector<Vector2Int>{{30, 31}, {31, 31}}));
    Vector2Int from{0, 30};
    // The start is passed by reference and receives the spot found.
    ASSERT_TRUE(terrain->FindEmptyLinear(from, {1, 1}, [](Vector2Int c, Vector2Int) { return c.x == -32; }));
    EXPECT_EQ(from, (Vector2Int{-32, 31}));  // the next row starts at -32
    Vector2Int past{0, 32};
    seen.clear();
    // Row 32 is already past the playable area, so the search fails without trying a candidate,
    // even though the test would accept any.
    EXPECT_FALSE(terrain->FindEmptyLinear(
        past, {1, 1}, [](Vector2Int, Vector2Int) { return true; }, [&](Vector2Int c) { seen.push_back(c); }));
    EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace farm
