#pragma once
// TruckBehaviour: the order board's truck, a fixed object outside the farm. Stand-in with what the
// map registry resets on every farm load and what a tap on the board asks.

#include "engine/core/game_object.h"
#include "game/map/outmap_object.h"
#include "game/map/truck_port.h"

namespace farm {

class TruckBehaviour : public engine::Behaviour, public OutmapObject, public TruckPort {
public:
    // TruckPort (game/map/truck_port.h): a tap on the order board asks whether the truck is back.
    bool TruckCanComplete() const override { return canComplete(); }

    // The truck is back with its order's reward and takes taps.
    bool canComplete() const { return backWithReward; }
    // Set by the truck's drive; never set by the stand-in.
    bool backWithReward = false;
};

}  // namespace farm
