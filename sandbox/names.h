#pragma once
// The client's and the server's names of items and objects, and the server's grid cells, as
// the game's server client maps them (the same pair table, the same prefix rules).

#include <string>
#include <utility>
#include <vector>

namespace sandbox {

std::string ClientNameId(const std::string& serverNameId);
std::string ServerNameId(const std::string& clientNameId);

// The parts of a text between separators, empty ones kept ("a,,b" gives "a", "", "b").
std::vector<std::string> Split(const std::string& text, char separator);

// The type word of a name id: the text before its first "_".
std::string NameType(const std::string& nameId);
// The integer after the last "_", or -1 when that text is no decimal number.
long NameIndex(const std::string& nameId);

struct Cell {
    int x = 0;
    int y = 0;
    bool operator<(const Cell& o) const { return x != o.x ? x < o.x : y < o.y; }
};

// The server cells an object of the client kind `clientSize` (x, y) covers at server (x, y):
// the client footprint of that size (swapped when rotated) in server cells.
std::vector<Cell> Footprint(int x, int y, std::pair<int, int> clientSize, bool rotated);

}  // namespace sandbox
