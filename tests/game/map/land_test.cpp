// Land patches and feature unlocks: the ring numbering of the 64 patches, the locked patches of a
// farm load with the real templates (what they hold, which can be bought, none tappable on a
// visited farm), buying a patch, the features' load-mode unlocks, and the unlock window's pricing
// of a patch or a feature the player lacks the coins or the level for.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/runtime/bindings.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/farming/debug_map_filler.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/depth_order.h"
#include "game/map/grass_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/progression/unlock_ui_behaviour.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/wiring/game_scene.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

using engine::Vector2Int;

// The patch index of each 8 x 8 cell: rows by server x, columns by server y, 8 tiles apart.
constexpr int RING[8][8] = {
    {0, 3, 4, 15, 16, 35, 36, 63},    {1, 2, 5, 14, 17, 34, 37, 62},    {8, 7, 6, 13, 18, 33, 38, 61},
    {9, 10, 11, 12, 19, 32, 39, 60},  {24, 23, 22, 21, 20, 31, 40, 59}, {25, 26, 27, 28, 29, 30, 41, 58},
    {48, 47, 46, 45, 44, 43, 42, 57}, {49, 50, 51, 52, 53, 54, 55, 56},
};

TEST(LandRingTest, EveryPatchLiesInItsCellOfTheRingTable) {
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int k = RING[row][column];
            // Server (8 row, 8 column) with the 8 x 8 footprint, in client bottom indexes.
            const Vector2Int expected{8 * column - 32, 32 - 8 * row - 8};
            EXPECT_EQ(MapObjectsManager::GrassBottomIndexes(k, 8), expected) << "patch " << k;
        }
    }
    // The footprint's height moves the bottom row only.
    EXPECT_EQ(MapObjectsManager::GrassBottomIndexes(4, 6), (Vector2Int{-16, 26}));
}

class LandTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        engine::RegisterEngineTemplateTypes();
        RegisterMapKindTemplateTypes();
        main = AddDormant<MainManager>("main");
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        registry = managers->AddComponent<MapObjectsManager>();
        terrain = managers->AddComponent<TerrainManager>();
        terrain->Initialize();
        registry->player_objects = engine::GameObject::Create("player_objects")->transform();
        registry->static_objects = engine::GameObject::Create("static_objects")->transform();
    }

    // A farm record with one bench at the bottom indexes (none when not given).
    void Load(std::optional<Vector2Int> bench = std::nullopt) {
        MapObjectsManager::Data data;
        if (bench) {
            records::MapObjectData record;
            record.map_id = 10001;
            record.name_id = "decoration_bench";
            record.x = bench->x;
            record.y = bench->y;
            data.player_objects.decorations = {record};
            data.player_objects.map_id_counter = 10002;
        }
        registry->SetData(data);
    }
    GrassBehaviour* Patch(int k) const {
        MapObjectBehaviour* placement = registry->GetMapObject(MapObjectsManager::MAP_ID_GRASS + k);
        return placement ? placement->GetComponent<GrassBehaviour>() : nullptr;
    }
    std::vector<int> Locked() const {
        std::vector<int> out;
        for (int k = 0; k < MapObjectsManager::GRASS_COUNT; ++k)
            if (Patch(k) != nullptr) out.push_back(k);
        return out;
    }

    MainManager* main = nullptr;
    MapObjectsManager* registry = nullptr;
    TerrainManager* terrain = nullptr;
};

TEST_F(LandTest, ANewFarmLocksSixtyPatchesAndOnlyThoseBesideOpenLandCanBeBought) {
    Load();
    const std::vector<int> locked = Locked();
    ASSERT_EQ(locked.size(), 60u);
    EXPECT_EQ(locked.front(), 4) << "patches 0 to 3 are open from the start";
    GrassBehaviour* four = Patch(4);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->index, 4);
    EXPECT_EQ(four->mapObjectBehaviour->bottomIndexes(), (Vector2Int{-16, 24}));
    EXPECT_EQ(four->mapObjectBehaviour->m_Size, (Vector2Int{8, 8}));
    // A tile of an open patch carries no locked land; one of patch 4 does.
    EXPECT_EQ(terrain->GetTile({-32, 24})->GetMapObject("Grass"), nullptr);
    EXPECT_NE(terrain->GetTile({-9, 31})->GetMapObject("Grass"), nullptr);

    std::map<int, bool> offered;
    for (int k : {4, 5, 6, 7, 8, 9, 63}) offered[k] = Patch(k)->canBeUnlocked();
    EXPECT_EQ(offered, (std::map<int, bool>{
                           {4, true}, {5, true}, {6, false}, {7, true}, {8, true}, {9, false}, {63, false}}));
    for (int k : locked) EXPECT_TRUE(Patch(k)->mapObjectBehaviour->baseMapObjectBehaviour->isInteractable());

    // The finger resting on a patch lights its selection.
    BaseMapObjectBehaviour* base = four->mapObjectBehaviour->baseMapObjectBehaviour.Get();
    base->OnMouseEnterAction.Invoke();
    EXPECT_TRUE(four->selected());
    base->OnMouseExitAction.Invoke();
    EXPECT_FALSE(four->selected());
}

TEST_F(LandTest, OnAVisitedFarmNoPatchTakesTaps) {
    main->visiting = MainManager::Visiting::Friend;
    Load();
    const std::vector<int> locked = Locked();
    ASSERT_EQ(locked.size(), 60u);
    for (int k : locked)
        EXPECT_FALSE(Patch(k)->mapObjectBehaviour->baseMapObjectBehaviour->isInteractable()) << "patch " << k;
    // Home again: the own farm's patches take taps.
    main->visiting = MainManager::Visiting::None;
    Load();
    EXPECT_TRUE(Patch(4)->mapObjectBehaviour->baseMapObjectBehaviour->isInteractable());
}

TEST_F(LandTest, APatchHoldsWhatStandsOnItUntilItIsBought) {
    // The bench stands on patch 4.
    Load(Vector2Int{-12, 26});
    ASSERT_FALSE(Patch(15)->canBeUnlocked());
    MapObjectBehaviour* bench = registry->GetMapObject(10001);
    GrassBehaviour* patch = Patch(4);
    ASSERT_NE(bench, nullptr);
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->heldObjects(), std::vector<MapObjectBehaviour*>{bench});
    EXPECT_TRUE(bench->ignoreSorting);
    EXPECT_FALSE(bench->baseMapObjectBehaviour->isInteractable());
    EXPECT_EQ(bench->transform()->parent()->parent(), patch->transform()->parent())
        << "under the patch's root";
    EXPECT_NEAR(bench->transform()->position().z - patch->transform()->parent()->position().z,
                GrassBehaviour::MAP_OBJECT_LOCAL_OFFSET_Z, 1e-4)
        << "just in front of the patch";

    registry->Unlock(MapObjectsManager::MAP_ID_GRASS + 4, false, false);
    EXPECT_TRUE(registry->IsUnlocked(MapObjectsManager::MAP_ID_GRASS + 4));
    EXPECT_EQ(registry->unlockedLandsCount, 1);
    EXPECT_EQ(Patch(4), nullptr) << "the patch is gone from the registry";
    EXPECT_EQ(bench->transform()->parent()->parent(), registry->player_objects.Get());
    EXPECT_FALSE(bench->ignoreSorting);
    EXPECT_TRUE(bench->baseMapObjectBehaviour->isInteractable());
    EXPECT_EQ(terrain->GetTile({-9, 31})->GetMapObject("Grass"), nullptr) << "its tiles are open land";
    EXPECT_TRUE(Patch(15)->canBeUnlocked()) << "patch 15 now borders bought land";

    // A land without a patch object is only recorded; the next load leaves it open.
    registry->Unlock(MapObjectsManager::MAP_ID_GRASS + 1, false, false);
    EXPECT_TRUE(registry->IsUnlocked(MapObjectsManager::MAP_ID_GRASS + 1));
    MapObjectsManager::Data again;
    again.static_objects.unlocked_lands = {MapObjectsManager::MAP_ID_GRASS + 4};
    registry->SetData(again);
    EXPECT_EQ(Patch(4), nullptr);
    EXPECT_EQ(Locked().size(), 59u);
}

TEST_F(LandTest, TheFootprintsExpectedFromAFarmsRecordsAreThoseItsLoadGivesTheDepthSort) {
    // Hurdles and chests on open land and on locked patch 4, one of each gone; decorations on
    // open land, one turned, one a path tile, one on patch 4, one off the grid, and one whose
    // map id another record already has; an unlocked patch.
    MainManager::Tables& tables = main->tables();
    for (const Vector2Int at : {Vector2Int{-30, 18}, Vector2Int{-12, 27}, Vector2Int{-26, 18}}) {
        records::HurdleLocation place;
        place.name_id = "hurdle_1";
        place.x = at.x;
        place.y = at.y;
        tables.hurdles_location.push_back(place);
    }
    tables.chests_location = {{0, true, -30, 24}, {1, false, -10, 28}, {2, false, -24, 24}};
    MapObjectsManager::Data data;
    data.static_objects.removed_hurdles = {MapObjectsManager::MAP_ID_HURDLES + 2};
    data.static_objects.opened_chests = {MapObjectsManager::MAP_ID_CHESTS + 2};
    data.static_objects.unlocked_lands = {MapObjectsManager::MAP_ID_GRASS + 5};
    const auto decoration = [](std::uint64_t mapId, std::string nameId, Vector2Int at, bool turned) {
        records::MapObjectData record;
        record.map_id = mapId;
        record.name_id = std::move(nameId);
        record.x = at.x;
        record.y = at.y;
        record.r = turned;
        return record;
    };
    data.player_objects.decorations = {
        decoration(10001, "decoration_bench", {-28, 20}, false),
        decoration(10002, "decoration_bench", {-22, 20}, true),
        decoration(10003, "decorationtile_path", {-20, 28}, false),
        decoration(10004, "decoration_bench", {-12, 26}, false),
        decoration(10005, "decoration_bench", {60, 60}, false),
        decoration(10001, "decoration_bench", {-18, 18}, false),
    };
    data.player_objects.map_id_counter = 10006;
    const std::vector<DepthFootprint> expected =
        ExpectedFootprints(data, tables.hurdles_location, tables.chests_location,
                           [this](const std::string& nameId) { return main->GetSize(nameId); });
    registry->SetData(data);

    // What the sort reads: the registered objects in registry order, less those it passes over.
    std::vector<DepthFootprint> loaded;
    int held = 0;
    for (MapObjectBehaviour* placement : registry->GetMapObjects("")) {
        if (placement->ignoreSorting) ++held;
        if (placement->ignoreSorting || placement->nameType() == "decorationtile") continue;
        loaded.push_back({placement->bottomIndexes(), TerrainManager::GetBasementTopIndexes(
                                                          placement->bottomIndexes(), placement->m_Size)});
    }
    EXPECT_EQ(held, 3) << "a hurdle, a chest and a bench on patch 4";
    ASSERT_EQ(loaded.size(), expected.size());
    for (std::size_t k = 0; k < loaded.size(); ++k) {
        EXPECT_EQ(loaded[k].bottom, expected[k].bottom) << k;
        EXPECT_EQ(loaded[k].top, expected[k].top) << k;
    }
}

TEST_F(LandTest, FeaturesUnlockedByALoadAreOnlyRecorded) {
    registry->Unlock(MapObjectsManager::MAP_ID_FISHERMAN_BOX, true, false);
    registry->Unlock(MapObjectsManager::MAP_ID_ROWND_THE_WORLD, true, false);
    registry->Unlock(MapObjectsManager::MAP_ID_HELICOPTER, true, false);
    EXPECT_TRUE(registry->IsUnlocked(MapObjectsManager::MAP_ID_FISHING_SPOT_BEGINNER))
        << "the beginner's spot comes with the box";
    EXPECT_TRUE(registry->IsUnlocked(MapObjectsManager::MAP_ID_ROWND_THE_WORLD));
    EXPECT_TRUE(registry->IsUnlocked(MapObjectsManager::MAP_ID_HELICOPTER));
    EXPECT_FALSE(registry->IsUnlocked(MapObjectsManager::MAP_ID_SHIP_ORDERS));
    EXPECT_EQ(
        registry->NeedUnlock({MapObjectsManager::MAP_ID_SHIP_ORDERS, MapObjectsManager::MAP_ID_HELICOPTER,
                              MapObjectsManager::MAP_ID_MINE}),
        (std::vector<std::uint64_t>{MapObjectsManager::MAP_ID_SHIP_ORDERS, MapObjectsManager::MAP_ID_MINE}));
    // Land ids are kept apart from feature ids.
    EXPECT_FALSE(registry->IsUnlocked(MapObjectsManager::MAP_ID_GRASS + 4));
}

TEST_F(LandTest, TheDebugFillerOpensTheLandItCrossesAndStopsWhenTheMapIsFull) {
    Load();
    ASSERT_EQ(Locked().size(), 60u);
    auto* filler = engine::GameObject::Create("hud")->AddComponent<DebugMapFiller>();
    // 4 x 4 houses: 256 fill the 64 x 64 tiles; the 257th finds no spot and ends the filler.
    const std::vector<std::string> houses(257, "animalhouse_pig");
    filler->DEBUG_PlaceDefault(houses, DebugMapFiller::DEBUG_PLACE_ANIMAL_HOUSES_METHOD_NAME);
    EXPECT_EQ(filler->placed, 256);
    EXPECT_EQ(registry->GetMapObjects("animalhouse_pig").size(), 256u) << "the placed ones stay";
    EXPECT_EQ(filler->landsOpened, 60);
    EXPECT_TRUE(Locked().empty());
    EXPECT_EQ(registry->unlockedLandsCount, 60) << "opened as a load opens them: recorded, nothing sent";
    EXPECT_FALSE(main->isLoading);
    EXPECT_GT(registry->sortCount, 0);
    EXPECT_FALSE(filler->Run("Spaceships"));
}

// The unlock window without its template: the pricing and the unlock itself.
// The patch list the depth sort walks: the scene's patches as a walk from the roots meets them,
// whatever order they were made in, inactive ones and copies included, those queued for
// destruction (or under a queued root) and those destroyed left out.
TEST_F(LandTest, TheScenesPatchesAreListedInHierarchyOrder) {
    engine::GameObject* first = engine::GameObject::Create("first");
    engine::GameObject* second = engine::GameObject::Create("second");
    engine::GameObject* queuedRoot = engine::GameObject::Create("queued root");
    const auto patchUnder = [](const char* name, engine::GameObject* parent) {
        return engine::GameObject::Create(name, parent->transform())->AddComponent<GrassBehaviour>();
    };
    GrassBehaviour* late = patchUnder("late", second);
    GrassBehaviour* gone = patchUnder("gone", second);
    GrassBehaviour* queued = patchUnder("queued", second);
    GrassBehaviour* deep = patchUnder("deep", engine::GameObject::Create("holder", first->transform()));
    GrassBehaviour* hidden = patchUnder("hidden", first);
    hidden->gameObject()->SetActive(false);
    GrassBehaviour* moved = patchUnder("moved", first);
    moved->transform()->SetSiblingIndex(0);
    GrassBehaviour* own = first->AddComponent<GrassBehaviour>();
    patchUnder("under a queued root", queuedRoot);
    GrassBehaviour* copy = engine::Instantiate(*late, second->transform());
    engine::Destroy(gone->gameObject());
    engine::Scene::Current().ProcessEndOfFrame();
    engine::Destroy(queued->gameObject());
    engine::Destroy(queuedRoot);

    const std::vector<GrassBehaviour*> expected = {own, moved, deep, hidden, late, copy};
    EXPECT_EQ(GrassBehaviour::SceneLands(), expected);
}

class UnlockWindowTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        profile = managers->AddComponent<ProfileManager>();
        window = engine::GameObject::Create("default_unlock")->AddComponent<UnlockUIBehaviour>();
    }
    static records::UnlockInfo Tasks(const char* json) {
        return records::UnlockInfo::FromTasks(engine::JsonNode::Parse(json));
    }

    ProfileManager* profile = nullptr;
    UnlockUIBehaviour* window = nullptr;
};

TEST_F(UnlockWindowTest, MissingCoinsOrLevelsAreBoughtWholeOnlyWhereTheRecordPricesThem) {
    const char* coins300 = R"([{"attached_to": "coins", "count": 300, "total_cost": 6}])";
    const char* level3 = R"([{"attached_to": "level_up", "count": 3, "total_cost": 0},
                             {"attached_to": "coins", "count": 500, "total_cost": 8}])";
    const char* level4 = R"([{"attached_to": "level_up", "count": 4, "total_cost": 10},
                             {"attached_to": "coins", "count": 700, "total_cost": 10}])";
    struct Case {
        const char* what;
        records::UnlockInfo info;
        int level;
        int coins;
        bool canUnlock;
        int rubies;
    };
    records::UnlockInfo feature;  // a feature's record: level 19 and 1500 coins, no ruby prices
    feature.lvl = 19;
    feature.items = {records::Item("coins", 1500)};
    records::UnlockInfo cheapFeature = feature;
    cheapFeature.lvl = 1;
    const std::vector<Case> cases = {
        {"coins held", Tasks(coins300), 1, 500, true, 0},
        {"too few coins, priced", Tasks(coins300), 1, 299, true, 6},
        {"level too low, no price", Tasks(level3), 1, 900, false, 0},
        {"level reached", Tasks(level3), 3, 500, true, 0},
        {"level and coins short, both priced", Tasks(level4), 2, 100, true, 20},
        {"feature below its level", feature, 1, 5000, false, 0},
        {"feature, coins without a store price", cheapFeature, 1, 500, false, 0},
        {"feature, everything held", cheapFeature, 1, 1500, true, 0},
    };
    for (const Case& c : cases) {
        profile->SetLevel(c.level);
        profile->coins = c.coins;
        window->Set(
            c.info, [](bool) {}, {}, "Land", "", "Unlock");
        EXPECT_EQ(window->canUnlock(), c.canUnlock) << c.what;
        EXPECT_EQ(window->m_RubyCount, c.rubies) << c.what;
    }
}

TEST_F(UnlockWindowTest, UnlockingTakesTheCostsAndTellsWhetherRubiesWerePaid) {
    std::vector<bool> calls;
    const auto record = [&calls](bool bought) { calls.push_back(bought); };
    const records::UnlockInfo land =
        records::UnlockInfo::FromTasks(engine::JsonNode::Parse(R"([{"attached_to": "coins", "count": 300,
                                                                    "total_cost": 6}])"));
    profile->SetLevel(1);
    profile->coins = 500;
    profile->rubies = 25;
    window->Set(land, record, {}, "Land", "", "Unlock");
    window->Unlock();
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_EQ(profile->coins, 200);
    EXPECT_EQ(profile->rubies, 25);

    // Short of coins: the requirement is bought whole for its rubies, so the coins held stay.
    profile->coins = 100;
    window->Set(land, record, {}, "Land", "", "Unlock");
    window->Unlock();
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
    EXPECT_EQ(profile->coins, 100);
    EXPECT_EQ(profile->rubies, 19);

    // Short of rubies too: nothing is taken and nothing unlocked.
    profile->rubies = 5;
    window->Set(land, record, {}, "Land", "", "Unlock");
    window->Unlock();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(profile->coins, 100);
    EXPECT_EQ(profile->rubies, 5);

    // A requirement that cannot be bought: the unlock does nothing either.
    records::UnlockInfo feature;
    feature.lvl = 19;
    window->Set(feature, record, {}, "Helicopter", "", "Unlock");
    window->Unlock();
    EXPECT_EQ(calls.size(), 2u);
    // Back takes nothing and calls back.
    bool back = false;
    window->Set(
        land, record, [&back] { back = true; }, "Land", "", "Unlock");
    window->Back();
    EXPECT_TRUE(back);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(UnlockInfoTest, ATaskListSetsTheLevelTheCostsAndTheirPrices) {
    const records::UnlockInfo info = records::UnlockInfo::FromTasks(engine::JsonNode::Parse(R"([
        {"attached_to": "level_up", "count": 12, "total_cost": 30},
        {"attached_to": "", "count": 5, "total_cost": 9},
        {"count": 5},
        {"attached_to": "coins", "count": 500, "total_cost": 0},
        {"attached_to": "material_plank", "count": 3, "total_cost": 7}])"));
    EXPECT_EQ(info.lvl, 12);
    ASSERT_EQ(info.items.size(), 2u);
    EXPECT_EQ(info.items[0].name_id, "coins");
    EXPECT_EQ(info.items[1].count, 3);
    ASSERT_TRUE(info.instant.has_value());
    EXPECT_EQ(*info.instant, (std::map<std::string, int>{{"lvl", 30}, {"material_plank", 7}}));
    EXPECT_TRUE(info.unlocks.empty());
}

}  // namespace
}  // namespace farm
