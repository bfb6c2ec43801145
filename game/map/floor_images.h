#pragma once
// The painted ground of the farm map: the images below the map's floor. The playable area shows
// its tile grid (one picture tile per grid tile, drawn in tile units under a node that turns a
// unit square into the grid's 2:1 diamond), the border band around it a plain meadow. Both lie
// on the "Background" layer, under decoration tiles, shadows and objects.

#include "engine/core/game_object.h"

namespace farm {

// Makes the two images below `floor` (which stands at the grid's centre) and gives them their
// pictures ("Images/Map/farmland", "Images/Map/meadow"), as TerrainManager::InitializeContent
// does again at every farm rebuild.
void BuildFloorImages(engine::GameObject* floor);

}  // namespace farm
