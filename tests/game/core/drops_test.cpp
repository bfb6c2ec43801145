// Drop tables, coin icons and weighted rolls.

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "game/core/drops.h"
#include "game/core/profile_manager.h"
#include "game/records/records.h"

namespace {

using farm::Drops;
using farm::ProfileManager;
using Item = farm::records::Item;
using Resource = farm::records::Resource;

// The value U(1, 101) gives next for this seed; the rolls under test draw the same one.
int NextPercent(std::uint32_t seed) {
    // The upper bound is excluded, giving 1 to 100. The draw advances the generator, so callers
    // seed again before the roll they compare.
    engine::Random::InitState(seed);
    return engine::Random::Range(1, 101);
}

TEST(DropsTest, IntervalRowsDropAtMultiplesOfTheirInterval) {
    // The columns are name, count, interval and whether the interval is a chance. An interval of
    // -1 fits any drop number, 3 fits its multiples, and 0 fits drop number 0 alone.
    const std::vector<Resource> table{{"A", 1, -1, false}, {"B", 2, 3, false}, {"C", 1, 0, false}};
    struct Case {
        int dropNumber;
        std::vector<Item> expected;
    };
    // The last argument of GetDrops is added to the count of each dropped row: at 6, A gives 1 + 1
    // and B gives 2 + 1, while C is left out.
    const std::vector<Case> cases{
        {6, {{"A", 2}, {"B", 3}}},
        {0, {{"A", 2}, {"B", 3}, {"C", 2}}},
        {4, {{"A", 2}}},
        {-3, {{"A", 2}, {"B", 3}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileManager::GetDrops(table, c.dropNumber, 1), c.expected)
            << "drop number " << c.dropNumber;
}

TEST(DropsTest, IntervalEdgesNeverDivideByZeroOrOverflow) {
    EXPECT_TRUE(ProfileManager::IsDropInterval(0, 0));
    // A plain remainder by zero is undefined, so interval 0 needs its own answer.
    EXPECT_FALSE(ProfileManager::IsDropInterval(5, 0));
    // INT_MIN % -1 overflows in C++, although every number is a multiple of -1.
    EXPECT_TRUE(ProfileManager::IsDropInterval(INT_MIN, -1));
    EXPECT_TRUE(ProfileManager::IsDropInterval(INT_MIN, 1));
    EXPECT_TRUE(ProfileManager::IsDropInterval(-6, 3));
    EXPECT_FALSE(ProfileManager::IsDropInterval(7, -3));
}

TEST(DropsTest, ChanceRowDropsWhenThePercentIsBelowItsInterval) {
    // The rule is (p - 1) %: 1 never drops, 101 always does, 50 drops for 1 to 49.
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const int r = NextPercent(seed);
        for (int interval : {0, 1, 2, 50, 100, 101}) {
            // Seeding inside the loop gives each interval the same draw r.
            engine::Random::InitState(seed);
            EXPECT_EQ(ProfileManager::IsDropChance(interval), r < interval)
                << "r " << r << " interval " << interval;
        }
    }
    // Intervals 101 and 1 are certain either way, so no seed is needed. Drop number 3 is no
    // multiple of 101, which shows that the chance rule decides and not the interval rule.
    const std::vector<Resource> chance{{"gem", 1, 101, true}, {"never", 1, 1, true}};
    EXPECT_EQ(ProfileManager::GetDrops(chance, 3, 2), (std::vector<Item>{{"gem", 3}}));
}

TEST(DropsTest, CoinIconsFollowTheTableWithoutGaps) {
    // Neighbouring sums sit on both sides of a step, such as 159 with 5 icons and 160 with 6.
    // Negative sums get the minimum of 5, and INT_MAX guards the largest input.
    const std::vector<std::pair<int, int>> cases{
        {-50, 5},   {0, 5},     {99, 5},    {100, 5},   {159, 5},     {160, 6},
        {400, 10},  {401, 10},  {799, 10},  {800, 11},  {1000, 11},   {1001, 11},
        {1600, 11}, {1700, 12}, {3200, 12}, {3300, 13}, {100000, 17}, {INT_MAX, 32},
    };
    for (const auto& [sum, icons] : cases) EXPECT_EQ(Drops::GetCurrencyCount(sum), icons) << "sum " << sum;
}

TEST(DropsTest, RollPicksTheFirstRunningSumAboveThePercent) {
    const std::vector<int> weights{30, 70};
    bool sawEach[3] = {false, false, false};
    for (std::uint32_t seed = 1; seed <= 600; ++seed) {
        const int r = NextPercent(seed);
        // The running sums are 30 and 100: 1 to 29 pick index 0, 30 to 99 pick index 1, and 100
        // picks nothing.
        const int expected = r < 30 ? 0 : (r < 100 ? 1 : -1);
        engine::Random::InitState(seed);
        EXPECT_EQ(Drops::Roll(weights), expected) << "r " << r;
        // Shifts -1, 0 and 1 to the slots 0, 1 and 2.
        sawEach[expected + 1] = true;
    }
    EXPECT_TRUE(sawEach[0] && sawEach[1] && sawEach[2]) << "the seeds should reach r = 100 and both indexes";
}

TEST(DropsTest, RollsOfATableGroupByNameAndSkipMisses) {
    // In a table the number is a weight, and 200 exceeds any percent, so all three rolls hit and
    // their 2 each merge into one item of 6.
    EXPECT_EQ(Drops::RollItems({{"seed", 200}}, 3, 2), (std::vector<Item>{{"seed", 6}}));
    EXPECT_TRUE(Drops::RollItems({{"seed", 200}}, 0, 2).empty());
    // Weights that reach no percent: every roll misses, harmlessly.
    EXPECT_FALSE(Drops::Roll(std::vector<Item>{{"none", 1}}).has_value());
    EXPECT_TRUE(Drops::RollItems({{"none", 1}}, 4, 1).empty());
    EXPECT_FALSE(Drops::RollItem({{"none", 1}}, 1).has_value());
    EXPECT_FALSE(Drops::RollItem({}, 1).has_value());
    // Has to hold before the next line dereferences a result; that line rolls anew, but weight 200
    // cannot miss.
    ASSERT_TRUE(Drops::RollItem({{"seed", 200}}, 5).has_value());
    EXPECT_EQ(*Drops::RollItem({{"seed", 200}}, 5), (Item{"seed", 5}));
}

TEST(DropsTest, RandomItemsStayInTheirRanges) {
    engine::Random::InitState(7);
    const std::vector<std::string> names{"a", "b"};
    for (int i = 0; i < 50; ++i) {
        // Counts run from 2 to 4 and the number of items from 1 to 3, both ends allowed.
        const std::vector<Item> items = Drops::GenerateRandomItems(names, 2, 4, 1, 3);
        EXPECT_GE(items.size(), 1u);
        EXPECT_LE(items.size(), 3u);
        for (const Item& item : items) {
            EXPECT_TRUE(item.name_id == "a" || item.name_id == "b");
            EXPECT_GE(item.count, 2);
            EXPECT_LE(item.count, 4);
        }
    }
    // One item is asked for, but without names there is nothing to pick from.
    EXPECT_TRUE(Drops::GenerateRandomItems({}, 1, 1, 1, 1).empty());
}

TEST(DropsTest, GetItemFindsTheFirstOfAName) {
    const std::vector<Item> items{{"a", 1}, {"b", 2}, {"a", 3}};
    // Duplicates are not added together: the count is 1, not 4.
    EXPECT_EQ(Drops::GetItem(items, "a"), (Item{"a", 1}));
    EXPECT_FALSE(Drops::GetItem(items, "c").has_value());
}

}  // namespace
