// The server client against the local game server over real loopback sockets.

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/http/curl_http_client.h"
#include "game/net/socket_connection_manager.h"
#include "net_fixture.h"
#include "sandbox/config.h"
#include "sandbox/server.h"
#include "tests/common/recording_http_client.h"

namespace {

using farm::WWWManager;
using Code = farm::UIManager::ErrorCode;

// Runs the client against a sandbox server in the same process, over real http and web socket
// connections. Each test first calls Identify to obtain a uid, then sends commands and runs frames
// until the callbacks have come. Two clocks are involved: game time moves with the frames, while
// the server and the sockets run in real time. The recording client keeps every request, so tests
// can count sends as well as callbacks.
class EndToEndTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        std::string error;
        auto config = sandbox::LoadConfigFile(std::string(FARM_SANDBOX_DIR) + "/sandbox.conf", &error);
        // A fatal failure in SetUp makes the test framework skip the test body, but TearDown still
        // runs, so it has to cope with a server that was never created.
        ASSERT_TRUE(config) << error;
        // Port 0 lets the system choose a free port, so parallel runs do not collide. The real
        // numbers are known only after Start.
        config->httpPort = 0;
        config->wsPort = 0;
        config->dataDir.clear();
        server = std::make_unique<sandbox::Server>(*config);
        // If Start fails, default ports take its place, and the check below ends the set-up.
        ports = server->Start().value_or(sandbox::Ports{});
        ASSERT_NE(ports.http, 0);
        engine::HttpClient::SetCurrent(&client);
        // Has to follow Start, as the base url contains the port chosen there.
        WWWManager::Configure(server->BaseUrl(), server->Salt());
        // A clock that follows the server's "start_ms".
        WWWManager::core.currentTime = [this] {
            // For example, a start_ms of 1700000000000 arriving 20 s after start-up gives an
            // offset of 1699999980; the clock then reads 1700000000 and runs on with local time.
            return offset + engine::Time::realtimeSinceStartupAsDouble();
        };
        WWWManager::core.syncTime = [this](const engine::JsonNode& reply) {
            const double ms = reply["start_ms"].AsDouble();
            // A reply without a usable time must not move the clock or count as a sync.
            if (ms <= 0) return;
            offset = ms / 1000.0 - engine::Time::realtimeSinceStartupAsDouble();
            ++syncCount;
        };
        // Game time runs 0.1 s per frame, much faster than the server's clock: the wait before a
        // re-send (50 frames) must hold a reply of a loaded machine and still stay well below the
        // delay of the case that wants one.
        WWWManager::core.retrySettings = [] { return WWWManager::RetrySettings{2, 5}; };
        // Empties the uid and the hash, so identity and signing have to come from this server.
        www->myUID.clear();
        farm::WWWManagerTestAccess::UHash(*www).clear();
    }
    void TearDown() override {
        // The order matters: scene objects go while the server still runs, then the global pointer
        // to the client, which is a member of this fixture, is cleared, and only then does the
        // server stop.
        engine::Scene::Current().Clear();
        engine::HttpClient::SetCurrent(nullptr);
        server.reset();
        NetTest::TearDown();
    }
    // Runs frames until the condition holds; the bound only keeps a broken server from hanging
    // the test.
    bool RunUntil(const std::function<bool()>& condition) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition()) {
            // The limit is in real time, not frames, and the condition is tested before it, so a
            // result that is already there always counts.
            if (std::chrono::steady_clock::now() > giveUp) return false;
            Frame();
            // Ties game time to real time: each frame lasts at least 1 ms, so the 50 frames before
            // a re-send leave the server at least 50 ms to answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Obtains a uid and returns once it is known. The other requests put www->myUID into their
    // fields, so this has to come first.
    void Identify() {
        bool known = false;
        www->LoadUID([&] { known = true; });
        ASSERT_TRUE(RunUntil([&] { return known; }));
    }

    farm_test::RecordingHttpClient client;
    std::unique_ptr<sandbox::Server> server;
    sandbox::Ports ports;
    double offset = 0;
};

TEST_F(EndToEndTest, IdentityUserCheckRegistrationAndTheStartUpLoadsInOrder) {
    Identify();
    EXPECT_EQ(www->myUID.size(), 10u);
    // The uid is also kept in the device store, so it outlasts this client object.
    EXPECT_EQ(engine::DeviceStore::Current().GetString("key_uid"), www->myUID);

    std::vector<std::string> answered;
    // Makes a callback that checks for an object without an error and then notes its name. It
    // captures the name by value, because the parameter is gone by the time the reply arrives.
    auto step = [&](const char* name) {
        return [&answered, name](const engine::JsonNode& reply) {
            EXPECT_TRUE(reply.IsObject()) << name;
            EXPECT_FALSE(reply.Has("error")) << name << ": " << reply["error"].AsString();
            answered.emplace_back(name);
        };
    };
    // Waits for an exact count, so each load is answered before the next one is sent. If a
    // callback ran twice and the count jumped past n, the wait would time out and fail.
    auto wait = [&](size_t n) { ASSERT_TRUE(RunUntil([&] { return answered.size() == n; })); };

    engine::JsonNode check;
    www->CheckUser(www->myUID, [&](const engine::JsonNode& r) {
        check = r;
        answered.emplace_back("start");
    });
    wait(1);
    // The default -1 keeps a missing key apart from a real 0, which means the player is not
    // registered yet.
    EXPECT_EQ(check["registered"].AsInt(-1), 0);
    www->RegisterUser(step("register"));
    wait(2);
    www->LoadConfig(step("Settings/get"));
    wait(3);
    www->LoadLocalization(step("Settings/locale"));
    wait(4);
    www->LoadData(step("data"));
    wait(5);
    www->LoadInfo(step("Shop/get"));
    wait(6);
    www->LoadInventory(step("Sklad/get_sklad"));
    wait(7);
    www->LoadQuests(step("Tasks/get_data"));
    wait(8);
    www->LoadAchievements(step("Achievement/get"));
    wait(9);
    for (const char* path : {"Chef/get", "CommisVoyageur/get"}) {
        www->RequestReloadable(step(path),
                               {WWWManager::FIELD_UID, www->myUID, WWWManager::FIELD_URL_PATH, path});
        // No frame has run since the request, so size() is still the old count and the wait is for
        // one more answer.
        wait(answered.size() + 1);
    }
    EXPECT_EQ(answered, (std::vector<std::string>{"start", "register", "Settings/get", "Settings/locale",
                                                  "data", "Shop/get", "Sklad/get_sklad", "Tasks/get_data",
                                                  "Achievement/get", "Chef/get", "CommisVoyageur/get"}));
    EXPECT_TRUE(ui->errorReports.empty());
    // Every command after the identity request was signed, and each reply set the clock.
    const std::vector<std::string> urls = client.Urls();
    // One identity request plus the eleven steps listed above. The loop starts at 1 because the
    // identity request goes out unsigned.
    ASSERT_EQ(urls.size(), 12u);
    for (size_t i = 1; i < urls.size(); ++i) EXPECT_NE(Field(urls[i], "hash"), "<absent>");
    EXPECT_EQ(syncCount, 12);  // the identity reply carries the server time too
    const double systemNow =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Request ids follow the synced clock in seconds. Without a sync the value would be the few
    // seconds since start-up, far outside the range of 60.
    EXPECT_NEAR(www->lastRequestId, systemNow, 60.0);

    bool registered = false;
    // The same question that gave 0 at the start now has to give 1, which shows that the server
    // kept the registration. It comes after the url checks so that it does not change their count.
    www->CheckUser(www->myUID, [&](const engine::JsonNode& r) { registered = r["registered"].AsInt() == 1; });
    ASSERT_TRUE(RunUntil([&] { return registered; }));
}

// Each case scripts one fault for the same command and checks four things: the reported codes, a
// single callback, whether it got a tree, and the number of sends. The callback runs even when all
// tries fail; it then gets a plain value instead of a tree.
TEST_F(EndToEndTest, ScriptedFaultsReachTheErrorWindowWithTheirClassAndCallBackOnce) {
    Identify();
    struct Case {
        const char* name;
        sandbox::Fault fault;
        bool retrying;
        bool handle2;
        std::vector<Code> reported;
        bool tree;     // the callback receives a tree
        size_t sends;  // requests sent
    };
    // The sends column follows from the retry settings: a one-shot request goes out once, while a
    // retrying one may be re-sent twice, which makes 3 when the fault hits every try (times = 0).
    // A single delay or marker 2 is cured by the second send and reports nothing. An "error" key
    // is a proper answer, so even a retrying request stops after 1.
    const std::vector<Case> cases = {
        {"delay beyond the interval", {.delayMs = 1500}, true, false, {}, true, 2},
        // A one-shot request is never re-sent by the transport, also when its reused connection
        // died after the server had received it.
        {"dropped connection", {.drop = true, .times = 1}, false, false, {Code::Internet}, false, 1},
        {"dropped on every try", {.drop = true, .times = 0}, true, false, {Code::Internet}, false, 3},
        // The body of an error answer (here the catalogue itself) is no reply: the empty plain value.
        {"status 500", {.httpStatus = 500}, false, false, {Code::Internet}, false, 1},
        {"status 503 on every try", {.httpStatus = 503, .times = 0}, true, false, {Code::Internet}, false, 3},
        {"marker 1", {.prefix = "\n1"}, false, true, {Code::Server_1}, true, 1},
        {"marker 2", {.prefix = "\n2"}, false, true, {Code::Server_2}, true, 1},
        {"marker 2, retried", {.prefix = "\n2"}, true, false, {}, true, 2},
        {"status false", {.statusFalse = true}, false, false, {Code::Server_False}, true, 1},
        {"error key", {.error = "busy"}, true, false, {Code::Server_Error}, true, 1},
    };
    for (const Case& c : cases) {
        // Faults that hit every try never run out by themselves and would spill into the next
        // case. The reports and the recorded requests are counted per case, so they are reset too.
        server->Faults().ClearAll();
        server->Faults().Script("Shop/get", c.fault);
        ui->errorReports.clear();
        client.requests.clear();
        int calls = 0;
        bool tree = false;
        auto callback = [&](const engine::JsonNode& r) {
            ++calls;
            tree = r.IsObject();
        };
        const WWWManager::Values values{WWWManager::FIELD_UID, www->myUID, WWWManager::FIELD_URL_PATH,
                                        "Shop/get"};
        // Both ways send the same fields; only the retrying way may re-send, and only the one-shot
        // way takes the handle2 flag.
        if (c.retrying) {
            www->RequestReloadable(callback, values);
        } else {
            www->Request(callback, false, c.handle2, values);
        }
        ASSERT_TRUE(RunUntil([&] { return calls > 0; })) << c.name;
        for (int i = 0; i < 30; ++i) Frame();  // nothing more arrives
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(Errors(), c.reported) << c.name;
        EXPECT_EQ(tree, c.tree) << c.name;
        EXPECT_EQ(client.requests.size(), c.sends) << c.name;
    }
}

TEST_F(EndToEndTest, ARegistrationWhoseConnectionDiesIsNotSentAgain) {
    Identify();  // leaves a kept-alive connection that the registration reuses
    // The server registers the player, then drops the connection before it answers. A re-send by
    // the transport would be answered and hide the failure.
    server->Faults().Script("register", {.drop = true, .times = 1});
    ui->errorReports.clear();
    client.requests.clear();
    int calls = 0;
    // Starts as true, so the check below passes only if the callback really delivered something
    // that is not an object.
    bool tree = true;
    www->RegisterUser([&](const engine::JsonNode& reply) {
        ++calls;
        tree = reply.IsObject();
    });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(tree);
    EXPECT_EQ(Errors(), std::vector<Code>{Code::Internet});
    ASSERT_EQ(client.requests.size(), 1u);
    // The flag is checked besides the count, because it is what forbids the transport to repeat
    // the request on its own.
    EXPECT_TRUE(client.requests[0].sendOnce);
}

TEST_F(EndToEndTest, ReplyCutShortIsNeverDispatchedAsWhole) {
    Identify();
    // The body ends after 40 bytes, in the middle of the catalogue.
    server->Faults().Script("Shop/get", {.cutAfter = 40});
    int calls = 0;
    bool tree = true;
    www->Request(
        [&](const engine::JsonNode& r) {
            ++calls;
            tree = r.IsObject() || r.IsArray();
        },
        {WWWManager::FIELD_UID, www->myUID, WWWManager::FIELD_URL_PATH, "Shop/get"});
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(tree);
    ASSERT_EQ(ui->errorReports.size(), 1u);
    const Code code = ui->errorReports[0].code;
    // Either code is right: the cut may be noticed by the transport as a broken transfer or later
    // by the parser as incomplete JSON.
    EXPECT_TRUE(code == Code::Internet || code == Code::Parse) << farm::UIManager::ErrorCodeName(code);
}

TEST_F(EndToEndTest, ChatSocketGreetsJoinsAndDeliversEachLineOnceAfterAnEarlyReconnect) {
    Identify();
    farm::SocketConnectionManager::Configure("ws://127.0.0.1:" + std::to_string(ports.ws));
    auto* sockets = engine::GameObject::Create("sockets")->AddComponent<farm::SocketConnectionManager>();
    sockets->Initialize();
    // Holding a reference keeps the first socket alive through the reconnect, so its counter stays
    // attached and the two sockets can be compared.
    std::shared_ptr<engine::WebSocket> first = sockets->webSocket;
    int firstOpened = 0;
    first->onOpen.Add([&] { ++firstOpened; });
    sockets->Reconnect();  // before the first connection opened
    ASSERT_TRUE(RunUntil([&] { return sockets->currentWS != nullptr; }));
    // The replaced socket must never report that it opened; otherwise two connections could
    // deliver each line twice.
    EXPECT_EQ(firstOpened, 0);
    EXPECT_NE(sockets->currentWS, first);

    std::vector<std::string> logged;
    engine::Log::SetLevel(engine::LogLevel::Debug);
    engine::Log::SetSink([&](engine::LogLevel, std::string_view l) { logged.emplace_back(l); });
    std::vector<std::string> received;
    sockets->currentWS->onMessage.Add([&](const std::string& text) { received.push_back(text); });
    // Enters the room over the socket, while the chat line goes out over http. Nothing orders the
    // two connections, so the frames below give the server time to handle the entry first.
    sockets->SendText("coop_room_enter=1&coop_id=7");
    for (int i = 0; i < 50; ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Contains '&', '=' and '#', which would break the query if sent raw, and the word "welcome",
    // which the log check looks for.
    const std::string line = "hello & welcome=1 #farm";
    bool sent = false;
    // A missing status counts as success; only an explicit false or an "error" key keeps sent from
    // becoming true.
    www->Request(
        [&](const engine::JsonNode& r) { sent = r["status"].AsBool(true) && !r.Has("error"); },
        {WWWManager::FIELD_UID, www->myUID, WWWManager::FIELD_URL_PATH, "Coop/chat_send", "message", line});
    // The http answer and the socket message can arrive in either order, so the wait covers both.
    ASSERT_TRUE(RunUntil([&] { return sent && !received.empty(); }));
    // Leaves time for a second delivery to arrive, without which the count of one below would
    // prove little.
    for (int i = 0; i < 50; ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The sink writes to a local vector, so it has to be removed before the test returns.
    engine::Log::SetSink({});
    engine::Log::SetLevel(engine::LogLevel::Info);
    // The socket's event is logged, other players' text is not.
    bool eventLogged = false;
    for (const auto& l : logged) {
        // Only lines from the two socket sources are checked; other log lines are skipped.
        if (l.rfind("WEB SOCKET", 0) != 0 && l.rfind("SOCKET MANAGER", 0) != 0) continue;
        EXPECT_EQ(l.find("welcome"), std::string::npos) << l;
        eventLogged = eventLogged || l.rfind("WEB SOCKET INCOME", 0) == 0;
    }
    EXPECT_TRUE(eventLogged);
    ASSERT_EQ(received.size(), 1u);
    const engine::JsonNode message = engine::JsonNode::Parse(received[0]);
    EXPECT_EQ(message[std::size_t{0}]["message"].AsString(), line);
    // The line comes back to its own sender, marked with the sender's uid.
    EXPECT_EQ(message[std::size_t{0}]["uid"].AsString(), www->myUID);
}

}  // namespace
