/*
 * Opens the chat socket in two stages and routes its events back to the manager. Initialize stores
 * a new socket in webSocket and starts connecting; the open event then copies it to currentWS and
 * sends the greeting, and from then on SendText has a target. The handlers check that the manager
 * and their socket still exist, since either may be gone when an event arrives. Reconnect clears
 * both pointers before it runs Initialize again.
 */
#include "game/net/socket_connection_manager.h"

#include "engine/core/log.h"
#include "engine/text/format.h"
#include "game/net/www_manager.h"
#include "game/records/statics.h"

namespace farm {

namespace {

// Without a WWWManager the uid is empty, and the greeting then reads "uid=&hello=1".
std::string MyUid() {
    WWWManager* www = WWWManager::Singleton();
    return www ? www->myUID : std::string();
}

}  // namespace

std::string SocketConnectionManager::DefaultAddress(std::string_view urlBase) {
    std::string_view rest = urlBase;
    if (const auto scheme = rest.find("://"); scheme != std::string_view::npos)
        rest.remove_prefix(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    std::string_view host = rest;
    // A bracketed IPv6 host contains colons itself, so it is kept up to its ']' instead of being
    // cut at the first colon.
    if (!rest.empty() && rest.front() == '[') {
        host = rest.substr(0, rest.find(']') + 1);
    } else if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
    }
    return "ws://" + std::string(host) + ":8080";
}

void SocketConnectionManager::Awake() {
    address = s_ConfiguredAddress.empty() ? DefaultAddress(WWWManager::URL_BASE()) : s_ConfiguredAddress;
}

void SocketConnectionManager::Initialize() {
    engine::Log::Debug("SOCKET MANAGER INIT");
    auto socket = std::make_shared<engine::WebSocket>();
    // The handlers are stored in the socket, so a shared pointer captured there would make the
    // socket keep itself alive.
    std::weak_ptr<engine::WebSocket> weak = socket;
    engine::Ref<SocketConnectionManager> self(this);
    socket->onOpen.Add([self, weak] {
        auto opened = weak.lock();
        SocketConnectionManager* manager = self.Get();
        if (!opened || !manager) return;
        manager->currentWS = opened;
        opened->Send("uid=" + MyUid() + "&hello=1");
    });
    // Other players' messages stay out of the log: only the event and its size are noted.
    socket->onMessage.Add([](const std::string& text) {
        engine::Log::Debug("WEB SOCKET INCOME ====>   ", text.size(), " bytes");
    });
    socket->onClosed.Add([] { engine::Log::Debug("WEB SOCKET OnClosed"); });
    socket->onError.Add([self, weak](const engine::WebSocketError& error) {
        engine::Log::Debug("SOCKET MANAGER: OnError ", error.text);
        if (error.statusCode != 0) {
            engine::Log::Warning(engine::FormatText("Status Code from Server: {0} and Message: {1}",
                                                    error.statusCode, error.statusMessage)
                                     .value_or(""));
        } else {
            engine::Log::Warning("");
        }
        SocketConnectionManager* manager = self.Get();
        // A late error from an earlier socket must not drop the newer one, so webSocket is cleared
        // only when it is the socket that failed.
        if (manager && manager->webSocket && manager->webSocket == weak.lock()) manager->webSocket.reset();
    });
    webSocket = socket;
    engine::Log::Debug(" webSocket.Open");
    socket->Connect(address);
}

void SocketConnectionManager::SendText(const std::string& text) {
    if (!currentWS || text.empty()) return;
    currentWS->Send(engine::FormatText("uid={0}&{1}", MyUid(), text).value_or(""));
}

void SocketConnectionManager::Reconnect() {
    if (currentWS) {
        currentWS->Close();
        currentWS.reset();
    }
    // A socket still connecting would open beside the new one, greet the server a second time and
    // deliver every message twice: it is closed too.
    if (webSocket) {
        webSocket->Close();
        webSocket.reset();
    }
    Initialize();
}

void SocketConnectionManager::OnDestroy() {
    engine::Log::Debug("WEB SOCKET OnDestroy");
    if (webSocket) webSocket->Close();
}

namespace {
const engine::RegisterReset socketReset(GameStatics(), "socket address", engine::ResetStage::State,
                                        [] { SocketConnectionManager::Configure(""); });
}  // namespace

}  // namespace farm
