#pragma once
// Checks and spellings of the names and paths the asset stores accept.
//
// Names that come from outside the program (a bundle suffix or an icon name sent by the server, a
// file name inside a downloaded archive) become file names in the cache folder only when they are
// safe: such a name can never reach a file outside the folder it is joined to.

#include <string>
#include <string_view>

namespace engine {

// One safe file name: not empty, at most 255 bytes, no "/" or "\", no "..", no control character
// (NUL included), and not "." itself.
bool IsSafeFileName(std::string_view name);

// A relative path of safe file names joined by single "/" (no leading or trailing "/", no empty
// segment).
bool IsSafeRelativePath(std::string_view path);

// ASCII letters lowered; every other byte kept.
std::string ToLowerAscii(std::string_view text);

// The last segment of a "/"-separated path, without its extension (the text from its last "."):
// "images/shop/coin.png" gives "coin"; a name that starts with its only "." keeps it.
std::string AssetStem(std::string_view path);

// The extension of the last segment, lower-cased and with its dot (".png"), or empty.
std::string AssetExtension(std::string_view path);

}  // namespace engine
