#pragma once
// ChestBehaviour: a chest at a configured place of the farm. Stand-in with the place record the
// catalogue builds from the data reply's "chests_and_hurdles".

#include "engine/core/game_object.h"
#include "game/map/map_records.h"

namespace farm {

class ChestBehaviour : public engine::Behaviour {
public:
    // One chest place (map_records.h).
    using Location = records::ChestLocation;
};

}  // namespace farm
