#pragma once
// FishingSpotBehaviour: a fishing spot on the map. Stand-in with the spot's configuration record,
// which the catalogue hand-out gives to the spot's component.

#include "engine/core/game_object.h"
#include "game/farming/farming_records.h"

namespace farm {

class FishingSpotBehaviour : public engine::Behaviour {
public:
    // One fish of a spot, and the spot's configuration record (farming_records.h).
    using Fish = records::FishingSpotFish;
    using Info = records::FishingSpotInfo;

    Info info;
};

}  // namespace farm
