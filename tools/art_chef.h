#pragma once
// The chef's pictures: the cap shown over the chef for each completed order, the chef's portrait
// in its window and finishing text, and the window's hint button.

#include <string>
#include <vector>

#include "tools/art_canvas.h"

namespace farm_art {

struct ChefPicture {
    std::string path;  // below Images/
    Image image;
    float ppu;  // 64 for the map, 100 for the interface
};

std::vector<ChefPicture> DrawChefPictures(EmojiFont& emoji);

}  // namespace farm_art
