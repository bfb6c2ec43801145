/*
 * Runs the desktop social, game, analytics, crash and push services without a network. A test
 * fills in the settings, makes its calls and then drains the main-thread queue, because answers
 * arrive through that queue and not inside the call. Results are compared with the collected
 * replies or with the log that Calls() returns. The push tests add a second thread, and check that
 * tokens still reach the handler on the draining thread and that a destroyed service delivers
 * none.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/main_thread.h"
#include "engine/core/statics.h"
#include "engine/services/analytics_service.h"
#include "engine/services/game_service.h"
#include "engine/services/push_service.h"
#include "engine/services/social_service.h"

namespace {

using engine::MainThread;

class ServicesTest : public testing::Test {
protected:
    // Static state is reset on both sides, so that nothing comes in from an earlier test or stays
    // for a later one.
    void SetUp() override { engine::ResetStatics(); }
    void TearDown() override { engine::ResetStatics(); }
};

TEST_F(ServicesTest, SocialLoginThenProfileAndFriendQueries) {
    engine::DesktopSocialService social;
    social.settings.friendIds = {"11", "22"};
    std::vector<std::string> replies;
    // One recorder serves all the calls, so the index of a reply is the position of its call.
    auto record = [&](std::string text) { replies.push_back(std::move(text)); };

    // The answer is drained only after a login has been requested, yet it is still an error.
    social.Api("me", {{"fields", "id"}}, record);  // logged out
    social.LoginWithReadPermissions({"public_profile", "user_friends"}, record);
    EXPECT_FALSE(social.IsLoggedIn());
    MainThread::Drain();
    EXPECT_TRUE(social.IsLoggedIn());
    social.Api("me", {{"fields", "picture.width(150).height(150)"}}, record);
    social.Api("me/friends", {{"limit", "5000"}, {"fields", "id"}}, record);
    social.Api("me/photos", {}, record);
    MainThread::Drain();

    // Each call answers once, failures included: the logged-out error, the login, the profile, the
    // friends and the error for an unknown path.
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_TRUE(boost::json::parse(replies[0]).as_object().contains("error"));
    EXPECT_EQ(boost::json::parse(replies[1]).at("user_id"), "100000000000001");
    const auto me = boost::json::parse(replies[2]);
    EXPECT_EQ(me.at("id"), "100000000000001");
    EXPECT_EQ(me.at("picture").at("data").at("url"), "https://localhost/avatar.png");
    // Both sides are parsed, so spacing and the order of keys do not matter. Each id in friendIds
    // becomes an object of its own.
    EXPECT_EQ(boost::json::parse(replies[3]), boost::json::parse(R"({"data":[{"id":"11"},{"id":"22"}]})"));
    EXPECT_TRUE(boost::json::parse(replies[4]).as_object().contains("error"));
    // Calls are logged even when they fail, and the query keeps the parameters in the order they
    // were passed.
    EXPECT_EQ(social.Calls(), (std::vector<std::string>{
                                  "Api me?fields=id",
                                  "LoginWithReadPermissions public_profile,user_friends",
                                  "Api me?fields=picture.width(150).height(150)",
                                  "Api me/friends?limit=5000&fields=id",
                                  "Api me/photos",
                              }));

    social.Logout();
    EXPECT_FALSE(social.IsLoggedIn());
}

TEST_F(ServicesTest, FailedSocialLoginGivesTheErrorText) {
    engine::DesktopSocialService social;
    social.settings.loginSucceeds = false;
    std::string result;
    // The callback writes to result by reference during the drain, so result has to live until
    // then.
    social.LoginWithReadPermissions({"public_profile"}, [&](std::string text) { result = std::move(text); });
    MainThread::Drain();
    // A failed login answers with plain text, unlike the JSON of a successful one.
    EXPECT_EQ(result, "User cancelled login");
    EXPECT_FALSE(social.IsLoggedIn());
}

TEST_F(ServicesTest, GameServiceSignIn) {
    // In the last case the sign-in setting allows success, so the missing Initialize alone makes
    // it fail.
    const struct {
        const char* name;
        bool initialize;
        bool succeeds;
        const char* userId;
    } cases[] = {
        {"signed in", true, true, "desktop-player-1"},
        {"refused", true, false, ""},
        {"not initialised", false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::DesktopGameService games;
        games.settings.signInSucceeds = c.succeeds;
        if (c.initialize) games.Initialize();
        int answers = 0;
        // The callback carries no result. It runs once whether or not the sign-in worked, and the
        // outcome is read from the service.
        games.Authenticate([&] { ++answers; });
        EXPECT_EQ(answers, 0);
        MainThread::Drain();
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(games.UserId(), c.userId);
        // Whether a sign-in is expected follows from the expected id having a first character, so
        // the table needs no column for it.
        EXPECT_EQ(games.IsAuthenticated(), *c.userId != '\0');
        // Also runs in the cases that never signed in, where it must do no harm.
        games.SignOut();
        EXPECT_FALSE(games.IsAuthenticated());
    }
}

TEST_F(ServicesTest, AnalyticsRecordsEventsAndTheCrashReporterTheUid) {
    engine::DesktopAnalyticsService analytics;
    analytics.settings.dependencies = engine::DependencyStatus::Unavailable;
    // Starts empty, so a callback that never ran cannot pass for an answer.
    std::optional<engine::DependencyStatus> status;
    analytics.CheckDependencies([&](engine::DependencyStatus s) { status = s; });
    MainThread::Drain();
    EXPECT_EQ(status, engine::DependencyStatus::Unavailable);

    analytics.SetCollectionEnabled(true);
    analytics.LogEvent("ad_impression", {{"item_id", std::string("newspaper")}, {"level", std::int64_t{12}}});
    analytics.LogEvent("ad_show_newspaper");
    EXPECT_TRUE(analytics.CollectionEnabled());
    // Calls are logged in order, and an event's parameters follow its name as key=value, text and
    // integers alike.
    EXPECT_EQ(analytics.Calls(),
              (std::vector<std::string>{"CheckDependencies", "SetCollectionEnabled true",
                                        "LogEvent ad_impression item_id=newspaper level=12",
                                        "LogEvent ad_show_newspaper"}));

    engine::DesktopCrashReporter crashes;
    crashes.SetUserId("5125");
    EXPECT_EQ(crashes.UserId(), "5125");
}

// Drains the main-thread queue until the condition holds, for at most five seconds.
template <class F>
bool DrainUntil(F condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
        MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Evaluated once more, so that a result from the last drain counts even if the deadline has
    // passed meanwhile.
    return condition();
}

TEST_F(ServicesTest, PushTokenFromAnotherThreadArrivesOnTheMainThread) {
    engine::DesktopPushService push;
    push.settings.token = "token-1";
    std::vector<std::string> tokens;
    std::vector<std::thread::id> threads;
    push.SetTokenHandler([&](std::string token) {
        tokens.push_back(std::move(token));
        // Keeps the thread each token arrived on, for the comparison at the end.
        threads.push_back(std::this_thread::get_id());
    });
    EXPECT_TRUE(tokens.empty());
    // The first token is posted by the service's own thread at an unknown moment, so a single
    // drain might come too early.
    ASSERT_TRUE(DrainUntil([&] { return tokens.size() == 1; }));

    std::thread refresh([&] { push.DeliverToken("token-2"); });
    // After the join the token is certainly posted, so the next check does not race with the
    // thread, and one drain is then enough.
    refresh.join();
    EXPECT_EQ(tokens.size(), 1u);  // waits for the main thread
    MainThread::Drain();
    EXPECT_EQ(tokens, (std::vector<std::string>{"token-1", "token-2"}));
    // Two entries, both this thread: token-2 was handed in on another thread but delivered here.
    EXPECT_EQ(threads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
}

TEST_F(ServicesTest, PushWithoutTokenDeliversNothingAndADestroyedServiceNothingLate) {
    int calls = 0;
    {
        engine::DesktopPushService push;
        push.settings.token = "";
        push.SetTokenHandler([&](std::string) { ++calls; });
    }
    {
        engine::DesktopPushService push;
        push.SetTokenHandler([&](std::string) { ++calls; });
    }  // joins its thread; the token it posted must not reach a handler of a dead service
    MainThread::Drain();
    EXPECT_EQ(calls, 0);
}

}  // namespace
