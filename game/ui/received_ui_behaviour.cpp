/*
 * Fills, shows and closes a reward popup whose behaviour depends on which of the window manager's
 * two references points at it. Initialize must run first, since it collects the cells that Set
 * fills and Close reads. Set also clears the two flags that steer the delayed start-up hide and
 * the one-time close. Close runs the caller's action, sends off the icons and leaves the hide to a
 * delayed call, except for exchangeUI.
 */
#include "game/ui/received_ui_behaviour.h"

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/main_manager.h"
#include "game/core/tutorial_face.h"
#include "game/ui/hud_face.h"
#include "game/ui/item_elements.h"
#include "game/ui/rate_the_game_port.h"
#include "game/ui/ui_manager.h"

namespace farm {

using records::Item;

namespace {

void SetText(const engine::Ref<engine::Text>& field, const std::string& text) {
    if (engine::Text* t = field.Get()) t->SetText(text);
}

const char* const PLACEHOLDERS[] = {"ruby", "coins", "material_fertilizer"};

}  // namespace

// Copies the template fields only. The cells, the window base, the flags and OnBack start at their
// defaults, so a clone needs its own Initialize before Set can fill it.
ReceivedUIBehaviour::ReceivedUIBehaviour(const ReceivedUIBehaviour& other)
    : engine::Behaviour(other),
      image(other.image),
      headerText(other.headerText),
      descriptionText(other.descriptionText),
      buttonText(other.buttonText) {}

void ReceivedUIBehaviour::OnCloned(const engine::CloneMap& map) {
    image = map.Remap(image);
    headerText = map.Remap(headerText);
    descriptionText = map.Remap(descriptionText);
    buttonText = map.Remap(buttonText);
}

// The role is found by identity, not by name. Without a window manager both this and IsReward are
// false, and a close then takes the plain delayed hide.
bool ReceivedUIBehaviour::IsExchange() const {
    const UIManager* ui = UIManager::Singleton();
    return ui != nullptr && ui->exchangeUI.Get() == this;
}

bool ReceivedUIBehaviour::IsReward() const {
    const UIManager* ui = UIManager::Singleton();
    return ui != nullptr && ui->rewardUI.Get() == this;
}

// Falls back to the popup itself when the window manager is absent or not active and enabled.
void ReceivedUIBehaviour::After(float seconds, std::function<void()> action) {
    engine::Behaviour* runner = UIManager::Singleton();
    if (runner == nullptr || !runner->isActiveAndEnabled()) runner = this;
    runner->StartCoroutine(MainManager::DelayedInvoke(std::move(action), seconds), "reward popup delay");
}

void ReceivedUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    engine::Ref<ReceivedUIBehaviour> self(this);
    if (engine::Button* back = window->backButton.Get()) {
        back->onClick.AddListener([self] {
            if (ReceivedUIBehaviour* r = self.Get()) r->Close();
        });
    } else {
        engine::Log::Error("ReceivedUIBehaviour ", gameObject()->name,
                           ": the window has no back button to close it");
    }

    m_Elements.clear();
    for (ItemCountElementUIBehaviour* cell :
         window->GetComponentsInChildren<ItemCountElementUIBehaviour>(true))
        m_Elements.emplace_back(cell);
    for (std::size_t i = 0; i < m_Elements.size(); ++i) {
        ItemCountElementUIBehaviour* cell = m_Elements[i].Get();
        // The first three cells get a known item with count 0, and further cells are emptied.
        if (i < std::size(PLACEHOLDERS))
            cell->SetItem(Item(PLACEHOLDERS[i], 0));
        else
            cell->SetItem(std::nullopt);
    }

    isNeedHideAfterInit = true;
    window->PrepareShow();
    StartCoroutine(MainManager::DelayedInvoke(
                       [self] {
                           ReceivedUIBehaviour* r = self.Get();
                           // A Set during the parking clears the flag. Without this check the
                           // delayed call would hide a popup that has just been opened for the
                           // player.
                           if (r == nullptr || !r->isNeedHideAfterInit) return;
                           r->isNeedHideAfterInit = false;
                           if (BaseUIBehaviour* w = r->baseUI.Get()) w->HideAfterPrepare();
                       },
                       HIDE_AFTER_INIT_DELAY),
                   "reward popup parking");
}

void ReceivedUIBehaviour::Set(const std::vector<Item>& items, const std::string& header,
                              const std::string& description, const std::string& button,
                              std::shared_ptr<const engine::Texture> texture, bool plusses,
                              std::function<void()> onBack, records::RateTheGameTrigger trigger) {
    SetText(headerText, header);
    SetText(descriptionText, description);
    SetText(buttonText, button);
    if (items.size() > m_Elements.size())
        engine::Log::Warning("ReceivedUIBehaviour ", gameObject()->name, ": ", items.size(), " items for ",
                             m_Elements.size(), " cells; the rest are not shown");
    // Every cell is written, so nothing stays from the previous showing: with two items and three
    // cells, the third cell is emptied.
    for (std::size_t i = 0; i < m_Elements.size(); ++i) {
        ItemCountElementUIBehaviour* cell = m_Elements[i].Get();
        if (cell == nullptr) continue;
        cell->plusses = plusses;
        if (i < items.size())
            cell->SetItem(items[i]);
        else
            cell->SetItem(std::nullopt);
    }
    if (engine::RawImage* picture = image.Get()) {
        picture->gameObject()->SetActive(texture != nullptr);
        if (texture) picture->SetTexture(std::move(texture));
    }
    OnBack = std::move(onBack);
    triggerType = trigger;
    isNeedHideAfterInit = false;
    // Arms Close again; left true, the back button would do nothing in this showing.
    isOnHide = false;

    if (IsExchange()) {
        if (BaseUIBehaviour* window = baseUI.Get()) window->Show();
    } else if (UIManager* ui = UIManager::Singleton()) {
        ui->Show(gameObject()->name);
    } else {
        engine::Log::Error("ReceivedUIBehaviour ", gameObject()->name, ": no window manager to show it");
    }
}

void ReceivedUIBehaviour::Close() {
    if (isOnHide) return;
    isOnHide = true;
    const bool exchange = IsExchange();
    BaseUIBehaviour* window = baseUI.Get();
    if (exchange && window != nullptr) window->Hide();
    const bool hadBack = static_cast<bool>(OnBack);
    if (OnBack) OnBack();

    HudFace* hud = HudFace::Singleton();
    for (const auto& ref : m_Elements) {
        ItemCountElementUIBehaviour* cell = ref.Get();
        // The cell's own flag is tested, not that of its parents, because exchangeUI has already
        // been told to hide at this point.
        if (cell == nullptr || !cell->gameObject()->activeSelf() || !cell->item()) continue;
        const Item& item = *cell->item();
        // A count of 0 is passed for items that are not in the top panel.
        const int count = MainManager::IsTopPanelItem(item.name_id) ? item.count : 0;
        if (hud != nullptr) hud->InstateMovingWithSize(*cell->icon(), count, true, false, false, SPREAD_SIZE);
    }

    engine::Ref<ReceivedUIBehaviour> self(this);
    auto hide = [self] {
        if (ReceivedUIBehaviour* r = self.Get())
            if (BaseUIBehaviour* w = r->baseUI.Get()) w->Hide();
    };
    // Only a rewardUI close without a caller's action leads to the prompt, and only while the
    // prompt has not been shown.
    if (IsReward() && !hadBack && !engine::Port<RateTheGamePort>::Get().RateTheGameShown()) {
        // The lock is a counter: this increment is paired with the decrement in the delayed call,
        // which comes after the hide and the check, so it is held for the whole delay.
        if (TutorialFace* tutorial = TutorialFace::Singleton()) ++tutorial->pauseLock;
        // The trigger is captured by value, since a new Set during the delay may overwrite
        // triggerType.
        After(RATE_HIDE_DELAY, [hide, trigger = triggerType] {
            hide();
            engine::Port<RateTheGamePort>::Get().CheckRateTheGame(trigger);
            if (TutorialFace* tutorial = TutorialFace::Singleton()) --tutorial->pauseLock;
        });
    } else if (!exchange) {
        After(HIDE_DELAY, hide);
    }
}

}  // namespace farm
