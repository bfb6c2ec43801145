#pragma once
// UnlockUIBehaviour: the window that shows what a map feature or a land patch needs to unlock (the
// level and the costs, one cell each), prices what is missing in rubies and, when the player
// confirms, takes the costs and hands control back to the caller, which sends the unlock. The
// window sends nothing itself.
//
// Pricing: a record built from a land's task list prices each whole requirement (`instant`); a
// missing requirement without such a price disables the button. Any other record prices only the
// missing part of an item at the store's ruby price; an unmet level disables the button. A paid
// task-list requirement is bought whole and taken whole, so the player's own stock of it is kept.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/map/unlock_window_port.h"
#include "game/records/records.h"
#include "game/ui/base_ui_behaviour.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace farm {

class GrassBehaviour;
class ItemProgressElementUIBehaviour;
class RubyApproveBehaviour;
class TargetUIBehaviour;

class UnlockUIBehaviour : public engine::Behaviour,
                          public BaseUIBehaviour::IInitialize,
                          public UnlockWindowPort {
public:
    // UnlockWindowPort (game/map/unlock_window_port.h): a tap on a locked patch or feature.
    bool UnlockWindowActive() const override { return isActive(); }
    bool FillUnlockWindow(const records::UnlockInfo& unlock, GrassBehaviour* patch,
                          std::function<void(bool)> onUnlock, const std::string& header,
                          const std::string& description, const std::string& button) override;

    // The unlock requirements of a feature (game/records/records.h).
    using Info = records::UnlockInfo;

    // --- template fields -------------------------------------------------------------------------
    // The two-tap ruby confirmation on the unlock button (its button is the unlock button).
    engine::Ref<RubyApproveBehaviour> rubyApproveBehaviour;
    engine::Ref<engine::Image> buttonIcon;
    engine::Ref<engine::RectTransform> panel;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Text> descriptionText2;
    engine::Ref<engine::Text> buttonText;
    engine::Ref<engine::Text> buttonText2;
    engine::Ref<BaseUIBehaviour> baseUI;
    // The requirement cells, in order (the template lists them).
    std::vector<engine::Ref<ItemProgressElementUIBehaviour>> m_Elements;

    // --- state -----------------------------------------------------------------------------------
    // The requirement items shown (without the level).
    std::vector<records::Item> m_Items;
    // The items bought when rubies are paid; only for a record that prices whole requirements.
    std::optional<std::vector<records::Item>> m_BuyItems;
    int m_RubyCount = 0;
    bool m_Active = false;
    // The land patch the window is about (set by the caller before Set); highlighted while shown.
    engine::Ref<GrassBehaviour> grassBehaviour;
    std::function<void(bool)> OnUnlock;
    std::function<void()> OnBack;

    // Fills the window for one record; the caller shows it. Callers test isActive first.
    void Set(const Info& info, std::function<void(bool)> onUnlock, std::function<void()> onBack,
             const std::string& header, const std::string& description, const std::string& button);
    // The same for a bare cost list.
    void Set(const std::vector<records::Item>& items, std::function<void(bool)> onUnlock,
             std::function<void()> onBack, const std::string& header, const std::string& description,
             const std::string& button);

    // The window's object is active.
    bool isActive() const;
    // The unlock button (the confirmation's button).
    engine::Button* unlockButton() const;
    // Whether the unlock button takes presses: nothing missing, or everything missing priced.
    bool canUnlock() const { return m_CanUnlock; }

    // The confirmed press of the unlock button.
    void Unlock();
    // The back button: nothing is taken.
    void Back();

    void Initialize(BaseUIBehaviour* window) override;

private:
    void Hide();
    void OnShow();
    void OnHide();
    bool m_CanUnlock = false;
};

}  // namespace farm
