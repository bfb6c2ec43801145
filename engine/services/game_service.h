#pragma once
// The game service: sign-in that gives a player id the game links to its account.

#include <functional>
#include <string>
#include <utility>

#include "engine/services/call_log.h"
#include "engine/services/delivery.h"

namespace engine {

class GameService {
public:
    virtual ~GameService() = default;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    // done runs when the attempt ends, whatever its outcome; IsAuthenticated tells the outcome.
    virtual void Authenticate(std::function<void()> done) = 0;
    virtual void SignOut() = 0;
    virtual bool IsAuthenticated() const = 0;
    // The signed-in player's id; empty when signed out.
    virtual std::string UserId() const = 0;
};

struct DesktopGameServiceSettings {
    bool signInSucceeds = true;
    std::string userId = "desktop-player-1";
};

class DesktopGameService final : public GameService {
public:
    DesktopGameService() = default;
    explicit DesktopGameService(DesktopGameServiceSettings s) : settings(std::move(s)) {}

    void Initialize() override;
    bool IsInitialized() const override { return m_Initialized; }
    void Authenticate(std::function<void()> done) override;
    void SignOut() override;
    bool IsAuthenticated() const override { return !m_UserId.empty(); }
    std::string UserId() const override { return m_UserId; }

    const std::vector<std::string>& Calls() const { return m_Calls.Entries(); }

    // Read when a call is made.
    DesktopGameServiceSettings settings;

private:
    CallLog m_Calls{"DesktopGameService"};
    detail::Delivery m_Delivery;
    bool m_Initialized = false;
    std::string m_UserId;
};

}  // namespace engine
