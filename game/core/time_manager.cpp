/*
 * Keeps the server's time as one offset added to the engine's real-time clock, so the current time
 * is worked out on demand and no per-frame update is needed. SyncTime replaces the offset, while
 * countdowns and the pause length are read through currentTime. A coroutine started on enable
 * drives the per-second handlers, separately from the clock.
 */
#include "game/core/time_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "game/core/interface_port.h"
#include "game/core/main_manager.h"

namespace farm {

namespace {

double RealTime() {
    return engine::Time::realtimeSinceStartupAsDouble();
}

}  // namespace

double TimeManager::currentTime() const {
    return m_SyncDifTime + RealTime();
}

double TimeManager::GetLeftTime(double event_ts) const {
    return std::max(0.0, event_ts - currentTime());
}

void TimeManager::SyncTime(const engine::JsonNode& reply) {
    const engine::JsonNode startMs = reply["start_ms"];
    if (startMs.IsNone() || startMs.IsNull()) return;
    // A start_ms of 1700000000000 read 50 s after the start gives server 1700000000 and an offset
    // of 1699999950.
    const double server = startMs.AsDouble() / 1000.0;
    if (server <= 0) return;
    m_SyncDifTime = server - RealTime();
}

void TimeManager::AttachPerSecond(engine::EventToken& token, TickHandler handler) {
    UpdatePerSecondAction.Remove(token);
    token = UpdatePerSecondAction.Add(std::move(handler));
}

void TimeManager::DetachPerSecond(engine::EventToken& token) {
    UpdatePerSecondAction.Remove(token);
    token = 0;
}

void TimeManager::OnEnable() {
    StartCoroutine(Tick(), "TimeManager.Tick");
}

engine::Task TimeManager::Tick() {
    for (;;) {
        // The wait begins anew after the handlers return, so ticks drift and are not caught up;
        // measure elapsed time with currentTime, not by counting ticks.
        co_await engine::WaitRealSeconds(1.0);
        if (!UpdatePerSecondAction.Empty()) UpdatePerSecondAction.Invoke();
    }
}

namespace {

void ShowStartScreen(bool shown) {
    engine::Port<InterfacePort>::Get().ShowStartScreen(shown);
}

}  // namespace

bool TimeManager::CoversGame() {
    const bool interfaceReady = engine::Port<InterfacePort>::Get().InterfaceReady();
    MainManager* main = MainManager::Singleton();
    if (!interfaceReady) return false;
    if (main == nullptr || main->isLoading) return false;
    return !engine::Port<InterfacePort>::Get().TermsShown();
}

void TimeManager::OnApplicationPause(bool paused) {
    const bool cover = CoversGame();
    if (paused) {
        if (cover) ShowStartScreen(true);
        m_PauseTime = currentTime();
        return;
    }
    MainManager* main = MainManager::Singleton();
    // With a pause_limit of 300, an absence of exactly 300 s resumes and a longer one restarts.
    // The restart returns before the start window would be hidden.
    if (main != nullptr && !main->isLoading && currentTime() - m_PauseTime > main->settings.pause_limit) {
        engine::Log::Info("TimeManager: paused for longer than ", main->settings.pause_limit,
                          " s; restarting");
        MainManager::RestartGame();
        return;
    }
    // The start window stays up while the reward update is showing.
    if (cover && !engine::Port<InterfacePort>::Get().RewardUpdateShown()) ShowStartScreen(false);
}

}  // namespace farm
