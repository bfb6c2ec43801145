#pragma once
// The production upgrade window: the three flag upgrades of a production building kind
// (Experience, Coins and Time, in that order), each bought once with helicopter flags and owned by
// every building of the kind. The production window opens it from its upgrade button.
//
// One element per upgrade shows its effect ("+10%" for Coins and Experience, "-10%" for Time), the
// flags owned against the price, and its buy button, or its done mark once owned. A purchase takes
// the flags first and only then buys the upgrade; without enough flags nothing is taken, the
// window closes and the player is pointed at the helicopter, where flags are earned.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/records/farming_records.h"
#include "game/ui/base_ui_behaviour.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace farm {

class ProductionUpgradeUIBehaviour;

class ProductionUpgradeElementUIBehaviour : public engine::Behaviour {
public:
    // How the price text is coloured: not at all, the owned count always red, or the whole text
    // red while flags are missing and lime once enough are owned.
    enum class ColorFill { None = 0, Missing = 1, Full = 2 };

    // --- template settings ---------------------------------------------------------------------
    engine::Ref<engine::GameObject> doneMark;
    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Image> effectImage;
    engine::Ref<engine::Image> priceImage;
    engine::Ref<engine::Text> effectText;
    engine::Ref<engine::Text> itemText;
    engine::Ref<engine::Text> buyText;
    engine::Ref<engine::Button> buyButton;
    ColorFill colorFill = ColorFill::None;
    // A price text longer than this breaks its line after the slash.
    int textDelimiterLength = 8;

    // --- operations ----------------------------------------------------------------------------
    void Awake() override;

    const std::optional<UpgradeInfoItem>& upgradeData() const { return m_UpgradeData; }
    // Shows the upgrade (none hides the element); `productionSname` is the kind's server name,
    // whose building the Time upgrade shows.
    void SetUpgradeData(std::optional<UpgradeInfoItem> value, const std::string& productionSname = {});
    // The buy button: nothing when owned already; the flags are taken (no window opens), then
    // OnBuy with the type and the element shows itself again; too few flags: OnFailedBuy with the
    // flag's name id.
    void Upgrade();

    // The price text of h flags owned against a price of n, as the element shows it.
    std::string PriceText(int have, int need) const;

    std::function<void(UpgradeInfoType)> OnBuy;
    std::function<void(const std::string&)> OnFailedBuy;

private:
    std::optional<UpgradeInfoItem> m_UpgradeData;
    std::string m_ProductionSname;
};

class ProductionUpgradeUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    // --- template settings ---------------------------------------------------------------------
    engine::Ref<engine::Text> headerText;
    engine::Ref<BaseUIBehaviour> baseUI;

    // --- state ---------------------------------------------------------------------------------
    // The kind's upgrade record shown.
    std::shared_ptr<UpgradeInfo> currentData;
    bool isActive = false;
    // Run by the back button before the window hides; both are cleared whenever it closes.
    std::function<void()> OnBack;
    std::function<void()> OnUpgrade;

    // --- operations ----------------------------------------------------------------------------
    void Initialize(BaseUIBehaviour* window) override;

    // Fills the window for the building (its client name id) and its kind's record: the header and
    // one element per upgrade type in the window's order. The caller shows the window.
    void Set(const std::string& productionNameId, std::shared_ptr<UpgradeInfo> data);
    // An element's purchase went through: the kind's upgrade is bought and the window closes.
    void OnClickUpgrade(UpgradeInfoType type);
    // An element lacked flags: the window closes and the player is pointed at the helicopter.
    void OnTryToUpgrade(const std::string& price);
    // The back button.
    void Back();

    const std::string& productionNameId() const { return m_ProductionNameId; }
    const std::vector<engine::Ref<ProductionUpgradeElementUIBehaviour>>& elements() const {
        return m_Elements;
    }
    ProductionUpgradeElementUIBehaviour* GetElement(UpgradeInfoType type) const;

private:
    void Close();

    engine::Ref<engine::RectTransform> m_Panel;
    std::vector<engine::Ref<ProductionUpgradeElementUIBehaviour>> m_Elements;
    std::string m_ProductionNameId;
};

}  // namespace farm
