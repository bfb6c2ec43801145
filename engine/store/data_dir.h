#pragma once
// The folder that holds everything the game keeps on this machine (the device store, caches).

#include <filesystem>

namespace engine {

// Overrides the data folder (the --data-dir option); an empty path restores the default.
void SetDataDir(std::filesystem::path dir);

// The data folder: the override when set, else $XDG_DATA_HOME/farm (an absolute $XDG_DATA_HOME
// only), else $HOME/.local/share/farm. Missing folders on the way are created with mode 0700;
// a folder that cannot be created is logged and the path is still returned (later writes fail
// and report it).
std::filesystem::path DataDir();

}  // namespace engine
