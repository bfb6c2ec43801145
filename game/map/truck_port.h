#pragma once
// TruckPort: what a tap on the order board asks of its truck. The truck implements it; a scene
// without one has no truck back.

#include "engine/core/port.h"

namespace farm {

class TruckPort : public engine::PortFace {
public:
    // The truck is back with its order's reward; default false.
    virtual bool TruckCanComplete() const = 0;

    struct Null;
};

struct TruckPort::Null final : TruckPort {
    bool TruckCanComplete() const override { return false; }
};

}  // namespace farm
