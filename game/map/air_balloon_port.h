#pragma once
// AirBalloonPort: what a tap on the air balloon's building asks of the balloon. The balloon
// implements it; a scene without one has the balloon locked.

#include "engine/core/port.h"

namespace farm {

class AirBalloonPort : public engine::PortFace {
public:
    // The balloon's state, the number of AirBalloonOrdersBehaviour::BalloonState (0: locked).
    virtual int BalloonStateNumber() const = 0;
    // The bonus the balloon brought back is collected.
    virtual void CollectBalloonBonus() = 0;

    struct Null;
};

struct AirBalloonPort::Null final : AirBalloonPort {
    int BalloonStateNumber() const override { return 0; }
    void CollectBalloonBonus() override {}
};

}  // namespace farm
