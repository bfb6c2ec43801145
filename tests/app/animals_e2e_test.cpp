// Animals end to end: the real game scene against the local server. Food dropped on the starter
// world's chicken and cow (the radial menu's drop: the item carried onto the animal, then let go)
// feeds them at a new player's level, from the food the barn starts with; the egg or the milk
// flies into the barn, and after a restart the server's farm still has the feeding and the
// product. On the built-in neighbour's farm a guest feeds a chicken without food, once.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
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

AnimalBehaviour* Animal(std::uint64_t mapId) {
    MapObjectsManager* map = MapObjectsManager::Singleton();
    return map ? map->GetMapObject<AnimalBehaviour>(mapId) : nullptr;
}

AnimalBehaviour* Chicken() {
    return Animal(CHICKEN);
}

// A starter animal, the food it eats, what it drops and the seconds to its next feeding.
struct Feeding {
    const char* name;
    std::uint64_t mapId;
    const char* serverKey;
    const char* food;
    const char* product;
    float interval;
};

const Feeding FEEDINGS[] = {
    {"Chicken", CHICKEN, "i_animal_white_chicken", FEED, EGG, 1200},
    {"Cow", MapObjectsManager::MAP_ID_FREE_COW, "i_animal_white_cow", "recipe_cow_feed", "material_milk",
     3600},
};

void PrintTo(const Feeding& feeding, std::ostream* out) {
    *out << feeding.name;
}

class AnimalsFeedingEndToEnd : public ::testing::TestWithParam<Feeding> {};

// The radial menu's drop of an item on an animal: carried onto its collider, then let go.
void Drop(const std::string& item, AnimalBehaviour* animal) {
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    engine::Collider2D* collider = animal->gameObject()->GetComponentInChildren<engine::Collider2D>(true);
    ASSERT_NE(collider, nullptr);
    hud->SetSelectedNameId(item);
    hud->SetClickSelected(collider->gameObject());
    hud->SetSelectedNameId(std::nullopt);
}

TEST_P(AnimalsFeedingEndToEnd, FoodDroppedOnTheAnimalSendsItsProductToTheBarnAndTheServerKeepsTheFeeding) {
    const Feeding& kind = GetParam();
    FarmSession session;
    ASSERT_TRUE(session.Start());
    ASSERT_EQ(farm::ProfileManager::Singleton()->level(), 1) << "a new player's level";
    StoragesManager* storages = StoragesManager::Singleton();
    AnimalBehaviour* animal = Animal(kind.mapId);
    ASSERT_NE(animal, nullptr);
    BaseAnimalBehaviour* feeding = animal->baseAnimalBehaviour.Get();
    ASSERT_TRUE(feeding->canFeed());
    const int products = storages->ItemCount(kind.product);
    const int food = storages->ItemCount(kind.food);
    ASSERT_GE(food, 1) << "the barn starts without " << kind.food;

    session.ClearRequests();
    Drop(kind.food, animal);
    EXPECT_TRUE(feeding->isEating());
    EXPECT_EQ(storages->ItemCount(kind.food), food - 1);
    const auto sent = session.Sent(std::string("Animals/work/") + kind.serverKey);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(sent[0]->url, "is_drop"), "1");

    // The product bursts out at the drop moment and flies into the barn.
    ASSERT_TRUE(session.RunUntil([&] { return !feeding->isEating(); }));
    EXPECT_EQ(storages->ItemCount(kind.product), products + 1);
    engine::Ref<farm::MovingObjectBehaviour> pickup;
    for (farm::MovingObjectBehaviour* moving : engine::FindObjectsOfType<farm::MovingObjectBehaviour>())
        if (moving->nameId() == kind.product) pickup = moving;
    ASSERT_TRUE(pickup) << "no " << kind.product << " pickup";
    const engine::Transform* barn = storages->TryGetTarget(kind.product);
    ASSERT_NE(barn, nullptr);
    engine::Vector3 last = pickup->transform()->position();
    ASSERT_TRUE(session.RunUntil([&] {
        if (pickup) last = pickup->transform()->position();
        return !pickup;
    }));
    const engine::Vector3 goal = barn->position();
    EXPECT_LT(std::hypot(last.x - goal.x, last.y - goal.y - 1), 1.0f)
        << "the product ended away from the barn";
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_TRUE(farm::UIManager::Singleton()->errorReports.empty());

    // The server kept it: after a restart the animal waits for its next feeding.
    ASSERT_TRUE(session.Restart());
    animal = Animal(kind.mapId);
    ASSERT_NE(animal, nullptr);
    feeding = animal->baseAnimalBehaviour.Get();
    EXPECT_EQ(feeding->feedings, 1);
    EXPECT_FALSE(feeding->canFeed());
    EXPECT_NEAR(feeding->leftTime, kind.interval, 30);
    EXPECT_EQ(StoragesManager::Singleton()->ItemCount(kind.product), products + 1);
    EXPECT_EQ(StoragesManager::Singleton()->ItemCount(kind.food), food - 1);
}

INSTANTIATE_TEST_SUITE_P(StarterAnimals, AnimalsFeedingEndToEnd, ::testing::ValuesIn(FEEDINGS),
                         [](const ::testing::TestParamInfo<Feeding>& info) {
                             return std::string(info.param.name);
                         });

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
