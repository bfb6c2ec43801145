// The mine and an auto-building on the starter world, in the real game scene against the local
// server: a tap on the locked mine opens its construction window, whose button pays the bolt and
// opens the mine; a tool dragged from the item menu onto it is spent and its finds reach the barn
// once the digging is over; a tap on the ready growth lab collects its product; after a restart
// the server's inventory agrees, the mine is still open and the lab waits for its next product.
// The lab put away counts on the inventory's badge and is placed again from the inventory window,
// to produce anew from its placing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "game/core/profile_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/outmap_mine_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/inventory_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/map/terrain_manager.h"
#include "game/map/tools_ui_behaviour.h"
#include "game/progression/unlock_ui_behaviour.h"
#include "game/ui/input_range_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "tests/common/farm_session.h"

namespace {

using farm::AutoBuildingBehaviour;
using farm::MapObjectsManager;
using farm::ProfileManager;
using farm_test::FarmSession;

int Count(const char* name) {
    const ProfileManager* profile = ProfileManager::Singleton();
    return profile ? profile->ItemCount(name) : -1;
}

AutoBuildingBehaviour* Lab() {
    for (AutoBuildingBehaviour* b : engine::FindObjectsOfType<AutoBuildingBehaviour>())
        if (b->info.name_id == "autobuilding_speed_grow_lab") return b;
    return nullptr;
}

engine::Vector2 ScreenPointOf(const engine::Component* widget) {
    const engine::Vector3 at = widget->transform()->position();
    return {at.x, at.y};
}

TEST(MineEndToEndTest, TheMineIsBuiltAndDugTheReadyLabPaysOutAndTheServerKeepsAll) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    MapObjectsManager* map = MapObjectsManager::Singleton();
    ASSERT_TRUE(map && map->mine);
    farm::OutmapMineBehaviour* mine = map->mine.Get();
    ASSERT_FALSE(map->IsUnlocked(MapObjectsManager::MAP_ID_MINE)) << "the starter world's mine is locked";
    EXPECT_EQ(mine->lastSkinName, farm::OutmapMineBehaviour::SKIN_DEFAULT);
    const int bolts = Count("material_bolt");
    const int planks = Count("material_plank");
    const int dynamite = Count("recipe_dynomite");
    const int speedgrow = Count("material_speedgrow");
    ASSERT_EQ(bolts, 1);
    ASSERT_EQ(dynamite, 1);

    // The item menu opens above the mine: the camera first brings the mine into the screen's
    // lower half.
    std::optional<engine::Vector2> minePoint = session.TapPointOf(mine->gameObject());
    ASSERT_TRUE(minePoint);
    session.Focus(session.WorldOf({minePoint->x, minePoint->y + 220}));
    minePoint = engine::Vector2{minePoint->x, minePoint->y - 220};

    // Locked, a tap opens the construction window, priced with the bolt the player holds.
    session.Tap(*minePoint);
    farm::UnlockUIBehaviour* window = farm::UIManager::Singleton()->unlockUI.Get();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(session.RunUntil([&] { return window->isActive(); }));
    session.Wait(0.5f);
    ASSERT_TRUE(window->canUnlock());
    EXPECT_EQ(window->m_RubyCount, 0);
    session.ClearRequests();
    session.Tap(ScreenPointOf(window->unlockButton()));
    ASSERT_TRUE(session.RunUntilIdle());
    const auto built = session.Sent("Crafting/complete_build");
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(built[0]->url, "building_id"), "i_outmap_mine");
    EXPECT_TRUE(map->IsUnlocked(MapObjectsManager::MAP_ID_MINE));
    EXPECT_EQ(mine->lastSkinName, farm::OutmapMineBehaviour::SKIN_UNLOCKED);
    EXPECT_EQ(Count("material_bolt"), bolts - 1);
    session.Wait(0.5f);
    EXPECT_FALSE(window->isActive());

    // Open, a tap opens the item menu with its tools.
    farm::RadialUIBehaviour* radial = farm::HudUIBehaviour::Singleton()->radialUIBehaviour.Get();
    ASSERT_NE(radial, nullptr);
    session.Tap(*minePoint);
    session.Frames(2);
    ASSERT_NE(radial->click(), nullptr);
    farm::DragDropElementUIBehaviour* tool = radial->GetElementByNameId("recipe_dynomite");
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(radial->GetElementByNameId("recipe_axe"), nullptr);
    session.Shot("mine.png");

    // The dynamite dragged out of the ring is spent at once; the finds come after the digging.
    session.ClearRequests();
    const engine::Vector3 at = tool->transform()->position();
    session.Down({at.x, at.y});
    session.DragTo(*minePoint, 6);
    session.Up(*minePoint);
    EXPECT_EQ(radial->click(), nullptr) << "the drop closes the menu";
    ASSERT_EQ(session.Sent("Crafting/mine").size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(session.Sent("Crafting/mine")[0]->url, "tool"), "recipe_dynomite");
    EXPECT_EQ(Count("recipe_dynomite"), dynamite - 1);
    ASSERT_TRUE(session.RunUntilIdle());
    session.Wait(1.5f);
    EXPECT_TRUE(mine->isMineAnimationEnd);
    EXPECT_EQ(Count("material_bolt"), bolts);
    EXPECT_EQ(Count("material_plank"), planks + 1);

    // The lab is ready: a tap collects its product and the next one is hours away.
    AutoBuildingBehaviour* lab = Lab();
    ASSERT_NE(lab, nullptr);
    EXPECT_TRUE(lab->canCollect());
    EXPECT_TRUE(lab->readyMark && lab->readyMark->activeSelf());
    const std::optional<engine::Vector2> labPoint = session.TapPointOf(lab->gameObject());
    ASSERT_TRUE(labPoint);
    session.Tap(*labPoint);
    ASSERT_EQ(session.Sent("Crafting/collectAutoProduce").size(), 1u);
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_EQ(Count("material_speedgrow"), speedgrow + 1);
    EXPECT_FALSE(lab->canCollect());
    const double now = farm::TimeManager::Singleton()->currentTime();
    EXPECT_GT(lab->produceTs, now + 3600);

    // The server kept all of it.
    ASSERT_TRUE(session.Restart());
    EXPECT_EQ(Count("recipe_dynomite"), dynamite - 1);
    EXPECT_EQ(Count("material_bolt"), bolts);
    EXPECT_EQ(Count("material_plank"), planks + 1);
    EXPECT_EQ(Count("material_speedgrow"), speedgrow + 1);
    ASSERT_NE(Lab(), nullptr);
    EXPECT_FALSE(Lab()->canCollect());
    EXPECT_TRUE(MapObjectsManager::Singleton()->IsUnlocked(MapObjectsManager::MAP_ID_MINE));
    EXPECT_EQ(MapObjectsManager::Singleton()->mine->lastSkinName, farm::OutmapMineBehaviour::SKIN_UNLOCKED);
}

TEST(MineEndToEndTest, TheLabPutAwayCountsOnTheBadgeAndIsPlacedAgainFromTheInventory) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    farm::HudUIBehaviour* hud = farm::HudUIBehaviour::Singleton();
    farm::InventoryUIBehaviour* inventory = farm::UIManager::Singleton()->inventoryUIBehaviour.Get();
    ASSERT_TRUE(hud && inventory);
    AutoBuildingBehaviour* lab = Lab();
    ASSERT_NE(lab, nullptr);
    const farm::MapObjectBehaviour* placement = lab->GetComponent<farm::MapObjectBehaviour>();
    ASSERT_NE(placement, nullptr);
    const engine::Vector2Int spot = placement->bottomIndexes();
    EXPECT_EQ(inventory->m_IndicatorValue(), 0);

    // Picked up, a building for good may go to the inventory; the badge counts it.
    const std::optional<engine::Vector2> at = session.TapPointOf(lab->gameObject());
    ASSERT_TRUE(at);
    session.LongPress(*at);
    session.Up(*at);
    farm::ToolsUIBehaviour* toolbar = hud->toolsUIBehaviour.Get();
    ASSERT_TRUE(toolbar && toolbar->toInventoryButton->gameObject()->activeInHierarchy());
    session.ClearRequests();
    session.Tap(FarmSession::ScreenOf(toolbar->toInventoryButton.Get()));
    ASSERT_TRUE(session.RunUntilIdle());
    const auto removed = session.Sent("Map/remove/building_speed_grow_lab_1");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(removed[0]->url, "sell_item"), "0");
    EXPECT_EQ(Lab(), nullptr);
    EXPECT_EQ(Count("autobuilding_speed_grow_lab"), 1);
    EXPECT_EQ(inventory->m_IndicatorValue(), 1);
    ASSERT_TRUE(hud->inventoryButton->gameObject()->activeInHierarchy());

    // The window lists it; dragged out onto the map, the row starts its placing and the closing
    // window clears the badge.
    session.Focus(farm::TerrainManager::GetPosition(spot));
    session.Tap(FarmSession::ScreenOf(hud->inventoryButton.Get()));
    ASSERT_TRUE(session.RunUntil(
        [&] {
            return inventory->baseUI && !inventory->baseUI->isInTransition() && inventory->baseUI->isActive();
        },
        10));
    ASSERT_EQ(inventory->mainScrollRectNameIds, (std::vector<std::string>{"autobuilding_speed_grow_lab"}));
    farm::InventoryElelmentUIBehaviour* row = nullptr;
    for (auto* r : inventory->GetComponentsInChildren<farm::InventoryElelmentUIBehaviour>())
        if (r->m_NameId == "autobuilding_speed_grow_lab") row = r;
    ASSERT_NE(row, nullptr);
    const engine::Vector3 p = row->rectTransform()->position();
    session.Down({p.x, p.y});
    session.DragTo({p.x, p.y + 360}, 8);
    session.Up({p.x, p.y + 360});
    session.Wait(0.5f);
    EXPECT_FALSE(inventory->baseUI->isActive());
    EXPECT_EQ(inventory->m_IndicatorValue(), 0);
    session.ClearRequests();
    ASSERT_TRUE(session.PlaceCarriedAt(spot));
    ASSERT_TRUE(session.RunUntilIdle());
    const auto placed = session.Sent("Shop/buy_product");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(placed[0]->url, "sname"), "building_speed_grow_lab");
    EXPECT_EQ(FarmSession::QueryField(placed[0]->url, "from_sklad"), "1");
    EXPECT_EQ(Count("autobuilding_speed_grow_lab"), 0);
    lab = Lab();
    ASSERT_NE(lab, nullptr);
    const double now = farm::TimeManager::Singleton()->currentTime();
    EXPECT_GT(lab->produceTs, now + 3600) << "its product counts from the placing";
    EXPECT_FALSE(lab->canCollect());

    ASSERT_TRUE(session.Restart());
    ASSERT_NE(Lab(), nullptr);
    EXPECT_EQ(Lab()->GetComponent<farm::MapObjectBehaviour>()->bottomIndexes(), spot);
    EXPECT_FALSE(Lab()->canCollect());
    EXPECT_EQ(farm::UIManager::Singleton()->inventoryUIBehaviour->m_IndicatorValue(), 0) << "kept at 0";
}

}  // namespace
