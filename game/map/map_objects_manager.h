#pragma once
// MapObjectsManager: the registry of the farm's map objects. Stand-in with what the server client
// reads: the registry by map id, the co-op house and co-op event board, the visitor queue.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/farming/field_behaviour.h"
#include "game/map/base_map_object_behaviour.h"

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

    engine::Ref<SalesmanBehaviour> salesmanBehaviour;
    engine::Ref<CoopHouseBehaviour> coopHouseBehaviour;
    engine::Ref<CoopEventBehaviour> coopEventBehaviour;
    std::vector<engine::JsonNode> visitorUpdates;

private:
    std::map<std::uint64_t, engine::Ref<BaseMapObjectBehaviour>> m_Objects;
};

}  // namespace farm
