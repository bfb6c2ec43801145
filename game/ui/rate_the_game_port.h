#pragma once
// RateTheGamePort: what the reward popup (ReceivedUIBehaviour) asks of the shop's rate-the-game
// prompt: whether it has shown in this run, and the check that queues it after a reward.

#include "engine/core/port.h"
#include "game/records/shop_records.h"

namespace farm {

struct RateTheGamePort : engine::PortFace {
    // The rate-the-game window has been shown in this run; false when unknown.
    virtual bool RateTheGameShown() = 0;
    // Queues the rate-the-game window when the trigger's setting asks for it.
    virtual void CheckRateTheGame(records::RateTheGameTrigger trigger) = 0;

    struct Null;
};

struct RateTheGamePort::Null final : RateTheGamePort {
    bool RateTheGameShown() override { return false; }
    void CheckRateTheGame(records::RateTheGameTrigger) override {}
};

}  // namespace farm
