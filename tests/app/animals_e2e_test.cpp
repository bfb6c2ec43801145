// Animals end to end: the real game scene against the local server. Food dropped on the starter
// world's chicken (the radial menu's drop: the item carried onto the animal, then let go) feeds
// it; its egg flies into the barn, and after a restart the server's farm still has the feeding
// and the egg. On the built-in neighbour's farm a guest feeds a chicken without food, once.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/collider.h"
#include "game/core/main_manager.h"
#include "game/core/moving_object_behaviour.h"
#include "game/core/profile_manager.h"
#include "game/farming/animal_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/common/farm_session.h"

namespace {

using farm::AnimalBehaviour;
using farm::BaseAnimalBehaviour;
using farm::HudUIBehaviour;
using farm::MainManager;
using farm::MapObjectsManager;
using farm::StoragesManager;
using farm_test::FarmSession;

constexpr std::uint64_t CHICKEN = MapObjectsManager::MAP_ID_FREE_CHICKEN;
constexpr const char* FEED = "recipe_chicken_feed";
constexpr const char* EGG = "material_egg";

AnimalBehaviour* Chicken() {
    MapObjectsManager* map = MapObjectsManager::Singleton();
    return map ? map->GetMapObject<AnimalBehaviour>(CHICKEN) : nullptr;
}

// The radial menu's drop of an item on an animal: carried onto its collider, then let go.
void Drop(const std::string& item, AnimalBehaviour* animal) {
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    engine::Collider2D* collider = animal->gameObject()->GetComponentInChildren<engine::Collider2D>(true);
    ASSERT_NE(collider, nullptr);
    hud->SetSelectedNameId(item);
    hud->SetClickSelected(collider->gameObject());
    hud->SetSelectedNameId(std::nullopt);
}

TEST(AnimalsEndToEnd, FoodDroppedOnTheChickenSendsItsEggToTheBarnAndTheServerKeepsTheFeeding) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    StoragesManager* storages = StoragesManager::Singleton();
    AnimalBehaviour* chicken = Chicken();
    ASSERT_NE(chicken, nullptr);
    BaseAnimalBehaviour* feeding = chicken->baseAnimalBehaviour.Get();
    ASSERT_TRUE(feeding->canFeed());
    const int eggs = storages->ItemCount(EGG);
    const int feed = storages->ItemCount(FEED);
    ASSERT_GE(feed, 1);

    session.ClearRequests();
    Drop(FEED, chicken);
    EXPECT_TRUE(feeding->isEating());
    EXPECT_EQ(storages->ItemCount(FEED), feed - 1);
    const auto sent = session.Sent("Animals/work/i_animal_white_chicken");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(sent[0]->url, "is_drop"), "1");

    // The egg bursts out at the drop moment and flies into the barn.
    ASSERT_TRUE(session.RunUntil([&] { return !feeding->isEating(); }));
    EXPECT_EQ(storages->ItemCount(EGG), eggs + 1);
    engine::Ref<farm::MovingObjectBehaviour> egg;
    for (farm::MovingObjectBehaviour* pickup : engine::FindObjectsOfType<farm::MovingObjectBehaviour>())
        if (pickup->nameId() == EGG) egg = pickup;
    ASSERT_TRUE(egg) << "no egg pickup";
    const engine::Transform* barn = storages->TryGetTarget(EGG);
    ASSERT_NE(barn, nullptr);
    engine::Vector3 last = egg->transform()->position();
    ASSERT_TRUE(session.RunUntil([&] {
        if (egg) last = egg->transform()->position();
        return !egg;
    }));
    const engine::Vector3 goal = barn->position();
    EXPECT_LT(std::hypot(last.x - goal.x, last.y - goal.y - 1), 1.0f) << "the egg ended away from the barn";
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_TRUE(farm::UIManager::Singleton()->errorReports.empty());

    // The server kept it: after a restart the chicken waits for its next feeding.
    ASSERT_TRUE(session.Restart());
    chicken = Chicken();
    ASSERT_NE(chicken, nullptr);
    feeding = chicken->baseAnimalBehaviour.Get();
    EXPECT_EQ(feeding->feedings, 1);
    EXPECT_FALSE(feeding->canFeed());
    EXPECT_NEAR(feeding->leftTime, 1200, 30);
    EXPECT_EQ(StoragesManager::Singleton()->ItemCount(EGG), eggs + 1);
    EXPECT_EQ(StoragesManager::Singleton()->ItemCount(FEED), feed - 1);
}

TEST(AnimalsEndToEnd, AGuestFeedsTheNeighboursChickenOnceWithoutFood) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    MainManager* main = MainManager::Singleton();
    StoragesManager* storages = StoragesManager::Singleton();
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    ASSERT_TRUE(session.VisitNeighbour());

    AnimalBehaviour* chicken = Chicken();
    ASSERT_NE(chicken, nullptr);
    BaseAnimalBehaviour* feeding = chicken->baseAnimalBehaviour.Get();
    EXPECT_TRUE(feeding->canFeed()) << "every animal of a visited farm can be fed at once";
    const int energy = hud->energy();
    const int feed = storages->ItemCount(FEED);
    const int eggs = storages->ItemCount(EGG);
    const int xp = farm::ProfileManager::Singleton()->xp();

    session.ClearRequests();
    Drop(FEED, chicken);
    EXPECT_TRUE(feeding->isEating());
    EXPECT_EQ(hud->energy(), energy - 1);
    EXPECT_EQ(storages->ItemCount(FEED), feed) << "the guest's food is not taken";
    const auto sent = session.Sent("Guest/save_friend_help");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(sent[0]->url, "object_ids"), "i_animal_white_chicken");
    EXPECT_EQ(FarmSession::QueryField(sent[0]->url, "friend_id"), "Sam");
    ASSERT_TRUE(session.RunUntil([&] { return !feeding->isEating(); }));
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_TRUE(farm::UIManager::Singleton()->errorReports.empty()) << "the server took the help";
    EXPECT_EQ(storages->ItemCount(EGG), eggs) << "no goods for the guest";
    EXPECT_EQ(farm::ProfileManager::Singleton()->xp(), xp + main->settings.neighbour.drop_xp);

    // Once per visit.
    session.ClearRequests();
    Drop(FEED, chicken);
    EXPECT_FALSE(feeding->isEating());
    EXPECT_TRUE(session.Commands().empty());
    EXPECT_EQ(hud->energy(), energy - 1);
}

}  // namespace
