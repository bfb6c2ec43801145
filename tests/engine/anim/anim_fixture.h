#pragma once
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/core/core_fixture.h"

// Core fixture plus a capture of warning and error lines.
class AnimTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level >= engine::LogLevel::Warning) m_Lines.emplace_back(line);
        });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        CoreTest::TearDown();
    }
    // Steps frames of a fixed length (seconds).
    static void Run(int frames, float delta) { engine::FrameLoop::RunFrames(frames, delta); }
    bool Logged(std::string_view part) const {
        for (const auto& l : m_Lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> m_Lines;
};
