#pragma once
// Reading a whole file for the asset stores, which read a few hundred small files while the game
// starts: one open, one size query and reads straight into a buffer of that size.

#include <filesystem>
#include <string>

namespace engine {

// The whole regular file into `out`; false (and `out` untouched) when it cannot be opened, is not
// a regular file or a read fails. A file that shrinks while it is read gives what was there.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out);

}  // namespace engine
