#pragma once
// TimeManager: the client's one notion of "now" — the server's time in seconds, taken from the
// "start_ms" of every reply and advanced between replies by the device's real-time clock — and
// the per-second tick that the timed features attach to. It also covers the game while the app
// is in the background and restarts it after a long absence.
//
// The real-time clock is the engine's real seconds since start (monotonic, not scaled, running on
// while the app is in the background).

#include <functional>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/json/json.h"

namespace farm {

class TimeManager : public engine::Behaviour, public engine::SingletonAccess<TimeManager> {
public:
    using TickHandler = std::function<void()>;

    // Server seconds now: the offset of the last synchronisation plus the real-time clock. Before
    // the first synchronisation, the seconds since the app started.
    double currentTime() const;
    // Seconds until `event_ts` (server seconds), never less than 0.
    double GetLeftTime(double event_ts) const;
    // Resynchronises the clock from a reply's "start_ms" (milliseconds); a reply without it, or
    // with 0 or less, leaves the clock as it is. No smoothing: the clock may step either way.
    void SyncTime(const engine::JsonNode& reply);

    // The per-second tick; handlers run in the order they were added.
    engine::Event<> UpdatePerSecondAction;
    // Attaches a handler so that it is attached at most once however often a feature's set-up
    // runs: the registration held in `token` is removed first, then the handler is added and its
    // new registration stored in `token`.
    void AttachPerSecond(engine::EventToken& token, TickHandler handler);
    // Removes the registration held in `token` and clears it.
    void DetachPerSecond(engine::EventToken& token);

    // Starts the tick: one second of real time after creation, then every second.
    void OnEnable() override;
    // Covers the game with the start window while paused; restarts after a pause longer than the
    // settings' pause_limit (never while loading).
    void OnApplicationPause(bool paused) override;

    double syncDifTime() const { return m_SyncDifTime; }
    double pauseTime() const { return m_PauseTime; }

private:
    engine::Task Tick();
    // The loading screen is to cover the game: the window manager is initialised, the start-up is
    // not loading and the terms window is not showing.
    static bool CoversGame();

    double m_SyncDifTime = 0;
    double m_PauseTime = 0;
};

}  // namespace farm
