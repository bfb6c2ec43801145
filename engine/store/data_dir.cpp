/*
 * Works out the folder for local data and creates it on demand. Two globals steer it: an override
 * path, which wins unless it is empty, and a folder name placed under the user's base folder.
 * Nothing is cached, so a changed setting or environment counts from the next DataDir() call.
 */
#include "engine/store/data_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace engine {
namespace {

// The folder name used until the application gives its own.
constexpr const char* UNNAMED_FOLDER = "app";

std::filesystem::path g_Override;
std::string g_FolderName = UNNAMED_FOLDER;

std::filesystem::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::string buffer(16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    // The strings of entry live in buffer, so pw_dir has to be copied into the returned path
    // before buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::filesystem::path DefaultDataDir() {
    // A relative value such as "data" is passed over, and the home folder decides instead.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / g_FolderName;
    const std::filesystem::path home = HomeDir();
    if (home.empty()) {
        Log::Error("DataDir: neither XDG_DATA_HOME nor a home folder is known; using ./", g_FolderName);
        return std::filesystem::path(g_FolderName);
    }
    return home / ".local" / "share" / g_FolderName;
}

// Creates every missing component of dir with mode 0700; existing folders keep their mode.
bool CreateFolders(const std::filesystem::path& dir) {
    std::filesystem::path current;
    for (const auto& part : dir) {
        current /= part;
        if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) {
            Log::Error("DataDir: cannot create ", current.string(), ": ", std::strerror(errno));
            return false;
        }
    }
    // mkdir reports EEXIST for a plain file too; this stat tells a folder from a file, and accepts
    // a link to a folder.
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        Log::Error("DataDir: ", dir.string(), " is not a folder");
        return false;
    }
    return true;
}

}  // namespace

void SetDataFolderName(std::string name) {
    g_FolderName = name.empty() ? UNNAMED_FOLDER : std::move(name);
}

void SetDataDir(std::filesystem::path dir) {
    g_Override = std::move(dir);
}

std::filesystem::path DataDir() {
    std::filesystem::path dir = g_Override.empty() ? DefaultDataDir() : g_Override;
    CreateFolders(dir);
    return dir;
}

namespace {
// The folder name is not reset here, just the override.
const RegisterReset dataDirReset(EngineStatics(), "data folder override", ResetStage::State,
                                 [] { SetDataDir({}); });
}  // namespace

}  // namespace engine
