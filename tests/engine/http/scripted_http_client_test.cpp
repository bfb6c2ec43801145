/*
 * Checks the scripted HTTP client, which answers requests from a list of rules instead of a
 * network. A test adds rules, calls Send to get a transfer handle, and calls Poll to move
 * transfers along; completion callbacks run from there. The cases cover rule order, delays,
 * callbacks, cancelling, and what happens when a handle or the client goes away first. The last
 * test covers the process-wide current client and its fallback.
 */
#include "engine/http/scripted_http_client.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::ScriptedHttpClient;
using engine::ScriptedHttpRule;

// Suits only rules without a delay, since it polls once and expects the transfer to be done. The
// check is not fatal, so the response is returned either way.
HttpResponse SendAndPoll(ScriptedHttpClient& client, const std::string& url) {
    auto transfer = client.Send(HttpRequest::Get(url));
    client.Poll();
    EXPECT_TRUE(transfer->isDone()) << url;
    return transfer->response();
}

// The pattern must cover the text from end to end: a*c rejects abcd because of the trailing d. A
// '?' stands for exactly one character, so h?t rejects ht. The *a*a*b cases make a star take more
// text after a first attempt fails, with and without a match at the end.
TEST(GlobMatch, MatchesWholeText) {
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    for (const Case& c :
         {Case{"*", "", true}, Case{"a*c", "abbbc", true}, Case{"a*c", "abcd", false},
          Case{"*uid.php*", "http://h/uid.php?x", true}, Case{"h?t", "hat", true}, Case{"h?t", "ht", false},
          Case{"*a*a*b", "aaaaaaaaab", true}, Case{"*a*a*b", "aaaaaaaaaa", false}, Case{"", "x", false}}) {
        EXPECT_EQ(engine::GlobMatch(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
    }
}

TEST(ScriptedHttpClient, RulesAnswerInOrderUntilUsedUp) {
    ScriptedHttpClient client;
    // Times(1) uses this rule up on the first settings request. The second falls to the glob
    // below, which stands before the other Settings/get rule and so hides it.
    client.AddRule(ScriptedHttpRule::Reply("Settings/get", "first").Times(1));
    client.AddRule(ScriptedHttpRule::Reply("*over_http.php?*", "any command"));
    client.AddRule(ScriptedHttpRule::Reply("Settings/get", "never reached"));
    client.AddRule(ScriptedHttpRule::Fail("down", "Couldn't connect to server"));
    client.AddRule(ScriptedHttpRule::Reply("broken", "oops", 500));

    const std::string settings = "http://h/over_http.php?url_path=Settings/get";
    EXPECT_EQ(SendAndPoll(client, settings).body, "first");
    EXPECT_EQ(SendAndPoll(client, settings).body, "any command");
    // The '?' in the glob needs one more character after .php, and this URL ends there, so no rule
    // matches and the body is empty.
    EXPECT_EQ(SendAndPoll(client, "http://h/over_http.php").body, "");  // the glob needs the '?'

    const HttpResponse down = SendAndPoll(client, "http://down/x");
    EXPECT_EQ(down.error, "Couldn't connect to server");
    // A transport failure has no HTTP status, so it stays 0. The 500 reply below has a status and
    // keeps its body, yet sets an error as well.
    EXPECT_EQ(down.status, 0);

    const HttpResponse broken = SendAndPoll(client, "http://broken/x");
    EXPECT_EQ(broken.status, 500);
    EXPECT_EQ(broken.body, "oops");
    EXPECT_EQ(broken.error, "HTTP error 500");

    // With the protocol's credential keys given, as its speakers give them, the error text hides them.
    engine::Log::AddCredentialKeys({"uhash", "hash"});
    const HttpResponse unmatched = SendAndPoll(client, "http://elsewhere/x?uhash=secret");
    EXPECT_EQ(unmatched.error, "No scripted reply for http://elsewhere/x?uhash=***");
}

// Requests are recorded by Send itself: nothing polls here, both handles are dropped at once, and
// the second URL matches no rule.
TEST(ScriptedHttpClient, RecordsEveryRequest) {
    ScriptedHttpClient client;
    client.AddRule(ScriptedHttpRule::Reply("a", ""));
    client.Send(HttpRequest::Get("http://a/1"));
    client.Send(HttpRequest::Post("http://b/2", {{"settings", "{}"}}));
    ASSERT_EQ(client.Requests().size(), 2u);
    EXPECT_EQ(client.Requests()[0].url, "http://a/1");
    EXPECT_EQ(client.Requests()[1].method, engine::HttpMethod::Post);
    EXPECT_EQ(client.Requests()[1].form, (engine::HttpFields{{"settings", "{}"}}));
}

TEST(ScriptedHttpClient, DelaysInFramesAndSecondsWithProgress) {
    ScriptedHttpClient client;
    double now = 100.0;
    // The clock reads the local variable, so time moves only when the test changes it.
    client.SetClock([&] { return now; });
    client.AddRule(ScriptedHttpRule::Reply("frames", std::string(100, 'x')).DelayFrames(3));
    client.AddRule(ScriptedHttpRule::Reply("seconds", "late").DelaySeconds(2.0));

    auto byFrames = client.Send(HttpRequest::Get("http://frames"));
    auto bySeconds = client.Send(HttpRequest::Get("http://seconds"));
    std::vector<float> progress;
    // A delay of 3 frames means three polls in flight and completion on the fourth, so progress
    // goes 1/4, 2/4, 3/4. These values are exact in binary, which allows the plain comparison
    // below.
    for (int poll = 1; poll <= 3; ++poll) {
        client.Poll();
        EXPECT_FALSE(byFrames->isDone()) << poll;
        progress.push_back(byFrames->progress());
    }
    client.Poll();
    EXPECT_TRUE(byFrames->isDone());
    EXPECT_EQ(progress, (std::vector<float>{0.25F, 0.5F, 0.75F}));

    // Four polls have passed, but the clock still reads 100, so the two-second delay has not
    // advanced.
    EXPECT_FALSE(bySeconds->isDone());
    now = 101.0;
    client.Poll();
    EXPECT_FALSE(bySeconds->isDone());
    // At 101 half of the two seconds has gone, so 2 of the 4 bytes of "late" count as received.
    // The transfer is due at 102.
    EXPECT_EQ(bySeconds->bytesReceived(), 2u);
    now = 102.0;
    client.Poll();
    EXPECT_TRUE(bySeconds->isDone());
    EXPECT_EQ(bySeconds->response().body, "late");
}

// A callback set before completion waits for Poll and is not repeated by the next one. A callback
// set after completion runs inside OnComplete, with the stored response.
TEST(ScriptedHttpClient, CallbacksRunOnceInsidePollOrAtOnceWhenAlreadyDone) {
    ScriptedHttpClient client;
    client.AddRule(ScriptedHttpRule::Reply("x", "b"));
    auto transfer = client.Send(HttpRequest::Get("http://x"));
    std::vector<std::string> calls;
    transfer->OnComplete([&](const HttpResponse& r) { calls.push_back("first " + r.body); });
    EXPECT_TRUE(calls.empty());
    client.Poll();
    client.Poll();
    EXPECT_EQ(calls, (std::vector<std::string>{"first b"}));
    transfer->OnComplete([&](const HttpResponse& r) { calls.push_back("late " + r.body); });
    EXPECT_EQ(calls, (std::vector<std::string>{"first b", "late b"}));
}

TEST(ScriptedHttpClient, CancelledOrDroppedTransfersNeverCallBack) {
    ScriptedHttpClient client;
    // The delay keeps both transfers in flight after the first poll, so the cancel and the drop
    // hit unfinished work.
    client.AddRule(ScriptedHttpRule::Reply("x", "").DelayFrames(2));
    int callbacks = 0;
    auto cancelled = client.Send(HttpRequest::Get("http://x/1"));
    cancelled->OnComplete([&](const HttpResponse&) { ++callbacks; });
    auto dropped = client.Send(HttpRequest::Get("http://x/2"));
    dropped->OnComplete([&](const HttpResponse&) { ++callbacks; });

    client.Poll();
    cancelled->Cancel();
    dropped.reset();
    EXPECT_EQ(client.ActiveCount(), 0u);
    EXPECT_TRUE(cancelled->isDone());
    EXPECT_EQ(cancelled->response().error, engine::TRANSFER_CANCELLED_ERROR);
    // Five more polls go well past the two-frame delay, so a callback that was merely postponed
    // would show up.
    for (int i = 0; i < 5; ++i) client.Poll();
    // Unlike a transfer that completed normally, a cancelled one does not call a late callback,
    // although isDone() is true.
    cancelled->OnComplete([&](const HttpResponse&) { ++callbacks; });
    EXPECT_EQ(callbacks, 0);
}

// The client has to keep the transfer alive while its callback runs, because the callback drops
// the last outside handle and then reads the response.
TEST(ScriptedHttpClient, CallbackMayDropItsHandleAndSendAgain) {
    ScriptedHttpClient client;
    client.AddRule(ScriptedHttpRule::Reply("x", "reply"));
    std::shared_ptr<engine::HttpTransfer> first = client.Send(HttpRequest::Get("http://x/1"));
    std::shared_ptr<engine::HttpTransfer> second;
    std::string seen;
    first->OnComplete([&](const HttpResponse& r) {
        first.reset();  // the caller lets go of the handle while its callback runs
        seen = r.body;  // the reply stays valid until the callback returns
        second = client.Send(HttpRequest::Get("http://x/2"));
    });
    client.Poll();
    EXPECT_EQ(seen, "reply");
    ASSERT_TRUE(second);
    // A request sent from inside a callback is not finished by the Poll already running; it takes
    // the next one.
    EXPECT_FALSE(second->isDone());
    client.Poll();
    EXPECT_TRUE(second->isDone());
}

// The handle outlives the client: it turns done with a shutdown error, and its callback is not
// called, neither then nor when the handle is dropped.
TEST(ScriptedHttpClient, DestroyedClientEndsItsTransfers) {
    auto client = std::make_unique<ScriptedHttpClient>();
    client->AddRule(ScriptedHttpRule::Reply("x", "").DelayFrames(5));
    auto transfer = client->Send(HttpRequest::Get("http://x"));
    bool called = false;
    transfer->OnComplete([&](const HttpResponse&) { called = true; });
    client.reset();
    EXPECT_TRUE(transfer->isDone());
    EXPECT_EQ(transfer->response().error, "HTTP client shut down");
    transfer.reset();
    EXPECT_FALSE(called);
}

TEST(HttpClientCurrent, FallsBackToAFailingStandIn) {
    // A null pointer selects the fallback, whose transfers end with an error instead of leaving
    // the caller without a client.
    HttpClient::SetCurrent(nullptr);
    auto failing = HttpClient::Current().Send(HttpRequest::Get("http://h/x"));
    HttpClient::Current().Poll();
    ASSERT_TRUE(failing->isDone());
    EXPECT_EQ(failing->response().error, "No HTTP client installed");

    {
        ScriptedHttpClient scripted;
        HttpClient::SetCurrent(&scripted);
        EXPECT_EQ(&HttpClient::Current(), &scripted);
    }
    // The destroyed client is no longer current.
    auto again = HttpClient::Current().Send(HttpRequest::Get("http://h/x"));
    HttpClient::Current().Poll();
    EXPECT_EQ(again->response().error, "No HTTP client installed");
}

}  // namespace
