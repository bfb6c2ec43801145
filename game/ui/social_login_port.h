#pragma once
// SocialLoginPort: what the settings window (SettingsUIBehaviour) asks of the social services: the
// social log-in and log-out, and the social window's friends and picture of the linked account.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/port.h"
#include "engine/json/json.h"

namespace farm {

struct SocialLoginPort : engine::PortFace {
    // The player is logged in to the social service.
    virtual bool SocialLoggedIn() = 0;
    // A log-in with those read permissions; the callback gets the raw result text, or the error
    // text.
    virtual void SocialLogin(std::vector<std::string> permissions,
                             std::function<void(const std::string&)> callback) = 0;
    virtual void SocialLogout() = 0;
    // Asks the social window for the player's picture (its JSON text to the callback); false
    // without a social window.
    virtual bool LoadSocialPicture(std::function<void(const std::string&)> callback) = 0;
    // The account is linked: the social window loads the friends and takes the picture.
    virtual void SocialLinked(const engine::JsonNode& picture) = 0;

    struct Null;
};

// Without the social services nobody is logged in and nothing is asked; a log-in is not
// attempted (the settings window tells the player so).
struct SocialLoginPort::Null final : SocialLoginPort {
    bool SocialLoggedIn() override { return false; }
    void SocialLogin(std::vector<std::string>, std::function<void(const std::string&)>) override {}
    void SocialLogout() override {}
    bool LoadSocialPicture(std::function<void(const std::string&)>) override { return false; }
    void SocialLinked(const engine::JsonNode&) override {}
};

}  // namespace farm
