#pragma once
// AutoBuildingBehaviour: a building that produces by itself. Stand-in with the timestamps a
// purchase reply sets and its catalogue record.

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/map/kind_placement.h"
#include "game/map/map_records.h"

namespace farm {

class AutoBuildingBehaviour : public engine::Behaviour {
public:
    // One auto-building element of "ShopProducts" (map_records.h).
    using Info = records::AutoBuildingInfo;
    // An auto-building's saved record: for now its placement.
    using Data = records::MapObjectData;
    void SetData(const Data& value) { ApplyPlacement(*this, value); }

    Info info;
    double produceTs = 0;
    double removeTs = 0;
    // Set by the template: the mark over the building when its product is ready.
    engine::Ref<engine::SpriteRenderer> readyMark;
};

}  // namespace farm
