// Ownership limits: thresholds reached by level, fields by opened land, rare animals by their
// house's slots, and what is left.

#include <string>
#include <vector>

#include "economy_fixture.h"
#include "engine/json/record.h"
#include "game/farming/animal_house_behaviour.h"
#include "game/farming/production_behaviour.h"
#include "game/farming/tree_behaviour.h"
#include "game/farming/upgradable_behaviour.h"

namespace {

using farm::LimitsManager;
using farm::test::Json;

// Loads a small limits configuration and a catalogue with one tree, one production building and
// one animal house, all with thresholds low enough to trace by hand. The tests then move the
// level, the opened land or the objects on the map and read the limits back.
class LimitsTest : public farm::test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        LimitsManager::Info info;
        // The cow is listed twice on purpose, to show which entry counts. A failed assertion here
        // also keeps the test body from running on a half-filled configuration.
        ASSERT_TRUE(engine::FromJson(R"({"fields_start": 6, "fields_increase_territory": 2,
            "increases": [{"subtype": "cow", "lvls": [2, 5]}, {"subtype": "chicken", "lvls": [1, 3, 7]},
                          {"subtype": "cow", "lvls": [1]}]})",
                                     info));
        limits->SetInfo(info);

        farm::StoreManager::Info catalogue;
        farm::TreeBehaviour::Info tree;
        tree.name_id = "tree_apple";
        tree.increase_limit_lvls = {9, 11};
        catalogue.trees.push_back(tree);
        farm::ProductionBehaviour::Info mill;
        mill.name_id = "production_feed_mill";
        // Each step pairs a price with the level that unlocks the copy bought at that price: 4, 12
        // and 20.
        mill.costs = {{{{"coins", 100}}, 4}, {{{"coins", 500}}, 12}, {{{"ruby", 20}}, 20}};
        catalogue.productions.push_back(mill);
        farm::AnimalHouseBehaviour::Info house;
        house.name_id = "animalhouse_horse";
        // One slot to start with and two more with a price give the catalogue maximum of 3 that
        // the rare animal test expects.
        house.slots = farm::MainManager::Slots(1, {{{"coins", 500}}, {{"coins", 1000}}});
        catalogue.animalhouses.push_back(house);
        store->SetInfo(catalogue);
    }

    void AtLevel(int level) {
        // The flag is raised just around SetLevel, so the level is set as part of loading, and it
        // is down again before any limit is read.
        main->isLoading = true;
        profile->SetLevel(level);
        main->isLoading = false;
    }
};

TEST_F(LimitsTest, LeadingThresholdsReachedByTheLevel) {
    const std::vector<int> thresholds{1, 3, 7};
    // Reaching a threshold exactly counts, so level 3 already gives 2. Level 0 is below the first
    // threshold and gives 0.
    for (const auto& [level, reached] :
         std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {10, 3}}) {
        AtLevel(level);
        EXPECT_EQ(LimitsManager::CalculateLimit(thresholds), reached) << "level " << level;
    }
    EXPECT_EQ(LimitsManager::CalculateLimit(std::vector<int>{}), 0);
    AtLevel(4);
    // At level 4 the 1 is reached and the 5 is not, so counting stops there and the 3 behind it is
    // not looked at.
    EXPECT_EQ(LimitsManager::CalculateLimit(std::vector<int>{1, 5, 3}), 1)
        << "a later lower threshold does not count";
}

TEST_F(LimitsTest, ProductionCopiesUnlockWithTheirPriceSteps) {
    for (const auto& [level, copies] :
         std::vector<std::pair<int, int>>{{3, 0}, {4, 1}, {11, 1}, {12, 2}, {20, 3}}) {
        AtLevel(level);
        EXPECT_EQ(limits->GetLimit("production_feed_mill"), copies) << "level " << level;
    }
    // The maximum counts the price steps whatever the level; the current level is still 20 here,
    // but three steps exist in any case.
    EXPECT_EQ(limits->GetMaxLimit("production_feed_mill"), 3);
}

TEST_F(LimitsTest, AnimalsTreesAndFields) {
    AtLevel(5);
    // The lookup uses the subtype, the second part of the name, so colour and age make no
    // difference. The second cow entry, with level 1, is neither merged in nor put in place of the
    // first.
    EXPECT_EQ(limits->GetAnimalIncreseLvls("animal_cow_white_adult"), (std::vector<int>{2, 5}))
        << "a subtype listed again keeps its first entry";
    EXPECT_EQ(limits->GetLimit("animal_cow_white"), 2);
    EXPECT_EQ(limits->GetMaxLimit("animal_chicken_brown"), 3);
    EXPECT_EQ(limits->GetLimit("animal_goat_white"), 0) << "an unconfigured subtype allows nothing";
    // At level 5 the tree's first threshold of 9 is not reached. Level 11 reaches both 9 and 11,
    // which is also the maximum.
    EXPECT_EQ(limits->GetLimit("tree_apple"), 0);
    AtLevel(11);
    EXPECT_EQ(limits->GetLimit("tree_apple"), 2);
    EXPECT_EQ(limits->GetMaxLimit("tree_apple"), 2);

    // Fields depend on opened land: 6 + 3 * 2 = 12. The maximum takes 60 lands, so it is 6 + 120 =
    // 126.
    map->unlockedLandsCount = 3;
    EXPECT_EQ(limits->GetLimit("field"), 12);
    EXPECT_EQ(limits->GetMaxLimit("field"), 6 + 60 * 2);
}

TEST_F(LimitsTest, RareAnimalsAreLimitedByTheirHouseOnTheMap) {
    // With no house on the map the limit is 0, which already counts as reached, while the maximum
    // still comes from the catalogue.
    EXPECT_EQ(limits->GetLimit("rareanimal_horse"), 0);
    EXPECT_TRUE(limits->IsLimit("rareanimal_horse"));
    EXPECT_EQ(limits->GetMaxLimit("rareanimal_horse"), 3);
    // The house behaviour is added after Place has registered the object, and the limit still
    // finds it.
    auto* house = Place("animalhouse_horse", 900)->gameObject()->AddComponent<farm::AnimalHouseBehaviour>();
    farm::AnimalHouseBehaviour::Info info;
    info.name_id = "animalhouse_horse";
    info.slots = farm::MainManager::Slots(1, {});
    house->SetInfo(info);
    house->upgradableBehaviour()->SetLvl(1);
    // The limit follows the slots and level of the house that stands on the map, not the
    // catalogue's maximum of 3.
    EXPECT_EQ(limits->GetLimit("rareanimal_horse"), 2);
    EXPECT_EQ(limits->GetLimit("animalhouse_horse"), LimitsManager::ANIMAL_HOUSE_LIMIT);
    // The one house placed above already uses up the allowance.
    EXPECT_TRUE(limits->IsLimit("animalhouse_horse"));
}

TEST_F(LimitsTest, OwnedCountsAndWhatIsLeft) {
    AtLevel(5);
    Place("animal_cow_white_adult", 10);
    Place("animal_cow_brown_fair", 11);
    Place("animal_cow_black_adult", 12);
    EXPECT_EQ(limits->Exists("animal_cow_white"), 3) << "all colours and ages of a subtype count together";
    // Level 5 allows 2 cows and 3 stand on the map, so the plain difference would be -1.
    EXPECT_EQ(limits->IsLeft("animal_cow_white"), 0) << "never below 0";
    EXPECT_TRUE(limits->IsLimit("animal_cow_white"));

    AtLevel(11);
    // This object carries the tree's name but no tree behaviour, so it takes no place in the
    // count.
    Place("tree_apple", 20);
    farm::TreeBehaviour::Info apple;
    apple.name_id = "tree_apple";
    apple.harvests = 3;
    auto* withered = Place("tree_apple", 21)->gameObject()->AddComponent<farm::TreeBehaviour>();
    withered->SetInfo(apple);
    // With 3 of 3 harvests used the tree is withered. The tree with map id 22 has used none and is
    // the one that counts, which leaves 2 - 1 = 1.
    withered->harvests = 3;
    Place("tree_apple", 22)->gameObject()->AddComponent<farm::TreeBehaviour>()->SetInfo(apple);
    EXPECT_EQ(limits->Exists("tree_apple"), 1)
        << "a withered tree no longer counts; an object without a tree neither";
    EXPECT_EQ(limits->IsLeft("tree_apple"), 1);
}

TEST_F(LimitsTest, UnlimitedKinds) {
    // The empty name and "visitor" match no limited kind, and such names are unlimited rather than
    // forbidden. That differs from an animal whose subtype is not configured, which gets 0.
    for (const char* name : {"decoration_bench", "fence_white", "resource_speedgrow", "", "visitor"}) {
        EXPECT_EQ(limits->GetLimit(name), LimitsManager::NO_LIMIT) << name;
        EXPECT_EQ(limits->GetMaxLimit(name), LimitsManager::NO_LIMIT) << name;
        EXPECT_FALSE(limits->IsLimit(name)) << name;
    }
}

}  // namespace
