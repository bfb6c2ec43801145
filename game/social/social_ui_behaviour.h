#pragma once
// SocialUIBehaviour: the friends and community window. Stand-in that records the community list
// the start-up hands it.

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

    engine::JsonNode community;
    int loadCount = 0;
};

}  // namespace farm
