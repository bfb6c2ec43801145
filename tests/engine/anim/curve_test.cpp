/*
 * Checks curve evaluation against values worked out by hand. A table covers tangents, wrap modes
 * and unusual inputs, and a second test adds and removes keys and evaluates between the edits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/curve.h"

using namespace engine;

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

// Takes the curve by value, so the shared ramp keeps its own modes and each row works on a
// separate copy.
AnimationCurve Wrapped(AnimationCurve c, WrapMode pre, WrapMode post) {
    c.preWrapMode = pre;
    c.postWrapMode = post;
    return c;
}

struct Case {
    const char* what;
    AnimationCurve curve;
    float t;
    float expected;
};

TEST(AnimationCurveTest, EvaluatesKeysTangentsAndWrapModes) {
    const AnimationCurve ramp = AnimationCurve::Linear(0, 0, 2, 4);  // value = 2 t on [0, 2]
    // Keyframe takes time, value, in tangent and out tangent. Slopes of 4 and -4 between two zeros
    // give 4t(1 - t), which is 1 at 0.5 and 0.75 at 0.25.
    const AnimationCurve arch({Keyframe(0, 0, 0, 4), Keyframe(1, 0, -4, 0)});
    // Segments are cubic Hermite curves: the ease at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    // The ramp's period is 2, so looping reads time 3 as 1 (value 2) and -1.5 as 0.5 (value 1),
    // while ping-pong reads 2.5 as 1.5 on the way back (value 3).
    const Case cases[] = {
        {"linear inside", AnimationCurve::Linear(0, 0, 1, 1), 0.25f, 0.25f},
        {"linear at last key", AnimationCurve::Linear(0, 0, 1, 1), 1.0f, 1.0f},
        {"ease in-out middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease in-out quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease scaled range", AnimationCurve::EaseInOut(1, 10, 3, 20), 2.0f, 15.0f},
        {"constant", AnimationCurve::Constant(0, 2, 3), 1.0f, 3.0f},
        {"tangent arch peak", arch, 0.5f, 1.0f},
        {"tangent arch quarter", arch, 0.25f, 0.75f},
        {"overshoot is not clamped", AnimationCurve({Keyframe(0, 0, 0, 6), Keyframe(1, 1, 0, 0)}), 0.5f,
         1.25f},
        {"infinite out tangent holds", AnimationCurve({Keyframe(0, 1, 0, INF), Keyframe(1, 5)}), 0.99f, 1.0f},
        {"infinite in tangent holds", AnimationCurve({Keyframe(0, 1), Keyframe(1, 5, -INF, 0)}), 0.5f, 1.0f},
        {"stepped reaches next key", AnimationCurve({Keyframe(0, 1, 0, INF), Keyframe(1, 5)}), 1.0f, 5.0f},
        {"clamp before", ramp, -1.0f, 0.0f},
        {"clamp after", ramp, 9.0f, 4.0f},
        {"clamp forever after", Wrapped(ramp, WrapMode::ClampForever, WrapMode::ClampForever), 9.0f, 4.0f},
        {"loop after", Wrapped(ramp, WrapMode::Clamp, WrapMode::Loop), 3.0f, 2.0f},
        {"loop after, whole period", Wrapped(ramp, WrapMode::Clamp, WrapMode::Loop), 4.0f, 0.0f},
        {"loop before", Wrapped(ramp, WrapMode::Loop, WrapMode::Clamp), -1.5f, 1.0f},
        {"ping-pong after, going back", Wrapped(ramp, WrapMode::Clamp, WrapMode::PingPong), 2.5f, 3.0f},
        {"ping-pong after, forwards again", Wrapped(ramp, WrapMode::Clamp, WrapMode::PingPong), 4.5f, 1.0f},
        {"ping-pong before", Wrapped(ramp, WrapMode::PingPong, WrapMode::Clamp), -0.5f, 1.0f},
        {"pre mode does not apply after", Wrapped(ramp, WrapMode::Loop, WrapMode::Clamp), 3.0f, 4.0f},
        {"empty curve", AnimationCurve(), 0.5f, 0.0f},
        {"single key", AnimationCurve({Keyframe(3, 7)}), -100.0f, 7.0f},
        {"keys given out of order", AnimationCurve({Keyframe(1, 1, 1, 1), Keyframe(0, 0, 1, 1)}), 0.5f, 0.5f},
        {"NaN time reads the start", Wrapped(ramp, WrapMode::Loop, WrapMode::Loop), std::nanf(""), 0.0f},
        {"infinite time reads the end", Wrapped(ramp, WrapMode::Loop, WrapMode::Loop), INF, 4.0f},
    };
    // The label identifies the row on failure, since all rows share this one source line.
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.what;
}

TEST(AnimationCurveTest, ThreeKeysUseTheirOwnSegments) {
    AnimationCurve c;
    // AddKey returns the position in time order, not the order of insertion. The keys lie on value
    // = 2 - t with matching tangents of -1, so each segment has to reproduce that line.
    EXPECT_EQ(c.AddKey(Keyframe(2, 0, -1, -1)), 0);
    EXPECT_EQ(c.AddKey(Keyframe(0, 2, -1, -1)), 0);  // earlier key goes first
    EXPECT_EQ(c.AddKey(Keyframe(1, 1, -1, -1)), 1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_FLOAT_EQ(c.startTime(), 0);
    EXPECT_FLOAT_EQ(c.endTime(), 2);
    EXPECT_NEAR(c.Evaluate(0.5f), 1.5f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(1.5f), 0.5f, 1e-6f);

    // Removes the key at time 1, the middle one in time order. The remaining keys (0, 2) and (2,
    // 0) still give 1 half way.
    c.RemoveKey(1);
    c.RemoveKey(5);  // out of range: nothing happens
    EXPECT_EQ(c.length(), 2);
    EXPECT_NEAR(c.Evaluate(1), 1.0f, 1e-6f);  // the straight line between the remaining keys
}

}  // namespace
