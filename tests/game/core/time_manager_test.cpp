// The server clock and the per-second tick.

#include <string>
#include <vector>

#include "core_test_util.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/core/main_manager.h"
#include "game/core/time_manager.h"
#include "game/ui/ui_manager.h"

namespace farm {
namespace {

using test::Json;

// Drives a real TimeManager with fixed frames. A step of 0.25 is exact in binary, so adding up
// steps brings no rounding error into the checks of the tick.
class TimeManagerTest : public test::SceneTest {
protected:
    static constexpr float STEP = 0.25f;
    void SetUp() override {
        SceneTest::SetUp();
        time = engine::GameObject::Create("time")->AddComponent<TimeManager>();
    }
    static void Seconds(float seconds) {
        // The cast drops any remainder, so pass multiples of STEP: 0.75 runs three frames, while
        // 0.9 would run three as well.
        engine::FrameLoop::RunFrames(static_cast<int>(seconds / STEP), STEP);
    }
    static double Real() { return engine::Time::realtimeSinceStartupAsDouble(); }

    TimeManager* time = nullptr;
};

TEST_F(TimeManagerTest, ServerTimeFollowsTheRealTimeClockFromTheLastSync) {
    Seconds(10);
    ASSERT_DOUBLE_EQ(time->currentTime(), Real());  // before any reply: seconds since start

    const double server = 1714564800.5;
    time->SyncTime(Json(R"({"start_ms": 1714564800500})"));
    // The reply's milliseconds become seconds, and what is stored is the offset from the real-time
    // clock. The current time is then that clock plus the offset, which is why it moves on without
    // further replies.
    EXPECT_DOUBLE_EQ(time->syncDifTime(), server - Real());
    EXPECT_DOUBLE_EQ(time->currentTime(), server);
    Seconds(1);
    EXPECT_NEAR(time->currentTime(), server + 1, 1e-6);

    // A later reply sets the clock again, backwards too.
    time->SyncTime(Json(R"({"start_ms": 1714564700000})"));
    EXPECT_NEAR(time->currentTime(), 1714564700.0, 1e-6);
}

TEST_F(TimeManagerTest, RepliesWithoutAUsableStartLeaveTheClockAlone) {
    // A valid sync to 2000 s comes first, so that a bad reply wrongly read as zero or as a
    // negative time would show as a changed offset.
    time->SyncTime(Json(R"({"start_ms": 2000000})"));
    const double before = time->syncDifTime();
    for (const char* reply :
         {R"({})", R"({"start_ms": 0})", R"({"start_ms": -5000})", R"({"start_ms": null})",
          R"({"start_ms": "soon"})", R"("plain")", R"([1, 2])"}) {
        time->SyncTime(Json(reply));
        EXPECT_EQ(time->syncDifTime(), before) << reply;
    }
    time->SyncTime(engine::JsonNode());
    EXPECT_EQ(time->syncDifTime(), before);
    // A numeric text is a number to the reply tree.
    time->SyncTime(Json(R"({"start_ms": "3000000"})"));
    // The text "3000000" is accepted as 3000 s, which moves the offset away from the 2000 s set at
    // the start.
    EXPECT_NE(time->syncDifTime(), before);
}

TEST_F(TimeManagerTest, LeftTimeIsNeverNegative) {
    time->SyncTime(Json(R"({"start_ms": 1000000000})"));  // 1,000,000 s
    // No frame runs after the sync, so the clock stands at exactly 1,000,000 s and 1,000,060
    // leaves 60. The past time below would give -1000 and is held at 0.
    EXPECT_DOUBLE_EQ(time->GetLeftTime(1000060.0), 60.0);
    EXPECT_EQ(time->GetLeftTime(999000.0), 0.0);
    EXPECT_EQ(time->GetLeftTime(1000000.0), 0.0);
}

TEST_F(TimeManagerTest, TickComesEverySecondOfRealTimeAndARepeatedAttachCountsOnce) {
    std::vector<std::string> calls;
    // The token is the caller's proof of being attached: while it is set, a second attach with it
    // adds no handler, and detaching resets it to 0.
    engine::EventToken first = 0, second = 0;
    time->AttachPerSecond(first, [&] { calls.push_back("a"); });
    time->AttachPerSecond(first, [&] { calls.push_back("a"); });  // a feature's set-up run again
    time->AttachPerSecond(second, [&] { calls.push_back("b"); });

    Seconds(0.75f);
    EXPECT_TRUE(calls.empty()) << "the first tick comes one second after creation";
    Seconds(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    engine::Time::SetTimeScale(0);  // the tick keeps real time
    Seconds(2);
    engine::Time::SetTimeScale(1);
    // Two calls from the first tick plus two more seconds with two handlers each make 6, even
    // though game time stood still.
    EXPECT_EQ(calls.size(), 6u);

    time->DetachPerSecond(first);
    EXPECT_EQ(first, 0u);
    calls.clear();
    Seconds(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

// The pause cover and the restart after a long pause.
class TimeManagerPauseTest : public TimeManagerTest {
protected:
    void SetUp() override {
        TimeManagerTest::SetUp();
        ui = time->gameObject()->AddComponent<UIManager>();
        main = time->gameObject()->AddComponent<MainManager>();  // no server client: no start-up
        // Loading must be off and the cover down before a test begins, as otherwise a pause would
        // add no cover, or a cover left over from set-up would be taken for the pause's.
        main->isLoading = false;
        main->settings.pause_limit = 300;
        ui->Initialize();
        ui->startUIActive = false;
    }
    // Pauses, lets `seconds` of real time pass, resumes; true when the game restarts.
    bool PauseFor(float seconds) {
        engine::FrameLoop::SetPaused(true);
        // Read before the clock moves on or the game resumes, since resuming normally takes the
        // cover away again.
        coveredWhilePaused = ui->startUIActive;
        engine::FrameLoop::RunFrames(1, seconds);  // the real-time clock runs on in the background
        engine::FrameLoop::SetPaused(false);
        const bool restart = engine::Scene::Current().reloadRequested();
        engine::Scene::Current().SetBuilder({});
        return restart;
    }

    UIManager* ui = nullptr;
    MainManager* main = nullptr;
    bool coveredWhilePaused = false;
};

TEST_F(TimeManagerPauseTest, APauseLongerThanTheLimitRestartsTheGame) {
    // The limit itself is still allowed: 300 s does not restart, 300.5 s does.
    EXPECT_FALSE(PauseFor(300.0f));
    EXPECT_TRUE(coveredWhilePaused);
    EXPECT_FALSE(ui->startUIActive) << "uncovered on resume";
    EXPECT_TRUE(PauseFor(300.5f));
}

TEST_F(TimeManagerPauseTest, NeitherCoverNorRestartWhileLoadingOrShowingTheTerms) {
    main->isLoading = true;
    // 1000 s is far over the limit, so here it is loading alone that prevents the restart.
    EXPECT_FALSE(PauseFor(1000.0f));
    EXPECT_FALSE(coveredWhilePaused);

    main->isLoading = false;
    ui->termsUIActive = true;
    ui->startUIActive = false;
    EXPECT_FALSE(PauseFor(10.0f));
    EXPECT_FALSE(coveredWhilePaused);
    // With the cover already up, coveredWhilePaused would be true in any case, so only the state
    // after resuming is checked.
    ui->startUIActive = true;  // whatever covers the game stays as it is on resume
    EXPECT_FALSE(PauseFor(10.0f));
    EXPECT_TRUE(ui->startUIActive);
}

TEST_F(TimeManagerPauseTest, TheUpdateWindowKeepsTheCoverOnResume) {
    // Ten seconds is well under the limit, so the cover that remains is due to the update window
    // and not to a restart.
    ui->updateRewardInfoActive = true;
    EXPECT_FALSE(PauseFor(10.0f));
    EXPECT_TRUE(coveredWhilePaused);
    EXPECT_TRUE(ui->startUIActive);
}

}  // namespace
}  // namespace farm
