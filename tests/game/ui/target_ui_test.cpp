/*
 * Drives a button through simulated pointer input to check how an attached look follows the
 * button's state, then checks what a tooltip shows and where it comes to rest. In the first half
 * the behaviour under test is the button's target graphic, so the button's colour requests reach
 * it and are turned back into states, each with its own effect on the look. Pointer events take
 * effect in the Frame that follows them, and a frame lasts 0.25 s, which the hold and delay checks
 * count on. In the second half positions are compared in pixels on a 1280 by 720 screen whose
 * centre is the canvas origin.
 */
#include "game/ui/target_ui_behaviour.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/input.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/ui/hint_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "tests/game/ui/widget_fixture.h"

namespace {

using farm::HintUIBehaviour;
using farm::TargetUIBehaviour;
using State = TargetUIBehaviour::State;

// The four must differ from one another, because the state is recognised by comparing colours. The
// effect colours in SetUp are different again, so a test can tell the look's colour from the
// button's request.
const engine::Color NORMAL{1, 1, 1, 1}, HIGHLIGHT{0.9f, 0.9f, 0.9f, 1}, PRESS{0.5f, 0.5f, 0.5f, 1},
    DISABLED{0.3f, 0.3f, 0.3f, 0.5f};

// Holds one 200 by 80 button in the middle of the screen, with the behaviour on the same object
// and an image below it as the look to be changed.
class TargetUITest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        canvas = MakeCanvas();
        // The window manager runs the scale tasks; the main manager (inactive) holds the settings.
        engine::GameObject::Create("UIManager")->AddComponent<farm::UIManager>();
        engine::GameObject* mainObject = engine::GameObject::Create("MainManager");
        // Switched off before the component is added, so that the manager is never attached to an
        // active object and serves as a holder of settings.
        mainObject->SetActive(false);
        main = mainObject->AddComponent<farm::MainManager>();

        engine::RectTransform* rt = MakeRect(canvas, "button", {200, 80});
        rt->SetAnchoredPosition({0, 0});
        button = rt->gameObject()->AddComponent<engine::Button>();
        engine::ColorBlock colors;
        colors.normalColor = NORMAL;
        colors.highlightedColor = HIGHLIGHT;
        colors.pressedColor = PRESS;
        colors.disabledColor = DISABLED;
        button->SetColors(colors);
        target = rt->gameObject()->AddComponent<TargetUIBehaviour>();
        target->selectable = button;
        // This link carries the whole mechanism: the button tints its target graphic, and the
        // behaviour reads the state from that tint.
        button->SetTargetGraphic(target);
        look = MakeRect(rt, "look", {200, 80})->gameObject()->AddComponent<engine::Image>();
        // The look covers the whole button, so it is kept out of pointer hits and leaves them to
        // the button.
        look->SetRaycastTarget(false);
        TargetUIBehaviour::Target t;
        t.hasColor = true;
        t.graphic = look;
        t.normalEffect = Effect(engine::Color(1, 0, 0, 1));
        t.highlightedEffect = Effect(engine::Color(0, 1, 0, 1));
        t.pressedEffect = Effect(engine::Color(0, 0, 1, 1));
        // These scales matter once a test turns on hasScaleX and hasScaleY.
        t.pressedEffect.scaleX = 0.9f;
        t.pressedEffect.scaleY = 0.8f;
        t.selectedEffect = Effect(engine::Color(1, 1, 0, 0.5f));
        t.disabledEffect = Effect(engine::Color(0.2f, 0.2f, 0.2f, 1));
        // The list keeps its own copy, so tests that change an effect later go through targets[0].
        target->targets.push_back(t);
        Frame();
    }
    // Builds an unmuted effect with a colour; time and scale keep their defaults, under which the
    // look changes at once.
    static TargetUIBehaviour::Effect Effect(engine::Color c) {
        TargetUIBehaviour::Effect e;
        e.mute = false;
        e.color = c;
        return e;
    }
    // Reads the tint on the renderer, which is where the effects put their colour.
    engine::Color LookColor() const { return look->canvasRenderer()->GetColor(); }
    void Press() {
        engine::Input::PointerDown(0, center);
        Frame();
    }
    void Release() {
        engine::Input::PointerUp(0, center);
        Frame();
    }

    engine::Vector2 center{640, 360};
    engine::RectTransform* canvas = nullptr;
    farm::MainManager* main = nullptr;
    engine::Button* button = nullptr;
    TargetUIBehaviour* target = nullptr;
    engine::Image* look = nullptr;
};

TEST_F(TargetUITest, StateIsReadBackFromTheButtonsColourRequests) {
    EXPECT_EQ(target->GetState(HIGHLIGHT), State::Highlighted);
    EXPECT_EQ(target->GetState(PRESS), State::Pressed);
    EXPECT_EQ(target->GetState(DISABLED), State::Disabled);
    EXPECT_EQ(target->GetState(NORMAL), State::Normal);
    // A colour that matches none of the block's four falls back to Normal.
    EXPECT_EQ(target->GetState({0.1f, 0.2f, 0.3f, 1}), State::Normal);

    Press();
    EXPECT_EQ(target->state(), State::Pressed);
    EXPECT_EQ(LookColor(), engine::Color(0, 0, 1, 1));
    // The pointer is still down here, so Disabled must win over Pressed.
    button->SetInteractable(false);
    Frame();
    EXPECT_EQ(target->state(), State::Disabled);
    EXPECT_EQ(LookColor(), engine::Color(0.2f, 0.2f, 0.2f, 1));
}

TEST_F(TargetUITest, SelectedIgnoresColourRequestsAndPresses) {
    int holds = 0, hints = 0;
    target->OnHoldAction = [&](float) { ++holds; };
    target->OnHintShow = [&] { ++hints; };
    // With no delay the tooltip would show in the very frame of the press, so zero hints proves
    // that the press was ignored.
    target->hintDelay = 0;
    // Selected can be set only by a call like this one, since no button colour stands for it.
    target->SetState(State::Selected);
    EXPECT_EQ(LookColor(), engine::Color(1, 1, 0, 0.5f));
    Press();
    Release();
    EXPECT_EQ(target->state(), State::Selected);
    EXPECT_EQ(LookColor(), engine::Color(1, 1, 0, 0.5f));
    EXPECT_EQ(holds, 0);
    EXPECT_EQ(hints, 0);
    EXPECT_EQ(look->transform()->localScale(), engine::Vector3(1, 1, 1));
}

TEST_F(TargetUITest, MutedEffectKeepsThePreviousLook) {
    target->SetState(State::Pressed);
    // The state still moves to Normal, but a muted effect writes nothing, so the blue of the
    // pressed effect stays.
    target->targets[0].normalEffect.mute = true;
    target->SetState(State::Normal);
    EXPECT_EQ(LookColor(), engine::Color(0, 0, 1, 1));
    EXPECT_EQ(target->state(), State::Normal);
}

TEST_F(TargetUITest, ScaleAtOnceWithZeroTimeAndAnimatedOtherwise) {
    TargetUIBehaviour::Target& t = target->targets[0];
    t.hasScaleX = t.hasScaleY = true;
    target->SetState(State::Pressed);
    EXPECT_EQ(look->transform()->localScale(), engine::Vector3(0.9f, 0.8f, 1));
    EXPECT_FALSE(t.m_CrossScaleBase_Task);
    target->SetState(State::Pressed);  // already there: no task
    EXPECT_FALSE(t.m_CrossScaleBase_Task);
    // The time comes from the effect being entered, so the way back to Normal is animated while
    // the press was not. Two frames of 0.25 s cover the 0.5 s.
    t.normalEffect.time = 0.5f;
    target->SetState(State::Normal);
    EXPECT_TRUE(engine::TaskScheduler::IsRunning(t.m_CrossScaleBase_Task));
    Frame(2);
    EXPECT_FLOAT_EQ(look->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(look->transform()->localScale().y, 1);
}

TEST_F(TargetUITest, HoldReportsZeroAtThePressThenTheGrowingTime) {
    std::vector<float> held;
    target->OnHoldAction = [&](float h) { held.push_back(h); };
    Press();
    // The press frame itself reports 0; the next two add 0.25 s each.
    EXPECT_EQ(held, (std::vector<float>{0}));
    Frame(2);
    EXPECT_EQ(held, (std::vector<float>{0, 0.25f, 0.5f}));
    Release();
    Frame(2);
    // The size stays at 3, so neither the frame of the release nor the later ones report.
    EXPECT_EQ(held.size(), 3u);
    held.clear();
    Press();
    EXPECT_EQ(held, (std::vector<float>{0}));
}

TEST_F(TargetUITest, HintWaitsForTheServerDelayUnlessTheTargetGivesOne) {
    // Used while the target's own hintDelay is left at its default.
    main->settings.hint.delay = 0.5f;
    int hints = 0;
    target->OnHintShow = [&] { ++hints; };
    Press();
    Release();  // after 0.25 s: no tooltip
    // One more second passes, well over the delay, to show that the release cancelled the wait.
    Frame(4);
    EXPECT_EQ(hints, 0);
    Press();
    Frame(2);  // held 0.5 s
    EXPECT_EQ(hints, 1);
    Release();
    // Zero counts as a delay of its own and replaces the server's 0.5 s, so the tooltip shows
    // during Press without a further Frame.
    target->hintDelay = 0;
    Press();
    EXPECT_EQ(hints, 2);
}

// Holds a 200 by 100 tooltip and a 100 by 60 cell for it to point at.
class HintTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        engine::GameObject::Create("Localization")->AddComponent<farm::LocalizationManager>();
        canvas = MakeCanvas();
        engine::RectTransform* rt = MakeRect(canvas, "hint", {200, 100});
        hint = rt->gameObject()->AddComponent<HintUIBehaviour>();
        hint->rectTransform = rt;
        // The order matters: textUIs[0] is the title and textUIs[1] the description.
        for (const char* name : {"title", "description"})
            hint->textUIs.emplace_back(
                MakeRect(rt, name, {200, 40})->gameObject()->AddComponent<engine::Text>());
        targetRect = MakeRect(canvas, "cell", {100, 60});
        Frame();
    }
    engine::RectTransform* canvas = nullptr;
    HintUIBehaviour* hint = nullptr;
    engine::RectTransform* targetRect = nullptr;
};

TEST_F(HintTest, ItemTooltipShowsADescriptionOnlyForGoods) {
    hint->Activate("decoration_bench", targetRect);
    EXPECT_TRUE(hint->gameObject()->activeSelf());
    EXPECT_TRUE(hint->textUIs[0]->gameObject()->activeSelf());
    EXPECT_FALSE(hint->textUIs[1]->gameObject()->activeSelf());
    // The tooltip is reused without Deactivate, so the description hidden for the bench has to be
    // switched on again.
    hint->Activate("agro_corn", targetRect);
    EXPECT_TRUE(hint->textUIs[1]->gameObject()->activeSelf());
    EXPECT_FALSE(hint->textUIs[1]->text().empty());
    // Centred above the target: half of both heights apart.
    EXPECT_FLOAT_EQ(hint->rectTransform->position().y, targetRect->position().y + 80);
    hint->Deactivate();
    EXPECT_FALSE(hint->gameObject()->activeSelf());
}

// A good near the screen's top or left edge has its name below or beside it, never cut off.
TEST_F(HintTest, TheTooltipOfAGoodAtTheScreensEdgeStaysWholeOnTheScreen) {
    struct Case {
        engine::Vector2 at;  // the cell's anchored position (the canvas centre is 0, 0)
        float x, y;          // where the tooltip's centre comes to rest
    };
    // In the open the tooltip sits 80 above the cell: 360 + 80 = 440. At 300 up the cell is at y
    // 660 and the tooltip would reach 740 + 50 = 790, so it stops at 720 - 50 = 670. At -620 the
    // cell is at x 20 and the left edge would be at -80, so the centre moves to 100.
    for (const Case& c : {Case{{0, 0}, 640, 440}, Case{{0, 300}, 640, 670}, Case{{-620, 0}, 100, 440}}) {
        targetRect->SetAnchoredPosition(c.at);
        hint->Activate("agro_corn", targetRect);
        EXPECT_FLOAT_EQ(hint->rectTransform->position().x, c.x) << c.at.x << " " << c.at.y;
        EXPECT_FLOAT_EQ(hint->rectTransform->position().y, c.y) << c.at.x << " " << c.at.y;
    }
    hint->Deactivate();
}

TEST_F(HintTest, WidthCheckKeepsTheTooltipInsideTheRightEdge) {
    targetRect->SetAnchoredPosition({630, 0});  // x 1270 on the screen
    hint->ActivateCustomText("Title", "", targetRect, true);
    EXPECT_EQ(hint->textUIs[0]->text(), "TITLE");
    // Centred on the cell, the right edge would be at 1270 + 100 = 1370, so the centre is pulled
    // back by half the width from 1280.
    EXPECT_FLOAT_EQ(hint->rectTransform->position().x, 1280 - 100);
    hint->Deactivate();
    // Deactivate resets the flag, so the width check asked for here does not carry over to the
    // next tooltip.
    EXPECT_FALSE(hint->isCheckWidthConstraints);
}

}  // namespace
