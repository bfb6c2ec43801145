// The executors: the outcome table of one-shot requests, the retry watch, the error-log upload.

#include "net_fixture.h"

namespace {

using engine::ScriptedHttpRule;
using farm::UIManager;
using farm::WWWManager;
using Code = UIManager::ErrorCode;

// The three shapes a callback can receive. Plain is whatever is neither missing nor a container,
// so it covers the empty value handed on after a failed transfer as well as the number read from a
// marker. A reply that does not parse, or a literal null, gives None.
enum class Read { Tree, Plain, None };

Read KindOf(const engine::JsonNode& n) {
    if (n.IsNone()) return Read::None;
    return n.IsObject() || n.IsArray() ? Read::Tree : Read::Plain;
}

// Keeps what the last callback received, so that the tests can check it after the frames have run.
// The retry tests build on the same three members.
class RequestTest : public NetTest {
protected:
    // Sends one one-shot request and runs frames until its callback ran.
    void RunOneShot(bool ignoreError, bool handle2) {
        // Only the count starts afresh; read and reply keep their old values until the callback
        // runs. A check on them means something only together with calls being 1.
        calls = 0;
        www->Request(
            [this](const engine::JsonNode& r) {
                ++calls;
                read = KindOf(r);
                reply = r;
            },
            ignoreError, handle2, {"uid", "1", "url_path", "Test/run"});
        Frame(3);
    }
    int calls = 0;
    Read read = Read::None;
    engine::JsonNode reply;
};

TEST_F(RequestTest, OneShotOutcomeTable) {
    struct Case {
        const char* name;
        ScriptedHttpRule rule;
        // The rows give handle2 before ignoreError, the reverse of the parameter order of
        // RunOneShot.
        bool handle2;
        bool ignoreError;
        // The exact list of codes, in order; an empty one means that nothing may be reported.
        std::vector<Code> reported;
        Read read;
    };
    // The rows also fix which code wins, as at most one is reported per reply. With handle2 the
    // marker comes before the status, so the same body gives Server_1 when handled and
    // Server_False when not. A false status comes before an error field. In the last row the first
    // brace stands at index 3, which leaves {"a":1}] to read, and the stray bracket makes the
    // parse fail.
    const std::vector<Case> cases = {
        {"tree", ScriptedHttpRule::Reply("*", R"({"a":1})"), false, false, {}, Read::Tree},
        {"no connection",
         ScriptedHttpRule::Fail("*", "Couldn't connect to server"),
         false,
         false,
         {Code::Internet},
         Read::Plain},
        {"status 500",
         ScriptedHttpRule::Reply("*", "oops", 500),
         false,
         false,
         {Code::Internet},
         Read::Plain},
        {"status 500 ignored", ScriptedHttpRule::Reply("*", "oops", 500), false, true, {}, Read::Plain},
        {"null", ScriptedHttpRule::Reply("*", "null"), false, false, {Code::Parse}, Read::None},
        {"cut short",
         ScriptedHttpRule::Reply("*", R"({"profile":{"coins":5},"Events":[{"quest_id":1)"),
         false,
         false,
         {Code::Parse},
         Read::None},
        {"empty body", ScriptedHttpRule::Reply("*", ""), false, false, {}, Read::Plain},
        {"bare word", ScriptedHttpRule::Reply("*", "Forbidden"), false, false, {}, Read::Plain},
        {"marker 1 unhandled", ScriptedHttpRule::Reply("*", "\n1"), false, false, {}, Read::Plain},
        {"marker 1 handled", ScriptedHttpRule::Reply("*", "\n1"), true, false, {Code::Server_1}, Read::Plain},
        {"marker 2 handled", ScriptedHttpRule::Reply("*", "\n2"), true, false, {Code::Server_2}, Read::Plain},
        {"marker 1 then object, handled",
         ScriptedHttpRule::Reply("*", "\n1{\"status\":false}"),
         true,
         false,
         {Code::Server_1},
         Read::Tree},
        {"marker 1 then object, unhandled",
         ScriptedHttpRule::Reply("*", "\n1{\"status\":false}"),
         false,
         false,
         {Code::Server_False},
         Read::Tree},
        {"status false",
         ScriptedHttpRule::Reply("*", R"({"status":false})"),
         false,
         false,
         {Code::Server_False},
         Read::Tree},
        {"status empty text",
         ScriptedHttpRule::Reply("*", R"({"status":""})"),
         false,
         false,
         {Code::Server_False},
         Read::Tree},
        {"status FALSE text",
         ScriptedHttpRule::Reply("*", R"({"status":"FALSE"})"),
         false,
         false,
         {Code::Server_False},
         Read::Tree},
        {"status 0 reads true",
         ScriptedHttpRule::Reply("*", R"({"status":0})"),
         false,
         false,
         {},
         Read::Tree},
        {"status null is absent",
         ScriptedHttpRule::Reply("*", R"({"status":null})"),
         false,
         false,
         {},
         Read::Tree},
        {"error",
         ScriptedHttpRule::Reply("*", R"({"error":"x"})"),
         false,
         false,
         {Code::Server_Error},
         Read::Tree},
        {"status false and error",
         ScriptedHttpRule::Reply("*", R"({"status":false,"error":"x"})"),
         false,
         false,
         {Code::Server_False},
         Read::Tree},
        {"status true and error",
         ScriptedHttpRule::Reply("*", R"({"status":true,"error":"x"})"),
         false,
         false,
         {Code::Server_Error},
         Read::Tree},
        {"error ignored", ScriptedHttpRule::Reply("*", R"({"error":"x"})"), false, true, {}, Read::Tree},
        {"warning before the object",
         ScriptedHttpRule::Reply("*", "Warning: x {\"a\":1}"),
         false,
         false,
         {},
         Read::Tree},
        {"blanks before the object",
         ScriptedHttpRule::Reply("*", " \n {\"a\":1}"),
         false,
         false,
         {},
         Read::Tree},
        // The whole body is a tree, but the text read starts at its first brace.
        {"array read from its first brace",
         ScriptedHttpRule::Reply("*", R"([1,{"a":1}])"),
         false,
         false,
         {Code::Parse},
         Read::None},
    };
    // Rules and reports are cleared for each row, while the sent requests pile up, so the row's
    // own request is the last one.
    for (const Case& c : cases) {
        http.ClearRules();
        http.AddRule(c.rule);
        ui->errorReports.clear();
        RunOneShot(c.ignoreError, c.handle2);
        EXPECT_TRUE(http.Requests().back().readsTree) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(Errors(), c.reported) << c.name;
        EXPECT_EQ(read, c.read) << c.name;
    }
}

TEST_F(RequestTest, ReportsCarryTheAddressTheReplyAndTheTransferError) {
    http.AddRule(ScriptedHttpRule::Reply("*", "down for maintenance", 503));
    RunOneShot(false, false);
    // The index below needs an element, so a wrong count has to end the test here.
    ASSERT_EQ(ui->errorReports.size(), 1u);
    const auto& report = ui->errorReports[0];
    EXPECT_EQ(report.url, http.Requests().at(0).url);
    EXPECT_EQ(report.text, "down for maintenance");
    EXPECT_EQ(report.error, "HTTP error 503");

    http.ClearRules();
    http.AddRule(ScriptedHttpRule::Reply("*", R"({"error":"bad"})"));
    ui->errorReports.clear();
    RunOneShot(false, false);
    ASSERT_EQ(ui->errorReports.size(), 1u);
    // The report is fetched from the list anew, because clear() destroyed the element that the
    // reference above was bound to. The transfer itself succeeded this time, so the error text is
    // empty.
    EXPECT_EQ(ui->errorReports[0].text, R"({"error":"bad"})");
    EXPECT_EQ(ui->errorReports[0].error, "");
}

TEST_F(RequestTest, CleanedTextIsReadFromTheFirstBraceAtPositionTwoOrLater) {
    // The brace stands at index 2, so the two characters before it are cut. In the next two checks
    // it stands at 1 and 0 and the text stays whole. Without a brace, as in the last check, the
    // marker keeps its line break.
    EXPECT_EQ(WWWManager::CleanReply("ab{\"x\":1}"), "{\"x\":1}");
    EXPECT_EQ(WWWManager::CleanReply("a{\"x\":1}"), "a{\"x\":1}");
    EXPECT_EQ(WWWManager::CleanReply("{\"x\":1}"), "{\"x\":1}");
    EXPECT_EQ(WWWManager::CleanReply("\n1"), "\n1");
}

TEST_F(RequestTest, ClockSyncsOnEveryTreeOrPlainValueButNotWithoutOne) {
    // Each rule answers once, so the three requests meet a tree, an empty body and a broken one in
    // turn. The first two sync the clock and the third does not, which makes 2.
    http.AddRule(ScriptedHttpRule::Reply("*", R"({"start_ms":1})").Times(1));
    http.AddRule(ScriptedHttpRule::Reply("*", "").Times(1));
    http.AddRule(ScriptedHttpRule::Reply("*", "{broken").Times(1));
    RunOneShot(false, false);
    RunOneShot(false, false);
    RunOneShot(false, false);
    EXPECT_EQ(syncCount, 2);
}

TEST_F(RequestTest, RequestWithoutCallbackReportsOnlyTransferFailures) {
    // Both bodies are null, which the outcome table reports as Parse when there is a callback.
    // Without one the body is not judged, so only the 500 is reported and the clock is not synced.
    http.AddRule(ScriptedHttpRule::Reply("*", "null", 500).Times(1));
    http.AddRule(ScriptedHttpRule::Reply("*", "null").Times(1));
    www->Request(nullptr, {"uid", "1"});
    www->Request(nullptr, {"uid", "1"});
    Frame(3);
    // A reply nobody reads is not read as a tree.
    for (const auto& request : http.Requests()) EXPECT_FALSE(request.readsTree);
    EXPECT_EQ(Errors(), (std::vector<Code>{Code::Internet}));
    EXPECT_EQ(syncCount, 0);
}

TEST_F(RequestTest, FirstTryIsSignedBeforeTheBuilderReturns) {
    http.AddRule(ScriptedHttpRule::Reply("*", "{}"));
    // Changed after SetUp, so the id below shows that the clock is read when the request is made.
    // No frame runs before the checks: signing and sending both happen inside the call.
    serverTime = 1714564999.5;
    www->RequestReloadable(nullptr, {"uid", "1"});
    EXPECT_EQ(www->lastRequestId, 1714564999.5);
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_EQ(Field(http.Requests()[0].url, "request_id"), "1714564999.5");
}

// Sets up two resends at an interval of one second, which is ten frames of 0.1 s. All timing
// follows the manual clock, so the tests count frames and do not wait in real time.
class RetryTest : public RequestTest {
protected:
    void SetUp() override {
        RequestTest::SetUp();
        farm::WWWManager::core.retrySettings = [] { return WWWManager::RetrySettings{2, 1}; };
        // The fixture's server time stands still. Here it moves with the frames, so that each try
        // gets a request id of its own.
        farm::WWWManager::core.currentTime = [] { return 1714564800.0 + engine::Time::timeAsDouble(); };
        // Reply delays have to run on the same clock as the retry interval, or the two could not
        // be compared in frames.
        http.SetClock([] { return engine::Time::timeAsDouble(); });
    }
    // Unlike RunOneShot this runs no frames and does not reset the count, so each test chooses
    // when to look.
    void Start() {
        www->RequestReloadable(
            [this](const engine::JsonNode& r) {
                ++calls;
                read = KindOf(r);
                reply = r;
            },
            {"uid", "1", "url_path", "Settings/get"});
    }
};

TEST_F(RetryTest, EveryTryFailingSendsTimesPlusOneAndReportsInternetOnce) {
    http.AddRule(ScriptedHttpRule::Fail("*", "Couldn't connect to server"));
    Start();
    // The tries start at about 0, 1 and 2 s. The checks come at 0.8, 1.3 and 2.3 s, well away from
    // those moments, so rounding in the summed frame times cannot tip them.
    Frame(8);  // a try that fails at once still waits out its interval
    EXPECT_EQ(http.Requests().size(), 1u);
    Frame(5);
    EXPECT_EQ(http.Requests().size(), 2u);
    Frame(10);
    EXPECT_EQ(http.Requests().size(), 3u);
    EXPECT_EQ(calls, 1);
    // Six more seconds would have room for further tries, so the unchanged counts show that the
    // watch has ended.
    Frame(60);
    EXPECT_EQ(http.Requests().size(), 3u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Errors(), (std::vector<Code>{Code::Internet}));
    EXPECT_EQ(read, Read::Plain);
    // The default would come back if there were no text to read, so getting "" shows that the
    // callback received an empty value and not a missing one.
    EXPECT_EQ(reply.AsString("<none>"), "");
    // Each try is signed anew.
    const auto urls = SentUrls();
    EXPECT_NE(Field(urls[0], "request_id"), Field(urls[1], "request_id"));
    EXPECT_NE(Field(urls[1], "hash"), Field(urls[2], "hash"));
}

TEST_F(RetryTest, FallbacksAreFiveResendsTenSecondsApart) {
    // Zero and negative settings are both replaced, the count by 5 and the interval by 10.
    farm::WWWManager::core.retrySettings = [] { return WWWManager::RetrySettings{0, -3}; };
    const auto s = WWWManager::CurrentRetrySettings();
    EXPECT_EQ(s.reloadTimes, 5);
    EXPECT_EQ(s.reloadWaitInterval, 10);
    http.AddRule(ScriptedHttpRule::Fail("*", "Couldn't connect to server"));
    Start();
    // Tries start at 0, 10, 20, 30, 40 and 50 s, so five are out after 49.5 s and the sixth
    // follows by 51.5 s. The 20 s after that would show a seventh.
    Frame(495);  // 49.5 s: the last try has not started yet
    EXPECT_EQ(http.Requests().size(), 5u);
    Frame(20);
    EXPECT_EQ(http.Requests().size(), 6u);
    Frame(200);
    EXPECT_EQ(http.Requests().size(), 6u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Errors(), (std::vector<Code>{Code::Internet}));
}

// The body of an error answer is no reply: both executors hand the empty plain value on, and
// only the transfer failure is reported (with the body, for the error log).
TEST_F(RetryTest, AnErrorStatusWithAJsonBodyReachesTheCallbackAsTheEmptyPlainValue) {
    // The body carries both a settings tree and an error field, so a leak would show: the callback
    // would find settings, or Server_Error would be reported next to Internet.
    const char* body = R"({"settings":{"settings":{"connection_retry_times":7}},"error":"x"})";
    http.AddRule(ScriptedHttpRule::Reply("*", body, 503));
    for (bool retrying : {false, true}) {
        SCOPED_TRACE(retrying ? "retrying" : "one-shot");
        ui->errorReports.clear();
        // Start does not reset the count, so it is done here for both kinds of request.
        calls = 0;
        if (retrying)
            Start();
        else
            RunOneShot(false, false);
        // Four seconds are enough for all three tries of the retrying request. The one-shot has
        // its answer already, and the extra frames show that its callback does not run again.
        Frame(40);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(read, Read::Plain);
        EXPECT_EQ(reply.AsString("<none>"), "");
        EXPECT_FALSE(reply.Has("settings"));
        EXPECT_EQ(Errors(), (std::vector<Code>{Code::Internet}));
        ASSERT_FALSE(ui->errorReports.empty());
        EXPECT_EQ(ui->errorReports[0].text, body);
    }
}

TEST_F(RetryTest, MarkedRepliesAreResentAndTheLastIsHandedOnUnreported) {
    http.AddRule(ScriptedHttpRule::Reply("*", "\n2"));
    Start();
    Frame(40);
    // The marker counts as a failed try, so all three are used up. The last reply is still handed
    // on as the number 2, without the Server_2 report that a handled one-shot request would make.
    EXPECT_EQ(http.Requests().size(), 3u);
    for (const auto& request : http.Requests()) EXPECT_TRUE(request.readsTree);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(reply.AsInt(), 2);
}

TEST_F(RetryTest, StatusFalseIsStoredAtOnceAndReported) {
    http.AddRule(ScriptedHttpRule::Reply("*", R"({"status":false})"));
    Start();
    Frame(40);
    // A readable answer ends the watch even when it says false. Four seconds would have been
    // enough for all three tries, yet only one is sent.
    EXPECT_EQ(http.Requests().size(), 1u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Errors(), (std::vector<Code>{Code::Server_False}));
}

TEST_F(RetryTest, AnAnswerAfterItsIntervalIsNeverUsed) {
    // The first answer is due at 1.5 s, but its try is given up at 1 s and the second one starts.
    // That one answers at about 1.8 s, so the late first answer falls due while the second is
    // still awaited and must not be taken.
    http.AddRule(ScriptedHttpRule::Reply("*", R"({"try":0})").DelaySeconds(1.5).Times(1));
    http.AddRule(ScriptedHttpRule::Reply("*", R"({"try":1})").DelaySeconds(0.8).Times(1));
    Start();
    Frame(40);
    EXPECT_EQ(http.Requests().size(), 2u);
    EXPECT_EQ(calls, 1);
    // The default of -1 tells a missing field from the 0 of the late answer.
    EXPECT_EQ(reply["try"].AsInt(-1), 1);
}

TEST_F(RetryTest, SlowLastTryHasNoTimeOut) {
    http.AddRule(ScriptedHttpRule::Fail("*", "Timeout").Times(2));
    // The third try starts at about 2 s and answers at about 7 s, far beyond the one-second
    // interval. The 100 frames cover 10 s, so the answer arrives within them, and nothing is
    // reported for the two failures before it.
    http.AddRule(ScriptedHttpRule::Reply("*", R"({"ok":1})").DelaySeconds(5));
    Start();
    Frame(100);
    EXPECT_EQ(http.Requests().size(), 3u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reply["ok"].AsInt(), 1);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(RequestTest, ErrorLogDropsCredentialsAndCapsTheReply) {
    http.AddRule(ScriptedHttpRule::Reply("*", "{}"));
    const std::string failed = www->Wrap({"uid", "1234567890", "url_path", "Shop/get"});
    www->SaveErrorLog({"Internet", failed, "response", std::string(5000, 'r'), "www.error", "no error",
                       "MainManager.isInitialized", "False"});
    // Checked without running a frame, so the upload is sent inside the call.
    ASSERT_EQ(http.Requests().size(), 1u);
    const engine::HttpRequest& sent = http.Requests()[0];
    EXPECT_EQ(sent.method, engine::HttpMethod::Post);
    EXPECT_EQ(sent.url, "https://farm.example/save_log.php?uid=1234567890");
    std::vector<std::string> names;
    for (const auto& [n, v] : sent.form) names.push_back(n);
    // The order is part of the check, and the positions 4, 5 and 6 used below rely on it.
    EXPECT_EQ(names, (std::vector<std::string>{"uid", "platform", "lang", "version", "errorCode", "lastUrl",
                                               "response", "www.error", "MainManager.isInitialized"}));
    const std::string lastUrl = sent.form[5].second;
    // The address is compared in full, so a request_id or hash left in it would fail the test. The
    // slash in url_path stays encoded.
    EXPECT_EQ(lastUrl,
              "https://farm.example/over_http.php?uid=1234567890&url_path=Shop%2Fget&lang=ENGLISH"
              "&platform=android&version=119");
    // The reply text of 5000 characters is cut to exactly the limit.
    EXPECT_EQ(sent.form[6].second.size(), WWWManager::ERROR_LOG_RESPONSE_LIMIT);
    EXPECT_EQ(sent.form[4].second, "Internet");
    // Lets the answer to the upload arrive, to show that it causes no report of its own.
    Frame(2);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
