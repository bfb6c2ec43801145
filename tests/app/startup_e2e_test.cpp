// The whole start-up of the game scene against the local game server over real loopback sockets:
// a new player, a returning one, the failures the error window handles, the update window and
// the restart after a long pause. The clock is manual (game time runs ahead of the wall clock),
// the network is real.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <boost/json.hpp>

#include "app/startup_watch.h"
#include "engine/assets/bundle_cache.h"
#include "engine/assets/resources.h"
#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/render/recording_renderer.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"
#include "engine/services/analytics_service.h"
#include "engine/store/data_dir.h"
#include "engine/store/device_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/core/audio_manager.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/net/platform_hooks.h"
#include "game/net/socket_connection_manager.h"
#include "game/net/www_manager.h"
#include "game/progression/update_reward_behaviour.h"
#include "game/records/statics.h"
#include "game/shop/daily_bonus_5day_ui_behaviour.h"
#include "game/ui/hint_ui_behaviour.h"
#include "game/ui/settings_ui.h"
#include "game/ui/text_util.h"
#include "game/ui/ui_manager.h"
#include "game/ui/window_set.h"
#include "game/wiring/game_scene.h"
#include "sandbox/config.h"
#include "sandbox/faults.h"
#include "sandbox/server.h"
#include "tests/common/farm_session.h"
#include "tests/common/recording_http_client.h"

namespace {

namespace fs = std::filesystem;
using farm::MainManager;
using farm::UIManager;
using farm::WWWManager;
using farm::app::StartupOutcome;
using Kind = StartupOutcome::Kind;

constexpr float DT = 1.0f / 30.0f;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of one field of a URL's query; "<absent>" when it has none.
std::string QueryField(const std::string& url, std::string_view name) {
    return farm_test::FarmSession::QueryField(url, name).value_or("<absent>");
}

class StartupEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        m_Dir = fs::temp_directory_path() / ("farm_startup_e2e_" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        engine::ResetStatics();
        farm::ResetGameStatics();
        engine::Time::UseManualClock(true);
        engine::Log::SetLevel(engine::LogLevel::Warning);

        engine::RuntimeSettings runtime;
        runtime.resourceRoot = FARM_RESOURCE_DIR;
        runtime.audio = true;
        engine::Runtime::Install(runtime);
        engine::HttpClient::SetCurrent(&client);
        engine::RenderSystem::SetBackend(std::make_shared<engine::RecordingRenderer>());
        engine::UISystem::Install();
        engine::DeviceStore::SetCurrent(engine::DeviceStore::Open(m_Dir / "device.sqlite"));
        // The data folder and the bundle cache of this test alone: nothing is read from or left
        // in the user's folders, and no test finds bundles an earlier one downloaded.
        engine::SetDataDir(m_Dir / "data");
        m_Bundles = std::make_unique<engine::BundleCache>(m_Dir / "bundles");
        WWWManager::bundleCache = m_Bundles.get();

        fixtures = m_Dir / "fixtures";
        fs::copy(fs::path(FARM_SANDBOX_DIR) / "fixtures/starter", fixtures);
        engine::Scene::Current().SetBuilder([] { farm::BuildGameScene(); });
    }

    void TearDown() override {
        watch.reset();
        engine::ResetStatics();
        farm::ResetGameStatics();
        m_Bundles.reset();
        if (server) server->Stop();
        server.reset();
        fs::remove_all(m_Dir);
    }

    // The local server on free ports, serving the (possibly edited) copy of the starter world.
    void StartServer() {
        std::string error;
        auto config = sandbox::LoadConfigFile(std::string(FARM_SANDBOX_DIR) + "/sandbox.conf", &error);
        ASSERT_TRUE(config) << error;
        config->httpPort = 0;
        config->wsPort = 0;
        config->dataDir = m_Dir / "server";
        config->fixturesDir = fixtures;
        config->filesDir = FARM_SANDBOX_FILES;
        server = std::make_unique<sandbox::Server>(*config);
        const auto ports = server->Start();
        ASSERT_TRUE(ports);
        WWWManager::Configure(server->BaseUrl(), server->Salt());
        farm::SocketConnectionManager::Configure("ws://127.0.0.1:" + std::to_string(ports->ws) + "/");
    }

    // Builds the game scene and follows its start-up.
    void Launch() {
        Watch();
        engine::Scene::Current().Load();
    }
    // After a restart was asked for: runs the frame whose end reloads the scene, then follows the
    // new start-up.
    void Relaunch() {
        watch.reset();
        ASSERT_TRUE(engine::Scene::Current().reloadRequested());
        engine::FrameLoop::RunFrame(DT);
        ASSERT_FALSE(engine::Scene::Current().reloadRequested());
        Watch();
    }
    void Watch() {
        watch.emplace([this](std::string_view line) { steps.emplace_back(line.substr(line.find(']') + 2)); });
    }

    // Runs frames until `done` holds; the bound only keeps a broken start-up from hanging.
    bool RunUntil(const std::function<bool()>& done, double seconds = 60) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            engine::FrameLoop::RunFrame(DT);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }

    StartupOutcome RunToOutcome() {
        std::optional<StartupOutcome> outcome;
        EXPECT_TRUE(RunUntil([&] { return (outcome = watch->Check()).has_value(); }));
        return outcome.value_or(StartupOutcome{Kind::Failed, "no outcome"});
    }

    // The requests sent since the last clear, by command ("uid.php", "save_log.php", a url_path,
    // a flag command, or "data" for the player-data load).
    std::vector<std::string> Commands() const {
        std::vector<std::string> out;
        for (const auto& request : client.requests) {
            const std::string& url = request.url;
            if (url.find("uid.php") != std::string::npos && url.find("get_user") == std::string::npos) {
                out.push_back("uid.php");
            } else if (url.find("save_log.php") != std::string::npos) {
                out.push_back("save_log.php");
            } else if (url.find("over_http.php") != std::string::npos) {
                const std::string path = QueryField(url, "url_path");
                if (path != "<absent>")
                    out.push_back(path);
                else if (QueryField(url, "start") == "1")
                    out.push_back("start");
                else if (QueryField(url, "register") == "1")
                    out.push_back("register");
                else if (QueryField(url, "save_settings") == "1")
                    out.push_back("save_settings");
                else if (QueryField(url, "uid") != "<absent>" && url.find("?uid=") != std::string::npos)
                    out.push_back("data");
            }
        }
        return out;
    }

    std::string StoredUid() const {
        return engine::DeviceStore::Current().GetString(WWWManager::KEY_UID, "");
    }
    std::string StoredUHash() const {
        return engine::DeviceStore::Current().GetString(WWWManager::KEY_UHASH, "");
    }

    // The restart offer's button, as the player taps it.
    void TapRestart() {
        UIManager* ui = UIManager::Singleton();
        ASSERT_NE(ui, nullptr);
        engine::GameObject* overlay = ui->errorUI.Get();
        ASSERT_NE(overlay, nullptr);
        auto* button = overlay->GetComponentInChildren<engine::Button>(true);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->gameObject()->activeInHierarchy());
        button->onClick.Invoke();
        Relaunch();
    }

    // The error overlay shows the restart button and stands above every other shown child of
    // the canvas.
    static bool RestartOfferOnTop() {
        UIManager* ui = UIManager::Singleton();
        engine::GameObject* overlay = ui ? ui->errorUI.Get() : nullptr;
        if (overlay == nullptr || !overlay->activeInHierarchy()) return false;
        auto* button = overlay->GetComponentInChildren<engine::Button>(true);
        if (button == nullptr || !button->gameObject()->activeInHierarchy()) return false;
        engine::Transform* canvas = overlay->transform()->parent();
        for (int i = overlay->transform()->GetSiblingIndex() + 1; i < canvas->childCount(); ++i)
            if (canvas->GetChild(i)->gameObject()->activeInHierarchy()) return false;
        return true;
    }

    // A returning player: a first run accepts the terms, then the scene restarts.
    void RunNewPlayerAndAccept() {
        StartServer();
        Launch();
        const StartupOutcome first = RunToOutcome();
        ASSERT_EQ(first.detail, "terms window");
        farm::TermsUIBehaviour* terms = UIManager::Singleton()->termsUI.Get();
        ASSERT_NE(terms, nullptr);
        ASSERT_NE(terms->button.Get(), nullptr);
        terms->button->onClick.Invoke();
        // The acceptance is uploaded with the player's state; a restart before its transfer ends
        // would cancel it.
        ASSERT_TRUE(RunUntil(
            [this] { return MainManager::Singleton()->isInitialized() && client.ActiveCount() == 0; }));
    }

    farm_test::RecordingHttpClient client;
    std::unique_ptr<sandbox::Server> server;
    std::optional<farm::app::StartupWatch> watch;
    std::vector<std::string> steps;
    fs::path fixtures;

private:
    fs::path m_Dir;
    std::unique_ptr<engine::BundleCache> m_Bundles;
};

const std::vector<std::string> CHAIN = {"Settings/get",    "Settings/locale", "data",
                                        "Shop/get",        "Sklad/get_sklad", "Tasks/get_data",
                                        "Achievement/get", "Chef/get",        "CommisVoyageur/get"};

// The framework's windows and the game's windows that only a tap or the initialisation opens are
// built when the start-up's last reply starts the initialisation, each where a build at once puts
// it: after the upper curtain, before the update window, in their install order, every other
// child of the canvas keeping its order; the window manager knows each of them once the start-up
// is over.
TEST_F(StartupEndToEnd, TheWindowsBuiltDuringTheStartUpStandInTheirPlacesOnTheCanvas) {
    std::vector<std::string> later(farm::FrameworkWindowTemplates().begin(),
                                   farm::FrameworkWindowTemplates().end());
    const std::vector<std::string> game = {
        "default_production",   "default_storage_upgrade", "default_storage_upgrade_complete",
        "default_chef",         "default_chef_hint",       "default_unlock_fishing_spot",
        "default_fishing",      "default_storage",         "default_production_upgrade",
        "default_animal_house", "default_unlock",          "default_land_unlocked",
        "default_shop",         "default_inventory",
    };
    later.insert(later.end(), game.begin(), game.end());
    const auto children = [] {
        std::vector<std::string> names;
        engine::Transform* canvas = UIManager::Singleton()->canvas->transform();
        for (int i = 0; i < canvas->childCount(); ++i)
            names.push_back(canvas->GetChild(i)->gameObject()->name);
        return names;
    };
    StartServer();
    Launch();
    UIManager* ui = UIManager::Singleton();
    ASSERT_NE(ui, nullptr);
    std::vector<std::string> expected = children();
    for (const std::string& name : later)
        EXPECT_EQ(std::count(expected.begin(), expected.end(), name), 0)
            << name << " built before the first frame";
    const auto update = std::find(expected.begin(), expected.end(), "default_update_reward_info");
    ASSERT_NE(update, expected.end());
    expected.insert(update, later.begin(), later.end());

    const StartupOutcome outcome = RunToOutcome();
    EXPECT_EQ(outcome.kind, Kind::Ready);
    EXPECT_EQ(children(), expected);
    for (const std::string& name : later) EXPECT_NE(ui->GetBaseUI(name), nullptr) << name;
    // The window manager's fields name them.
    for (const engine::ObjectHandle window :
         {ui->productionUI.handle(), ui->storageUI.handle(), ui->chefUI.handle(), ui->fishingUI.handle(),
          ui->animalHouseUI.handle(), ui->unlockUI.handle(), ui->landUnlockedUI.handle(), ui->shopUI.handle(),
          ui->inventoryUIBehaviour.handle()})
        EXPECT_NE(UIManager::ObjectOf(window), nullptr);
    EXPECT_TRUE(ui->hudUI && UIManager::ObjectOf(ui->hudUI->capacityUI.handle()))
        << "the HUD's pop-up is built with the HUD";
}

TEST_F(StartupEndToEnd, ANewPlayerIsRegisteredAcceptsTheTermsAndComesBackWithTheSameIdentity) {
    engine::DesktopAnalyticsService analytics;
    engine::DesktopCrashReporter crash;
    farm::GameAnalytics::SetServices(&analytics, &crash);
    StartServer();
    Launch();
    const StartupOutcome outcome = RunToOutcome();
    EXPECT_EQ(outcome.kind, Kind::Ready);
    EXPECT_EQ(outcome.detail, "terms window");

    // The identity was fetched once and kept in the device store.
    const std::string uid = StoredUid();
    EXPECT_EQ(uid.size(), 10u);
    EXPECT_EQ(StoredUHash().size(), 32u);
    // Crash reports carry the player's uid, whichever of analytics and the identity came first.
    EXPECT_EQ(crash.UserId(), uid);
    std::vector<std::string> expected = {"uid.php", "start", "register"};
    expected.insert(expected.end(), CHAIN.begin(), CHAIN.end());
    EXPECT_EQ(Commands(), expected);
    for (const char* step : {"identity", "user check: new player", "registration", "configuration",
                             "salesman", "start bundle", "main bundle", "terms window"})
        EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;
    MainManager* main = MainManager::Singleton();
    EXPECT_FALSE(main->isInitialized());
    EXPECT_FALSE(farm::AudioManager::Singleton()->ambienceAudioSource.IsPlaying());

    // Only a tap on the accepting button ends the start-up; the music begins.
    UIManager::Singleton()->termsUI->button->onClick.Invoke();
    // The acceptance travels with the player's state; the restart below must not cancel it.
    ASSERT_TRUE(RunUntil([&] { return main->isInitialized() && client.ActiveCount() == 0; }));
    EXPECT_TRUE(farm::AudioManager::Singleton()->ambienceAudioSource.IsPlaying());
    const auto commands = Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "save_settings"), commands.end());

    // The next run reuses the stored identity, is not registered again and, with the terms
    // accepted on the server, ends the start-up by itself.
    client.requests.clear();
    steps.clear();
    MainManager::RestartGame();
    Relaunch();
    const StartupOutcome again = RunToOutcome();
    EXPECT_EQ(again.kind, Kind::Ready);
    EXPECT_EQ(again.detail, "end of start-up");
    expected = {"start"};
    expected.insert(expected.end(), CHAIN.begin(), CHAIN.end());
    EXPECT_EQ(Commands(), expected);
    EXPECT_EQ(StoredUid(), uid);
    EXPECT_NE(std::find(steps.begin(), steps.end(), "user check: registered"), steps.end());
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "registration"), 0);
}

// Each failure of a start-up load ends the start-up with the restart offer and an error log
// without credentials; the restart starts again from the scene and, with the fault gone, ends.
TEST_F(StartupEndToEnd, AFailedLoadOffersTheRestartAndTheRestartStartsAgain) {
    struct Case {
        const char* name;
        const char* target;
        sandbox::Fault fault;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"status false", "Shop/get", {.statusFalse = true}, "Server_False"},
        {"reply cut short on every try", "Tasks/get_data", {.cutAfter = 40, .times = 0}, "Internet"},
        {"reply that is no JSON", "Settings/locale", {.body = "<html>Bad gateway</html>"}, "Parse"},
        {"error key", "Chef/get", {.error = "maintenance"}, "Server_Error"},
        {"connection dropped on every try", "Achievement/get", {.drop = true, .times = 0}, "Internet"},
    };
    RunNewPlayerAndAccept();
    const std::string uid = StoredUid(), uhash = StoredUHash();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->Faults().ClearAll();
        server->Faults().Script(c.target, c.fault);
        client.requests.clear();
        MainManager::RestartGame();
        Relaunch();
        const StartupOutcome failed = RunToOutcome();
        EXPECT_EQ(failed.kind, Kind::Failed);
        EXPECT_EQ(failed.detail, c.code);
        EXPECT_FALSE(MainManager::Singleton()->isInitialized());

        // The error log went out, and its failed address carries no credentials.
        ASSERT_TRUE(RunUntil(
            [&] {
                const auto commands = Commands();
                return std::find(commands.begin(), commands.end(), "save_log.php") != commands.end();
            },
            10));
        for (const auto& request : client.requests) {
            if (request.url.find("save_log.php") == std::string::npos) continue;
            for (const auto& [name, value] : request.form) {
                EXPECT_EQ(value.find(uhash), std::string::npos) << name;
                if (name == "lastUrl") {
                    EXPECT_EQ(QueryField(value, "hash"), "<absent>");
                }
            }
        }
        // Nothing the player had is lost.
        EXPECT_EQ(StoredUid(), uid);
        EXPECT_EQ(StoredUHash(), uhash);

        server->Faults().ClearAll();
        TapRestart();
        const StartupOutcome restarted = RunToOutcome();
        EXPECT_EQ(restarted.kind, Kind::Ready);
        EXPECT_EQ(restarted.detail, "end of start-up");
    }
}

// Failures that end the start-up: the restart offer comes up with the class of the failure the
// window acted on, and for many frames after it stays up above every window while the rest of
// the start-up goes on behind it, and the watch keeps reporting that failure.
TEST_F(StartupEndToEnd, TheRestartOfferStaysUpAboveEveryWindowAfterAStartUpFailure) {
    struct Case {
        const char* name;
        const char* target;
        sandbox::Fault fault;
        bool newPlayer;
    };
    const std::vector<Case> cases = {
        {"an error status with a JSON body on the configuration",
         "Settings/get",
         {.httpStatus = 503, .times = 0},
         false},
        {"an error status with a JSON body on the player data",
         "data",
         {.httpStatus = 500, .times = 0},
         false},
        {"a failed bundle download",
         "file_assets/test/platforms/Android/116/versionstart.txt",
         {.httpStatus = 404, .times = 0},
         false},
        {"a dropped identity request for a new player", "uid.php", {.drop = true, .times = 0}, true},
    };
    RunNewPlayerAndAccept();
    const std::string uid = StoredUid(), uhash = StoredUHash();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new start-up from the scene with the fault in place, without the bundles a previous
        // run kept, as the process's first start-up would be.
        server->Faults().ClearAll();
        server->Faults().Script(c.target, c.fault);
        if (c.newPlayer) {
            engine::DeviceStore::Current().DeleteKey(WWWManager::KEY_UID);
            engine::DeviceStore::Current().DeleteKey(WWWManager::KEY_UHASH);
        }
        MainManager::m_StaticAssetBundleStart.reset();
        MainManager::m_StaticAssetBundle.reset();
        MainManager::RestartGame();
        Relaunch();
        const StartupOutcome failed = RunToOutcome();
        EXPECT_EQ(failed.kind, Kind::Failed);
        EXPECT_EQ(failed.detail, "Internet");
        UIManager* ui = UIManager::Singleton();
        ASSERT_TRUE(ui->restartOfferReport());
        EXPECT_EQ(ui->restartOfferReport()->code, UIManager::ErrorCode::Internet);
        // The window shows the internet text of the texts in force when it acted, and keeps it.
        const std::string shown = ui->errorUIDescText->text();
        EXPECT_EQ(
            shown,
            farm::LocalizationManager::Singleton()->GetText("ERROR_WINDOW_INTERNET_DESC").value_or("<none>"));
        for (int frame = 0; frame < 600; ++frame) {
            engine::FrameLoop::RunFrame(DT);
            if (frame % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const std::optional<StartupOutcome> still = watch->Check();
            ASSERT_TRUE(still.has_value()) << "frame " << frame;
            ASSERT_EQ(still->kind, Kind::Failed) << "frame " << frame;
            ASSERT_EQ(still->detail, "Internet") << "frame " << frame;
            ASSERT_TRUE(ui->isRestartOffered()) << "frame " << frame;
            ASSERT_TRUE(RestartOfferOnTop()) << "frame " << frame;
        }
        EXPECT_EQ(ui->errorUIDescText->text(), shown);
        if (!c.newPlayer) {
            EXPECT_EQ(StoredUid(), uid);
            EXPECT_EQ(StoredUHash(), uhash);
        }
        server->Faults().ClearAll();
        TapRestart();
        const StartupOutcome restarted = RunToOutcome();
        EXPECT_EQ(restarted.kind, Kind::Ready);
        if (c.newPlayer) {
            // The new identity belongs to a new player, who still has the terms to accept.
            EXPECT_EQ(restarted.detail, "terms window");
            UIManager::Singleton()->termsUI->button->onClick.Invoke();
            ASSERT_TRUE(RunUntil([] { return MainManager::Singleton()->isInitialized(); }));
        } else {
            EXPECT_EQ(restarted.detail, "end of start-up");
        }
    }
}

// The game scene carries text fitting, the tooltip and the touch bursts, and they act in play.
TEST_F(StartupEndToEnd, TheGameSceneFitsTextsShowsTheTooltipAndBurstsAtEveryTouch) {
    RunNewPlayerAndAccept();
    UIManager* ui = UIManager::Singleton();

    // Text fitting: a long line in a small box gets the game font at a size that fits it.
    farm::TextUtil* util = farm::TextUtil::Singleton();
    ASSERT_NE(util, nullptr);
    ASSERT_NE(util->gameFont, nullptr);
    engine::RectTransform* box = engine::CreateUIRect("FitProbe", ui->canvas->transform());
    box->SetSizeDelta({200, 40});
    auto* text = box->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(40);
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(10);
    text->SetResizeTextMaxSize(40);
    farm::TextUtil::SetText(text, "Harvest the wheat before the rain comes");
    EXPECT_EQ(text->text(), "Harvest the wheat before the rain comes");
    EXPECT_EQ(text->font(), util->gameFont);
    EXPECT_LT(text->fontSize(), 40);
    EXPECT_GE(text->fontSize(), 10);

    // The tooltip: shown above its element with its texts, hidden again.
    farm::HintUIBehaviour* hint = ui->hintUI.Get();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->gameObject()->activeSelf());
    hint->ActivateCustomText("Barn", "Keeps your goods", box, true);
    engine::FrameLoop::RunFrame(DT);
    EXPECT_TRUE(hint->gameObject()->activeInHierarchy());
    ASSERT_EQ(hint->textUIs.size(), 2u);
    EXPECT_EQ(hint->textUIs[1]->text(), "Keeps your goods");
    EXPECT_GT(hint->rectTransform->position().y, box->position().y);
    hint->Deactivate();
    EXPECT_FALSE(hint->gameObject()->activeSelf());

    // A press leaves a burst where it touched, which goes away by itself.
    engine::Transform* touches = ui->canvas->transform()->Find("TouchParticles");
    ASSERT_NE(touches, nullptr);
    const int idle = touches->childCount();
    engine::Input::PointerDown(0, {400, 300});
    engine::FrameLoop::RunFrame(DT);
    EXPECT_EQ(touches->childCount(), idle + 1);
    engine::Input::PointerUp(0, {400, 300});
    ASSERT_TRUE(RunUntil([&] { return touches->childCount() == idle; }, 10));

    // One text-fitting component for the run: a restart keeps it and adds no second one.
    MainManager::RestartGame();
    Relaunch();
    RunToOutcome();
    EXPECT_EQ(engine::FindObjectsOfType<farm::TextUtil>(true).size(), 1u);
    EXPECT_EQ(farm::TextUtil::Singleton(), util);
    EXPECT_TRUE(UIManager::Singleton()->hintUI);
}

TEST_F(StartupEndToEnd, AnUnreachableServerEndsInTheRestartOfferWithTheIdentityKept) {
    StartServer();
    engine::DeviceStore::Current().SetString(WWWManager::KEY_UID, "1234567890");
    engine::DeviceStore::Current().SetString(WWWManager::KEY_UHASH, "feedfacefeedfacefeedfacefeedface");
    const std::string base = server->BaseUrl();
    server->Stop();
    WWWManager::Configure(base, server->Salt());
    Launch();
    const StartupOutcome outcome = RunToOutcome();
    EXPECT_EQ(outcome.kind, Kind::Failed);
    EXPECT_EQ(outcome.detail, "Internet");
    // Every try of the user check was made before giving up.
    const auto commands = Commands();
    EXPECT_GE(std::count(commands.begin(), commands.end(), "start"), 1);
    EXPECT_EQ(StoredUid(), "1234567890");
    EXPECT_EQ(StoredUHash(), "feedfacefeedfacefeedfacefeedface");
}

// After the start-up, on the player's own farm, a failure is repaired: data, inventory and
// quests are reloaded and the game goes on; only when every attempt fails is the restart offered.
TEST_F(StartupEndToEnd, AfterTheStartUpAFailureIsRepairedUntilTheAttemptsRunOut) {
    RunNewPlayerAndAccept();
    UIManager* ui = UIManager::Singleton();
    WWWManager* www = WWWManager::Singleton();

    server->Faults().Script("Chef/get", {.statusFalse = true});
    client.requests.clear();
    www->LoadChef([](const engine::JsonNode&) {});
    ASSERT_TRUE(RunUntil([&] { return !ui->errorReports.empty(); }));
    // The overlay shows while the attempt runs and goes away once the state is rebuilt.
    EXPECT_TRUE(ui->errorUI->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return !ui->isErrorFixRunning() && !ui->errorUI->activeSelf(); }));
    EXPECT_EQ(ui->errorFixes(), 0);
    EXPECT_FALSE(ui->isRestartOffered());
    auto commands = Commands();
    for (const char* reload : {"data", "Sklad/get_sklad", "Tasks/get_data"})
        EXPECT_NE(std::find(commands.begin(), commands.end(), reload), commands.end()) << reload;
    EXPECT_TRUE(MainManager::Singleton()->isInitialized());

    // With the player-data load failing as well, every further attempt fails.
    server->Faults().Script("data", {.statusFalse = true, .times = 0});
    server->Faults().Script("Chef/get", {.statusFalse = true, .times = 0});
    www->LoadChef([](const engine::JsonNode&) {});
    ASSERT_TRUE(RunUntil([&] { return ui->isRestartOffered(); }, 90));
    EXPECT_EQ(ui->errorFixes(), MainManager::Singleton()->settings.connection_retry_times + 1);
    EXPECT_FALSE(StoredUid().empty());
}

TEST_F(StartupEndToEnd, ANewerClientBlocksTheGameWithTheUpdateWindow) {
    boost::json::value settings = boost::json::parse(ReadFile(fixtures / "settings.json"));
    settings.as_object()["settings"].as_object()["settings"].as_object()["release_version"] = 120;
    std::ofstream(fixtures / "settings.json") << boost::json::serialize(settings);
    StartServer();
    Launch();
    const StartupOutcome outcome = RunToOutcome();
    EXPECT_EQ(outcome.kind, Kind::Blocked);
    EXPECT_EQ(outcome.detail, "update window");
    EXPECT_TRUE(UIManager::Singleton()->updateRewardInfoActive);
    // It never ends the start-up, however long the game runs.
    engine::FrameLoop::RunFrames(120, DT);
    EXPECT_FALSE(MainManager::Singleton()->isInitialized());
    EXPECT_TRUE(UIManager::Singleton()->updateRewardInfoBehaviour->gameObject()->activeInHierarchy());
}

TEST_F(StartupEndToEnd, ALongPauseRestartsTheGameOnResumeAndAShortOneDoesNot) {
    RunNewPlayerAndAccept();
    const int limit = MainManager::Singleton()->settings.pause_limit;
    ASSERT_GT(limit, 0);

    // A short pause only covers the game while paused.
    engine::FrameLoop::SetPaused(true);
    engine::FrameLoop::RunFrame(static_cast<float>(limit) / 2);
    engine::FrameLoop::SetPaused(false);
    engine::FrameLoop::RunFrames(3, DT);
    const engine::Ref<MainManager> before(MainManager::Singleton());
    EXPECT_TRUE(before.Get() != nullptr && before->isInitialized());

    client.requests.clear();
    engine::FrameLoop::SetPaused(true);
    engine::FrameLoop::RunFrame(static_cast<float>(limit) + 5);
    engine::FrameLoop::SetPaused(false);
    Relaunch();
    const StartupOutcome outcome = RunToOutcome();
    EXPECT_EQ(before.Get(), nullptr);  // the scene was reloaded
    EXPECT_EQ(outcome.detail, "end of start-up");
    const auto commands = Commands();
    EXPECT_EQ(commands.front(), "start");
}

}  // namespace
