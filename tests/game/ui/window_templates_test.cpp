// The framework's window templates: each builds without a template warning, is registered under
// its name, wires its own component, and behaves as its window should.

#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/platform/os.h"
#include "engine/render/draw.h"
#include "engine/render/sprite.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/core/localization_manager.h"
#include "game/ui/info_windows.h"
#include "game/ui/message_ui.h"
#include "game/ui/settings_ui.h"
#include "game/ui/widget_template_types.h"
#include "game/ui/window_template_types.h"
#include "window_fixture.h"

namespace {

// Each name is used twice: as the template's file name under Templates/ui/ and as the name the
// window manager knows the window by. The word before the first underscore picks the queue, so the
// last window goes to the note queue and the others to the default one.
constexpr const char* WINDOWS[] = {"default_settings",          "default_advanced_settings",
                                   "default_language_settings", "default_support",
                                   "default_about_the_game",    "default_terms",
                                   "default_message_dialog",    "note_message_dialog_by_data"};

class WindowTemplateTest : public WindowTest {
protected:
    // The order matters. Component types are registered before templates naming them are built,
    // the texts are loaded before the windows that display them, and InitializeWindows comes last
    // because it registers what is under the canvas at that moment.
    void SetUp() override {
        WindowTest::SetUp();
        farm::RegisterWindowTemplateTypes();
        farm::RegisterWidgetTemplateTypes();
        engine::Resources::SetRoot(FARM_BUILTIN_DIR);
        // Three languages, fewer than the six buttons of the language window's template, so that
        // the list has spare buttons to hide.
        main->settings.languages = {"ENGLISH", "GERMAN", "FRENCH"};
        auto* texts = managers->AddComponent<farm::LocalizationManager>();
        texts->Initialize(engine::JsonNode::Parse(
            R"({"SETTINGS_WINDOW_TITLE": "Settings", "TERMS_UI_OK_BUTTON": "Accept", "ERROR_WINDOW_BUTTON": "Restart",
                "OPEN_LINK_ERROR_DESC": "No web browser can be started. The page is at {0}"})"));
        texts->UpdateLang();
        for (const char* name : WINDOWS) {
            auto source = engine::Resources::Load<engine::Template>(std::string("Templates/ui/") + name);
            // A fatal failure leaves SetUp at once, and gtest then skips the test body, so no test
            // runs on a half-built scene.
            ASSERT_TRUE(source) << name;
            source->Instantiate(canvas->transform());
        }
        auto overlay = engine::Resources::Load<engine::Template>("Templates/ui/error_overlay");
        ASSERT_TRUE(overlay);
        ui->errorUI = overlay->Instantiate(canvas->transform());
        InitializeWindows();
        Frame();
    }
};

TEST_F(WindowTemplateTest, EveryTemplateBuildsCleanlyAndIsRegisteredWithItsOwnComponent) {
    // Template trouble is recognised by its wording: a line of warning level or above that
    // contains "Template " fails the test, while other warnings pass.
    for (const std::string& line : Logged()) EXPECT_EQ(line.find("Template "), std::string::npos) << line;
    for (const char* name : WINDOWS) EXPECT_NE(ui->GetBaseUI(name), nullptr) << name;
    ASSERT_TRUE(ui->settingsUI);
    EXPECT_TRUE(ui->advancedSettingsUIBehaviour);
    EXPECT_TRUE(ui->languageSettingsUIBehaviour);
    EXPECT_TRUE(ui->supportUIBehaviour);
    EXPECT_TRUE(ui->aboutTheGameUIBehaviour);
    EXPECT_TRUE(ui->termsUI);
    EXPECT_TRUE(ui->messageDialogUI);
    EXPECT_TRUE(ui->messageDialogByDataUIBlocker);
    EXPECT_EQ(ui->settingsUI->title->text(), "Settings");
    EXPECT_EQ(ui->advancedSettingsUIBehaviour->m_NotificationsToggles.size(), 7u);
    EXPECT_TRUE(ui->advancedSettingsUIBehaviour->m_ConfirmToggle);
}

TEST_F(WindowTemplateTest, TheSettingsWindowOpensAndTheBackKeyClosesIt) {
    ui->Show("default_settings");
    // The wait ends as soon as the window takes input, or after 20 frames of 0.1 s, which is 2 s.
    FramesUntil([&] { return ui->settingsUI->baseUI->isInteractable(); }, 20);
    PressBackKey();
    FramesUntil([&] { return !Active("default_settings"); }, 20);
    EXPECT_FALSE(Active("default_settings"));
    EXPECT_TRUE(ui->emptyAndNotShowing());
}

TEST_F(WindowTemplateTest, TheTermsWindowAcceptsOnlyThroughItsButton) {
    farm::TermsUIBehaviour* terms = ui->termsUI.Get();
    EXPECT_FALSE(terms->baseUI->backButton);
    EXPECT_EQ(terms->buttonText->text(), "Accept");
    ui->ShowTermsUI();
    // No change is expected after the key, so there is no condition to wait for; ten frames, 1 s
    // on each side, give the window time to open and then to close if the key wrongly reached it.
    Frame(10);
    PressBackKey();
    Frame(10);
    EXPECT_TRUE(Active("default_terms"));
    EXPECT_FALSE(main->myUserInfo.accept_terms);
}

// The language window as its template builds it: one button per language in the list, the
// current one checked, the spare ones hidden, and the close button left as it is.
TEST_F(WindowTemplateTest, TheLanguageWindowListsTheLanguagesAndKeepsItsCloseButton) {
    farm::LanguageSettingsUIBehaviour* language = ui->languageSettingsUIBehaviour.Get();
    ASSERT_NE(language, nullptr);
    engine::Button* close = language->baseUI->backButton.Get();
    ASSERT_NE(close, nullptr);
    ui->Show("default_language_settings");
    FramesUntil([&] { return language->baseUI->isInteractable(); }, 20);

    EXPECT_TRUE(close->gameObject()->activeInHierarchy());
    EXPECT_EQ(close->GetComponentInChildren<engine::Text>(true)->text(), "X");
    // The search starts at the list, not at the window, and true includes inactive buttons: all
    // six from the template are found, though three languages leave three of them hidden.
    const std::vector<engine::Button*> buttons =
        language->scrollRect->GetComponentsInChildren<engine::Button>(true);
    ASSERT_EQ(buttons.size(), 6u);
    std::vector<std::string> shown;
    for (engine::Button* button : buttons) {
        EXPECT_NE(button, close);
        if (!button->gameObject()->activeInHierarchy()) continue;
        shown.push_back(button->GetComponentInChildren<engine::Text>(true)->text());
    }
    const farm::LocalizationManager* texts = farm::LocalizationManager::Singleton();
    // Comparing whole vectors checks the order too: the buttons must follow settings.languages.
    EXPECT_EQ(shown,
              (std::vector<std::string>{texts->GetLanguageTitle("ENGLISH"), texts->GetLanguageTitle("GERMAN"),
                                        texts->GetLanguageTitle("FRENCH")}));
    // The check mark is the Frame/Icon child. Index 0 is ENGLISH, the current language here, and
    // index 1 is GERMAN, which must be unchecked.
    EXPECT_TRUE(buttons[0]->transform()->Find("Frame/Icon")->gameObject()->activeSelf());
    EXPECT_FALSE(buttons[1]->transform()->Find("Frame/Icon")->gameObject()->activeSelf());
    close->onClick.Invoke();
    FramesUntil([&] { return !Active("default_language_settings"); }, 30);
    EXPECT_FALSE(Active("default_language_settings"));
}

// The corners of a rectangle on the screen: lower left, upper right.
std::pair<engine::Vector2, engine::Vector2> ScreenBox(const engine::Component* c) {
    // The fixture's canvas has scale 1, so distances between these corners compare directly with
    // layout sizes such as the 760 expected of the dialog's text.
    engine::Vector3 corners[4];
    c->gameObject()->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    return {{corners[0].x, corners[0].y}, {corners[2].x, corners[2].y}};
}

// The message dialog as its template builds it: one close button whatever the caller asks for
// the second, a picture beside the text and not over it, and no empty ribbon without a header.
TEST_F(WindowTemplateTest, TheMessageDialogKeepsOneCloseButtonAndItsPictureBesideItsText) {
    farm::MessageDialogUIBehaviour* dialog = ui->messageDialogUI.Get();
    ASSERT_NE(dialog, nullptr);
    const engine::GameObject* answers = dialog->buttonsPanel.Get();
    // Counts the active buttons outside the answers panel. Buttons inside the panel, the caller's
    // answers, are left out, so what remains are the ways to close the dialog.
    const auto closes = [&] {
        int n = 0;
        for (const engine::Button* b : dialog->gameObject()->GetComponentsInChildren<engine::Button>())
            if (!b->transform()->IsChildOf(answers->transform())) ++n;
        return n;
    };
    // Two by two pixels at four bytes each make the 16 bytes.
    const auto picture =
        engine::Sprite::Create(engine::Texture::Create(2, 2, std::vector<std::uint8_t>(16, 255)));
    struct Case {
        const char* header;
        farm::MessageDialogUIBehaviour::SpritePtr sprite;
        bool backButton2;
    };
    // The first case has a header, no picture and asks for a second back button; the second has a
    // picture, an "OK" answer and an empty header. Both must end with one close button.
    for (const Case& c : {Case{"Not Yet Open", nullptr, true}, Case{"", picture, false}}) {
        dialog->SetBase(c.header, "This land opens later in the game.", "", c.sprite ? "OK" : "", "", {}, {},
                        {}, {}, false, c.sprite, "", c.backButton2, 44, false);
        ui->Show(farm::UIManager::NameOf(ui->messageDialogUI));
        ASSERT_TRUE(FramesUntil([&] { return dialog->baseUI->isInteractable(); }, 20));
        EXPECT_EQ(closes(), 1) << c.header;
        // Tests the header's first character, which is the terminating zero for "", so the panel
        // must be hidden in the second case.
        EXPECT_EQ(dialog->headerPanel->activeInHierarchy(), *c.header != 0) << c.header;
        const engine::Image* portrait = dialog->background.Get();
        EXPECT_EQ(portrait->gameObject()->activeInHierarchy(), c.sprite != nullptr);
        if (c.sprite != nullptr) {
            const auto [picMin, picMax] = ScreenBox(portrait);
            const auto [textMin, textMax] = ScreenBox(dialog->descriptionText.Get());
            // Touching edges are allowed; an overlap of the two boxes is not.
            EXPECT_LE(picMax.x, textMin.x) << "the picture ends left of the text";
            EXPECT_GT(textMax.x - textMin.x, 400) << "the text keeps most of the row";
        } else {
            const auto [textMin, textMax] = ScreenBox(dialog->descriptionText.Get());
            EXPECT_NEAR(textMax.x - textMin.x, 760, 1) << "without a picture the text takes the row";
        }
        dialog->Hide();
        // Both cases use the same dialog, so it must be fully closed before the next SetBase
        // changes its content and Show requests it again.
        ASSERT_TRUE(FramesUntil([&] { return !Active(farm::UIManager::NameOf(ui->messageDialogUI)); }, 20));
    }
}

// A link that no browser can open is told over the terms window, which stays for the player to
// accept; an address the system refuses, or a browser that starts, shows nothing.
TEST_F(WindowTemplateTest, ALinkWithoutABrowserIsToldOverTheWindowThatHoldsIt) {
    farm::TermsUIBehaviour* terms = ui->termsUI.Get();
    farm::MessageDialogUIBehaviour* dialog = ui->messageDialogUI.Get();
    // Both windows carry the default queue's word, and a queue shows one window at a time. A
    // dialog that merely joined the queue would wait behind the terms, so the checks below ask for
    // both to be active together.
    const std::string dialogName = farm::UIManager::NameOf(ui->messageDialogUI);
    ui->ShowTermsUI();
    ASSERT_TRUE(FramesUntil([&] { return terms->baseUI->isInteractable(); }, 20));
    struct Case {
        const char* link;
        bool browserStarts;
        bool told;
    };
    // The case that opens the dialog comes last: nothing in the loop closes it, so it would still
    // be up in a later case that expects none, and its text is read after the loop.
    for (const Case& c : {Case{"https://farm.example/terms.html", true, false},
                          Case{"ftp://farm.example/terms.html", false, false},
                          Case{"https://farm.example/terms.html", false, true}}) {
        int spawned = 0;
        engine::Os::SetSpawner([&](const std::vector<std::string>&) {
            ++spawned;
            return c.browserStarts;
        });
        main->settings.terms_link = c.link;
        terms->termsButton->onClick.Invoke();
        Frame(10);
        // The ftp address must be refused before any browser is tried, so its count stays 0; both
        // https cases reach the spawner once, whether or not it reports success.
        EXPECT_EQ(spawned, std::string_view(c.link).starts_with("https") ? 1 : 0) << c.link;
        EXPECT_EQ(Active(dialogName), c.told) << c.link << " " << c.browserStarts;
        EXPECT_TRUE(Active("default_terms"));
    }
    // The last spawner refers to the loop's spawned and c, which no longer exist here, so it is
    // replaced before anything else is clicked.
    engine::Os::SetSpawner({});
    EXPECT_NE(dialog->descriptionText->text().find("https://farm.example/terms.html"), std::string::npos)
        << dialog->descriptionText->text();
    dialog->okButton->onClick.Invoke();
    ASSERT_TRUE(FramesUntil([&] { return !Active(dialogName); }, 20));
    EXPECT_TRUE(Active("default_terms")) << "the terms wait for the player's answer";
}

TEST_F(WindowTemplateTest, TheErrorOverlayFindsItsRestartButtonAndActivity) {
    // With no connection retries left to make, the restart button must be offered at once: no
    // frame runs between the call and the checks.
    main->settings.connection_retry_times = 0;
    ui->ShowErroUI(farm::UIManager::ErrorCode::Internet, "https://farm.example/", "", "timeout");
    // True finds the button even when it is inactive, so a hidden button fails at the activeSelf
    // check below and not as a missing one.
    engine::Button* restart = ui->errorUI->GetComponentInChildren<engine::Button>(true);
    ASSERT_NE(restart, nullptr);
    EXPECT_TRUE(restart->gameObject()->activeSelf());
    EXPECT_EQ(restart->GetComponentInChildren<engine::Text>(true)->text(), "Restart");
}

}  // namespace
