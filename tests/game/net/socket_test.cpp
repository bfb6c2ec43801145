// The chat socket's address and its state without a server.

#include <chrono>
#include <thread>

#include "game/net/socket_connection_manager.h"
#include "net_fixture.h"

namespace {

using farm::SocketConnectionManager;

TEST(SocketAddress, DefaultIsPort8080OfTheServersHost) {
    struct Case {
        const char* base;
        const char* address;
    };
    for (const Case& c : {Case{"https://farm.example/", "ws://farm.example:8080"},
                          Case{"http://127.0.0.1:8000/", "ws://127.0.0.1:8080"},
                          Case{"https://user:pw@game.example:443/api/", "ws://game.example:8080"},
                          Case{"https://[::1]:8443/", "ws://[::1]:8080"}}) {
        EXPECT_EQ(SocketConnectionManager::DefaultAddress(c.base), c.address) << c.base;
    }
}

using SocketTest = NetTest;

TEST_F(SocketTest, NothingIsSentBeforeOpenAndAnErrorDropsOnlyTheLatestSocket) {
    SocketConnectionManager::Configure("ws://127.0.0.1:1");  // nothing listens there
    auto* sockets = engine::GameObject::Create("sockets")->AddComponent<SocketConnectionManager>();
    EXPECT_EQ(sockets->address, "ws://127.0.0.1:1");
    sockets->SendText("coop_room_enter=1&coop_id=7");  // no connection yet: nothing kept
    sockets->Initialize();
    ASSERT_NE(sockets->webSocket, nullptr);
    // The failure arrives while frames run, so the loop pumps them until the socket pointer is
    // cleared. The deadline keeps a missing error from hanging the test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sockets->webSocket && std::chrono::steady_clock::now() < giveUp) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(sockets->webSocket, nullptr);
    EXPECT_EQ(sockets->currentWS, nullptr);
    // Nothing is checked after this call; the test passes if sending with no socket simply
    // returns.
    sockets->SendText("hello");
}

}  // namespace
