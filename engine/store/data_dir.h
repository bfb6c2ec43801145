#pragma once
// The folder that holds everything the game keeps on this machine (the device store, caches).

#include <filesystem>
#include <string>

namespace engine {

// The name of the application's own folder under the user's data folder; the application gives
// it once at start-up, before anything asks for DataDir(). Until then the folder is "app".
void SetDataFolderName(std::string name);

// Overrides the data folder (the --data-dir option); an empty path restores the default.
void SetDataDir(std::filesystem::path dir);

// The data folder: the override when set, else $XDG_DATA_HOME/<name> (an absolute
// $XDG_DATA_HOME only), else $HOME/.local/share/<name>, <name> being the application's folder
// name. Missing folders on the way are created with mode 0700;
// a folder that cannot be created is logged and the path is still returned (later writes fail
// and report it).
std::filesystem::path DataDir();

}  // namespace engine
