#pragma once
// ChefBehaviour: the chef. Stand-in that keeps the "Chef/get" reply it was initialised with.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/map/outmap_object.h"

namespace farm {

class ChefBehaviour : public engine::Behaviour,
                      public OutmapObject,
                      public engine::SingletonAccess<ChefBehaviour> {
public:
    // Builds and applies the chef's state from the "Chef/get" reply.
    void Initialize(const engine::JsonNode& reply) {
        ++initializeCount;
        lastReply = reply;
        engine::Log::Debug("ChefBehaviour.Initialize");
    }

    int initializeCount = 0;
    engine::JsonNode lastReply;
};

}  // namespace farm
