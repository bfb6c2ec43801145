/*
 * Drives one frame by calling the engine's subsystems, the scene and the registered hooks in a
 * fixed order. Each phase has its own event, and RunFrame raises them between the scene's own
 * steps. Other code joins a frame by adding a hook and leaves it with the token it got back.
 */
#include "engine/core/frame_loop.h"

#include <array>

#include "engine/core/input.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/core/task.h"
#include "engine/core/time.h"

namespace engine {
namespace {
// Built on first use, so hooks can be added from other files' static initialisers. The size has to
// match the number of FramePhase values, which serve as indices.
std::array<Event<>, 7>& Hooks() {
    static std::array<Event<>, 7> hooks;
    return hooks;
}
void RunHooks(FramePhase phase) {
    Hooks()[static_cast<size_t>(phase)].Invoke();
}
}  // namespace

EventToken FrameLoop::AddHook(FramePhase phase, std::function<void()> hook) {
    return Hooks()[static_cast<size_t>(phase)].Add(std::move(hook));
}

void FrameLoop::RemoveHook(FramePhase phase, EventToken token) {
    Hooks()[static_cast<size_t>(phase)].Remove(token);
}

void FrameLoop::RunFrame(float fixedDelta) {
    Scene& scene = Scene::Current();
    Time::BeginFrame(fixedDelta);
    Input::BeginFrame();
    MainThread::Drain();
    RunHooks(FramePhase::Pump);
    RunHooks(FramePhase::Pointer);
    scene.RunStart();
    scene.RunUpdate();
    RunHooks(FramePhase::Receive);
    TaskScheduler::ResumeFrameTasks();
    scene.RunLateUpdate();
    RunHooks(FramePhase::Layout);
    RunHooks(FramePhase::Send);
    RunHooks(FramePhase::Render);
    TaskScheduler::ResumeEndOfFrameTasks();
    RunHooks(FramePhase::EndOfFrame);
    // Last, so that objects destroyed during the frame are still valid for the hooks and tasks
    // above.
    scene.ProcessEndOfFrame();
}

void FrameLoop::RunFrames(int count, float fixedDelta) {
    for (int i = 0; i < count; ++i) RunFrame(fixedDelta);
}

bool FrameLoop::RunUntil(const std::function<bool()>& condition, int maxFrames, float fixedDelta) {
    for (int i = 0; i < maxFrames; ++i) {
        // Checked before each frame, so a condition that already holds runs no frame. With
        // maxFrames 3 there are up to three frames and four checks, the last one after the loop.
        if (condition()) return true;
        RunFrame(fixedDelta);
    }
    return condition();
}

void FrameLoop::SetPaused(bool paused) {
    Scene::Current().BroadcastApplicationPause(paused);
}

namespace {
const RegisterReset quitReset(EngineStatics(), "quit request", ResetStage::State,
                              [] { FrameLoop::ClearQuit(); });
}  // namespace

}  // namespace engine
