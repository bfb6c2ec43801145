#pragma once
// TruckBehaviour: the order board's truck, a fixed object outside the farm. Stand-in with what the
// map registry resets on every farm load.

#include "engine/core/game_object.h"
#include "game/map/outmap_object.h"

namespace farm {

class TruckBehaviour : public engine::Behaviour, public OutmapObject {};

}  // namespace farm
