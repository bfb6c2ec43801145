// The tap dispatch: which branch a plain tap and a carried item take, by the tapped object's tag,
// its state and whether another farm is shown; and the planting tasks that a swipe of seeds
// counts, which end the swipe when one completes.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/core/main_manager.h"
#include "game/core/store_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/production_behaviour.h"
#include "game/farming/tree_behaviour.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/cursor_ui_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/map_records.h"
#include "game/net/www_manager.h"
#include "game/progression/quests_manager.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

using Slice = CameraManager::Slice;

class TapDispatchTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        main = AddDormant<MainManager>("main");
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        registry = managers->AddComponent<MapObjectsManager>();
        hud = managers->AddComponent<HudUIBehaviour>();
        camera = engine::GameObject::Create("Main Camera")->AddComponent<CameraManager>();
        engine::GameObject* cursorObject = engine::GameObject::Create("Cursor");
        hud->cursorUIBehaviour = cursorObject->AddComponent<CursorUIBehaviour>();
    }

    // A map object as its template builds it: a root and a component node with the tag and the
    // visual component; `extra` adds the kind's component to the node.
    engine::GameObject* Object(const std::string& tag, const std::string& nameId, std::uint64_t mapId,
                               const std::function<void(engine::GameObject*)>& extra = {}) {
        engine::GameObject* root = engine::GameObject::Create(nameId);
        engine::GameObject* node = engine::GameObject::Create("object", root->transform());
        node->tag = tag;
        auto* base = node->AddComponent<BaseMapObjectBehaviour>();
        base->name_id = nameId;
        base->map_id = mapId;
        if (extra) extra(node);
        return node;
    }
    static void Field(engine::GameObject* node) { node->AddComponent<FieldBehaviour>(); }
    static void PlantedField(engine::GameObject* node) {
        auto* field = node->AddComponent<FieldBehaviour>();
        field->plant = engine::GameObject::Create("plant", node->transform())->AddComponent<PlantBehaviour>();
    }
    // A tree of three harvests with a ripe fruit.
    static void RipeTree(engine::GameObject* node) {
        auto* tree = node->AddComponent<TreeBehaviour>();
        TreeBehaviour::Info info;
        info.name_id = "tree_apple";
        info.harvests = 3;
        info.time = 3600;
        tree->SetInfo(info);
        tree->Plant(1, 1);
        tree->fruit->Grow(2);
    }
    static void Building(engine::GameObject* node) {
        node->AddComponent<ProductionBehaviour>()->SetCompleted(true);
    }
    static void Producing(engine::GameObject* node) {
        node->AddComponent<AutoBuildingBehaviour>()->produceTs = 2000000000;
    }
    static void UnderConstruction(engine::GameObject* node) {
        node->AddComponent<ProductionBehaviour>()->SetBuildCompletedTime(2000000000);
    }

    std::string Tap(engine::GameObject* tapped) {
        hud->lastTapAction.clear();
        hud->SetClickDefault(tapped);
        return hud->lastTapAction;
    }
    std::string Carry(const std::string& item, engine::GameObject* under, Slice slice = Slice::None,
                      const std::string& sliceTag = "") {
        hud->SetSelectedNameId(item);
        camera->m_Slice = slice;
        camera->sliceTag = sliceTag;
        hud->lastTapAction.clear();
        hud->SetClickSelected(under);
        return hud->lastTapAction;
    }

    MainManager* main = nullptr;
    MapObjectsManager* registry = nullptr;
    HudUIBehaviour* hud = nullptr;
    CameraManager* camera = nullptr;
};

TEST_F(TapDispatchTest, APlainTapTakesTheBranchOfItsTagOnTheOwnFarmAndOnAVisitedOne) {
    using Extra = std::function<void(engine::GameObject*)>;
    struct Row {
        const char* tag;
        const char* nameId;
        Extra extra;
        const char* own;
        const char* visiting;
    };
    const std::vector<Row> rows = {
        // No help energy in this scene: a guest's fertilizing is refused (tests/game/farming).
        {"Field", "field", Field, "Field: shop", "Field: nothing: no help energy"},
        {"Field", "field", PlantedField, "Field: nothing", "Field: nothing"},
        {"Storage", "storage_barn", {}, "Storage: storage window", "Storage: nothing"},
        {"Chest", "chest_0", {}, "Chest: open chest", "Chest: nothing"},
        // A patch that borders no open land: the note on the own farm, nothing on a visited one.
        {"Grass", "grass_9", {}, "Grass: unavailable land", "Grass: nothing"},
        {"Production", "production_bakery", Building,
         "Production: production window after the inventory refresh", "Production: nothing"},
        {"Production", "production_bakery", UnderConstruction, "Production: construction badge",
         "Production: nothing"},
        // A building whose product is not due offers nothing (its collection: mine_e2e_test.cpp).
        {"AutoBuilding", "autobuilding_hive", Producing, "AutoBuilding: nothing", "AutoBuilding: nothing"},
        {"AnimalHouse",
         "animalhouse_pig",
         {},
         "AnimalHouse: nothing: no house or window",
         "AnimalHouse: nothing"},
        {"Visitor",
         "visitor_1",
         {},
         "Visitor: visitor window after the inventory refresh",
         "Visitor: visitor window after the inventory refresh"},
        {"Outmap", "outmap_newspaper", {}, "Outmap: outmap_newspaper window", "Outmap: nothing"},
        {"Outmap",
         "outmap_market_stand",
         {},
         "Outmap: outmap_market_stand window",
         "Outmap: visited market stand"},
        {"Outmap", "outmap_helicopter", {}, "Outmap: outmap_helicopter handler", "Outmap: nothing"},
        {"Outmap", "outmap_unknown", {}, "Outmap: nothing", "Outmap: nothing"},
        {"Decoration", "decoration_bench", {}, "Decoration: nothing", "Decoration: nothing"},
        {"Tree", "tree_apple", {}, "Tree: nothing", "Tree: nothing"},
    };
    std::uint64_t mapId = 10001;
    for (const Row& row : rows) {
        for (const bool visiting : {false, true}) {
            SCOPED_TRACE(std::string(row.nameId) + (visiting ? " visiting" : " own"));
            main->visiting = visiting ? MainManager::Visiting::Friend : MainManager::Visiting::None;
            ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = nullptr;
            engine::GameObject* node = Object(row.tag, row.nameId, ++mapId, row.extra);
            EXPECT_EQ(Tap(node), visiting ? row.visiting : row.own);
        }
    }
    main->visiting = MainManager::Visiting::None;
    EXPECT_EQ(Tap(nullptr), "") << "a tap on nothing reaches nothing";

    // A building under construction becomes the selected one, whose badge offers the speed-up.
    engine::GameObject* site = Object("Production", "production_bakery", 20001, UnderConstruction);
    Tap(site);
    EXPECT_EQ(ProductionBuildProgressUIBehaviour::selectedProductionBehaviour.Get(),
              site->GetComponent<ProductionBehaviour>());
    // A chest tapped on the own farm is opened.
    Tap(Object("Chest", "chest_1", 502));
    EXPECT_TRUE(registry->IsOpened(502));
}

TEST_F(TapDispatchTest, TheFishermanBoxOffersNothingLockedAndItsWindowOnceUnlocked) {
    engine::GameObject* box =
        Object("Outmap", "outmap_fisherman_box", MapObjectsManager::MAP_ID_FISHERMAN_BOX,
               [](engine::GameObject* node) { node->AddComponent<BaseProductionBehaviour>(); });
    EXPECT_EQ(Tap(box), "Outmap: nothing: the fisherman box is locked");
    registry->Unlock(MapObjectsManager::MAP_ID_FISHERMAN_BOX, true, false);
    EXPECT_EQ(Tap(box), "Outmap: fisherman box window") << "nothing to collect: its window";
}

TEST_F(TapDispatchTest, AnObjectWithAHelpAvatarIsLeftToTheAvatar) {
    engine::GameObject* field = Object("Field", "field", 10005, Field);
    hud->m_HelpMapIds = {10005};
    EXPECT_EQ(Tap(field), "Field: left to the help avatar");
    EXPECT_EQ(Carry("agro_wheat", field), "Field: left to the help avatar");
    hud->m_HelpMapIds.clear();
    EXPECT_EQ(Tap(field), "Field: shop");
}

TEST_F(TapDispatchTest, ACarriedItemActsOnItsTagsAndASwipeStaysOnTheTagItStartedOn) {
    engine::GameObject* empty = Object("Field", "field", 10001, Field);
    engine::GameObject* planted = Object("Field", "field", 10002, PlantedField);
    engine::GameObject* tree = Object("Tree", "tree_apple", 10003, RipeTree);
    engine::GameObject* cow = Object("Animal", "animal_cow_white", 10004);
    engine::GameObject* hurdle = Object("Hurdle", "hurdle_1", 701);
    engine::GameObject* bench = Object("Decoration", "decoration_bench", 10005);
    struct Row {
        const char* item;
        engine::GameObject* under;
        Slice slice;
        const char* sliceTag;
        const char* reached;
    };
    // What a carried item does to a field itself is in tests/game/farming/field_test.cpp; here
    // only the tag binding of fields.
    const std::vector<Row> rows = {
        {"harvest", tree, Slice::Collect, "", "Tree: harvest"},
        // A harvest that started on fields skips trees, and one that started on trees skips fields.
        {"harvest", tree, Slice::Collect, "Field", "Tree: nothing"},
        {"harvest", planted, Slice::Collect, "Tree", "Field: nothing"},
        {"harvest", cow, Slice::Collect, "", "Animal: nothing"},
        // The harvest above left a growing fruit; no fertilizer is held here.
        {"material_fertilizer", tree, Slice::Fertilize, "Tree", "Tree: fertilize refused: none held"},
        // Bound to another tag, a fertilizer falls through to the planting test.
        {"material_fertilizer", empty, Slice::Fertilize, "Tree", "Field: nothing"},
        {"material_speedgrow", planted, Slice::SpeedUp, "Tree", "Field: nothing"},
        {"agro_wheat", planted, Slice::Plant, "", "Field: nothing"},
        // An object tagged "Animal" without an animal component is fed nothing (the feeding
        // itself is the animals' test's).
        {"material_speedfeed", cow, Slice::None, "", "Animal: nothing"},
        {"product_feed_cow", cow, Slice::None, "", "Animal: nothing"},
        // A hurdle without its kind is cleared by nothing (the clearing is the hurdles' test).
        {"recipe_axe", hurdle, Slice::None, "", "Hurdle: nothing"},
        {"agro_wheat", bench, Slice::Plant, "", "Decoration: nothing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.item) + " on " + row.under->tag + " bound to '" + row.sliceTag + "'");
        EXPECT_EQ(Carry(row.item, row.under, row.slice, row.sliceTag), row.reached);
        EXPECT_EQ(hud->selectedNameId(), std::optional<std::string>(row.item)) << "still carried";
    }
    // The axe is dropped after every use on a tree, also when the tree cannot be chopped.
    EXPECT_EQ(Carry("recipe_axe", tree), "Tree: chop refused");
    EXPECT_EQ(hud->selectedNameId(), std::nullopt);
    // Nothing under the finger: nothing happens and the item stays.
    EXPECT_EQ(Carry("agro_wheat", nullptr), "");
    EXPECT_EQ(hud->selectedNameId(), std::optional<std::string>("agro_wheat"));
}

TEST_F(TapDispatchTest, ACarriedItemRidesTheCursorAndOnlyBuildingTypesArePlaced) {
    for (const char* type : {"agro", "material", "recipe", "harvest"})
        EXPECT_FALSE(HudUIBehaviour::SelectedBuilding(type)) << type;
    for (const char* type : {"decoration", "production", "animal", "field", "tree", "fence"})
        EXPECT_TRUE(HudUIBehaviour::SelectedBuilding(type)) << type;

    hud->SetSelectedNameId("material_fertilizer");
    EXPECT_EQ(hud->selectedNameType(), std::optional<std::string>("material"));
    EXPECT_EQ(hud->cursorUIBehaviour->selectedNameId(), std::optional<std::string>("material_fertilizer"));
    hud->SetSelectedNameId("harvest");
    EXPECT_EQ(hud->selectedNameType(), std::optional<std::string>("harvest"));
    EXPECT_EQ(hud->cursorUIBehaviour->selectedNameId(), std::optional<std::string>("harvest"));
    hud->SetSelectedNameId(std::nullopt);
    EXPECT_EQ(hud->selectedNameId(), std::nullopt);
    EXPECT_EQ(hud->selectedNameType(), std::nullopt);
    EXPECT_EQ(hud->cursorUIBehaviour->selectedNameId(), std::nullopt);
    EXPECT_FALSE(hud->cursorUIBehaviour->gameObject()->activeSelf());
}

TEST_F(TapDispatchTest, APlantedSeedCountsIntoTheOpenPlantingTasksOfItsSeedUntilOneCompletes) {
    using Quest = QuestsManager::Quest;
    using Task = QuestsManager::Task;
    auto* quests = engine::GameObject::Create("quests")->AddComponent<QuestsManager>();
    const Task wheat{"plant", "agro_wheat", 0, 3};
    struct Row {
        const char* name;
        std::vector<Quest> quests;
        bool completed;
        std::vector<int> progressAfter;  // every task's, in quest and task order
    };
    const std::vector<Row> rows = {
        {"no task", {}, false, {}},
        {"another seed and another kind",
         {{1, {{"plant", "agro_corn", 0, 1}, {"harvest", "agro_wheat", 0, 1}}}},
         false,
         {0, 0}},
        {"an open task", {{1, {wheat}}}, false, {1}},
        {"a completing task", {{1, {{"plant", "agro_wheat", 1, 2}}}}, true, {2}},
        // Every open task of the seed gains, in quests and tasks met in order.
        {"two open tasks", {{1, {wheat}}, {2, {wheat}}}, false, {1, 1}},
        {"the second task completes", {{1, {wheat, {"plant", "agro_wheat", 4, 5}}}}, true, {1, 5}},
        // The first completion stops the count: a later task of the seed keeps its progress.
        {"the first task completes", {{1, {{"plant", "agro_wheat", 1, 2}}}, {2, {wheat}}}, true, {2, 0}},
        {"a completed task is skipped",
         {{1, {{"plant", "agro_wheat", 2, 2}, {"plant", "agro_wheat", 0, 1}}}},
         true,
         {2, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        quests->mainScrollRectQuests = row.quests;
        EXPECT_EQ(quests->BreakPlanting("agro_wheat"), row.completed);
        std::vector<int> progress;
        for (const Quest& quest : quests->mainScrollRectQuests)
            for (const Task& task : quest.tasks) progress.push_back(task.progress);
        EXPECT_EQ(progress, row.progressAfter);
    }
}

TEST_F(TapDispatchTest, ASwipeOfSeedsEndsWhenItsPlantingCompletesAPlantingTask) {
    engine::GameObject* managers = engine::GameObject::Create("Planting");
    auto* quests = managers->AddComponent<QuestsManager>();
    auto* store = managers->AddComponent<StoreManager>();
    managers->AddComponent<WWWManager>();
    PlantBehaviour::Info seed;
    seed.name_id = "agro_wheat";
    seed.time = 120;
    store->plants_info.Add(seed.name_id, seed);
    quests->mainScrollRectQuests = {{1, {{"plant", "agro_wheat", 0, 2}}}};
    // Fields as their template lays them out, with the placement component a planting reports.
    std::vector<engine::GameObject*> fields;
    for (std::uint64_t id = 10001; id <= 10003; ++id)
        fields.push_back(Object("Field", "field", id, [](engine::GameObject* node) {
            node->AddComponent<MapObjectBehaviour>()->baseMapObjectBehaviour =
                node->GetComponent<BaseMapObjectBehaviour>();
            node->AddComponent<FieldBehaviour>();
        }));
    hud->SetSelectedNameId(std::string("agro_wheat"));
    camera->SetSlice(Slice::Plant);
    hud->SetClickSelected(fields[0]);
    EXPECT_EQ(camera->slice(), Slice::Plant) << "the task is not complete yet";
    hud->lastTapAction.clear();
    hud->SetClickSelected(fields[1]);
    EXPECT_EQ(hud->lastTapAction, "Field: plant agro_wheat");
    EXPECT_EQ(camera->slice(), Slice::None) << "the completing planting ends the swipe";
    EXPECT_EQ(hud->selectedNameId(), std::nullopt);
    hud->SetClickSelected(fields[2]);
    EXPECT_TRUE(fields[2]->GetComponent<FieldBehaviour>()->canPlant()) << "nothing is planted after it";
}

}  // namespace
}  // namespace farm
