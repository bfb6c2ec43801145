/*
 * Opens the storage window on a tab, fills its list and leads on to the upgrade dialog. Show only
 * stores the wanted tab and opens the window; the ShowAction listener applies it through
 * TabUpdate, and HideCallback sets the tab back to None. TabUpdate copies the storage's sorted
 * names, and the rows then look up their good in that copy by real number. Everything about
 * upgrading starts from the building behind the gauge, so the gauge must be set before the button
 * is checked. The upgrade dialog receives two callbacks, one of which calls Show again. Show may
 * also start a coroutine that points at the upgrade button and then at the dialog's button.
 */
#include "game/farming/storage_ui_behaviour.h"

#include "engine/core/log.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/farming/capacity_ui_behaviour.h"
#include "game/farming/storage_behaviour.h"
#include "game/farming/storage_upgrade_ui_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/farming/upgradable_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/ui/hint_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/target_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"
#include "game/ui/window_faces.h"

namespace farm {

namespace {

// The largest 32-bit int, so the pointer is ended by the guidance's own Hide calls and not by
// running out of repeats.
constexpr int POINTER_REPEATS = 2147483647;

void SetLabel(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->SetText(value);
}

void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (engine::Button* b = button.Get()) b->onClick.AddListener(std::move(action));
}

// Looked up again at each use, because the guidance spans many frames and must not keep a raw
// pointer across them. Null without a window manager, a HUD or an arrow.
TutorialArrowFace* Pointer() {
    const UIManager* ui = UIManager::Singleton();
    const HudUIBehaviour* hud = ui ? ui->hudUI.Get() : nullptr;
    return hud ? AsWindow<TutorialArrowFace>(hud->tutorialArrowUI) : nullptr;
}

const CameraManager* Camera() {
    return CameraManager::Singleton();
}

}  // namespace

// --- a row ---------------------------------------------------------------------------------------

void StorageElementUIBehaviour::OnCloned(const engine::CloneMap& map) {
    // The copy constructor copies the template's reference, so a clone first points at the
    // template's cell. Without the remap the cloned rows would write into that one cell.
    itemCountUI = map.Remap(itemCountUI);
}

// The window above the row in the hierarchy wins; the window manager's one is the fallback for a
// row that has no such parent.
StorageUIBehaviour* StorageElementUIBehaviour::window() const {
    if (StorageUIBehaviour* w = gameObject()->GetComponentInParent<StorageUIBehaviour>()) return w;
    const UIManager* ui = UIManager::Singleton();
    return ui ? ui->storageUI.Get() : nullptr;
}

void StorageElementUIBehaviour::OnVirtualNumberSet(int virtualNumber) {
    // The good is chosen by m_RealNumber, not by the argument, and is read only after the base
    // class has handled the new number.
    ScrollRectElementUIBehaviour::OnVirtualNumberSet(virtualNumber);
    const StorageUIBehaviour* w = window();
    ItemCountElementUIBehaviour* cell = itemCountUI.Get();
    if (w == nullptr || cell == nullptr) return;
    // With three names, real numbers 0 to 2 show a good, while -1 or 3 empties the cell.
    if (m_RealNumber < 0 || m_RealNumber >= static_cast<int>(w->mainScrollRectNameIds.size())) {
        cell->SetItem(std::nullopt);
        return;
    }
    // A tap on a good names it; a hold names it while held (the cell's own hint).
    if (!cell->OnClick) {
        // Set once per cell and kept when the row is filled again. The closure holds the cell and
        // no name, so it also serves goods shown there later. The Ref avoids a raw pointer to the
        // cell inside a function that the cell stores.
        engine::Ref<ItemCountElementUIBehaviour> shown(cell);
        cell->OnClick = [shown] {
            if (ItemCountElementUIBehaviour* c = shown.Get()) c->ShowTooltip();
        };
    }
    // The name comes from the copy made by TabUpdate but the count is current, so a good used up
    // since then keeps its row and shows 0. Without a storages manager the count is 0 as well.
    const std::string& name = w->mainScrollRectNameIds[static_cast<std::size_t>(m_RealNumber)];
    const StoragesManager* storages = StoragesManager::Singleton();
    cell->SetItem(records::Item(name, storages ? storages->ItemCount(name) : 0));
}

// --- the window ----------------------------------------------------------------------------------

StorageUIBehaviour::~StorageUIBehaviour() {
    // The coroutine runs on the window manager, not on this object, and reads this object's
    // members, so it has to end before they are destroyed.
    engine::TaskScheduler::Stop(m_Guidance);
}

// Each call adds its listeners anew, so a second call would make every press act twice. The
// listeners hold a Ref and do nothing once this object is gone. The tab and upgrade buttons work
// even without a base window.
void StorageUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    engine::Ref<StorageUIBehaviour> self(this);
    OnClick(siloButton, [self] {
        if (StorageUIBehaviour* w = self.Get()) w->SetSelectedTab(SelectedTab::Silo);
    });
    OnClick(barnButton, [self] {
        if (StorageUIBehaviour* w = self.Get()) w->SetSelectedTab(SelectedTab::Barn);
    });
    OnClick(upgradeButton, [self] {
        if (StorageUIBehaviour* w = self.Get()) w->Upgrade();
    });
    if (window == nullptr) return;
    // Applies the tab that Show stored. If that tab is still current, the list is left as it is.
    window->ShowAction.AddListener([self] {
        StorageUIBehaviour* w = self.Get();
        if (w != nullptr && w->m_SelectedTabDelayed != w->m_SelectedTab)
            w->TabUpdate(w->m_SelectedTabDelayed);
    });
    // A good's name that a tap put up goes with the window.
    window->HideAction.AddListener([] {
        if (HintUIBehaviour* hint = HintUIBehaviour::Singleton()) hint->Deactivate();
    });
    // Going back to None makes the comparison in the ShowAction listener differ at the next
    // opening, so even the same tab is rebuilt with fresh names.
    window->HideCallback.AddListener([self] {
        StorageUIBehaviour* w = self.Get();
        if (w == nullptr) return;
        if (w->m_SelectedTab != SelectedTab::None) w->TabUpdate(SelectedTab::None);
        // Has to follow TabUpdate, which ends by checking the price: the gauge still has its last
        // storage at None, so that check can leave the button Selected.
        if (TargetUIBehaviour* look = TargetOf(w->upgradeButton))
            look->SetState(TargetUIBehaviour::State::Normal);
    });
    OnClick(window->backButton, [self] {
        if (StorageUIBehaviour* w = self.Get()) w->Back();
    });
}

TargetUIBehaviour* StorageUIBehaviour::TargetOf(const engine::Ref<engine::Button>& button) {
    return TargetUIBehaviour::Of(button.Get());
}

// The name id decides when the building has its visual component, else the map id does. A null
// building opens the silo tab.
void StorageUIBehaviour::Show(StorageBehaviour* building) {
    const BaseMapObjectBehaviour* object = building ? building->mapObjectBehaviour.Get() : nullptr;
    const bool barn = object != nullptr
                          ? object->name_id == "storage_barn"
                          : building != nullptr && building->mapId() == StoragesManager::MAP_IDS[1];
    // Stored before the window is shown, because the ShowAction listener reads it.
    m_SelectedTabDelayed = barn ? SelectedTab::Barn : SelectedTab::Silo;
    UIManager* ui = UIManager::Singleton();
    if (ui == nullptr) {
        engine::Log::Warning("StorageUIBehaviour: no window manager to show the storage window");
        return;
    }
    ui->Show(gameObject()->name);
    // An earlier guidance is stopped first, so that two never move the pointer at once.
    if (search_name_id && *search_name_id == SILO_UPGRADE_TARGET) {
        engine::TaskScheduler::Stop(m_Guidance);
        m_Guidance = ui->StartCoroutine(PointerGuidance(), "StorageUI.PointerGuidance");
    }
}

// A tab press leaves m_SelectedTabDelayed alone; that keeps the tab of the last Show.
void StorageUIBehaviour::SetSelectedTab(SelectedTab tab) {
    if (tab != m_SelectedTab) TabUpdate(tab);
}

// The order matters: names before the row count, because rows index the names, and the gauge and
// m_SelectedTab before the button check, which reads both.
void StorageUIBehaviour::TabUpdate(SelectedTab tab) {
    if (m_SelectedTab != SelectedTab::None)
        if (TargetUIBehaviour* look = m_SelectedTabTargetUI.Get())
            look->SetState(TargetUIBehaviour::State::Normal);
    // Emptied first, so that None or a missing storages manager ends in a list of zero rows.
    mainScrollRectNameIds = {};
    if (tab != SelectedTab::None) {
        m_SelectedTabTargetUI = TargetOf(tab == SelectedTab::Barn ? barnButton : siloButton);
        if (TargetUIBehaviour* look = m_SelectedTabTargetUI.Get())
            look->SetState(TargetUIBehaviour::State::Selected);
        // The same number selects the gauge's storage and indexes the manager's storages.
        const int number = tab == SelectedTab::Barn ? CapacityIndicatorUIBehaviour::BARN
                                                    : CapacityIndicatorUIBehaviour::SILO;
        if (CapacityIndicatorUIBehaviour* gauge = capacityIndicator.Get()) gauge->SetStorageNumber(number);
        if (const StoragesManager* storages = StoragesManager::Singleton())
            mainScrollRectNameIds = storages->storages[static_cast<std::size_t>(number)].sortedNameIds();
        // Puts the normal text back, since the other tab may have left the highest-level text on
        // the button.
        SetLabel(buttonText, UIText("INVENTORY_UPGRADE_WINDOW_UPGRADE_BUTTON"));
    }
    if (ScrollRectUIBehaviour* list = mainScrollRect.Get())
        list->SetRealElementsCount(static_cast<int>(mainScrollRectNameIds.size()));
    m_SelectedTab = tab;
    CheckUpgradeButtonState();
}

StorageBehaviour* StorageUIBehaviour::gaugeBuilding() const {
    const CapacityIndicatorUIBehaviour* gauge = capacityIndicator.Get();
    const StorageEntity* storage = gauge ? gauge->storageEntity() : nullptr;
    return storage ? storage->storageBehaviour() : nullptr;
}

// False also when the building or its level component is missing, so false alone does not promise
// a next level.
bool StorageUIBehaviour::atTopLevel() const {
    const StorageBehaviour* building = gaugeBuilding();
    const UpgradableBehaviour* levels = building ? building->upgradableBehaviour.Get() : nullptr;
    return levels != nullptr && !levels->HasNextUpgrade();
}

// Changes only the look and text of the button. A press is judged separately in Upgrade, which
// opens the dialog even when materials are missing.
void StorageUIBehaviour::CheckUpgradeButtonState() {
    const StorageBehaviour* building = gaugeBuilding();
    const UpgradableBehaviour* levels = building ? building->upgradableBehaviour.Get() : nullptr;
    if (levels == nullptr) return UpdateUpgradeButtonState(false);
    // The last level has no next price: the button says so instead of reading one.
    if (!levels->HasNextUpgrade()) {
        if (m_SelectedTab != SelectedTab::None)
            SetLabel(buttonText, UIText("STORAGE_WINDOW_MAX_LEVEL_BUTTON"));
        return UpdateUpgradeButtonState(false);
    }
    const ProfileManager* profile = ProfileManager::Singleton();
    // One short item settles it: a price of 3 with 2 held gives Normal. Entries without a name are
    // skipped, so a price with no named entry gives Selected. Without a profile any named entry
    // gives Normal.
    for (const records::Item& item : levels->upgradeItems()) {
        if (item.name_id.empty()) continue;
        if (profile == nullptr || profile->ItemCount(item.name_id) < item.count)
            return UpdateUpgradeButtonState(false);
    }
    UpdateUpgradeButtonState(true);
}

void StorageUIBehaviour::UpdateUpgradeButtonState(bool canUpgrade) {
    TargetUIBehaviour* look = TargetOf(upgradeButton);
    if (look == nullptr) return;
    const TargetUIBehaviour::State state =
        canUpgrade ? TargetUIBehaviour::State::Selected : TargetUIBehaviour::State::Normal;
    if (look->state() != state) look->SetState(state);
}

// Checks the building, its next level and the dialog, but not the materials; the dialog deals with
// missing ones.
void StorageUIBehaviour::Upgrade() {
    StorageBehaviour* building = gaugeBuilding();
    const UpgradableBehaviour* levels = building ? building->upgradableBehaviour.Get() : nullptr;
    if (levels == nullptr) {
        engine::Log::Warning("StorageUIBehaviour: the storage shown has no building on the map to upgrade");
        return;
    }
    if (!levels->HasNextUpgrade()) {
        engine::Log::Debug("StorageUIBehaviour: the storage is at its highest level; nothing to upgrade");
        return;
    }
    UIManager* ui = UIManager::Singleton();
    StorageUpgradeUIBehaviour* dialog = ui ? ui->storageUpgradeUIBehaviour.Get() : nullptr;
    if (dialog == nullptr) {
        engine::Log::Warning("StorageUIBehaviour: no storage upgrade dialog to open");
        return;
    }
    const bool barn =
        capacityIndicator && capacityIndicator->storageNumber() == CapacityIndicatorUIBehaviour::BARN;
    // The dialog keeps the callbacks until the player decides, and the building may leave the map
    // meanwhile, so they hold Refs. If it has gone, the upgrade is skipped and the way back opens
    // the silo tab.
    engine::Ref<StorageBehaviour> buildingRef(building);
    engine::Ref<StorageUIBehaviour> self(this);
    dialog->Set(
        barn ? "storage_barn" : "storage_silo", UIText("INVENTORY_UPGRADE_WINDOW_DESC"),
        levels->upgradeItems(), building->nextCapacity(),
        [buildingRef](bool bought) {
            if (StorageBehaviour* b = buildingRef.Get())
                StorageUpgradeUIBehaviour::UpgradeBuilding(b, bought);
        },
        [self, buildingRef] {
            if (StorageUIBehaviour* w = self.Get()) w->Show(buildingRef.Get());
        });
    ui->Show(dialog->gameObject()->name);
    // Set before Hide, so that the flag is already true while this window hides.
    MainManager::block_curtain_hide = true;
    if (BaseUIBehaviour* window = baseUI.Get()) window->Hide();
}

void StorageUIBehaviour::Back() {
    if (BaseUIBehaviour* window = baseUI.Get()) window->Hide();
}

bool StorageUIBehaviour::guidanceRunning() const {
    return engine::TaskScheduler::IsRunning(m_Guidance);
}

// Two steps: point at the upgrade button until the finger lifts, then, if that opened the dialog,
// point at the dialog's button until the next press.
engine::Task StorageUIBehaviour::PointerGuidance() {
    co_await engine::WaitSeconds(GUIDANCE_DELAY);
    // Checked again because the target can change during the delay; a different one is left in
    // place. Clearing it makes the guidance run once per request.
    if (!search_name_id || *search_name_id != SILO_UPGRADE_TARGET) co_return;
    search_name_id.reset();
    TutorialArrowFace* pointer = Pointer();
    engine::Button* upgrade = upgradeButton.Get();
    if (pointer == nullptr || upgrade == nullptr) {
        engine::Log::Warning("StorageUIBehaviour: no pointer or upgrade button to guide the finger to");
        co_return;
    }
    pointer->ShowUI(upgrade->gameObject(), TutorialArrowFace::Side::Right, POINTER_REPEATS,
                    TutorialArrowFace::Pointer::Arrow);
    // A release anywhere ends the wait, not only one on the button.
    while (true) {
        const CameraManager* camera = Camera();
        if (camera != nullptr && camera->isPointerUpFrame) break;
        co_await engine::NextFrame();
    }
    if (TutorialArrowFace* p = Pointer()) p->Hide();
    // Gives the click handlers of the same release time to open the dialog before isActive is
    // read.
    co_await engine::EndOfFrame();

    const UIManager* ui = UIManager::Singleton();
    const engine::Ref<StorageUpgradeUIBehaviour> dialog =
        ui ? ui->storageUpgradeUIBehaviour : engine::Ref<StorageUpgradeUIBehaviour>();
    // The tap did not open the upgrade dialog: the guidance is over.
    if (!dialog || !dialog->isActive) co_return;
    while (baseUI && baseUI->isInTransition()) co_await engine::NextFrame();
    while (dialog && dialog->baseUI && dialog->baseUI->isInTransition()) co_await engine::NextFrame();
    // Both windows have finished moving by now, or have gone. The pointer and the button are
    // fetched only here because the waits above span frames.
    TutorialArrowFace* again = Pointer();
    engine::Button* dialogButton = dialog ? dialog->button.Get() : nullptr;
    if (again == nullptr || dialogButton == nullptr) co_return;
    again->ShowUI(dialogButton->gameObject(), TutorialArrowFace::Side::Right, POINTER_REPEATS,
                  TutorialArrowFace::Pointer::Arrow);
    // Unlike the first step, this one ends on the press and not on the release.
    while (true) {
        const CameraManager* camera = Camera();
        if (camera != nullptr && camera->isPointerDownFrame) break;
        co_await engine::NextFrame();
    }
    if (TutorialArrowFace* p = Pointer()) p->Hide();
}

}  // namespace farm
