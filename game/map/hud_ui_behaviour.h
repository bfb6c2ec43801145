#pragma once
// HudUIBehaviour: the HUD. Stand-in that records the build-progress badges asked for.

#include <cstdint>
#include <set>

#include "engine/core/game_object.h"

namespace farm {

class HudUIBehaviour : public engine::Behaviour, public engine::SingletonAccess<HudUIBehaviour> {
public:
    // Adds a build-progress badge over the building with that map id, unless it has one.
    void AddNewProductionBuildProgressUIBehaviour(std::uint64_t mapId) { buildProgressBadges.insert(mapId); }

    std::set<std::uint64_t> buildProgressBadges;
};

}  // namespace farm
