#pragma once
// AutoBuildingBehaviour: a building that produces by itself. Stand-in with the timestamps a
// purchase reply sets.

#include <string>

#include "engine/core/game_object.h"

namespace farm {

class AutoBuildingBehaviour : public engine::Behaviour {
public:
    struct Info {
        std::string name_id;
        // Seconds the building stays; 0 = forever.
        double lifeTime = 0;
    };

    Info info;
    double produceTs = 0;
    double removeTs = 0;
};

}  // namespace farm
