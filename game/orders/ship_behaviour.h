#pragma once
// ShipBehaviour: the ship of the ship orders, a fixed object outside the farm. Stand-in with what
// the map registry prepares and resets on every farm load and what a tap on the pier asks.

#include "engine/core/game_object.h"
#include "game/map/outmap_object.h"
#include "game/map/ship_port.h"

namespace farm {

class ShipBehaviour : public engine::Behaviour, public OutmapObject, public ShipPort {
public:
    // ShipPort (game/map/ship_port.h): a tap on the pier asks where the ship is.
    bool ShipArrived() const override { return m_HasArrived; }

    // The ship is at the pier; set by its voyage, never by the stand-in.
    bool m_HasArrived = false;
};

}  // namespace farm
