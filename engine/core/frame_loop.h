#pragma once
// The frame. One RunFrame serves the window, headless runs and tests, in fixed phases:
//   1. Pump          time advances, input is taken, the main-thread queue drains, then the pump
//                    hooks run (sockets, audio)
//   2. Pointer       the pointer dispatch hooks (the UI event system)
//   3. Start, Update Start for behaviours that became live, then Update
//   4. Receive       the receive hooks: HTTP transfers advance and report what finished, so
//                    that a task waiting for a reply resumes in the frame the reply is there
//   5. Tasks         waiting tasks whose wait is over resume
//   6. LateUpdate
//   7. Layout        layout hooks (dirty layout roots rebuilt once)
//   8. Send          the send hooks: what this frame sent goes on the wire before the frame is
//                    presented (and waits for the display)
//   9. Render        render hooks
//  10. End of frame  end-of-frame waiters, then deferred destruction and a requested scene reload

#include <functional>

#include "engine/core/event.h"

namespace engine {

enum class FramePhase { Pump, Pointer, Receive, Layout, Send, Render, EndOfFrame };

class FrameLoop {
public:
    static EventToken AddHook(FramePhase phase, std::function<void()> hook);
    static void RemoveHook(FramePhase phase, EventToken token);

    // One frame. With fixedDelta >= 0 the manual clock advances by it (tests, headless runs).
    static void RunFrame(float fixedDelta = -1);
    static void RunFrames(int count, float fixedDelta);
    // Runs frames until the condition holds (checked after each frame) or maxFrames ran.
    static bool RunUntil(const std::function<bool()>& condition, int maxFrames, float fixedDelta);

    // Delivers OnApplicationPause to every live behaviour.
    static void SetPaused(bool paused);

    static void RequestQuit() { s_QuitRequested = true; }
    static bool quitRequested() { return s_QuitRequested; }
    static void ClearQuit() { s_QuitRequested = false; }

private:
    static inline bool s_QuitRequested = false;
};

}  // namespace engine
