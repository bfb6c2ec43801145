#pragma once
// MapObjectsManager: the registry of the farm's map objects. Stand-in with what the server client
// and the game core read: the registry by map id and its counts by name, the co-op house and
// co-op event board, the visitor queue, and the creation of flying pickups.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/core/moving_object_behaviour.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/tree_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_objects_manager_deps.h"

namespace farm {

class CoopHouseBehaviour;
class CoopEventBehaviour;
class SalesmanBehaviour;

class MapObjectsManager : public engine::Behaviour, public engine::SingletonAccess<MapObjectsManager> {
public:
    // Reads "profile"."neighbors" of a reply into the visitor queue (recorded here).
    void UpdateVisitors(const engine::JsonNode& reply) {
        const engine::JsonNode neighbors = reply["profile"]["neighbors"];
        if (neighbors.IsNone()) return;
        engine::Log::Debug("MapObjectsManager.UpdateVisitors ", neighbors.Count(), " offers");
        visitorUpdates.push_back(neighbors);
    }

    void Register(BaseMapObjectBehaviour* object) { m_Objects[object->map_id] = object; }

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

    // A pickup from the pickup template under the container for short-lived objects, started at
    // `position` (without a template: a bare pickup).
    MovingObjectBehaviour* InstateMoving(const std::string& name_id, int count, engine::Vector2 position, int order,
                                         bool isQueue, float startDelay) {
        MovingObjectBehaviour* moving = nullptr;
        if (const MovingObjectBehaviour* source = movingTemplate.Get()) {
            moving = engine::Instantiate(*source, temp_objects.Get());
        } else {
            moving = engine::GameObject::Create("moving", temp_objects.Get())->AddComponent<MovingObjectBehaviour>();
        }
        if (moving) moving->Set(name_id, count, position, order, isQueue, startDelay, 0);
        return moving;
    }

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

#include "game/map/map_objects_manager_load.inc"

private:
    std::map<std::uint64_t, engine::Ref<BaseMapObjectBehaviour>> m_Objects;
};

}  // namespace farm
