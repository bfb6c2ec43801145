#pragma once
// The farm windows' own pictures (the production window and its upgrade window, the storage window
// and dialogs, the animal house window): the marks of a queue slot (locked, finished), the arrow
// that invites the drag, the carousel's arrows, the close and upgrade buttons, the three flag marks
// and the empty stall of a house, each a glyph of the colour emoji font, on a disc where it is a
// button; and the capacity gauge's dial and needle, drawn by the tool itself.

#include <string>
#include <vector>

#include "tools/art_canvas.h"

namespace farm_art {

struct WindowPicture {
    std::string name;  // below Images/Windows/
    Image image;
};

std::vector<WindowPicture> DrawWindowPictures(EmojiFont& emoji);
// Item icons that only the windows show (below Images/Icons/): the Time upgrade's stopwatch.
std::vector<WindowPicture> DrawWindowIcons(EmojiFont& emoji);

}  // namespace farm_art
