/*
 * Runs the real game scene inside a test, against a local server in the same process, and gives
 * tests the means to drive it. The constructor replaces the engine's process-wide services with
 * ones private to the session, Start brings up the server and loads the scene, and the destructor
 * puts everything back for the next test. Time moves only by frames of a fixed length, and the
 * server's clock follows it, so both sides agree on the time. Pointer helpers feed injected input
 * and run frames, while the request helpers read what the session's HTTP client recorded. Fixture
 * edits belong between construction and Start.
 */
#include "tests/common/farm_session.h"

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/assets/bundle_cache.h"
#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/http/url.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/render/png.h"
#include "engine/render/recording_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/software_renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/store/data_dir.h"
#include "engine/store/device_store.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/core/main_manager.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/map/tools_ui_behaviour.h"
#include "game/net/platform_hooks.h"
#include "game/net/socket_connection_manager.h"
#include "game/net/www_manager.h"
#include "game/shop/daily_bonus_5day_ui_behaviour.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/preloader_ui_behaviour.h"
#include "game/ui/settings_ui.h"
#include "game/ui/ui_manager.h"
#include "game/wiring/game_scene.h"
#include "sandbox/config.h"

namespace farm_test {

namespace fs = std::filesystem;
using farm::MainManager;
using farm::UIManager;
using farm::WWWManager;

namespace {

fs::path MakeDir() {
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer, and the same
    // string then holds the real path. If it fails, a fixed name is returned without being
    // created; the constructor creates it.
    std::string pattern = (fs::temp_directory_path() / "farm-session-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return fs::temp_directory_path() / "farm-session";
    return pattern;
}

}  // namespace

FarmSession::FarmSession() : FarmSession(Options{}) {}

FarmSession::FarmSession(Options options) : m_Options(std::move(options)) {
    m_Dir = MakeDir();
    fs::create_directories(m_Dir);
    // The scene, tasks, input and time are global and may still hold something from an earlier
    // test in the process. They are emptied before new services are installed.
    engine::Scene::Current().Clear();
    engine::TaskScheduler::StopAll();
    engine::Input::Reset();
    engine::Time::Reset();
    engine::Time::UseManualClock(true);
    // The wall clock is read once. From here on the server's time is this value plus the game's
    // seconds, however long the test really takes.
    m_ClockStartMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    engine::Log::SetLevel(engine::LogLevel::Warning);

    engine::RuntimeSettings runtime;
    runtime.resourceRoot = FARM_RESOURCE_DIR;
    runtime.audio = true;
    engine::Runtime::Install(runtime);
    // All requests of the game go through this session's own client, whose record Commands and
    // Sent search and whose active count tells when the game is idle.
    engine::HttpClient::SetCurrent(&http);
    engine::Screen::Set(m_Options.width, m_Options.height, 0);
    // Frames are normally only recorded and not drawn; Shot puts in a drawing renderer for a
    // single frame.
    engine::RenderSystem::SetBackend(std::make_shared<engine::RecordingRenderer>());
    engine::UISystem::Install();
    // The store lies in the session's folder and Restart does not touch it, so a second run of the
    // client finds what the first one stored, while a new session starts empty.
    engine::DeviceStore::SetCurrent(engine::DeviceStore::Open(m_Dir / "device.sqlite"));
    // The data folder and the bundle cache of this session alone: nothing is read from or left
    // in the user's folders, and no session finds bundles an earlier one downloaded.
    engine::SetDataDir(m_Dir / "data");
    m_Bundles = std::make_unique<engine::BundleCache>(m_Dir / "bundles");
    // A borrowed pointer: m_Bundles owns the cache, and the destructor clears this pointer before
    // it frees the cache.
    WWWManager::bundleCache = m_Bundles.get();

    m_Fixtures = m_Dir / "fixtures";
    // The server works on a copy, so EditFixture changes one session's world and leaves the source
    // fixtures as they are.
    fs::copy(fs::path(FARM_SANDBOX_DIR) / "fixtures" / m_Options.world, m_Fixtures,
             fs::copy_options::recursive);
    // Only registers how the scene is built. Nothing is built until Start loads it, which leaves
    // room for edits to the fixtures.
    engine::Scene::Current().SetBuilder([] { farm::BuildGameScene(); });
}

FarmSession::~FarmSession() {
    // The order matters: the watch writes into this object, so it goes first, and the scene and
    // its tasks go before the services they use. The server is stopped after the client is
    // detached.
    m_Watch.reset();
    engine::Scene::Current().Clear();
    engine::Scene::Current().SetBuilder({});
    engine::TaskScheduler::StopAll();
    engine::MainThread::Clear();
    engine::Input::Reset();
    engine::UISystem::Uninstall();
    engine::RenderSystem::Reset();
    engine::Runtime::Shutdown();
    engine::HttpClient::SetCurrent(nullptr);
    engine::DeviceStore::SetCurrent(nullptr);
    WWWManager::bundleCache = nullptr;
    m_Bundles.reset();
    engine::SetDataDir({});
    if (m_Server) m_Server->Stop();
    m_Server.reset();
    // These are statics that outlive the scene. Left as they are, the next test in the process
    // would begin with this session's addresses, bundles and flags.
    WWWManager::core = {};
    WWWManager::Configure("", "");
    MainManager::m_StaticAssetBundleStart.reset();
    MainManager::m_StaticAssetBundle.reset();
    farm::DailyBonus5DayUIBehaviour::isDailyBonusInited = false;
    farm::GameAnalytics::SetServices(nullptr, nullptr);
    farm::GameAnalytics::firebaseInitialized = false;
    engine::Log::SetLevel(engine::LogLevel::Info);
    // The overload with an error code does not throw, so a file that cannot be removed does not
    // end the test run from within a destructor.
    std::error_code ec;
    fs::remove_all(m_Dir, ec);
}

void FarmSession::EditFixture(const char* file, const std::function<void(boost::json::value&)>& edit) const {
    const fs::path path = m_Fixtures / file;
    // The whole file is read and closed before it is opened again for writing, which empties it at
    // once. Text that is not valid JSON makes the parse throw, and the file then stays unchanged.
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    boost::json::value doc = boost::json::parse(text);
    edit(doc);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << boost::json::serialize(doc);
}

::testing::AssertionResult FarmSession::StartServer() {
    std::string error;
    auto config = sandbox::LoadConfigFile(std::string(FARM_SANDBOX_DIR) + "/sandbox.conf", &error);
    if (!config) return ::testing::AssertionFailure() << "sandbox.conf: " << error;
    // Port 0 lets the system choose free ports, so sessions running side by side do not collide.
    // The real ports are known only after Start, which is why the client is configured after it.
    config->httpPort = 0;
    config->wsPort = 0;
    config->dataDir = m_Dir / "server";
    config->fixturesDir = m_Fixtures;
    config->filesDir = FARM_SANDBOX_FILES;
    config->control = true;
    // The server asks for the time from its own thread, so the seconds are read from an atomic.
    // With a start of 1,000,000 ms and 2.5 game seconds it gets 1,002,500. The lambda holds this
    // object, so the server must stop before the session is gone.
    config->clockMs = [this] { return m_ClockStartMs + std::llround(m_ClockSeconds.load() * 1000.0); };
    m_Server = std::make_unique<sandbox::Server>(*config);
    const auto ports = m_Server->Start();
    if (!ports) return ::testing::AssertionFailure() << "the local server did not start";
    WWWManager::Configure(m_Server->BaseUrl(), m_Server->Salt());
    farm::SocketConnectionManager::Configure("ws://127.0.0.1:" + std::to_string(ports->ws) + "/");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult FarmSession::Start() {
    if (m_Server) return ::testing::AssertionFailure() << "the session has already started";
    if (auto started = StartServer(); !started) return started;
    steps.clear();
    // The watch is set up before the scene loads so that it sees the start-up from its first line.
    // Each step is kept without its bracketed tag: "[x] loaded" becomes "loaded".
    m_Watch.emplace([this](std::string_view line) { steps.emplace_back(line.substr(line.find(']') + 2)); });
    engine::Scene::Current().Load();
    return RunToReady();
}

::testing::AssertionResult FarmSession::Restart() {
    // The server is kept running across the restart, so a test can tell what was really saved from
    // what the client only held in memory.
    if (!m_Server) return ::testing::AssertionFailure() << "the session has not started";
    engine::Input::Reset();
    // The old watch is dropped first, so lines of the closing scene do not mix with the steps of
    // the second start-up.
    m_Watch.reset();
    MainManager::RestartGame();
    if (!engine::Scene::Current().reloadRequested())
        return ::testing::AssertionFailure() << "the restart asked for no scene reload";
    // RestartGame only asks for the reload; a frame has to run to carry it out before the new
    // start-up can be watched.
    Frame();
    steps.clear();
    m_Watch.emplace([this](std::string_view line) { steps.emplace_back(line.substr(line.find(']') + 2)); });
    return RunToReady();
}

::testing::AssertionResult FarmSession::RunToReady() {
    std::optional<farm::app::StartupOutcome> outcome;
    // The predicate also stores what it finds, so the outcome is still at hand once RunUntil
    // returns true.
    if (!RunUntil([&] { return (outcome = m_Watch->Check()).has_value(); }, 90))
        return ::testing::AssertionFailure() << "the start-up reached no outcome";
    if (outcome->kind != farm::app::StartupOutcome::Kind::Ready)
        return ::testing::AssertionFailure() << "the start-up ended in " << outcome->detail;
    // Ending at the terms window also counts as ready. It is accepted through the button's click
    // event and not by a tap, because the window may not take taps yet.
    if (outcome->detail == "terms window") {
        UIManager* ui = UIManager::Singleton();
        farm::TermsUIBehaviour* terms = ui ? ui->termsUI.Get() : nullptr;
        if (terms == nullptr || !terms->button)
            return ::testing::AssertionFailure() << "the terms window has no button";
        terms->button->onClick.Invoke();
    }
    // The acceptance travels with the player's state; nothing may still be in flight when a test
    // begins (a restart would cancel it).
    if (!RunUntil([this] {
            // The singletons are read again in each pass, and any that does not exist yet just
            // means more waiting.
            const MainManager* main = MainManager::Singleton();
            const UIManager* ui = UIManager::Singleton();
            if (!main || !main->isInitialized() || !ui || http.ActiveCount() != 0) return false;
            // The start window and the terms window have finished hiding: the farm takes the taps.
            const engine::GameObject* start = ui->startUI ? ui->startUI->gameObject() : nullptr;
            const engine::GameObject* terms = ui->termsUI ? ui->termsUI->gameObject() : nullptr;
            // A window that does not exist counts as hidden. The last condition also holds the
            // test back while some other window is open or about to open.
            return (!start || !start->activeInHierarchy()) && (!terms || !terms->activeInHierarchy()) &&
                   ui->emptyAndNotShowing();
        }))
        return ::testing::AssertionFailure() << "the start-up did not finish";
    return ::testing::AssertionSuccess();
}

// --- frames --------------------------------------------------------------------------------------

void FarmSession::Frame() {
    // One frame moves the game by DT whatever the real time. The new time is then published for
    // the server's thread, so the server's clock stands still while no frames run.
    engine::FrameLoop::RunFrame(DT);
    m_ClockSeconds.store(engine::Time::realtimeSinceStartupAsDouble());
}

void FarmSession::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void FarmSession::Shot(const char* file) {
    const char* folder = std::getenv("FARM_SHOTS");
    // Without the variable no picture is made and no frame runs; with it, one extra frame passes
    // in the test.
    if (folder == nullptr || *folder == '\0') return;
    auto renderer = std::make_shared<engine::SoftwareRenderer>();
    engine::RenderSystem::SetBackend(renderer);
    Frames(1);
    EXPECT_TRUE(engine::SaveScreenshot(*renderer, std::string(folder) + "/" + file)) << file;
    engine::RenderSystem::SetBackend(std::make_shared<engine::RecordingRenderer>());
}

bool FarmSession::RunUntil(const std::function<bool()>& done, double seconds) {
    // The limit is in real seconds, because a reply depends on the server's thread, while game
    // time moves by DT for each frame run. A condition that already holds returns true without a
    // frame.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        Frame();
        // The server answers on its own thread; a short pause lets a reply arrive in fewer frames.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
}

bool FarmSession::RunUntilIdle(double seconds) {
    // The frame lets the last input turn into requests first. Without it the client could look
    // idle only because nothing had been sent yet.
    Frames(1);
    return RunUntil([this] { return http.ActiveCount() == 0; }, seconds);
}

void FarmSession::Wait(float seconds) {
    // Game time, rounded up to whole frames: with a DT of 0.25, 0.6 seconds give 2.4 and so 3
    // frames.
    Frames(static_cast<int>(std::ceil(seconds / DT)));
}

// --- pointer input -------------------------------------------------------------------------------

void FarmSession::Down(engine::Vector2 screen) {
    // Each pointer event is followed by its own frame, so a press and its release never fall into
    // the same one. All helpers use finger 0.
    engine::Input::PointerDown(0, screen);
    Frames(1);
}

void FarmSession::Move(engine::Vector2 screen) {
    engine::Input::PointerMove(0, screen);
    Frames(1);
}

void FarmSession::Up(engine::Vector2 screen) {
    engine::Input::PointerUp(0, screen);
    Frames(1);
}

void FarmSession::Tap(engine::Vector2 screen) {
    Down(screen);
    Up(screen);
}

void FarmSession::LongPress(engine::Vector2 screen, float seconds) {
    // The finger is still down on return, so the caller can go on with DragTo and has to finish
    // with Up.
    Down(screen);
    Wait(seconds);
}

void FarmSession::DragTo(engine::Vector2 to, int steps) {
    // The drag starts where finger 0 is now. If it is not down, start and target are the same and
    // every move goes to the target.
    const engine::Touch* held = nullptr;
    for (const engine::Touch& touch : engine::Input::touches())
        if (touch.fingerId == 0) held = &touch;
    const engine::Vector2 from = held ? held->position : to;
    const int n = steps < 1 ? 1 : steps;
    for (int i = 1; i <= n; ++i) {
        // Runs from 1/n to 1: going from x = 0 to 100 in 4 steps visits 25, 50, 75 and 100. A step
        // count below 1 is raised to 1, which also avoids a division by zero.
        const float k = static_cast<float>(i) / static_cast<float>(n);
        Move({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
    }
}

void FarmSession::BackKey() {
    engine::Input::BackKeyReleased();
    Frames(1);
}

// --- points --------------------------------------------------------------------------------------

engine::Vector2 FarmSession::ScreenOf(engine::Vector3 world) const {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return {};
    const engine::Vector3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
}

engine::Vector3 FarmSession::WorldOf(engine::Vector2 screen) const {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return {};
    engine::Vector3 p = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    // The map's points are used at depth 0, so the camera's own depth is dropped.
    p.z = 0;
    return p;
}

void FarmSession::Focus(engine::Vector3 world) {
    if (farm::CameraManager* camera = farm::CameraManager::Singleton()) camera->SetPosition(world);
    Frames(1);
}

std::optional<engine::Vector2> FarmSession::TapPointOf(const engine::Collider2D* collider) {
    if (collider == nullptr) return std::nullopt;
    const engine::Bounds bounds = collider->bounds();
    // Brings the object into view before points are tested against the screen. The camera stays
    // there even if no point is found.
    Focus(bounds.center);
    // The centre first, then a grid over the collider's box: the first point inside it at which
    // it is the topmost collider and which lies on the screen.
    constexpr int GRID = 9;
    // The half step puts each grid point in the middle of its cell: a box from 0 to 9 is tried at
    // 0.5, 1.5 and so on to 8.5, never on its edge. With the centre that makes up to 82 points.
    std::vector<engine::Vector2> candidates{{bounds.center.x, bounds.center.y}};
    for (int i = 0; i < GRID; ++i)
        for (int j = 0; j < GRID; ++j)
            candidates.push_back({bounds.min().x + bounds.size().x * (static_cast<float>(i) + 0.5f) / GRID,
                                  bounds.min().y + bounds.size().y * (static_cast<float>(j) + 0.5f) / GRID});
    for (const engine::Vector2& world : candidates) {
        // One comparison rules out both points outside the collider's real shape and points where
        // another collider lies on top.
        if (engine::Physics2D::OverlapPoint(world).collider.Get() != collider) continue;
        const engine::Vector2 screen = ScreenOf({world.x, world.y, 0});
        // Left and bottom edges are included, right and top are not: at a width of 800, x = 0
        // passes and x = 800 does not.
        if (screen.x < 0 || screen.y < 0 || screen.x >= static_cast<float>(engine::Screen::width()) ||
            screen.y >= static_cast<float>(engine::Screen::height()))
            continue;
        return screen;
    }
    return std::nullopt;
}

std::optional<engine::Vector2> FarmSession::TapPointOf(const engine::GameObject* object) {
    if (object == nullptr) return std::nullopt;
    return TapPointOf(object->GetComponentInChildren<engine::Collider2D>());
}

engine::Vector2 FarmSession::ScreenOf(const engine::Component* widget) {
    // A widget's position is already in screen pixels, so no camera is involved, unlike in the
    // overload for world points. The widget must not be null.
    const engine::Vector3 p = widget->transform()->position();
    return {p.x, p.y};
}

bool FarmSession::Shown(const farm::BaseUIBehaviour* window) {
    // Active alone is not enough: a window that is still opening can be visible and yet ignore a
    // tap.
    return window != nullptr && window->isActive() && window->isInteractable();
}

// --- placing on the map ----------------------------------------------------------------------------

::testing::AssertionResult FarmSession::PlaceCarriedAt(engine::Vector2Int to, bool rotated) {
    farm::MapObjectsManager* map = farm::MapObjectsManager::Singleton();
    farm::MapObjectBehaviour* object = map ? map->newMapObjectBehaviour() : nullptr;
    farm::HudUIBehaviour* hud = farm::HudUIBehaviour::Singleton();
    farm::ToolsUIBehaviour* toolbar = hud ? hud->toolsUIBehaviour.Get() : nullptr;
    if (object == nullptr || toolbar == nullptr)
        return ::testing::AssertionFailure() << "nothing is being placed";
    // A press on the object carries it (over the toolbar's grab area), whether or not the finger
    // has been lifted since the object came; the object then follows the finger, whose point is
    // the centre of the footprint's tiles.
    const engine::Vector2Int from = object->m_MoveBottomIndexes;
    const std::optional<engine::Vector2> press = TapPointOf(object->gameObject());
    if (!press) return ::testing::AssertionFailure() << "no point of the carried object can be pressed";
    // Half of the footprint's extent leads from its bottom tile to its centre, which is the point
    // the finger has to aim at. The screen point is worked out after TapPointOf, because that call
    // moves the camera.
    const engine::Vector2 half = farm::TerrainManager::GetLocalTop(object->m_Size.x, object->m_Size.y) * 0.5f;
    const engine::Vector2 at =
        ScreenOf(farm::TerrainManager::GetPosition(to) + engine::Vector3{half.x, half.y, 0});
    Down(*press);
    // By way of a point well away, so that a target close by is still a drag.
    DragTo({at.x + 120, at.y + 80}, 4);
    DragTo(at, 4);
    Up(at);
    // Compares tiles and not screen points, so a drag that was ignored or snapped elsewhere fails
    // here with both tiles in the message.
    if (object->m_MoveBottomIndexes != to)
        return ::testing::AssertionFailure()
               << "carried from " << from.x << "," << from.y << " to " << object->m_MoveBottomIndexes.x << ","
               << object->m_MoveBottomIndexes.y;
    // Turned where it was put down (the toolbar stays still once the finger is lifted).
    if (rotated) {
        Tap(ScreenOf(toolbar->rotateButton.Get()));
        if (!object->isRotated) return ::testing::AssertionFailure() << "the rotation did not apply";
    }
    // Checked before the tap, so a spot where the object may not stand is reported as such and not
    // as a tap that had no effect.
    if (!toolbar->applyButton->gameObject()->activeInHierarchy() || !toolbar->applyButton->interactable())
        return ::testing::AssertionFailure() << "cannot be applied at " << to.x << "," << to.y;
    Tap(ScreenOf(toolbar->applyButton.Get()));
    // The map lets go of the carried object once it is placed. Requests may still be in flight at
    // this point.
    if (map->newMapObjectBehaviour() != nullptr)
        return ::testing::AssertionFailure() << "the apply did not take";
    return ::testing::AssertionSuccess();
}

// --- the built-in neighbour ----------------------------------------------------------------------

::testing::AssertionResult FarmSession::VisitNeighbour(engine::JsonNode* farm) {
    MainManager* main = MainManager::Singleton();
    if (main == nullptr || !m_Server) return ::testing::AssertionFailure() << "the session has not started";
    auto transfer = engine::HttpClient::Current().Send(
        engine::HttpRequest::Get(m_Server->BaseUrl() + "/file_assets/aux_files/neighbor_map.html"));
    // Fetched through the session's client and not read from disk, so frames must run until the
    // transfer is done.
    if (!RunUntil([&] { return transfer->isDone(); }))
        return ::testing::AssertionFailure() << "the neighbour's farm did not arrive";
    if (!transfer->response().Ok())
        return ::testing::AssertionFailure() << "the neighbour's farm: " << transfer->response().error;
    const engine::JsonNode neighbour = engine::JsonNode::Parse(transfer->response().body);
    // The visit's state is set before the handler builds the farm. The uid given here is the one
    // the guest's help requests carry as the friend's id.
    main->visiting = MainManager::Visiting::Friend;
    main->visiting_uid = "Sam";
    main->StartVisitingPlayerHandler(neighbour);
    Frames(2);
    if (farm != nullptr) *farm = neighbour;
    return ::testing::AssertionSuccess();
}

// --- requests ------------------------------------------------------------------------------------

std::optional<std::string> FarmSession::QueryField(const std::string& url, std::string_view name) {
    // A URL without a question mark has an empty query, and the result is then no value.
    const auto q = url.find('?');
    std::string_view query =
        q == std::string::npos ? std::string_view() : std::string_view(url).substr(q + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view field = query.substr(0, amp);
        const auto eq = field.find('=');
        // Names must match whole, and the first match wins. In "?a=1&b", "a" gives "1" and "b",
        // which has no equals sign, gives an empty text; "c" gives no value. Only the value is
        // decoded.
        if (field.substr(0, eq) == name)
            return engine::UrlDecode(field.substr(eq == std::string::npos ? field.size() : eq + 1));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

std::vector<std::string> FarmSession::Commands() const {
    std::vector<std::string> out;
    for (const auto& request : http.requests) {
        const std::string& url = request.url;
        // Downloads of files and bundles go to other paths and are left out, so the list holds
        // only game commands, in the order they were sent.
        if (url.find("over_http.php") == std::string::npos) continue;
        // The first match decides, so a request with a command path is listed under that path even
        // if it has other known fields. A data load is recognised last, by a uid that comes first
        // in the query. Requests that match nothing are dropped.
        if (auto path = QueryField(url, "url_path"))
            out.push_back(*path);
        else if (QueryField(url, "start") == "1")
            out.push_back("start");
        else if (QueryField(url, "register") == "1")
            out.push_back("register");
        else if (QueryField(url, "save_settings") == "1")
            out.push_back("save_settings");
        else if (QueryField(url, "uid") && url.find("?uid=") != std::string::npos)
            out.push_back("data");
    }
    return out;
}

// The pointers lead into the client's own record, so use them before ClearRequests or further
// requests change it. A request without a command path never matches, since a missing value is not
// equal to any text.
std::vector<const engine::HttpRequest*> FarmSession::Sent(std::string_view path) const {
    std::vector<const engine::HttpRequest*> out;
    for (const auto& request : http.requests)
        if (request.url.find("over_http.php") != std::string::npos &&
            QueryField(request.url, "url_path") == path)
            out.push_back(&request);
    return out;
}

}  // namespace farm_test
