#pragma once
// WebSocket client with text frames for ws:// and wss:// addresses.
//
// All network work runs on one shared io_context that NetIo::Poll() drives once per frame on the
// main thread, so every event of every socket is raised on the main thread inside Poll(), never
// inside Connect(), Send() or Close(). Host names are resolved asynchronously: asio runs the
// system resolver on a helper thread of its own and hands the result back through Poll();
// numeric addresses skip the resolver.
//
// Each connection ends with exactly one of onClosed (a clean close by either side, or Close()
// before the connection opened) or onError (the connection could not be made, the upgrade was
// refused, or an open connection broke). Destroying a WebSocket cancels its connection (an open
// one is closed politely in the background); no event of it is raised afterwards, and a socket
// may be destroyed from inside any of its own events. Events follow engine::Event's snapshot rule:
// the handlers of that same raise that come after the one destroying the socket still run, and
// must not touch it.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace engine {

namespace detail {
class WsConnection;
}

enum class WebSocketState { Idle, Connecting, Open, Closing, Closed };

struct WebSocketError {
    // What went wrong, for the log.
    std::string text;
    // HTTP status of the server's answer when it refused the upgrade (403, 404, ...); 0 when the
    // connection got no HTTP answer.
    int statusCode = 0;
    // Body of that answer, or its reason phrase when the body is empty.
    std::string statusMessage;
};

class WebSocket {
public:
    WebSocket();
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Starts connecting to "ws://host[:port][/path]" or "wss://...". Returns false when a
    // connection is already connecting, open or closing (the call is ignored), or when the address
    // cannot be used (onError follows in the next Poll()).
    bool Connect(std::string_view url);
    // Queues one text frame; frames go out one at a time in the order sent. Returns false, and
    // keeps nothing, when the connection is not open.
    bool Send(std::string text);
    // Starts closing without waiting: frames already queued are sent first, then the close
    // handshake runs and onClosed follows. Messages arriving after the call are not delivered.
    // Does nothing when there is no connection or it has already ended or is closing.
    void Close();

    WebSocketState State() const;
    bool IsOpen() const { return State() == WebSocketState::Open; }
    const std::string& Url() const { return m_Url; }

    Event<> onOpen;
    Event<const std::string&> onMessage;
    Event<> onClosed;
    Event<const WebSocketError&> onError;

    // CA bundle (PEM file) used to verify wss:// servers; empty means the system's default paths.
    // Peer and host name verification are always on. Applies to connections started afterwards.
    static void SetCaFile(std::string path);

private:
    std::shared_ptr<detail::WsConnection> m_Connection;
    std::string m_Url;
};

// The network loop shared by the engine's sockets.
class NetIo {
public:
    // Runs the network handlers that are ready and returns how many ran; never waits.
    // Called once per frame on the main thread.
    static std::size_t Poll();
};

}  // namespace engine
