#pragma once
// HelicopterPort: what the HUD asks of the helicopter: whether it is there and unlocked (the flags
// fly to its flag pole then) and whether it is back with its order's reward, which a tap collects.
// The helicopter implements it; a scene without one has no helicopter.

#include "engine/core/port.h"

namespace farm {

class HelicopterPort : public engine::PortFace {
public:
    // The helicopter is there and unlocked; default false.
    virtual bool HelicopterUnlocked() const = 0;
    // The helicopter is back with its order's reward; default false.
    virtual bool HelicopterCanComplete() const = 0;
    // The helicopter's reward is collected.
    virtual void CompleteHelicopterOrder() = 0;

    struct Null;
};

struct HelicopterPort::Null final : HelicopterPort {
    bool HelicopterUnlocked() const override { return false; }
    bool HelicopterCanComplete() const override { return false; }
    void CompleteHelicopterOrder() override {}
};

}  // namespace farm
