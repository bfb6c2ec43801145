/*
 * Gives the asset tests a temporary folder, helpers for text files, and a fixture that resets the
 * engine, roots Resources in that folder and records warnings. The clock is manual, so time moves
 * only when a test runs frames.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_pump.h"
#include "engine/assets/resources.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/core/task.h"
#include "engine/core/time.h"

namespace farm_test {

// A fresh folder under the system's temporary folder, deleted with the fixture.
class TempDir {
public:
    TempDir() {
        // mkdtemp creates the folder and writes its final name over the six X characters in this
        // buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "farm-assets-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_Path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The overload with an error code reports a failed removal without throwing, as suits a
        // destructor.
        std::filesystem::remove_all(m_Path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

inline void WriteText(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every test starts from an empty scene, a manual clock, no asset work pending, resources
// rooted in its own temporary folder, and its warning lines captured.
class AssetsTest : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override {
        Reset();
        engine::Resources::SetRoot(m_Dir.path() / "resources");
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            // Levels above Warning are kept as well, so a check on the size of m_Warnings covers
            // them too.
            if (level >= engine::LogLevel::Warning) m_Warnings.emplace_back(line);
        });
    }
    void TearDown() override { engine::ResetStatics(); }
    static void Reset() {
        engine::ResetStatics();
        engine::Time::UseManualClock(true);
    }
    static void Frame(int n = 1) { engine::FrameLoop::RunFrames(n, DT); }

    std::filesystem::path ResourceFile(std::string_view relative) const {
        return m_Dir.path() / "resources" / std::string(relative);
    }
    bool Warned(std::string_view part) const {
        for (const auto& line : m_Warnings)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // As a base class member it exists before the members of derived fixtures, which may build
    // paths from it, and is deleted after them.
    TempDir m_Dir;
    std::vector<std::string> m_Warnings;
};

}  // namespace farm_test
