#pragma once
// Static facades between the game and the platform's services: analytics with the crash reporter,
// game-service sign-in, and push notifications. They keep the little state the game needs and
// hand the player's data to the services. The app installs the services at start-up; without
// them every call does nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/json/json.h"
#include "engine/services/analytics_service.h"
#include "engine/services/game_service.h"
#include "engine/services/push_service.h"

namespace farm {

class GameAnalytics {
public:
    static void SetServices(engine::AnalyticsService* analytics, engine::CrashReporter* crashReporter);

    static void InitializeFirebase();
    // Gives the crash reporter the player's uid as its user id (nothing without a reporter).
    static void SetUserId(const std::string& uid) {
        if (s_CrashReporter != nullptr) s_CrashReporter->SetUserId(uid);
    }
    static void OnInitialized();
    static void AdReward(const std::string& placement);
    static void LevelUp(int level);
    static void TutorialBegin();
    static void TutorialComplete();
    static void AdPaid(double amount, const std::string& currency, const std::string& placement) {}
    static void InAppPurchase(double amount, const std::string& currency, const std::string& transactionId) {}
    static void SetPushToken(const std::string& token) {}
    static void InitParams(const engine::JsonNode& node) {}

    static inline bool firebaseInitialized = false;
    static inline std::vector<int> firebaseLevelEvents;
    // Back to the state at start-up: no services, nothing recorded.
    static void ResetStatics();

private:
    static inline engine::AnalyticsService* s_Analytics = nullptr;
    static inline engine::CrashReporter* s_CrashReporter = nullptr;
};

class GameService {
public:
    static void SetService(engine::GameService* service) { s_Service = service; }

    static void Initialize();
    // Signs in; the callback runs when the attempt ends (it checks isLoggedIn itself). A call while
    // an attempt runs is dropped with its callback.
    static void Login(std::function<void()> callback);
    static void Logout();
    static bool isLoggedIn() { return s_Service != nullptr && s_Service->IsAuthenticated(); }
    static bool isLoggingIn() { return m_Authentications != 0; }
    static bool isInitialized() { return m_IsInitialized; }
    static std::string uid() { return s_Service ? s_Service->UserId() : std::string(); }
    // Back to the state at start-up: no service, not initialised, no sign-in running.
    static void ResetStatics();

private:
    static inline engine::GameService* s_Service = nullptr;
    static inline int m_Authentications = 0;
    static inline bool m_IsInitialized = false;
};

class PushNotifications {
public:
    static void SetService(engine::PushService* service) { s_Service = service; }

    // At the end of the start-up: sends the token kept from before a restart, or registers.
    static void Start();
    static bool isInitialized() { return m_IsInitialized; }
    static void Initialize();
    // Sends the last token to the game server and to analytics.
    static void SendToken();
    // The token handler: keeps the token and sends it from the main thread's next frame.
    static void OnTokenReceived(std::string token);
    // Back to the state at start-up: no service, not initialised, no token.
    static void ResetStatics();

private:
    static inline engine::PushService* s_Service = nullptr;
    static inline bool m_IsInitialized = false;
    static inline std::string m_Token;
};

}  // namespace farm
