// The window queues: one window at a time per queue, the next shown when the hide transition has
// ended, event windows dismissing and holding the other queues, the level-up delay and requests
// that name no window.

#include <algorithm>

#include "game/progression/level_up_ui_behaviour.h"
#include "window_fixture.h"

namespace {

using farm::UIManager;

class QueueTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        MakeWindows();
        InitializeWindows();
        Frame();  // transitions started between frames advance by the last frame's time
    }
    virtual void MakeWindows() {
        for (const char* name : {"default_a", "default_b", "note_n", "event_e", "event_f"})
            MakeWindow(name, 0.5f);
    }
    // Runs frames until the window has no transition left (a 0.5 s transition takes 5 frames).
    static void Settle() { Frame(6); }
    void HideShowing(int que = 0) { ui->Hide(que); }
};

TEST_F(QueueTest, ARequestWaitsUntilTheHideTransitionHasEnded) {
    ui->Show("default_a");
    ui->Show("default_b");
    Settle();
    EXPECT_EQ(Showing(), "default_a");
    EXPECT_FALSE(Active("default_b"));

    HideShowing();
    Frame(3);  // the hide runs: b still waits
    EXPECT_TRUE(Active("default_a"));
    EXPECT_FALSE(Active("default_b"));
    EXPECT_EQ(Showing(), "default_a");
    Frame(2);  // the hide ends in this frame, and b starts showing in it
    EXPECT_FALSE(Active("default_a"));
    EXPECT_EQ(Showing(), "default_b");
    EXPECT_TRUE(Active("default_b"));
    EXPECT_EQ(Probe("default_b").shows, 1);
}

TEST_F(QueueTest, TheSameWindowRequestedTwiceShowsTwice) {
    ui->Show("default_a");
    ui->Show("default_a");
    Settle();
    HideShowing();
    Settle();
    EXPECT_EQ(Probe("default_a").shows, 2);
    EXPECT_EQ(Showing(), "default_a");
    EXPECT_TRUE(ui->GetUIQue(0).openQue.empty());
}

TEST_F(QueueTest, AnEventWindowDismissesTheDefaultWindowAndHoldsOnlyTheQueuesThatShowedOne) {
    ui->Show("default_a");
    ui->Show("default_b");
    Settle();
    ui->Show("event_e");
    EXPECT_EQ(Probe("default_a").backClicks, 1);
    EXPECT_TRUE(ui->GetUIQue(0).isPaused());
    EXPECT_FALSE(ui->GetUIQue(1).isPaused());  // it showed nothing
    EXPECT_EQ(Showing(2), "event_e");

    ui->Show("note_n");  // the idle note queue keeps opening its windows
    Settle();
    EXPECT_EQ(Showing(1), "note_n");
    EXPECT_FALSE(Active("default_a"));
    EXPECT_EQ(Showing(0), "-");
    EXPECT_FALSE(Active("default_b"));  // waits while the event window is up

    HideShowing(2);
    Settle();
    EXPECT_EQ(Showing(0), "default_b");
    EXPECT_FALSE(ui->GetUIQue(0).isPaused());
    EXPECT_EQ(Probe("default_a").shows, 1);  // dismissed, not re-queued
}

TEST_F(QueueTest, TheOtherQueuesResumeOnlyAfterTheLastEventWindow) {
    ui->Show("default_a");
    Settle();
    ui->Show("event_e");
    ui->Show("event_f");
    ui->Show("default_b");
    Settle();
    EXPECT_EQ(Showing(2), "event_e");

    HideShowing(2);
    Settle();
    EXPECT_EQ(Showing(2), "event_f");
    EXPECT_FALSE(Active("default_b"));

    HideShowing(2);
    Settle();
    EXPECT_EQ(Showing(0), "default_b");
}

TEST_F(QueueTest, RequestsThatNameNoWindowAreDroppedWithoutBlockingTheQueue) {
    ui->Show("default_missing");
    ui->Show("nowhere_window");  // no queue word
    ui->Show("default");         // a queue word alone, no window of that name
    ui->Show("default_a");
    Settle();
    EXPECT_EQ(Showing(), "default_a");
    EXPECT_TRUE(ui->GetUIQue(0).openQue.empty());
    int errors = 0;
    for (const std::string& line : Logged(engine::LogLevel::Error))
        errors += line.find("dropped") != std::string::npos ? 1 : 0;
    EXPECT_EQ(errors, 3);
}

TEST_F(QueueTest, HideCallbackRunsAtOnceOnAnIdleQueueAndAfterTheQueuesOwnHandlerOtherwise) {
    int calls = 0;
    ui->Hide(0, [&] { ++calls; });
    EXPECT_EQ(calls, 1);

    ui->Show("default_a");
    ui->Show("default_b");
    Settle();
    std::string showingAtCallback;
    ui->Hide(0, [&] {
        ++calls;
        showingAtCallback = Showing();
    });
    Frame(3);
    EXPECT_EQ(calls, 1);
    Frame();  // the hide transition ends
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(showingAtCallback, "default_b");  // the queue moved on first
}

TEST_F(QueueTest, OnShowIsRaisedAlsoForAWaitingRequestAndQueueZeroAloneCounts) {
    int raised = 0;
    ui->OnShow.Add([&] { ++raised; });
    ui->Show("note_n");
    EXPECT_TRUE(ui->emptyAndNotShowing());
    EXPECT_FALSE(ui->currentShowingBaseUIName());
    ui->Show("default_a");
    ui->Show("default_b");
    EXPECT_EQ(raised, 3);
    EXPECT_EQ(ui->currentShowingBaseUIName().value_or("-"), "default_a");
    EXPECT_FALSE(ui->emptyAndNotShowing());
}

class LevelUpQueueTest : public QueueTest {
protected:
    void MakeWindows() override {
        QueueTest::MakeWindows();
        farm::BaseUIBehaviour* window = MakeWindow("default_level_up", 0.5f);
        levelUp = window->gameObject()->AddComponent<farm::LevelUpUIBehaviour>();
        ui->levelUpUI = levelUp;
    }
    farm::LevelUpUIBehaviour* levelUp = nullptr;
};

TEST_F(LevelUpQueueTest, TheNextWindowShowsSixTenthsOfASecondAfterTheLevelUpWindow) {
    ui->Show("default_level_up");
    ui->Show("default_a");
    Settle();
    HideShowing();
    Frame(4);  // the level-up window's hide has ended
    EXPECT_FALSE(Active("default_level_up"));
    EXPECT_EQ(Showing(), "-");
    Frame(5);  // 0.5 s later
    EXPECT_EQ(Showing(), "-");
    Frame(2);
    EXPECT_EQ(Showing(), "default_a");
    const auto lines = Logged(engine::LogLevel::Debug);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "delayed call"), lines.end());
}

TEST_F(LevelUpQueueTest, ARequestDuringTheLevelUpDelayShowsAndTheDelayAddsNoSecondWindow) {
    ui->Show("default_level_up");
    ui->Show("default_a");
    Settle();
    HideShowing();
    Frame(5);               // the delay runs
    ui->Show("default_b");  // the idle queue shows its first pending window at once
    EXPECT_EQ(Showing(), "default_a");
    Frame(10);  // the delay ends with a window already up: nothing more is shown
    EXPECT_EQ(Showing(), "default_a");
    EXPECT_FALSE(Active("default_b"));
    HideShowing();
    Settle();
    EXPECT_EQ(Showing(), "default_b");
}

TEST_F(LevelUpQueueTest, WithTheQueueClearedAfterLevelUpTheNextRequestShowsAtOnce) {
    main->settings.is_clear_window_queue_after_level_up = true;
    ui->Show("default_level_up");
    Settle();
    EXPECT_TRUE(UIManager::IsCurrentWindowLevelUp());
    ui->Show("default_a");
    ui->ClearQue();  // what the level-up window's back action does
    HideShowing();
    Settle();
    EXPECT_EQ(Showing(), "-");
    EXPECT_FALSE(UIManager::IsCurrentWindowLevelUp());
    ui->Show("default_b");
    EXPECT_EQ(Showing(), "default_b");
}

TEST_F(LevelUpQueueTest, ALevelUpWaitsForTheRunningTutorialAndNoneComesWhileTheMainTutorialWaits) {
    tutorial->m_IsTutorial = true;
    main->OnLeveledUp.Invoke(3);
    EXPECT_EQ(levelUp->lvl, 3);
    EXPECT_EQ(levelUp->showUICount, 0);
    tutorial->OnEndTutorials.Invoke();
    EXPECT_EQ(levelUp->showUICount, 1);

    tutorial->m_IsTutorial = false;
    tutorial->isMainTutorialInQue = true;
    main->OnLeveledUp.Invoke(4);
    EXPECT_EQ(levelUp->lvl, 4);
    EXPECT_EQ(levelUp->showUICount, 1);
}

}  // namespace
