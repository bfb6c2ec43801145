// The main of every test executable. Before any test runs, the process gets its own empty home,
// data, config, cache, state and temporary folders: HOME, the XDG base folders and TMPDIR point
// into one fresh folder under the system's temporary folder, which is removed when the tests
// end. A test that asks for the default data or config folder (the device store, the bundle
// cache, the config file) therefore never reads or writes the user's own folders, and tests run
// in parallel never share a file by accident.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

fs::path MakeOwnFolders() {
    std::string pattern = (fs::temp_directory_path() / "farm-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("farm tests: cannot create a temporary folder");
        std::exit(1);
    }
    const fs::path root = pattern;
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {
        {"HOME", "home"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_CACHE_HOME", "cache"},
        {"XDG_STATE_HOME", "state"},
        {"TMPDIR", "tmp"},
    };
    for (const auto& f : folders) {
        const fs::path dir = root / f.folder;
        fs::create_directory(dir);
        ::setenv(f.variable, dir.c_str(), 1);
    }
    return root;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path root = MakeOwnFolders();
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(root, ec);
    return result;
}
