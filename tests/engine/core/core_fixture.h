#pragma once
#include <gtest/gtest.h>

#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/core/task.h"
#include "engine/core/time.h"

// Every test starts from an empty scene, a manual clock at zero and no tasks.
class CoreTest : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60.0f;
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        engine::ResetStatics();
        engine::Time::UseManualClock(true);
    }
    static void Frame(int n = 1) { engine::FrameLoop::RunFrames(n, DT); }
};
