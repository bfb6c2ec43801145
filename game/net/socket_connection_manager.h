#pragma once
// SocketConnectionManager: the co-op chat's WebSocket. Opens one connection to the chat server,
// greets it with the player's uid, prefixes every text it sends with the uid, and can drop and
// reopen the connection. The chat adds its own handlers to the sockets' events.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/ws/websocket.h"

namespace farm {

class SocketConnectionManager : public engine::Behaviour,
                                public engine::SingletonAccess<SocketConnectionManager> {
public:
    // The chat server's address, a deployment setting; empty: DefaultAddress of the server's base
    // address. Read when the component is created.
    static void Configure(std::string chatAddress) { s_ConfiguredAddress = std::move(chatAddress); }
    // "ws://" and the host of `urlBase`, port 8080.
    static std::string DefaultAddress(std::string_view urlBase);

    void Awake() override;
    void OnDestroy() override;

    // Creates a socket for `address` into webSocket, attaches the own handlers and opens it.
    void Initialize();
    // Sends "uid=<uid>&<text>"; nothing before a connection has opened, nothing for an empty text.
    void SendText(const std::string& text);
    // Closes the open connection and any socket still connecting, then Initialize.
    void Reconnect();

    std::string address;
    // The socket created by the latest Initialize; none after it reported an error.
    std::shared_ptr<engine::WebSocket> webSocket;
    // The socket whose connection has opened; none until the first open and after Reconnect.
    std::shared_ptr<engine::WebSocket> currentWS;

private:
    static inline std::string s_ConfiguredAddress;
};

}  // namespace farm
