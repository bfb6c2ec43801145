#pragma once
// The silo's and barn's upgrade dialog and the dialog that confirms a finished upgrade. The
// upgrade dialog shows the next level's materials and capacity; its upgrade button upgrades at
// once when nothing is missing, else offers the missing materials for rubies, bought inside the
// upgrade request itself.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/records/records.h"

namespace farm {

class BaseUIBehaviour;
class ItemProgressElementUIBehaviour;
class StorageBehaviour;

class StorageUpgradeUIBehaviour : public engine::Behaviour {
public:
    // Fills and arms the dialog: the storage's name as header, the description, the materials of
    // the next level (one per element, the rest empty), the next capacity; `onUpgrade` runs on the
    // upgrade (true when the missing materials were bought for rubies), `onBack` on the back
    // button. The caller shows the dialog.
    void Set(const std::string& storageNameId, const std::string& description,
             std::vector<records::Item> items, int nextCapacity, std::function<void(bool)> onUpgrade,
             std::function<void()> onBack);

    // The upgrade button: upgrades when no ruby is needed, else opens the purchase of the missing
    // materials. Either way the dialog is disarmed.
    void Upgrade();
    // The back button: the back action, then the dialog hides, disarmed.
    void Back();
    // An element failed to pay for a missing material: the dialog hides, disarmed.
    void OnTryToBuyItems();
    // The rubies the missing materials cost (the elements' prices).
    int RubyCount() const;

    // The upgrade of a silo or barn once its dialog said yes (bought: the missing materials were
    // bought for rubies inside the upgrade request): the curtain stays up, the price is taken, the
    // building upgrades and the completion dialog shows the old and the new capacity; its OK plays
    // the building's completion effect shortly after. Run by the storage-full dialog and the
    // storage window alike.
    static void UpgradeBuilding(StorageBehaviour* building, bool bought);
    // Seconds between the completion dialog's OK and the building's completion effect.
    static constexpr float COMPLETE_EFFECT_DELAY = 0.3f;

    void Awake() override;

    engine::Ref<engine::Text> headerText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Text> increaseCapacityButtonText;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Button> backButton;
    engine::Ref<BaseUIBehaviour> baseUI;
    std::vector<engine::Ref<ItemProgressElementUIBehaviour>> m_Elements;

    std::string storageNameId;
    std::string description;
    std::vector<records::Item> items;
    int nextCapacity = 0;
    std::function<void(bool)> OnUpgrade;
    std::function<void()> OnBack;
    bool isActive = false;

private:
    void Hide();
    void Drop();
    int m_RubyCount = 0;
};

class StorageUpgradeCompleteUIBehaviour : public engine::Behaviour {
public:
    // Fills the dialog with the storage's old and new capacities and the text of that storage;
    // `onOk` runs on its OK button.
    void Set(const std::string& storageNameId, int oldCapacity, int newCapacity, std::function<void()> onOk);
    void Ok();
    void Back();

    void Awake() override;

    engine::Ref<engine::Text> headerText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Text> oldCapacityText;
    engine::Ref<engine::Text> newCapacityText;
    engine::Ref<engine::Button> okButton;
    engine::Ref<engine::Button> backButton;
    engine::Ref<engine::Text> m_OkButtonText;
    engine::Ref<BaseUIBehaviour> baseUI;

    std::string storageNameId;
    int oldCapacity = 0;
    int newCapacity = 0;
    std::function<void()> OnOk;
};

}  // namespace farm
