#pragma once
// The farm windows' own pictures (the production window and the storage dialogs): the marks of a
// queue slot (locked, finished), the arrow that invites the drag, the carousel's arrows, the close
// and upgrade buttons and the three flag marks, each a glyph of the colour emoji font, on a disc
// where it is a button.

#include <string>
#include <vector>

#include "tools/art_canvas.h"

namespace farm_art {

struct WindowPicture {
    std::string name;  // below Images/Windows/
    Image image;
};

std::vector<WindowPicture> DrawWindowPictures(EmojiFont& emoji);

}  // namespace farm_art
