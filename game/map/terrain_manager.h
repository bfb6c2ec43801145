#pragma once
// TerrainManager: the farm's tile grid. Stand-in that records its set-up.

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace farm {

class TerrainManager : public engine::Behaviour, public engine::SingletonAccess<TerrainManager> {
public:
    // Builds the tile grid; runs before the player's farm is handed out.
    void Initialize() {
        ++initializeCount;
        engine::Log::Debug("TerrainManager.Initialize");
    }

    int initializeCount = 0;
};

}  // namespace farm
