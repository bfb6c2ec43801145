#pragma once
// SocialUIBehaviour: the friends and community window. Stand-in that records the community list
// the start-up hands it.

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/social/fb_wrapper.h"
#include "game/ui/social_login_port.h"

namespace farm {

// Also the social services' answers to the settings window: the log-in through the social
// service's wrapper, the picture and the friends of the linked account.
class SocialUIBehaviour : public engine::Behaviour,
                          public engine::SingletonAccess<SocialUIBehaviour>,
                          public SocialLoginPort {
public:
    bool SocialLoggedIn() override { return FBWrapper::isLoggedIn(); }
    void SocialLogin(std::vector<std::string> permissions,
                     std::function<void(const std::string&)> callback) override {
        FBWrapper::LoginWithReadPermissions(std::move(permissions), std::move(callback));
    }
    void SocialLogout() override { FBWrapper::Logout(); }
    bool LoadSocialPicture(std::function<void(const std::string&)> callback) override {
        LoadFBPicture(std::move(callback));
        return true;
    }
    void SocialLinked(const engine::JsonNode& picture) override {
        LoadFBFriends();
        LoadFBPictureHandler(picture);
    }

    // Loads the community list (uids whose value is 1 or more) and the mail.
    void LoadSocialData(const engine::JsonNode& community) {
        this->community = community;
        ++loadCount;
        engine::Log::Debug("SocialUIBehaviour.LoadSocialData");
    }

    void LoadFBPicture(std::function<void(const std::string&)> callback) {
        fbPictureCallback = std::move(callback);
    }
    void LoadFBFriends() { ++fbFriendsLoads; }
    void LoadFBPictureHandler(const engine::JsonNode& picture) { fbPicture = picture; }
    std::function<void(const std::string&)> fbPictureCallback;
    int fbFriendsLoads = 0;
    engine::JsonNode fbPicture;
    engine::JsonNode community;
    int loadCount = 0;
};

}  // namespace farm
