#pragma once
// MapObjectsManager: the registry of the farm's map objects. Stand-in with what the server client
// and the game core read: the registry by map id and its counts by name, the co-op house and
// co-op event board, the visitor queue, and the creation of flying pickups.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/ui/canvas.h"
#include "game/core/main_manager.h"
#include "game/core/moving_object_behaviour.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/fisherman_box_behaviour.h"
#include "game/farming/fishing_spot_behaviour.h"
#include "game/farming/outmap_mine_behaviour.h"
#include "game/farming/tree_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_records.h"
#include "game/net/www_manager.h"
#include "game/orders/market_stand_behaviour.h"
#include "game/orders/ship_orders_behaviour.h"
#include "game/ui/count_ui_behaviour.h"
#include "game/ui/ui_manager.h"

namespace farm {

class CoopHouseBehaviour;
class CoopEventBehaviour;
class SalesmanBehaviour;

class MapObjectsManager : public engine::Behaviour,
                          public engine::SingletonAccess<MapObjectsManager>,
                          public records::MapIds {
public:
    // Reads "profile"."neighbors" of a reply into the visitor queue (recorded here).
    void UpdateVisitors(const engine::JsonNode& reply) {
        const engine::JsonNode neighbors = reply["profile"]["neighbors"];
        if (neighbors.IsNone()) return;
        engine::Log::Debug("MapObjectsManager.UpdateVisitors ", neighbors.Count(), " offers");
        visitorUpdates.push_back(neighbors);
    }

    void Register(BaseMapObjectBehaviour* object) { m_Objects[object->map_id] = object; }
    // Forgets the object when it is the one registered under its map id.
    void Unregister(const BaseMapObjectBehaviour* object) {
        auto it = object ? m_Objects.find(object->map_id) : m_Objects.end();
        if (it != m_Objects.end() && it->second.Get() == object) m_Objects.erase(it);
    }

    // The registered object with that map id; nullptr when there is none.
    BaseMapObjectBehaviour* GetBaseMapObject(std::uint64_t mapId) const {
        auto it = m_Objects.find(mapId);
        return it == m_Objects.end() ? nullptr : it->second.Get();
    }

    // The field component of the object with that map id; none when there is none or it is no field.
    FieldBehaviour* GetMapObject(std::uint64_t mapId) const {
        auto it = m_Objects.find(mapId);
        if (it == m_Objects.end()) return nullptr;
        BaseMapObjectBehaviour* object = it->second.Get();
        return object ? object->GetComponent<FieldBehaviour>() : nullptr;
    }

    // The number of registered objects whose name id begins with `start_with` and that pass the
    // check, when one is given.
    int GetMapObjectsCount(std::string_view start_with,
                           const std::function<bool(BaseMapObjectBehaviour*)>& check = {}) const {
        int count = 0;
        for (const auto& [mapId, ref] : m_Objects) {
            BaseMapObjectBehaviour* object = ref.Get();
            if (object && object->name_id.starts_with(start_with) && (!check || check(object))) ++count;
        }
        return count;
    }
    // The registered trees whose name id begins with `start_with` and that cannot be chopped.
    int GetNonChopTreesCount(std::string_view start_with) const {
        return GetMapObjectsCount(start_with, [](BaseMapObjectBehaviour* object) {
            TreeBehaviour* tree = object->GetComponent<TreeBehaviour>();
            return tree != nullptr && !tree->canChop();
        });
    }
    // That component of the first registered object (registry order) whose name id begins with
    // `start_with`; none when there is none.
    template <class T>
    T* GetMapObject(std::string_view start_with) const {
        for (const auto& [mapId, ref] : m_Objects) {
            BaseMapObjectBehaviour* object = ref.Get();
            if (object && object->name_id.starts_with(start_with)) return object->GetComponent<T>();
        }
        return nullptr;
    }

    // A pickup from the pickup template (an active copy) under the container for short-lived
    // objects, started at `position` (without a template: a bare pickup).
    MovingObjectBehaviour* InstateMoving(const std::string& name_id, int count, engine::Vector2 position,
                                         int order, bool isQueue, float startDelay) {
        MovingObjectBehaviour* moving = nullptr;
        if (const MovingObjectBehaviour* source = movingTemplate.Get()) {
            moving = engine::Instantiate(*source, temp_objects.Get());
            if (moving) moving->gameObject()->SetActive(true);
        } else {
            moving = engine::GameObject::Create("moving", temp_objects.Get())
                         ->AddComponent<MovingObjectBehaviour>();
        }
        if (moving) moving->Set(name_id, count, position, order, isQueue, startDelay, 0);
        return moving;
    }

    // A rising text over `target` from the floating-text template, unless the object already
    // shows one. Time 0 keeps the template's duration.
    FlyingTextBehaviour* InstateFlying(const std::string& text, engine::GameObject* target, int fontSize) {
        FlyingTextBehaviour* flying = NewFlyingText(target);
        if (flying) flying->Set(text, target, fontSize, 0);
        return flying;
    }
    FlyingTextBehaviour* InstateFlying(const std::string& text, engine::GameObject* target,
                                       engine::Color textColor, engine::Color outlineColor,
                                       engine::Vector2 offset, engine::Vector2 outlineDistance,
                                       float startDelay) {
        FlyingTextBehaviour* flying = NewFlyingText(target);
        if (flying)
            flying->Set(text, target, offset, textColor, outlineColor, outlineDistance, startDelay, 42, 0);
        return flying;
    }
    // The same, two canvas units above the object. The sprite is not used.
    FlyingTextBehaviour* InstateFlyingWithOffset(const std::string& text, engine::GameObject* target,
                                                 int fontSize, const void* /*sprite*/ = nullptr) {
        FlyingTextBehaviour* flying = NewFlyingText(target);
        if (flying == nullptr) return nullptr;
        const UIManager* ui = UIManager::Singleton();
        const engine::Canvas* canvas = ui ? ui->canvas.Get() : nullptr;
        const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
        flying->Set(text, target, engine::Vector2{0, 2 / scale}, fontSize, 0);
        return flying;
    }
    // The floating-text template.
    engine::Ref<FlyingTextBehaviour> flyingTextTemplate;

    // The object being placed (bought, not yet applied) and the one being moved.
    engine::Ref<MapObjectBehaviour> m_NewMapObjectBehaviour;
    engine::Ref<MapObjectBehaviour> m_MovingMapObjectBehaviour;
    // The world point under the finger while an object is carried.
    engine::Vector3 hitPoint;
    // Starts moving the map object under the finger (a long press); recorded until the map tools
    // land.
    void SelectMoving(engine::GameObject* object) {
        engine::Log::Debug("MapObjectsManager.SelectMoving ", object ? object->name : std::string("none"));
        selectedMoving = object;
    }
    engine::Ref<engine::GameObject> selectedMoving;

    // The number of unlocked land patches.
    int unlockedLandsCount = 0;
    // The object being placed comes from the inventory.
    bool isInventory = false;
    // The container of short-lived map objects and the pickup template.
    engine::Ref<engine::Transform> temp_objects;
    engine::Ref<MovingObjectBehaviour> movingTemplate;

    engine::Ref<SalesmanBehaviour> salesmanBehaviour;
    engine::Ref<CoopHouseBehaviour> coopHouseBehaviour;
    engine::Ref<CoopEventBehaviour> coopEventBehaviour;
    std::vector<engine::JsonNode> visitorUpdates;

    // --- what the start-up and the catalogue hand-out use -----------------------------------------
    // The fixed map ids come from records::MapIds (map_records.h); the parsed farm of a data reply:
    using Data = records::MapData;
    using PlayerObjects = records::PlayerObjects;
    using StaticObjects = records::StaticObjects;

    // Rebuilds the farm from the record (recorded here) and hands its id table to the server client.
    void SetData(const Data& value) {
        loadedObjects = value.player_objects.count();
        engine::Log::Debug("MapObjectsManager.data ", loadedObjects, " objects");
        ++dataLoads;
        if (WWWManager* www = WWWManager::Singleton()) {
            www->map_id_server_id.clear();
            for (const auto& [mapId, key] : value.map_id_server_id) www->map_id_server_id.emplace(mapId, key);
        }
    }

    // Creates the id lists and indexes the scene's fishing spots by the map id of their object.
    void PreInitialize() {
        fishingSpotBehaviours.clear();
        for (FishingSpotBehaviour* spot : engine::FindObjectsOfType<FishingSpotBehaviour>(true))
            if (BaseMapObjectBehaviour* object = spot->GetComponent<BaseMapObjectBehaviour>())
                fishingSpotBehaviours[object->map_id] = spot;
        engine::Log::Debug("MapObjectsManager.PreInitialize ", fishingSpotBehaviours.size(),
                           " fishing spots");
    }

    // Depth-sorts the placed objects; nothing while the start-up is loading.
    void Sort() {
        if (MainManager::Singleton() && MainManager::Singleton()->isLoading) return;
        ++sortCount;
        engine::Log::Debug("MapObjectsManager.Sort");
    }
    // Re-joins the fence segments; nothing while the start-up is loading.
    void CheckFences() {
        if (MainManager::Singleton() && MainManager::Singleton()->isLoading) return;
        ++checkFencesCount;
        engine::Log::Debug("MapObjectsManager.CheckFences");
    }

    // The outmap components that receive their configuration from the catalogue hand-out.
    engine::Ref<MarketStandBehaviour> marketStandBehaviour;
    engine::Ref<OutmapMineBehaviour> mine;
    engine::Ref<ShipOrdersBehaviour> shipOrdersBehaviour;
    engine::Ref<FishermanBoxBehaviour> fishermanBoxBehaviour;
    std::map<std::uint64_t, engine::Ref<FishingSpotBehaviour>> fishingSpotBehaviours;
    // The production buildings, re-sorted in place by MainManager::SortAll.
    std::vector<engine::Ref<BaseProductionBehaviour>> sortedBaseProductionBehaviours;

    std::size_t loadedObjects = 0;
    int dataLoads = 0;
    int sortCount = 0;
    int checkFencesCount = 0;

private:
    // An active copy of the floating-text template under temp_objects; none when the object
    // already shows a rising text, or without a template (logged).
    FlyingTextBehaviour* NewFlyingText(const engine::GameObject* target) const {
        const std::vector<std::int64_t>& shown = FlyingTextBehaviour::flyings;
        if (target && std::find(shown.begin(), shown.end(), target->GetInstanceID()) != shown.end())
            return nullptr;
        const FlyingTextBehaviour* source = flyingTextTemplate.Get();
        if (source == nullptr) {
            engine::Log::Warning("MapObjectsManager: no floating-text template");
            return nullptr;
        }
        FlyingTextBehaviour* copy = engine::Instantiate(*source, temp_objects.Get());
        if (copy) copy->gameObject()->SetActive(true);
        return copy;
    }

    std::map<std::uint64_t, engine::Ref<BaseMapObjectBehaviour>> m_Objects;
};

}  // namespace farm
