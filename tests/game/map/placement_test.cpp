// The placement component: placing from a record, rotation, marking exactly the footprint last
// marked, and the move cycle (pick-up, following the finger, validity, rotate, cancel, drop).

#include "game/map/map_object_behaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/map/tile_entity.h"
#include "game/records/statics.h"
#include "tests/game/map/grid_fixture.h"

namespace farm {
namespace {

using engine::Vector2Int;

class PlacementTest : public test::GridTest {
protected:
    // An object as its template builds it: a root named by the name id, and a component node
    // with the tag, both components, the highlight and the shadow. Made, not yet placed.
    MapObjectBehaviour* Make(const std::string& nameId, Vector2Int size, const char* tag = "Decoration") {
        engine::GameObject* root = engine::GameObject::Create(nameId);
        engine::GameObject* node = engine::GameObject::Create("object", root->transform());
        node->tag = tag;
        auto* base = node->AddComponent<BaseMapObjectBehaviour>();
        base->name_id = nameId;
        base->spriteRenderer =
            engine::GameObject::Create("sprite", node->transform())->AddComponent<engine::SpriteRenderer>();
        auto* placement = node->AddComponent<MapObjectBehaviour>();
        placement->baseMapObjectBehaviour = base;
        placement->m_Size = size;
        placement->selection = engine::GameObject::Create("selection", node->transform())
                                   ->AddComponent<engine::SpriteRenderer>();
        placement->shadow =
            engine::GameObject::Create("shadow", node->transform())->AddComponent<engine::SpriteRenderer>();
        placement->selection->gameObject()->SetActive(false);
        return placement;
    }
    MapObjectBehaviour* Place(std::uint64_t mapId, const std::string& nameId, Vector2Int size, Vector2Int at,
                              bool rotated = false) {
        MapObjectBehaviour* placement = Make(nameId, size);
        MapObjectBehaviour::Data data;
        data.map_id = mapId;
        data.name_id = nameId;
        data.x = at.x;
        data.y = at.y;
        data.r = rotated;
        placement->SetData(data);
        return placement;
    }

    // The tiles of the playable area that carry the id (as object or as decoration tile).
    std::vector<Vector2Int> TilesOf(std::uint64_t id) const {
        std::vector<Vector2Int> tiles;
        for (int x = TerrainManager::borderMinX; x <= TerrainManager::borderMaxX; ++x)
            for (int y = TerrainManager::borderMinY; y <= TerrainManager::borderMaxY; ++y) {
                const TileEntity* tile = terrain->GetTile({x, y});
                if (tile->HasMapId(id) || (id != 0 && tile->decorationTileID == id)) tiles.push_back({x, y});
            }
        return tiles;
    }
    static std::vector<Vector2Int> Footprint(Vector2Int b, Vector2Int s) {
        return TerrainManager::GetUpperIndexes(b, s);
    }
};

TEST_F(PlacementTest, ARecordRegistersPlacesAndMarksTheObject) {
    MapObjectBehaviour* bench = Place(10001, "decoration_bench", {2, 3}, {4, -5});
    EXPECT_EQ(registry->GetBaseMapObject(10001), bench->baseMapObjectBehaviour.Get());
    EXPECT_EQ(bench->transform()->parent()->position(), TerrainManager::GetPosition(Vector2Int{4, -5}));
    EXPECT_EQ(bench->tileEntity, terrain->GetTile({4, -5}));
    EXPECT_EQ(TilesOf(10001), Footprint({4, -5}, {2, 3}));

    // A rotated record: mirrored root, exchanged footprint around the same bottom tile.
    MapObjectBehaviour* turned = Place(10002, "decoration_bench", {2, 3}, {10, 10}, true);
    EXPECT_LT(turned->transform()->parent()->localScale().x, 0);
    EXPECT_EQ(turned->m_Size, (Vector2Int{3, 2}));
    EXPECT_EQ(TilesOf(10002), Footprint({10, 10}, {3, 2}));

    // A decoration tile lies on the decoration layer, apart from the objects on it.
    MapObjectBehaviour* path = Place(10003, "decorationtile_path", {1, 1}, {4, -5});
    EXPECT_EQ(terrain->GetTile({4, -5})->decorationTileID, 10003u);
    EXPECT_TRUE(terrain->GetTile({4, -5})->HasMapId(10001));
    EXPECT_EQ(path->transform()->localPosition().z, 160);
}

TEST_F(PlacementTest, RemoveErasesExactlyTheFootprintLastMarked) {
    struct Case {
        const char* name;
        const char* nameId;
        void (*between)(MapObjectBehaviour&);
    };
    const Case cases[] = {
        {"loaded rotated", "decoration_bench", [](MapObjectBehaviour& o) { o.SetRotated(true); }},
        // A rotation outside a move does not rewrite the tiles; the marked 2 by 3 stays.
        {"rotated after placing", "decoration_bench", [](MapObjectBehaviour& o) { o.SetRotated(true); }},
        {"rotated during a move and dropped", "decoration_bench",
         [](MapObjectBehaviour& o) {
             o.MovingStart();
             o.SetRotated(true);
             o.ForceUpdateCanBeMoved();
             o.MovingEnd(true, true);
         }},
        {"decoration tile rotated after placing", "decorationtile_path",
         [](MapObjectBehaviour& o) { o.SetRotated(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoreTest::Reset();
        SetUp();
        // Neighbours on every side of the object's footprint, of both kinds.
        Place(20001, "decoration_bench", {1, 1}, {2, 3});
        Place(20002, "decorationtile_path", {3, 3}, {0, 0});
        MapObjectBehaviour* object = nullptr;
        if (std::string(c.name) == "loaded rotated") {
            object = Place(10001, c.nameId, {2, 3}, {0, 0}, true);
        } else {
            object = Place(10001, c.nameId, {2, 3}, {0, 0});
            c.between(*object);
        }
        ASSERT_FALSE(TilesOf(10001).empty());
        object->Remove();
        EXPECT_TRUE(TilesOf(10001).empty());
        EXPECT_EQ(TilesOf(20001), Footprint({2, 3}, {1, 1}));
        EXPECT_EQ(registry->GetBaseMapObject(10001), nullptr);
    }
}

TEST_F(PlacementTest, AnObjectNeverPlacedUnmarksNothing) {
    // A decoration tile and an object at (0, 0), where an unplaced object's bottom indexes point.
    Place(20001, "decorationtile_path", {2, 2}, {0, 0});
    Place(20002, "decoration_bench", {2, 2}, {0, 0});
    // A new object (map id 0), cancelled before its first drop, and a registered one whose first
    // placement is elsewhere.
    MapObjectBehaviour* fresh = Make("decorationtile_path", {2, 2});
    EXPECT_FALSE(fresh->marked());
    fresh->Remove();
    MapObjectBehaviour* loaded = Make("decoration_bench", {2, 2});
    loaded->baseMapObjectBehaviour->map_id = 20002;  // the same id, as a reload may hand out
    loaded->UnmarkMapId();
    EXPECT_EQ(TilesOf(20001), Footprint({0, 0}, {2, 2}));
    EXPECT_EQ(TilesOf(20002), Footprint({0, 0}, {2, 2}));
}

TEST_F(PlacementTest, PickedUpObjectWaitsForAnotherTileThenFollowsWithItsValidity) {
    Place(20001, "decoration_bench", {1, 1}, {6, 0});
    MapObjectBehaviour* bench = Place(10001, "decoration_bench", {2, 2}, {0, 0});
    bench->MovingStart();
    EXPECT_TRUE(bench->m_Moving);
    EXPECT_EQ(bench->sortingLayerName(), "Sky");
    EXPECT_TRUE(bench->selection->gameObject()->activeSelf());
    EXPECT_FALSE(bench->shadow->gameObject()->activeSelf());
    EXPECT_TRUE(bench->m_CanBeMoved);

    // While the pick-up transition runs the tile under the finger is only remembered, and after
    // it, as long as the finger stays there; the object stays where it stood.
    EXPECT_TRUE(bench->isStartMoving);
    bench->SetMoveBottomIndexes({1, 1});
    EXPECT_EQ(bench->m_MoveBottomIndexes, (Vector2Int{0, 0}));
    Frame(60);
    EXPECT_FALSE(bench->isStartMoving);
    EXPECT_TRUE(bench->isOnMovingAfterAnimation);
    bench->SetMoveBottomIndexes({1, 1});
    EXPECT_EQ(bench->m_MoveBottomIndexes, (Vector2Int{0, 0}));

    struct Step {
        Vector2Int at;
        bool valid;
    };
    const Step steps[] = {
        {{1, 0}, true},     // overlapping its own old place
        {{5, 0}, false},    // over the neighbour at (6, 0)
        {{31, 31}, false},  // reaching into the border band
        {{3, 3}, true},
    };
    for (const Step& s : steps) {
        bench->SetMoveBottomIndexes(s.at);
        EXPECT_EQ(bench->m_MoveBottomIndexes, s.at);
        EXPECT_EQ(bench->m_CanBeMoved, s.valid) << s.at.x << "," << s.at.y;
        EXPECT_EQ(bench->selection->color(), s.valid ? MapObjectBehaviour::SELECTION_COLOR_MOVABLE
                                                     : MapObjectBehaviour::SELECTION_COLOR_UNMOVABLE);
        EXPECT_EQ(bench->transform()->parent()->position(), TerrainManager::GetPosition(s.at));
    }
    // The placed footprint stays marked until the drop.
    EXPECT_EQ(TilesOf(10001), Footprint({0, 0}, {2, 2}));
    bench->MovingEnd(true, true);
    EXPECT_FALSE(bench->m_Moving);
    EXPECT_EQ(bench->sortingLayerName(), "Default");
    EXPECT_TRUE(bench->shadow->gameObject()->activeSelf());
    EXPECT_FALSE(bench->selection->gameObject()->activeSelf());
    EXPECT_EQ(TilesOf(10001), Footprint({3, 3}, {2, 2}));
}

TEST_F(PlacementTest, ANewObjectFollowsAtOnceAndNeedsFreeTiles) {
    Place(20001, "decoration_bench", {1, 1}, {6, 0});
    MapObjectBehaviour* fresh = Make("decoration_bench", {2, 2});
    fresh->MovingStart();
    fresh->SetMoveBottomIndexes({5, 0});
    EXPECT_EQ(fresh->m_MoveBottomIndexes, (Vector2Int{5, 0}));
    EXPECT_FALSE(fresh->m_CanBeMoved);
    fresh->SetMoveBottomIndexes({8, 0});
    EXPECT_TRUE(fresh->m_CanBeMoved);
    // A new object is valid only where nothing stands, its map id 0 matching no tile.
    EXPECT_TRUE(TilesOf(0).empty());
}

TEST_F(PlacementTest, RotatingDuringAMoveExchangesTheCandidateCancelRestoresApplyWrites) {
    // A neighbour right above the 3 by 2 spot but outside the 2 by 3 one.
    Place(20001, "decoration_bench", {1, 1}, {2, 0});
    for (const bool apply : {false, true}) {
        SCOPED_TRACE(apply ? "apply" : "cancel");
        MapObjectBehaviour* shed = Place(10001, "decoration_shed", {2, 3}, {0, 0});
        shed->MovingStart();
        Frame(60);  // the pick-up transition
        shed->SetRotated(true);
        shed->ForceUpdateCanBeMoved();
        EXPECT_EQ(shed->m_Size, (Vector2Int{3, 2}));
        EXPECT_FALSE(shed->m_CanBeMoved);
        if (apply) {
            shed->SetMoveBottomIndexes({1, 1});  // remembered: the first tile after the pick-up
            shed->SetMoveBottomIndexes({0, 5});
            EXPECT_TRUE(shed->m_CanBeMoved);
            shed->MovingEnd(true, true);
            EXPECT_TRUE(shed->isRotated);
            EXPECT_EQ(TilesOf(10001), Footprint({0, 5}, {3, 2}));
        } else {
            shed->SetMoveBottomIndexes({1, 1});
            shed->SetMoveBottomIndexes({0, 5});
            shed->MovingCancel(true);
            EXPECT_FALSE(shed->isRotated);
            EXPECT_EQ(shed->m_Size, (Vector2Int{2, 3}));
            EXPECT_GT(shed->transform()->parent()->localScale().x, 0);
            EXPECT_EQ(TilesOf(10001), Footprint({0, 0}, {2, 3}));
        }
        shed->Remove();
        EXPECT_TRUE(TilesOf(10001).empty());
    }
}

TEST_F(PlacementTest, RotationAndDepthPairTests) {
    EXPECT_TRUE(MapObjectBehaviour::Rotation({1, 0}));
    EXPECT_TRUE(MapObjectBehaviour::Rotation({0, -1}));
    EXPECT_FALSE(MapObjectBehaviour::Rotation({-1, 0}));
    EXPECT_FALSE(MapObjectBehaviour::Rotation({0, 1}));

    MapObjectBehaviour* house = Place(10001, "decoration_shed", {3, 2}, {0, 0});
    MapObjectBehaviour* inside = Place(10002, "decoration_bench", {1, 1}, {2, 1});
    MapObjectBehaviour* beside = Place(10003, "decoration_bench", {1, 1}, {3, 0});
    EXPECT_TRUE(house->IsInBack(*inside));
    EXPECT_FALSE(house->IsInBack(*beside));
    EXPECT_TRUE(inside->IsInFront(*house));
    EXPECT_FALSE(beside->IsInFront(*house));
}

}  // namespace
}  // namespace farm
