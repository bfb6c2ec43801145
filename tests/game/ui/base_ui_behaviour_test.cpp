// The window base: transitions stepped by frame time, hides that cut shows short, movement and
// scale, the curtain, clickability and the back key.

#include <cmath>

#include "engine/ui/toggle.h"
#include "game/farming/production_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/shop/shop_ui_behaviour.h"
#include "game/ui/message_ui.h"
#include "game/ui/target_ui_behaviour.h"
#include "window_fixture.h"

namespace {

using farm::BaseUIBehaviour;
using Side = BaseUIBehaviour::Effect::Side;

// The sizes are compared with ASSERT because the loop indexes both vectors. It leaves this helper
// only, so the calling test carries on after a mismatch.
void ExpectSteps(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << "step " << i;
}

// The step values in these tests rest on frames of 0.1 s. Show and Hide normally take their first
// step inside the call, so a transition of 0.5 s ends after the call and four more frames.
class BaseUITest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Frame();  // a transition started between frames advances by the last frame's time
    }
    BaseUIBehaviour* Make(const std::string& name, float duration = 0.5f) {
        BaseUIBehaviour* window = MakeWindow(name, duration);
        return window;
    }
    // Drops z so that positions compare directly with the Vector2 values of GetOutPosition.
    static engine::Vector2 At(const BaseUIBehaviour* w) {
        const engine::Vector3 p = w->rectTransform()->position();
        return {p.x, p.y};
    }
};

TEST_F(BaseUITest, AShowStepsByFrameTimeFromItsFirstStepAndIsClickableOnlyAtItsEnd) {
    BaseUIBehaviour* window = Make("default_a", 0.5f);
    window->Initialize();
    window->Show();
    const WindowProbe& probe = Probe("default_a");
    ExpectSteps(probe.showSteps, {0.2f});  // 0.1 s of a 0.5 s show
    EXPECT_TRUE(window->isShowing());
    EXPECT_FALSE(window->isInteractable());
    // Four of the five steps are done here, at 0.8, so neither the shown callback nor clickability
    // may have come yet.
    Frame(3);
    EXPECT_EQ(probe.shown, 0);
    EXPECT_FALSE(window->isInteractable());
    Frame();
    ExpectSteps(probe.showSteps, {0.2f, 0.4f, 0.6f, 0.8f, 1});
    EXPECT_EQ(probe.shown, 1);
    EXPECT_TRUE(window->isInteractable());
    EXPECT_FALSE(window->isInTransition());
}

// No frame is run: with duration 0, Show and Hide each reach their end and fire their callback
// before returning.
TEST_F(BaseUITest, ATransitionOfDurationZeroEndsInItsFirstStep) {
    BaseUIBehaviour* window = Make("default_a", 0);
    window->Initialize();
    window->Show();
    ExpectSteps(Probe("default_a").showSteps, {1});
    EXPECT_EQ(Probe("default_a").shown, 1);
    window->Hide();
    EXPECT_EQ(Probe("default_a").hidden, 1);
    EXPECT_FALSE(window->isActive());
}

// The show has reached 0.6 when it is cut. The hide does not continue from there: its first step
// is 0.1 s of 0.2 s, so the alpha is 0.5 from the hide curve itself, not 0.5 of 0.6.
TEST_F(BaseUITest, AHideDuringTheShowStopsItAndPlaysTheHideCurveFromItsStart) {
    BaseUIBehaviour* window = Make("default_a", 0.5f);
    window->hideEffect.duration = 0.2f;
    window->Initialize();
    window->Show();
    Frame(2);
    window->Hide();
    EXPECT_TRUE(window->isHiding());
    // The hide curve falls from 1 to 0: at its first step (t 0.5) the window is half faded.
    EXPECT_NEAR(window->GetComponent<engine::Image>()->canvasRenderer()->GetAlpha(), 0.5f, 1e-4);
    // One frame would finish the hide. The extra ones show that the stopped show does not resume,
    // as shown stays 0.
    Frame(3);
    const WindowProbe& probe = Probe("default_a");
    EXPECT_EQ(probe.shown, 0);
    EXPECT_EQ(probe.hidden, 1);
    ExpectSteps(probe.hideSteps, {0.5f, 1});
    EXPECT_FALSE(window->isActive());
}

// The probe counts requests and completions apart: hides rises with the call, hidden only when a
// transition ends, and here none starts.
TEST_F(BaseUITest, AHideOfAnInactiveWindowHasNoTransitionAndNoCallback) {
    BaseUIBehaviour* window = Make("default_a");
    window->Initialize();
    window->Hide();
    Frame(6);
    EXPECT_EQ(Probe("default_a").hides, 1);
    EXPECT_EQ(Probe("default_a").hidden, 0);
    EXPECT_FALSE(window->windowVisible());
}

TEST_F(BaseUITest, MovementRunsFromTheOutPositionToHome) {
    struct Case {
        Side side;
        // Out positions put the window just past the screen edge: half its width of 400 gives 0 -
        // 200 on the left and 1280 + 200 on the right, half its height of 300 gives -150 and 720 +
        // 150.
        engine::Vector2 out;  // 1280 x 720 screen, window 400 x 300 at the centre
    };
    const Case cases[] = {
        {Side::Left, {-200, 360}},
        {Side::Right, {1480, 360}},
        {Side::Bottom, {640, -150}},
        {Side::Top, {640, 870}},
    };
    for (const Case& c : cases) {
        BaseUIBehaviour* window = Make("default_move", 0.4f);
        // With the alpha effect off, movement is the effect under test.
        window->showEffect.alpha = false;
        window->showEffect.movement = c.side;
        window->Initialize();
        EXPECT_EQ(window->GetOutPosition(window->showEffect), c.out);
        window->Show();  // first step: t 0.25, linear curve
        // For the left side this is -200 + (640 + 200) * 0.25 = 10. The three frames that follow
        // bring t to 1 and the window home.
        const engine::Vector2 quarter = c.out + (engine::Vector2{640, 360} - c.out) * 0.25f;
        EXPECT_NEAR(At(window).x, quarter.x, 1e-3);
        EXPECT_NEAR(At(window).y, quarter.y, 1e-3);
        Frame(3);
        EXPECT_NEAR(At(window).x, 640, 1e-3);
        EXPECT_NEAR(At(window).y, 360, 1e-3);
        // Each case reuses the same window name, so the old window is destroyed and a frame run
        // before the next is made.
        engine::Destroy(window->gameObject());
        Frame();
    }
}

// The area is centred at (300, 200) and measures 200 by 100. A window 400 wide is out on the left
// at x = 0, where its right edge at 200 touches the area's left edge. The other sides work out to
// 600, 400 and 0.
TEST_F(BaseUITest, AnAreaBoundsTheOutPositions) {
    engine::RectTransform* area = engine::CreateUIRect("Area", canvas);
    area->Set({0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 200}, {200, 100});
    BaseUIBehaviour* window = Make("default_a");
    window->areaRectTransform = area;
    window->Initialize();
    EXPECT_FLOAT_EQ(window->outLeft(), 300 - (200 + 400) * 0.5f);
    EXPECT_FLOAT_EQ(window->outRight(), 300 + (200 + 400) * 0.5f);
    EXPECT_FLOAT_EQ(window->outTop(), 200 + (100 + 300) * 0.5f);
    EXPECT_FLOAT_EQ(window->outBottom(), 200 - (100 + 300) * 0.5f);
}

TEST_F(BaseUITest, ScaleCurvesStretchHorizontallyExceptForCenterWhichScalesBothAndFadesTheCurtain) {
    engine::Image* curtain =
        engine::CreateUIRect("Curtain", canvas)->gameObject()->AddComponent<engine::Image>();
    // Starts disabled, so finding it enabled after Show proves that the window switched it on.
    curtain->SetEnabled(false);

    BaseUIBehaviour* plain = Make("default_plain", 0.5f);
    plain->showEffect.easyingScale = engine::AnimationCurve::Linear(0, 0.5f, 1, 1);
    plain->curtainImage = curtain;
    plain->Initialize();
    // The curve runs from 0.5 to 1, so t 0.2 gives 0.5 + 0.5 * 0.2 = 0.6.
    plain->Show();  // t 0.2
    engine::Vector3 scale = plain->rectTransform()->localScale();
    EXPECT_NEAR(scale.x, 0.6f, 1e-4);
    EXPECT_FLOAT_EQ(scale.y, 1);
    EXPECT_TRUE(curtain->enabled());
    EXPECT_FLOAT_EQ(curtain->canvasRenderer()->GetAlpha(), 1);
    // Lets this show finish before the next window takes over the shared curtain.
    Frame(4);

    BaseUIBehaviour* center = Make("default_center", 0.5f);
    center->showEffect.movement = Side::Center;
    center->showEffect.easyingScale = engine::AnimationCurve::Linear(0, 0.5f, 1, 1);
    center->curtainImage = curtain;
    center->Initialize();
    center->Show();
    scale = center->rectTransform()->localScale();
    EXPECT_NEAR(scale.x, 0.6f, 1e-4);
    EXPECT_NEAR(scale.y, 0.6f, 1e-4);
    // For a centred window the curtain darkens along with the show, so its alpha equals t.
    EXPECT_NEAR(curtain->canvasRenderer()->GetAlpha(), 0.2f, 1e-4);

    // While a window hands the screen to the next one the curtain keeps its darkness.
    farm::MainManager::block_curtain_hide = true;
    // This is the second step, t 0.4. Without the flag the curtain would have moved on to 0.4.
    Frame();
    EXPECT_NEAR(curtain->canvasRenderer()->GetAlpha(), 0.2f, 1e-4);
    Frame(3);
    EXPECT_FALSE(farm::MainManager::block_curtain_hide);  // cleared when a show ends

    center->Hide();
    Frame(5);
    EXPECT_FALSE(curtain->enabled());
    // The alpha goes back to 1 once the curtain is disabled, so a later window that does not fade
    // it gets it fully dark.
    EXPECT_FLOAT_EQ(curtain->canvasRenderer()->GetAlpha(), 1);
}

// An off toggle hides its check mark through the mark's alpha alone, so a fade that wrote the
// window's alpha to each graphic would make it visible. After three steps the on mark has 0.6 and
// the off mark still 0.
TEST_F(BaseUITest, TheFadeLeavesTheCheckMarksOfTogglesThatAreOffHidden) {
    BaseUIBehaviour* window = Make("default_a", 0.5f);
    auto makeToggle = [&](const char* name, bool on) {
        engine::RectTransform* rt = engine::CreateUIRect(name, window->rectTransform());
        auto* toggle = rt->gameObject()->AddComponent<engine::Toggle>();
        auto* check = engine::CreateUIRect("Check", rt)->gameObject()->AddComponent<engine::Image>();
        toggle->SetGraphic(check);
        toggle->toggleTransition = engine::Toggle::ToggleTransition::None;
        toggle->SetIsOn(on);
        return check;
    };
    engine::Image* onCheck = makeToggle("On", true);
    engine::Image* offCheck = makeToggle("Off", false);
    window->Initialize();
    window->Show();
    Frame(2);
    EXPECT_NEAR(onCheck->canvasRenderer()->GetAlpha(), 0.6f, 1e-4);
    EXPECT_FLOAT_EQ(offCheck->canvasRenderer()->GetAlpha(), 0);
}

TEST_F(BaseUITest, ButtonLooksFadeThroughTheirOwnAlphaAndTakeTapsWithTheWindow) {
    BaseUIBehaviour* window = Make("default_a", 0.5f);
    engine::RectTransform* rt = engine::CreateUIRect("Tab", window->rectTransform());
    auto* look = rt->gameObject()->AddComponent<engine::Image>();
    auto* target = rt->gameObject()->AddComponent<farm::TargetUIBehaviour>();
    target->targets.push_back({});
    target->targets.back().hasColor = true;
    target->targets.back().graphic = look;
    auto* tab = rt->gameObject()->AddComponent<engine::Button>();
    tab->SetTargetGraphic(target);
    window->Initialize();
    window->Show();
    Frame(4);
    window->Hide();  // t 0.2 of the falling curve: the look follows the window through its own alpha
    EXPECT_NEAR(look->canvasRenderer()->GetAlpha(), 0.8f, 1e-4);
    // Taps are refused from the start of the hide, not from its end.
    EXPECT_FALSE(target->raycastTarget());
    EXPECT_FALSE(window->backButton->targetGraphic()->raycastTarget());
    // This show interrupts the hide just begun. It takes its own first step in the call, so four
    // frames complete it.
    window->Show();
    EXPECT_FALSE(target->raycastTarget());  // clickable again only when the show has ended
    Frame(4);
    EXPECT_TRUE(target->raycastTarget());
    EXPECT_TRUE(window->backButton->targetGraphic()->raycastTarget());
}

TEST_F(BaseUITest, DuringATutorialOnlyWindowsThatIgnoreItBecomeClickable) {
    // Set before the windows are shown, because with duration 0 their clickability is settled
    // inside Show.
    tutorial->m_IsTutorial = true;
    BaseUIBehaviour* plain = Make("default_plain", 0);
    BaseUIBehaviour* guided = Make("default_guided", 0);
    guided->ignoreTutorial = true;
    plain->Initialize();
    guided->Initialize();
    plain->Show();
    guided->Show();
    EXPECT_FALSE(plain->isInteractable());
    EXPECT_TRUE(guided->isInteractable());
    // The back key follows the same rule as taps, so the plain window does not react although it
    // is fully shown.
    PressBackKey();
    EXPECT_EQ(Probe("default_plain").backClicks, 0);
    EXPECT_EQ(Probe("default_guided").backClicks, 1);
}

// The press is not used up by the first window that takes it. The window still showing ignores it,
// and the click hides a at once because its duration is 0.
TEST_F(BaseUITest, OneBackKeyPressClicksTheBackButtonOfEveryClickableWindow) {
    BaseUIBehaviour* a = Make("default_a", 0);
    BaseUIBehaviour* b = Make("note_b", 0);
    BaseUIBehaviour* showing = Make("event_c", 0.5f);
    for (BaseUIBehaviour* w : {a, b, showing}) w->Initialize();
    a->Show();
    b->Show();
    showing->Show();  // still in its show transition: not clickable
    PressBackKey();
    EXPECT_EQ(Probe("default_a").backClicks, 1);
    EXPECT_EQ(Probe("note_b").backClicks, 1);
    EXPECT_EQ(Probe("event_c").backClicks, 0);
    EXPECT_FALSE(a->isActive());
}

TEST_F(BaseUITest, TheBackCurtainClicksTheBackButtonOutsideTransitions) {
    BaseUIBehaviour* window = Make("default_a", 0.5f);
    auto* curtain = engine::CreateUIRect("BackCurtain", window->rectTransform())
                        ->gameObject()
                        ->AddComponent<farm::RaycastBlockerUIBehaviour>();
    window->backCurtain = curtain;
    window->Initialize();
    window->Show();
    // A click during the show is dropped, not queued: the count after the second click is 1, not
    // 2.
    curtain->OnClick.Invoke();
    EXPECT_EQ(Probe("default_a").backClicks, 0);
    Frame(4);
    curtain->OnClick.Invoke();
    EXPECT_EQ(Probe("default_a").backClicks, 1);
}

TEST_F(BaseUITest, TheHudButtonsComeBackOnlyWhenTheHideTransitionEnds) {
    BaseUIBehaviour* window = Make("default_a", 0.5f);
    window->hudButtonsHide = true;
    window->Initialize();
    window->Show();
    EXPECT_FALSE(hud->buttonsActive);
    Frame(4);
    window->Hide();
    // The call and three frames make four of five steps, so the buttons are still away at 0.8 and
    // return with the fifth.
    Frame(3);
    EXPECT_FALSE(hud->buttonsActive);
    Frame();
    EXPECT_TRUE(hud->buttonsActive);
}

TEST_F(BaseUITest, EveryShowClearsTheSelectedBuildProgressBadge) {
    managers->AddComponent<farm::StoragesManager>();  // the farming's answer
    auto* building = engine::GameObject::Create("building")->AddComponent<farm::ProductionBehaviour>();
    // The selection is a static, not a part of the window, so Show has to clear it even for a
    // window unrelated to the building.
    farm::ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = building;
    BaseUIBehaviour* window = Make("default_a");
    window->Initialize();
    window->Show();
    EXPECT_FALSE(farm::ProductionBuildProgressUIBehaviour::selectedProductionBehaviour);
}

TEST_F(BaseUITest, TheShopOpenedAtASearchTargetWaitsAtItsOutPositionFirst) {
    BaseUIBehaviour* window = Make("default_shop", 0.2f);
    window->showEffect.alpha = false;
    window->showEffect.movement = Side::Bottom;
    auto* shop = window->gameObject()->AddComponent<farm::ShopUIBehaviour>();
    // Set before Show, since the pending search is what makes the window wait. No step is taken in
    // the call here, unlike in a normal show.
    shop->search_name_id = "agro_wheat";
    ui->shopUI = shop;
    window->Initialize();
    window->Show();
    EXPECT_EQ(At(window), (engine::Vector2{640, -150}));
    EXPECT_TRUE(Probe("default_shop").showSteps.empty());
    Frame();  // 0.1 s: the delay of 0.09 s is over, the move starts
    // The frame's full 0.1 s counts towards the 0.2 s move, giving 0.5; the delay is not
    // subtracted from it.
    ExpectSteps(Probe("default_shop").showSteps, {0.5f});
}

TEST_F(BaseUITest, ADurationSetForOneShowLeavesTheWindowsOwnDuration) {
    BaseUIBehaviour* start = Make("default_start", 0.5f);
    // The field is typed for PreloaderUIBehaviour, so the plain test window is put in through its
    // handle.
    ui->startUI = engine::Ref<farm::PreloaderUIBehaviour>::FromHandle(start->handle());
    start->Initialize();
    // The 0 holds for this call alone: the show ends at once, yet the window's own 0.5 s is still
    // there afterwards.
    ui->ShowStartUI(0);
    EXPECT_EQ(Probe("default_start").shown, 1);
    EXPECT_FLOAT_EQ(start->showEffect.duration, 0.5f);
    EXPECT_TRUE(ui->startUIActive);
    // With -1 the hide does not end at once, so the window is still hiding after the call. The
    // active flag falls when the hide starts, not when it ends.
    ui->HideStartUI(-1);
    EXPECT_TRUE(start->isHiding());
    EXPECT_FALSE(ui->startUIActive);
}

}  // namespace
