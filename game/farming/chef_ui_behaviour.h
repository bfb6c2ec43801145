#pragma once
// The chef's window: one row per order of the chef (ChefElementUIBehaviour), the selected order's
// have/need cell, its rewards and its complete button, the final reward and bonuses, the days of
// the bonus streak and the time until the chef leaves.
//
// Row i shows order i of the chef's record. A tap on an open row selects it; at every opening the
// first open row that can be completed is selected, else the first open row. The complete button
// serves the selected order: with goods missing it first buys them for the shown rubies (a
// two-tap confirmation unless the price is 0); without enough rubies the bank opens, this window
// hides and nothing is completed. Completing flies the order's rewards to the HUD, and the last
// open order starts the chef's leaving sequence, which closes the window.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/records/records.h"
#include "game/ui/base_ui_behaviour.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace farm {

class ChefBehaviour;
class ChefUIBehaviour;
class ItemCountElementUIBehaviour;
class ItemProgressElementUIBehaviour;
class MessageDialogUIBehaviour;
class RubyApproveBehaviour;
class TargetUIBehaviour;
class UIManager;

class ChefElementUIBehaviour : public engine::Behaviour {
public:
    ChefElementUIBehaviour() = default;
    ChefElementUIBehaviour(const ChefElementUIBehaviour& other);
    void OnCloned(const engine::CloneMap& map) override;

    // --- template settings ---------------------------------------------------------------------
    // The row's look; its selectable is the row's button.
    engine::Ref<TargetUIBehaviour> targetUI;
    engine::Ref<ItemCountElementUIBehaviour> itemCountUIBehaviour;
    // Shown for a completed order.
    engine::Ref<engine::GameObject> filledMark;
    // Shown when the storage holds the amount of an open order.
    engine::Ref<engine::GameObject> itemReadyImage;

    // Takes its index and binds its button to selecting it.
    void Initialize(int number, ChefUIBehaviour* window);
    // Re-reads its order from the chef; a row without an order is hidden.
    void UpdateValues();

    int number() const { return m_Number; }
    bool canBeCompleted() const { return m_CanBeCompleted; }
    bool isCompleted() const { return m_Order && m_Order->isCompleted; }
    bool hasOrder() const { return m_Order.has_value(); }
    const std::optional<records::Item>& orderItem() const { return m_Item; }
    const std::vector<records::Item>& rewards() const { return m_Rewards; }
    engine::Button* button() const;

private:
    struct OrderView {
        int order_id = 0;
        bool isCompleted = false;
    };

    void OnClick();

    int m_Number = 0;
    bool m_CanBeCompleted = false;
    std::optional<OrderView> m_Order;
    std::optional<records::Item> m_Item;
    std::vector<records::Item> m_Rewards;
    engine::Ref<ChefUIBehaviour> m_Window;
};

class ChefUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    static constexpr int HINT_FONT_SIZE = 30;
    // The reward icons burst out this far before they fly to the HUD.
    static constexpr float REWARD_SPREAD = 100;

    ChefUIBehaviour() = default;
    ChefUIBehaviour(const ChefUIBehaviour& other) = delete;

    // --- template settings ---------------------------------------------------------------------
    // The complete button with its ruby confirmation.
    engine::Ref<RubyApproveBehaviour> rubyApproveBehaviour;
    engine::Ref<ItemProgressElementUIBehaviour> selectedProgressUI;
    engine::Ref<engine::GameObject> daysPanel;
    engine::Ref<engine::Image> priceImage;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Button> hintButton;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> timeText;
    engine::Ref<engine::Text> rewardsText;
    engine::Ref<engine::Text> bonusText;
    engine::Ref<engine::Text> completeText;
    engine::Ref<ItemCountElementUIBehaviour> rewardCountUI;
    std::vector<engine::Ref<ItemCountElementUIBehaviour>> selectedCountUIs;
    std::vector<engine::Ref<ItemCountElementUIBehaviour>> bonusCountUIs;

    // --- state ---------------------------------------------------------------------------------
    engine::Ref<BaseUIBehaviour> baseUI;

    void Initialize(BaseUIBehaviour* window) override;

    ChefElementUIBehaviour* selectedElement() const { return m_SelectedElement.Get(); }
    void SetSelectedElement(ChefElementUIBehaviour* row);
    void UpdateOrders();
    void UpdateSelectedElement();
    void UpdateRewards();
    // Grants the final reward and bonuses and flies them to the HUD.
    void GetBonus();
    // The complete button's confirmed tap: serves the selected order.
    void CompleteHandler();
    // The timer text; closes the window when the chef's time is up.
    void Update() override;

    int rubies() const { return m_Rubies; }
    engine::Button* completeButton() const;
    engine::Button* backButton() const;
    const std::vector<engine::Ref<ChefElementUIBehaviour>>& elements() const { return m_ChefElementUIs; }
    const std::vector<engine::Ref<engine::Text>>& dayTexts() const { return m_DayTexts; }
    const std::vector<engine::Ref<engine::Image>>& dayMarks() const { return m_DayMarks; }

private:
    void OnShowAction();
    void OnHideAction();
    void ShowHint();
    void FlyRewardCells(const std::vector<engine::Ref<ItemCountElementUIBehaviour>>& cells, bool countAll);

    engine::Ref<ChefElementUIBehaviour> m_SelectedElement;
    std::vector<engine::Ref<ChefElementUIBehaviour>> m_ChefElementUIs;
    std::vector<engine::Ref<engine::Text>> m_DayTexts;
    std::vector<engine::Ref<engine::Image>> m_DayMarks;
    int m_Rubies = 0;
};

// Registers the chef window's components with the template registry.
void RegisterChefWindowTemplateTypes();
// Builds the chef window and the chef's hint dialog under the canvas and hands them to the
// window manager.
void InstallChefWindows(UIManager& ui, engine::Transform* canvas);

}  // namespace farm
