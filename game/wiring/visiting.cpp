// The visit handlers of the game core: the reply that starts a visit rebuilds the visited farm,
// the reply that ends it rebuilds the player's own. Both keep MainManager::isLoading set while the
// farm is built (so sorting and fence joining wait) and sort everything once afterwards.

#include "engine/core/log.h"
#include "game/core/main_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/fisherman_box_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/records/settings.h"

namespace farm {

namespace {

// The fisherman box's queue empties: a visited farm shows no box of the player's.
void ResetFishermanBox(MapObjectsManager* map) {
    FishermanBoxBehaviour* box = map ? map->fishermanBoxBehaviour.Get() : nullptr;
    if (box == nullptr) return;
    if (auto* queue = box->GetComponent<BaseProductionBehaviour>()) queue->ResetFinishAllProductsTime();
}

}  // namespace

void MainManager::RebuildFarm(const engine::JsonNode& reply, bool visitingFarm) {
    MapObjectsManager* map = MapObjectsManager::Singleton();
    ResetFishermanBox(map);
    if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) {
        hud->RemoveHelpUIBehaviours();
        hud->RemoveProductionBuildProgressUIBehaviours();
    }
    isLoading = true;
    if (map != nullptr) {
        // The record lives only for the load: the objects built from it own their state.
        const MapObjectsManager::Data data(reply, visitingFarm);
        BaseProductionBehaviour::jsonUpgradedList = data.player_objects.helicopter_upgrades;
        map->SetData(data);
    }
    isLoading = false;
    SortAll();
    if (map != nullptr)
        if (FishermanBoxBehaviour* box = map->fishermanBoxBehaviour.Get()) box->CheckState();
    if (CameraManager* camera = CameraManager::Singleton()) camera->SetToStartPosition();
}

void MainManager::StartVisitingPlayerHandler(const engine::JsonNode& reply) {
    if (!reply.IsObject() || !reply.Has("UserData")) {
        engine::Log::Warning(
            "MainManager.StartVisitingPlayerHandler: the reply holds no visited farm; "
            "the own farm stays");
        return;
    }
    if (!visitingSomebody()) {
        // The caller sets whose farm it asked for; a farm shown without it is another player's.
        engine::Log::Warning(
            "MainManager.StartVisitingPlayerHandler: no visit was set; shown as another player's");
        visiting = Visiting::Player;
    }
    RebuildFarm(reply, true);
    // The bonus that the last help energy of this visit pays (MainManager::TryUse).
    visitingRewards.clear();
    for (const auto& [index, element] : reply["bonus"])
        visitingRewards.emplace_back(element, "sname", "count");
    // A neighbour's farm takes help energy; another player's farm shows none. The player panel
    // names the farm by the visited player's stored state; a state that cannot be read names none.
    if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) {
        hud->ShowVisitingButtons(visiting == Visiting::Friend, settings.neighbour.energy_max);
        UserInfo visited;
        const std::string stored = reply["FriendProfile"]["settings"].AsString();
        if (!stored.empty() && !visited.ReadStored(stored))
            engine::Log::Warning(
                "MainManager.StartVisitingPlayerHandler: the visited player's state is unreadable");
        hud->SetVisitedPlayerName(visited.farm_name);
    }
}

void MainManager::CancellVisitingPlayerHandler(const engine::JsonNode& reply) {
    if (!reply.IsObject() || !reply.Has("map")) {
        engine::Log::Warning(
            "MainManager.CancellVisitingPlayerHandler: the reply holds no own farm; "
            "the visited farm stays");
        return;
    }
    visiting = Visiting::None;
    visiting_uid.clear();
    visitingRewards.clear();
    RebuildFarm(reply, false);
    if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) {
        hud->ShowOwnFarmButtons();
        hud->Initialize(reply, true);
        hud->InstantiateHelpUIBehaviours();
        hud->InstantiateProductionBuildProgressUIBehaviours();
    }
}

}  // namespace farm
