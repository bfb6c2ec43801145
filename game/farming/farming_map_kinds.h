#pragma once
// The farming's kinds of map objects in the map's kinds table (game/map/map_kinds.h).

namespace farm {

// The storages, trees, animals, rare animals, animal houses and production buildings with their
// catalogue records, and the fields without; the game scene's build registers them.
void RegisterFarmingMapKinds();

}  // namespace farm
