#pragma once
// ApplyPlacement: how a kind's own component hands the placement part of its saved record to the
// placement component beside it (MapObjectBehaviour::SetData registers the object under the
// record's map id and puts it on its bottom tile). Every kind's data setter starts with it.

#include "engine/core/log.h"
#include "game/map/map_object_behaviour.h"
#include "game/records/map_records.h"

namespace farm {

// False (logged with the record's map id and name id) when the kind's object has no placement
// component; nothing is placed then.
inline bool ApplyPlacement(engine::Component& kind, const records::MapObjectData& value) {
    MapObjectBehaviour* placement = kind.GetComponent<MapObjectBehaviour>();
    if (placement == nullptr) {
        engine::Log::Warning("map object ", value.map_id, " (", value.name_id, "): no placement component");
        return false;
    }
    placement->SetData(value);
    return true;
}

}  // namespace farm
