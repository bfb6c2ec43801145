#pragma once
// The storage window: the goods of the silo or the barn, largest counts first, with the storage's
// capacity gauge and its upgrade button; two tabs switch between the two storages.
//
// A tap on the silo or the barn of the own farm opens it on that building's tab. Each opening
// rebuilds the list from the storage's sorted view; the list is not refreshed while the window is
// open, and its rows read their counts when they are filled. After the window has hidden no tab
// is shown, so the next opening starts afresh. The upgrade button runs the silo's or barn's
// upgrade through its upgrade dialog, whose back button comes back here; at the building's last
// level there is no next price: the button shows the highest level and opens nothing.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/scroll_rect_ui_behaviour.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace farm {

class CapacityIndicatorUIBehaviour;
class ItemCountElementUIBehaviour;
class StorageBehaviour;
class StorageUIBehaviour;
class TargetUIBehaviour;

// A row of the list: one good with the count held.
class StorageElementUIBehaviour : public ScrollRectElementUIBehaviour {
public:
    StorageElementUIBehaviour() = default;
    StorageElementUIBehaviour(const StorageElementUIBehaviour& other)
        : ScrollRectElementUIBehaviour(other), itemCountUI(other.itemCountUI) {}
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<ItemCountElementUIBehaviour> itemCountUI;

    // Shows entry m_RealNumber of the window's names with its count held now.
    void OnVirtualNumberSet(int virtualNumber) override;

private:
    StorageUIBehaviour* window() const;
};

class StorageUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    enum class SelectedTab { None = 0, Silo = 1, Barn = 2 };

    // The guidance target that points the finger at the upgrade at the next opening.
    static constexpr const char* SILO_UPGRADE_TARGET = "silo_upgrade";
    // Seconds before the guidance points at the upgrade button.
    static constexpr float GUIDANCE_DELAY = 0.5f;

    ~StorageUIBehaviour() override;

    // --- template settings ---------------------------------------------------------------------
    engine::Ref<CapacityIndicatorUIBehaviour> capacityIndicator;
    engine::Ref<ScrollRectUIBehaviour> mainScrollRect;
    engine::Ref<engine::Text> buttonText;
    engine::Ref<engine::Button> siloButton;
    engine::Ref<engine::Button> barnButton;
    engine::Ref<engine::Button> upgradeButton;

    // --- state ---------------------------------------------------------------------------------
    // Written by task guidance: "silo_upgrade" points at the upgrade at the next opening.
    std::optional<std::string> search_name_id;
    // The names the list shows, in list order.
    std::vector<std::string> mainScrollRectNameIds;
    engine::Ref<BaseUIBehaviour> baseUI;

    // --- operations ----------------------------------------------------------------------------
    void Initialize(BaseUIBehaviour* window) override;

    // Opens the window on the building's tab (the barn's for "storage_barn", else the silo's).
    void Show(StorageBehaviour* building);

    SelectedTab selectedTab() const { return m_SelectedTab; }
    // Switches to the tab unless it is shown already.
    void SetSelectedTab(SelectedTab tab);
    SelectedTab selectedTabDelayed() const { return m_SelectedTabDelayed; }
    // Shows a tab (None: no list): the tab buttons' looks, the gauge, the names and the rows.
    void TabUpdate(SelectedTab tab);
    // The upgrade button's look from the next level's price: Selected when every item is held,
    // Normal otherwise; at the last level the highest-level text and Normal.
    void CheckUpgradeButtonState();
    void UpdateUpgradeButtonState(bool canUpgrade);
    // The upgrade button: the upgrade dialog of the gauge's storage, unless it is at its last level.
    void Upgrade();
    void Back();

    // The building of the storage the gauge shows; none when it is not on the map.
    StorageBehaviour* gaugeBuilding() const;
    // True when the gauge's building has no next level.
    bool atTopLevel() const;
    // The look of a button (its target graphic); none without one.
    static TargetUIBehaviour* TargetOf(const engine::Ref<engine::Button>& button);
    bool guidanceRunning() const;

private:
    engine::Task PointerGuidance();

    SelectedTab m_SelectedTab = SelectedTab::None;
    SelectedTab m_SelectedTabDelayed = SelectedTab::None;
    engine::Ref<TargetUIBehaviour> m_SelectedTabTargetUI;
    engine::TaskHandle m_Guidance;
};

}  // namespace farm
