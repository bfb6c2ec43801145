#pragma once
// The metadata file ("<file>.meta.json") that farm-art writes beside each picture, in the form
// the engine reads (engine/assets/render_assets.h).

#include <string>
#include <vector>

#include "tools/art_canvas.h"

namespace farm_art {

// The picture's pivot (`px`, `py`, normalised from the bottom-left), its pixels per unit and the
// rectangle of its pixels that are not fully transparent ("opaque", left out for a wholly
// transparent picture), so that the game knows where the drawing of a picture with a
// transparent margin begins without decoding it. With `names`, the file is a sheet of one
// rectangle, the whole picture, under each of those names, each with the pivot and the opaque
// rectangle.
std::string MetaText(const Image& image, float px, float py, float ppu,
                     const std::vector<std::string>& names = {});

}  // namespace farm_art
