#pragma once
// FBWrapper: the Facebook log-in the settings window links the account with, over the platform's
// social service (engine/services). Without a service every log-in fails with an error text.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/social_service.h"
#include "game/records/statics.h"

namespace farm {

class FBWrapper {
public:
    static void SetService(engine::SocialService* service) { s_Service = service; }

    // The callback gets the raw result text, or the error text when the log-in failed.
    static void LoginWithReadPermissions(std::vector<std::string> permissions,
                                         std::function<void(const std::string&)> callback) {
        if (s_Service == nullptr) {
            engine::Log::Warning("FBWrapper: no social service to log in with");
            if (callback) callback("no social service");
            return;
        }
        s_Service->LoginWithReadPermissions(std::move(permissions), [callback](std::string result) {
            if (callback) callback(result);
        });
    }
    static void Logout() {
        if (s_Service != nullptr) s_Service->Logout();
    }
    static bool isLoggedIn() { return s_Service != nullptr && s_Service->IsLoggedIn(); }

private:
    static inline engine::SocialService* s_Service = nullptr;
};

inline const engine::RegisterReset fbWrapperStatics(GameStatics(), "social service",
                                                    engine::ResetStage::State,
                                                    [] { FBWrapper::SetService(nullptr); });

}  // namespace farm
