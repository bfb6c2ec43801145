#pragma once
// HurdleBehaviour: an obstacle at a configured place of the farm. Stand-in with the records the
// catalogue builds from the data reply's "chests_and_hurdles".

#include "engine/core/game_object.h"
#include "game/map/map_records.h"

namespace farm {

class HurdleBehaviour : public engine::Behaviour {
public:
    // One hurdle kind, and one hurdle place (map_records.h).
    using Info = records::HurdleInfo;
    using Location = records::HurdleLocation;
};

}  // namespace farm
