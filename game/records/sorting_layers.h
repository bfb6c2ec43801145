#pragma once
// The farm's sorting layers, given to the engine before the first renderer is made.

#include <string>
#include <vector>

namespace farm {

// Bottom to top: the painted ground ("Background"), decoration tiles lying on the ground
// ("DecorationTile"), shadows falling on both ("Shadows"), objects standing on the farm
// ("Default") and, above the whole farm, an object while it is carried ("Sky").
const std::vector<std::string>& GameSortingLayers();

// Gives the engine the game's sorting layers. The game scene does it before it makes anything,
// and ResetGameStatics does it again, so a test starts from what the game runs with.
void UseGameSortingLayers();

}  // namespace farm
