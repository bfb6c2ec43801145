/*
 * Draws random numbers from a fixed seed and checks their bounds, the result of an empty or
 * reversed range, and that one seed gives the same number again.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

using engine::Random;

TEST(Random, RangesKeepTheirBoundsAndSeedsRepeat) {
    Random::InitState(7);
    bool sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(0, 3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);  // the top is excluded
        sawTop |= v == 2;
        const float f = Random::Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
        EXPECT_LE(Random::insideUnitCircle().Magnitude(), 1.0001f);
    }
    EXPECT_TRUE(sawTop);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // A reversed range yields its first argument.
    EXPECT_EQ(Random::Range(5, 1), 5);
    Random::InitState(42);
    const int a = Random::Range(0, 1000000);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}
