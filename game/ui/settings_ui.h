#pragma once
// The settings windows.
//
// SettingsUIBehaviour: music and sound switches (stored on the device when the window hides),
// the Facebook and Google Play Games links (with a ruby reward when the server grants one), the
// store page, and the doors to the farm-name, about, advanced, language and support windows and
// to the ad-consent form. A door requests its window, keeps the curtain up and hides the settings
// window, so the next window shows once the settings window's hide has ended.
//
// AdvancedSettingsUIBehaviour: the two-tap confirmation of ruby spending and seven kinds of push
// notification; set once from the start-up data and sent to the server every time the window
// closes, changed or not.
//
// TermsUIBehaviour: shown once at the end of the start-up to a player who has not accepted the
// terms. Only a tap on its accepting button accepts them: the button is not the window's back
// button, so neither the back key nor a pre-empting event window can accept on the player's
// behalf.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/ui/base_ui_behaviour.h"

namespace engine {
class Button;
class RectTransform;
class ScrollRect;
class Text;
class Toggle;
}  // namespace engine

namespace farm {

class SettingsUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    static constexpr const char* FACEBOOK_PERMISSIONS[2] = {"public_profile", "user_friends"};

    // Template fields.
    engine::Ref<engine::RectTransform> facebookConnectRectTransform;
    engine::Ref<engine::GameObject> facebookConnectBlock;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> musicTitle;
    engine::Ref<engine::Text> soundsTitle;
    engine::Ref<engine::Text> facebookTitle;
    engine::Ref<engine::Text> languageTitle;
    engine::Ref<engine::Text> supportTitle;
    engine::Ref<engine::Text> googlePlayTitle;
    engine::Ref<engine::Text> consentAdButtonText;
    engine::Ref<engine::Button> musicOnButton;
    engine::Ref<engine::Button> musicOffButton;
    engine::Ref<engine::Button> soundsOnButton;
    engine::Ref<engine::Button> soundsOffButton;
    engine::Ref<engine::Button> gpgsConnectButton;
    engine::Ref<engine::Button> gpgsDisconnectButton;
    engine::Ref<engine::Button> facebookConnectButton;
    engine::Ref<engine::Button> facebookDisconnectButton;
    engine::Ref<engine::Button> supportButton;
    engine::Ref<engine::Button> rateButton;
    engine::Ref<engine::Button> farmNameButton;
    engine::Ref<engine::Button> aboutTheGameButton;
    engine::Ref<engine::Button> advancedButton;
    engine::Ref<engine::Button> consentAdButton;
    engine::Ref<engine::Button> languageButton;

    // Run time.
    engine::Ref<BaseUIBehaviour> baseUI;
    // Run after every Facebook login attempt made through this window; it stays set.
    std::function<void()> OnFacebookLoginCallback;

    void Initialize(BaseUIBehaviour* baseUI) override;
    void FacebookLogin();
    void FacebookLogout();
    void GSLogin();
    void GSLogout();
    void ConsentAdButtonClick();
    void OnFacebookLogin(const std::string& result);
    void OnGSLogin();
    void OnLoadFBPicture(const std::string& pictureJson);
    void OnLink(const engine::JsonNode& reply, const engine::JsonNode& picture, bool isFB);
    // The account pairs follow the services' sign-in state every frame.
    void Update() override;

private:
    void ShowSoundPairs();
    // Requests the window, keeps the curtain up and hides this one.
    template <class T>
    void OpenInstead(const engine::Ref<T>& window);
};

class AdvancedSettingsUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    // The labels of the toggles, in scene order: the ruby confirmation, then the seven kinds of
    // notification.
    static constexpr const char* TOGGLE_KEYS[8] = {
        "ADVANCED_SETTINGS_CONFIRMATIONS_TOGGLE_RUBIES",
        "ADVANCED_SETTINGS_NOTIFICATIONS_TOGGLE_CROPS_&_TREES",
        "ADVANCED_SETTINGS_NOTIFICATIONS_ANIMALS",
        "ADVANCED_SETTINGS_NOTIFICATIONS_TOGGLE_PRODUCTIONS",
        "ADVANCED_SETTINGS_NOTIFICATIONS_TOGGLE_SHIP_ORDERS",
        "ADVANCED_SETTINGS_NOTIFICATIONS_TOGGLE_FRIENDS",
        "ADVANCED_SETTINGS_NOTIFICATIONS_TOGGLE_EVENTS",
        "ADVANCED_SETTINGS_NOTIFICATIONS_TOGGLE_COOP",
    };

    // Template fields.
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> confirmationsTitle;
    engine::Ref<engine::Text> notificationsTitle;

    // Run time.
    engine::Ref<BaseUIBehaviour> baseUI;
    engine::Ref<engine::Toggle> m_ConfirmToggle;
    std::vector<engine::Ref<engine::Toggle>> m_NotificationsToggles;

    void Initialize(BaseUIBehaviour* baseUI) override;
    // From the start-up data reply: the confirmation from the stored record, the notifications
    // from "profile"."notify_settings" ("1" on, anything else off; all on when it is absent; a
    // toggle beyond the stored parts is on).
    void SetToggles(const engine::JsonNode& dataReply);
    // Uploads the confirmation with the stored record and the notifications, "1" or "0" per
    // toggle joined by ",".
    void SendToggles();
};

class TermsUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    // Template fields.
    engine::Ref<engine::Text> headerText;
    engine::Ref<engine::Text> descriptionText;
    // The label of the accepting button.
    engine::Ref<engine::Text> buttonText;
    engine::Ref<engine::Text> termsText;
    engine::Ref<engine::Text> policyText;
    // The accepting button.
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Button> termsButton;
    engine::Ref<engine::Button> policyButton;
    std::vector<engine::Ref<engine::GameObject>> m_Elements;

    // Run time.
    engine::Ref<BaseUIBehaviour> baseUI;

    void Initialize(BaseUIBehaviour* baseUI) override;
    // Hides the window, records the acceptance, uploads the stored record and ends the start-up.
    void Close();
};

}  // namespace farm
