#pragma once
// PlantingTasksPort: what a planting tells the quests. The quests' manager implements it; a scene
// without one counts nothing.

#include <string>

#include "engine/core/port.h"

namespace farm {

class PlantingTasksPort : public engine::PortFace {
public:
    // A planted seed counts into the shown quests' planting tasks; true when one completed.
    virtual bool CountPlanting(const std::string& seed) = 0;

    struct Null;
};

struct PlantingTasksPort::Null final : PlantingTasksPort {
    bool CountPlanting(const std::string& seed) override { return false; }
};

}  // namespace farm
