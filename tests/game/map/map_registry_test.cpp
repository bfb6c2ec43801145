// The map registry: registration by map id and the counter, lookups and counts, the depth sort,
// the centre field, the free place near the camera, the level-up pass, and the farm load from a
// farm record built with the real templates (a second load leaves nothing of the first).

#include "game/map/map_objects_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/runtime/bindings.h"
#include "game/core/main_manager.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/tree_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/speed_up_by_lvl_up.h"
#include "game/map/terrain_manager.h"
#include "game/wiring/game_scene.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

using engine::Vector2Int;

class MapRegistryTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The game core is dormant (its scene start would begin the start-up); it only holds the
        // flags the registry reads.
        engine::GameObject* core = engine::GameObject::Create("Core");
        core->SetActive(false);
        main = core->AddComponent<MainManager>();
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        registry = managers->AddComponent<MapObjectsManager>();
        terrain = managers->AddComponent<TerrainManager>();
        terrain->Initialize();
        registry->player_objects = engine::GameObject::Create("player_objects")->transform();
        registry->static_objects = engine::GameObject::Create("static_objects")->transform();
    }

    // An object as its template builds it (root named by the name id, a tagged component node
    // with both components), made and not yet registered.
    MapObjectBehaviour* Make(const std::string& nameId, Vector2Int size, const char* tag = "Decoration") {
        engine::GameObject* root = engine::GameObject::Create(nameId, registry->player_objects.Get());
        engine::GameObject* node = engine::GameObject::Create("object", root->transform());
        node->tag = tag;
        auto* base = node->AddComponent<BaseMapObjectBehaviour>();
        base->name_id = nameId;
        base->spriteRenderer =
            engine::GameObject::Create("sprite", node->transform())->AddComponent<engine::SpriteRenderer>();
        auto* placement = node->AddComponent<MapObjectBehaviour>();
        placement->baseMapObjectBehaviour = base;
        placement->m_Size = size;
        return placement;
    }
    MapObjectBehaviour* Place(std::uint64_t mapId, const std::string& nameId, Vector2Int at,
                              Vector2Int size = {2, 2}, const char* tag = "Decoration") {
        MapObjectBehaviour* placement = Make(nameId, size, tag);
        MapObjectBehaviour::Data data;
        data.map_id = mapId;
        data.name_id = nameId;
        data.x = at.x;
        data.y = at.y;
        placement->SetData(data);
        return placement;
    }
    FieldBehaviour* PlaceField(std::uint64_t mapId, Vector2Int at, const char* crop = nullptr) {
        MapObjectBehaviour* placement = Make("field", {2, 2}, "Field");
        auto* field = placement->gameObject()->AddComponent<FieldBehaviour>();
        if (crop != nullptr) {
            auto* plant =
                engine::GameObject::Create(crop, placement->transform())->AddComponent<PlantBehaviour>();
            plant->info.name_id = crop;
            field->plant = plant;
        }
        MapObjectBehaviour::Data data;
        data.map_id = mapId;
        data.name_id = "field";
        data.x = at.x;
        data.y = at.y;
        field->SetData(data);
        return field;
    }

    MainManager* main = nullptr;
    MapObjectsManager* registry = nullptr;
    TerrainManager* terrain = nullptr;
};

TEST_F(MapRegistryTest, RegistersByIdOrCounterAndRefusesATakenId) {
    MapObjectBehaviour* a = Make("decoration_bench", {2, 2});
    MapObjectBehaviour* b = Make("decoration_bench", {2, 2});
    EXPECT_TRUE(registry->RegisterMapObjectBehaviour(a, 0));
    EXPECT_TRUE(registry->RegisterMapObjectBehaviour(b, 0));
    EXPECT_EQ(a->mapId(), 10001u);
    EXPECT_EQ(b->mapId(), 10002u);
    EXPECT_EQ(registry->map_id_counter, 10003u);

    // A second object under a taken id is refused: the first stays, the second is unregistered,
    // and the counter does not move.
    MapObjectBehaviour* silo = Make("storage_silo", {4, 4}, "Storage");
    MapObjectBehaviour* copy = Make("storage_silo", {4, 4}, "Storage");
    EXPECT_TRUE(registry->RegisterMapObjectBehaviour(silo, 201));
    EXPECT_FALSE(registry->RegisterMapObjectBehaviour(copy, 201));
    EXPECT_EQ(registry->GetMapObject(201), silo);
    EXPECT_EQ(copy->mapId(), 0u);
    EXPECT_EQ(registry->map_id_counter, 10003u);
    // Unregistering the refused one leaves the registered one alone.
    registry->UnregisterMapObjectBehaviour(copy);
    EXPECT_EQ(registry->GetMapObject(201), silo);

    registry->UnregisterMapObjectBehaviour(a);
    EXPECT_EQ(a->mapId(), 0u);
    EXPECT_EQ(registry->GetMapObject(10001), nullptr);
    EXPECT_EQ(registry->GetMapObjects("decoration").size(), 1u);
    EXPECT_EQ(registry->GetMapObject<MapObjectBehaviour>("storage"), silo);
    EXPECT_EQ(registry->GetMapObject<FieldBehaviour>("storage"), nullptr);
    EXPECT_EQ(registry->GetMapObject<MapObjectBehaviour>("tree"), nullptr);
}

TEST_F(MapRegistryTest, ExistsCountGoesByTheNameIdsType) {
    PlaceField(10001, {0, 0}, "agro_corn");
    PlaceField(10002, {2, 0}, "agro_corn");
    PlaceField(10003, {4, 0}, "agro_wheat");
    PlaceField(10004, {6, 0});
    for (std::uint64_t id : {10005u, 10006u}) {
        MapObjectBehaviour* placement = Make("tree_apple", {2, 2}, "Tree");
        auto* tree = placement->gameObject()->AddComponent<TreeBehaviour>();
        TreeBehaviour::Info info;
        info.name_id = "tree_apple";
        info.harvests = 3;
        tree->SetInfo(info);
        MapObjectBehaviour::Data data;
        data.map_id = id;
        data.name_id = "tree_apple";
        data.x = static_cast<int>(id - 10005) * 2;
        data.y = 4;
        tree->SetData(data);
        tree->harvests = id == 10006u ? 3 : 0;  // the second is withered
    }
    Place(10007, "decoration_bench", {0, 8});

    EXPECT_EQ(registry->GetExistsCount("agro_corn"), 2);  // fields holding corn, not fields
    EXPECT_EQ(registry->GetExistsCount("agro_wheat"), 1);
    EXPECT_EQ(registry->GetExistsCount("tree_apple"), 1);  // the one that can be chopped is left out
    EXPECT_EQ(registry->GetExistsCount("decoration_bench"), 1);
    EXPECT_EQ(registry->GetExistsCount("field"), 4);
}

TEST_F(MapRegistryTest, ANameIdIsTheOutmapObjectsElseTheRegisteredObjectsAndAPlantedFieldsIsItsCrops) {
    PlaceField(10001, {0, 0}, "agro_corn");
    PlaceField(10002, {2, 0});
    Place(10003, "decoration_bench", {0, 8});
    // An object registered under a fixed out-of-map id still answers with the fixed name.
    Place(MapObjectsManager::MAP_ID_CHEF, "decoration_bench", {4, 8});

    EXPECT_EQ(registry->GetNameId(MapObjectsManager::MAP_ID_CHEF), "outmap_chef");
    EXPECT_EQ(registry->GetNameId(MapObjectsManager::MAP_ID_FORTUNE_WHEEL), "outmap_fortune_wheel")
        << "a fixed id needs no registered object";
    EXPECT_EQ(registry->GetNameId(10001), "agro_corn");
    EXPECT_EQ(registry->GetNameId(10002), "field");
    EXPECT_EQ(registry->GetNameId(10003), "decoration_bench");
    EXPECT_EQ(registry->GetNameId(26), std::nullopt);
    EXPECT_EQ(registry->GetNameId(10004), std::nullopt);
}

TEST_F(MapRegistryTest, CenterFieldIsTheEmptyFieldWithTheMostEmptyNeighbours) {
    struct Case {
        const char* name;
        std::vector<std::pair<Vector2Int, const char*>> fields;  // bottom tile, crop or none
        int expected;                                            // index into fields, -1 for none
    };
    const Case cases[] = {
        {"side by side with a planted third: the first registered wins the tie",
         {{{0, 0}, nullptr}, {{2, 0}, nullptr}, {{4, 0}, "agro_corn"}},
         0},
        {"two isolated empty fields give none", {{{0, 0}, nullptr}, {{6, 6}, nullptr}}, -1},
        {"no fields give none", {}, -1},
        {"the middle of a row of three scores two",
         {{{0, 0}, nullptr}, {{2, 0}, nullptr}, {{4, 0}, nullptr}},
         1},
        {"diagonal neighbours count", {{{0, 0}, nullptr}, {{2, 2}, nullptr}, {{-2, -2}, nullptr}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::vector<FieldBehaviour*> fields;
        std::uint64_t id = 10001;
        for (const auto& [at, crop] : c.fields) fields.push_back(PlaceField(id++, at, crop));
        EXPECT_EQ(registry->GetCenterField(), c.expected < 0 ? nullptr : fields[c.expected]);
    }
}

TEST_F(MapRegistryTest, SortPutsTheFrontmostLastAndIsSkippedWhileLoading) {
    MapObjectBehaviour* back = Place(10001, "decoration_a", {4, 4});
    MapObjectBehaviour* front = Place(10002, "decoration_b", {0, 0});
    MapObjectBehaviour* tile = Place(10003, "decorationtile_path", {8, 8}, {1, 1});
    registry->Sort();
    EXPECT_GT(front->sortingOrder(), back->sortingOrder());
    EXPECT_EQ(tile->sortingOrder(), 0);  // decoration tiles are not depth-sorted

    // While loading nothing changes, placements included (they ask for a sort).
    main->isLoading = true;
    const int sorts = registry->sortCount;
    back->SetSortingOrder(7);
    front->SetSortingOrder(3);
    Place(10004, "decoration_c", {-4, -4});
    registry->Sort();
    EXPECT_EQ(back->sortingOrder(), 7);
    EXPECT_EQ(front->sortingOrder(), 3);
    EXPECT_EQ(registry->sortCount, sorts);
}

TEST_F(MapRegistryTest, SortOfACrowdedFarmIsTheSelectionPassOverTheObjectsOwnTests) {
    // Footprints of several sizes, many touching or overlapping, in a fixed scattered order.
    std::vector<MapObjectBehaviour*> placed;
    std::uint32_t seed = 7;
    const auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(range));
    };
    for (std::uint64_t id = 10001; id < 10041; ++id) {
        const Vector2Int size{1 + next(4), 1 + next(4)};
        placed.push_back(Place(id, "decoration_" + std::to_string(id), {next(12), next(12)}, size));
    }
    registry->Sort();

    // The pass as the objects state it: each step keeps the candidate, or takes an object in
    // front of it that is not behind it or whose top is the candidate's bottom.
    std::vector<MapObjectBehaviour*> list = placed;
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            MapObjectBehaviour* current = list[i];
            MapObjectBehaviour* other = list[j];
            if (!other->IsInFront(*current)) continue;
            const Vector2Int otherTop =
                TerrainManager::GetBasementTopIndexes(other->bottomIndexes(), other->m_Size);
            if (!other->IsInBack(*current) || current->bottomIndexes() == otherTop)
                std::swap(list[i], list[j]);
        }
    std::reverse(list.begin(), list.end());
    for (std::size_t p = 0; p < list.size(); ++p)
        EXPECT_EQ(list[p]->sortingOrder(), static_cast<int>(p)) << list[p]->gameObject()->name;
}

TEST_F(MapRegistryTest, PlaceForANewObjectIsTheFootprintsCentreOnBothBranches) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->tag = std::string(engine::Camera::MAIN_CAMERA_TAG);
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->transform()->SetLocalPosition(TerrainManager::GetPosition(Vector2Int{10, 10}));
    const Vector2Int size = main->GetSize("production_bakery");
    ASSERT_EQ(size, (Vector2Int{4, 4}));
    const Vector2Int start = terrain->GetBottomIndexesClamp(cameraObject->transform()->localPosition(), size);

    // A free grid: the spot under the camera, plus half the footprint.
    EXPECT_EQ(registry->GetPositionForPlaceMapObject("production_bakery"),
              (Vector2Int{start.x + 2, start.y + 2}));

    // Nothing is free anywhere: the search free of land patches gives the spot under the camera,
    // and that too comes back as the footprint's centre.
    Place(20001, "decoration_everything", {TerrainManager::borderMinX, TerrainManager::borderMinY},
          {TerrainManager::borderMaxX - TerrainManager::borderMinX + 1,
           TerrainManager::borderMaxY - TerrainManager::borderMinY + 1});
    ASSERT_FALSE(terrain->IsEmpty(start, size));
    EXPECT_EQ(registry->GetPositionForPlaceMapObject("production_bakery"),
              (Vector2Int{start.x + 2, start.y + 2}));
}

TEST_F(MapRegistryTest, FindChildLooksUnderPlacedThenStaticObjects) {
    Place(10001, "production_bakery", {0, 0}, {4, 4}, "Production");
    engine::GameObject* patch = engine::GameObject::Create("grass_12", registry->static_objects.Get());
    engine::GameObject* patchNode = engine::GameObject::Create("Object", patch->transform());
    ASSERT_NE(registry->FindChild("production_bak"), nullptr);
    EXPECT_EQ(registry->FindChild("production_bak")->gameObject()->name, "object");
    EXPECT_EQ(registry->FindChild("grass_1"), patchNode->transform());
    EXPECT_EQ(registry->FindChild("tree"), nullptr);
}

MapObjectBehaviour::Data Record(std::uint64_t mapId, const char* nameId, int x, int y) {
    MapObjectBehaviour::Data data;
    data.map_id = mapId;
    data.name_id = nameId;
    data.x = x;
    data.y = y;
    return data;
}

// The ids of the placed objects (land patches, chests and hurdles left out) and their name ids.
std::map<std::uint64_t, std::string> Placed(const MapObjectsManager& registry) {
    std::map<std::uint64_t, std::string> out;
    for (MapObjectBehaviour* object : registry.GetAllMapObjects()) {
        const std::uint64_t id = object->mapId();
        if (id >= MapObjectsManager::MAP_ID_GRASS && id < MapObjectsManager::MAP_ID_FREE_FEED_MILL) continue;
        out[id] = object->baseMapObjectBehaviour->name_id;
    }
    return out;
}

TEST_F(MapRegistryTest, ALoadSkipsWhatItCannotMakeAndASecondLoadLeavesNothingOfTheFirst) {
    engine::Resources::SetRoot(FARM_RESOURCE_DIR);
    engine::RegisterEngineTemplateTypes();
    RegisterMapKindTemplateTypes();

    // A record of a kind without a template and a second record under a taken id are skipped;
    // the rest of the farm loads.
    MapObjectsManager::Data first;
    first.player_objects.decorations = {Record(10001, "decoration_bench", 0, 0),
                                        Record(10002, "spaceship_ufo", 4, 0),
                                        Record(10001, "decoration_bench", 8, 0)};
    first.player_objects.trees = {Record(10003, "tree_apple", 0, 4)};
    first.player_objects.map_id_counter = 10004;
    registry->SetData(first);
    EXPECT_EQ(Placed(*registry),
              (std::map<std::uint64_t, std::string>{{10001, "decoration_bench"}, {10003, "tree_apple"}}));
    EXPECT_EQ(registry->GetMapObject(10001)->bottomIndexes(), (Vector2Int{0, 0}));
    // The locked land patches are made at their fixed ids.
    EXPECT_NE(registry->GetMapObject(MapObjectsManager::MAP_ID_GRASS + 4), nullptr);
    EXPECT_EQ(registry->GetMapObject(MapObjectsManager::MAP_ID_GRASS + 0), nullptr);  // open from the start
    // The counter goes on from the record.
    MapObjectBehaviour* bought = Make("decoration_bench", {2, 2});
    registry->RegisterMapObjectBehaviour(bought, 0);
    EXPECT_EQ(bought->mapId(), 10004u);

    std::vector<engine::Ref<MapObjectBehaviour>> before;
    for (MapObjectBehaviour* object : registry->GetAllMapObjects()) before.emplace_back(object);
    MapObjectsManager::Data second;
    second.player_objects.trees = {Record(10001, "tree_apple", 2, 2)};
    second.player_objects.map_id_counter = 10002;
    registry->SetData(second);
    Frame();
    for (const auto& ref : before) EXPECT_FALSE(ref);
    EXPECT_EQ(Placed(*registry), (std::map<std::uint64_t, std::string>{{10001, "tree_apple"}}));
    EXPECT_EQ(registry->map_id_counter, 10002u);
    EXPECT_EQ(registry->GetMapObject(10001)->GetComponent<TreeBehaviour>() != nullptr, true);
}

// A map object whose timer a level-up finishes.
class Timed : public engine::Behaviour, public ISpeedUpByLvlUp {
public:
    bool TrySpeedUpByLvlUp() override {
        if (calls) ++(*calls);
        if (reached) reached->push_back(label);
        return finishes;
    }
    int* calls = nullptr;
    bool finishes = true;
    std::vector<std::string>* reached = nullptr;
    std::string label;
};

TEST_F(MapRegistryTest, LevelUpPassSpreadsItsWorkAndNeverRunsWhileVisiting) {
    int calls = 0;
    for (int i = 0; i < 10; ++i) {
        auto* timed =
            engine::GameObject::Create("timed", registry->player_objects.Get())->AddComponent<Timed>();
        timed->calls = &calls;
        timed->finishes = i != 2;  // one that has nothing to finish does not count
    }
    // An inactive object is not reached.
    engine::GameObject* inactive = engine::GameObject::Create("held", registry->player_objects.Get());
    inactive->AddComponent<Timed>()->calls = &calls;
    inactive->SetActive(false);

    registry->StartSpeedByLvlUp();
    // Four finished timers, then a pause of 1/30 s of real time.
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(registry->SpeedByLvlUp_Task);
    engine::FrameLoop::RunFrames(6, 1.0f / 60.0f);
    EXPECT_EQ(calls, 10);
    EXPECT_FALSE(registry->SpeedByLvlUp_Task);

    // While another farm is shown a start stops a running pass and starts none.
    calls = 0;
    registry->StartSpeedByLvlUp();
    ASSERT_TRUE(registry->SpeedByLvlUp_Task);
    main->visiting = MainManager::Visiting::Friend;
    registry->StartSpeedByLvlUp();
    EXPECT_FALSE(registry->SpeedByLvlUp_Task);
    engine::FrameLoop::RunFrames(10, 1.0f / 60.0f);
    EXPECT_EQ(calls, 5);
}

// The pass reaches the farm's timers in hierarchy order (an object's own before its children's,
// the children in their order, whatever order they were made in) and none outside the farm's
// objects or below an inactive object.
TEST_F(MapRegistryTest, LevelUpPassReachesTheFarmsTimersInHierarchyOrder) {
    std::vector<std::string> reached;
    const auto timer = [&](engine::GameObject* object, std::string label) {
        auto* timed = object->AddComponent<Timed>();
        timed->finishes = false;
        timed->reached = &reached;
        timed->label = std::move(label);
    };
    engine::Transform* farm = registry->player_objects.Get();
    engine::GameObject* a = engine::GameObject::Create("a", farm);
    engine::GameObject* held = engine::GameObject::Create("held", farm);
    engine::GameObject* c = engine::GameObject::Create("c", farm);
    engine::GameObject* a1 = engine::GameObject::Create("a1", a->transform());
    engine::GameObject* a2 = engine::GameObject::Create("a2", a->transform());
    timer(a2, "a2");
    timer(a2, "a2 second");
    timer(engine::GameObject::Create("a11", a1->transform()), "a11");
    timer(a1, "a1");
    timer(a, "a");
    timer(engine::GameObject::Create("b1", held->transform()), "below inactive");
    held->SetActive(false);
    timer(c, "c");
    c->transform()->SetAsFirstSibling();
    timer(farm->gameObject(), "farm");
    timer(engine::GameObject::Create("elsewhere"), "elsewhere");
    timer(a2, "destroyed");
    engine::Destroy(a2->components().back().get());
    Frame();

    registry->StartSpeedByLvlUp();
    EXPECT_EQ(reached, (std::vector<std::string>{"farm", "c", "a", "a1", "a11", "a2", "a2 second"}));
}

}  // namespace
}  // namespace farm
