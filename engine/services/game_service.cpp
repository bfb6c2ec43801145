/*
 * Simulates sign-in with the user id from settings. Authenticate picks the outcome at the call,
 * but the player counts as signed in only when the posted result is delivered.
 */
#include "engine/services/game_service.h"

namespace engine {

void DesktopGameService::Initialize() {
    m_Calls.Record("Initialize");
    m_Initialized = true;
}

void DesktopGameService::Authenticate(std::function<void()> done) {
    m_Calls.Record("Authenticate");
    // A service that was never initialised cannot sign anyone in.
    std::string userId = m_Initialized && settings.signInSucceeds ? settings.userId : std::string();
    m_Delivery.Post([this, userId = std::move(userId), done = std::move(done)] {
        // An empty id stands for a failed attempt; done still runs.
        if (!userId.empty()) m_UserId = userId;
        if (done) done();
    });
}

void DesktopGameService::SignOut() {
    m_Calls.Record("SignOut");
    m_UserId.clear();
}

}  // namespace engine
