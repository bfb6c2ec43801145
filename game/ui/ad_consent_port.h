#pragma once
// AdConsentPort: what the settings window (SettingsUIBehaviour) asks of the ads: whether its
// ad-consent button shows, and the consent form the button opens.

#include "engine/core/port.h"

namespace farm {

struct AdConsentPort : engine::PortFace {
    // The ad-consent button shows.
    virtual bool AdConsentButtonShown() = 0;
    // Opens the ad-consent form.
    virtual void ShowAdConsent() = 0;

    struct Null;
};

// Without the ads the button stays hidden.
struct AdConsentPort::Null final : AdConsentPort {
    bool AdConsentButtonShown() override { return false; }
    void ShowAdConsent() override {}
};

}  // namespace farm
