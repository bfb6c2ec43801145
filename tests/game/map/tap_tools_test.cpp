// The map tools and the move toolbar: picking an object up shows it on the toolbar, apply follows
// the validity of its spot, and the buttons drop, turn or put it back.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "game/core/store_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/production_behaviour.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/decoration_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/map/tools_ui_behaviour.h"
#include "game/ui/message_ui.h"
#include "tests/engine/core/core_fixture.h"

namespace farm {
namespace {

using engine::Vector2Int;

class MapToolsTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        registry = managers->AddComponent<MapObjectsManager>();
        terrain = managers->AddComponent<TerrainManager>();
        terrain->Initialize();
        hud = managers->AddComponent<HudUIBehaviour>();
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        tools = ToolsUIBehaviour::Build(canvas->transform());
        hud->toolsUIBehaviour = tools;
    }

    // A placed object as its template builds it: a root named by the name id and a component
    // node with the tag, both components and the highlight.
    MapObjectBehaviour* Place(std::uint64_t mapId, const std::string& nameId, Vector2Int size, Vector2Int at,
                              const std::string& tag = "Decoration") {
        engine::GameObject* root = engine::GameObject::Create(nameId);
        engine::GameObject* node = engine::GameObject::Create("object", root->transform());
        node->tag = tag;
        auto* base = node->AddComponent<BaseMapObjectBehaviour>();
        base->name_id = nameId;
        auto* placement = node->AddComponent<MapObjectBehaviour>();
        placement->baseMapObjectBehaviour = base;
        placement->m_Size = size;
        placement->selection = engine::GameObject::Create("selection", node->transform())
                                   ->AddComponent<engine::SpriteRenderer>();
        MapObjectBehaviour::Data data;
        data.map_id = mapId;
        data.name_id = nameId;
        data.x = at.x;
        data.y = at.y;
        placement->SetData(data);
        return placement;
    }
    bool Shown() const { return tools->gameObject()->activeSelf(); }
    bool ApplyEnabled() const { return tools->applyButton->interactable(); }
    static void Click(engine::Button* button) { button->onClick.Invoke(); }

    MapObjectsManager* registry = nullptr;
    TerrainManager* terrain = nullptr;
    HudUIBehaviour* hud = nullptr;
    ToolsUIBehaviour* tools = nullptr;
};

TEST_F(MapToolsTest, APickedUpObjectRidesTheToolbarWhoseApplyFollowsItsSpotAndDropsIt) {
    EXPECT_FALSE(Shown());
    Place(20001, "decoration_bench", {1, 1}, {6, 0});
    MapObjectBehaviour* bench = Place(10001, "decoration_bench", {2, 2}, {0, 0});

    // A long press names the tapped collider's object; its root's placement component is taken.
    registry->SelectMoving(bench->gameObject());
    EXPECT_EQ(registry->movingMapObjectBehaviour(), bench);
    EXPECT_TRUE(bench->m_Moving);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(tools->mapObjectBehaviour(), bench);
    // Only a finger still down keeps dragging it (the camera's long press); none is down here.
    EXPECT_FALSE(tools->raycastBlockerUIBehaviour->isPointerDown);
    EXPECT_TRUE(ApplyEnabled());
    Frame(30);  // the pick-up transition

    bench->SetMoveBottomIndexes({1, 1});  // the first tile after the pick-up is only remembered
    bench->SetMoveBottomIndexes({5, 0});  // over the neighbour
    Frame();
    EXPECT_FALSE(ApplyEnabled());
    bench->SetMoveBottomIndexes({3, 3});
    Frame();
    EXPECT_TRUE(ApplyEnabled());

    Click(tools->applyButton.Get());
    EXPECT_FALSE(bench->m_Moving);
    EXPECT_EQ(bench->bottomIndexes(), (Vector2Int{3, 3}));
    EXPECT_TRUE(terrain->GetTile({4, 4})->HasMapId(10001));
    EXPECT_FALSE(terrain->GetTile({0, 0})->HasMapId(10001));
    EXPECT_EQ(registry->movingMapObjectBehaviour(), nullptr);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(tools->mapObjectBehaviour(), nullptr);
}

TEST_F(MapToolsTest, RotatingTwiceGivesTheRotationBackAndCancelPutsTheObjectBackAsItStood) {
    MapObjectBehaviour* shed = Place(10001, "decoration_shed", {2, 3}, {0, 0});
    registry->SelectMoving(shed->gameObject());
    Frame(30);  // the pick-up transition
    Click(tools->rotateButton.Get());
    EXPECT_TRUE(shed->isRotated);
    EXPECT_EQ(shed->m_Size, (Vector2Int{3, 2}));
    Click(tools->rotateButton.Get());
    EXPECT_FALSE(shed->isRotated);
    EXPECT_EQ(shed->m_Size, (Vector2Int{2, 3}));

    Click(tools->rotateButton.Get());
    shed->SetMoveBottomIndexes({1, 1});
    shed->SetMoveBottomIndexes({8, 8});
    EXPECT_EQ(shed->transform()->parent()->position(), TerrainManager::GetPosition(Vector2Int{8, 8}));
    Click(tools->cancelButton.Get());
    EXPECT_FALSE(shed->m_Moving);
    EXPECT_FALSE(shed->isRotated);
    EXPECT_EQ(shed->m_Size, (Vector2Int{2, 3}));
    EXPECT_EQ(shed->bottomIndexes(), (Vector2Int{0, 0}));
    EXPECT_EQ(shed->transform()->parent()->position(), TerrainManager::GetPosition(Vector2Int{0, 0}));
    EXPECT_TRUE(terrain->GetTile({1, 2})->HasMapId(10001));
    EXPECT_FALSE(terrain->GetTile({8, 8})->HasMapId(10001));
    EXPECT_EQ(registry->movingMapObjectBehaviour(), nullptr);
    EXPECT_FALSE(Shown());

    // Nothing under the press: nothing is picked up and the toolbar stays hidden.
    registry->SelectMoving(nullptr);
    EXPECT_EQ(registry->movingMapObjectBehaviour(), nullptr);
    EXPECT_FALSE(Shown());
}

// Which of sell and to-inventory the toolbar offers, by the object's kind, state and price; apply,
// cancel and rotate always show.
TEST_F(MapToolsTest, TheToolbarOffersSellAndToInventoryByKindStateAndPrice) {
    StoreManager* store = registry->gameObject()->AddComponent<StoreManager>();
    StoreManager::Info info;
    const auto decoration = [](const char* name, int coins) {
        DecorationBehaviour::Info d;
        d.name_id = name;
        d.cost = {{"coins", coins}};
        return d;
    };
    info.decorations = {decoration("decoration_bench", 50), decoration("decoration_flag", 0)};
    ProductionBehaviour::Info mill;
    mill.name_id = "production_feed_mill";
    mill.costs = {{{{"coins", 10}}, 1}};
    ProductionBehaviour::Info freeMill;
    freeMill.name_id = "production_free_mill";
    freeMill.costs = {{{{"coins", 0}}, 1}};
    info.productions = {mill, freeMill};
    AutoBuildingBehaviour::Info forGood;
    forGood.name_id = "autobuilding_beehive";
    forGood.lifeTime = 0;
    AutoBuildingBehaviour::Info expiring;
    expiring.name_id = "autobuilding_balloon";
    expiring.lifeTime = 3600;
    info.autoBuildings = {forGood, expiring};
    store->SetInfo(info);

    struct Row {
        const char* nameId;
        const char* tag;
        bool sell, toInventory;
    };
    const Row rows[] = {
        {"field", "Field", true, false},                         // an unripe (here empty) field
        {"decoration_bench", "Decoration", true, true},          // priced
        {"decoration_flag", "Decoration", false, true},          // free: stored, not sold
        {"production_feed_mill", "Production", true, false},     // priced
        {"production_free_mill", "Production", false, false},    // free
        {"autobuilding_beehive", "AutoBuilding", false, true},   // stays for good
        {"autobuilding_balloon", "AutoBuilding", false, false},  // expires
        {"autobuilding_unknown", "AutoBuilding", false, false},  // no catalogue record
        {"storage_barn", "Storage", false, false},
        {"tree_apple", "Tree", false, false},
    };
    std::uint64_t id = 10001;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nameId);
        const std::uint64_t mapId = id++;
        MapObjectBehaviour* object =
            Place(mapId, row.nameId, {1, 1}, {static_cast<int>(mapId % 20) * 2, 10}, row.tag);
        if (std::string(row.tag) == "Field") object->gameObject()->AddComponent<FieldBehaviour>();
        if (std::string(row.tag) == "AutoBuilding")
            object->gameObject()->AddComponent<AutoBuildingBehaviour>();
        registry->SelectMoving(object->gameObject());
        EXPECT_EQ(tools->sellButton->gameObject()->activeSelf(), row.sell);
        EXPECT_EQ(tools->toInventoryButton->gameObject()->activeSelf(), row.toInventory);
        for (const auto* always : {&tools->applyButton, &tools->cancelButton, &tools->rotateButton})
            EXPECT_TRUE((*always)->gameObject()->activeSelf());
        Click(tools->cancelButton.Get());
        // The same object being placed as new offers neither.
        EXPECT_FALSE(ToolsUIBehaviour::SellShown(*object, true));
        EXPECT_FALSE(ToolsUIBehaviour::ToInventoryShown(*object, true));
    }
}

// The registry's sorted production list through the tools: a completed building placed joins it
// (one under construction does not), a moved one re-sorts it, a sold one leaves it.
TEST_F(MapToolsTest, ProductionBuildingsJoinTheListWhenPlacedFollowTheirMovesAndLeaveWhenSold) {
    const auto building = [this](std::uint64_t mapId, Vector2Int at, bool completed) {
        MapObjectBehaviour* object = Place(mapId, "production_mill", {1, 1}, at, "Production");
        auto* production = object->gameObject()->AddComponent<ProductionBehaviour>();
        auto* queue = object->gameObject()->AddComponent<BaseProductionBehaviour>();
        if (completed) production->SetBuiltFromStart();
        return std::pair{object, queue};
    };
    const auto listed = [this] {
        std::vector<BaseProductionBehaviour*> out;
        for (const auto& ref : registry->sortedBaseProductionBehaviours) out.push_back(ref.Get());
        return out;
    };
    const auto [west, westQueue] = building(10001, {0, 0}, true);
    registry->sortedBaseProductionBehaviours.emplace_back(westQueue);

    const auto [east, eastQueue] = building(10002, {8, 0}, true);
    registry->m_NewMapObjectBehaviour = east;
    registry->ToolsApply();
    EXPECT_EQ(listed(), (std::vector{westQueue, eastQueue}));
    const auto [site, siteQueue] = building(10003, {4, 0}, false);
    registry->m_NewMapObjectBehaviour = site;
    registry->ToolsApply();
    EXPECT_EQ(listed(), (std::vector{westQueue, eastQueue})) << "under construction: not listed";

    registry->SelectMoving(west->gameObject());
    Frame(30);  // the pick-up transition
    west->SetMoveBottomIndexes({1, 1});
    west->SetMoveBottomIndexes({12, 0});
    Frame();
    registry->ToolsApply();
    ASSERT_EQ(west->bottomIndexes(), (Vector2Int{12, 0}));
    EXPECT_EQ(listed(), (std::vector{eastQueue, westQueue})) << "the list follows the move";

    registry->Sell(*east, false, std::nullopt);
    EXPECT_EQ(listed(), (std::vector{westQueue}));
}

// Where the bar stands on a 1280 x 720 screen, for a bar of 300 x 76: the object's badge point,
// lowered to just above a low picture, and always wholly on the screen.
TEST(ToolbarPlacement, TheBarStandsAboveTheObjectsPictureAndOnTheScreen) {
    const engine::Vector2 bar{300, 76}, screen{1280, 720};
    constexpr float SHIELD = ToolsUIBehaviour::SHIELD_OFFSET;
    struct Case {
        const char* what;
        engine::Vector3 node;
        std::optional<float> top;
        engine::Vector3 expected;
    };
    const Case cases[] = {
        {"no picture: the badge point", {640, 300, 0}, std::nullopt, {640, 300 + SHIELD, 0}},
        {"a tall building: the badge point", {640, 200, 0}, 500.0f, {640, 200 + SHIELD, 0}},
        {"a low fence: just above its picture", {640, 300, 0}, 330.0f, {640, 330 + 12 + 38, 0}},
        {"near the top edge: brought down", {640, 650, 0}, std::nullopt, {640, 720 - 38, 0}},
        {"near the left edge: brought in", {40, 300, 0}, 330.0f, {150, 380, 0}},
        {"near the right edge: brought in", {1270, 300, 0}, 330.0f, {1130, 380, 0}},
    };
    for (const Case& c : cases) {
        const engine::Vector3 at = ToolsUIBehaviour::BarPosition(c.node, c.top, bar, screen);
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.what;
    }
}

// The bar over a carried object's picture whose metadata records the rectangle of its opaque
// pixels: the bar stands BAR_GAP (12) above the topmost opaque row, not above the transparent
// margin over it; a picture without that record counts whole. Without a camera world units are
// screen pixels; the picture is 100 pixels wide at 1 pixel a unit, its pivot a quarter up.
TEST_F(MapToolsTest, TheBarStandsOverTheTopmostOpaqueRowOfThePicture) {
    struct Case {
        const char* what;
        int height;
        std::optional<engine::Rect> opaque;
        float expected;  // the bar's centre, 38 above its lower edge
    };
    const Case cases[] = {
        // 120 rows from 70 to 190 over the node at 100.
        {"a margin of 40 rows on top", 120, engine::Rect{10, 40, 80, 80}, 150 + 12 + 38},
        {"no margin", 120, engine::Rect{0, 0, 100, 120}, 190 + 12 + 38},
        {"no record: the whole picture", 120, std::nullopt, 190 + 12 + 38},
        // 1000 rows up to 850, opaque up to 750: above the badge point, which the bar keeps.
        {"taller than the screen", 1000, engine::Rect{0, 100, 100, 900},
         100 + ToolsUIBehaviour::SHIELD_OFFSET},
    };
    int placed = 0;
    for (const Case& c : cases) {
        MapObjectBehaviour* bench = Place(10001 + placed, "decoration_bench", {1, 1}, {2 * placed, 0});
        ++placed;
        bench->transform()->parent()->SetPosition({640, 100, 0});
        auto texture = engine::Texture::Create(100, c.height, std::vector<std::uint8_t>(100u * c.height * 4));
        auto* picture =
            engine::GameObject::Create("sprite", bench->transform())->AddComponent<engine::SpriteRenderer>();
        picture->SetSprite(engine::Sprite::Create(texture, {0, 0, 100, static_cast<float>(c.height)},
                                                  {0.5f, 0.25f}, 1, {}, "decoration_bench", c.opaque));
        bench->baseMapObjectBehaviour->spriteRenderer = picture;

        tools->SetMapObjectBehaviour(bench);
        const engine::Vector3 at = tools->applyButton->transform()->parent()->position();
        EXPECT_FLOAT_EQ(at.x, 640) << c.what;
        EXPECT_FLOAT_EQ(at.y, c.expected) << c.what;
        tools->SetMapObjectBehaviour(nullptr);
    }
}

}  // namespace
}  // namespace farm
