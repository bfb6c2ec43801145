/*
 * Shows the update announcement and opens the store page from its button. Initialize wires the
 * button to Download and the show event to SetTexts; both read the current settings from
 * MainManager at the time they run.
 */
#include "game/progression/update_reward_behaviour.h"

#include "engine/core/log.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/main_manager.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_texts.h"

namespace farm {

void UpdateRewardInfoBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    const engine::Ref<UpdateRewardInfoBehaviour> self(this);
    if (engine::Button* b = button.Get()) {
        b->onClick.AddListener([self] {
            if (UpdateRewardInfoBehaviour* s = self.Get()) s->Download();
        });
    }
    // The window has no way out: the back key must not close it.
    if (window != nullptr) {
        // Cleared on the window base itself, so code that looks for a back button there finds
        // none.
        window->backButton.Reset();
        window->ShowAction.AddListener([self] {
            if (UpdateRewardInfoBehaviour* s = self.Get()) s->SetTexts();
        });
    }
    // Filled once now as well, so the labels hold text before the first show; each show writes
    // them again with the current amount.
    SetTexts();
}

void UpdateRewardInfoBehaviour::SetTexts() {
    const MainManager* main = MainManager::Singleton();
    const int amount = main ? main->settings.release_update_reward_amount : 0;
    if (engine::Text* t = headerText.Get()) t->SetText(UIText("UPDATE_REWARD_INFO_TITLE"));
    if (engine::Text* t = descriptionText.Get())
        t->SetText(UIPluralText("UPDATE_REWARD_INFO_DESCRIPTION", amount, amount));
    if (engine::Text* t = buttonText.Get()) t->SetText(UIText("UPDATE_REWARD_INFO_BUTTON_TEXT"));
}

void UpdateRewardInfoBehaviour::Download() {
    const MainManager* main = MainManager::Singleton();
    const std::string url = main ? main->settings.storeURL() : std::string();
    // Covers both a missing MainManager and an empty setting; the browser is not opened.
    if (url.empty()) {
        engine::Log::Warning("UpdateRewardInfoBehaviour: no store page in the settings");
        return;
    }
    OpenLinkInBrowser(url);
}

}  // namespace farm
