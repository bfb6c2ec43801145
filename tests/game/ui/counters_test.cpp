/*
 * Tests the fill bar, the running counter and the flying text on widgets built by hand under one
 * canvas. The helpers wire the references a widget needs; a test then sets options, feeds in
 * values and reads back sizes, text or state. Time passes through Frame(), so a test decides how
 * far a count or a flight gets before it looks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/particles.h"
#include "engine/ui/slider.h"
#include "game/ui/count_ui_behaviour.h"
#include "game/ui/fill_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "tests/game/ui/widget_fixture.h"

namespace {

using farm::CountUIBehaviour;
using farm::FillUIBehaviour;

class CountersTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        engine::GameObject::Create("UIManager")->AddComponent<farm::UIManager>();
        canvas = MakeCanvas();
    }
    // Both references are assigned before Initialize() runs. The two rects are 200 wide, the full
    // width behind the sizes expected later.
    FillUIBehaviour* MakeFill() {
        engine::RectTransform* maskRect = MakeRect(canvas, "mask", {200, 20});
        engine::RectTransform* pic = MakeRect(maskRect, "pic", {200, 20});
        auto* f = maskRect->gameObject()->AddComponent<FillUIBehaviour>();
        f->mask = maskRect;
        f->fill = pic;
        f->Initialize();
        return f;
    }
    CountUIBehaviour* MakeCounter() {
        auto* c = MakeRect(canvas, "counter")->gameObject()->AddComponent<CountUIBehaviour>();
        c->text = MakeRect(canvas, "text")->gameObject()->AddComponent<engine::Text>();
        return c;
    }
    engine::RectTransform* canvas = nullptr;
};

TEST_F(CountersTest, FillFractionsFromLevelsOrTheRange) {
    FillUIBehaviour* f = MakeFill();
    f->levels = {{10, 0.25f}, {20, 0.5f}, {40, 0.75f}, {80, 1.0f}};
    // Values between two levels are interpolated, starting from (0, 0): 5 is halfway to 10 and
    // gives half of 0.25, while 15 gives 0.25 + 0.5 * 0.25 = 0.375. Past the last level the
    // fraction stays at 1.
    for (auto [v, fraction] : {std::pair{5.0f, 0.125f}, {15.0f, 0.375f}, {60.0f, 0.875f}, {100.0f, 1.0f}})
        EXPECT_FLOAT_EQ(f->Fraction(v), fraction) << v;
    f->SetValue(15);
    // At 0.375 the mask is 75 wide and the fill's size delta is the same amount negated, -75.
    EXPECT_FLOAT_EQ(f->mask->sizeDelta().x, 200 - 200 * (1 - 0.375f));
    EXPECT_FLOAT_EQ(f->fill->sizeDelta().x, -(200 - 200 * (1 - 0.375f)));

    // Without levels the range decides: 12.5 is a quarter of the way from 10 to 20, and values
    // outside it clamp to 0 or 1.
    f->levels.clear();
    f->minValue = 10;
    f->maxValue = 20;
    EXPECT_FLOAT_EQ(f->Fraction(5), 0);
    EXPECT_FLOAT_EQ(f->Fraction(25), 1);
    EXPECT_FLOAT_EQ(f->Fraction(12.5f), 0.25f);
}

TEST_F(CountersTest, EmptyRangesGiveTheFractionDirectly) {
    FillUIBehaviour* f = MakeFill();
    // A plain division by maxValue - minValue would be by zero here, so the fraction has to be 0
    // on both sides of 7.
    f->minValue = f->maxValue = 7;
    for (float v : {0.0f, 7.0f, 9.0f}) EXPECT_EQ(f->Fraction(v), 0) << v;
    f->SetValue(7);
    EXPECT_TRUE(std::isfinite(f->mask->sizeDelta().x));
    // A milestone at 0 meets the implicit start point (0, 0) at the same value.
    f->levels = {{0, 0.5f}, {10, 1.0f}};
    // At exactly 0 the milestone wins, below it the fraction is 0, and 5 gives 0.5 + 0.5 * 0.5 =
    // 0.75.
    EXPECT_FLOAT_EQ(f->Fraction(0), 0.5f);
    EXPECT_FLOAT_EQ(f->Fraction(-3), 0);
    EXPECT_FLOAT_EQ(f->Fraction(5), 0.75f);
}

TEST_F(CountersTest, CounterCountsWithinASecondAndNeverPassesTheTarget) {
    // Both targets are 60 away from 100, one up and one down, so a one-second count moves about 1
    // per frame at 60 frames a second.
    for (int target : {160, 40}) {
        CountUIBehaviour* c = MakeCounter();
        c->SetValue(100);
        c->SetTarget(target);
        int previous = 100, frames = 0;
        // The cap of 100 frames ends the loop even if the count does not.
        while (c->isCounting() && frames < 100) {
            Frame(1, 1.0f / 60.0f);
            ++frames;
            const int v = c->value();
            // The frame that finishes the count is exempt from the minimum step.
            if (c->isCounting()) {
                EXPECT_GE(std::abs(v - previous), 1) << "frame " << frames;
            }
            EXPECT_LE(std::abs(v - 100), std::abs(target - 100));
            previous = v;
        }
        EXPECT_EQ(c->value(), target);
        EXPECT_LE(frames, 62);
        EXPECT_EQ(c->text->text(), std::to_string(target));
    }
}

TEST_F(CountersTest, SameTargetStartsNothingAndValueStopsTheCount) {
    CountUIBehaviour* c = MakeCounter();
    c->iconAnimation = MakeRect(canvas, "fx")->gameObject()->AddComponent<engine::ParticleSystem>();
    c->iconAnimation->settings.playOnAwake = false;
    // Stopped first, so that a playing effect can only come from the calls below.
    c->iconAnimation->Stop(true);
    c->SetTarget(-20);  // downwards: no rise effect
    EXPECT_FALSE(c->iconAnimation->isPlaying());
    c->SetValue(0);
    c->SetTarget(50);
    EXPECT_TRUE(c->iconAnimation->isPlaying());
    c->iconAnimation->Stop(true);
    // The target is already 50, so the effect stopped above must not start again.
    c->SetTarget(50);
    EXPECT_FALSE(c->iconAnimation->isPlaying());
    Frame(1, 0.1f);
    // Setting a value in mid-count cancels the count; the later frames must not move it from 7.
    c->SetValue(7);
    EXPECT_FALSE(c->isCounting());
    Frame(3, 0.1f);
    EXPECT_EQ(c->value(), 7);
    EXPECT_EQ(c->text->text(), "7");
}

TEST_F(CountersTest, CounterTextFlags) {
    CountUIBehaviour* c = MakeCounter();
    c->slider = MakeRect(canvas, "bar")->gameObject()->AddComponent<engine::Slider>();
    c->hasX = c->percent = c->progress = true;
    c->Set(0, 200);
    // The percent sign follows both numbers, while the slider takes the raw 50, not a share of
    // 200.
    c->SetValue(50);
    EXPECT_EQ(c->text->text(), "+50%/200%");
    EXPECT_FLOAT_EQ(c->slider->value(), 50);
}

TEST_F(CountersTest, FlyingTextRisesFadesAndRemovesItself) {
    engine::GameObject* owner = engine::GameObject::Create("owner");
    owner->transform()->SetPosition({100, 100, 0});
    auto* fly = MakeRect(canvas, "fly")->gameObject()->AddComponent<farm::FlyingTextBehaviour>();
    fly->textUI =
        MakeRect(fly->GetComponent<engine::RectTransform>(), "t")->gameObject()->AddComponent<engine::Text>();
    fly->time = 0.5f;
    fly->length = 40;
    fly->Set("+5", owner, 20, 0);
    EXPECT_FLOAT_EQ(fly->duration(), 0.5f);
    // The list is static, so a flying text left over from elsewhere would break this count.
    EXPECT_EQ(farm::FlyingTextBehaviour::flyings.size(), 1u);
    // Turns false once the component is destroyed; the raw pointer must not be used after the
    // frames below.
    engine::Ref<farm::FlyingTextBehaviour> ref(fly);
    Frame(3);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(farm::FlyingTextBehaviour::flyings.empty());
}

}  // namespace
