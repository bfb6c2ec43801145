// Animal houses end to end: the real game scene against the local server. The starter world's
// stable is tapped; its window buys the next slot, whose open slot leads to the shop at the horse;
// the horse bought there is placed, and the stable's first horse is fed its food. After a restart
// the server's farm still has the slot, both horses and the feeding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/render/collider.h"
#include "engine/ui/selectable.h"
#include "game/core/profile_manager.h"
#include "game/farming/animal_behaviour.h"
#include "game/farming/animal_house_behaviour.h"
#include "game/farming/animal_house_ui_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/map/tools_ui_behaviour.h"
#include "game/shop/shop_ui_behaviour.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "tests/common/farm_session.h"

namespace {

using engine::Vector2Int;
using farm::AnimalHouseBehaviour;
using farm::AnimalHouseUIBehaviour;
using farm::MapObjectBehaviour;
using farm::MapObjectsManager;
using farm::RareAnimalBehaviour;
using farm::TerrainManager;
using farm_test::FarmSession;

constexpr const char* HOUSE = "animalhouse_horse";
constexpr const char* HORSE = "rareanimal_horse";
constexpr const char* FEED = "recipe_horse_feed";

class AnimalHouseEndToEnd : public ::testing::Test {
protected:
    static AnimalHouseBehaviour* House() {
        return MapObjectsManager::Singleton()->GetMapObject<AnimalHouseBehaviour>(HOUSE);
    }
    static std::vector<RareAnimalBehaviour*> Horses() {
        return MapObjectsManager::Singleton()->GetMapObjects<RareAnimalBehaviour>(HORSE);
    }
    static AnimalHouseUIBehaviour* Window() { return farm::UIManager::Singleton()->animalHouseUI.Get(); }
    static bool Shown(const engine::Component* window) {
        const auto* base = window ? window->GetComponent<farm::BaseUIBehaviour>() : nullptr;
        return base != nullptr && base->gameObject()->activeInHierarchy() && base->isInteractable();
    }
    // A tap on a button of a window on the screen-space canvas.
    void Press(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->gameObject()->activeInHierarchy());
        const engine::Vector3 p = button->transform()->position();
        session.Tap({p.x, p.y});
    }
    // A free spot on open land for a footprint of that size.
    static Vector2Int FreeSpot(Vector2Int size) {
        const TerrainManager* terrain = TerrainManager::Singleton();
        for (int y = 26; y >= 16; --y)
            for (int x = -30; x < -18; ++x)
                if (terrain->IsEmptyOrOwn({x, y}, size, 0)) return {x, y};
        return {};
    }
    static engine::Vector3 CentreOf(Vector2Int to, Vector2Int size) {
        const engine::Vector2 half = TerrainManager::GetLocalTop(size.x, size.y) * 0.5f;
        return TerrainManager::GetPosition(to) + engine::Vector3{half.x, half.y, 0};
    }

    FarmSession session;
};

TEST_F(AnimalHouseEndToEnd, ASlotBoughtInTheStableIsFilledFromTheShopAndTheFedHorseIsKeptAfterARestart) {
    ASSERT_TRUE(session.Start());
    farm::ProfileManager* profile = farm::ProfileManager::Singleton();
    farm::StoragesManager* storages = farm::StoragesManager::Singleton();
    AnimalHouseBehaviour* house = House();
    ASSERT_NE(house, nullptr);
    ASSERT_EQ(Horses().size(), 1u);
    EXPECT_EQ(house->slots(), 1);
    const int coins = profile->coins;

    // The stable's window: the horse in slot 0, slot 1 offered for "slot_1"'s 200 coins.
    const std::optional<engine::Vector2> at = session.TapPointOf(house->gameObject());
    ASSERT_TRUE(at);
    session.Tap(*at);
    AnimalHouseUIBehaviour* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(session.RunUntil([&] { return Shown(window); }, 10));
    session.Shot("animal_house_window.png");
    farm::AnimalHouseElementUIBehaviour* slot1 = window->m_Elements.at(1).Get();
    ASSERT_TRUE(slot1->isNext());
    session.ClearRequests();
    Press(slot1->unlockButton.Get());
    EXPECT_EQ(house->slots(), 2);
    EXPECT_EQ(profile->coins, coins - 200);
    ASSERT_TRUE(session.RunUntilIdle());
    const auto unlocked = session.Sent("Rarebuildings/unlock_slot");
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(unlocked[0]->url, "building_id"), "building_horse_house_1");
    EXPECT_EQ(FarmSession::QueryField(unlocked[0]->url, "slot_id"), "slot_2");

    // The new open slot leads to the shop, which points at the horse.
    ASSERT_TRUE(slot1->button->interactable());
    Press(slot1->button.Get());
    farm::ShopUIBehaviour* shop = farm::UIManager::Singleton()->shopUI.Get();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(session.RunUntil([&] { return Shown(shop); }, 10));
    EXPECT_FALSE(window->gameObject()->activeInHierarchy());
    ASSERT_FALSE(shop->cells.empty());
    EXPECT_EQ(shop->cells.front().name_id, HORSE);
    EXPECT_TRUE(shop->cells.front().arrow);
    Press(shop->cells.front().button.Get());
    MapObjectsManager* map = MapObjectsManager::Singleton();
    ASSERT_TRUE(session.RunUntil([&] { return map->newMapObjectBehaviour() != nullptr; }, 5));
    MapObjectBehaviour* bought = map->newMapObjectBehaviour();
    const Vector2Int to = FreeSpot(bought->m_Size);
    // Pressed on the horse once the shop has gone, the finger carries it.
    ASSERT_TRUE(session.RunUntil([&] { return !shop->baseUI->isActive(); }, 5));
    const std::optional<engine::Vector2> press = session.TapPointOf(bought->gameObject());
    ASSERT_TRUE(press);
    const engine::Vector2 drop = session.ScreenOf(CentreOf(to, bought->m_Size));
    session.Down(*press);
    session.DragTo({drop.x + 30, drop.y}, 4);
    session.DragTo(drop, 4);
    session.Up(drop);
    ASSERT_EQ(bought->m_MoveBottomIndexes, to);
    session.ClearRequests();
    Press(farm::HudUIBehaviour::Singleton()->toolsUIBehaviour->applyButton.Get());
    ASSERT_TRUE(session.RunUntilIdle());
    const auto placed = session.Sent("Shop/buy_product");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(placed[0]->url, "sname"), "animal_rare_horse");
    EXPECT_EQ(Horses().size(), 2u);
    EXPECT_EQ(profile->coins, coins - 200 - 250);
    // The apply points the shop at the horse again, but the full stable takes no more.
    EXPECT_EQ(shop->search_name_id, std::optional<std::string>(HORSE));
    const std::vector<std::string> offers = shop->Offers();
    EXPECT_EQ(std::find(offers.begin(), offers.end(), HORSE), offers.end()) << "the stable is full";
    // The apply reopened the shop at the horse; closed, the map takes the finger again.
    if (shop->baseUI) shop->baseUI->Hide();
    session.Wait(1);

    // The stable's first horse eats its food, dropped on it as the item menu does.
    RareAnimalBehaviour* first = nullptr;
    for (RareAnimalBehaviour* horse : Horses())
        if (horse->mapObjectBehaviour() != bought) first = horse;
    ASSERT_NE(first, nullptr);
    farm::BaseAnimalBehaviour* feeding = first->baseAnimalBehaviour();
    ASSERT_TRUE(feeding->canFeed());
    const int feed = storages->ItemCount(FEED);
    ASSERT_GE(feed, 1);
    farm::HudUIBehaviour* hud = farm::HudUIBehaviour::Singleton();
    engine::Collider2D* collider = first->gameObject()->GetComponentInChildren<engine::Collider2D>(true);
    ASSERT_NE(collider, nullptr);
    session.ClearRequests();
    hud->SetSelectedNameId(FEED);
    hud->SetClickSelected(collider->gameObject());
    hud->SetSelectedNameId(std::nullopt);
    EXPECT_TRUE(feeding->isEating());
    EXPECT_EQ(storages->ItemCount(FEED), feed - 1);
    EXPECT_EQ(session.Sent("Animals/work/animal_rare_horse_1").size(), 1u);
    ASSERT_TRUE(session.RunUntil([&] { return !feeding->isEating(); }));
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_TRUE(farm::UIManager::Singleton()->errorReports.empty());

    // The server kept the slot, both horses and the feeding.
    ASSERT_TRUE(session.Restart());
    house = House();
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->slots(), 2);
    ASSERT_EQ(Horses().size(), 2u);
    int fed = 0;
    for (RareAnimalBehaviour* horse : Horses()) {
        farm::BaseAnimalBehaviour* f = horse->baseAnimalBehaviour();
        if (f->feedings == 1) {
            ++fed;
            EXPECT_FALSE(f->canFeed());
            EXPECT_NEAR(f->leftTime, 3600, 30);
        }
    }
    EXPECT_EQ(fed, 1);
    EXPECT_EQ(farm::ProfileManager::Singleton()->coins, coins - 200 - 250);
    EXPECT_EQ(farm::StoragesManager::Singleton()->ItemCount(FEED), feed - 1);
}

}  // namespace
