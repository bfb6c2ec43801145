/*
 * Runs WebSocket against a small server inside the test process and checks which events arrive, in
 * what order and with which state. Events are raised only while NetIo::Poll runs, so a test starts
 * a connection, pumps the loop until a condition holds, and often pumps some more to catch events
 * that should not come. Recorder turns the events into strings that can be compared as one list.
 * The secure tests add a certificate made for the test and a file through which the client can be
 * told to accept it.
 */
#include "engine/ws/websocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/statics.h"
#include "tests/engine/ws/ws_test_server.h"

namespace {

using engine::WebSocket;
using engine::WebSocketState;
using wstest::TestWsServer;

// Pumps the network loop the way frames do until done() holds; bounded to about five seconds.
bool PumpUntil(const std::function<bool()>& done) {
    // Polls before it checks, so at least one poll happens even when the condition already holds.
    // The false after the last round lets the caller's ASSERT_TRUE fail instead of hanging.
    for (int i = 0; i < 5000; ++i) {
        engine::NetIo::Poll();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Pumps a few dozen frames, for checking that nothing more arrives.
void PumpFrames(int frames = 50) {
    for (int i = 0; i < frames; ++i) {
        engine::NetIo::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Writes every event of a socket as one line: "open", "message:<text>", "closed", "error".
struct Recorder {
    std::vector<std::string> events;
    engine::WebSocketError error;

    // The handlers keep a pointer to this object, so it must not be copied or moved once built.
    // Tests declare it after the socket, which means it is destroyed first; that works because a
    // socket raises no events while it is being destroyed.
    explicit Recorder(WebSocket& ws) {
        ws.onOpen.Add([this] { events.push_back("open"); });
        ws.onMessage.Add([this](const std::string& text) { events.push_back("message:" + text); });
        ws.onClosed.Add([this] { events.push_back("closed"); });
        ws.onError.Add([this](const engine::WebSocketError& e) {
            error = e;
            events.push_back("error");
        });
    }
    // Compares the whole line, so a message is found only together with its text.
    bool Saw(const std::string& event) const {
        for (const auto& e : events)
            if (e == event) return true;
        return false;
    }
    size_t Count() const { return events.size(); }
};

using Events = std::vector<std::string>;

TEST(WebSocket, GreetingSentFromOpenEventIsEchoed) {
    TestWsServer server;
    WebSocket ws;
    Recorder rec(ws);
    ws.onOpen.Add([&] { EXPECT_TRUE(ws.Send("uid=7&hello=1")); });

    ASSERT_TRUE(ws.Connect(server.Url()));
    // Connect only starts the work. Nothing has polled yet, so the state cannot be Open here, even
    // with a server on the same machine.
    EXPECT_EQ(ws.State(), WebSocketState::Connecting);
    EXPECT_FALSE(ws.Send("too early")) << "nothing is kept for later";
    EXPECT_FALSE(ws.Connect(server.Url())) << "one connection at a time";

    ASSERT_TRUE(PumpUntil([&] { return rec.Count() >= 2; }));
    EXPECT_EQ(rec.events, (Events{"open", "message:uid=7&hello=1"}));
    EXPECT_EQ(ws.State(), WebSocketState::Open);
    // Only the greeting reached the server, which shows that the refused early Send was dropped
    // and not queued.
    EXPECT_EQ(server.Received(), (Events{"uid=7&hello=1"}));
}

TEST(WebSocket, QueuedFramesArriveInOrderThenCloseEndsOnce) {
    TestWsServer server;
    WebSocket ws;
    Recorder rec(ws);
    ASSERT_TRUE(ws.Connect(server.Url()));
    ASSERT_TRUE(PumpUntil([&] { return ws.IsOpen(); }));

    for (const char* text : {"a", "b", "c"}) ASSERT_TRUE(ws.Send(text));
    // Four events are the open and three echoes.
    ASSERT_TRUE(PumpUntil([&] { return rec.Count() >= 4; }));
    EXPECT_EQ(rec.events, (Events{"open", "message:a", "message:b", "message:c"}));

    ws.Send("last");  // queued before the close: still sent
    ws.Close();
    // The state stays Closing while the queued frame goes out, and later sends are refused from
    // here on.
    EXPECT_EQ(ws.State(), WebSocketState::Closing);
    EXPECT_FALSE(ws.Send("after close"));
    ASSERT_TRUE(PumpUntil([&] { return rec.Saw("closed"); }));
    PumpFrames();
    // Only the last event is compared, because the echo of "last" may or may not be delivered
    // before the close completes.
    EXPECT_EQ(rec.events.back(), "closed");
    EXPECT_FALSE(rec.Saw("error"));
    EXPECT_EQ(ws.State(), WebSocketState::Closed);
    EXPECT_EQ(server.Received(), (Events{"a", "b", "c", "last"}));
}

TEST(WebSocket, ServerCloseRaisesClosed) {
    TestWsServer server;
    WebSocket ws;
    Recorder rec(ws);
    // The server answers "bye" by closing the connection and not with an echo, so no message event
    // is expected.
    ws.onOpen.Add([&] { ws.Send("bye"); });
    ASSERT_TRUE(ws.Connect(server.Url()));
    ASSERT_TRUE(PumpUntil([&] { return rec.Saw("closed"); }));
    PumpFrames();
    EXPECT_EQ(rec.events, (Events{"open", "closed"}));
    EXPECT_EQ(ws.State(), WebSocketState::Closed);
    EXPECT_FALSE(ws.Send("x"));
}

TEST(WebSocket, ConnectionFailuresRaiseErrorWithHttpStatus) {
    {
        SCOPED_TRACE("nothing listens on the port");
        WebSocket ws;
        Recorder rec(ws);
        ASSERT_TRUE(ws.Connect("ws://127.0.0.1:" + std::to_string(wstest::ClosedPort()) + "/chat"));
        ASSERT_TRUE(PumpUntil([&] { return rec.Count() > 0; }));
        PumpFrames();
        EXPECT_EQ(rec.events, (Events{"error"}));
        // No HTTP response was ever received, so there is no status to report. In the refused
        // upgrade below there is one, and its code and message are passed on.
        EXPECT_EQ(rec.error.statusCode, 0);
        EXPECT_EQ(ws.State(), WebSocketState::Closed);
    }
    {
        SCOPED_TRACE("the server refuses the upgrade");
        TestWsServer server(TestWsServer::Mode::Refuse403);
        WebSocket ws;
        Recorder rec(ws);
        ASSERT_TRUE(ws.Connect(server.Url()));
        ASSERT_TRUE(PumpUntil([&] { return rec.Count() > 0; }));
        PumpFrames();
        // A connection that never opened ends with the error alone; no closed event follows it.
        EXPECT_EQ(rec.events, (Events{"error"}));
        EXPECT_EQ(rec.error.statusCode, 403);
        EXPECT_EQ(rec.error.statusMessage, "forbidden");
    }
}

TEST(WebSocket, UnusableAddressesFailInTheNextPoll) {
    // Each entry breaks one part of the address: the scheme, the host, the port or the path. Ports
    // must lie between 1 and 65535, so both 0 and 65536 are in the list, next to an empty port and
    // one with a letter. A space or line break in the path would break up the request line of the
    // upgrade.
    const char* urls[] = {
        "http://127.0.0.1:1/",
        "127.0.0.1:8080",
        "ws://",
        "ws://:8080/",
        "ws://127.0.0.1:0/",
        "ws://127.0.0.1:65536/",
        "ws://127.0.0.1:80x/",
        "ws://127.0.0.1:/",
        "ws://[::1/",
        "ws://127.0.0.1:1/a b",
        "ws://127.0.0.1:1/\r\nX-Injected: 1",
    };
    for (const char* url : urls) {
        WebSocket ws;
        Recorder rec(ws);
        // The false result and the error event both report the failure, the event only once
        // polling starts. A caller is thus never called back from inside its own Connect.
        EXPECT_FALSE(ws.Connect(url)) << url;
        EXPECT_TRUE(rec.events.empty()) << "events come from Poll, never from Connect: " << url;
        PumpFrames(3);
        EXPECT_EQ(rec.events, (Events{"error"})) << url;
        EXPECT_EQ(ws.State(), WebSocketState::Closed) << url;
    }
}

TEST(WebSocket, CloseInsideMessageEventStopsDelivery) {
    TestWsServer server;
    WebSocket ws;
    Recorder rec(ws);
    ws.onOpen.Add([&] {
        ws.Send("a");
        ws.Send("b");
    });
    // Both echoes may already have been received when the first is handed out, so closing has to
    // stop delivery of what is waiting as well as further reading.
    ws.onMessage.Add([&](const std::string&) { ws.Close(); });
    ASSERT_TRUE(ws.Connect(server.Url()));
    ASSERT_TRUE(PumpUntil([&] { return rec.Saw("closed"); }));
    PumpFrames();
    EXPECT_EQ(rec.events, (Events{"open", "message:a", "closed"}));
}

TEST(WebSocket, CloseWhileConnectingEndsWithClosedOnly) {
    TestWsServer server;
    WebSocket ws;
    Recorder rec(ws);
    ASSERT_TRUE(ws.Connect(server.Url()));
    // No poll has run since Connect, so there is no open connection to shut down and the state
    // goes straight to Closed without passing through Closing. The event still waits for the next
    // poll.
    ws.Close();
    EXPECT_EQ(ws.State(), WebSocketState::Closed);
    EXPECT_TRUE(rec.events.empty());
    PumpFrames();
    EXPECT_EQ(rec.events, (Events{"closed"}));
}

TEST(WebSocket, DestroyedSocketGetsNoFurtherEvents) {
    // The socket is destroyed inside the named event (or, for "connecting", right after Connect);
    // the sanitizers catch any handler that still touches it.
    struct Case {
        const char* destroyIn;
        bool refuse;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"connecting", false, {}},
        {"open", false, {"open"}},
        {"message", false, {"open", "message:hi"}},
        {"closed", false, {"open", "closed"}},
        {"error", true, {"error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destroyIn);
        TestWsServer server(c.refuse ? TestWsServer::Mode::Refuse403 : TestWsServer::Mode::Echo);
        // The handlers refer to this pointer and not to the socket, so they can destroy the socket
        // that is calling them and the test can see afterwards that it is gone.
        auto ws = std::make_unique<WebSocket>();
        std::vector<std::string> events;
        const std::string when = c.destroyIn;
        ws->onOpen.Add([&] {
            events.push_back("open");
            if (when == "open") {
                // The pointer is null after the reset, so the handler must return before it
                // reaches the Send below.
                ws.reset();
                return;
            }
            // For the "closed" case "bye" makes the server end the connection; otherwise the echo
            // of "hi" brings the message event.
            ws->Send(when == "closed" ? "bye" : "hi");
        });
        ws->onMessage.Add([&](const std::string& text) {
            events.push_back("message:" + text);
            if (when == "message") ws.reset();
        });
        ws->onClosed.Add([&] {
            events.push_back("closed");
            if (when == "closed") ws.reset();
        });
        ws->onError.Add([&](const engine::WebSocketError&) {
            events.push_back("error");
            if (when == "error") ws.reset();
        });
        ASSERT_TRUE(ws->Connect(server.Url()));
        if (when == "connecting") ws.reset();
        // For "connecting" the condition holds after the first poll, since no events are expected.
        // The extra frames that follow give a late event time to show up.
        PumpUntil([&] { return ws == nullptr && events.size() >= c.expected.size(); });
        PumpFrames();
        EXPECT_EQ(ws, nullptr);
        EXPECT_EQ(events, c.expected);
    }
}

class SecureWebSocket : public ::testing::Test {
protected:
    void SetUp() override {
        m_Cert = wstest::MakeTestCertificate();
        // The seed and the address of the fixture go into the name to make it less likely that two
        // tests running at once share a file.
        m_CaFile = std::filesystem::temp_directory_path() /
                   ("ws_test_ca_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                    std::to_string(reinterpret_cast<uintptr_t>(this)) + ".pem");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test hands its path to the socket.
        std::ofstream(m_CaFile) << m_Cert.certPem;
    }
    void TearDown() override {
        // SetCaFile is a static setting and would outlive the test. It has to be reset, or the
        // next test would not start from the default authorities, and this is done before the file
        // is removed.
        engine::ResetStatics();
        std::filesystem::remove(m_CaFile);
    }
    wstest::TestCertificate m_Cert;
    std::filesystem::path m_CaFile;
};

TEST_F(SecureWebSocket, TrustedServerEchoes) {
    TestWsServer server(TestWsServer::Mode::Echo, &m_Cert);
    // Must come before Connect, so that the self-signed certificate is already accepted when the
    // handshake checks it.
    WebSocket::SetCaFile(m_CaFile.string());
    WebSocket ws;
    Recorder rec(ws);
    ws.onOpen.Add([&] { ws.Send("hello"); });
    ASSERT_TRUE(ws.Connect(server.Url("wss")));
    ASSERT_TRUE(PumpUntil([&] { return rec.Count() >= 2; }));
    EXPECT_EQ(rec.events, (Events{"open", "message:hello"}));
}

TEST_F(SecureWebSocket, UntrustedServerIsRefused) {
    TestWsServer server(TestWsServer::Mode::Echo, &m_Cert);
    WebSocket ws;  // default authorities: the self-signed certificate is unknown
    Recorder rec(ws);
    ASSERT_TRUE(ws.Connect(server.Url("wss")));
    ASSERT_TRUE(PumpUntil([&] { return rec.Count() > 0; }));
    PumpFrames();
    // The error comes without an open event before it, so a handler that sends on open would never
    // have sent anything to this server.
    EXPECT_EQ(rec.events, (Events{"error"}));
    EXPECT_TRUE(server.Received().empty());
}

}  // namespace
