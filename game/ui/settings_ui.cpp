/*
 * Runs three windows: the settings window, its advanced page and the terms prompt. In each,
 * Initialize stores the window, hooks listeners to its buttons and show or hide events, and fills
 * in the texts. Both account links take the same path: a log-in, a check that it really succeeded,
 * a link request to the server, then OnLink, which settles the reply for either service. Handlers
 * capture a Ref and resolve it when they run, so a late tap or reply finds null rather than a dead
 * window. User data changes in MainManager first and is uploaded afterwards by SendUser.
 */
#include "game/ui/settings_ui.h"

#include "engine/core/log.h"
#include "engine/json/record.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/core/audio_manager.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/net/platform_hooks.h"
#include "game/net/www_manager.h"
#include "game/ui/ad_consent_port.h"
#include "game/ui/hud_face.h"
#include "game/ui/message_ui.h"
#include "game/ui/save_selection_port.h"
#include "game/ui/social_login_port.h"
#include "game/ui/start_up_end_port.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {

SocialLoginPort& Social() {
    return engine::Port<SocialLoginPort>::Get();
}

bool FacebookLoggedIn() {
    return Social().SocialLoggedIn();
}

void SetText(const engine::Ref<engine::Text>& field, const std::string& text) {
    if (engine::Text* t = field.Get()) t->SetText(text);
}

// A button's label is the first text under it.
void SetLabel(const engine::Ref<engine::Button>& button, const std::string& text) {
    engine::Button* b = button.Get();
    if (engine::Text* label = b ? b->GetComponentInChildren<engine::Text>(true) : nullptr)
        label->SetText(text);
}

// Compares with activeSelf first, so the calls from Update touch the object just on the frame
// where the state changes.
void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.Get(); b && b->gameObject()->activeSelf() != shown)
        b->gameObject()->SetActive(shown);
}

// The listener keeps a Ref rather than the raw pointer and resolves it at click time; a click
// after the behaviour is gone does nothing. A missing button is skipped, so a window template may
// leave some out.
template <class Self, class F>
void OnClick(const engine::Ref<engine::Button>& button, Self* self, F action) {
    engine::Button* b = button.Get();
    if (b == nullptr) return;
    engine::Ref<Self> ref(self);
    b->onClick.AddListener([ref, action] {
        if (Self* s = ref.Get()) action(*s);
    });
}

// Points into the live MainManager, so callers fetch it anew instead of storing it, and must
// handle null while there is no manager.
MainManager::Settings* Settings() {
    MainManager* main = MainManager::Singleton();
    return main ? &main->settings : nullptr;
}

// Takes a pointer to the settings member, not its text, so the link is read at the tap and the
// store, terms and policy buttons can share this code.
void OpenLink(std::string MainManager::Settings::*link) {
    const MainManager::Settings* settings = Settings();
    if (settings == nullptr) return;
    OpenLinkInBrowser(settings->*link);
}

void SendUser() {
    if (WWWManager* www = WWWManager::Singleton()) www->SendUser();
}

}  // namespace

// --- SettingsUIBehaviour -------------------------------------------------------------------------

template <class T>
void SettingsUIBehaviour::OpenInstead(const engine::Ref<T>& window) {
    UIManager* ui = UIManager::Singleton();
    const std::string name = UIManager::NameOf(window);
    // The name is checked before anything is hidden: if the target can't be found, this window
    // stays open and the player isn't left without one.
    if (ui == nullptr || name.empty()) {
        engine::Log::Warning("SettingsUIBehaviour: the window to open is not in the scene");
        return;
    }
    ui->Show(name);
    // Set before Hide, so the flag is already up when the hide begins.
    MainManager::block_curtain_hide = true;
    if (BaseUIBehaviour* own = baseUI.Get()) own->Hide();
}

void SettingsUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    const MainManager::Settings* settings = Settings();
    // Without settings the block is hidden, the same as when the option is off.
    if (engine::GameObject* block = facebookConnectBlock.Get())
        block->SetActive(settings != nullptr && settings->show_facebook_connect);

    engine::Ref<SettingsUIBehaviour> self(this);
    // The mute state and the consent button are refreshed on each show, since neither is polled in
    // Update as the account pairs are.
    window->ShowAction.AddListener([self] {
        if (SettingsUIBehaviour* s = self.Get()) {
            s->ShowSoundPairs();
            if (engine::Button* consent = s->consentAdButton.Get())
                consent->gameObject()->SetActive(engine::Port<AdConsentPort>::Get().AdConsentButtonShown());
        }
    });
    // The switches below act on the audio at once, but storing waits for the hide, so several taps
    // cost one save. It needs nothing from this behaviour and so captures nothing.
    window->HideAction.AddListener([] {
        if (AudioManager* audio = AudioManager::Singleton()) audio->SaveSettings();
    });

    OnClick(window->backButton, this, [](SettingsUIBehaviour& s) {
        if (BaseUIBehaviour* own = s.baseUI.Get()) own->Hide();
    });
    // An "on" or "off" button is named for the state it shows, and a tap leaves that state: the
    // music "on" button mutes. ShowSoundPairs then swaps the pair.
    OnClick(musicOnButton, this, [](SettingsUIBehaviour& s) {
        if (AudioManager* audio = AudioManager::Singleton()) audio->ambienceAudioSource.SetMute(true);
        s.ShowSoundPairs();
    });
    OnClick(musicOffButton, this, [](SettingsUIBehaviour& s) {
        if (AudioManager* audio = AudioManager::Singleton()) audio->ambienceAudioSource.SetMute(false);
        s.ShowSoundPairs();
    });
    OnClick(soundsOnButton, this, [](SettingsUIBehaviour& s) {
        if (AudioManager* audio = AudioManager::Singleton()) audio->SetMuteSounds(true);
        s.ShowSoundPairs();
    });
    OnClick(soundsOffButton, this, [](SettingsUIBehaviour& s) {
        if (AudioManager* audio = AudioManager::Singleton()) audio->SetMuteSounds(false);
        s.ShowSoundPairs();
    });
    // The account buttons follow the same naming: "disconnect" is the one visible while signed
    // out, so it logs in and its label below is the CONNECT text. Keep handler, label and the
    // visibility in Update in step when changing any of them.
    OnClick(gpgsDisconnectButton, this, [](SettingsUIBehaviour& s) { s.GSLogin(); });
    OnClick(gpgsConnectButton, this, [](SettingsUIBehaviour& s) { s.GSLogout(); });
    OnClick(facebookDisconnectButton, this, [](SettingsUIBehaviour& s) { s.FacebookLogin(); });
    OnClick(facebookConnectButton, this, [](SettingsUIBehaviour& s) { s.FacebookLogout(); });
    OnClick(rateButton, this,
            [](SettingsUIBehaviour&) { OpenLink(&MainManager::Settings::google_play_url); });
    // The target window is looked up in UIManager at the tap, so it needn't be known there when
    // Initialize runs.
    OnClick(supportButton, this, [](SettingsUIBehaviour& s) {
        if (const UIManager* ui = UIManager::Singleton()) s.OpenInstead(ui->supportUIBehaviour);
    });
    OnClick(farmNameButton, this, [](SettingsUIBehaviour& s) {
        if (const UIManager* ui = UIManager::Singleton()) s.OpenInstead(ui->farmNameUIBehaviour);
    });
    OnClick(aboutTheGameButton, this, [](SettingsUIBehaviour& s) {
        if (const UIManager* ui = UIManager::Singleton()) s.OpenInstead(ui->aboutTheGameUIBehaviour);
    });
    OnClick(advancedButton, this, [](SettingsUIBehaviour& s) {
        if (const UIManager* ui = UIManager::Singleton()) s.OpenInstead(ui->advancedSettingsUIBehaviour);
    });
    OnClick(languageButton, this, [](SettingsUIBehaviour& s) {
        if (const UIManager* ui = UIManager::Singleton()) s.OpenInstead(ui->languageSettingsUIBehaviour);
    });
    OnClick(consentAdButton, this, [](SettingsUIBehaviour& s) { s.ConsentAdButtonClick(); });

    SetText(title, UIText("SETTINGS_WINDOW_TITLE"));
    SetText(musicTitle, UIText("SETTINGS_WINDOW_MUSIC_TEXT"));
    SetText(soundsTitle, UIText("SETTINGS_WINDOW_SOUND_TEXT"));
    SetLabel(musicOnButton, UIText("SETTINGS_WINDOW_MUSIC_ON_BUTTON"));
    SetLabel(musicOffButton, UIText("SETTINGS_WINDOW_MUSIC_OFF_BUTTON"));
    SetLabel(soundsOnButton, UIText("SETTINGS_WINDOW_SOUNDS_ON_BUTTON"));
    SetLabel(soundsOffButton, UIText("SETTINGS_WINDOW_SOUNDS_OFF_BUTTON"));
    SetLabel(gpgsConnectButton, UIText("SETTINGS_WINDOW_GPGS_BUTTON_DISCONNECT"));
    SetLabel(gpgsDisconnectButton, UIText("SETTINGS_WINDOW_GPGS_BUTTON_CONNECT"));
    const int reward = settings ? settings->fb_link_reward : 0;
    SetText(facebookTitle, UIPluralText("SETTINGS_WINDOW_FB_TITLE", reward, reward));
    SetLabel(facebookConnectButton, UIText("SETTINGS_WINDOW_FB_BUTTON_DISCONNECT"));
    SetLabel(facebookDisconnectButton, UIText("SETTINGS_WINDOW_FB_BUTTON_CONNECT"));
    SetLabel(rateButton, UIText("SETTINGS_WINDOW_RATE_BUTTON"));
    SetLabel(farmNameButton, UIText("SETTINGS_WINDOW_FARM_NAME_BUTTON"));
    SetLabel(aboutTheGameButton, UIText("SETTINGS_WINDOW_ABOUT_THE_GAME_BUTTON"));
    SetLabel(advancedButton, UIText("SETTINGS_WINDOW_BUTTON_ADVANCED"));
    SetText(languageTitle, UIText("SETTINGS_WINDOW_LANGUAGE_TEXT"));
    if (const LocalizationManager* texts = LocalizationManager::Singleton())
        SetLabel(languageButton, texts->langTitle());
    SetText(supportTitle, UIText("SETTINGS_WINDOW_SUPPORT_TEXT"));
    SetLabel(supportButton, UIText("SETTINGS_WINDOW_SUPPORT_BUTTON"));
    SetText(googlePlayTitle, UIText("SETTINGS_WINDOW_CONNECT_GOOGLE_PLAY"));
    SetText(consentAdButtonText, UIText("SETTINGS_WINDOW_CONSENT_AD_BUTTON"));
}

// Reads the state back from AudioManager instead of tracking it here, so one button of each pair
// is shown. With no AudioManager both count as unmuted and the "on" buttons appear.
void SettingsUIBehaviour::ShowSoundPairs() {
    const AudioManager* audio = AudioManager::Singleton();
    const bool musicMuted = audio != nullptr && audio->ambienceAudioSource.IsMuted();
    const bool soundsMuted = audio != nullptr && audio->muteSounds();
    SetShown(musicOnButton, !musicMuted);
    SetShown(musicOffButton, musicMuted);
    SetShown(soundsOnButton, !soundsMuted);
    SetShown(soundsOffButton, soundsMuted);
}

// Polling means the log-in and log-out methods never touch the buttons: once a service reports a
// new state, the next frame swaps its pair.
void SettingsUIBehaviour::Update() {
    const bool facebook = FacebookLoggedIn();
    SetShown(facebookConnectButton, facebook);
    SetShown(facebookDisconnectButton, !facebook);
    const bool games = GameService::isLoggedIn();
    SetShown(gpgsConnectButton, games);
    SetShown(gpgsDisconnectButton, !games);
}

void SettingsUIBehaviour::ConsentAdButtonClick() {
    engine::Port<AdConsentPort>::Get().ShowAdConsent();
}

void SettingsUIBehaviour::FacebookLogin() {
    engine::Ref<SettingsUIBehaviour> self(this);
    // The null port's SocialLogin never calls back, so without this check the attempt would end
    // silently and OnFacebookLoginCallback would not run.
    if (!engine::Port<SocialLoginPort>::Provided()) {
        OnFacebookLogin("no social service");
        return;
    }
    Social().SocialLogin({FACEBOOK_PERMISSIONS[0], FACEBOOK_PERMISSIONS[1]},
                         [self](const std::string& result) {
                             if (SettingsUIBehaviour* s = self.Get()) s->OnFacebookLogin(result);
                         });
}

// The outcome is judged by the service's own log-in state; the result text is used just for the
// log. On success the picture is requested first, because its JSON carries the id needed for
// linking.
void SettingsUIBehaviour::OnFacebookLogin(const std::string& result) {
    if (FacebookLoggedIn()) {
        engine::Ref<SettingsUIBehaviour> self(this);
        auto loaded = [self](const std::string& json) {
            if (SettingsUIBehaviour* s = self.Get()) s->OnLoadFBPicture(json);
        };
        if (!Social().LoadSocialPicture(loaded)) {
            engine::Log::Warning("SettingsUIBehaviour: no social window to load the Facebook picture with");
        }
    } else {
        engine::Log::Debug("SettingsUIBehaviour: Facebook login gave no user: ", result);
    }
    // Runs after success and failure alike, and doesn't wait for the picture or the server link,
    // which may still be under way.
    if (OnFacebookLoginCallback) OnFacebookLoginCallback();
}

void SettingsUIBehaviour::OnLoadFBPicture(const std::string& pictureJson) {
    const engine::JsonNode picture = engine::JsonNode::Parse(pictureJson);
    WWWManager* www = WWWManager::Singleton();
    if (www == nullptr) return;
    engine::Ref<SettingsUIBehaviour> self(this);
    // The parsed picture travels inside the callback so that OnLink can hand it to the social
    // window once the server has agreed.
    www->LinkFB(picture["id"].AsString(), [self, picture](const engine::JsonNode& reply) {
        if (SettingsUIBehaviour* s = self.Get()) s->OnLink(reply, picture, true);
    });
}

void SettingsUIBehaviour::FacebookLogout() {
    Social().SocialLogout();
    // Cleared before SendUser so that the uploaded record no longer holds the avatar address.
    // OnLink also comes through here when the server refuses a Facebook link.
    if (MainManager* main = MainManager::Singleton()) main->myUserInfo.ava_fb_url.clear();
    SendUser();
}

void SettingsUIBehaviour::GSLogin() {
    if (!GameService::isInitialized()) GameService::Initialize();
    engine::Ref<SettingsUIBehaviour> self(this);
    GameService::Login([self] {
        if (SettingsUIBehaviour* s = self.Get()) s->OnGSLogin();
    });
}

void SettingsUIBehaviour::OnGSLogin() {
    // The log-in callback carries no result, so a cancelled or failed attempt is recognised here
    // and ends quietly.
    if (!GameService::isLoggedIn()) return;
    WWWManager* www = WWWManager::Singleton();
    if (www == nullptr) return;
    engine::Ref<SettingsUIBehaviour> self(this);
    // There is no picture for this service; OnLink gets an empty node, which it leaves unread when
    // isFB is false.
    www->LinkGS(GameService::uid(), [self](const engine::JsonNode& reply) {
        if (SettingsUIBehaviour* s = self.Get()) s->OnLink(reply, engine::JsonNode(), false);
    });
}

void SettingsUIBehaviour::GSLogout() {
    GameService::Logout();
}

// Three outcomes: "connected" completes the link; another state with an "account" lets the player
// choose between saves; another state without one undoes the log-in and shows an error. In the
// last two cases the settings window closes.
void SettingsUIBehaviour::OnLink(const engine::JsonNode& reply, const engine::JsonNode& picture, bool isFB) {
    UIManager* ui = UIManager::Singleton();
    if (reply["state"].AsString() != "connected") {
        // The log-in is kept here, unlike in the branch below, while the save selection gets the
        // other account's data.
        if (reply.Has("account")) {
            if (!engine::Port<SaveSelectionPort>::Get().ShowSaveSelection(reply["account"], isFB))
                engine::Log::Warning("SettingsUIBehaviour: no save-selection window");
        } else {
            // The server did not link the account, so the service is signed out again; otherwise
            // Update would go on showing it as connected.
            if (isFB) {
                FacebookLogout();
            } else {
                GameService::Logout();
            }
            if (MessageDialogUIBehaviour* dialog = ui ? ui->messageDialogUI.Get() : nullptr) {
                dialog->Set(UIText("LINK_ERROR_TITLE"),
                            UIText(isFB ? "LINK_ERROR_FB_DESC" : "LINK_ERROR_GPGS_DESC"),
                            UIText("LINK_ERROR_OK_BUTTON"), "", {}, {}, {}, false, nullptr, "",
                            MessageDialogUIBehaviour::DEFAULT_DESC_FONT_SIZE, false);
                // ui can't be null here, as the dialog was reached through it.
                ui->Show(dialog->gameObject()->name);
            }
        }
        MainManager::block_curtain_hide = true;
        if (BaseUIBehaviour* own = baseUI.Get()) own->Hide();
        return;
    }

    const engine::JsonNode reward = reply["reward"];
    // The type is tested first, so a missing or non-boolean "reward" grants nothing. The reply
    // just says whether to pay; the amount comes from the local settings, so with fb_link_reward
    // at 10 the profile gains 10 rubies and the HUD animates the same 10.
    if (reward.IsBool() && reward.AsBool()) {
        const MainManager::Settings* settings = Settings();
        const int count = settings ? settings->fb_link_reward : 0;
        if (ProfileManager* profile = ProfileManager::Singleton())
            profile->AddItem(MainManager::NAME_ID_RUBY, count);
        if (HudFace* hud = HudFace::Singleton())
            hud->InstateMovingWithSize(MainManager::NAME_ID_RUBY, count, facebookConnectRectTransform.Get(),
                                       true, false);
    }
    if (isFB) Social().SocialLinked(picture);
}

// --- AdvancedSettingsUIBehaviour -----------------------------------------------------------------

void AdvancedSettingsUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    engine::Ref<AdvancedSettingsUIBehaviour> self(this);
    window->ShowAction.AddListener([self] {
        AdvancedSettingsUIBehaviour* s = self.Get();
        if (s == nullptr) return;
        if (engine::ScrollRect* list = s->scrollRect.Get()) list->SetVerticalNormalizedPosition(1);
    });
    // Sending hangs on the hide, not on the back button, so it happens whichever way the window is
    // closed. The settings window is then requested again, which returns the player to where the
    // page was opened from.
    window->HideCallback.AddListener([self] {
        AdvancedSettingsUIBehaviour* s = self.Get();
        if (s == nullptr) return;
        s->SendToggles();
        UIManager* ui = UIManager::Singleton();
        const std::string settings = ui ? UIManager::NameOf(ui->settingsUI) : std::string();
        if (!settings.empty()) ui->Show(settings);
    });
    if (engine::Button* back = window->backButton.Get())
        back->onClick.AddListener([self] {
            if (AdvancedSettingsUIBehaviour* s = self.Get())
                if (BaseUIBehaviour* own = s->baseUI.Get()) own->Hide();
        });

    const std::vector<engine::Toggle*> toggles = GetComponentsInChildren<engine::Toggle>(true);
    // Emptied first so that a second Initialize doesn't list the toggles twice.
    m_NotificationsToggles.clear();
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        // Roles go by position: with eight toggles, index 0 is the ruby confirmation and 1 to 7
        // become notification entries 0 to 6. Reordering them in the scene would change what each
        // one means to the server.
        if (i == 0) {
            m_ConfirmToggle = toggles[i];
        } else {
            m_NotificationsToggles.emplace_back(toggles[i]);
        }
        // A toggle beyond the known keys keeps its scene text but still joins the list, and so is
        // included in what is sent.
        if (i < std::size(TOGGLE_KEYS))
            if (engine::Text* label = toggles[i]->GetComponentInChildren<engine::Text>(true))
                label->SetText(UIText(TOGGLE_KEYS[i]));
    }
    if (toggles.size() != std::size(TOGGLE_KEYS))
        engine::Log::Warning("AdvancedSettingsUIBehaviour: the window has ", toggles.size(), " toggles, not ",
                             std::size(TOGGLE_KEYS));
    SetText(title, UIText("ADVANCED_SETTINGS_WINDOW_TITLE"));
    SetText(confirmationsTitle, UIText("ADVANCED_SETTINGS_CONFIRMATIONS_TITLE"));
    SetText(notificationsTitle, UIText("ADVANCED_SETTINGS_NOTIFICATIONS_TITLE"));
}

// Needs Initialize to have run, since that is what collects the toggles. Without a MainManager the
// confirmation is set to off.
void AdvancedSettingsUIBehaviour::SetToggles(const engine::JsonNode& dataReply) {
    const MainManager* main = MainManager::Singleton();
    if (engine::Toggle* confirm = m_ConfirmToggle.Get())
        confirm->SetIsOn(main != nullptr && main->myUserInfo.ruby_approve);
    const engine::JsonNode stored = dataReply["profile"]["notify_settings"];
    std::vector<std::string> parts;
    if (stored.IsString()) {
        const std::string text = stored.AsString();
        std::size_t start = 0;
        // Splits at commas and adds the last part before leaving: "1,0" gives "1" from position 0,
        // then start moves to 2 and the rest, "0", ends the loop.
        for (;;) {
            const std::size_t comma = text.find(',', start);
            parts.push_back(
                text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    for (std::size_t i = 0; i < m_NotificationsToggles.size(); ++i) {
        engine::Toggle* toggle = m_NotificationsToggles[i].Get();
        if (toggle == nullptr) continue;
        // With "1,0" stored and seven toggles, the first is on, the second off and the other five
        // on, so a kind added later starts enabled.
        toggle->SetIsOn(!stored.IsString() || i >= parts.size() || parts[i] == "1");
    }
}

void AdvancedSettingsUIBehaviour::SendToggles() {
    MainManager* main = MainManager::Singleton();
    // The confirmation must be written before SendUser, which would otherwise upload the old
    // choice.
    if (main != nullptr)
        if (const engine::Toggle* confirm = m_ConfirmToggle.Get())
            main->myUserInfo.ruby_approve = confirm->isOn();
    SendUser();
    std::string value;
    for (const auto& ref : m_NotificationsToggles) {
        const engine::Toggle* toggle = ref.Get();
        // Each pass adds a digit, so a non-empty value means a separator is due: on, off, on
        // becomes "1,0,1".
        if (!value.empty()) value += ',';
        // A toggle that is gone still writes "0"; skipping it would shift the later digits onto
        // the wrong kinds.
        value += toggle != nullptr && toggle->isOn() ? '1' : '0';
    }
    if (WWWManager* www = WWWManager::Singleton()) www->SendNotifySettings(value);
}

// --- TermsUIBehaviour ----------------------------------------------------------------------------

void TermsUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    // The accepting button must never be the window's back button: the back key clicks every
    // clickable window's back button, and an event window dismisses through it.
    if (!button) button = window->backButton;
    // Clears just the window's reference; button still holds the accepting one, so the tap handler
    // below can be attached.
    if (window->backButton.Get() == button.Get()) window->backButton.Reset();
    engine::Ref<TermsUIBehaviour> self(this);
    if (engine::Button* accept = button.Get()) {
        accept->onClick.AddListener([self] {
            if (TermsUIBehaviour* s = self.Get()) s->Close();
        });
    } else {
        engine::Log::Error("TermsUIBehaviour: the window has no accepting button");
    }
    SetText(headerText, UIText("TERMS_UI_HEADER_TEXT"));
    SetText(descriptionText, UIText("TERMS_UI_DESCRIPTION_TEXT"));
    SetText(termsText, UIText("TERMS_UI_TERMS_TEXT"));
    SetText(policyText, UIText("TERMS_UI_POLICY_TEXT"));
    SetText(buttonText, UIText("TERMS_UI_OK_BUTTON"));
    if (engine::Button* terms = termsButton.Get())
        terms->onClick.AddListener([] { OpenLink(&MainManager::Settings::terms_link); });
    if (engine::Button* policy = policyButton.Get())
        policy->onClick.AddListener([] { OpenLink(&MainManager::Settings::privacy_policy_link); });
}

// The acceptance is set before SendUser so that the upload includes it. Ending the start-up comes
// last and doesn't depend on a window or manager being present, so a missing one can't hold the
// start-up back.
void TermsUIBehaviour::Close() {
    if (BaseUIBehaviour* window = baseUI.Get()) window->Hide();
    if (UIManager* ui = UIManager::Singleton()) ui->termsUIActive = false;
    MainManager* main = MainManager::Singleton();
    if (main != nullptr) main->myUserInfo.accept_terms = true;
    SendUser();
    engine::Port<StartUpEndPort>::Get().EndStartUp();
}

}  // namespace farm
