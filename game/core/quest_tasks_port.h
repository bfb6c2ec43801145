#pragma once
// What the wallet asks of the quests (the progression's QuestsManager implements it): whether an
// active task uses a consumable, so that running short of it selects nothing instead of offering it.

#include "engine/core/port.h"

namespace farm {

struct QuestTasksPort : engine::PortFace {
    // A quest task of fertilising is active.
    virtual bool FertilizeTaskActive() const = 0;
    // A quest task of speeding crops up is active.
    virtual bool SpeedGrowTaskActive() const = 0;

    struct Null;
};

// A scene without quests has no task active.
struct QuestTasksPort::Null final : QuestTasksPort {
    bool FertilizeTaskActive() const override { return false; }
    bool SpeedGrowTaskActive() const override { return false; }
};

}  // namespace farm
