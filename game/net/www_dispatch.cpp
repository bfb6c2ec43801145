// The shared reply dispatcher of WWWManager and the handlers that finish purchase, placement and
// planting replies.

#include "engine/core/log.h"
#include "game/coopevents/coop_event_behaviour.h"
#include "game/core/moving_object_behaviour.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/production_behaviour.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/progression/achievements_manager.h"
#include "game/progression/quests_manager.h"
#include "game/shop/outmap_fortune_wheel_behaviour.h"
#include "game/social/coop_house_behaviour.h"

namespace farm {

void WWWManager::CallbackBase(const engine::JsonNode& reply) {
    if (reply.IsNone() || reply.IsNull()) return;
    if (QuestsManager* quests = QuestsManager::Singleton()) {
        for (const engine::JsonMember& task : reply["Events"]) quests->UpdateTask(task.value);
    }
    if (AchievementsManager* achievements = AchievementsManager::Singleton())
        achievements->UpdateAchievement(reply["Achievement_bonus"]);
    MapObjectsManager* map = MapObjectsManager::Singleton();
    if (map) {
        map->UpdateVisitors(reply);
        if (CoopHouseBehaviour* house = map->coopHouseBehaviour.Get()) house->UpdateProfileData(reply);
        if (CoopEventBehaviour* board = map->coopEventBehaviour.Get()) board->UpdateProfileData(reply);
    }
    if (core.updateProfile) core.updateProfile(reply);
    OutmapFortuneWheelBehaviour::UpdateProfileData(reply);
}

void WWWManager::CallbackMoving(const Movings& icons) {
    for (const auto& icon : icons)
        if (MovingObjectBehaviour* m = icon.Get()) m->endMove = true;
}

void WWWManager::HoldIcons(const Movings& icons) {
    for (const auto& icon : icons)
        if (MovingObjectBehaviour* m = icon.Get()) m->endMove = false;
}

void WWWManager::CallbackBuy(const engine::JsonNode& reply, BaseMapObjectBehaviour* mapObject) {
    if (reply.IsNone() || mapObject == nullptr) return;
    const engine::JsonNode product = reply["Product"];
    std::optional<std::string> serverId;
    if (product.Has("id")) serverId = product["id"].AsString();
    if (map_id_server_id.count(mapObject->map_id))
        engine::Log::Warning("WWWManager.CallbackBuy: map id ", mapObject->map_id,
                             " already had a server id");
    map_id_server_id[mapObject->map_id] = serverId;

    if (mapObject->CompareTag("AutoBuilding")) {
        if (auto* building = mapObject->gameObject()->GetComponentInChildren<AutoBuildingBehaviour>(true)) {
            building->produceTs = product["ts"].AsDouble();
            if (building->info.lifeTime > 0) {
                const double now = core.currentTime ? core.currentTime() : 0.0;
                building->removeTs = now + building->info.lifeTime;
            }
        }
    } else if (mapObject->CompareTag("Production")) {
        if (auto* production = mapObject->GetComponent<ProductionBehaviour>()) {
            production->SetBuildCompletedTime(product["build_complete_ts"].AsInt());
            const std::string id = product["id"].AsString();
            const std::string sname = product["sname"].AsString();
            production->CheckIsFirst(product.Has("id") && (id == sname || id == sname + "_1"));
            if (HudUIBehaviour* hud = HudUIBehaviour::Singleton())
                hud->AddNewProductionBuildProgressUIBehaviour(mapObject->map_id);
            ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = production;
        }
    }
    mapObject->SetInteractable(true);
}

void WWWManager::CallbackBuy_Plants(const engine::JsonNode& reply) {
    if (reply.IsNone()) return;
    MapObjectsManager* map = MapObjectsManager::Singleton();
    for (const engine::JsonMember& member : reply["plot"]) {
        const std::string rdrop = member.value["rdrop"].AsString();
        const std::string tdrop = member.value["tdrop"].AsString();
        if (rdrop.empty() && tdrop.empty()) continue;
        const std::uint64_t mapId = GetClientMapId(std::string(member.key));
        if (mapId == 0 || map == nullptr) continue;
        FieldBehaviour* field = map->GetMapObject<FieldBehaviour>(mapId);
        PlantBehaviour* plant = field ? field->plant.Get() : nullptr;
        if (plant == nullptr) continue;
        plant->rm = rdrop;
        plant->tdrop = tdrop;
    }
    CallbackBase(reply);
}

}  // namespace farm
