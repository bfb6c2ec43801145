#pragma once
// Frame time. The frame loop advances it once per frame, at the start of the pump phase.
// Real time comes from the monotonic clock, or from a manual clock that tests and headless runs
// step by a fixed delta (the settable clock).

#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime() { return s_DeltaTime; }
    static float unscaledDeltaTime() { return s_UnscaledDeltaTime; }
    // Scaled time since start.
    static float time() { return static_cast<float>(s_Time); }
    static double timeAsDouble() { return s_Time; }
    static float unscaledTime() { return static_cast<float>(s_RealTime); }
    static double realtimeSinceStartupAsDouble() { return s_RealTime; }
    // The single-precision form; it loses resolution after long runs like any float clock.
    static float realtimeSinceStartup() { return static_cast<float>(s_RealTime); }
    static int frameCount() { return s_FrameCount; }
    static float timeScale() { return s_TimeScale; }
    static void SetTimeScale(float scale) { s_TimeScale = scale < 0 ? 0 : scale; }
    static int targetFrameRate() { return s_TargetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_TargetFrameRate = fps; }
    // The largest delta one frame may report (a long stall does not jump timers far ahead).
    static constexpr float MAXIMUM_DELTA_TIME = 0.3333f;

    // Called by the frame loop. With `fixedDelta` >= 0 the manual clock advances by it; otherwise
    // the monotonic clock is read.
    static void BeginFrame(float fixedDelta);
    // Switches to the manual clock (tests, headless runs) or back to the monotonic clock.
    static void UseManualClock(bool manual);
    static bool manualClock() { return s_Manual; }
    // Resets all counters to zero (tests).
    static void Reset();

private:
    static inline float s_DeltaTime = 0;
    static inline float s_UnscaledDeltaTime = 0;
    static inline double s_Time = 0;
    static inline double s_RealTime = 0;
    static inline int s_FrameCount = 0;
    static inline float s_TimeScale = 1;
    static inline int s_TargetFrameRate = 60;
    static inline bool s_Manual = false;
    static inline double s_MonotonicStart = -1;
};

}  // namespace engine
