// The start-up of MainManager: scene start, the identity, the request chain and the
// initialisation that ends the start-up.

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <optional>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

#include "engine/core/held_effects.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/json/record.h"
#include "engine/store/device_store.h"
#include "game/core/audio_manager.h"
#include "game/core/catalogue.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/startup_pictures.h"
#include "game/core/time_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/chef_behaviour.h"
#include "game/farming/kind_assets_ahead.h"
#include "game/farming/storages_manager.h"
#include "game/map/camera_manager.h"
#include "game/map/depth_order.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/template_copies.h"
#include "game/map/terrain_manager.h"
#include "game/net/platform_hooks.h"
#include "game/net/socket_connection_manager.h"
#include "game/net/www_manager.h"
#include "game/orders/market_stand_behaviour.h"
#include "game/orders/order_board_behaviour.h"
#include "game/orders/parcel_receive_ui_behaviour.h"
#include "game/orders/salesman_behaviour.h"
#include "game/progression/quests_manager.h"
#include "game/progression/tutorial_manager.h"
#include "game/records/settings.h"
#include "game/shop/ad_manager.h"
#include "game/shop/bank_manager.h"
#include "game/shop/daily_bonus_5day_ui_behaviour.h"
#include "game/shop/offer_manager.h"
#include "game/shop/outmap_fortune_wheel_behaviour.h"
#include "game/social/social_ui_behaviour.h"
#include "game/ui/fill_ui_behaviour.h"
#include "game/ui/preloader_ui_behaviour.h"
#include "game/ui/text_util.h"
#include "game/ui/ui_manager.h"
#include "game/wiring/game_scene.h"

namespace farm {

namespace {

// The catalogue's kinds whose lookups one frame of the loading bar's fill makes ahead: about 2 ms
// of the main thread on the large world.
constexpr std::size_t KINDS_AHEAD_PER_FRAME = 250;

// The manager an initialisation step works on; when it is missing the step is skipped and the log
// names both, at every start-up.
template <class T>
T* StepManager(std::string_view step) {
    T* manager = T::Singleton();
    if (manager == nullptr)
        engine::Log::Warning("Initialisation: ", step, " skipped: ", engine::detail::ClassName(typeid(T)),
                             " is missing");
    return manager;
}

// The text of a key, or nothing when the texts are not there.
template <class... A>
std::string Text(std::string_view key, const A&... args) {
    LocalizationManager* texts = LocalizationManager::Singleton();
    if (texts == nullptr) return std::string(key);
    if constexpr (sizeof...(A) == 0)
        return texts->GetText(key).value_or(std::string());
    else
        return texts->GetText(key, args...).value_or(std::string());
}

// A reply callback that reaches this MainManager only while it exists (a restart destroys it).
template <class F>
WWWManager::ReplyCallback Handler(MainManager* self, F member) {
    return [ref = engine::Ref<MainManager>(self), member](const engine::JsonNode& reply) {
        if (MainManager* main = ref.Get()) (main->*member)(reply);
    };
}

// The heap the farm's build takes, faulted in ahead. Steps 3 to 7 allocate about 17 MB on a large
// farm, nearly all of it fresh heap whose pages each cost a fault on first touch (a few
// microseconds each on a virtual machine: about 12 ms of those frames). While the loading bar
// fills the main thread is idle, so it touches 20 MB of heap once (the steps' share, and what
// the work made in the fill ahead of its step holds until then: the parts of the player's
// state, the kinds' lookups) and gives it back to the allocator, which is told to keep that
// much free at the top of the heap (M_TOP_PAD) instead of returning it to the system; at the
// end of the initialisation the allocator's default comes back (a start-up that never ends,
// waiting on a failed bundle, keeps at most that much free heap). Setting M_TOP_PAD also ends
// glibc's dynamic mmap threshold for the rest of the run (the threshold stays where it stands).
// Nothing else changes: the memory is ordinary free heap. Only for glibc's own allocator; under
// a sanitizer's allocator it does nothing.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define FARM_HEAP_AHEAD 1
#endif

#ifdef FARM_HEAP_AHEAD
constexpr std::size_t HEAP_AHEAD_BYTES = std::size_t{20} << 20;
// Pieces below the allocator's smallest mmap threshold (128 KiB), so that they come from the heap.
constexpr std::size_t HEAP_AHEAD_PIECE = std::size_t{60} << 10;
constexpr int DEFAULT_TOP_PAD = 128 * 1024;  // glibc's documented default
#endif

void FaultInHeapAhead() {
#ifdef FARM_HEAP_AHEAD
    if (mallopt(M_TOP_PAD, static_cast<int>(HEAP_AHEAD_BYTES)) == 0) return;
    const long pageSize = sysconf(_SC_PAGESIZE);
    const std::size_t page = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
    std::vector<void*> pieces;
    pieces.reserve(HEAP_AHEAD_BYTES / HEAP_AHEAD_PIECE);
    for (std::size_t total = 0; total < HEAP_AHEAD_BYTES; total += HEAP_AHEAD_PIECE) {
        void* piece = std::malloc(HEAP_AHEAD_PIECE);
        if (piece == nullptr) break;
        auto* bytes = static_cast<volatile unsigned char*>(piece);
        for (std::size_t at = 0; at < HEAP_AHEAD_PIECE; at += page) bytes[at] = 0;
        pieces.push_back(piece);
    }
    // The last piece lies next to the top of the heap: freed from the end, each joins it.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) std::free(*it);
#endif
}

void EndHeapAhead() {
#ifdef FARM_HEAP_AHEAD
    mallopt(M_TOP_PAD, DEFAULT_TOP_PAD);
#endif
}

}  // namespace

// --- the loading bar ----------------------------------------------------------------------------

void MainManager::IncLoadingProgress() {
    loadingProgressValue += 1;
    UpdateLoadingScreen();
}

void MainManager::SetLoadingText(std::string text) {
    loadingProgressText = std::move(text);
    UpdateLoadingScreen();
}

void MainManager::UpdateLoadingScreen() {
    if (FillUIBehaviour* bar = loadingProgressSlider.Get()) {
        bar->maxValue = loadingProgressExceptAssets + loadingProgressForAssets;
        bar->SetValue(loadingProgressValue);
        bar->gameObject()->SetActive(loadingProgressShown);
    }
    if (engine::Text* line = loadingProgressTextUI.Get()) line->SetText(loadingProgressText);
    if (engine::Text* uid = uidTextUI.Get()) {
        uid->SetText(uidText);
        uid->gameObject()->SetActive(uidTextShown);
    }
    if (engine::Text* version = versionTextUI.Get()) version->SetText(versionText);
}

// --- scene start ------------------------------------------------------------------------------

void GameStartUp::StartUp(MainManager& main) {
    main.StartUpAwake();
}

void MainManager::StartUpAwake() {
    InstallServerLinks();
    InstallSubsystemLinks();
    if (LocalizationManager* texts = LocalizationManager::Singleton()) texts->Initialize(engine::JsonNode());
    if (HudUIBehaviour* hud = HudUIBehaviour::Singleton())
        m_SocialButtonDefaultPosition = hud->socialButtonPosition;
    for (const auto& root : engine::Scene::Current().roots()) {
        root->Visit([](engine::GameObject& object) {
            if (object.name == "CenterSpriteRenderer") engine::Destroy(&object);
            return true;
        });
    }
    versionText = VersionString(VERSION_CODE, false);
    isLoading = true;
    // The desktop build has no on-screen keyboard whose input line could be hidden.
    TextUtil::ResetStaticParams();
    if (AudioManager* audio = AudioManager::Singleton()) audio->Initialize();
    UIManager* ui = UIManager::Singleton();
    if (ui != nullptr)
        if (PreloaderUIBehaviour* preloader = ui->startUI.Get()) preloader->Set();
    loadingProgressValue = 0;
    loadingProgressShown = false;
    if (FillUIBehaviour* bar = loadingProgressSlider.Get()) bar->Initialize();
    UpdateLoadingScreen();

    // Numbers and dates are written and read in the invariant ("en-US") form, whatever the
    // device's language.
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());

    if (AdManager* ads = AdManager::Singleton()) ads->CheckATT(true);
    if (!GameAnalytics::firebaseInitialized) GameAnalytics::InitializeFirebase();
    if (WWWManager* www = WWWManager::Singleton()) {
        www->LoadUID([ref = engine::Ref<MainManager>(this)] {
            if (MainManager* main = ref.Get()) main->BeginStart();
        });
    } else {
        engine::Log::Error("MainManager: no server client in the scene; the start-up cannot go on");
    }
}

void MainManager::InstallServerLinks() {
    WWWManager::CoreLinks& core = WWWManager::core;
    core.currentTime = [] {
        TimeManager* time = TimeManager::Singleton();
        return time ? time->currentTime() : engine::Time::realtimeSinceStartupAsDouble();
    };
    core.syncTime = [](const engine::JsonNode& reply) {
        if (TimeManager* time = TimeManager::Singleton()) time->SyncTime(reply);
    };
    core.languageSname = [] {
        LocalizationManager* texts = LocalizationManager::Singleton();
        return texts && !texts->langSname().empty() ? texts->langSname() : std::string("ENGLISH");
    };
    core.updateProfile = [](const engine::JsonNode& reply) {
        if (ProfileManager* profile = ProfileManager::Singleton()) profile->UpdateData(reply);
    };
    core.retrySettings = [] {
        MainManager* main = MainManager::Singleton();
        if (main == nullptr) return WWWManager::RetrySettings{};
        return WWWManager::RetrySettings{main->settings.connection_request_reload_times,
                                         main->settings.connection_request_reload_wait_interval};
    };
    core.visiting = [] {
        MainManager* main = MainManager::Singleton();
        return main != nullptr && main->visitingSomebody();
    };
    core.visitingUid = [] {
        MainManager* main = MainManager::Singleton();
        return main ? main->visiting_uid : std::string();
    };
    core.gridSize = [](std::string_view nameId) {
        MainManager* main = MainManager::Singleton();
        const engine::Vector2Int size = main ? main->GetSize(nameId) : engine::Vector2Int{1, 1};
        return std::pair<int, int>(size.x, size.y);
    };
    core.userInfoJson = [] {
        MainManager* main = MainManager::Singleton();
        return main ? main->myUserInfo.ToJsonText() : std::string("{}");
    };
}

// --- identity known ---------------------------------------------------------------------------

void MainManager::BeginStart() {
    OnStartupStep.Invoke("identity");
    WWWManager* www = WWWManager::Singleton();
    uidText = GetReadableUID(www->myUID);
    uidTextShown = true;
    loadingProgressShown = true;
    SetLoadingText({});

    www->Initialize();
    if (SocketConnectionManager* socket = SocketConnectionManager::Singleton()) socket->Initialize();
    www->CheckUser(www->myUID, Handler(this, &MainManager::OnUserChecked));

    const engine::Ref<MainManager> ref(this);
    if (!m_StaticAssetBundleStart) {
        www->LoadAssetBundle(
            [ref](std::shared_ptr<engine::AssetBundle> bundle) {
                if (MainManager* main = ref.Get()) main->OnLoadAssetBundleStart(std::move(bundle));
            },
            [ref](float progress) {
                if (MainManager* main = ref.Get()) main->OnLoadAssetBundleStartProgress(progress);
            },
            "start");
    } else {
        OnLoadAssetBundleStart(m_StaticAssetBundleStart);
    }
    if (!m_StaticAssetBundle) {
        www->LoadAssetBundle(
            [ref](std::shared_ptr<engine::AssetBundle> bundle) {
                if (MainManager* main = ref.Get()) main->OnLoadAssetBundle(std::move(bundle));
            },
            [ref](float progress) {
                if (MainManager* main = ref.Get()) main->OnLoadAssetBundleProgress(progress);
            },
            "");
    } else {
        OnLoadAssetBundle(m_StaticAssetBundle);
    }
    if (GameAnalytics::firebaseInitialized) GameAnalytics::SetUserId(www->myUID);
}

// --- the request chain ------------------------------------------------------------------------

bool MainManager::ChainReplyUsable(const engine::JsonNode& reply, std::string_view step,
                                   std::string_view label) {
    // The executor has reported these to the error window, which offers the restart.
    const bool reported =
        !reply.IsObject() || (reply.Has("status") && !reply["status"].AsBool(true)) || reply.Has("error");
    if (reported) {
        engine::Log::Warning("MainManager: the ", step, " reply failed; the start-up stops here: ",
                             reply.IsNone() ? std::string("no reply") : reply.ToString().substr(0, 200));
        // A text that reads as a plain value (an error page, a bare word) passes the executor's
        // checks: without a report here the start-up would stop silently on the loading screen.
        // Any report during the start-up puts up the restart offer, so an offer already up means
        // the executor has reported this failure.
        UIManager* ui = UIManager::Singleton();
        if (ui != nullptr && !ui->isRestartOffered())
            ui->ShowErroUI(UIManager::ErrorCode::Parse, std::string(step), reply.ToString(),
                           "the reply is no JSON object");
        return false;
    }
    OnStartupStep.Invoke(label.empty() ? step : label);
    return true;
}

void MainManager::OnUserChecked(const engine::JsonNode& reply) {
    const bool registered = reply["registered"].AsInt() != 0;
    // The step is named by what the check found; a returning player has no registration step.
    if (!ChainReplyUsable(reply, "user check",
                          registered ? "user check: registered" : "user check: new player"))
        return;
    if (registered) {
        m_RegistrationSent = false;
        OnUserRegistered(reply);
    } else {
        m_RegistrationSent = true;
        WWWManager::Singleton()->RegisterUser(Handler(this, &MainManager::OnUserRegistered));
    }
    IncLoadingProgress();
}

void MainManager::OnUserRegistered(const engine::JsonNode& reply) {
    // Called at once with the check's reply for a registered player: only a registration that
    // was sent is a step of its own.
    if (m_RegistrationSent && !ChainReplyUsable(reply, "registration")) return;
    WWWManager::Singleton()->LoadConfig(Handler(this, &MainManager::OnServerConfigLoaded));
    IncLoadingProgress();
}

void MainManager::OnServerConfigLoaded(const engine::JsonNode& reply) {
    if (!ChainReplyUsable(reply, "configuration")) return;
    m_JSONNodeConfig = reply["settings"];

    Config config;
    if (m_JSONNodeConfig.IsObject()) engine::FromJson(m_JSONNodeConfig, config);
    SetConfig(config);

    Settings fresh;
    if (m_JSONNodeConfig["settings"].IsObject()) engine::FromJson(m_JSONNodeConfig["settings"], fresh);
    fresh.ApplyFallbacks();
    settings = std::move(fresh);

    BaseProductionBehaviour::InitStaticValues(m_JSONNodeConfig);
    if (LocalizationManager* texts = LocalizationManager::Singleton()) texts->UpdateLang();
    WWWManager::Singleton()->LoadLocalization(Handler(this, &MainManager::OnServerLocalizationLoaded));
    IncLoadingProgress();

    std::optional<DateTime> date;
    if (reply.Has("date_format")) {
        date = DateTime::Parse(reply["date_format"].AsString());
        if (!date)
            engine::Log::Warning("MainManager: unreadable date_format \"", reply["date_format"].AsString(),
                                 "\"");
    }
    startTime = date.value_or(DateTime::LocalNow());
}

void MainManager::OnServerLocalizationLoaded(const engine::JsonNode& reply) {
    if (!ChainReplyUsable(reply, "texts")) return;
    if (LocalizationManager* texts = LocalizationManager::Singleton()) texts->Initialize(reply["locale"]);
    WWWManager::Singleton()->LoadData(Handler(this, &MainManager::OnServerDataLoaded));
    SetLoadingText(Text("PRELOADER_INITIALIZE_TEXT"));
    IncLoadingProgress();
}

void MainManager::OnServerDataLoaded(const engine::JsonNode& reply) {
    if (!ChainReplyUsable(reply, "player data")) return;
    m_JSONNodeData = reply;
    WWWManager::Singleton()->LoadInfo(Handler(this, &MainManager::OnServerInfoLoaded));
    IncLoadingProgress();
    InitializeBankAndOffers();
    AdManager::InitializeAdParameters(m_JSONNodeConfig);
}

void MainManager::OnServerInfoLoaded(const engine::JsonNode& reply) {
    if (!ChainReplyUsable(reply, "catalogue")) return;
    m_JSONNodeInfo = reply;
    WWWManager::Singleton()->LoadInventory(Handler(this, &MainManager::OnServerInventoryLoaded));
    IncLoadingProgress();
}

void MainManager::OnServerInventoryLoaded(const engine::JsonNode& reply) {
    if (!ChainReplyUsable(reply, "inventory")) return;
    m_JSONNodeInventory = reply;
    WWWManager::Singleton()->LoadQuests(Handler(this, &MainManager::OnServerQuestsLoaded));
    IncLoadingProgress();
}

void MainManager::OnServerQuestsLoaded(const engine::JsonNode& reply) {
    if (!ChainReplyUsable(reply, "quests")) return;
    m_JSONNodeQuests = reply;
    WWWManager::Singleton()->LoadAchievements(Handler(this, &MainManager::OnServerAchievementsLoaded));
    IncLoadingProgress();
}

void MainManager::OnServerAchievementsLoaded(const engine::JsonNode& reply) {
    if (!ChainReplyUsable(reply, "achievements")) return;
    m_JSONNodeAchievements = reply;
    WWWManager::Singleton()->LoadChef(Handler(this, &MainManager::OnLoadChef));
    IncLoadingProgress();
}

void MainManager::OnLoadChef(const engine::JsonNode& reply) {
    if (!ChainReplyUsable(reply, "chef")) return;
    m_JSONNodeChef = reply;
    WWWManager::Singleton()->LoadSalesman(Handler(this, &MainManager::OnLoadSalesman));
    IncLoadingProgress();
}

void MainManager::OnLoadSalesman(const engine::JsonNode& reply) {
    if (!ChainReplyUsable(reply, "salesman")) return;
    m_JSONNodeSalesman = reply;
    // The chain's eleventh unit comes before the initialisation notes the bar's base value.
    IncLoadingProgress();
    Initialize();
}

void MainManager::InitializeBankAndOffers() {
    const engine::JsonNode bank = m_JSONNodeData["Bank"];
    if (OfferManager* offers = OfferManager::Singleton()) {
        offers->Initialize();
        offers->ParseAllOffers(bank["xxx"]);
        offers->ParseActiveOffers(bank["xOffer"]);
    }
    if (BankManager* bankManager = BankManager::Singleton()) bankManager->Initialize(m_JSONNodeData);
}

// --- the initialisation -----------------------------------------------------------------------

void MainManager::Initialize() {
    // Every window stands on the canvas before the initialisation reads them.
    BuildSceneWindowsNow();
    engine::Log::Debug("MainManager.Initialize");
    StartCoroutine(InitializeTask(), "MainManager.Initialize");
}

bool MainManager::StepBundleWait(bool both, float baseValue) {
    const float dt = engine::Time::deltaTime();
    float& shown = both ? m_AssetBundleProgressUI : m_AssetBundleStartProgressUI;
    const float complete =
        both ? std::min(m_AssetBundleProgress, m_AssetBundleStartProgress) : m_AssetBundleStartProgress;
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (complete >= 1 && m_BundlesCompleteAt < 0) m_BundlesCompleteAt = now;
    if (both)
        shown = std::min({shown + 2 * dt, m_AssetBundleProgress, m_AssetBundleStartProgress});
    else
        shown = std::min(shown + dt, m_AssetBundleStartProgress);
    if (shown >= 1) {
        loadingProgressValue = baseValue + loadingProgressForAssets;
        SetLoadingText(Text("PRELOADER_LAUNCH_TEXT"));
        loadingFillHeldSeconds = m_BundlesCompleteAt >= 0 ? now - m_BundlesCompleteAt : 0;
        char line[96];
        std::snprintf(line, sizeof line, "loading bar full (the minimum fill held the start-up %.3f s)",
                      loadingFillHeldSeconds);
        OnStartupStep.Invoke(line);
        return true;
    }
    loadingProgressValue = baseValue + shown * loadingProgressForAssets;
    SetLoadingText(Text("PRELOADER_CONTENT_PROGRESS_TEXT", std::to_string(static_cast<int>(shown * 100))));
    return false;
}

engine::Task MainManager::InitializeTask() {
    // Step 0.
    engine::Time::SetTargetFrameRate(60);
    const float baseValue = loadingProgressValue;
    const std::string stored = m_JSONNodeData["profile"]["settings"].AsString();
    if (!stored.empty()) myUserInfo.ReadStored(stored);
    const bool returning = myUserInfo.main_tutorial;
    if (!returning) {
        DailyBonus5DayUIBehaviour::isDailyBonusInited = true;
        settings.release_update_reward = false;
    }
    // The decoders are idle while the bar fills: they decode what the farm's build will take.
    DecodeFarmPicturesAhead(m_StaticAssetBundle.get());
    FaultInHeapAhead();
    co_await engine::EndOfFrame();

    // Steps 1 and 2: the bundles' share of the bar fills; a new player waits for the start bundle
    // only, the main bundle keeps downloading behind the game. The main thread is idle while the
    // bar fills and every reply the catalogue reads is in, so the catalogue is built in the first
    // frame of the wait that finds the bundles complete and does not end the wait. The build
    // reads the reply trees, which nothing changes, and the configured grid sizes, which only the
    // configuration reply sets; what it does to the rest of the client (item icon entries, log
    // lines, the reply kept for the co-op lists) is held and made in step 3, as if the catalogue
    // were built there. The hand-out's own tables, which read nothing but the catalogue's lists,
    // are made in the next frame of the wait, their effects held for step 4. A start-up that ends
    // in the wait (a restart, a bundle that never arrives) drops the catalogue with this task and
    // never makes its held effects. The frame after the tables builds the parts of the player's
    // state that read only the reply trees (all but the profile, whose snapshot reads the live
    // profile manager), their effects held for step 5. Over the frames after that, the pictures,
    // clips and skeletons the farm's build asks for by kind are looked up (their lines are written
    // when the build first asks for them), and the copies of the map objects' templates the farm's
    // build takes are made (TemplateCopies: nothing sees them before the build takes them, what
    // their builds logged is written there, and those the build does not take go at the end).
    std::optional<Info> catalogue;
    engine::HeldEffects catalogueEffects;
    std::optional<CatalogueDataParts> playerParts;
    std::optional<KindAssetsAhead> kindsAhead;
    std::optional<TemplateCopies> copies;
    bool depthOrderMade = false;
    while (!StepBundleWait(returning, baseValue)) {
        if (!catalogue) {
            if (m_BundlesCompleteAt >= 0) {
                engine::HeldEffects::Hold hold(catalogueEffects);
                catalogue.emplace(m_JSONNodeConfig, m_JSONNodeInfo, m_JSONNodeData, m_JSONNodeQuests,
                                  m_JSONNodeAchievements);
            }
        } else if (!catalogue->handOut) {
            // The kinds' names are taken before the hand-out's tables take the store's lists.
            kindsAhead.emplace(catalogue->store, catalogue->hurdles_info);
            catalogue->PrepareHandOut();
        } else if (!playerParts) {
            playerParts.emplace(m_JSONNodeData, m_JSONNodeInventory, m_JSONNodeQuests,
                                m_JSONNodeAchievements);
            if (playerParts->map)
                copies.emplace(*playerParts->map, catalogue->handOut->tables.hurdles_location,
                               catalogue->handOut->tables.chests_location,
                               catalogue->handOut->store.trees_info);
        } else {
            // The lookups the farm's build makes by kind, a few hundred kinds a frame, and the
            // copies of its objects, a hundred a frame.
            kindsAhead->Step(KINDS_AHEAD_PER_FRAME);
            if (copies) copies->Step(TemplateCopies::perFrame);
            // The depth order of the farm the build makes from these records, for step 7's sort
            // (which uses it only if the farm it finds has exactly those footprints).
            if (!depthOrderMade && playerParts->map) {
                depthOrderMade = true;
                const auto& tables = catalogue->handOut->tables;
                DepthOrderAhead::Make(
                    ExpectedFootprints(*playerParts->map, tables.hurdles_location, tables.chests_location,
                                       [this](const std::string& nameId) { return GetSize(nameId); }));
            }
        }
        co_await engine::EndOfFrame();
    }
    co_await engine::EndOfFrame();

    // Step 3: the catalogue (built here when the wait ended before it could be built ahead).
    if (MapObjectsManager* map = StepManager<MapObjectsManager>("the map's registries")) map->PreInitialize();
    if (catalogue)
        catalogueEffects.Apply();
    else
        catalogue.emplace(m_JSONNodeConfig, m_JSONNodeInfo, m_JSONNodeData, m_JSONNodeQuests,
                          m_JSONNodeAchievements);
    IncLoadingProgress();
    co_await engine::EndOfFrame();

    // Step 4: its hand-out.
    SetInfo(std::move(*catalogue));
    catalogue.reset();
    IncLoadingProgress();
    co_await engine::EndOfFrame();

    // Step 5: the tile grid, the ad parameters and the player's state.
    if (TerrainManager* terrain = StepManager<TerrainManager>("the tile grid")) terrain->Initialize();
    visiting_uid.clear();
    AdManager::info = AdManager::Info(m_JSONNodeConfig["ad_manager"]);
    std::optional<Data> player;
    if (playerParts)
        player.emplace(m_JSONNodeData, std::move(*playerParts));
    else
        player.emplace(m_JSONNodeData, m_JSONNodeInventory, m_JSONNodeQuests, m_JSONNodeAchievements);
    playerParts.reset();
    IncLoadingProgress();
    co_await engine::EndOfFrame();

    // Step 6: its hand-out.
    SetData(*player);
    player.reset();
    IncLoadingProgress();
    co_await engine::EndOfFrame();

    // Step 7: the managers, in order. Each line names the step it is, so that a missing manager is
    // logged with the step it skips.
    if (auto* daily = StepManager<DailyBonus5DayUIBehaviour>("the daily bonus's configuration"))
        daily->info = DailyBonus5DayUIBehaviour::Info(m_JSONNodeConfig["daily_bonus"]);
    if (auto* ui = StepManager<UIManager>("the window manager")) ui->Initialize();
    StorageBehaviour::SetFills();
    isLoading = false;
    SortAll();
    if (auto* profile = StepManager<ProfileManager>("the profile")) profile->Initialize();
    if (!myUserInfo.main_tutorial)
        if (auto* tutorials = StepManager<TutorialManager>("the main tutorial")) {
            tutorials->isMainTutorialInQue = true;
            tutorials->StartTutorial(tutorials->MainTutorial());
        }
    if (auto* map = StepManager<MapObjectsManager>("the market stand"))
        if (MarketStandBehaviour* stand = map->marketStandBehaviour.Get()) stand->Initialize();
    if (auto* quests = StepManager<QuestsManager>("the quests")) quests->Initialize();
    if (auto* camera = StepManager<CameraManager>("the camera")) camera->Initialize();
    engine::DeviceStore::Current().SetString("uid", uidInputField);
    engine::DeviceStore::Current().Save();
    if (auto* quests = StepManager<QuestsManager>("the quest list")) quests->UpdateScrollRect();
    if (auto* social = StepManager<SocialUIBehaviour>("the community list"))
        social->LoadSocialData(m_JSONNodeData["profile"]["community"]);
    if (auto* quests = StepManager<QuestsManager>("the greeting")) quests->TryShowJohnGreeting();
    if (auto* bank = StepManager<BankManager>("the bank's offer icon")) bank->UpdateBankOfferIcon();
    if (auto* hud = StepManager<HudUIBehaviour>("the HUD")) hud->Initialize(m_JSONNodeData, false);
    OutmapFortuneWheelBehaviour::Data::InitOnGameStart(m_JSONNodeData["profile"]);
    if (auto* chef = StepManager<ChefBehaviour>("the chef")) chef->Initialize(m_JSONNodeChef);
    if (auto* map = StepManager<MapObjectsManager>("the salesman"))
        if (SalesmanBehaviour* salesman = map->salesmanBehaviour.Get())
            salesman->Initialize(m_JSONNodeSalesman);
    OnLeveledUp.Add([](int level) {
        if (OrderBoardBehaviour* board = OrderBoardBehaviour::Singleton()) board->LoadData(level);
    });
    OnLeveledUp.Add([](int level) { OutmapFortuneWheelBehaviour::Data::CheckInited(level); });
    if (auto* board = StepManager<OrderBoardBehaviour>("the order board")) board->LoadData(0);
    if (auto* daily = StepManager<DailyBonus5DayUIBehaviour>("the daily bonus"))
        daily->OnLoadDailyBonus(m_JSONNodeData["daily_bonus"], m_JSONNodeData["profile"]);
    ParcelReceiveUIBehaviour::Show(m_JSONNodeData);
    if (auto* map = StepManager<MapObjectsManager>("the visitors")) map->UpdateVisitors(m_JSONNodeData);
    if (auto* tutorials = StepManager<TutorialManager>("the feature tutorials"))
        tutorials->TryStartTutorialsOnLevelUp();
    IncLoadingProgress();
    co_await engine::EndOfFrame();

    // Step 8: the end, by the first rule that holds.
    enum class End { Update, Terms, Ordinary } end;
    if (settings.release_version >= RELEASE_VERSION_BLOCKING) {
        IncLoadingProgress();
        end = End::Update;
    } else if (!myUserInfo.accept_terms) {
        IncLoadingProgress();
        end = End::Terms;
    } else {
        loadingProgressShown = true;
        UpdateLoadingScreen();
        const engine::Ref<MainManager> ref(this);
        StartCoroutine(DelayedInvoke(
                           [ref] {
                               if (MainManager* main = ref.Get()) main->OnEndInitialize();
                           },
                           5),
                       "MainManager.OnEndInitialize");
        end = End::Ordinary;
    }
    co_await engine::EndOfFrame();

    // Steps 9, 10, 11.
    switch (end) {
        case End::Update:
            loadingProgressShown = false;
            UpdateLoadingScreen();
            if (auto* ui = StepManager<UIManager>("the update window")) ui->ShowUpdateRewardInfo();
            OnStartupStep.Invoke("update window");
            break;
        case End::Terms:
            loadingProgressShown = false;
            UpdateLoadingScreen();
            if (auto* ui = StepManager<UIManager>("the terms window")) ui->ShowTermsUI();
            OnStartupStep.Invoke("terms window");
            break;
        case End::Ordinary:
            IncLoadingProgress();
            break;
    }

    // The common end.
    TutorialManager* tutorials = TutorialManager::Singleton();
    UIManager* ui = UIManager::Singleton();
    if (myUserInfo.main_tutorial && !(tutorials != nullptr && tutorials->m_IsTutorial) &&
        settings.release_version == VERSION_CODE && settings.release_update_reward && ui != nullptr)
        ui->Show(UIManager::UPDATE_REWARD_COLLECT_NAME);
    PushNotifications::Start();
    if (ui != nullptr) ui->SetAdvancedSettingsToggles(m_JSONNodeData);
    m_JSONNodeConfig = {};
    m_JSONNodeData = {};
    m_JSONNodeInfo = {};
    m_JSONNodeInventory = {};
    m_JSONNodeQuests = {};
    m_JSONNodeAchievements = {};
    m_JSONNodeChef = {};
    m_JSONNodeSalesman = {};
    // What the scene and the farm did not take of the pictures decoded ahead is not kept.
    DropPicturesDecodedAhead();
    copies.reset();
    EndHeapAhead();
    isInited = true;
    OnStartupStep.Invoke("initialisation");
}

void MainManager::OnEndInitialize() {
    if (UIManager* ui = UIManager::Singleton()) ui->HideStartUI(-1);
    if (AudioManager* audio = AudioManager::Singleton()) audio->StartPlayingAmbience();
    m_Initialized = true;
    loadingProgressShown = false;
    UpdateLoadingScreen();
    OnStartupStep.Invoke("end of start-up");
}

}  // namespace farm
