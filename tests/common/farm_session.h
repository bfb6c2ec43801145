#pragma once
// FarmSession: the real game scene against the local game server, for end-to-end tests of the
// farm. The server runs inside the test process on loopback ports it opens itself, with its
// records, the client's device store, data folder and bundle cache in one temporary folder of
// the session (removed at the end); the network is real, the clock manual: every frame steps
// the game's real-time clock by DT, and the server's game clock moves with it (not with the
// wall clock), so that a wait of so many frames is the same seconds to the client and to the
// server however fast the build runs.
//
//   farm_test::FarmSession session;            // a copy of the starter world
//   ASSERT_TRUE(session.Start());              // server up, scene built, start-up ended
//   session.TapWorld(object->transform()->position());
//   session.LongPress(session.ScreenOf(at));   // picks a movable object up
//   ASSERT_TRUE(session.Restart());            // the client again, the server keeps its state
//
// A new player accepts the terms on the way, so Start() and Restart() end on the player's own
// farm with MainManager initialised and no request in flight. Pointer helpers feed the engine's
// input queue (finger 0) and run the frames that deliver it; the camera turns them into taps,
// pans and long presses exactly as it does for a window's mouse.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

#include "app/startup_watch.h"
#include "engine/core/math.h"
#include "engine/json/json.h"
#include "sandbox/server.h"
#include "tests/common/recording_http_client.h"

namespace engine {
class BundleCache;
class Collider2D;
class Component;
class GameObject;
}  // namespace engine

namespace farm {
class BaseUIBehaviour;
}  // namespace farm

namespace farm_test {

class FarmSession {
public:
    // One frame of the manual clock.
    static constexpr float DT = 1.0f / 30.0f;

    struct Options {
        // The fixture world under sandbox/fixtures/ ("starter", "full", "large").
        std::string world = "starter";
        // The screen the scene is laid out for.
        int width = 1280;
        int height = 720;
    };

    FarmSession();
    explicit FarmSession(Options options);
    ~FarmSession();
    FarmSession(const FarmSession&) = delete;
    FarmSession& operator=(const FarmSession&) = delete;

    // The session's own copy of the fixture world; edit it before Start().
    const std::filesystem::path& fixtures() const { return m_Fixtures; }
    // The session's temporary folder.
    const std::filesystem::path& dir() const { return m_Dir; }
    // Rewrites one JSON file of the session's world (before Start()) through `edit`.
    void EditFixture(const char* file, const std::function<void(boost::json::value&)>& edit) const;

    // Starts the server, builds the game scene and runs it until the start-up has ended on the
    // player's farm (accepting the terms for a new player) and no request is in flight.
    ::testing::AssertionResult Start();
    // Restarts the client as the player's next run would: the scene is reloaded and starts up
    // again with the same identity against the same server, whose state is kept.
    ::testing::AssertionResult Restart();

    // --- frames ------------------------------------------------------------------------------------
    void Frames(int count = 1);
    // With FARM_SHOTS naming a folder, draws the next frame in software into that folder's `file`
    // (the pictures of docs/screenshots/); without it, nothing happens.
    void Shot(const char* file);
    // Runs frames until `done` holds; the wall-clock bound only keeps a broken run from hanging.
    bool RunUntil(const std::function<bool()>& done, double seconds = 30);
    // Runs frames until no HTTP transfer is in flight (after at least one frame).
    bool RunUntilIdle(double seconds = 30);
    // Runs frames for that much game time; the server's clock moves by the same.
    void Wait(float seconds);

    // --- pointer input (finger 0, screen pixels with the origin bottom-left) ------------------------
    // Each call queues the event and runs one frame.
    void Down(engine::Vector2 screen);
    void Move(engine::Vector2 screen);
    void Up(engine::Vector2 screen);
    // Down and up on the spot: a tap (the camera registers the click at the release).
    void Tap(engine::Vector2 screen);
    void TapWorld(engine::Vector3 world) { Tap(ScreenOf(world)); }
    // Down and held still for `seconds` (past the 1.0 s pick-up by default); the finger stays down.
    void LongPress(engine::Vector2 screen, float seconds = 1.2f);
    // Moves the held finger to `to` in `steps` frames.
    void DragTo(engine::Vector2 to, int steps = 8);
    // The back key (Escape on the desktop), released in the next frame.
    void BackKey();

    // --- points --------------------------------------------------------------------------------------
    // The screen point of a world point through the main camera.
    engine::Vector2 ScreenOf(engine::Vector3 world) const;
    engine::Vector3 WorldOf(engine::Vector2 screen) const;
    // Centres the camera on the world point (clamped to its bounds) and runs one frame.
    void Focus(engine::Vector3 world);
    // A screen point at which this collider is the topmost one, after centring the camera on it;
    // nothing when no point of it is visible and on top.
    std::optional<engine::Vector2> TapPointOf(const engine::Collider2D* collider);
    // The same for the first collider on the object or below it.
    std::optional<engine::Vector2> TapPointOf(const engine::GameObject* object);
    // The screen point of an element of the interface (the canvas is laid out in screen pixels).
    static engine::Vector2 ScreenOf(const engine::Component* widget);
    // A window that is open and takes input.
    static bool Shown(const farm::BaseUIBehaviour* window);

    // --- placing on the map ---------------------------------------------------------------------------
    // Carries the object being placed (the map's new object, on the move toolbar) with the finger
    // so that its bottom tile is `to`, turns it there when asked and presses the toolbar's apply.
    ::testing::AssertionResult PlaceCarriedAt(engine::Vector2Int to, bool rotated = false);

    // --- the server and the requests -----------------------------------------------------------------
    sandbox::Server& server() { return *m_Server; }
    RecordingHttpClient http;
    // The url_path of every command sent since the last ClearRequests ("data" for the player-data
    // load, "start", "register", "save_settings" for the flag commands).
    std::vector<std::string> Commands() const;
    // The requests sent since the last ClearRequests whose url_path is `path`.
    std::vector<const engine::HttpRequest*> Sent(std::string_view path) const;
    void ClearRequests() { http.requests.clear(); }
    // The value of one query field of an address; nothing when it has none.
    static std::optional<std::string> QueryField(const std::string& url, std::string_view name);

    // --- the built-in neighbour ---------------------------------------------------------------------
    // Reads the neighbour's farm from the server's files and starts a friend's visit to it as
    // "Sam", as the friends window would, then runs two frames; `farm` receives the farm read.
    ::testing::AssertionResult VisitNeighbour(engine::JsonNode* farm = nullptr);

    // The start-up steps printed since the last Start() or Restart().
    std::vector<std::string> steps;

private:
    ::testing::AssertionResult StartServer();
    ::testing::AssertionResult RunToReady();
    // One frame of DT; then the server's clock is brought to the game's real-time clock.
    void Frame();

    Options m_Options;
    std::filesystem::path m_Dir;
    std::filesystem::path m_Fixtures;
    std::unique_ptr<sandbox::Server> m_Server;
    std::unique_ptr<engine::BundleCache> m_Bundles;
    std::optional<farm::app::StartupWatch> m_Watch;
    // The server's clock: the wall clock when the session was made plus the game's real-time
    // seconds, which the main thread publishes after each frame and the server's thread reads.
    std::int64_t m_ClockStartMs = 0;
    std::atomic<double> m_ClockSeconds{0};
};

}  // namespace farm_test
