#pragma once
// The HUD's own pictures: its round buttons, the five event tokens and the small plus of the
// buy buttons, each drawn from a glyph of the colour emoji font on a disc of its colour.

#include <string>
#include <vector>

#include "tools/art_canvas.h"

namespace farm_art {

struct HudPicture {
    std::string name;  // below Images/Hud/
    Image image;
};

std::vector<HudPicture> DrawHudPictures(EmojiFont& emoji);

}  // namespace farm_art
