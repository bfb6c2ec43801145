/*
 * Steps tween coroutines frame by frame and compares the values they write with ones worked out by
 * hand. An owner behaviour starts each task, the first step runs within StartCoroutine itself, and
 * every Frame() moves the tween on by a quarter of a second. The timing rules shared by all
 * tweens, such as delays, end condition and callback, are checked on the base tween. The path
 * classes are then tested by themselves, and the tweens for alpha, scale, movement and rotation on
 * live objects.
 */
#include "game/core/tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/image.h"
#include "tests/game/ui/widget_fixture.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;
using engine::Vector3;
using farm::Tween;

class TweenTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        owner = engine::GameObject::Create("owner")->AddComponent<engine::Behaviour>();
        Frame();  // the first frame's delta is the step every later frame uses
    }
    engine::Behaviour* owner = nullptr;
};

TEST_F(TweenTest, BaseStepsByFrameTimeAndCallsBackInTheLastFrame) {
    std::vector<float> ks;
    int calls = 0;
    owner->StartCoroutine(Tween::Base(
        1.0f, [&](float k) { ks.push_back(k); }, {}, [&] { ++calls; }));
    // A quarter second out of one second gives 0.25, so the tween needs four steps, the first at
    // the start and three from later frames.
    EXPECT_EQ(ks, (std::vector<float>{0.25f}));  // the first step runs in the starting frame
    Frame(2);
    EXPECT_EQ(calls, 0);
    Frame();
    EXPECT_EQ(ks, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(calls, 1);
    Frame(3);
    EXPECT_EQ(ks.size(), 4u);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, ZeroTimeFinishesInTheFirstStep) {
    // Starting at -1 shows that the step function did run: a tween without duration must jump
    // straight to 1 and not divide by zero.
    float last = -1;
    int calls = 0;
    owner->StartCoroutine(Tween::Base(
        0, [&](float k) { last = k; }, {}, [&] { ++calls; }));
    EXPECT_EQ(last, 1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, CallbackWaitsForEndDelayAndEndCondition) {
    bool ready = false;
    int calls = 0;
    owner->StartCoroutine(Tween::Base(
        0.25f, [](float) {}, {}, [&] { ++calls; }, 0.5f, [&] { return ready; }));
    // The tween itself ends in its starting frame and the delay takes two frames of 0.25, so after
    // four frames only the condition holds the callback back.
    Frame(4);  // delay over, condition false
    EXPECT_EQ(calls, 0);
    ready = true;
    Frame();
    EXPECT_EQ(calls, 1);

    // The condition alone does not let the callback pass the end delay.
    int early = 0;
    owner->StartCoroutine(Tween::Base(
        0, [](float) {}, {}, [&] { ++early; }, 0.5f, [] { return true; }));
    EXPECT_EQ(early, 0);
    Frame();
    EXPECT_EQ(early, 0);
    Frame();
    EXPECT_EQ(early, 1);
}

TEST_F(TweenTest, StartDelayPostponesTheFirstStep) {
    std::vector<float> ks;
    owner->StartCoroutine(Tween::Base(
        0.5f, [&](float k) { ks.push_back(k); }, {}, {}, 0, {}, 0.5f));
    EXPECT_TRUE(ks.empty());
    Frame(2);
    // The delay ends in the second frame and the first step runs in that same frame, giving 0.25 /
    // 0.5 = 0.5.
    EXPECT_EQ(ks, (std::vector<float>{0.5f}));
}

TEST_F(TweenTest, PathsClampOrExtrapolate) {
    const Tween::Line line({0, 0, 0}, {10, 0, 0});
    // A line keeps to its end points, while the curve below runs on past them, so an overshooting
    // easing shows only on the curve.
    EXPECT_EQ(line.Calculate(1.2f), Vector3(10, 0, 0));
    EXPECT_EQ(line.Calculate(-0.5f), Vector3(0, 0, 0));
    EXPECT_EQ(line.distance(), 10.0f);
    const Tween::QuadraticBezier bezier({0, 0, 0}, {5, 10, 0}, {10, 0, 0});
    EXPECT_EQ(bezier.Calculate(0.5f), Vector3(5, 5, 0));
    const Vector3 beyond = bezier.Calculate(1.2f);  // (1-t)^2 p0 + 2(1-t)t p1 + t^2 p2 at t = 1.2
    // At t = 1.2 the weights of p1 and p2 are -0.48 and 1.44, so x = -2.4 + 14.4 = 12 and y =
    // -0.48 * 10 = -4.8.
    EXPECT_NEAR(beyond.x, 12.0f, 1e-4);
    EXPECT_NEAR(beyond.y, -4.8f, 1e-4);
}

TEST_F(TweenTest, AlphaWithOvershootingCurveIsNotClamped) {
    auto* canvas = MakeCanvas();
    auto* image = MakeRect(canvas, "img")->gameObject()->AddComponent<engine::Image>();
    image->SetColor({0.2f, 0.4f, 0.6f, 1});
    const AnimationCurve overshoot({Keyframe(0, 0), Keyframe(1, 1.2f)});
    owner->StartCoroutine(Tween::Alpha(0.25f, image, 1, 0, overshoot));
    // The curve ends at 1.2, so going from 1 to 0 gives 1 - 1.2 = -0.2.
    EXPECT_NEAR(image->color().a, -0.2f, 1e-5);
    EXPECT_EQ(image->color().r, 0.2f);  // the colour keeps its red, green and blue
    EXPECT_EQ(image->color().b, 0.6f);
}

TEST_F(TweenTest, ScaleStartsFromTheScaleSeenAtTheFactoryCall) {
    engine::Transform* tr = engine::GameObject::Create("t")->transform();
    engine::Task task = Tween::Scale(1.0f, tr, {3, 3, 1});
    tr->SetLocalScale({10, 10, 1});
    owner->StartCoroutine(std::move(task));
    // The start is the scale of 1 at the factory call, so a quarter of the way to 3 is 1.5.
    // Starting from the later 10 would give 8.25.
    EXPECT_EQ(tr->localScale(), Vector3(1.5f, 1.5f, 1));
    // A destroyed target is skipped: the task runs to its end without touching anything.
    int calls = 0;
    engine::GameObject* gone = engine::GameObject::Create("gone");
    owner->StartCoroutine(Tween::Scale(0.5f, gone->transform(), {2, 2, 2}, {}, [&] { ++calls; }));
    engine::Destroy(gone);
    Frame(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, MoveFollowsThePathLocallyOrInTheWorld) {
    engine::GameObject* parent = engine::GameObject::Create("parent");
    parent->transform()->SetPosition({100, 0, 0});
    engine::GameObject* child = engine::GameObject::Create("child", parent->transform());
    auto path = std::make_shared<Tween::Line>(Vector3(0, 0, 0), Vector3(0, 40, 0));
    owner->StartCoroutine(Tween::Move(1.0f, child->transform(), path, {}, {}, 0, true));
    // A quarter of the way to 40 is 10, measured from the parent. The world variant below gives
    // the same numbers regardless of the parent's offset of 100.
    EXPECT_EQ(child->transform()->localPosition(), Vector3(0, 10, 0));
    // The first tween must stop, or both would move the same child.
    owner->StopAllCoroutines();
    owner->StartCoroutine(Tween::Move(1.0f, child->transform(), path, {}, {}, 0, false));
    EXPECT_EQ(child->transform()->position(), Vector3(0, 10, 0));
}

TEST_F(TweenTest, RotateInterpolatesEulerAnglesAndTicks) {
    engine::Transform* tr = engine::GameObject::Create("t")->transform();
    int ticks = 0;
    owner->StartCoroutine(Tween::Rotate(1.0f, tr, {0, 0, 0}, {0, 0, 90}, {}, {}, 0, {}, 0, [&] { ++ticks; }));
    Frame();
    // The starting step and one frame bring it to 0.5, so the angle is 45 and the tick has run
    // once per step.
    EXPECT_EQ(tr->localEulerAngles().z, 45.0f);
    EXPECT_EQ(ticks, 2);
}

TEST_F(TweenTest, StoppingTheOwnerStopsTheTween) {
    int calls = 0;
    engine::TaskHandle h = owner->StartCoroutine(Tween::Base(
        1.0f, [](float) {}, {}, [&] { ++calls; }));
    owner->StopCoroutine(h);
    // Five frames would be more than enough to finish the tween, so a count of 0 means that
    // stopping also drops the callback.
    Frame(5);
    EXPECT_EQ(calls, 0);
}

}  // namespace
