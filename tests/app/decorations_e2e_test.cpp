// Decorations, fences and the inventory window end to end: the real game scene against the local
// server, driven through the shop's buy action, the move toolbar and the player's finger. The
// starter world's own player buys a fence line and a haystack and places the bench again from the
// inventory; a richer player on open land joins a longer line with a turn and burns a campfire.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/json.hpp>

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/farming/storages_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/decoration_behaviour.h"
#include "game/map/fence_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/inventory_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/map/tools_ui_behaviour.h"
#include "game/net/www_manager.h"
#include "game/shop/shop_ui_behaviour.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "tests/common/farm_session.h"

namespace {

using engine::Vector2Int;
using farm::FenceBehaviour;
using farm::MapObjectBehaviour;
using farm::MapObjectsManager;
using farm::TerrainManager;
using farm_test::FarmSession;

// A player of level 6 with coins for the shop's decorations, on a farm whose land is open but
// for the far corner's patch.
class DecorationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.EditFixture("data.json", [](boost::json::value& world) {
            boost::json::array lands;
            for (int n = 1; n <= 63; ++n) lands.push_back(n);
            world.as_object()["Territories"] = lands;
            world.as_object()["profile"].as_object()["level"] = 8;
            world.as_object()["profile"].as_object()["coins"] = 1000;
        });
        ASSERT_TRUE(session.Start());
    }

    static MapObjectsManager* Map() { return MapObjectsManager::Singleton(); }
    static farm::ToolsUIBehaviour* Toolbar() {
        return farm::HudUIBehaviour::Singleton()->toolsUIBehaviour.Get();
    }
    static farm::ProfileManager* Profile() { return farm::ProfileManager::Singleton(); }
    void Press(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->gameObject()->activeInHierarchy());
        const engine::Vector3 p = button->transform()->position();
        session.Tap({p.x, p.y});
    }
    // Closes the shop that the apply of a decoration reopens (a little later), so the map takes
    // the finger again.
    void CloseShop() {
        farm::ShopUIBehaviour* shop = farm::UIManager::Singleton()->shopUI.Get();
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(
            session.RunUntil([&] { return shop->baseUI->isActive() && !shop->baseUI->isInTransition(); }, 5));
        shop->baseUI->Hide();
        ASSERT_TRUE(session.RunUntil([&] { return !shop->baseUI->isActive(); }, 5));
    }
    // Carries the new object on the toolbar to `to` with the finger, turns it when asked, and
    // applies it there.
    void PlaceNewAt(Vector2Int to, bool fromShop = true, bool rotated = false) {
        ASSERT_TRUE(session.PlaceCarriedAt(to, rotated));
        ASSERT_TRUE(session.RunUntilIdle());
        if (fromShop) CloseShop();
    }
    // Buys one of the shop's objects and places it at `to`, turned when asked.
    void Buy(const std::string& nameId, Vector2Int to, bool rotated = false) {
        session.Focus(TerrainManager::GetPosition(to));
        farm::StoreManager::Singleton()->BuyBaseUI(nameId, nullptr, {}, false);
        PlaceNewAt(to, true, rotated);
    }
    static std::vector<FenceBehaviour*> Fences() {
        std::vector<FenceBehaviour*> out;
        for (MapObjectBehaviour* m : Map()->GetMapObjects<MapObjectBehaviour>("fence"))
            if (auto* fence = m->GetComponent<FenceBehaviour>()) out.push_back(fence);
        return out;
    }
    static FenceBehaviour* FenceAt(Vector2Int bottom, bool rotated) {
        for (FenceBehaviour* fence : Fences()) {
            const MapObjectBehaviour* m = fence->GetComponent<MapObjectBehaviour>();
            if (m->bottomIndexes() == bottom && m->isRotated == rotated) return fence;
        }
        return nullptr;
    }
    // Bottom post, rails, top post: drawn or not.
    static std::vector<bool> Posts(const FenceBehaviour* fence) {
        std::vector<bool> out;
        for (const auto& part : fence->spriteRenderers) out.push_back(part->enabled());
        return out;
    }

    FarmSession session;
};

// Where the line stands: open land, empty, in the corner the camera starts near.
constexpr Vector2Int LINE{-28, 6};

// The starter world as it is: its player, at level 1 with 500 coins, on the land open from the
// start (tiles -32..-17 by 16..31).
class StarterDecorationsTest : public DecorationsTest {
protected:
    void SetUp() override { ASSERT_TRUE(session.Start()); }

    static bool Free(Vector2Int at, Vector2Int size) {
        return TerrainManager::Singleton()->IsEmptyOrOwn(at, size, 0);
    }
    // The first free run of `length` tiles along y; (0, 0), which is not open land, when none is.
    static Vector2Int FreeRun(int length) {
        for (int x = -31; x < -17; ++x)
            for (int y = 17; y + length <= 31; ++y)
                if (Free({x, y}, {1, length})) return {x, y};
        return {};
    }
    // A free spot for the footprint more than two tiles away from `except`.
    static Vector2Int FreeSpot(Vector2Int size, Vector2Int except) {
        for (int y = 30; y >= 16; --y)
            for (int x = -31; x < -17; ++x)
                if (std::abs(x - except.x) + std::abs(y - except.y) > 4 && Free({x, y}, size)) return {x, y};
        return {};
    }
};

TEST_F(StarterDecorationsTest, TheTileGridKnowsBothLengthsOfAFenceDesignBeforeAnySegmentIsMade) {
    // The starter farm has no fence, so no segment has woken; the grid asks the fences' rule.
    ASSERT_TRUE(Fences().empty());
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(FenceBehaviour::GetFenceNameIds("fence_long_white"), (Pair{"fence_white", "fence_long_white"}));
    EXPECT_EQ(FenceBehaviour::GetFenceNameIds("fence_white"), (Pair{"fence_white", "fence_long_white"}));
}

TEST_F(StarterDecorationsTest, AFenceLineAndAHaystackBoughtAtTheFirstLevelAreJoinedAndKept) {
    const Vector2Int line = FreeRun(4);
    ASSERT_NE(line, Vector2Int{}) << "the open land has a free run of four tiles";
    const Vector2Int haystack = FreeSpot({2, 2}, line);
    ASSERT_NE(haystack, Vector2Int{});
    const int coins = Profile()->coins;
    session.ClearRequests();
    Buy("fence_white", line);
    Buy("fence_white", {line.x, line.y + 1});
    Buy("fence_long_white", {line.x, line.y + 2});
    Buy("decoration_haystack", haystack);
    EXPECT_EQ(Profile()->coins, coins - 10 - 10 - 15 - 80);
    EXPECT_EQ(session.Sent("Shop/buy_product").size(), 4u);

    // The two short segments leave their top posts to the segment that continues them.
    const auto check = [&] {
        ASSERT_EQ(Fences().size(), 3u);
        FenceBehaviour* first = FenceAt(line, false);
        FenceBehaviour* second = FenceAt({line.x, line.y + 1}, false);
        FenceBehaviour* last = FenceAt({line.x, line.y + 2}, false);
        ASSERT_TRUE(first && second && last);
        EXPECT_EQ(Posts(first), (std::vector<bool>{true, true, false}));
        EXPECT_EQ(Posts(second), (std::vector<bool>{true, true, false}));
        EXPECT_EQ(Posts(last), (std::vector<bool>{true, true, true}));
        const MapObjectBehaviour* hay = Map()->GetMapObject<MapObjectBehaviour>("decoration_haystack");
        ASSERT_NE(hay, nullptr);
        EXPECT_EQ(hay->bottomIndexes(), haystack);
    };
    check();
    ASSERT_TRUE(session.Restart());
    session.Frames(3);
    check();
    EXPECT_EQ(Profile()->coins, coins - 115);
}

TEST_F(DecorationsTest, DecorationsAndAFenceLineArePlacedJoinedAndKeptAfterARestart) {
    const int coins = Profile()->coins;
    // Three short segments along y and a turned one at the line's end, then ornaments beside it.
    session.ClearRequests();
    Buy("fence_white", LINE);
    Buy("fence_white", {LINE.x, LINE.y + 1});
    Buy("fence_long_white", {LINE.x, LINE.y + 2});
    Buy("fence_white", {LINE.x, LINE.y + 4}, true);
    Buy("decoration_campfire", {LINE.x + 2, LINE.y + 1});
    Buy("decoration_haystack", {LINE.x + 2, LINE.y - 2});
    Buy("decorationtile_snow", {LINE.x + 1, LINE.y - 1});
    EXPECT_EQ(Profile()->coins, coins - 10 - 10 - 15 - 10 - 60 - 80 - 5);
    const auto bought = session.Sent("Shop/buy_product");
    ASSERT_EQ(bought.size(), 7u);
    EXPECT_EQ(FarmSession::QueryField(bought[0]->url, "sname"), "decoration_fence_white_short");
    EXPECT_EQ(FarmSession::QueryField(bought[2]->url, "sname"), "decoration_fence_white_long");
    EXPECT_EQ(FarmSession::QueryField(bought[3]->url, "corner"), "1");

    // The line draws one post per tile: each segment that another continues (upwards, or to the
    // right as the turned one at the end does) leaves its top post to it.
    const auto check = [&] {
        ASSERT_EQ(Fences().size(), 4u);
        FenceBehaviour* first = FenceAt(LINE, false);
        FenceBehaviour* second = FenceAt({LINE.x, LINE.y + 1}, false);
        FenceBehaviour* third = FenceAt({LINE.x, LINE.y + 2}, false);
        FenceBehaviour* turned = FenceAt({LINE.x, LINE.y + 4}, true);
        ASSERT_TRUE(first && second && third && turned);
        EXPECT_EQ(Posts(first), (std::vector<bool>{true, true, false}));
        EXPECT_EQ(Posts(second), (std::vector<bool>{true, true, false}));
        EXPECT_EQ(Posts(third), (std::vector<bool>{true, true, false}));
        EXPECT_EQ(Posts(turned), (std::vector<bool>{true, true, true}));
        // The campfire burns on the map.
        auto* campfire = Map()->GetMapObject<farm::DecorationBehaviour>("decoration_campfire");
        ASSERT_NE(campfire, nullptr);
        ASSERT_NE(campfire->m_FireSpriteRenderer.Get(), nullptr);
        EXPECT_TRUE(campfire->m_FireSpriteRenderer->enabled());
        EXPECT_EQ(Map()->GetMapObjects<MapObjectBehaviour>("decorationtile_snow").size(), 1u);
    };
    check();

    // The next run builds the same line, joined the same way.
    ASSERT_TRUE(session.Restart());
    session.Frames(3);
    check();
    EXPECT_EQ(Profile()->coins, coins - 190);
    session.Focus(TerrainManager::GetPosition({LINE.x + 1, LINE.y + 2}));
    if (farm::CameraManager* camera = farm::CameraManager::Singleton())
        camera->SetOrthographicSize(camera->minOrthographicSize());
    session.Frames(2);
    session.Shot("fences.png");
}

TEST_F(StarterDecorationsTest, ADecorationPutAwayIsPlacedBackFromTheInventoryWindowAndKept) {
    farm::HudUIBehaviour* hud = farm::HudUIBehaviour::Singleton();
    MapObjectBehaviour* bench = Map()->GetMapObject<MapObjectBehaviour>("decoration_bench");
    ASSERT_NE(bench, nullptr);
    // Placed back away from where it stood.
    const Vector2Int spot = FreeSpot(bench->m_Size, bench->bottomIndexes());
    ASSERT_NE(spot, Vector2Int{});
    EXPECT_FALSE(hud->inventoryButton->gameObject()->activeInHierarchy()) << "nothing is stored yet";

    // The bench goes to the inventory through the toolbar.
    const std::optional<engine::Vector2> at = session.TapPointOf(bench->gameObject());
    ASSERT_TRUE(at);
    session.LongPress(*at);
    session.Up(*at);
    Press(Toolbar()->toInventoryButton.Get());
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_EQ(farm::StoragesManager::Singleton()->ItemCount("decoration_bench"), 1);
    EXPECT_TRUE(hud->inventoryButton->gameObject()->activeInHierarchy());

    // The next run still has it; the HUD's button reloads the inventory and opens the window.
    ASSERT_TRUE(session.Restart());
    hud = farm::HudUIBehaviour::Singleton();
    farm::InventoryUIBehaviour* inventory = farm::UIManager::Singleton()->inventoryUIBehaviour.Get();
    ASSERT_NE(inventory, nullptr);
    ASSERT_TRUE(hud->inventoryButton->gameObject()->activeInHierarchy());
    session.Focus(TerrainManager::GetPosition(spot));
    session.ClearRequests();
    Press(hud->inventoryButton.Get());
    ASSERT_TRUE(session.RunUntil(
        [&] {
            return inventory->baseUI && !inventory->baseUI->isInTransition() && inventory->baseUI->isActive();
        },
        10));
    EXPECT_EQ(session.Sent("Sklad/get_sklad").size(), 1u);
    EXPECT_EQ(inventory->mainScrollRectNameIds, (std::vector<std::string>{"decoration_bench"}));
    EXPECT_EQ(inventory->nameText->text(), "Inventory");
    farm::InventoryElelmentUIBehaviour* row = nullptr;
    for (auto* r : inventory->GetComponentsInChildren<farm::InventoryElelmentUIBehaviour>())
        if (r->m_NameId == "decoration_bench") row = r;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameText->text(), "Bench");
    EXPECT_EQ(row->countText->text(), "x1");
    session.Shot("inventory_window.png");

    // Dragged up out of the window onto the map, the row starts the bench's placement from the
    // inventory; placed, it costs nothing and the server is told where it came from.
    const engine::Vector3 p = row->rectTransform()->position();
    const int coins = Profile()->coins;
    session.Down({p.x, p.y});
    session.DragTo({p.x, p.y + 360}, 8);
    session.Up({p.x, p.y + 360});
    session.Wait(0.5f);
    EXPECT_FALSE(inventory->baseUI->isActive());
    EXPECT_TRUE(Map()->isInventory);
    ASSERT_NE(Map()->newMapObjectBehaviour(), nullptr);
    session.ClearRequests();
    PlaceNewAt(spot, false);
    const auto placed = session.Sent("Shop/buy_product");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(placed[0]->url, "from_sklad"), "1");
    EXPECT_EQ(Profile()->coins, coins);
    EXPECT_EQ(farm::StoragesManager::Singleton()->ItemCount("decoration_bench"), 0);
    EXPECT_FALSE(hud->inventoryButton->gameObject()->activeInHierarchy());

    ASSERT_TRUE(session.Restart());
    MapObjectBehaviour* kept =
        MapObjectsManager::Singleton()->GetMapObject<MapObjectBehaviour>("decoration_bench");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->bottomIndexes(), spot);
    EXPECT_EQ(farm::StoragesManager::Singleton()->ItemCount("decoration_bench"), 0);
}

// Bought by a tap on its shop cell, a fence waits on the free place nearest to the middle of the
// screen, its footprint lit as free and its toolbar on the screen; a tap elsewhere on the map
// leaves it where it waits; carried to a spot and applied, it is bought and the server keeps it.
TEST_F(StarterDecorationsTest, AFenceTappedInTheShopWaitsInViewOnAFreePlaceAndIsPlacedThroughItsToolbar) {
    farm::HudUIBehaviour* hud = farm::HudUIBehaviour::Singleton();
    farm::ShopUIBehaviour* shop = farm::UIManager::Singleton()->shopUI.Get();
    ASSERT_NE(shop, nullptr);
    Press(hud->shopButton.Get());
    ASSERT_TRUE(session.RunUntil([&] { return FarmSession::Shown(shop->baseUI.Get()); }, 5));
    const farm::ShopUIBehaviour::Cell* cell = nullptr;
    for (const auto& c : shop->cells)
        if (c.name_id == "fence_white") cell = &c;
    ASSERT_NE(cell, nullptr);
    Press(cell->button.Get());
    ASSERT_TRUE(
        session.RunUntil([&] { return Map()->newMapObjectBehaviour() && !shop->baseUI->isActive(); }, 5));
    MapObjectBehaviour* fence = Map()->newMapObjectBehaviour();
    ASSERT_TRUE(session.RunUntil([] { return !farm::CameraManager::Singleton()->isMoving(); }, 5));
    session.Frames(1);

    const Vector2Int waits = fence->m_MoveBottomIndexes;
    EXPECT_TRUE(Free(waits, fence->m_Size)) << waits.x << "," << waits.y;
    EXPECT_TRUE(fence->m_CanBeMoved);
    ASSERT_NE(fence->selection.Get(), nullptr);
    EXPECT_TRUE(fence->selection->gameObject()->activeInHierarchy()) << "the footprint is drawn";
    EXPECT_EQ(fence->selection->color(), MapObjectBehaviour::SELECTION_COLOR_MOVABLE);
    const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height())};
    const engine::Vector2 seen = session.ScreenOf(fence->transform()->position());
    EXPECT_TRUE(screen.Contains(seen)) << seen.x << "," << seen.y;
    for (engine::Button* button :
         {Toolbar()->cancelButton.Get(), Toolbar()->applyButton.Get(), Toolbar()->rotateButton.Get()}) {
        const engine::Rect r = button->GetComponent<engine::RectTransform>()->WorldBounds();
        EXPECT_TRUE(screen.Contains({r.xMin(), r.yMin()}) && screen.Contains({r.xMax(), r.yMax()}))
            << button->gameObject()->name << " off the screen";
    }
    EXPECT_TRUE(Toolbar()->applyButton->interactable());

    // The lifted finger of the purchase carries nothing: the next tap elsewhere leaves it waiting.
    const Vector2Int spot = FreeSpot(fence->m_Size, waits);
    ASSERT_NE(spot, Vector2Int{});
    session.Tap(session.ScreenOf(TerrainManager::GetPosition(spot)));
    EXPECT_EQ(fence->m_MoveBottomIndexes, waits);
    EXPECT_EQ(Map()->newMapObjectBehaviour(), fence);

    session.ClearRequests();
    PlaceNewAt(spot);
    EXPECT_EQ(session.Sent("Shop/buy_product").size(), 1u);
    ASSERT_TRUE(session.Restart());
    const auto fences = Fences();
    ASSERT_EQ(fences.size(), 1u);
    EXPECT_EQ(fences.front()->GetComponent<MapObjectBehaviour>()->bottomIndexes(), spot);
}

// A window shown while an object is carried puts it back where it stood, its toolbar emptied, and
// reports nothing: it would stay lifted and red with no toolbar left to drop it.
TEST_F(StarterDecorationsTest, AWindowShownWhileAnObjectIsCarriedPutsItBack) {
    MapObjectBehaviour* bench = Map()->GetMapObject<MapObjectBehaviour>("decoration_bench");
    ASSERT_NE(bench, nullptr);
    const Vector2Int from = bench->bottomIndexes();
    const std::optional<engine::Vector2> at = session.TapPointOf(bench->gameObject());
    ASSERT_TRUE(at);
    session.LongPress(*at);
    session.DragTo({at->x + 160, at->y - 90}, 8);
    session.Up({at->x + 160, at->y - 90});
    ASSERT_TRUE(bench->m_Moving);
    ASSERT_NE(bench->m_MoveBottomIndexes, from);
    ASSERT_EQ(Toolbar()->mapObjectBehaviour(), bench);

    session.ClearRequests();
    Press(farm::HudUIBehaviour::Singleton()->shopButton.Get());
    EXPECT_FALSE(bench->m_Moving);
    EXPECT_EQ(bench->bottomIndexes(), from);
    EXPECT_EQ(Toolbar()->mapObjectBehaviour(), nullptr);
    EXPECT_FALSE(bench->selection->gameObject()->activeInHierarchy());
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_TRUE(session.Sent("Map/update").empty());
}

// The shop offers what the player's level allows: the starter world's cow comes at level 4, so a
// new player is not offered one that the server refuses to sell.
TEST_F(StarterDecorationsTest, TheShopOffersNoAnimalAboveThePlayersLevel) {
    const std::vector<std::string> offers = farm::UIManager::Singleton()->shopUI->Offers();
    EXPECT_NE(std::find(offers.begin(), offers.end(), "fence_white"), offers.end());
    for (const std::string& name : offers) EXPECT_EQ(name.find("animal_cow"), std::string::npos) << name;
    Profile()->SetLevel(4);
    const std::vector<std::string> later = farm::UIManager::Singleton()->shopUI->Offers();
    EXPECT_TRUE(std::any_of(later.begin(), later.end(),
                            [](const std::string& name) { return name.find("animal_cow") == 0; }));
}

}  // namespace
