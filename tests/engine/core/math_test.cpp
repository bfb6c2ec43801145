#include "engine/core/math.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using engine::mathf::FloorToInt;
using engine::mathf::RoundToInt;
using engine::mathf::SmoothDamp;

TEST(MathRound, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float value;
        int rounded;
    };
    const Case cases[] = {
        {40.5f, 40}, {39.5f, 40},     {41.5f, 42},     {0.5f, 0},     {-0.5f, 0},       {-1.5f, -2},
        {-2.5f, -2}, {2.4999998f, 2}, {2.5000002f, 3}, {-39.5f, -40}, {0.49999997f, 0}, {7.0f, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.value), c.rounded) << c.value;
}

TEST(MathRound, FloorGoesDownAlsoBelowZero) {
    EXPECT_EQ(FloorToInt(2.9f), 2);
    EXPECT_EQ(FloorToInt(-0.5f), -1);
    EXPECT_EQ(FloorToInt(-3.0f), -3);
    EXPECT_EQ(FloorToInt(0.0f), 0);
}

// One step of 1/60 s towards 1 from 0 with the pan's smoothing time of 0.05 s.
TEST(MathSmoothDamp, FirstStepMatchesTheFilter) {
    float velocity = 0;
    const float out = SmoothDamp(0, 1, velocity, 0.05f, 1.0f / 60);
    EXPECT_NEAR(out, 0.145137f, 1e-5f);
    EXPECT_NEAR(velocity, 13.6778f, 1e-3f);
}

// The filter follows the critically damped curve 1 - (1 + wt) e^-wt with w = 2 / smoothTime, never
// passes the target, and comes to rest on it.
TEST(MathSmoothDamp, IsCriticallyDampedWithoutOvershoot) {
    const float smoothTime = 0.05f, dt = 1.0f / 60;
    const float omega = 2 / smoothTime;
    float value = 0, velocity = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        value = SmoothDamp(value, 1, velocity, smoothTime, dt);
        const float t = frame * dt;
        EXPECT_NEAR(value, 1 - (1 + omega * t) * std::exp(-omega * t), 0.01f) << frame;
        EXPECT_LE(value, 1.0f);
    }
    EXPECT_NEAR(value, 1.0f, 1e-5f);
    // A value that starts past the target from a push is clamped to the target, not swung back.
    velocity = 50;
    EXPECT_EQ(SmoothDamp(0.99f, 1, velocity, smoothTime, dt), 1.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(MathSmoothDamp, ZeroStepAndSpeedLimit) {
    float velocity = 3;
    EXPECT_EQ(SmoothDamp(2, 5, velocity, 0.05f, 0), 2.0f);
    EXPECT_EQ(velocity, 3.0f);
    // A speed limit of 1 unit per second with 0.5 s of smoothing treats a target 10 away as 0.5 away.
    float limited = 0, free = 0;
    const float a = SmoothDamp(0, 10, limited, 0.5f, 0.1f, 1.0f);
    const float b = SmoothDamp(0, 0.5f, free, 0.5f, 0.1f);
    EXPECT_FLOAT_EQ(a, b);
}

}  // namespace
