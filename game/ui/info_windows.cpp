/*
 * Fills in the texts of three information windows and wires their buttons when each Initialize
 * receives its window. Shared helpers set texts, attach the back button and attach links, and each
 * of them skips a text or button that is not there. Click handlers hold weak pieces of data, such
 * as a Ref, a language name or a field selector, and look up the managers at the moment of the
 * click. Choosing a language goes through the device store and a game restart, so nothing here
 * relabels an open window.
 */
#include "game/ui/info_windows.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/store/device_store.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/ui/message_ui.h"
#include "game/ui/settings_ui.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {

void SetText(const engine::Ref<engine::Text>& field, const std::string& text) {
    if (engine::Text* t = field.Get()) t->SetText(text);
}

// A button's label is the first text below it, inactive ones included.
void SetLabel(engine::Button* button, const std::string& text) {
    if (engine::Text* label = button ? button->GetComponentInChildren<engine::Text>(true) : nullptr)
        label->SetText(text);
}

// The back button of every information window: the settings window is requested, the curtain
// stays up through the hide, and this window hides.
void WireBackToSettings(BaseUIBehaviour* window) {
    engine::Button* back = window->backButton.Get();
    if (back == nullptr) return;
    // The handler keeps a Ref instead of the raw pointer, so a click that finds the window gone
    // does nothing.
    engine::Ref<BaseUIBehaviour> ref(window);
    back->onClick.AddListener([ref] {
        BaseUIBehaviour* w = ref.Get();
        if (w == nullptr) return;
        if (UIManager* ui = UIManager::Singleton()) {
            const std::string settings = UIManager::NameOf(ui->settingsUI);
            if (!settings.empty()) ui->Show(settings);
        }
        // Reached even when there is no UIManager or the settings window has no name: the window
        // still hides, just without a successor being requested.
        MainManager::block_curtain_hide = true;
        w->Hide();
    });
}

// The pointer to member selects which link a button opens, so one helper serves every link.
// Without a MainManager at the time of the press, nothing opens.
void WireLink(const engine::Ref<engine::Button>& button, std::string MainManager::Settings::*link) {
    engine::Button* b = button.Get();
    if (b == nullptr) return;
    b->onClick.AddListener([link] {
        if (const MainManager* main = MainManager::Singleton()) OpenLinkInBrowser(main->settings.*link);
    });
}

}  // namespace

void LanguageSettingsUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    WireBackToSettings(window);
    engine::Ref<LanguageSettingsUIBehaviour> self(this);
    // Runs at each show, so the list starts from its top again (normalized position 1) wherever it
    // was left.
    window->ShowAction.AddListener([self] {
        if (LanguageSettingsUIBehaviour* s = self.Get())
            if (engine::ScrollRect* list = s->scrollRect.Get()) list->SetVerticalNormalizedPosition(1);
    });

    const LocalizationManager* texts = LocalizationManager::Singleton();
    const std::vector<std::string> languages =
        texts ? texts->lang_snames() : LocalizationManager::LOCAL_LANG_SNAMES;
    // Without a LocalizationManager the index is -1, which matches no button: every language stays
    // selectable and is labelled with its short name.
    const int current = texts ? texts->langIndex() : -1;
    std::vector<engine::Button*> buttons;
    if (engine::ScrollRect* list = scrollRect.Get())
        buttons = list->GetComponentsInChildren<engine::Button>(true);
    // Buttons and languages are paired by index. With 12 buttons and 9 languages, buttons 0 to 8
    // are filled and 9 to 11 hidden; languages beyond the last button get no entry.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        engine::Button* button = buttons[i];
        const bool hasLanguage = i < languages.size();
        button->gameObject()->SetActive(hasLanguage);
        if (!hasLanguage) continue;
        const std::string& sname = languages[i];
        const bool isCurrent = static_cast<int>(i) == current;
        SetLabel(button, texts ? texts->GetLanguageTitle(sname) : sname);
        // The capture copies the string, which matters because `languages` is gone once Initialize
        // returns.
        if (!isCurrent) button->onClick.AddListener([sname] { ClickHandler(sname); });
        engine::Transform* first =
            button->transform()->childCount() > 0 ? button->transform()->GetChild(0) : nullptr;
        if (engine::Transform* icon = first ? first->Find(CHECK_MARK_NAME) : nullptr)
            icon->gameObject()->SetActive(isCurrent);
    }
    SetText(title, UIText("LANGUAGE_SETTINGS_WINDOW_TITLE"));
}

void LanguageSettingsUIBehaviour::ClickHandler(const std::string& sname) {
    engine::DeviceStore& store = engine::DeviceStore::Current();
    // The choice has to be stored and saved before the restart, since the next run takes its
    // language from the store.
    store.SetString(LocalizationManager::KEY, sname);
    store.Save();
    MainManager::RestartGame();
}

void SupportUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    WireBackToSettings(window);
    SetText(title, UIText("SUPPORT_WINDOW_TITLE"));
    SetText(descriptionText, UIText("SUPPORT_WINDOW_DESCRIPTION"));
    SetLabel(facebookButton.Get(), UIText("SUPPORT_WINDOW_FACEBOOK_BUTTON"));
    SetLabel(faqButton.Get(), UIText("SUPPORT_WINDOW_FAQ_BUTTON"));
    WireLink(facebookButton, &MainManager::Settings::facebook_link);
    WireLink(faqButton, &MainManager::Settings::faq_link);
}

void AboutTheGameUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    WireBackToSettings(window);
    SetText(title, UIText("ABOUT_THE_GAME_WINDOW_TITLE"));
    SetText(descriptionText, UIText("ABOUT_THE_GAME_WINDOW_DESCRIPTION"));
    SetLabel(termsButton.Get(), UIText("ABOUT_THE_GAME_WINDOW_TERMS_BUTTON"));
    SetLabel(policyButton.Get(), UIText("ABOUT_THE_GAME_WINDOW_PRIVACY_BUTTON"));
    WireLink(termsButton, &MainManager::Settings::terms_link);
    WireLink(policyButton, &MainManager::Settings::privacy_policy_link);
}

}  // namespace farm
