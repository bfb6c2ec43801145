#pragma once
// The fishing spots' own pictures: the leaves that cover a locked spot, the bob that floats while
// a catch is under way and the paper boat that floats while the spot cools down. Drawn with the
// canvas' shapes only, at the map pictures' 64 pixels per world unit.

#include <string>
#include <vector>

#include "tools/art_canvas.h"

namespace farm_art {

struct FishingPicture {
    std::string name;  // below Images/Fishing/
    Image image;
};

std::vector<FishingPicture> DrawFishingPictures();

}  // namespace farm_art
