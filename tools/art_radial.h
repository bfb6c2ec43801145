#pragma once
// The item menu's own pictures: the fan behind the ring of items, the round slot of one item, the
// panel under the object with its name and countdown, and the button that asks friends for help.

#include <string>
#include <vector>

#include "tools/art_canvas.h"

namespace farm_art {

struct RadialPicture {
    std::string name;  // below Images/Radial/
    Image image;
};

std::vector<RadialPicture> DrawRadialPictures(EmojiFont& emoji);

}  // namespace farm_art
