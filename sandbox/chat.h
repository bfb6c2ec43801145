#pragma once
// Rooms of the co-op chat. Each WebSocket connection is a peer; it greets with
// "uid=<uid>&hello=1" and enters a co-op's room with "uid=<uid>&coop_room_enter=1&coop_id=<id>".
// Chat lines arrive over HTTP ("Coop/chat_send") and are relayed to every peer in the sender's
// room as a JSON array frame. Used on the server's own thread only.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

namespace sandbox {

class ChatPeer {
public:
    virtual ~ChatPeer() = default;
    // Queues one text frame to the peer.
    virtual void SendText(std::string text) = 0;
};

class ChatHub {
public:
    // Messages kept per room for "Coop/chat_get".
    static constexpr std::size_t HISTORY_LIMIT = 50;

    // Applies one frame received from a peer; frames of any other form are logged and ignored.
    // True when the frame was a greeting or a room entry.
    bool OnFrame(const std::shared_ptr<ChatPeer>& peer, std::string_view text);
    void OnClosed(const ChatPeer* peer);

    // The room that uid's connection entered last (0 when none).
    std::int64_t RoomOf(const std::string& uid) const;
    // Adds the message to the room's history and sends it to every peer in the room.
    void Post(std::int64_t coopId, boost::json::object message);
    // The room's recent messages, oldest first.
    boost::json::array History(std::int64_t coopId) const;

private:
    struct PeerState {
        std::weak_ptr<ChatPeer> peer;
        std::string uid;
        std::int64_t room = 0;
    };
    std::map<const ChatPeer*, PeerState> m_Peers;
    std::map<std::int64_t, std::deque<boost::json::object>> m_History;
};

}  // namespace sandbox
