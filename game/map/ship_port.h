#pragma once
// ShipPort: what a tap on the ship's pier asks of the ship. The ship implements it; a scene without
// one has the ship away.

#include "engine/core/port.h"

namespace farm {

class ShipPort : public engine::PortFace {
public:
    // The ship is at the pier; default false.
    virtual bool ShipArrived() const = 0;

    struct Null;
};

struct ShipPort::Null final : ShipPort {
    bool ShipArrived() const override { return false; }
};

}  // namespace farm
