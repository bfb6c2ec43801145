/*
 * Tracks which co-op room each WebSocket peer is in and relays chat messages among them. OnFrame
 * records a peer's uid and room, which RoomOf and Post then read; Post also fills the capped
 * per-room history that History copies out. Peers are held weakly, so an entry outlives its
 * connection until OnClosed removes it.
 */
#include "sandbox/chat.h"

#include <charconv>
#include <vector>

#include <boost/json.hpp>

#include "engine/core/log.h"
#include "sandbox/query.h"

namespace sandbox {

namespace json = boost::json;

bool ChatHub::OnFrame(const std::shared_ptr<ChatPeer>& peer, std::string_view text) {
    const Fields fields = ParseFields(text, false);
    const std::string* uid = FindField(fields, "uid");
    // The order matters: once the leading field is known to be "uid", FindField has a match and
    // the pointer can be read.
    if (fields.empty() || fields.front().first != "uid" || uid->empty()) {
        engine::Log::Warning("sandbox chat: frame without a leading uid ignored");
        return false;
    }
    // Keyed by the peer's address, so later frames update the same entry, and a repeated greeting
    // keeps the room already entered.
    PeerState& state = m_Peers[peer.get()];
    state.peer = peer;
    state.uid = *uid;
    if (const std::string* hello = FindField(fields, "hello"); hello && *hello == "1") {
        engine::Log::Debug("sandbox chat: hello from ", *uid);
        return true;
    }
    const std::string* enter = FindField(fields, "coop_room_enter");
    const std::string* coopText = FindField(fields, "coop_id");
    if (enter && *enter == "1" && coopText) {
        std::int64_t coopId = 0;
        const auto* end = coopText->data() + coopText->size();
        const auto result = std::from_chars(coopText->data(), end, coopId);
        if (result.ec != std::errc() || result.ptr != end || coopId <= 0) {
            engine::Log::Warning("sandbox chat: bad coop_id from ", *uid);
            return false;
        }
        state.room = coopId;
        engine::Log::Debug("sandbox chat: ", *uid, " entered room ", coopId);
        return true;
    }
    engine::Log::Debug("sandbox chat: unknown frame from ", *uid, " ignored");
    return false;
}

void ChatHub::OnClosed(const ChatPeer* peer) {
    m_Peers.erase(peer);
}

std::int64_t ChatHub::RoomOf(const std::string& uid) const {
    for (const auto& [key, state] : m_Peers) {
        if (state.uid == uid && state.room > 0) return state.room;
    }
    return 0;
}

void ChatHub::Post(std::int64_t coopId, json::object message) {
    auto& history = m_History[coopId];
    // Stored as a copy, because the frame below takes the message by move.
    history.push_back(message);
    while (history.size() > HISTORY_LIMIT) history.pop_front();
    json::array frame;
    frame.push_back(std::move(message));
    const std::string text = json::serialize(frame);
    // Collected as owning pointers before any send, so a SendText that leads to OnClosed cannot
    // change m_Peers while it is being iterated.
    std::vector<std::shared_ptr<ChatPeer>> receivers;
    for (const auto& [key, state] : m_Peers) {
        if (state.room != coopId) continue;
        if (auto peer = state.peer.lock()) receivers.push_back(std::move(peer));
    }
    for (const auto& peer : receivers) peer->SendText(text);
}

json::array ChatHub::History(std::int64_t coopId) const {
    json::array out;
    auto it = m_History.find(coopId);
    if (it == m_History.end()) return out;
    for (const auto& message : it->second) out.push_back(message);
    return out;
}

}  // namespace sandbox
