// The desktop shell: reads the command line and the deployment settings, opens the device store
// and runs the frame loop in a window or headless.

#include <malloc.h>
#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "app/demo_scene.h"
#include "app/display.h"
#include "app/options.h"
#include "app/screen_points.h"
#include "app/startup_watch.h"
#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/http/curl_library.h"
#include "engine/http/http.h"
#include "engine/render/camera.h"
#include "engine/render/png.h"
#include "engine/render/recording_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/software_renderer.h"
#include "engine/render/window.h"
#include "engine/render/window_renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/store/data_dir.h"
#include "engine/store/device_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_system.h"
#include "game/core/main_manager.h"
#include "game/farming/debug_map_filler.h"
#include "game/net/socket_connection_manager.h"
#include "game/net/www_manager.h"
#include "game/ui/ui_manager.h"
#include "game/wiring/game_scene.h"
#include "game/wiring/window_showcase.h"
#include "sandbox/config.h"
#include "sandbox/faults.h"
#include "sandbox/server.h"

namespace {

using farm::app::Options;

// The game's folder under the user's data folder ($XDG_DATA_HOME/farm).
constexpr const char* DATA_FOLDER_NAME = "farm";
constexpr float HEADLESS_DELTA = 1.0f / 60.0f;
constexpr auto SCREENSHOT_SETTLE = std::chrono::milliseconds(800);
// A headless run until the start-up is ready goes as fast as the frames go, but leaves the core
// to the network and the server for up to this long per frame; a transfer that has something to
// do (a reply arriving) ends the wait, so that its frame runs at once.
constexpr auto HEADLESS_FRAME_FLOOR = std::chrono::milliseconds(1);
constexpr int PICTURE_DECODERS_MAX = 8;
// The allocator grows a heap by this much beyond what an allocation needs. Its default grows a
// thread's heap by the pages the allocation needs, one system call each, and each call takes the
// process's memory map for writing: the picture decoders and the template reader made about 1,400
// of them while the scene was built, and the main thread's own heap growth, mappings and thread
// starts waited behind them. Pages grown into but not touched cost no memory.
constexpr int HEAP_GROWTH_PAD = 16 << 20;
// Setting the pad fixes the allocator's thresholds, which it otherwise raises as large blocks are
// freed: blocks below the largest it would raise the mapping threshold to come from the heaps, and
// a heap's free top is given back to the system beyond twice the pad.
constexpr int HEAP_MAPPING_THRESHOLD = 32 << 20;
constexpr int HEAP_TRIM_THRESHOLD = 2 * HEAP_GROWTH_PAD;

// Before any thread starts: a thread's heap takes the settings when it is made. A setting the
// allocator refuses leaves its default, which only costs time.
void SetHeapGrowth() {
    mallopt(M_TOP_PAD, HEAP_GROWTH_PAD);
    mallopt(M_MMAP_THRESHOLD, HEAP_MAPPING_THRESHOLD);
    mallopt(M_TRIM_THRESHOLD, HEAP_TRIM_THRESHOLD);
}

// The scene of the demo and of the window showcase: the main camera.
void BuildCameraScene() {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->tag = std::string(engine::Camera::MAIN_CAMERA_TAG);
    cameraObject->AddComponent<engine::Camera>();
}

std::unique_ptr<sandbox::Server> StartEmbeddedServer(const std::vector<std::string>& faults) {
    std::string error;
    auto config = sandbox::LoadConfigFile(FARM_SANDBOX_CONF, &error);
    if (!config) {
        engine::Log::Error("farm: the local server's config could not be read: ", error);
        return nullptr;
    }
    config->httpPort = 0;
    config->wsPort = 0;
    config->dataDir = engine::DataDir() / "sandbox";
    config->filesDir = FARM_SANDBOX_FILES;  // with the bundles this build made
    config->control = true;
    auto server = std::make_unique<sandbox::Server>(*config);
    for (const std::string& text : faults) {
        boost::system::error_code ec;
        const boost::json::value json = boost::json::parse(text, ec);
        std::string why = ec ? "no JSON" : std::string();
        std::optional<sandbox::Fault> fault;
        if (!ec && json.is_object()) fault = sandbox::FaultFromJson(json.as_object(), &why);
        const boost::json::value* target =
            json.is_object() ? json.as_object().if_contains("target") : nullptr;
        if (!fault || target == nullptr || !target->is_string()) {
            engine::Log::Error("farm: --sandbox-fault ", text, " is no fault with a target: ", why);
            return nullptr;
        }
        server->Faults().Script(std::string(target->as_string()), *fault);
    }
    if (!server->Start()) {
        engine::Log::Error("farm: the local server could not start");
        return nullptr;
    }
    return server;
}

// The map filler's debug button on the HUD of the scene just built.
void InstallDebugMapFiller() {
    farm::UIManager* ui = farm::UIManager::Singleton();
    engine::Canvas* canvas = ui ? ui->canvas.Get() : nullptr;
    farm::DebugMapFiller::Install(canvas ? canvas->transform() : nullptr);
}

// The English texts of the local server's world, for the window showcase.
std::string ShowcaseTexts() {
    auto config = sandbox::LoadConfigFile(FARM_SANDBOX_CONF, nullptr);
    return config ? (config->fixturesDir / "locale_ENGLISH.json").string() : std::string();
}

// The last frame as a PNG. A window cannot be read back, so its last draw list is drawn again
// by the software renderer.
bool WriteScreenshot(engine::Renderer& renderer, const std::string& path) {
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    bool ok;
    if (renderer.ReadPixels(pixels, w, h)) {
        ok = engine::SaveScreenshot(renderer, path);
    } else {
        engine::SoftwareRenderer software;
        software.Render(engine::RenderSystem::lastFrame());
        ok = engine::SaveScreenshot(software, path);
    }
    if (ok)
        engine::Log::Info("farm: screenshot written to ", path);
    else
        engine::Log::Error("farm: the screenshot could not be written to ", path);
    return ok;
}

// The data folder, with the device store and the default font opened beside the shell's setup
// (the scene's first read of each waits for its open).
void OpenDataAhead(const Options& options) {
    engine::SetDataFolderName(DATA_FOLDER_NAME);
    if (!options.dataDir.empty()) engine::SetDataDir(options.dataDir);
    engine::DeviceStore::OpenCurrentAhead(engine::DataDir() / "device.sqlite");
    engine::Fonts::OpenDefaultAhead();
}

// Points the server client and the chat socket at the server of the command line or of the
// deployment settings. Without one, the local server runs inside the process, on its own thread
// and free loopback ports, and the client signs with its salt. 0, or the status to exit with.
int ConfigureServer(const Options& options, const farm::app::Deployment& deployment,
                    std::unique_ptr<sandbox::Server>& embedded) {
    std::string server = options.serverUrl.empty() ? deployment.serverUrl : options.serverUrl;
    std::string salt = deployment.requestSalt;
    std::string chat = deployment.chatUrl;
    if (server.empty()) {
        embedded = StartEmbeddedServer(options.sandboxFaults);
        if (!embedded) return 1;
        server = embedded->BaseUrl();
        salt = embedded->Salt();
        chat = "ws://127.0.0.1:" + std::to_string(embedded->BoundPorts().ws) + "/";
    } else if (!options.sandboxFaults.empty()) {
        engine::Log::Error("farm: --sandbox-fault needs the embedded local server (no --server)");
        return 2;
    } else if (salt.empty()) {
        engine::Log::Error(
            "farm: no request_salt in the config file or FARM_REQUEST_SALT; the server will refuse "
            "every command");
    }
    farm::WWWManager::Configure(server, salt);
    farm::SocketConnectionManager::Configure(chat);
    engine::Log::Info("farm: data folder ", engine::DataDir().string(), ", server ",
                      engine::RedactUrl(server), embedded ? " (embedded)" : "");
    return 0;
}

// The engine's services: resources, picture decoders and the HTTP limits of the deployment.
void InstallRuntime(const farm::app::Deployment& deployment) {
    engine::RuntimeSettings runtime;
    runtime.resourceRoot = FARM_RESOURCE_DIR;
    // The scene's and the farm's pictures decode on the other cores while the main thread builds
    // the scene and waits for the start-up's replies; one core is left to the main thread.
    runtime.pictureDecoders =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, PICTURE_DECODERS_MAX);
    if (deployment.requestTimeLimitSeconds > 0)
        runtime.http.totalTimeoutSeconds = deployment.requestTimeLimitSeconds;
    if (deployment.replyLimitBytes > 0)
        runtime.http.maxBodyBytes = static_cast<std::size_t>(deployment.replyLimitBytes);
    if (deployment.downloadStallSeconds > 0)
        runtime.http.downloadStallTimeoutSeconds = deployment.downloadStallSeconds;
    if (deployment.downloadLimitBytes > 0)
        runtime.http.maxDownloadBytes = static_cast<std::size_t>(deployment.downloadLimitBytes);
    engine::Runtime::Install(runtime);
}

// The reader starts on the scene's templates, the decoders on its pictures and the cached bundles
// are read, at once, while the shell sets up the rest. The templates' component types are
// registered first, so that the reader reads their build plans too. The bundles come last: their
// reading opens the archive library, and a thread started while a library is being opened waits
// for it. libcurl and the thirty libraries it brings are opened on a thread of their own, last of
// the threads started here; the first request, once the scene stands, takes them.
void ReadSceneAhead(const Options& options) {
    farm::RegisterGameSceneTemplateTypes();
    if (!options.demo && options.window.empty()) {
        farm::ParseGameSceneTemplatesAhead();
        farm::DecodeGameScenePicturesAhead();
        farm::ReadGameSceneBundlesAhead();
    }
    engine::curl_library::OpenAhead();
}

// Where the frames go: a window, or the software renderer when headless (or when no window can
// be opened).
struct Display {
    std::unique_ptr<engine::Window> window;
    std::shared_ptr<engine::Renderer> renderer;
    bool headless = false;
};

Display OpenDisplay(const Options& options) {
    Display display;
    display.headless = options.headless;
    if (!display.headless) {
        display.window = engine::Window::Open("Farm", options.width, options.height);
        if (!display.window) {
            engine::Log::Warning("farm: no window could be opened; running headless");
            display.headless = true;
        }
    }
    if (display.window) display.renderer = engine::WindowRenderer::Create(*display.window);
    if (!display.renderer) {
        // Headless frames only record their draw list: a screenshot draws the last one in software.
        engine::Screen::Set(options.width, options.height, 0);
        display.renderer = std::make_shared<engine::RecordingRenderer>();
    }
    // Headless frames that nothing will draw build no draw list at all.
    if (display.window || !options.screenshot.empty()) engine::RenderSystem::SetBackend(display.renderer);
    engine::UISystem::Install();
    return display;
}

// What the scene builds, at its load and at every restart: the game, the toolkit's demo or one
// window of the showcase.
void SetSceneBuilder(const Options& options) {
    const bool demo = options.demo;
    const std::string showcase = options.window;
    const std::string showcaseTexts = ShowcaseTexts();
    const bool debugFiller = options.debugFiller;
    engine::Scene::Current().SetBuilder([demo, showcase, showcaseTexts, debugFiller] {
        if (demo || !showcase.empty()) {
            BuildCameraScene();
            if (demo) farm::app::BuildDemoScene();
            if (!showcase.empty()) farm::BuildWindowShowcase(showcase, showcaseTexts);
        } else {
            farm::BuildGameScene();
            // The developer's map filler exists only when asked for on the command line.
            if (debugFiller) InstallDebugMapFiller();
        }
    });
}

// --until-ready's last line, and its exit status.
int ReportStartup(const std::optional<farm::app::StartupOutcome>& outcome, double seconds, int frames) {
    if (!outcome) {
        std::printf("farm: the start-up was not ready after %d frames\n", frames);
        std::fflush(stdout);
        return 4;
    }
    // The loading bar's minimum fill is a wait the start-up must keep; the time without it is what
    // the network and the client's own work took.
    const farm::MainManager* main = farm::MainManager::Singleton();
    const double held = main != nullptr ? main->loadingFillHeldSeconds : 0;
    std::printf("farm: %s after %.3f s (%.3f s less the loading bar's minimum fill of %.3f s): %s\n",
                outcome->kind == farm::app::StartupOutcome::Kind::Ready     ? "ready"
                : outcome->kind == farm::app::StartupOutcome::Kind::Blocked ? "blocked"
                                                                            : "failed",
                seconds, seconds - held, held, outcome->detail.c_str());
    std::fflush(stdout);
    return outcome->ExitStatus();
}

// Loads the scene and runs its frames: until --frames ran out, the game quits or, with
// --until-ready, the start-up's outcome (after which a screenshot waits for the windows'
// transitions to end). The exit status: --until-ready's, or 0.
int RunFrames(const Options& options, const Display& display) {
    std::optional<farm::app::StartupWatch> watch;
    if (options.untilReady)
        watch.emplace([](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        });
    engine::Scene::Current().Load();
    std::optional<farm::app::ScreenPoints> points;
    if (!options.screenPoints.empty()) points.emplace(options.screenPoints);

    // Headless runs step a fixed delta so that what they draw does not depend on the machine;
    // a run until the start-up is ready goes by the real clock, as the network does, and as fast
    // as the frames go.
    const bool manualClock = display.headless && !options.untilReady;
    engine::Time::UseManualClock(manualClock);
    const auto frameBudget =
        std::chrono::microseconds(1'000'000 / std::max(1, engine::Time::targetFrameRate()));
    std::optional<farm::app::StartupOutcome> outcome;
    std::chrono::steady_clock::time_point settleUntil;
    double outcomeSeconds = 0;
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        const auto begin = std::chrono::steady_clock::now();
        if (display.window) display.window->PumpEvents();
        engine::FrameLoop::RunFrame(manualClock ? HEADLESS_DELTA : -1.0f);
        if (engine::FrameLoop::quitRequested()) break;
        if (points) points->AfterFrame();
        if (watch && !outcome && (outcome = watch->Check())) {
            outcomeSeconds = watch->Elapsed();
            if (options.screenshot.empty()) break;
            settleUntil = std::chrono::steady_clock::now() + SCREENSHOT_SETTLE;
        }
        if (outcome && std::chrono::steady_clock::now() >= settleUntil) break;
        if (!display.headless || outcome)
            std::this_thread::sleep_until(begin + frameBudget);
        else if (options.untilReady)
            engine::HttpClient::Current().Wait(std::chrono::duration_cast<std::chrono::microseconds>(
                begin + HEADLESS_FRAME_FLOOR - std::chrono::steady_clock::now()));
    }
    return watch ? ReportStartup(outcome, outcomeSeconds, options.frames) : 0;
}

// The scene and the engine's services end; the device store is written and the local server stops.
void Shutdown(sandbox::Server* embedded) {
    engine::Scene::Current().Clear();
    engine::UISystem::Uninstall();
    engine::RenderSystem::Reset();
    engine::Runtime::Shutdown();
    engine::DeviceStore::Current().Save();
    if (embedded) embedded->Stop();
}

int Run(const Options& options) {
    OpenDataAhead(options);
    const farm::app::Deployment deployment = farm::app::LoadDeployment(
        options.configFile.empty() ? farm::app::DefaultConfigFile() : options.configFile);
    std::unique_ptr<sandbox::Server> embedded;
    if (const int status = ConfigureServer(options, deployment, embedded)) return status;
    InstallRuntime(deployment);
    ReadSceneAhead(options);
    const Display display = OpenDisplay(options);
    SetSceneBuilder(options);
    int status = RunFrames(options, display);
    if (!options.screenshot.empty() && !WriteScreenshot(*display.renderer, options.screenshot) && status == 0)
        status = 1;
    Shutdown(embedded.get());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto error = farm::app::ParseOptions(args, options)) {
        std::fprintf(stderr, "farm: %s\n%s", error->c_str(), farm::app::UsageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(farm::app::UsageText().c_str(), stdout);
        return 0;
    }
    if (!engine::Log::SetLevel(options.logLevel)) {
        std::fprintf(stderr, "farm: unknown log level '%s'\n", options.logLevel.c_str());
        return 2;
    }
    if (!options.headless) {
        if (const auto message =
                farm::app::NoDisplayMessage([](const char* name) { return std::getenv(name); })) {
            std::fputs(message->c_str(), stderr);
            return 1;
        }
    }
    SetHeapGrowth();
    return Run(options);
}
