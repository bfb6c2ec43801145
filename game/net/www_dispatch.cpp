// The shared reply dispatcher of WWWManager and the handlers that finish purchase, placement and
// planting replies.

#include "engine/core/log.h"
#include "game/core/moving_object_behaviour.h"
#include "game/net/www_manager.h"

namespace farm {

// Hands the whole reply to each connected hook in this fixed order, and hooks that are not set are
// skipped. An absent or null reply reaches none of them.
void WWWManager::CallbackBase(const engine::JsonNode& reply) {
    if (reply.IsNone() || reply.IsNull()) return;
    const SubsystemLinks& to = subsystems;
    if (to.quests) to.quests(reply);
    if (to.achievements) to.achievements(reply);
    if (to.visitors) to.visitors(reply);
    if (to.coopHouse) to.coopHouse(reply);
    if (to.coopEvent) to.coopEvent(reply);
    if (core.updateProfile) core.updateProfile(reply);
    if (to.fortuneWheel) to.fortuneWheel(reply);
}

// An icon may be destroyed before the reply arrives, so each handle is resolved again and dead
// ones are skipped. HoldIcons sets the same flag the other way.
void WWWManager::CallbackMoving(const Movings& icons) {
    for (const auto& icon : icons)
        if (MovingObjectBehaviour* m = icon.Get()) m->endMove = true;
}

void WWWManager::HoldIcons(const Movings& icons) {
    for (const auto& icon : icons)
        if (MovingObjectBehaviour* m = icon.Get()) m->endMove = false;
}

// Without the mapId hook the object cannot be identified, and then nothing happens, not even the
// change to interactable.
void WWWManager::CallbackBuy(const engine::JsonNode& reply, BaseMapObjectBehaviour* mapObject) {
    if (reply.IsNone() || mapObject == nullptr || !subsystems.mapId) return;
    const std::uint64_t mapId = subsystems.mapId(*mapObject);
    const engine::JsonNode product = reply["Product"];
    std::optional<std::string> serverId;
    // A product without an "id" leaves serverId unset. The map id still gets an entry, for which
    // ServerId returns an empty text and which GetClientMapId passes over.
    if (product.Has("id")) serverId = product["id"].AsString();
    if (map_id_server_id.count(mapId))
        engine::Log::Warning("WWWManager.CallbackBuy: map id ", mapId, " already had a server id");
    // The newest reply wins over an earlier entry. The table is filled before the hooks run, so
    // they can already look up the server id.
    map_id_server_id[mapId] = serverId;

    if (subsystems.bought) subsystems.bought(*mapObject, product);
    if (subsystems.interactable) subsystems.interactable(*mapObject, true);
}

void WWWManager::CallbackBuy_Plants(const engine::JsonNode& reply) {
    if (reply.IsNone()) return;
    // The members of "plot" are keyed by server id. A plot whose id is not in the table maps to 0
    // and is skipped, as is one with both drops empty.
    for (const engine::JsonMember& member : reply["plot"]) {
        const std::string rdrop = member.value["rdrop"].AsString();
        const std::string tdrop = member.value["tdrop"].AsString();
        if (rdrop.empty() && tdrop.empty()) continue;
        const std::uint64_t mapId = GetClientMapId(std::string(member.key));
        if (mapId != 0 && subsystems.plantDrops) subsystems.plantDrops(mapId, rdrop, tdrop);
    }
    CallbackBase(reply);
}

}  // namespace farm
