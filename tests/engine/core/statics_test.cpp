/*
 * Checks how global engine state is put back between tests. The first test fills a registry of its
 * own and compares the order in which its resets run. The second changes the clock, scene, tasks,
 * input, log, store and other process-wide state, calls ResetStatics once and then reads each
 * back. The changes must come before that call and the reads after it, since both go through the
 * same globals.
 */
#include "engine/core/statics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/http/scripted_http_client.h"
#include "engine/store/device_store.h"

namespace {

// The reset lambdas capture nothing and record their names here, so the list has to be cleared
// before a run is compared.
std::vector<std::string> g_Ran;

engine::Task Forever() {
    co_await engine::WaitSeconds(1000);
}

TEST(StaticResets, RunStageByStageWhateverTheRegistrationOrderAndKeepTheFirstOfAName) {
    engine::StaticResets registry;
    registry.Add("late state", engine::ResetStage::State, [] { g_Ran.push_back("late state"); });
    registry.Add("work", engine::ResetStage::Work, [] { g_Ran.push_back("work"); });
    registry.Add("objects", engine::ResetStage::Objects, [] { g_Ran.push_back("objects"); });
    registry.Add("state", engine::ResetStage::State, [] { g_Ran.push_back("state"); });
    // The name "work" is already taken, so this entry is dropped, stage and all. The null reset
    // below is not listed either, which leaves four names. Within the State stage "late state"
    // stays ahead of "state", as they were added.
    registry.Add("work", engine::ResetStage::Objects, [] { g_Ran.push_back("work again"); });
    registry.Add("no reset", engine::ResetStage::State, nullptr);

    g_Ran.clear();
    registry.RunAll();
    const std::vector<std::string> order{"objects", "work", "late state", "state"};
    EXPECT_EQ(g_Ran, order);
    EXPECT_EQ(registry.Names(), order);
}

// Everything a test may leave behind is back to the state of a fresh process after one call.
TEST(StaticResets, TheEngineResetLeavesNothingOfTheLastTestBehind) {
    int posted = 0;
    int logged = 0;
    engine::ScriptedHttpClient http;
    engine::Time::UseManualClock(true);
    engine::FrameLoop::RunFrames(3, 0.5f);
    engine::Time::SetTimeScale(0.25f);
    engine::GameObject::Create("left over");
    // With no owner, there is no object whose destruction could end this task.
    engine::TaskScheduler::Start(Forever(), engine::ObjectHandle{}, "without an owner");
    engine::MainThread::Post([&posted] { ++posted; });
    engine::Input::PointerDown(0, {1, 1});
    engine::Input::BeginFrame();
    engine::Screen::Set(10, 20, 96);
    engine::Log::SetSink([&logged](engine::LogLevel, std::string_view) { ++logged; });
    // The client is a local of this test, so the global must let go of it before the test returns.
    engine::HttpClient::SetCurrent(&http);
    engine::DeviceStore::SetCurrent(engine::DeviceStore::OpenInMemory());
    engine::DeviceStore::Current().SetString("key", "value");
    engine::Resources::SetRoot("elsewhere");
    engine::FrameLoop::RequestQuit();

    engine::ResetStatics();

    EXPECT_EQ(engine::Scene::Current().objectCount(), 0u);
    EXPECT_EQ(engine::TaskScheduler::RunningCount(), 0u);
    EXPECT_EQ(engine::MainThread::Drain(), 0);
    // The posted work is dropped by the reset, not run by it.
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(engine::Input::touchCount(), 0);
    EXPECT_EQ(engine::Screen::width(), 1280);
    EXPECT_EQ(engine::Screen::height(), 720);
    EXPECT_EQ(engine::Time::frameCount(), 0);
    EXPECT_EQ(engine::Time::timeAsDouble(), 0);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(engine::Time::manualClock());
    EXPECT_FALSE(engine::FrameLoop::quitRequested());
    EXPECT_NE(&engine::HttpClient::Current(), &http);
    EXPECT_EQ(engine::Resources::root(), "resources");
    engine::Log::SetLevel(engine::LogLevel::Off);  // the store's "no store is set" line
    EXPECT_EQ(engine::DeviceStore::Current().GetString("key", "none"), "none");
    engine::Log::Warning("not for the old sink");
    EXPECT_EQ(logged, 0);
    // The log level set to Off above is engine state too, and a second reset brings it back.
    engine::ResetStatics();
    EXPECT_EQ(engine::Log::GetLevel(), engine::LogLevel::Info);
}

}  // namespace
