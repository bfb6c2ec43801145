// The start-up chain: the helpers of MainManager, the request chain with its loading units, the
// settings fallbacks, reused bundles after a restart, and a chain that stops at a failed reply.

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/game/wiring/startup_fixture.h"

namespace farm {
namespace {

using test::StartupTest;

TEST(MainManagerText, ReadableUidAndVersion) {
    struct Case {
        const char* uid;
        const char* readable;
    };
    // Only the ten-character uid is split, into five and five; lengths 9, 11 and 0 come back
    // unchanged.
    for (const Case& c : {Case{"1234567890", "12345-67890"}, Case{"123456789", "123456789"},
                          Case{"12345678901", "12345678901"}, Case{"", ""}})
        EXPECT_EQ(MainManager::GetReadableUID(c.uid), c.readable) << c.uid;

    struct Version {
        int code;
        bool isLong;
        const char* text;
    };
    // The last digits each form a part and the first part takes what remains. Code 1234 is 12.3.4
    // in the short form, while the long form splits off one digit more and gives 1.2.3.4. Absent
    // digits read as 0, so 7 becomes 0.0.7.
    for (const Version& v :
         {Version{119, false, "1.1.9"}, Version{119, true, "0.1.1.9"}, Version{1234, false, "12.3.4"},
          Version{1234, true, "1.2.3.4"}, Version{7, false, "0.0.7"}, Version{12345, true, "12.3.4.5"}})
        EXPECT_EQ(MainManager::VersionString(v.code, v.isLong), v.text) << v.code;
}

TEST(MainManagerText, ServerDates) {
    using D = MainManager::DateTime;
    EXPECT_EQ(D::Parse("2026-05-01 12:30:05"), (D{2026, 5, 1, 12, 30, 5}));
    // A date without a time means midnight. 2024 is a leap year, so 29 February is accepted here
    // and refused for 2023 below. The separator may be a space or a T.
    EXPECT_EQ(D::Parse("2024-02-29"), (D{2024, 2, 29, 0, 0, 0}));
    EXPECT_EQ(D::Parse("2024-02-29T23:59:59")->DateText(), "2024-02-29");
    // Parsing refuses a bad value instead of adjusting it: month 13 and hour 24 are out of range,
    // a time needs its seconds, and text after the seconds is an error.
    for (const char* bad : {"", "2023-02-29", "2026-13-01", "2026-05-01 24:00:00", "01.05.2026",
                            "2026-05-01 12:30", "2026-05-01 12:30:05 extra"})
        EXPECT_FALSE(D::Parse(bad).has_value()) << bad;
}

class DelayedInvokeTest : public test::SceneTest {};

TEST_F(DelayedInvokeTest, FramesCountEndOfFramePoints) {
    // Any component would do as host; a coroutine just needs one to run on.
    auto* host = engine::GameObject::Create("host")->AddComponent<TimeManager>();
    int now = 0, two = 0;
    host->StartCoroutine(MainManager::DelayedInvoke([&] { ++now; }, 0));
    EXPECT_EQ(now, 1) << "0 frames runs in the step that starts the task";
    host->StartCoroutine(MainManager::DelayedInvoke([&] { ++two; }, 2));
    Frame();
    EXPECT_EQ(two, 0);
    Frame();
    EXPECT_EQ(two, 1);
    // Further frames must not call the function again.
    Frame(3);
    EXPECT_EQ(two, 1);

    int later = 0;
    // A float argument is a delay in seconds, where the int above counted frames.
    host->StartCoroutine(MainManager::DelayedInvoke([&] { ++later; }, 0.5f));
    // Four frames make 0.4 s, short of the delay, and two more make 0.6 s. Stepping past 0.5 keeps
    // the check clear of float rounding at the exact limit.
    engine::FrameLoop::RunFrames(4, 0.1f);
    EXPECT_EQ(later, 0);
    engine::FrameLoop::RunFrames(2, 0.1f);
    EXPECT_EQ(later, 1);
}

TEST_F(StartupTest, ReturningPlayerPassesTheCheckWithoutRegisteringAndTheChainCountsElevenUnits) {
    std::vector<std::string> steps;
    // Bundle steps are left out, so the list holds the request chain alone. The listener writes to
    // a local vector through a static event, so it has to be removed before the test returns.
    const engine::EventToken token = MainManager::OnStartupStep.Add([&](std::string_view step) {
        if (step.find("bundle") == std::string_view::npos) steps.emplace_back(step);
    });
    ScriptChain();
    Start();
    // No frame has run yet, so these are the values the start-up sets before any reply can arrive.
    EXPECT_TRUE(main->isLoading);
    EXPECT_EQ(main->versionText, "1.1.9");
    EXPECT_EQ(main->uidText, "12345-67890");
    EXPECT_EQ(main->loadingProgressValue, 0);

    // The user check's reply adds the units of the check and the registration steps at once.
    ASSERT_TRUE(engine::FrameLoop::RunUntil([&] { return main->loadingProgressValue > 0; }, 20, DT));
    EXPECT_EQ(main->loadingProgressValue, 2);
    ASSERT_TRUE(RunUntilInited());
    // The full list is compared, so an extra, missing or reordered request fails the test.
    // "register" is absent because the check answered registered 1.
    const std::vector<std::string> chain = {
        "start",           "Settings/get",   "Settings/locale", "data",     "Shop/get",
        "Sklad/get_sklad", "Tasks/get_data", "Achievement/get", "Chef/get", "CommisVoyageur/get"};
    EXPECT_EQ(Commands(), chain);
    EXPECT_EQ(main->startTime, (MainManager::DateTime{2026, 5, 1, 12, 30, 0}));
    // The steps say what happened: no registration step without a registration.
    MainManager::OnStartupStep.Remove(token);
    // Stops the test here when there are fewer steps, since the next check reads the first three
    // by iterator.
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 3),
              (std::vector<std::string>{"identity", "user check: registered", "configuration"}));
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "registration"), 0);
}

TEST_F(StartupTest, NewPlayerIsRegisteredWithItsOwnUid) {
    // Has to come before ScriptChain, which fixes the reply text.
    replies["start"] = boost::json::object{{"registered", 0}};
    std::vector<std::string> steps;
    const engine::EventToken token = MainManager::OnStartupStep.Add([&](std::string_view step) {
        if (step.find("bundle") == std::string_view::npos) steps.emplace_back(step);
    });
    ScriptChain();
    Start();
    // Ten frames are enough for the first three requests; the test does not need a finished
    // initialisation.
    Frame(10);
    MainManager::OnStartupStep.Remove(token);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 3),
              (std::vector<std::string>{"identity", "user check: new player", "registration"}));
    const std::vector<std::string> sent = Commands();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], "start");
    EXPECT_EQ(sent[1], "register");
    EXPECT_EQ(sent[2], "Settings/get");
    bool found = false;
    for (const auto& request : http.Requests())
        if (request.url.find("&register=1&") != std::string::npos) {
            // The uid must stand right before the flag, which shows that the stored identity is
            // the one being registered. `found` makes sure this check ran at least once.
            EXPECT_NE(request.url.find("?uid=1234567890&register=1&"), std::string::npos);
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST_F(StartupTest, AFailedUserCheckNeverRegistersAnExistingPlayer) {
    // A reported failure: the check's reply carries "status" false, or is no JSON at all. Either
    // way "registered" reads 0, and registering then would register the uid anew.
    for (const char* failure : {R"({"status": false, "error": "bad uhash"})", "{\"registered\": "}) {
        SCOPED_TRACE(failure);
        // The second pass needs a fresh start: Commands reads the whole request list, and the
        // rules of the first pass would still be there.
        http.ClearRules();
        http.ClearRequests();
        // Goes through `overrides` because the second failure is cut-off JSON, which a parsed
        // reply could not hold.
        overrides["start"] = failure;
        ScriptChain();
        Start();
        Frame(20);
        EXPECT_EQ(Commands(), (std::vector<std::string>{"start"}));
        EXPECT_EQ(main->loadingProgressValue, 0);
        // The failure has to reach the player's interface as well as stop the chain. This is read
        // before the scene is cleared, because `ui` belongs to it.
        EXPECT_FALSE(ui->errorReports.empty());
        engine::Scene::Current().Clear();
        engine::TaskScheduler::StopAll();
    }
}

TEST_F(StartupTest, AFailedDataLoadStopsTheChainSoDefaultsAreNeverUploaded) {
    // The player's copy must survive: without the data reply the client state would be a record
    // of defaults (a "new player"), and the tutorial's end or the terms would upload it.
    overrides["data.json"] = R"({"status": false, "error": "db down"})";
    ScriptChain();
    Start();
    Frame(60);
    const std::vector<std::string> sent = Commands();
    // The data request was sent and nothing followed it, so the chain stopped at this very reply.
    EXPECT_EQ(sent.back(), "data");
    for (const std::string& command : sent) EXPECT_NE(command, "save_settings");
    EXPECT_FALSE(main->isInited);
    EXPECT_FALSE(main->myUserInfo.main_tutorial);
    EXPECT_TRUE(tutorials->started.empty());
    // The user check brings two units, and the configuration and locale replies account for the
    // other two. The failed data reply adds none.
    EXPECT_EQ(main->loadingProgressValue, 4);
}

TEST_F(StartupTest, SettingsGetTheirFallbacks) {
    struct Case {
        int reloadTimes, waitInterval, offerIconLevel;
        int expectTimes, expectWait, expectLevel;
    };
    // In the first case 0 reload attempts become 5, a wait of -3 becomes 10 and icon level 1
    // becomes 6. In the second, 3, 7 and 2 are kept, so level 2 is already accepted where 1 is
    // not.
    for (const Case& c : {Case{0, -3, 1, 5, 10, 6}, Case{3, 7, 2, 3, 7, 2}}) {
        ConfigSettings()["connection_request_reload_times"] = c.reloadTimes;
        ConfigSettings()["connection_request_reload_wait_interval"] = c.waitInterval;
        ConfigSettings()["show_bank_offer_icon_level"] = c.offerIconLevel;
        http.ClearRules();
        ScriptChain();
        Start();
        // Progress 3 means that the configuration reply has been handled, so the rest of the chain
        // need not run.
        ASSERT_TRUE(engine::FrameLoop::RunUntil([&] { return main->loadingProgressValue >= 3; }, 30, DT));
        EXPECT_EQ(main->settings.connection_request_reload_times, c.expectTimes);
        EXPECT_EQ(main->settings.connection_request_reload_wait_interval, c.expectWait);
        EXPECT_EQ(main->settings.show_bank_offer_icon_level, c.expectLevel);
        engine::Scene::Current().Clear();
        engine::TaskScheduler::StopAll();
    }
}

TEST_F(StartupTest, BundlesHeldByTheProcessAreReusedWithoutARequest) {
    // These copies share ownership and keep the bundles alive, so equal pointers later prove that
    // the same objects are still in use.
    const auto start = MainManager::m_StaticAssetBundleStart;
    const auto bundle = MainManager::m_StaticAssetBundle;
    ScriptChain();
    Start();
    // During BeginStart itself, at progress 1.
    EXPECT_EQ(main->assetBundleStartProgress(), 1);
    EXPECT_EQ(main->assetBundleProgress(), 1);
    EXPECT_EQ(MainManager::m_StaticAssetBundleStart, start);
    EXPECT_EQ(MainManager::m_StaticAssetBundle, bundle);
    // Gives a request that is sent some frames late the chance to show up in the list.
    Frame(3);
    for (const auto& request : http.Requests()) EXPECT_EQ(request.url.find("file_assets"), std::string::npos);
}

TEST_F(StartupTest, SceneStartFixesTheInvariantCulture) {
    // Takes the number format from the environment. Where that uses a decimal comma, 1.5 would
    // print as 1,5 unless the scene start puts the format back.
    std::setlocale(LC_NUMERIC, "");  // whatever the device says
    ScriptChain();
    Start();
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1.5");
    // A default-constructed std::locale copies the global C++ locale, so this covers streams,
    // while the snprintf check covers the C functions.
    EXPECT_EQ(std::locale().name(), "C");
}

}  // namespace
}  // namespace farm
