#pragma once
// SocialUIBehaviour: the friends and community window. Stand-in that records the community list
// the start-up hands it.

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"

namespace farm {

class SocialUIBehaviour : public engine::Behaviour, public engine::SingletonAccess<SocialUIBehaviour> {
public:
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
