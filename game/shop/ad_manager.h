#pragma once
// AdManager: rewarded ads and the ad-consent form. Stand-in with the start-up's consent request
// and the ad parameters of the configuration.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/records/statics.h"
#include "game/ui/ad_consent_port.h"

namespace farm {

class AdManager : public engine::Behaviour, public engine::SingletonAccess<AdManager>, public AdConsentPort {
public:
    // The settings window's ad-consent button.
    bool AdConsentButtonShown() override { return NeedShowAdConsentButton(); }
    void ShowAdConsent() override { ++showAdConsentCount; }

    // The ad parameters: the configuration's "ad_manager".
    struct Info {
        engine::JsonNode params;
        Info() = default;
        explicit Info(const engine::JsonNode& adManager) : params(adManager) {}
    };
    static inline Info info;

    // Builds the ad parameters from the configuration object.
    static void InitializeAdParameters(const engine::JsonNode& config) {
        info = Info(config["ad_manager"]);
        ++initializeAdParametersCount;
        engine::Log::Debug("AdManager.InitializeAdParameters");
    }

    // With true: loads the last consent time and requests the consent status.
    void CheckATT(bool fromStartGame) {
        ++checkAttCount;
        engine::Log::Debug("AdManager.CheckATT ", fromStartGame);
    }

    static bool NeedShowAdConsentButton() { return needShowAdConsentButton; }
    static inline bool needShowAdConsentButton = false;
    static inline int showAdConsentCount = 0;
    static inline int initializeAdParametersCount = 0;
    int checkAttCount = 0;
};

inline const engine::RegisterReset adManagerStatics(GameStatics(), "ad settings", engine::ResetStage::State,
                                                    [] {
                                                        AdManager::info = {};
                                                        AdManager::needShowAdConsentButton = false;
                                                        AdManager::showAdConsentCount = 0;
                                                        AdManager::initializeAdParametersCount = 0;
                                                    });

}  // namespace farm
