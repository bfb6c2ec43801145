/*
 * Connects the game to the platform's analytics, game sign-in and push services through static
 * pointers that may be null. Analytics and push start with an asynchronous dependency check, and
 * their ready flags are set only once it reports the service available. A push token is moved to
 * the main thread, stored, and then handed to both WWWManager and analytics. The reset functions
 * registered at the end clear the shared static state.
 */
#include "game/net/platform_hooks.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "game/net/www_manager.h"
#include "game/records/statics.h"

namespace farm {

// --- analytics -------------------------------------------------------------------------------

void GameAnalytics::SetServices(engine::AnalyticsService* analytics, engine::CrashReporter* crashReporter) {
    // Only the pointers are kept and nothing here deletes them, so both services must outlive
    // their use or be cleared by ResetStatics.
    s_Analytics = analytics;
    s_CrashReporter = crashReporter;
}

void GameAnalytics::InitializeFirebase() {
    // A repeated call skips the dependency check and just switches collection on again.
    if (firebaseInitialized) {
        OnInitialized();
        return;
    }
    if (s_Analytics == nullptr) return;
    // The catch covers exceptions thrown by the check call itself, not those from a callback that
    // runs after it has returned.
    try {
        s_Analytics->CheckDependencies([](engine::DependencyStatus status) {
            if (status != engine::DependencyStatus::Available) {
                engine::Log::Info("GameAnalytics: analytics is not available on this device");
                return;
            }
            WWWManager* www = WWWManager::Singleton();
            // The crash reporter gets the user id only if it is known at this moment; without it
            // the start still goes on.
            if (www && !www->myUID.empty() && s_CrashReporter) s_CrashReporter->SetUserId(www->myUID);
            OnInitialized();
        });
    } catch (const std::exception& e) {
        engine::Log::Warning("GameAnalytics: the dependency check failed: ", e.what());
    }
}

void GameAnalytics::OnInitialized() {
    if (s_Analytics) s_Analytics->SetCollectionEnabled(true);
    firebaseInitialized = true;
    engine::Log::Info("GameAnalytics.OnInitialized");
}

void GameAnalytics::AdReward(const std::string& placement) {
    if (s_Analytics == nullptr) return;
    s_Analytics->LogEvent("ad_impression", {{"item_id", placement}});
    // A placement "shop" gives two events: the common "ad_impression" with the placement as a
    // parameter, and "ad_show_shop".
    s_Analytics->LogEvent("ad_show_" + placement);
}

void GameAnalytics::LevelUp(int level) {
    if (!firebaseInitialized || s_Analytics == nullptr) return;
    engine::Log::Info("GameAnalytics.LevelUp = ", level);
    s_Analytics->LogEvent("level_up", {{"level", static_cast<std::int64_t>(level)}});
    // With 5 and 10 listed, level 10 logs "level_up" and also "level_10", while level 7 logs only
    // "level_up". The break keeps a level listed twice from being logged twice.
    for (int listed : firebaseLevelEvents) {
        if (listed == level) {
            s_Analytics->LogEvent("level_" + std::to_string(level));
            break;
        }
    }
}

void GameAnalytics::TutorialBegin() {
    if (!firebaseInitialized || s_Analytics == nullptr) return;
    engine::Log::Info("GameAnalytics.TutorialBegin");
    s_Analytics->LogEvent("tutorial_begin");
}

void GameAnalytics::TutorialComplete() {
    if (!firebaseInitialized || s_Analytics == nullptr) return;
    engine::Log::Info("GameAnalytics.TutorialComplete");
    s_Analytics->LogEvent("tutorial_complete");
}

// --- game service ------------------------------------------------------------------------------

void GameService::Initialize() {
    if (s_Service) s_Service->Initialize();
    m_IsInitialized = true;
}

void GameService::Login(std::function<void()> callback) {
    // While a sign-in is under way a further call returns at once, and its callback is not run.
    if (m_Authentications != 0) return;
    if (isLoggedIn()) {
        if (callback) callback();
        return;
    }
    if (s_Service == nullptr) {
        if (callback) callback();
        return;
    }
    // Counted before the call, because the service may answer before Authenticate returns. The
    // callback carries no result, so callers check isLoggedIn() themselves.
    ++m_Authentications;
    s_Service->Authenticate([callback = std::move(callback)] {
        --m_Authentications;
        if (callback) callback();
    });
}

void GameService::Logout() {
    if (s_Service) s_Service->SignOut();
}

// --- push notifications -----------------------------------------------------------------------

void PushNotifications::Start() {
    if (m_IsInitialized) {
        SendToken();
    } else {
        Initialize();
    }
}

void PushNotifications::Initialize() {
    if (s_Service == nullptr) return;
    s_Service->CheckDependencies([](engine::DependencyStatus status) {
        // The service is tested again because a reset may have cleared the pointer between the
        // check and its answer.
        if (status != engine::DependencyStatus::Available || s_Service == nullptr) return;
        s_Service->SetTokenHandler([](std::string token) { OnTokenReceived(std::move(token)); });
        m_IsInitialized = true;
    });
}

void PushNotifications::OnTokenReceived(std::string token) {
    // The service may deliver on another thread: only the token is kept here, and the request
    // starts from the main thread.
    engine::MainThread::Post([token = std::move(token)] {
        m_Token = token;
        SendToken();
    });
}

void PushNotifications::SendToken() {
    // Start can run before a token has arrived. Nothing is sent then, and OnTokenReceived sends it
    // later.
    if (m_Token.empty()) return;
    if (WWWManager* www = WWWManager::Singleton()) www->LinkPN(m_Token);
    GameAnalytics::SetPushToken(m_Token);
}

void GameAnalytics::ResetStatics() {
    firebaseInitialized = false;
    firebaseLevelEvents.clear();
    s_Analytics = nullptr;
    s_CrashReporter = nullptr;
}

void GameService::ResetStatics() {
    s_Service = nullptr;
    m_Authentications = 0;
    m_IsInitialized = false;
}

void PushNotifications::ResetStatics() {
    s_Service = nullptr;
    m_IsInitialized = false;
    m_Token.clear();
}

namespace {
// These objects are never used by name; constructing them registers the three reset functions.
const engine::RegisterReset analyticsReset(GameStatics(), "analytics", engine::ResetStage::State,
                                           &GameAnalytics::ResetStatics);
const engine::RegisterReset gameServiceReset(GameStatics(), "game service", engine::ResetStage::State,
                                             &GameService::ResetStatics);
const engine::RegisterReset pushReset(GameStatics(), "push notifications", engine::ResetStage::State,
                                      &PushNotifications::ResetStatics);
}  // namespace

}  // namespace farm
