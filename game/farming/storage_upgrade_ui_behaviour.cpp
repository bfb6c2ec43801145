/*
 * Takes a storage upgrade from its price dialog to the completion dialog. Set stores the price and
 * two callbacks; a press on the button then either runs the upgrade callback with false, or opens
 * the purchase dialog, which runs it with true once the materials are bought. The callbacks serve
 * one visit: they are dropped when the dialog is done, but kept while the purchase dialog is open,
 * since it can lead back here. UpgradeBuilding does the work on the building, and must read the
 * old level's values before it raises the level. isActive is what the storage window's guidance
 * reads to see whether the dialog was opened.
 */
#include "game/farming/storage_upgrade_ui_behaviour.h"

#include "engine/core/log.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/farming/storage_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/farming/upgradable_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"
#include "game/ui/window_faces.h"

namespace farm {

namespace {
void SetLabel(const engine::Ref<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}
}  // namespace

// --- the upgrade dialog --------------------------------------------------------------------------

void StorageUpgradeUIBehaviour::Awake() {
    // The listeners are added once and look up the callbacks at press time, so Set can replace
    // those for each storage.
    engine::Ref<StorageUpgradeUIBehaviour> self(this);
    if (engine::Button* b = button.Get())
        b->onClick.AddListener([self] {
            if (StorageUpgradeUIBehaviour* d = self.Get()) d->Upgrade();
        });
    if (engine::Button* b = backButton.Get())
        b->onClick.AddListener([self] {
            if (StorageUpgradeUIBehaviour* d = self.Get()) d->Back();
        });
}

// Fills the dialog without showing it; the caller shows it afterwards. isActive is therefore
// already true before the window appears.
void StorageUpgradeUIBehaviour::Set(const std::string& storageNameId, const std::string& description,
                                    std::vector<records::Item> items, int nextCapacity,
                                    std::function<void(bool)> onUpgrade, std::function<void()> onBack) {
    engine::Log::Debug("StorageUpgradeUIBehaviour.Set ", storageNameId);
    SetLabel(headerText, UIText(storageNameId));
    SetLabel(descriptionText, description);
    // Cells past the end of the price are emptied, so nothing stays from an earlier storage: with
    // 2 items and 4 cells, cells 2 and 3 get no item.
    for (std::size_t i = 0; i < m_Elements.size(); ++i) {
        ItemProgressElementUIBehaviour* element = m_Elements[i].Get();
        if (element == nullptr) continue;
        element->SetItem(i < items.size() ? std::optional<records::Item>(items[i]) : std::nullopt);
        engine::Ref<StorageUpgradeUIBehaviour> self(this);
        element->OnFailedBuy = [self](const std::string&) {
            if (StorageUpgradeUIBehaviour* d = self.Get()) d->OnTryToBuyItems();
        };
    }
    SetLabel(increaseCapacityButtonText, UIText("INVENTORY_UPGRADE_WINDOW_DESC_2", nextCapacity));
    if (const engine::Button* b = button.Get())
        if (engine::Text* label = b->GetComponentInChildren<engine::Text>(true))
            label->SetText(UIText("INVENTORY_UPGRADE_WINDOW_UPGRADE_BUTTON"));
    // The parameters hide the members of the same name, hence this->. The items are moved only
    // here because the cells above still read them.
    this->storageNameId = storageNameId;
    this->description = description;
    this->items = std::move(items);
    this->nextCapacity = nextCapacity;
    OnUpgrade = std::move(onUpgrade);
    OnBack = std::move(onBack);
    isActive = true;
}

// Adds up what the cells ask for. In the fallback, lacking 2 of one item and 3 of another gives 5,
// which is no price: Upgrade only tests whether the result is above zero.
int StorageUpgradeUIBehaviour::RubyCount() const {
    int rubies = 0;
    bool anyElement = false;
    for (const engine::Ref<ItemProgressElementUIBehaviour>& ref : m_Elements) {
        if (const ItemProgressElementUIBehaviour* element = ref.Get()) {
            anyElement = true;
            rubies += element->needRubies();
        }
    }
    if (anyElement) return rubies;
    // A dialog without its cells (no template): the missing amounts still decide, one ruby
    // marker per missing unit being enough to tell "nothing missing" from "something missing".
    const ProfileManager* profile = ProfileManager::Singleton();
    if (profile == nullptr) return 0;
    for (const records::Item& need : profile->NeedItems(items)) rubies += need.count;
    return rubies;
}

void StorageUpgradeUIBehaviour::Upgrade() {
    m_RubyCount = RubyCount();
    if (m_RubyCount <= 0) {
        // Copied out because Drop clears the member. The dialog hides before the callback runs, as
        // that goes on to open the completion dialog.
        std::function<void(bool)> upgrade = OnUpgrade;
        Hide();
        Drop();
        if (upgrade) upgrade(false);
        isActive = false;
        return;
    }
    UIManager* ui = UIManager::Singleton();
    BuyResourcesWindowFace* buy = ui ? AsWindow<BuyResourcesWindowFace>(ui->buyResourcesUI) : nullptr;
    const ProfileManager* profile = ProfileManager::Singleton();
    if (buy == nullptr || profile == nullptr) {
        engine::Log::Warning("StorageUpgradeUIBehaviour: no purchase dialog for the missing materials");
        isActive = false;
        return;
    }
    // Holds one entry per missing item, so the first text is chosen by kinds and not by amount:
    // lacking 3 of a single material still uses it.
    const std::vector<records::Item> missing = profile->NeedItems(items);
    const std::string name = UIText(storageNameId);
    engine::Ref<StorageUpgradeUIBehaviour> self(this);
    buy->Set(
        UIText("INVENTORY_BUY_AND_UPGRADE_WINDOW_TITLE"),
        UIText(missing.size() == 1 ? "INVENTORY_BUY_AND_UPGRADE_WINDOW_DESC_1"
                                   : "INVENTORY_BUY_AND_UPGRADE_WINDOW_DESC",
               name),
        missing,
        [self] {
            // Runs after the purchase. This dialog was hidden when the purchase dialog opened, so
            // only its callbacks and state are left to clear. The upgrade callback is copied
            // before Drop, as above.
            StorageUpgradeUIBehaviour* d = self.Get();
            if (d == nullptr) return;
            std::function<void(bool)> upgrade = d->OnUpgrade;
            d->Drop();
            d->isActive = false;
            if (upgrade) upgrade(true);
        },
        [self] {
            // The way back from the purchase dialog: the price and both callbacks are still
            // stored, so showing the window again is enough.
            StorageUpgradeUIBehaviour* d = self.Get();
            if (d == nullptr) return;
            if (UIManager* manager = UIManager::Singleton()) manager->Show(d->gameObject()->name);
            d->isActive = true;
        },
        true, UIText("INVENTORY_BUY_AND_UPGRADE_WINDOW_BUY_BUTTON"), true);
    ui->Show(UIManager::NameOf(ui->buyResourcesUI));
    MainManager::block_curtain_hide = true;
    // No Drop here, because the purchase callbacks above still need OnUpgrade, and OnBack must
    // work if the player returns.
    Hide();
    isActive = false;
}

// OnBack has to run before Drop clears it. It reopens the storage window before this one hides.
void StorageUpgradeUIBehaviour::Back() {
    if (OnBack) OnBack();
    Hide();
    Drop();
    isActive = false;
}

// Called when a cell reports a failed purchase. It closes the dialog without running either
// callback, so nothing is upgraded and the storage window is not reopened.
void StorageUpgradeUIBehaviour::OnTryToBuyItems() {
    MainManager::block_curtain_hide = true;
    Hide();
    Drop();
    isActive = false;
}

void StorageUpgradeUIBehaviour::Hide() {
    if (BaseUIBehaviour* window = baseUI.Get()) window->Hide();
}

// Also releases what the callbacks captured. A further press then finds an empty function and
// upgrades nothing.
void StorageUpgradeUIBehaviour::Drop() {
    OnUpgrade = {};
    OnBack = {};
}

// The storage is looked up first, so a building that is neither silo nor barn costs the player
// nothing.
void StorageUpgradeUIBehaviour::UpgradeBuilding(StorageBehaviour* building, bool bought) {
    StorageEntity* storage = building ? building->storage() : nullptr;
    if (storage == nullptr) {
        engine::Log::Warning("StorageUpgradeUIBehaviour: no silo or barn on the map to upgrade");
        return;
    }
    MainManager::block_curtain_hide = true;
    // Both capacities are read before MakeUpgrade. With 50, 75 and 100 at levels 0, 1 and 2, an
    // upgrade from level 0 shows 50 and 75; read afterwards, nextCapacity would give 100.
    const int oldCapacity = storage->capacity;
    const int newCapacity = building->nextCapacity();
    // The price is also read before the level rises, else it would be that of the following level.
    // Materials just bought are taken in the same way as those already held.
    if (const UpgradableBehaviour* upgradable = building->upgradableBehaviour.Get())
        if (ProfileManager* profile = ProfileManager::Singleton())
            profile->TakeItems(upgradable->upgradeItems());
    building->MakeUpgrade(bought);
    UIManager* ui = UIManager::Singleton();
    // The upgrade is complete at this point; without the window only the message and the effect
    // are lost.
    StorageUpgradeCompleteUIBehaviour* complete = ui ? ui->storageUpgradeCompleteUIBehaviour.Get() : nullptr;
    if (complete == nullptr) {
        engine::Log::Warning("StorageUpgradeUIBehaviour: no upgrade-complete window");
        return;
    }
    const BaseMapObjectBehaviour* mapObject = building->mapObjectBehaviour.Get();
    const engine::Ref<StorageBehaviour> buildingRef(building);
    complete->Set(mapObject ? mapObject->name_id : std::string(), oldCapacity, newCapacity, [buildingRef] {
        // The effect waits on the building itself, so a farm reload in between cancels it.
        StorageBehaviour* b = buildingRef.Get();
        if (b == nullptr) return;
        // The delayed call holds its own Ref to the visual component, which may go during the
        // delay.
        const engine::Ref<BaseMapObjectBehaviour> objectRef = b->mapObjectBehaviour;
        b->StartCoroutine(MainManager::DelayedInvoke(
                              [objectRef] {
                                  if (BaseMapObjectBehaviour* o = objectRef.Get()) o->CompleteEffectPlay();
                              },
                              COMPLETE_EFFECT_DELAY),
                          "StorageUpgrade.CompleteEffect");
    });
    ui->Show(complete->gameObject()->name);
}

// --- the completion dialog -----------------------------------------------------------------------

void StorageUpgradeCompleteUIBehaviour::Awake() {
    engine::Ref<StorageUpgradeCompleteUIBehaviour> self(this);
    if (engine::Button* b = okButton.Get())
        b->onClick.AddListener([self] {
            if (StorageUpgradeCompleteUIBehaviour* d = self.Get()) d->Ok();
        });
    if (engine::Button* b = backButton.Get())
        b->onClick.AddListener([self] {
            if (StorageUpgradeCompleteUIBehaviour* d = self.Get()) d->Back();
        });
}

// The capacities are only displayed. The name id selects the text, and anything but the barn's, an
// empty one included, gets the silo's.
void StorageUpgradeCompleteUIBehaviour::Set(const std::string& storageNameId, int oldCapacity,
                                            int newCapacity, std::function<void()> onOk) {
    engine::Log::Debug("StorageUpgradeCompleteUIBehaviour.Set ", storageNameId);
    SetLabel(headerText, UIText("INVENTORY_UPGRADE_COMPLETE_WINDOW_TITLE"));
    SetLabel(descriptionText,
             UIText(storageNameId == "storage_barn" ? "INVENTORY_UPGRADE_COMPLETE_WINDOW_DESC_BARN"
                                                    : "INVENTORY_UPGRADE_COMPLETE_WINDOW_DESC_SILO"));
    SetLabel(oldCapacityText, std::to_string(oldCapacity));
    SetLabel(newCapacityText, std::to_string(newCapacity));
    SetLabel(m_OkButtonText, UIText("INVENTORY_UPGRADE_COMPLETE_WINDOW_OK_BUTTON"));
    this->storageNameId = storageNameId;
    this->oldCapacity = oldCapacity;
    this->newCapacity = newCapacity;
    OnOk = std::move(onOk);
}

// Starts the effect and then closes. OnOk is kept until the next Set replaces it.
void StorageUpgradeCompleteUIBehaviour::Ok() {
    if (OnOk) OnOk();
    if (BaseUIBehaviour* window = baseUI.Get()) window->Hide();
}

// Closes without the effect; the upgrade itself was made before this window opened.
void StorageUpgradeCompleteUIBehaviour::Back() {
    if (BaseUIBehaviour* window = baseUI.Get()) window->Hide();
}

}  // namespace farm
