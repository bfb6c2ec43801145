#pragma once
// ScreenPoints: where the things a player touches are on the window, written to a file for
// scripts that drive the game with real pointer events from outside the process (the window play
// test, or a developer's own xdotool session). The shell's --screen-points FILE writes it.
//
// The file is plain text, one record a line, fields split by single spaces, in window pixels with
// the origin at the top left (as the X server and xdotool count them):
//
//   frame <n> <width> <height>              the frame counted since the start, the window's size
//   grid <x> <y> <xx> <xy> <yx> <yy>        the centre of tile (0, 0), and the steps of +1 along
//                                           the tiles' x and y: tile (i, j) is at
//                                           (x + i*xx + j*yx, y + i*xy + j*yy)
//   ui <path> <x> <y> <w> <h> <on> <pictures>
//                                           an active button, toggle or draggable element: its
//                                           object's path from its root ("Canvas/hud/Bottom/Shop"),
//                                           its centre and size, 1 when it takes input itself (a
//                                           window over it may still cover it), the names of the
//                                           pictures it shows, its own first, joined by ","
//                                           ("-" when none)
//   object <map id> <name id> <bx> <by> <sx> <sy> <rotated> <x> <y>
//                                           a placed map object: its bottom tile, its size in
//                                           tiles (already exchanged when rotated), the point at
//                                           the centre of its first collider
//   placing <name id> <bx> <by> <sx> <sy> <rotated> <ok> <new|moved>
//                                           the object on the move toolbar: the tile it would be
//                                           put down on and whether it can be put there
//
// Names never hold spaces (a space in one is written as "_"). The file is replaced whole (written
// beside it and renamed), so a reader never sees half of it, at most once every WRITE_INTERVAL
// of the wall clock. A reader that waits for the frame to move on knows that the game has taken
// the input sent before.

#include <chrono>
#include <filesystem>
#include <string>

namespace farm::app {

class ScreenPoints {
public:
    static constexpr auto WRITE_INTERVAL = std::chrono::milliseconds(50);

    explicit ScreenPoints(std::filesystem::path file);

    // Called after each frame: writes the file when it is due.
    void AfterFrame();

    // The file's text for the scene as it is now, for frame `frame`.
    static std::string Describe(long long frame);

private:
    // Logs the first failure only: the next writes would fail the same way.
    void Failed(const std::string& file, const std::string& why);

    std::filesystem::path m_File;
    long long m_Frame = 0;
    std::chrono::steady_clock::time_point m_Due{};
    bool m_Failed = false;
};

}  // namespace farm::app
