// The farm end to end: the real game scene against the local server, driven by injected pointer
// input through the camera, as a player's finger (or the desktop's mouse) drives it.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/input.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/net/www_manager.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"
#include "tests/common/farm_session.h"

namespace {

using farm::CameraManager;
using farm::MainManager;
using farm_test::FarmSession;

TEST(FarmSessionTest, StartsOnTheFarmTurnsPointerInputIntoTapsAndRestartsAgainstTheSameServer) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    CameraManager* camera = CameraManager::Singleton();
    ASSERT_NE(camera, nullptr);
    int clicks = 0;
    camera->OnClick.Add([&] { ++clicks; });

    // A tap on the meadow is a click under the floor's collider; a long press and a drag past the
    // threshold are not.
    const engine::Vector2 centre{640, 360};
    session.Tap(centre);
    EXPECT_EQ(clicks, 1);
    session.LongPress(centre, 0.5f);
    session.DragTo({centre.x + 200, centre.y}, 6);
    EXPECT_EQ(camera->drag, CameraManager::Drag::Camera);
    session.Up({centre.x + 200, centre.y});
    EXPECT_EQ(clicks, 1);

    // The next run of the client finds the same player on the same server.
    const std::string uid = farm::WWWManager::Singleton()->myUID;
    session.ClearRequests();
    ASSERT_TRUE(session.Restart());
    EXPECT_TRUE(MainManager::Singleton()->isInitialized());
    EXPECT_EQ(farm::WWWManager::Singleton()->myUID, uid);
    const auto commands = session.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "register"), 0);
    EXPECT_NE(std::find(commands.begin(), commands.end(), "data"), commands.end());
}

// The back key asks whether to leave the game, only while no window is queued or shown; the
// idle hint stirs the quest button after the configured time without a touch.
TEST(FarmTapDispatchTest, TheBackKeyAsksToLeaveAndTheIdleHintFollowsTheLastTouch) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    farm::UIManager* ui = farm::UIManager::Singleton();
    farm::HudUIBehaviour* hud = farm::HudUIBehaviour::Singleton();
    const std::string dialog = farm::UIManager::NameOf(ui->messageDialogUI);
    ASSERT_FALSE(dialog.empty());

    session.Tap({640, 360});
    EXPECT_EQ(hud->lastClickTag, "Floor");

    session.BackKey();
    EXPECT_EQ(ui->currentShowingBaseUIName(), dialog);
    EXPECT_EQ(ui->messageDialogUI->headerText->text(),
              farm::LocalizationManager::Singleton()->GetText("CLOSE_GAME_WINDOW_TITLE").value_or("<none>"));
    // With the dialog up, the back key asks nothing more.
    session.BackKey();
    session.Wait(0.5f);
    ui->messageDialogUI->defaultButton->onClick.Invoke();
    ASSERT_TRUE(session.RunUntil([&] { return ui->emptyAndNotShowing(); }, 10));

    const auto hints = [&] {
        return std::count(hud->calls.begin(), hud->calls.end(),
                          "StartQuestButtonAnimation hud_ui_quests_button_sleep_user");
    };
    MainManager::Singleton()->settings.quest_button_sleep_user_animation_interval = 2;
    session.Tap({600, 300});
    const auto before = hints();
    session.Wait(1.5f);
    EXPECT_EQ(hints(), before) << "touched 1.5 s ago";
    session.Wait(1.0f);
    EXPECT_EQ(hints(), before + 1);
    session.Wait(1.0f);
    EXPECT_EQ(hints(), before + 1) << "not again within the interval";
    MainManager::Singleton()->settings.quest_button_sleep_user_animation_interval = 0;
    session.Wait(3.0f);
    EXPECT_EQ(hints(), before + 1) << "switched off";
}

}  // namespace
