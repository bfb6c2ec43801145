// The error overlay and its recovery (UIManager::ShowErroUI and UIManager::ErrorFix).
//
// The overlay is off (no failure pending, m_ErrorFixes 0), recovering (the task runs: waiting
// out the retry interval, reloading, closing the windows of queue 0, waiting for the replies,
// rebuilding), or offering a restart (m_ErrorFixes = attempts + 1 until the scene reloads). A
// report while an attempt waits out the interval is ignored; any other report stops the running
// attempt (its replies are dropped) and starts the next one, or shows the restart offer when the
// attempts are used up. Server_1 and Server_2 start attempts without using one up.

#include <string>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/main_manager.h"
#include "game/core/moving_object_behaviour.h"
#include "game/core/profile_manager.h"
#include "game/net/www_manager.h"
#include "game/ui/catalogue_reload_port.h"
#include "game/ui/hud_face.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"
#include "game/ui/visitors_reload_port.h"

namespace farm {

namespace {

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

void SetText(const engine::Ref<engine::Text>& field, const std::string& text) {
    if (engine::Text* t = field.Get()) t->SetText(text);
}

}  // namespace

int UIManager::RetryTimes() {
    const MainManager* main = MainManager::Singleton();
    const int times = main ? main->settings.connection_retry_times : 0;
    // A negative count from the server would make every report look like an offer already shown.
    return times < 0 ? 0 : times;
}

bool UIManager::isErrorFixRunning() const {
    return engine::TaskScheduler::IsRunning(m_ErrorFixTask);
}

void UIManager::FindErrorParts() {
    engine::GameObject* overlay = errorUI.Get();
    if (overlay == nullptr) return;
    m_ErrorButton = overlay->GetComponentInChildren<engine::Button>(true);
    m_ErrorAnimation = overlay->GetComponentInChildren<engine::Animation>(true);
    if (engine::Button* button = m_ErrorButton.Get()) {
        if (engine::Text* label = button->GetComponentInChildren<engine::Text>(true))
            label->SetText(UIText("ERROR_WINDOW_BUTTON"));
        button->onClick.AddListener([] { MainManager::RestartGame(); });
    } else {
        engine::Log::Error("UIManager: the error overlay has no button; the restart offer cannot restart");
    }
    m_ErrorUIInit = true;
}

void UIManager::ShowErroUI(ErrorCode errorCode, const std::string& url, const std::string& responseText,
                           const std::string& errorText) {
    engine::Log::Warning("UIManager.ShowErroUI ", ErrorCodeName(errorCode), " ", engine::RedactUrl(url),
                         errorText.empty() ? "" : " (", errorText, errorText.empty() ? "" : ")");
    errorReports.push_back({errorCode, url, responseText, errorText});
    onErrorShown.Invoke(errorReports.back());
    if (!errorUI) return;  // a scene without the overlay only records its reports

    if (!m_ErrorUIInit) FindErrorParts();
    if (m_IsFixErrorDelay) return;
    engine::TaskScheduler::Stop(m_ErrorFixTask);
    m_ErrorFixTask = {};
    // The restart offer stays up until the scene reloads: a later report, or settings that
    // arrive after it with another attempt count, never take it down.
    if (m_RestartOffer) return;
    const int retryTimes = RetryTimes();

    errorUI->SetActive(true);
    const MainManager* main = MainManager::Singleton();
    const bool initialized = main != nullptr && main->isInitialized();
    const bool visiting = main != nullptr && main->visitingSomebody();
    // Below the attempt count rather than unequal to it: settings that lower the count during a
    // recovery must lead to the restart offer, not to endless attempts.
    if (initialized && !visiting && m_ErrorFixes < retryTimes) {
        m_ErrorFixTask = StartCoroutine(ErrorFix(errorCode), "UIManager.ErrorFix");
        return;
    }

    // The restart offer.
    if (WWWManager* www = WWWManager::Singleton()) {
        www->SaveErrorLog({ErrorCodeName(errorCode), url, "response", responseText, "www.error",
                           errorText.empty() ? std::string("no error") : errorText,
                           "MainManager.isInitialized", BoolText(initialized), "MainManager.visitingSomebody",
                           BoolText(visiting), "connection_retry_times", std::to_string(m_ErrorFixes)});
    } else {
        engine::Log::Error("UIManager: no server client to upload the error log with");
    }
    m_ErrorFixes = retryTimes + 1;
    m_RestartOffer = errorReports.back();
    SetText(errorUITileText, UIText("ERROR_WINDOW_TITLE"));
    SetText(errorUIDescText, errorCode == ErrorCode::Internet
                                 ? UIText("ERROR_WINDOW_INTERNET_DESC")
                                 : UIText("ERROR_WINDOW_CODE_DESC", static_cast<int>(errorCode)));
    if (engine::Button* button = m_ErrorButton.Get()) button->gameObject()->SetActive(true);
    if (engine::Animation* animation = m_ErrorAnimation.Get()) animation->gameObject()->SetActive(false);
    engine::Log::Debug("Fix END");
}

engine::Task UIManager::ErrorFix(ErrorCode errorCode) {
    SetText(errorUITileText, UIText("WINDOW_FIX_TITLE"));
    SetText(errorUIDescText, UIText("WINDOW_FIX_DESC"));
    if (engine::Button* button = m_ErrorButton.Get()) button->gameObject()->SetActive(false);
    if (engine::Animation* animation = m_ErrorAnimation.Get()) animation->gameObject()->SetActive(true);

    if (m_ErrorFixes > 0) {
        m_IsFixErrorDelay = true;
        const MainManager* main = MainManager::Singleton();
        co_await engine::WaitSeconds(main ? main->settings.connection_retry_interval : 0.0f);
        m_IsFixErrorDelay = false;
    }
    if (errorCode != ErrorCode::Server_1 && errorCode != ErrorCode::Server_2) ++m_ErrorFixes;
    engine::Log::Debug("Fix trie:", m_ErrorFixes);

    // The rebuilt state replaces what the flying pickups carry.
    for (MovingObjectBehaviour* moving : engine::FindObjectsOfType<MovingObjectBehaviour>(true))
        engine::Destroy(moving->gameObject());

    // The three reloads run together; a reply that arrives after this attempt was dropped fills
    // slots nobody reads.
    auto replies = std::make_shared<std::array<engine::JsonNode, 3>>();
    if (WWWManager* www = WWWManager::Singleton()) {
        www->LoadData([replies](const engine::JsonNode& reply) { (*replies)[0] = reply; });
        www->LoadInventory([replies](const engine::JsonNode& reply) { (*replies)[1] = reply; });
        www->LoadQuests([replies](const engine::JsonNode& reply) { (*replies)[2] = reply; });
    } else {
        engine::Log::Error(
            "UIManager.ErrorFix: no server client; the recovery waits for replies that never come");
    }
    m_IsWindowsHiding = false;

    // Close the windows of queue 0, the shown one and every pending one in turn.
    while (!emptyAndNotShowing()) {
        co_await engine::EndOfFrame();
        if (emptyAndNotShowing()) break;
        if (!m_IsWindowsHiding) {
            m_IsWindowsHiding = true;
            engine::Ref<UIManager> self(this);
            Hide(QUE_DEFAULT, [self] {
                if (UIManager* ui = self.Get()) ui->m_IsWindowsHiding = false;
            });
        }
    }

    auto received = [&replies] {
        for (const engine::JsonNode& reply : *replies)
            if (reply.IsNone()) return false;
        return true;
    };
    while (!received()) co_await engine::EndOfFrame();

    // The rebuild.
    HudFace* hud = HudFace::Singleton();
    if (hud) hud->RemoveHelpUIBehaviours();
    engine::Port<CatalogueReloadPort>::Get().ReloadCatalogue((*replies)[0], (*replies)[1], (*replies)[2]);
    if (ProfileManager* profile = ProfileManager::Singleton()) profile->Initialize();
    engine::Port<VisitorsReloadPort>::Get().UpdateVisitors((*replies)[0]);
    if (hud) {
        hud->InstantiateHelpUIBehaviours();
        hud->InstantiateProductionBuildProgressUIBehaviours();
    }

    if (engine::GameObject* overlay = errorUI.Get()) overlay->SetActive(false);
    m_ErrorFixes = 0;
}

}  // namespace farm
