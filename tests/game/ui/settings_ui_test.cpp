// The settings, advanced settings and terms windows; the language, support and about windows.

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/store/device_store.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/toggle.h"
#include "game/core/audio_manager.h"
#include "game/core/localization_manager.h"
#include "game/core/profile_manager.h"
#include "game/social/select_save_ui_behaviour.h"
#include "game/ui/info_windows.h"
#include "game/ui/message_ui.h"
#include "game/ui/settings_ui.h"
#include "window_fixture.h"

namespace {

using farm::BaseUIBehaviour;

// Adds to WindowTest a catch-all server reply, a small text table and builders for the windows
// under test. The tests build their windows first, then call InitializeWindows, then drive them
// through ui, button clicks and direct calls, with Frame letting the hide and show steps run.
// Building comes first because labels, toggle lists and links between windows are expected to be
// in place after InitializeWindows.
class SettingsUITest : public WindowTest {
protected:
    // The base SetUp goes first, because http, managers and main come from it and are used right
    // below.
    void SetUp() override {
        WindowTest::SetUp();
        // The * pattern answers whatever the windows send, so a test needs no rule of its own and
        // can judge requests by their URLs alone.
        http.AddRule(engine::ScriptedHttpRule::Reply("*", R"({"status":true})"));
        texts = managers->AddComponent<farm::LocalizationManager>();
        texts->Initialize(engine::JsonNode::Parse(R"({
            "SETTINGS_WINDOW_TITLE": "Settings", "SETTINGS_WINDOW_FB_TITLE": "Connect and get {0} rubies",
            "TERMS_UI_OK_BUTTON": "Accept", "LINK_ERROR_TITLE": "Link failed",
            "LINK_ERROR_GPGS_DESC": "This account cannot be linked.", "LINK_ERROR_OK_BUTTON": "OK"})"));
        // This 5 fills {0} in the Facebook title and is also the number of rubies a granted link
        // adds, so expectations in two tests depend on it.
        main->settings.fb_link_reward = 5;
    }
    // Every request sent for a command path (the url_path field, percent-encoded).
    int SentCommand(const std::string& path) const {
        int n = 0;
        // A plain substring search over the whole URL, so it finds a parameter such as
        // notify_settings=0%2C0 as well as a command. A request counts once, however often it
        // contains the text.
        for (const engine::HttpRequest& r : http.Requests())
            n += r.url.find(path) != std::string::npos ? 1 : 0;
        return n;
    }

    // Fills by hand the fields that the tests read or click. No back button is made here: the
    // tests click the window's own through baseUI->backButton.
    farm::SettingsUIBehaviour* MakeSettings() {
        BaseUIBehaviour* window = MakeWindow("default_settings", 0.5f, false);
        auto* s = window->gameObject()->AddComponent<farm::SettingsUIBehaviour>();
        engine::RectTransform* root = window->rectTransform();
        s->title = engine::CreateUIRect("Title", root)->gameObject()->AddComponent<engine::Text>();
        s->facebookTitle =
            engine::CreateUIRect("FacebookTitle", root)->gameObject()->AddComponent<engine::Text>();
        s->musicOnButton = MakeLabelledButton(root, "MusicOn");
        s->musicOffButton = MakeLabelledButton(root, "MusicOff");
        s->soundsOnButton = MakeLabelledButton(root, "SoundsOn");
        s->soundsOffButton = MakeLabelledButton(root, "SoundsOff");
        s->supportButton = MakeLabelledButton(root, "Support");
        s->advancedButton = MakeLabelledButton(root, "Advanced");
        s->facebookConnectRectTransform = engine::CreateUIRect("FacebookSection", root);
        return s;
    }
    farm::AdvancedSettingsUIBehaviour* MakeAdvanced() {
        BaseUIBehaviour* window = MakeWindow("default_advanced_settings", 0.5f, false);
        auto* a = window->gameObject()->AddComponent<farm::AdvancedSettingsUIBehaviour>();
        // The toggles are not assigned to any field, so the behaviour has to collect them from the
        // window's children. Eight are made because seven end up in m_NotificationsToggles and one
        // is m_ConfirmToggle.
        for (int i = 0; i < 8; ++i) {
            engine::RectTransform* rt =
                engine::CreateUIRect("Toggle" + std::to_string(i), window->rectTransform());
            rt->gameObject()->AddComponent<engine::Toggle>();
            engine::CreateUIRect("Label", rt)->gameObject()->AddComponent<engine::Text>();
        }
        return a;
    }
    farm::TermsUIBehaviour* MakeTerms(bool acceptIsBackButton) {
        BaseUIBehaviour* window = MakeWindow("default_terms", 0.5f, false);
        auto* t = window->gameObject()->AddComponent<farm::TermsUIBehaviour>();
        t->button = MakeLabelledButton(window->rectTransform(), "Accept");
        t->buttonText = t->button->GetComponentInChildren<engine::Text>(true);
        // With true, one button plays both parts, so a back key that simply clicked the back
        // button would accept the terms. With false the two stay separate.
        if (acceptIsBackButton) window->backButton = t->button;
        return t;
    }

    farm::LocalizationManager* texts = nullptr;
};

TEST_F(SettingsUITest, TheBackKeyNeverAcceptsTheTermsOnlyATapOnTheButtonDoes) {
    for (bool acceptIsBackButton : {true, false}) {
        SCOPED_TRACE(acceptIsBackButton ? "the template makes it the back button" : "a separate back button");
        // Gives each pass fresh managers, windows and request log. The calls stay balanced with
        // the test framework: this TearDown ends the SetUp it ran before the body, and its final
        // TearDown ends the last SetUp made here.
        TearDown();
        SetUp();
        farm::TermsUIBehaviour* terms = MakeTerms(acceptIsBackButton);
        MakeWindow("event_e", 0.5f);
        InitializeWindows();
        Frame();
        EXPECT_EQ(terms->buttonText->text(), "Accept");
        ui->ShowTermsUI();
        Frame(5);

        PressBackKey();
        ui->Show("event_e");  // an event window does not accept on the player's behalf either
        Frame(10);
        // Acceptance has three visible effects: the user flag, the finished initialization and the
        // save_settings request. None may appear while the terms are still up, whichever way the
        // back button is wired.
        EXPECT_TRUE(terms->baseUI->isActive());
        EXPECT_FALSE(main->myUserInfo.accept_terms);
        EXPECT_FALSE(main->isInitialized());
        EXPECT_EQ(SentCommand("save_settings"), 0);

        // No Frame follows the click, so the flag, the request and the initialization must all
        // happen inside the click handler. The window itself has just begun to hide.
        terms->button->onClick.Invoke();
        EXPECT_TRUE(main->myUserInfo.accept_terms);
        EXPECT_EQ(SentCommand("save_settings"), 1);
        EXPECT_TRUE(main->isInitialized());
        EXPECT_FALSE(ui->termsUIActive);
        EXPECT_TRUE(terms->baseUI->isHiding());
    }
}

TEST_F(SettingsUITest, SoundSwitchesSwapAtOnceAndAreStoredWhenTheWindowHides) {
    auto* audio = managers->AddComponent<farm::AudioManager>();
    farm::SettingsUIBehaviour* settings = MakeSettings();
    InitializeWindows();
    Frame();
    EXPECT_EQ(settings->title->text(), "Settings");
    EXPECT_EQ(settings->facebookTitle->text(), "Connect and get 5 rubies");
    ui->Show("default_settings");
    Frame(5);
    // The visible button shows the current state: MusicOn is seen while music plays, and clicking
    // it turns the music off.
    EXPECT_TRUE(settings->musicOnButton->gameObject()->activeSelf());
    EXPECT_FALSE(settings->musicOffButton->gameObject()->activeSelf());

    settings->musicOnButton->onClick.Invoke();
    EXPECT_TRUE(audio->ambienceAudioSource.IsMuted());
    EXPECT_FALSE(settings->musicOnButton->gameObject()->activeSelf());
    EXPECT_TRUE(settings->musicOffButton->gameObject()->activeSelf());
    // The click mutes the live source but must not touch the store yet; an absent key proves that
    // nothing was written early.
    EXPECT_FALSE(engine::DeviceStore::Current().HasKey(farm::AudioManager::MUTE_MUSIC_KEY));

    // The values are read back with no Frame in between, so they have to be stored when hiding
    // starts, not when it ends. 1 means muted, and the untouched sounds read 0.
    settings->baseUI->backButton->onClick.Invoke();
    EXPECT_EQ(engine::DeviceStore::Current().GetInt(farm::AudioManager::MUTE_MUSIC_KEY), 1);
    EXPECT_EQ(engine::DeviceStore::Current().GetInt(farm::AudioManager::MUTE_SOUNDS_KEY), 0);
}

TEST_F(SettingsUITest, TheSupportDoorShowsItsWindowAfterTheSettingsHideWithTheCurtainKept) {
    farm::SettingsUIBehaviour* settings = MakeSettings();
    BaseUIBehaviour* supportWindow = MakeWindow("default_support", 0.5f, false);
    auto* support = supportWindow->gameObject()->AddComponent<farm::SupportUIBehaviour>();
    InitializeWindows();
    // InitializeWindows has to link the support window to the manager, as the test never assigns
    // it.
    EXPECT_EQ(ui->supportUIBehaviour.Get(), support);
    Frame();
    ui->Show("default_settings");
    Frame(5);
    settings->supportButton->onClick.Invoke();
    // The flag is static and must be up from the click onwards, because for a while the settings
    // are hiding and the support window is not yet active. Without it the curtain could go away
    // between the two windows.
    EXPECT_TRUE(farm::MainManager::block_curtain_hide);
    EXPECT_TRUE(settings->baseUI->isHiding());
    EXPECT_FALSE(supportWindow->isActive());
    Frame(4);
    EXPECT_EQ(Showing(), "default_support");
    // The support window already counts as showing here, but its opening has not finished, so the
    // flag still holds.
    EXPECT_TRUE(farm::MainManager::block_curtain_hide);
    Frame(5);
    EXPECT_FALSE(farm::MainManager::block_curtain_hide);  // cleared when the support window has shown

    supportWindow->backButton->onClick.Invoke();  // back to the settings window
    Frame(10);
    EXPECT_EQ(Showing(), "default_settings");
}

TEST_F(SettingsUITest, NotificationTogglesReadTheStoredSwitchesAndAreSentOnEveryClose) {
    farm::AdvancedSettingsUIBehaviour* advanced = MakeAdvanced();
    // The result is not used, but the window must exist: closing the advanced settings leads back
    // to default_settings.
    MakeSettings();
    InitializeWindows();
    Frame();
    ASSERT_EQ(advanced->m_NotificationsToggles.size(), 7u);
    // Set before SetAdvancedSettingsToggles, which is expected to turn the confirm toggle on from
    // this flag and not from the profile data.
    main->myUserInfo.ruby_approve = true;

    // data is the profile as received and sent is the URL text expected on close, with %2C for a
    // comma. Switches missing from the stored list count as on: "0,0" fills two places and the
    // other five become 1, giving 0,0,1,1,1,1,1. A profile without the field gives seven ones.
    struct Case {
        const char* data;
        const char* sent;
    } const cases[] = {
        {R"({"profile":{}})", "notify_settings=1%2C1%2C1%2C1%2C1%2C1%2C1"},
        {R"({"profile":{"notify_settings":"1,1,0,1,1,1,1"}})", "notify_settings=1%2C1%2C0%2C1%2C1%2C1%2C1"},
        {R"({"profile":{"notify_settings":"0,0"}})", "notify_settings=0%2C0%2C1%2C1%2C1%2C1%2C1"},
    };
    for (const Case& c : cases) {
        // Drops the requests of the previous pass; otherwise the counts of 1 below would add up
        // over the cases.
        http.ClearRequests();
        ui->SetAdvancedSettingsToggles(engine::JsonNode::Parse(c.data));
        EXPECT_TRUE(advanced->m_ConfirmToggle->isOn());
        ui->Show("default_advanced_settings");
        Frame(5);
        // No toggle is touched before closing, so the request is expected even when the player has
        // changed nothing.
        advanced->baseUI->backButton->onClick.Invoke();
        Frame(5);
        EXPECT_EQ(SentCommand(c.sent), 1) << c.data;
        EXPECT_EQ(SentCommand("save_settings"), 1);
        EXPECT_EQ(Showing(), "default_settings");  // the player returns to the settings
        // Closes the settings that the back button reopened, so the next case does not start on
        // top of them.
        ui->Hide(0);
        Frame(5);
    }
}

TEST_F(SettingsUITest, ALinkRewardFliesRubiesFromTheFacebookSectionAlsoForTheGameService) {
    auto* profile = managers->AddComponent<farm::ProfileManager>();
    farm::SettingsUIBehaviour* settings = MakeSettings();
    InitializeWindows();
    const int before = profile->rubies;
    // The last argument tells Facebook (true) from the game service (false). The reward must be
    // paid for the latter too.
    settings->OnLink(engine::JsonNode::Parse(R"({"state":"connected","reward":true})"), engine::JsonNode(),
                     false);
    EXPECT_EQ(profile->rubies, before + 5);
    // The HUD double logs its calls as text, so this one line checks both the kind and the amount
    // of the flying reward.
    EXPECT_NE(std::find(hud->calls.begin(), hud->calls.end(), "InstateMovingWithSize ruby 5"),
              hud->calls.end());

    // A second link with the number 1 leaves the total at before + 5, not before + 10.
    settings->OnLink(engine::JsonNode::Parse(R"({"state":"connected","reward":1})"), engine::JsonNode(),
                     false);
    EXPECT_EQ(profile->rubies, before + 5);  // only the JSON value true grants
}

TEST_F(SettingsUITest, ARefusedLinkExplainsItselfOrOffersTheSaveSelection) {
    farm::SettingsUIBehaviour* settings = MakeSettings();
    BaseUIBehaviour* dialogWindow = MakeWindow(farm::UIManager::MESSAGE_DIALOG_NAME, 0.5f, false);
    auto* dialog = dialogWindow->gameObject()->AddComponent<farm::MessageDialogUIBehaviour>();
    dialog->headerText = engine::CreateUIRect("Header", dialogWindow->rectTransform())
                             ->gameObject()
                             ->AddComponent<engine::Text>();
    auto* select = engine::GameObject::Create("select")->AddComponent<farm::SelectSaveUIBehaviour>();
    // Assigned directly, since this object is not built as a window with MakeWindow.
    ui->selectSaveUI = select;
    InitializeWindows();
    Frame();
    ui->Show("default_settings");
    Frame(5);

    // A reply with a refused state and no account leads to the error dialog. Its header is filled
    // at once, but the dialog is not showing until the settings have hidden.
    settings->OnLink(engine::JsonNode::Parse(R"({"state":"refused"})"), engine::JsonNode(), false);
    EXPECT_EQ(dialog->headerText->text(), "Link failed");
    EXPECT_TRUE(settings->baseUI->isHiding());
    Frame(5);
    EXPECT_EQ(Showing(), farm::UIManager::MESSAGE_DIALOG_NAME);

    // A reply carrying an account means that another save exists, so the choice goes to the save
    // selection. The final true must arrive there as shownIsFB.
    settings->OnLink(
        engine::JsonNode::Parse(
            R"({"account":{"ruby":9,"coins":120,"level":7,"last_visit":5,"uid":"77","uhash":"h","settings":"{}"}})"),
        engine::JsonNode(), true);
    EXPECT_EQ(select->showCount, 1);
    EXPECT_EQ(select->shownAccount.level, 7);
    EXPECT_EQ(select->shownAccount.uid, "77");
    EXPECT_TRUE(select->shownIsFB);
}

TEST_F(SettingsUITest, TheLanguageListMarksTheCurrentLanguageHidesSpareButtonsAndRestartsOnAnother) {
    main->settings.languages = {"ENGLISH", "GERMAN", "FRENCH"};
    // The stored choice has to be in place before UpdateLang and before the windows are
    // initialized, because the check mark is set from it. GERMAN is index 1 in the list above.
    engine::DeviceStore::Current().SetString(farm::LocalizationManager::KEY, "GERMAN");
    texts->UpdateLang();
    BaseUIBehaviour* window = MakeWindow("default_language", 0.5f, false);
    auto* language = window->gameObject()->AddComponent<farm::LanguageSettingsUIBehaviour>();
    engine::RectTransform* list = engine::CreateUIRect("List", window->rectTransform());
    language->scrollRect = list->gameObject()->AddComponent<engine::ScrollRect>();
    std::vector<engine::Button*> buttons;
    // Five buttons for three languages: indices 0 to 2 get a language, while 3 and 4 are spare and
    // must be hidden.
    for (int i = 0; i < 5; ++i) {
        engine::Button* b = MakeLabelledButton(list, "Language" + std::to_string(i));
        engine::RectTransform* frame = engine::CreateUIRect("Frame", b->rectTransform());
        frame->transform()->SetSiblingIndex(0);
        engine::CreateUIRect(farm::LanguageSettingsUIBehaviour::CHECK_MARK_NAME, frame)
            ->gameObject()
            ->AddComponent<engine::Image>();
        buttons.push_back(b);
    }
    InitializeWindows();
    Frame();

    // Reads the check mark through its path, which works because CHECK_MARK_NAME is the name Icon.
    auto icon = [&](int i) {
        return buttons[i]->transform()->Find("Frame/Icon")->gameObject()->activeSelf();
    };
    EXPECT_TRUE(buttons[2]->gameObject()->activeSelf());
    EXPECT_FALSE(buttons[3]->gameObject()->activeSelf());
    EXPECT_FALSE(buttons[4]->gameObject()->activeSelf());
    EXPECT_TRUE(icon(1));
    EXPECT_FALSE(icon(0));
    EXPECT_EQ(Label(buttons[2]), "FRENCH");

    buttons[1]->onClick.Invoke();  // the current language does nothing
    EXPECT_FALSE(engine::Scene::Current().reloadRequested());
    // Another language is stored first and then takes effect through a scene reload. The test sees
    // just the request for it, as no Frame runs afterwards.
    buttons[2]->onClick.Invoke();
    EXPECT_EQ(engine::DeviceStore::Current().GetString(farm::LocalizationManager::KEY), "FRENCH");
    EXPECT_TRUE(engine::Scene::Current().reloadRequested());
}

}  // namespace
