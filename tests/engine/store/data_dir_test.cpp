/*
 * Checks where the data folder is placed and with which permissions it is created. Each test works
 * in a fresh temporary folder and sets the environment and the static folder settings, then calls
 * DataDir(), which creates the folder as well as naming it.
 */
#include "engine/store/data_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "engine/core/statics.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_Name(name) {
        // Copied into a string, because the pointer from getenv may not stay valid once the
        // variable is changed.
        if (const char* old = getenv(name)) m_Old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_Old)
            setenv(m_Name, m_Old->c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the callers pass literals.
    const char* m_Name;
    std::optional<std::string> m_Old;
};

mode_t ModeOf(const fs::path& p) {
    struct stat info {};
    // Keeps the permission bits and drops the file type. A missing path gives 0, which matches
    // none of the expected modes.
    return stat(p.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

class DataDirTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "data-dir-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs a writable buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
        engine::SetDataFolderName("farm");
    }
    void TearDown() override {
        engine::ResetStatics();
        fs::remove_all(m_Root);
    }
    fs::path m_Root;
};

TEST_F(DataDirTest, ResolvesOverrideThenXdgThenHome) {
    const std::string homeDir = (m_Root / "home").string();
    const std::string xdgDir = (m_Root / "xdg").string();
    ScopedEnv home("HOME", homeDir.c_str());
    // The rows run from the fallback to the strongest source. An override is used as given,
    // without the folder name "farm" appended.
    const struct {
        const char* xdg;
        fs::path override;
        fs::path expected;
    } cases[] = {
        {nullptr, {}, m_Root / "home/.local/share/farm"},
        {"", {}, m_Root / "home/.local/share/farm"},
        {"relative/data", {}, m_Root / "home/.local/share/farm"},  // not absolute: ignored
        {xdgDir.c_str(), {}, m_Root / "xdg/farm"},
        {xdgDir.c_str(), m_Root / "given/deeper", m_Root / "given/deeper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.string());
        // Lives for one row, so each row starts from the variable's original state.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        engine::SetDataDir(c.override);
        EXPECT_EQ(engine::DataDir(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST_F(DataDirTest, CreatesMissingFoldersOwnerOnlyAndLeavesExistingOnes) {
    // With a mask of 0 the modes below are the ones DataDir asks for. A mask of 077 would turn
    // even 0777 into 0700 and hide a mistake.
    const mode_t old = umask(0);
    fs::create_directory(m_Root / "shared");
    fs::permissions(m_Root / "shared", fs::perms(0755));
    engine::SetDataDir(m_Root / "shared" / "a" / "farm");
    const fs::path dir = engine::DataDir();
    // The mask applies to the whole process, so it is put back as soon as the folders exist.
    umask(old);
    // The folder in between is created owner-only too, not just the last one.
    EXPECT_EQ(ModeOf(m_Root / "shared" / "a"), 0700u);
    EXPECT_EQ(ModeOf(dir), 0700u);
    EXPECT_EQ(ModeOf(m_Root / "shared"), 0755u);
}

}  // namespace
