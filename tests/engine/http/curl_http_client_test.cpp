/*
 * Runs the curl-based HTTP client against a server on the local machine and checks what callers
 * get to see. Send hands out a transfer, and polling the client moves it along until it is done
 * and its callback has run. The server holds some replies until Release is called, so a test can
 * look at a transfer halfway. Covered are results and errors, time and size limits, cancelling,
 * re-sending, the split between Flush, Wait and Pump, and certificate checks. Clients are built
 * per test because their settings are given at construction.
 */
#include "engine/http/curl_http_client.h"
#include "engine/http/url.h"
#include "engine/json/json.h"

#include "loopback_server.h"
#include "poll_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::CurlHttpClient;
using engine::CurlHttpSettings;
using engine::HttpRequest;
using engine::HttpResponse;
using farm_test::LoopbackServer;
using farm_test::PollFrames;
using farm_test::PollUntil;

// Limits that a local server stays well within, but short enough that a connection that hangs ends
// as a failed transfer. Tests change single fields before they build the client.
CurlHttpSettings TestSettings() {
    CurlHttpSettings settings;
    settings.connectTimeoutSeconds = 5;
    settings.stallTimeoutSeconds = 5;
    return settings;
}

// Sends one request and polls until it is done.
HttpResponse Fetch(CurlHttpClient& client, HttpRequest request) {
    auto transfer = client.Send(std::move(request));
    // PollUntil gives -1 when it gives up. This is an EXPECT because gtest's ASSERT macros return
    // without a value and so do not compile in a function that returns one.
    EXPECT_NE(PollUntil(client, [&] { return transfer->isDone(); }), -1) << "transfer did not finish";
    // The result is a copy, since the transfer is released when this function returns.
    return transfer->response();
}

TEST(CurlHttpClient, GetDeliversStatusBodyAndHeaders) {
    LoopbackServer server;
    CurlHttpClient client(TestSettings());
    HttpRequest request = HttpRequest::Get(server.Url("/hello?x=1"));
    request.headers = {{"X-Req", "42"}};
    auto transfer = client.Send(request);
    int callbacks = 0;
    // Setting the callback after Send is early enough: a transfer completes while the client is
    // polled, not inside Send.
    transfer->OnComplete([&](const HttpResponse& response) {
        ++callbacks;
        EXPECT_EQ(response.body, "hello");
    });
    ASSERT_NE(PollUntil(client, [&] { return transfer->isDone(); }), -1);

    const HttpResponse& response = transfer->response();
    EXPECT_TRUE(response.Ok()) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "hello");
    // Header names are matched without regard to case; the redirect test finds the same header as
    // "X-Test".
    EXPECT_EQ(response.Header("x-test"), "yes");
    EXPECT_EQ(transfer->bytesReceived(), 5u);
    EXPECT_EQ(transfer->progress(), 1.0F);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(client.ActiveCount(), 0u);

    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/hello?x=1");
    EXPECT_EQ(seen[0].Header("X-Req"), "42");
}

TEST(CurlHttpClient, PostSendsTheFormUrlEncodedInOrder) {
    LoopbackServer server;
    CurlHttpClient client(TestSettings());
    // The two escaped bytes are the UTF-8 form of one letter. A hex escape takes in every hex
    // digit that follows, and it ends here because "r" is not one.
    const engine::HttpFields form = {{"name", "J\xC3\xBCrgen & co"}, {"sum", "1+1=2"}, {"empty", ""}};
    const HttpResponse response = Fetch(client, HttpRequest::Post(server.Url("/echo"), form));
    EXPECT_TRUE(response.Ok()) << response.error;

    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    // A space becomes %20 rather than a plus sign, a real plus becomes %2B, and a field with an
    // empty value keeps its name and equals sign.
    EXPECT_EQ(seen[0].body, "name=J%C3%BCrgen%20%26%20co&sum=1%2B1%3D2&empty=");
    // The server decodes the same fields.
    engine::HttpFields decoded;
    std::string_view body = seen[0].body;
    while (!body.empty()) {
        // Pairs are split before they are decoded, because the first value contains an ampersand
        // of its own once decoded. For the last pair find gives npos, and substr then takes all
        // that is left.
        const std::string_view pair = body.substr(0, body.find('&'));
        const auto eq = pair.find('=');
        decoded.emplace_back(engine::UrlDecode(pair.substr(0, eq)), engine::UrlDecode(pair.substr(eq + 1)));
        // The extra 1 skips the separator. The last pair, "empty=", has none: 6 + 1 is more than
        // the 6 characters left, and removing more than the view holds is undefined, hence the
        // min.
        body.remove_prefix(std::min(body.size(), pair.size() + 1));
    }
    EXPECT_EQ(decoded, form);
}

TEST(CurlHttpClient, ErrorStatusCarriesStatusLineAndKeepsBody) {
    LoopbackServer server;
    CurlHttpClient client(TestSettings());
    const HttpResponse response = Fetch(client, HttpRequest::Get(server.Url("/status/500")));
    EXPECT_EQ(response.status, 500);
    // An error status is still a complete HTTP reply, so unlike a transport failure it keeps its
    // status code and body. The error text is the status line itself.
    EXPECT_EQ(response.error, "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(response.body, "oops");
}

TEST(CurlHttpClient, TransportFailuresReportAnErrorAndNoBody) {
    LoopbackServer server;
    CurlHttpClient client(TestSettings());
    struct Case {
        std::string url;
        const char* errorPart;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(farm_test::ClosedPort()) + "/hello", ""},
        // Only http and https are spoken, also after a redirect.
        {"file:///etc/hostname", "not supported"},
        {server.Url("/redirect-ftp"), "not supported"},
    };
    // All cases go through one client, so a failed transfer must not spoil the ones after it.
    for (const Case& c : cases) {
        const HttpResponse response = Fetch(client, HttpRequest::Get(c.url));
        EXPECT_FALSE(response.error.empty()) << c.url;
        EXPECT_NE(response.error.find(c.errorPart), std::string::npos) << c.url << ": " << response.error;
        EXPECT_TRUE(response.body.empty()) << c.url;
    }
}

TEST(CurlHttpClient, FollowsHttpRedirects) {
    LoopbackServer server;
    CurlHttpClient client(TestSettings());
    const HttpResponse response = Fetch(client, HttpRequest::Get(server.Url("/redirect-ok")));
    EXPECT_TRUE(response.Ok()) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "hello");
    EXPECT_EQ(response.Header("Location"), "");  // headers of the final reply only
    EXPECT_EQ(response.Header("X-Test"), "yes");
}

TEST(CurlHttpClient, SlowReplyDoesNotHoldBackAnotherTransfer) {
    LoopbackServer server;
    CurlHttpClient client(TestSettings());
    auto slow = client.Send(HttpRequest::Get(server.Url("/slow")));
    auto fast = client.Send(HttpRequest::Get(server.Url("/fast")));
    std::vector<std::string> order;
    slow->OnComplete([&](const HttpResponse& r) { order.push_back(r.body); });
    fast->OnComplete([&](const HttpResponse& r) { order.push_back(r.body); });

    // The slow request was sent first and is held by the server, so the fast one can finish only
    // if the two run side by side.
    ASSERT_NE(PollUntil(client, [&] { return fast->isDone(); }), -1);
    EXPECT_FALSE(slow->isDone());
    EXPECT_EQ(client.ActiveCount(), 1u);

    server.Release("/slow");
    ASSERT_NE(PollUntil(client, [&] { return slow->isDone(); }), -1);
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST(CurlHttpClient, ReportsProgressWhileTheBodyArrives) {
    LoopbackServer server;
    CurlHttpClient client(TestSettings());
    auto transfer = client.Send(HttpRequest::Get(server.Url("/partial")));
    // The server stops after the first half, so the count rests at 100 until the release. Of 200
    // bytes in total that is a progress of 0.5.
    ASSERT_NE(PollUntil(client, [&] { return transfer->bytesReceived() == 100; }), -1);
    EXPECT_FALSE(transfer->isDone());
    EXPECT_FLOAT_EQ(transfer->progress(), 0.5F);

    server.Release("/partial");
    ASSERT_NE(PollUntil(client, [&] { return transfer->isDone(); }), -1);
    EXPECT_EQ(transfer->bytesReceived(), 200u);
    EXPECT_EQ(transfer->progress(), 1.0F);
    EXPECT_EQ(transfer->response().body, std::string(100, 'a') + std::string(100, 'b'));
}

TEST(CurlHttpClient, CancelAndDroppedHandleNeverCallBack) {
    LoopbackServer server;
    CurlHttpClient client(TestSettings());
    int callbacks = 0;
    auto cancelled = client.Send(HttpRequest::Get(server.Url("/slow")));
    cancelled->OnComplete([&](const HttpResponse&) { ++callbacks; });
    // The query gives this request a target of its own, so that the server's record can tell the
    // two apart.
    auto dropped = client.Send(HttpRequest::Get(server.Url("/slow?dropped")));
    dropped->OnComplete([&](const HttpResponse&) { ++callbacks; });
    // Both requests must have reached the server first; otherwise this would test only transfers
    // that never got going.
    ASSERT_NE(PollUntil(client, [&] { return server.Saw("/slow") && server.Saw("/slow?dropped"); }), -1);

    cancelled->Cancel();
    EXPECT_TRUE(cancelled->isDone());
    EXPECT_EQ(cancelled->response().error, engine::TRANSFER_CANCELLED_ERROR);
    // Letting go of the handle ends the transfer just as Cancel does, so none is left active.
    dropped.reset();
    EXPECT_EQ(client.ActiveCount(), 0u);

    server.Release("/slow");
    // Twenty more polls give a late reply the chance to cause a callback. One that is added after
    // the cancel must stay silent too.
    PollFrames(client, 20);
    cancelled->OnComplete([&](const HttpResponse&) { ++callbacks; });
    EXPECT_EQ(callbacks, 0);
}

TEST(CurlHttpClient, StalledReplyTimesOut) {
    LoopbackServer server;
    CurlHttpSettings settings = TestSettings();
    // Shorter than the usual 5 s so that the test ends soon.
    settings.stallTimeoutSeconds = 1;
    CurlHttpClient client(settings);
    const HttpResponse response = Fetch(client, HttpRequest::Get(server.Url("/stall")));
    // Shows that the request got through and the limit ended the wait for the reply, not the
    // connecting.
    EXPECT_TRUE(server.Saw("/stall"));
    EXPECT_FALSE(response.error.empty());
    EXPECT_EQ(response.status, 0);
}

TEST(CurlHttpClient, TotalTimeLimitEndsATricklingReplyButNotADownload) {
    // The server sends 2 bytes a second: never a stall, never the end.
    LoopbackServer server;
    CurlHttpSettings settings = TestSettings();
    settings.totalTimeoutSeconds = 1;
    CurlHttpClient client(settings);
    // The two requests differ only in their kind. The stall limit of 5 s stays out of play because
    // bytes keep coming, so what ends this one is the total limit.
    auto reply = client.Send(HttpRequest::Get(server.Url("/trickle")));
    HttpRequest downloadRequest = HttpRequest::Get(server.Url("/trickle"));
    downloadRequest.kind = engine::HttpKind::Download;
    auto download = client.Send(std::move(downloadRequest));

    ASSERT_NE(PollUntil(client, [&] { return reply->isDone(); }), -1);
    EXPECT_FALSE(reply->response().error.empty());
    EXPECT_TRUE(reply->response().body.empty());
    // The download outlives the reply's limit by well over a second and keeps receiving.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    // The result is not checked: the condition also turns true at the deadline, which is the
    // expected way out.
    PollUntil(client, [&] { return download->isDone() || std::chrono::steady_clock::now() > until; });
    EXPECT_FALSE(download->isDone()) << download->response().error;
    // At 2 bytes a second, 2.5 s are enough for at least 4.
    EXPECT_GE(download->bytesReceived(), 4u);
    download->Cancel();
}

TEST(CurlHttpClient, BodyLargerThanTheCapFails) {
    LoopbackServer server;
    struct Case {
        const char* path;
        engine::HttpKind kind;
        std::size_t replyCap;
        std::size_t downloadCap;
        bool ok;
    };
    using engine::HttpKind;
    // The body has 2000 bytes. In each case the cap of the other kind would give the opposite
    // result, so using the wrong one shows up. A cap of exactly 2000 lets the body through. A
    // chunked reply names no length up front, so there the cap can only act on the bytes as they
    // arrive.
    for (const Case& c : {Case{"/big", HttpKind::Reply, 1000, 4000, false},
                          Case{"/big-chunked", HttpKind::Reply, 1000, 4000, false},
                          Case{"/big", HttpKind::Reply, 2000, 1000, true},
                          Case{"/big-chunked", HttpKind::Reply, 2000, 1000, true},
                          Case{"/big", HttpKind::Download, 4000, 1000, false},
                          Case{"/big-chunked", HttpKind::Download, 4000, 1000, false},
                          Case{"/big", HttpKind::Download, 1000, 2000, true}}) {
        CurlHttpSettings settings = TestSettings();
        settings.maxBodyBytes = c.replyCap;
        settings.maxDownloadBytes = c.downloadCap;
        CurlHttpClient client(settings);
        HttpRequest request = HttpRequest::Get(server.Url(c.path));
        request.kind = c.kind;
        const HttpResponse response = Fetch(client, std::move(request));
        const std::string label =
            std::string(c.path) + (c.kind == HttpKind::Download ? " download" : " reply");
        EXPECT_EQ(response.Ok(), c.ok) << label << ": " << response.error;
        // A body over the cap is dropped whole, not cut to the cap.
        EXPECT_EQ(response.body.size(), c.ok ? 2000u : 0u) << label;
    }
}

TEST(CurlHttpClient, AReplyReadAsATreeArrivesWithTheTreeOfItsWholeBody) {
    LoopbackServer server;
    // The expected tree is parsed in one go from the text the server sends. The trees are compared
    // as text further down.
    const engine::JsonNode whole = engine::JsonNode::Parse(farm_test::JsonBody());
    ASSERT_TRUE(whole.IsObject());
    struct Case {
        const char* path;
        bool readsTree;
        std::size_t cap;
        bool ok;
        bool tree;
    };
    // A tree only for a successful reply whose whole final body is one: never for a body that is no
    // tree, an error status, a reply cut short or over the cap, nor a request that did not ask.
    for (const Case& c :
         {Case{"/json", true, 4096, true, true}, Case{"/redirect-json", true, 4096, true, true},
          Case{"/json", false, 4096, true, false}, Case{"/hello", true, 4096, true, false},
          Case{"/json-500", true, 4096, false, false}, Case{"/json-cut", true, 4096, false, false},
          Case{"/json", true, 50, false, false}}) {
        CurlHttpSettings settings = TestSettings();
        settings.maxBodyBytes = c.cap;
        CurlHttpClient client(settings);
        HttpRequest request = HttpRequest::Get(server.Url(c.path));
        request.readsTree = c.readsTree;
        const HttpResponse response = Fetch(client, std::move(request));
        const std::string label = std::string(c.path) + (c.readsTree ? " read as a tree" : "");
        EXPECT_EQ(response.Ok(), c.ok) << label << ": " << response.error;
        // Stops the test on a mismatch, because the tree is dereferenced below.
        ASSERT_EQ(response.tree != nullptr, c.tree) << label;
        // The string_view makes this compare characters; two plain char pointers would be compared
        // by address. "/hello" succeeds as well, but its body is not the JSON text.
        if (c.ok && c.path != std::string_view("/hello")) {
            EXPECT_EQ(response.body, farm_test::JsonBody()) << label;
        }
        if (c.tree) {
            EXPECT_EQ(response.tree->ToString(), whole.ToString()) << label;
        }
    }
}

TEST(CurlHttpClient, ASendOnceRequestIsNotResentWhenItsReusedConnectionDies) {
    // /drop reads the request and closes the connection without an answer. On a reused connection
    // the transport would send it again on a new one; a send-once request reaches the server once.
    for (const bool sendOnce : {false, true}) {
        // A new server for each pass starts with an empty record, so the first pass's requests are
        // not counted in the second.
        LoopbackServer server;
        CurlHttpClient client(TestSettings());
        ASSERT_TRUE(Fetch(client, HttpRequest::Get(server.Url("/keep"))).Ok());  // a connection to reuse
        HttpRequest request = HttpRequest::Post(server.Url("/drop"), {{"register", "1"}});
        request.sendOnce = sendOnce;
        const HttpResponse response = Fetch(client, std::move(request));
        // The request fails either way, since no attempt is ever answered; the setting changes
        // only how often the server may see it.
        EXPECT_FALSE(response.Ok());
        const auto requests = server.Requests();
        const auto drops = std::count_if(requests.begin(), requests.end(),
                                         [](const farm_test::SeenRequest& r) { return r.target == "/drop"; });
        if (sendOnce) {
            EXPECT_EQ(drops, 1);
        } else {
            EXPECT_GE(drops, 1);  // the transport's own re-send, which sendOnce rules out
        }
    }
}

TEST(CurlHttpClient, FlushSendsWithoutCompletingAndOnePumpCompletesAReplyThatArrived) {
    LoopbackServer server;
    CurlHttpClient client(TestSettings());
    // Leaves an open connection behind, so that Flush has just the request to send.
    ASSERT_TRUE(Fetch(client, HttpRequest::Get(server.Url("/keep"))).Ok());
    auto transfer = client.Send(HttpRequest::Get(server.Url("/big")));
    bool called = false;
    transfer->OnComplete([&](const HttpResponse&) { called = true; });
    // Flush alone puts the request on the wire (the frame's send point), but completes nothing.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // PollUntil cannot be used here, as it would also complete the transfer. The time limit turns
    // a request that never arrives into a failed check below instead of an endless loop.
    while (!server.Saw("/big") && std::chrono::steady_clock::now() < giveUp) {
        client.Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(server.Saw("/big"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the reply is there by now
    // This second Flush is the one that matters: a finished reply is waiting, and it must still be
    // left alone.
    client.Flush();
    EXPECT_FALSE(called);
    EXPECT_FALSE(transfer->isDone());
    // One pump (the frame's receive point) takes the reply whole and calls back.
    client.Pump();
    EXPECT_TRUE(transfer->isDone());
    EXPECT_TRUE(called);
    EXPECT_EQ(transfer->response().body.size(), 2000u);
}

TEST(CurlHttpClient, WaitEndsWhenAReplyArrivesAndOtherwiseAtItsLimit) {
    LoopbackServer server;
    CurlHttpClient client(TestSettings());
    // Nothing running: the limit is the wait.
    EXPECT_FALSE(client.Wait(std::chrono::milliseconds(1)));
    auto transfer = client.Send(HttpRequest::Get(server.Url("/slow")));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Gets the request to the server without completing anything, so that the wait below has a
    // running transfer to wait on.
    while (!server.Saw("/slow") && std::chrono::steady_clock::now() < giveUp) {
        client.Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(server.Saw("/slow"));
    // The reply is held: the wait ends at its limit (or at libcurl's own deadline), not for it.
    EXPECT_FALSE(client.Wait(std::chrono::milliseconds(20)));
    EXPECT_FALSE(transfer->isDone());

    server.Release("/slow");
    // The reply ends a long wait; a wait ended by libcurl's own deadline is taken again.
    bool woken = false;
    // Ten tries of 2 s bound the loop at about 20 s if the reply never wakes it.
    for (int i = 0; i < 10 && !woken; ++i) woken = client.Wait(std::chrono::seconds(2));
    ASSERT_TRUE(woken);
    EXPECT_FALSE(transfer->isDone());  // the wait completes nothing; the next pump does
    client.Pump();
    EXPECT_TRUE(transfer->isDone());
    EXPECT_EQ(transfer->response().body, "slow");
}

TEST(CurlHttpClient, DestroyedClientEndsItsTransfersWithoutCallbacks) {
    LoopbackServer server;
    // Held by pointer so that the client can be destroyed while the transfer handle lives on.
    auto client = std::make_unique<CurlHttpClient>(TestSettings());
    auto transfer = client->Send(HttpRequest::Get(server.Url("/stall")));
    bool called = false;
    transfer->OnComplete([&](const HttpResponse&) { called = true; });
    // A few polls get the transfer under way, so the client is destroyed in the middle of it.
    PollFrames(*client, 3);
    client.reset();
    EXPECT_TRUE(transfer->isDone());
    EXPECT_FALSE(transfer->response().error.empty());
    // The handle outlives its client, so cancelling and releasing it must work without one, and
    // neither may call back.
    transfer->Cancel();
    transfer.reset();
    EXPECT_FALSE(called);
}

TEST(CurlHttpClient, VerifiesTlsPeers) {
    const farm_test::TlsIdentity identity = farm_test::MakeSelfSignedIdentity();
    // The identity is declared before the server and therefore outlives it.
    LoopbackServer server(&identity);

    // Without a CA file of its own this client has no reason to accept a self-signed certificate.
    // The connection is refused before any HTTP reply, so the status stays 0.
    CurlHttpClient untrusting(TestSettings());
    const HttpResponse refused = Fetch(untrusting, HttpRequest::Get(server.Url("/hello")));
    EXPECT_FALSE(refused.error.empty());
    EXPECT_EQ(refused.status, 0);

    const std::string caFile = testing::TempDir() + "loopback_ca.pem";
    // The temporary stream is destroyed at the end of this statement, which closes the file. The
    // certificate is therefore fully written before the next client needs it.
    std::ofstream(caFile) << identity.certificatePem;
    CurlHttpSettings settings = TestSettings();
    settings.caFile = caFile;
    CurlHttpClient trusting(settings);
    // The same server and address as before: the CA file alone turns the refusal into a success.
    const HttpResponse accepted = Fetch(trusting, HttpRequest::Get(server.Url("/hello")));
    EXPECT_TRUE(accepted.Ok()) << accepted.error;
    EXPECT_EQ(accepted.body, "hello");
    std::remove(caFile.c_str());
}

}  // namespace
