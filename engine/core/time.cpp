/*
 * Advances the shared frame clock: each BeginFrame takes one step from a fixed delta or the
 * monotonic clock, caps it, scales it and adds it to the scaled time.
 */
#include "engine/core/time.h"
#include "engine/core/statics.h"

#include <algorithm>
#include <chrono>

namespace engine {
namespace {
double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void Time::BeginFrame(float fixedDelta) {
    double unscaled;
    if (fixedDelta >= 0 || s_Manual) {
        unscaled = std::max(0.0f, fixedDelta);
        s_RealTime += unscaled;
    } else {
        const double now = MonotonicSeconds();
        // Back-dated by the real time already counted, so leaving the manual clock causes no jump:
        // with s_RealTime 5 and now 100 the start becomes 95.
        if (s_MonotonicStart < 0) s_MonotonicStart = now - s_RealTime;
        const double real = now - s_MonotonicStart;
        unscaled = std::max(0.0, real - s_RealTime);
        s_RealTime = real;
    }
    // Only the delta is capped: a 2 s stall moves s_RealTime by 2 s but s_Time by 0.3333 s at
    // scale 1.
    s_UnscaledDeltaTime = static_cast<float>(std::min<double>(unscaled, MAXIMUM_DELTA_TIME));
    s_DeltaTime = s_UnscaledDeltaTime * s_TimeScale;
    s_Time += s_DeltaTime;
    ++s_FrameCount;
}

void Time::UseManualClock(bool manual) {
    s_Manual = manual;
    if (!manual) s_MonotonicStart = -1;
}

void Time::Reset() {
    s_DeltaTime = s_UnscaledDeltaTime = 0;
    s_Time = s_RealTime = 0;
    s_FrameCount = 0;
    s_TimeScale = 1;
    s_MonotonicStart = -1;
}

namespace {
const RegisterReset timeReset(EngineStatics(), "time", ResetStage::State, [] {
    Time::Reset();
    Time::SetTargetFrameRate(60);
    Time::UseManualClock(false);
});
}  // namespace

}  // namespace engine
