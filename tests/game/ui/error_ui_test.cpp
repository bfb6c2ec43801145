// The error overlay against the scripted transport: recovery attempts with their interval, the
// reload of data, inventory and quests and the rebuild, the restart offer with its error log,
// and the classes that never use an attempt.

#include <algorithm>
#include <map>

#include "engine/anim/animation.h"
#include "engine/core/scene.h"
#include "game/core/localization_manager.h"
#include "game/core/moving_object_behaviour.h"
#include "window_fixture.h"

namespace {

using Code = farm::UIManager::ErrorCode;

constexpr const char* UNREADABLE = R"({"profile":)";
constexpr const char* FAILED_URL = "https://farm.example/over_http.php?uid=1234567890&uhash=secret&hash=abc";

class ErrorUITest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        auto* texts = managers->AddComponent<farm::LocalizationManager>();
        texts->Initialize(engine::JsonNode::Parse(R"({
            "ERROR_WINDOW_TITLE": "Connection problem",
            "ERROR_WINDOW_INTERNET_DESC": "Check your internet connection.",
            "ERROR_WINDOW_CODE_DESC": "Server error {0}.",
            "ERROR_WINDOW_BUTTON": "Restart",
            "WINDOW_FIX_TITLE": "Fixing",
            "WINDOW_FIX_DESC": "Please wait"})"));
        for (const char* name : {"default_a", "default_b", "note_n", "event_e"}) MakeWindow(name, 0.5f);
        MakeErrorOverlay();
        InitializeWindows();
        main->settings.connection_retry_times = 3;
        main->settings.connection_retry_interval = 2;
        Frame();
    }
    void EndStartUp() { main->OnEndInitialize(); }

    // The requests sent, by kind: "reload" (data, inventory, quests) and "log" (the error log).
    int Sent(const std::string& kind) const {
        int n = 0;
        for (const engine::HttpRequest& r : http.Requests()) {
            const bool log = r.url.find("save_log.php") != std::string::npos;
            n += (kind == "log") == log ? 1 : 0;
        }
        return n;
    }
    std::map<std::string, std::string> LogForm() const {
        std::map<std::string, std::string> form;
        for (const engine::HttpRequest& r : http.Requests())
            if (r.url.find("save_log.php") != std::string::npos)
                for (const auto& [name, value] : r.form) form[name] = value;
        return form;
    }
    bool OverlayShown() const { return ui->errorUI->activeSelf(); }
    bool RestartOffered() const {
        const engine::Button* button = ui->errorUI->GetComponentInChildren<engine::Button>(true);
        return OverlayShown() && button->gameObject()->activeSelf() &&
               !ui->errorUI->GetComponentInChildren<engine::Animation>(true)->gameObject()->activeSelf();
    }
    std::string Description() const { return ui->errorUIDescText->text(); }
    // Every server request answers with a text that does not read as JSON.
    void AnswerEverythingUnreadably() { http.AddRule(engine::ScriptedHttpRule::Reply("*", UNREADABLE)); }
    void AnswerReloads() {
        http.AddRule(engine::ScriptedHttpRule::Reply("save_log.php", "ok"));
        http.AddRule(engine::ScriptedHttpRule::Reply("Sklad", R"({"status":true,"items":{"agro_wheat":4}})"));
        http.AddRule(engine::ScriptedHttpRule::Reply("Tasks", R"({"status":true,"tasks":[]})"));
        http.AddRule(
            engine::ScriptedHttpRule::Reply("*", R"({"status":true,"profile":{"coins":70,"ruby":3}})"));
    }
};

TEST_F(ErrorUITest, RepeatedFailuresRecoverThreeTimesThenOfferTheRestartWithTheLog) {
    EndStartUp();
    AnswerEverythingUnreadably();
    ui->ShowErroUI(Code::Parse, FAILED_URL, UNREADABLE, "");
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(ui->errorFixes(), 1);  // the first attempt starts at once
    EXPECT_EQ(ui->errorUITileText->text(), "Fixing");
    EXPECT_EQ(Sent("reload"), 3);

    // The three reloads fail: the second attempt waits out the interval, and the two other
    // reports that arrive meanwhile are ignored.
    ASSERT_TRUE(FramesUntil([&] { return ui->isFixErrorDelay(); }));
    Frame(15);
    EXPECT_EQ(ui->errorFixes(), 1);
    EXPECT_EQ(Sent("reload"), 3);
    ASSERT_TRUE(FramesUntil([&] { return Sent("reload") == 6; }, 10));
    EXPECT_EQ(ui->errorFixes(), 2);

    ASSERT_TRUE(FramesUntil([&] { return RestartOffered(); }, 60));
    EXPECT_EQ(Sent("reload"), 9);  // the fourth report found three attempts made
    EXPECT_EQ(ui->errorFixes(), 4);
    EXPECT_EQ(ui->errorUITileText->text(), "Connection problem");
    EXPECT_EQ(Description(), "Server error 5.");
    const auto form = LogForm();
    EXPECT_EQ(form.at("errorCode"), "Parse");
    EXPECT_EQ(form.at("response"), UNREADABLE);
    EXPECT_EQ(form.at("www.error"), "no error");
    EXPECT_EQ(form.at("MainManager.isInitialized"), "True");
    EXPECT_EQ(form.at("MainManager.visitingSomebody"), "False");
    EXPECT_EQ(form.at("connection_retry_times"), "3");

    ui->ShowErroUI(Code::Internet, FAILED_URL, "", "timeout");  // later reports are ignored
    Frame(30);
    EXPECT_EQ(Sent("log"), 1);
    EXPECT_EQ(Sent("reload"), 9);

    engine::Button* restart = ui->errorUI->GetComponentInChildren<engine::Button>(true);
    EXPECT_EQ(restart->GetComponentInChildren<engine::Text>(true)->text(), "Restart");
    restart->onClick.Invoke();
    EXPECT_TRUE(engine::Scene::Current().reloadRequested());
}

TEST_F(ErrorUITest, TheRestartOfferComesAtOnceWhenNoAttemptIsAllowed) {
    struct Case {
        const char* what;
        int retryTimes;
        bool initialized;
        bool visiting;
        const char* attemptsLogged;
    } const cases[] = {
        {"no attempts configured", 0, true, false, "0"},
        {"a negative count from the server", -1, true, false, "0"},
        {"during the start-up", 3, false, false, "0"},
        {"while visiting another farm", 3, true, true, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        http.AddRule(engine::ScriptedHttpRule::Reply("*", "ok"));
        main->settings.connection_retry_times = c.retryTimes;
        if (c.initialized) EndStartUp();
        main->visiting = c.visiting ? farm::MainManager::Visiting::Friend : farm::MainManager::Visiting::None;
        ui->ShowErroUI(Code::Server_False, FAILED_URL, R"({"status":false})", "");
        EXPECT_TRUE(RestartOffered());
        EXPECT_EQ(Sent("reload"), 0);
        EXPECT_EQ(Sent("log"), 1);
        const auto form = LogForm();
        EXPECT_EQ(form.at("MainManager.isInitialized"), c.initialized ? "True" : "False");
        EXPECT_EQ(form.at("MainManager.visitingSomebody"), c.visiting ? "True" : "False");
        EXPECT_EQ(form.at("connection_retry_times"), c.attemptsLogged);
        EXPECT_EQ(form.at("lastUrl").find("secret"), std::string::npos);
        EXPECT_EQ(Description(), "Server error 3.");
    }
}

// Once offered, the restart stays offered until the scene reloads: neither settings arriving
// with more attempts nor later reports of another class take it down or change its text.
TEST_F(ErrorUITest, TheRestartOfferStaysUpWhateverArrivesAfterIt) {
    http.AddRule(engine::ScriptedHttpRule::Reply("*", "ok"));
    main->settings.connection_retry_times = 0;
    ui->ShowErroUI(Code::Internet, FAILED_URL, "", "Couldn't connect to server");
    ASSERT_TRUE(RestartOffered());
    main->settings.connection_retry_times = 5;  // the configuration of a chain that went on
    EndStartUp();
    ui->ShowErroUI(Code::Server_Error, FAILED_URL, R"({"error":"x"})", "");
    Frame(120);
    EXPECT_TRUE(ui->isRestartOffered());
    EXPECT_TRUE(RestartOffered());
    ASSERT_TRUE(ui->restartOfferReport());
    EXPECT_EQ(ui->restartOfferReport()->code, Code::Internet);
    EXPECT_EQ(Description(), "Check your internet connection.");
    EXPECT_EQ(Sent("reload"), 0);
    EXPECT_EQ(Sent("log"), 1);
}

// The error log and the log lines never carry the identity's secret half or a signature, in
// whatever form the failed reply or address holds them.
TEST_F(ErrorUITest, TheErrorLogAndTheLogLinesCarryNoCredentials) {
    const std::string secret = "feedfacefeedfacefeedfacefeedface";
    const std::string replies[] = {
        R"({"uid":"1234567890","uhash":")" + secret + R"("})",
        R"({"UID":"1234567890","UHASH" : ")" + secret + R"("})",
        "uid=1234567890&uhash=" + secret,
        "next=%2Fover_http.php%3Fuid%3D1234567890%26Uhash%3D" + secret + "%26hash%3D" + secret,
    };
    for (const std::string& reply : replies) {
        SCOPED_TRACE(reply);
        TearDown();
        SetUp();
        http.AddRule(engine::ScriptedHttpRule::Reply("*", "ok"));
        ui->ShowErroUI(Code::Internet, "https://farm.example/uid.php?uhash=" + secret, reply,
                       "HTTP error 500 for ?hash=" + secret);
        ASSERT_TRUE(RestartOffered());
        const auto form = LogForm();
        ASSERT_FALSE(form.empty());
        for (const auto& [name, value] : form) EXPECT_EQ(value.find(secret), std::string::npos) << name;
        EXPECT_NE(form.at("response").find("1234567890"), std::string::npos);  // the rest stays
        for (const std::string& line : Logged()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(ErrorUITest, AnInternetFailureShowsTheInternetTextAndTheTransportError) {
    EndStartUp();
    main->settings.connection_retry_times = 0;
    ui->ShowErroUI(Code::Internet, FAILED_URL, "", "Couldn't connect to server");
    EXPECT_EQ(Description(), "Check your internet connection.");
    EXPECT_EQ(LogForm().at("errorCode"), "Internet");
    EXPECT_EQ(LogForm().at("www.error"), "Couldn't connect to server");
}

TEST_F(ErrorUITest, ServerMarkersStartRecoveriesWithoutUsingAttempts) {
    EndStartUp();
    http.AddRule(engine::ScriptedHttpRule::Reply("*", R"({"status":true})").DelayFrames(100));
    main->settings.connection_retry_times = 1;
    for (int i = 0; i < 4; ++i) {
        ui->ShowErroUI(i % 2 ? Code::Server_2 : Code::Server_1, FAILED_URL, "", "");
        Frame();
    }
    EXPECT_EQ(ui->errorFixes(), 0);
    EXPECT_FALSE(ui->isFixErrorDelay());  // with no attempt counted, each starts at once
    EXPECT_TRUE(ui->isErrorFixRunning());
    EXPECT_EQ(Sent("reload"), 12);
    EXPECT_EQ(Sent("log"), 0);
}

TEST_F(ErrorUITest, ARecoveryClosesTheDefaultWindowsReloadsAndRebuilds) {
    EndStartUp();
    AnswerReloads();
    ui->Show("default_a");
    ui->Show("default_b");
    ui->Show("note_n");
    Frame(5);
    auto* pickup = engine::GameObject::Create("pickup")->AddComponent<farm::MovingObjectBehaviour>();
    engine::Ref<farm::MovingObjectBehaviour> pickupRef(pickup);

    ui->ShowErroUI(Code::Server_Error, FAILED_URL, R"({"error":"busy"})", "");
    Frame();
    EXPECT_FALSE(pickupRef);
    ASSERT_TRUE(FramesUntil([&] { return !OverlayShown(); }));  // a and b hide in turn; the note stays
    EXPECT_EQ(ui->errorFixes(), 0);
    EXPECT_EQ(Probe("default_a").hidden, 1);
    EXPECT_EQ(Probe("default_b").hidden, 1);
    EXPECT_TRUE(ui->emptyAndNotShowing());
    EXPECT_EQ(Showing(1), "note_n");
    const std::vector<std::string> expected = {"RemoveHelpUIBehaviours", "InstantiateHelpUIBehaviours",
                                               "InstantiateProductionBuildProgressUIBehaviours"};
    std::vector<std::string> rebuilt;
    for (const std::string& call : hud->calls)
        if (std::find(expected.begin(), expected.end(), call) != expected.end()) rebuilt.push_back(call);
    EXPECT_EQ(rebuilt, expected);
    EXPECT_FALSE(main->isLoading);
}

TEST_F(ErrorUITest, TheRecoveryWaitsWhileAnEventWindowHoldsTheDefaultQueue) {
    EndStartUp();
    AnswerReloads();
    ui->Show("default_a");
    ui->Show("default_b");
    Frame(5);
    ui->Show("event_e");  // a is dismissed, b waits in the paused queue
    Frame(5);
    ui->ShowErroUI(Code::Parse, FAILED_URL, "", "");
    Frame(10);  // the replies are in, but queue 0 is not empty
    EXPECT_TRUE(OverlayShown());
    EXPECT_TRUE(ui->isErrorFixRunning());

    ui->Hide(2);
    ASSERT_TRUE(FramesUntil([&] { return !OverlayShown(); }));  // b resumes and is closed by the recovery
    EXPECT_EQ(Probe("default_b").shows, 1);
    EXPECT_EQ(Probe("default_b").hidden, 1);
}

TEST_F(ErrorUITest, AReportWhileReloadingDropsThatAttemptAndItsReplies) {
    EndStartUp();
    http.AddRule(engine::ScriptedHttpRule::Reply("*", R"({"status":true})").DelayFrames(5));
    ui->ShowErroUI(Code::Parse, FAILED_URL, "", "");
    Frame();
    ui->ShowErroUI(Code::Parse, FAILED_URL, "", "");  // the first attempt is dropped
    EXPECT_TRUE(ui->isFixErrorDelay());
    Frame(8);  // the first attempt's replies arrive and are not used
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(ui->errorFixes(), 1);
    ASSERT_TRUE(FramesUntil([&] { return !OverlayShown(); }));  // the second attempt's own replies
    EXPECT_EQ(ui->errorFixes(), 0);
    EXPECT_EQ(Sent("reload"), 6);
}

TEST_F(ErrorUITest, ASceneWithoutTheOverlayOnlyRecordsItsReports) {
    ui->errorUI.Reset();
    ui->ShowErroUI(Code::Parse, FAILED_URL, "x", "");
    EXPECT_EQ(ui->errorReports.size(), 1u);
    EXPECT_EQ(http.Requests().size(), 0u);
}

}  // namespace
