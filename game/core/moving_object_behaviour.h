#pragma once
// MovingObjectBehaviour: a pickup that bursts out of a map object and waits for its request's
// reply before it flies on. Stand-in with the landing flag the server client holds and releases.

#include "engine/core/game_object.h"

namespace farm {

class MovingObjectBehaviour : public engine::Behaviour {
public:
    // False until the request that reported the action has its reply.
    bool endMove = true;
};

}  // namespace farm
