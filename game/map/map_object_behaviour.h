#pragma once
// MapObjectBehaviour: the component of a placed map object. Stand-in with the placement record
// that the game core reads while the farm loads, the shadow configuration, and the object's base
// component, bottom tile and rotation that a purchase or a move sends.

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_records.h"
#include "game/map/tile_entity.h"

namespace farm {

class MapObjectBehaviour : public engine::Behaviour {
public:
    // The object's BaseMapObjectBehaviour (its map id and client name id).
    engine::Ref<BaseMapObjectBehaviour> baseMapObjectBehaviour;
    // The tile at the object's bottom indexes; none when it stands off the grid.
    TileEntity* tileEntity = nullptr;
    // True while the object is mirrored.
    bool isRotated = false;
    // Set by the object's template: the shadow (on the "Shadows" layer; none on kinds without
    // one), the footprint highlight shown while moving, and whether it can never be picked up.
    engine::Ref<engine::SpriteRenderer> shadow;
    engine::Ref<engine::SpriteRenderer> selection;
    bool isUnmovable = false;
    // True while the player carries the object.
    bool m_Moving = false;
    // The object's place in the depth sort (its renderers' order within their layer).
    int sortingOrder = 0;

    // The placement record and the shadow records (map_records.h).
    using Data = records::MapObjectData;
    using Shadow = records::Shadow;
    using Shadows = records::Shadows;
};

}  // namespace farm
