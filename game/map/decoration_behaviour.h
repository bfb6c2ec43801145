#pragma once
// DecorationBehaviour: a decoration, decoration tile or fence on the map. Stand-in with its
// catalogue record.

#include "engine/core/game_object.h"
#include "game/map/map_records.h"

namespace farm {

class DecorationBehaviour : public engine::Behaviour {
public:
    // One "decorations" element of "ShopProducts" (map_records.h).
    using Info = records::DecorationInfo;
};

}  // namespace farm
