#pragma once
// BaseMapObjectBehaviour: the component every placed map object carries (its map id, name id and
// whether it takes taps). Stand-in with the fields the server client reads and writes.

#include <cstdint>
#include <string>

#include "engine/core/game_object.h"

namespace farm {

class BaseMapObjectBehaviour : public engine::Behaviour {
public:
    std::uint64_t map_id = 0;
    std::string name_id;
    // Off while the object's purchase request runs.
    bool isInteractable = true;
    // Plays the completion effect at the object's sprite and the sound "fireworks" (recorded).
    void CompleteEffectPlay() { ++completeEffects; }
    int completeEffects = 0;
};

}  // namespace farm
