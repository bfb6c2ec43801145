/*
 * Prices the missing unlock requirements in rubies, fills the window with them and carries out the
 * confirmed unlock. Set works out m_RubyCount, m_BuyItems and m_CanUnlock, which OnShow, the ruby
 * confirmation and Unlock read later, so Set has to come before the window is shown. Initialize
 * wires the listeners; the confirmation leads to Unlock, which pays, takes the costs and then
 * calls the stored callback, while Back calls the other callback and takes nothing. Both close
 * through Hide, and the window's HideAction brings control back to OnHide for the clean-up.
 */
#include "game/progression/unlock_ui_behaviour.h"

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/map/grass_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/ruby_approve_behaviour.h"
#include "game/ui/target_ui_behaviour.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {

constexpr const char* LEVEL = "lvl";
constexpr const char* RUBY = "ruby";

void SetLabel(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->SetText(value);
}

// What the player holds of a requirement: the level for "lvl", else the owned count.
int Held(const std::string& name_id) {
    // Without a profile nothing counts as held, so Set treats each requirement as missing in full.
    const ProfileManager* profile = ProfileManager::Singleton();
    if (profile == nullptr) return 0;
    return name_id == LEVEL ? profile->level() : profile->ItemCount(name_id);
}

// The store's ruby price of one unit of a good; 0 when it sells none.
int RubiesPerUnit(const std::string& name_id) {
    if (name_id == LEVEL) return 0;
    const StoreManager* store = StoreManager::Singleton();
    if (store == nullptr) return 0;
    // Only the first entry of the price counts, and only when it is in rubies. A price in another
    // currency gives 0, which Set reads as "cannot be bought".
    const StoreManager::Price price = store->GetInstantPrice(name_id);
    return price && !price->empty() && price->front().name_id == RUBY ? price->front().count : 0;
}

}  // namespace

void UnlockUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    // The listeners capture this Ref instead of the bare pointer and test it on each call, because
    // they run long after Initialize has returned.
    engine::Ref<UnlockUIBehaviour> self(this);
    if (window != nullptr) {
        window->ShowAction.AddListener([self] {
            if (UnlockUIBehaviour* w = self.Get()) w->OnShow();
        });
        window->HideAction.AddListener([self] {
            if (UnlockUIBehaviour* w = self.Get()) w->OnHide();
        });
        if (engine::Button* back = window->backButton.Get())
            back->onClick.AddListener([self] {
                if (UnlockUIBehaviour* w = self.Get()) w->Back();
            });
    }
    // A free unlock asks no confirmation.
    if (RubyApproveBehaviour* approve = rubyApproveBehaviour.Get())
        approve->Initialize(
            [self] {
                if (UnlockUIBehaviour* w = self.Get()) w->Unlock();
            },
            [self] {
                // Asked at call time, because m_RubyCount changes with each Set. A window that is
                // gone counts as free too; the Unlock callback above then does nothing.
                const UnlockUIBehaviour* w = self.Get();
                return w == nullptr || w->m_RubyCount == 0;
            });
}

void UnlockUIBehaviour::Set(const Info& info, std::function<void(bool)> onUnlock,
                            std::function<void()> onBack, const std::string& header,
                            const std::string& description, const std::string& button) {
    SetLabel(nameText, header);
    SetLabel(buttonText, button);
    SetLabel(descriptionText, description);

    std::vector<records::Item> requirements;
    // The level goes first, so it takes the first cell and, when unmet and unpriced, is named as
    // the blocker ahead of any item.
    if (info.lvl > 0) requirements.emplace_back(LEVEL, info.lvl);
    requirements.insert(requirements.end(), info.items.begin(), info.items.end());

    m_RubyCount = 0;
    // m_BuyItems holds a list, even an empty one, exactly when the record carries whole prices;
    // the loop below and Unlock choose their pricing by that.
    m_BuyItems.reset();
    if (info.instant) m_BuyItems.emplace();
    // The first missing requirement that rubies cannot buy: what keeps the unlock closed.
    std::optional<records::Item> blocker;
    // Every requirement is tested and priced, shown or not: costs are taken whole on unlock, so
    // one the window has no cell for must not slip through unpaid.
    for (const records::Item& need : requirements) {
        // Needing 5 and holding 2 leaves 3 missing; a surplus gives a negative number and is
        // skipped like an exact match.
        const int missing = need.count - Held(need.name_id);
        if (missing <= 0) continue;
        if (m_BuyItems) {
            const auto price = info.instant->find(need.name_id);
            if (price == info.instant->end()) {
                if (!blocker) blocker = need;
                continue;
            }
            // The price covers the whole requirement, however much of it is held. Needing 5,
            // holding 2, at a price of 30: 30 rubies are added here, Unlock adds 5 items (7 held)
            // and takes 5, and the player's 2 remain.
            m_RubyCount += price->second;
            // A level can be paid for but not added to the profile as an item, so only its price
            // is kept.
            if (need.name_id != LEVEL) m_BuyItems->push_back(need);
        } else if (const int perUnit = RubiesPerUnit(need.name_id); perUnit > 0) {
            // Here only the gap is paid for: 3 missing units at 4 rubies each add 12.
            m_RubyCount += perUnit * missing;
        } else if (!blocker) {
            blocker = need;
        }
    }
    // m_RubyCount may hold a partial sum when something blocks the unlock; the price is hidden and
    // the button disabled in that case.
    const bool priced = !blocker;
    // The question, or the word why the button is closed.
    SetLabel(descriptionText2, !blocker ? UIText("WINDOW_UNLOCK_SLOT_DESC_2")
                               : blocker->name_id == LEVEL
                                   ? UIText("WINDOW_UNLOCK_NEED_LEVEL", blocker->count)
                                   : UIText("WINDOW_UNLOCK_NEED_ITEM", UIText(blocker->name_id)));
    // Cells past the last requirement are given nullopt, so a refilled window does not keep items
    // of the record before.
    for (std::size_t k = 0; k < m_Elements.size(); ++k)
        if (ItemProgressElementUIBehaviour* cell = m_Elements[k].Get())
            cell->SetItem(k < requirements.size() ? std::optional<records::Item>(requirements[k])
                                                  : std::nullopt);

    m_CanUnlock = priced;
    if (engine::Button* b = unlockButton()) b->SetInteractable(m_CanUnlock);
    const bool showPrice = m_CanUnlock && m_RubyCount > 0;
    SetLabel(buttonText2, std::to_string(m_RubyCount));
    if (engine::Text* t = buttonText2.Get()) t->gameObject()->SetActive(showPrice);
    if (engine::Image* icon = buttonIcon.Get()) icon->gameObject()->SetActive(showPrice);

    // Only the items are kept for Unlock to take; the level is a condition, not a cost.
    m_Items = info.items;
    OnUnlock = std::move(onUnlock);
    OnBack = std::move(onBack);
    // Arms Unlock. Unlock and Back clear it again, so a repeated press after a finished unlock
    // takes nothing.
    m_Active = true;
    engine::Log::Debug("UnlockUIBehaviour.Set ", header, ": ", requirements.size(), " requirements, ",
                       m_CanUnlock ? "can unlock" : "cannot unlock", ", ", m_RubyCount, " rubies");
}

void UnlockUIBehaviour::Set(const std::vector<records::Item>& items, std::function<void(bool)> onUnlock,
                            std::function<void()> onBack, const std::string& header,
                            const std::string& description, const std::string& button) {
    Set(Info(items), std::move(onUnlock), std::move(onBack), header, description, button);
}

bool UnlockUIBehaviour::isActive() const {
    return gameObject()->activeInHierarchy();
}

engine::Button* UnlockUIBehaviour::unlockButton() const {
    const RubyApproveBehaviour* approve = rubyApproveBehaviour.Get();
    return approve ? approve->button.Get() : nullptr;
}

void UnlockUIBehaviour::Unlock() {
    if (!m_Active) return;
    if (!m_CanUnlock) {
        engine::Log::Info("UnlockUIBehaviour: a requirement is missing and cannot be bought; nothing taken");
        return;
    }
    ProfileManager* profile = ProfileManager::Singleton();
    if (profile == nullptr) {
        engine::Log::Error("UnlockUIBehaviour: no profile; nothing unlocked");
        return;
    }
    bool bought = false;
    if (m_RubyCount > 0) {
        // The rubies go first: when they fall short, no item has been added or taken yet.
        if (!profile->TryTakeItem(RUBY, m_RubyCount, true)) {
            // The bank that the wallet opened for the shortage takes over, with the curtain.
            MainManager::block_curtain_hide = true;
            m_Active = false;
            Hide();
            return;
        }
        // The bought items enter the profile before TakeItems runs, so that the full cost can then
        // be taken in one way, bought or owned.
        const std::vector<records::Item> buy = m_BuyItems ? *m_BuyItems : profile->NeedItems(m_Items);
        for (const records::Item& item : buy) profile->AddItem(item);
        bought = true;
    }
    profile->TakeItems(m_Items);
    // The callback is moved out and both members are emptied before it runs, so it may call Set
    // for another record without having its new callbacks wiped here.
    std::function<void(bool)> unlock = std::move(OnUnlock);
    OnUnlock = {};
    OnBack = {};
    m_Active = false;
    Hide();
    // Runs last, with the costs taken and the window told to close; the flag tells the caller
    // whether rubies were spent.
    if (unlock) unlock(bought);
}

void UnlockUIBehaviour::Back() {
    m_Active = false;
    std::function<void()> back = std::move(OnBack);
    OnUnlock = {};
    OnBack = {};
    if (back) back();
    Hide();
}

void UnlockUIBehaviour::Hide() {
    if (BaseUIBehaviour* window = baseUI.Get()) {
        // A window already closing is not told to hide twice. With no base window there is no
        // HideAction to fire, so OnHide is called directly to reset the selection and the
        // confirmation.
        if (window->isActive() && !window->isHiding()) window->Hide();
    } else {
        OnHide();
    }
}

void UnlockUIBehaviour::OnShow() {
    if (GrassBehaviour* grass = grassBehaviour.Get()) grass->ActivateSelection();
    if (engine::RectTransform* layout = panel.Get())
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(layout);
    // The look follows what Set found: blocked is Disabled, free is Selected, and an unlock that
    // costs rubies is Normal.
    if (TargetUIBehaviour* look = TargetUIBehaviour::Of(unlockButton()))
        look->SetState(!m_CanUnlock       ? TargetUIBehaviour::State::Disabled
                       : m_RubyCount == 0 ? TargetUIBehaviour::State::Selected
                                          : TargetUIBehaviour::State::Normal);
}

void UnlockUIBehaviour::OnHide() {
    if (GrassBehaviour* grass = grassBehaviour.Get()) grass->DeactivateSelection();
    // Dropped after the highlight is off, so a later unlock that names no patch does not light up
    // this one.
    grassBehaviour = {};
    if (RubyApproveBehaviour* approve = rubyApproveBehaviour.Get()) approve->ResetState();
}

bool UnlockUIBehaviour::FillUnlockWindow(const records::UnlockInfo& unlock, GrassBehaviour* patch,
                                         std::function<void(bool)> onUnlock, const std::string& header,
                                         const std::string& description, const std::string& button) {
    // Stored before the window is shown, because OnShow highlights it. No back callback is passed,
    // so Back merely closes the window.
    grassBehaviour = patch;
    Set(unlock, std::move(onUnlock), {}, header, description, button);
    return true;
}

}  // namespace farm
