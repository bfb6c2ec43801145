// The platform hooks: analytics events, game-service sign-in, the push token.

#include <chrono>
#include <thread>

#include "game/net/platform_hooks.h"
#include "net_fixture.h"

namespace {

using farm::GameAnalytics;
using farm::GameService;
using farm::PushNotifications;

// The services handed to the hooks are locals of each test body and the hooks keep static state,
// so this fixture detaches both after every test.
class HooksTest : public NetTest {
protected:
    // The test body has returned by now and its services are destroyed, so the hooks drop their
    // pointers before the base fixture takes the scene apart.
    void TearDown() override {
        GameAnalytics::SetServices(nullptr, nullptr);
        GameService::SetService(nullptr);
        PushNotifications::SetService(nullptr);
        // Left true, the flag would end the next test's wait at once, before its own
        // initialisation had run.
        GameAnalytics::firebaseInitialized = false;
        NetTest::TearDown();
    }
    // The stand-in services answer from the main-thread queue, some from a thread of their own;
    // the bound only keeps a lost answer from hanging the test.
    bool RunUntil(const std::function<bool()>& condition) {
        // This is real time, not the fixture's manual clock, because answers may come from another
        // thread. The condition is tested before the deadline, so one that already holds returns
        // true without running a frame.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(HooksTest, AnalyticsStartsWithTheUidAndLogsAdsEitherWay) {
    engine::DesktopAnalyticsService analytics;
    engine::DesktopCrashReporter crash;
    GameAnalytics::SetServices(&analytics, &crash);
    // Ad events are logged even before initialisation. The log is not cleared in this test, so the
    // search at the end still finds this one.
    GameAnalytics::AdReward("newspaper");
    GameAnalytics::LevelUp(5);  // not yet initialised: nothing
    const size_t before = analytics.Calls().size();
    EXPECT_GE(before, 2u);
    GameAnalytics::InitializeFirebase();
    EXPECT_TRUE(RunUntil([] { return GameAnalytics::firebaseInitialized; }));
    EXPECT_EQ(crash.UserId(), "1234567890");
    EXPECT_TRUE(analytics.CollectionEnabled());
    GameAnalytics::firebaseLevelEvents = {5};
    GameAnalytics::LevelUp(5);
    GameAnalytics::AdReward("fortune_wheel_fail");
    std::string all;
    for (const auto& c : analytics.Calls()) all += c + "\n";
    EXPECT_NE(all.find("ad_show_newspaper"), std::string::npos) << all;
    EXPECT_NE(all.find("level_5"), std::string::npos) << all;
    EXPECT_NE(all.find("ad_show_fortune_wheel_fail"), std::string::npos) << all;
    // The list is static and TearDown does not reset it. EXPECT checks do not leave the body, so
    // this line also runs after a failed one.
    GameAnalytics::firebaseLevelEvents.clear();
}

TEST_F(HooksTest, SecondLoginWhileOneRunsIsDropped) {
    engine::DesktopGameService service;
    GameService::SetService(&service);
    GameService::Initialize();
    int first = 0;
    int second = 0;
    GameService::Login([&] { ++first; });
    EXPECT_TRUE(GameService::isLoggingIn());
    GameService::Login([&] { ++second; });
    EXPECT_TRUE(RunUntil([&] { return first == 1; }));
    // Extra frames give a wrongly kept second callback the chance to run before its count is
    // checked.
    Frame(3);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(GameService::isLoggedIn());
    EXPECT_FALSE(GameService::isLoggingIn());
    GameService::Login([&] { ++second; });  // already signed in: called at once
    EXPECT_EQ(second, 1);
}

TEST_F(HooksTest, PushTokenIsLinkedAndSentAgainAfterARestart) {
    http.AddRule(engine::ScriptedHttpRule::Reply("*", "{}"));
    engine::DesktopPushService push(
        engine::DesktopPushSettings{engine::DependencyStatus::Available, "tok-1"});
    PushNotifications::SetService(&push);
    PushNotifications::Start();
    auto linked = [this] {
        int n = 0;
        for (const auto& url : SentUrls()) n += Field(url, "save_firebase_token") == "1";
        return n;
    };
    // A failed ASSERT leaves the test, so back() below is not called on an empty list.
    ASSERT_TRUE(RunUntil([&] { return linked() == 1; }));
    EXPECT_EQ(Field(SentUrls().back(), "token"), "tok-1");
    EXPECT_TRUE(PushNotifications::isInitialized());
    // A restart keeps the static state: the kept token goes out again without a new registration.
    PushNotifications::Start();
    // No frame runs after the second Start, so the request must go out inside that call.
    EXPECT_EQ(linked(), 2);
}

}  // namespace
