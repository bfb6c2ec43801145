/*
 * Runs the window that sells a production kind's upgrades, and the elements inside it. The
 * window's Set copies one upgrade item into each element and hands it two callbacks. A click on an
 * element's buy button takes the price from the profile, then reports through OnBuy or
 * OnFailedBuy, and the window reacts by upgrading the shared record or pointing at the helicopter,
 * closing in both cases. Initialize has to run before Set, because it collects the elements that
 * Set fills.
 */
#include "game/farming/production_upgrade_ui_behaviour.h"

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/tutorial_face.h"
#include "game/net/www_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {

constexpr const char* HELICOPTER = "outmap_helicopter";
constexpr const char* TIME_EFFECT_ICON = "production_upgrade_time";
constexpr const char* ORDERS_BOARD_ICON = "outmap_orders_board";

void SetLabel(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->SetText(value);
}

// The sprite is looked up only when the image is still there, so a template may leave the
// reference unset.
void SetIcon(const engine::Ref<engine::Image>& image, std::string_view nameId) {
    if (engine::Image* i = image.Get()) i->SetSprite(MainManager::LoadSpriteIcon(nameId));
}

// A whole percentage prints without a fraction ("10"), any other with its digits ("12.5").
std::string Percent(double value) {
    const auto whole = static_cast<long long>(value);
    if (static_cast<double>(whole) == value) return std::to_string(whole);
    // std::to_string writes six decimals, so 12.5 arrives as "12.500000" and loses its trailing
    // zeros.
    std::string text = std::to_string(value);
    while (!text.empty() && text.back() == '0') text.pop_back();
    // Reached with a bare point when the fraction is too small for six decimals: 10.0000001 gives
    // "10.000000", then "10.", then "10".
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

// --- an element ----------------------------------------------------------------------------------

void ProductionUpgradeElementUIBehaviour::Awake() {
    // The listener holds a Ref and resolves it at each click, so a click that comes after the
    // element is gone does nothing.
    engine::Ref<ProductionUpgradeElementUIBehaviour> self(this);
    if (engine::Button* b = buyButton.Get())
        b->onClick.AddListener([self] {
            if (ProductionUpgradeElementUIBehaviour* e = self.Get()) e->Upgrade();
        });
}

// The length is measured on the plain text, before any colour tags are added, so the tags never
// cause a break. With the default limit of 8, "120/1500" stays on one line, while "1200/1500" has
// nine characters and breaks after the slash.
std::string ProductionUpgradeElementUIBehaviour::PriceText(int have, int need) const {
    const std::string h = std::to_string(have);
    const std::string n = std::to_string(need);
    const std::string plain = h + "/" + n;
    const std::string brk = static_cast<int>(plain.size()) > textDelimiterLength ? "\n" : "";
    switch (colorFill) {
        case ColorFill::Missing:
            return "<color=red>" + h + "</color>/" + brk + n;
        case ColorFill::Full:
            // Owning exactly the price counts as enough: 5 of 5 is lime, 4 of 5 is red.
            return std::string("<color=") + (need - have > 0 ? "red" : "lime") + ">" + h + "/" + brk + n +
                   "</color>";
        case ColorFill::None:
            break;
    }
    return h + "/" + brk + n;
}

// Without a value the labels and icons keep their old content and the element is just hidden. The
// stored copy is a snapshot: later changes to the kind's record show here only after another call.
void ProductionUpgradeElementUIBehaviour::SetUpgradeData(std::optional<UpgradeInfoItem> value,
                                                         const std::string& productionSname) {
    m_ProductionSname = productionSname;
    if (value) {
        const UpgradeStaticInfo& info = value->staticInfo;
        // An upgrade with an image is a gain and reads "+10%" beside the orders board; one without
        // is the time cut and reads "-10%" beside the production building itself.
        if (!info.upgradeImage.empty()) {
            SetLabel(effectText, "+" + Percent(info.upgradeValue) + "%");
            SetIcon(effectImage, info.upgradeImage);
            SetIcon(itemImage, ORDERS_BOARD_ICON);
        } else {
            SetLabel(effectText, "-" + Percent(info.upgradeValue) + "%");
            SetIcon(effectImage, TIME_EFFECT_ICON);
            SetIcon(itemImage, WWWManager::GetNameId_Client(productionSname));
        }
        if (itemText) SetLabel(itemText, UIText(info.localeDescription));
        const ProfileManager* profile = ProfileManager::Singleton();
        // Without a profile the player counts as owning none, so a price of 5 shows as "0/5".
        const int have = profile ? profile->ItemCount(value->cost.name_id) : 0;
        SetLabel(buyText, PriceText(have, value->cost.count));
        SetIcon(priceImage, value->cost.name_id);
        if (engine::Button* b = buyButton.Get()) b->gameObject()->SetActive(!value->isUpgraded);
        if (engine::GameObject* done = doneMark.Get()) done->SetActive(value->isUpgraded);
    }
    gameObject()->SetActive(value.has_value());
    // Moved last, since every line above still reads the value.
    m_UpgradeData = std::move(value);
}

// Payment comes before OnBuy, so the handler may assume the price is already taken and must not
// charge again. A missing profile takes the same path as too few items.
void ProductionUpgradeElementUIBehaviour::Upgrade() {
    if (!m_UpgradeData || m_UpgradeData->isUpgraded) return;
    // Price and type are copied out, so the callbacks below get values that don't depend on
    // m_UpgradeData staying unchanged.
    const records::Item price = m_UpgradeData->cost;
    const UpgradeInfoType type = m_UpgradeData->type;
    ProfileManager* profile = ProfileManager::Singleton();
    if (profile == nullptr || !profile->TryTakeItem(price.name_id, price.count, false)) {
        if (OnFailedBuy) OnFailedBuy(price.name_id);
        return;
    }
    if (OnBuy) OnBuy(type);
    // The element shows the upgrade again, now owned.
    const ProductionUpgradeUIBehaviour* window =
        gameObject()->GetComponentInParent<ProductionUpgradeUIBehaviour>();
    // OnBuy has closed the window by now, but Close leaves currentData in place, so the record can
    // still be found. Without a window or record, the element's own copy is used.
    const UpgradeInfoItem* bought = window && window->currentData ? window->currentData->Find(type) : nullptr;
    std::optional<UpgradeInfoItem> shown = bought ? std::optional<UpgradeInfoItem>(*bought) : m_UpgradeData;
    // Needed for the fallback copy, which was taken before the purchase and still says not owned.
    if (shown) shown->isUpgraded = true;
    SetUpgradeData(std::move(shown), m_ProductionSname);
}

// --- the window ----------------------------------------------------------------------------------

void ProductionUpgradeUIBehaviour::Initialize(BaseUIBehaviour* window) {
    baseUI = window;
    engine::Ref<ProductionUpgradeUIBehaviour> self(this);
    if (const engine::HorizontalLayoutGroup* layout =
            GetComponentInChildren<engine::HorizontalLayoutGroup>(true))
        m_Panel = layout->gameObject()->GetComponent<engine::RectTransform>();
    // Emptied first, so that a repeated call doesn't list the same elements twice.
    m_Elements.clear();
    for (ProductionUpgradeElementUIBehaviour* element :
         gameObject()->GetComponentsInChildren<ProductionUpgradeElementUIBehaviour>(true))
        m_Elements.emplace_back(element);
    if (window == nullptr) return;
    // The elements shown change from kind to kind: the panel is laid out again at every show.
    window->ShowAction.AddListener([self] {
        ProductionUpgradeUIBehaviour* w = self.Get();
        if (w != nullptr)
            if (engine::RectTransform* panel = w->m_Panel.Get())
                engine::LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    });
    if (engine::Button* back = window->backButton.Get())
        back->onClick.AddListener([self] {
            if (ProductionUpgradeUIBehaviour* w = self.Get()) w->Back();
        });
}

// Matches on the data shown, not on position. Elements hidden for lack of an upgrade hold no data
// and are passed over, so the result is null for a type the kind doesn't offer.
ProductionUpgradeElementUIBehaviour* ProductionUpgradeUIBehaviour::GetElement(UpgradeInfoType type) const {
    for (const auto& ref : m_Elements)
        if (ProductionUpgradeElementUIBehaviour* element = ref.Get())
            if (element->upgradeData() && element->upgradeData()->type == type) return element;
    return nullptr;
}

void ProductionUpgradeUIBehaviour::Set(const std::string& productionNameId,
                                       std::shared_ptr<UpgradeInfo> data) {
    // Comes first because m_Elements is filled by Initialize; with an empty list the loop below
    // would fill nothing.
    if (BaseUIBehaviour* window = baseUI.Get()) window->CheckIsInitialized();
    // The record is shared, not copied, so a purchase made through this window is seen by the
    // other holders of the record.
    currentData = std::move(data);
    SetLabel(headerText, UIText(productionNameId));
    const std::vector<UpgradeInfoType>& order = ProductionUpgrades::upgradeTypeList();
    engine::Ref<ProductionUpgradeUIBehaviour> self(this);
    for (std::size_t i = 0; i < m_Elements.size(); ++i) {
        ProductionUpgradeElementUIBehaviour* element = m_Elements[i].Get();
        if (element == nullptr) continue;
        // Elements and types are paired by index. An element beyond the end of the type list, or
        // any element when data is null, gets no item and hides without a warning.
        const UpgradeInfoItem* item = currentData && i < order.size() ? currentData->Find(order[i]) : nullptr;
        if (currentData && i < order.size() && item == nullptr)
            engine::Log::Warning("ProductionUpgradeUIBehaviour: ", currentData->sname,
                                 " offers no upgrade of type ", static_cast<int>(order[i]),
                                 "; its element stays hidden");
        element->SetUpgradeData(item ? std::optional<UpgradeInfoItem>(*item) : std::nullopt,
                                currentData ? currentData->sname : std::string());
        // Assigned rather than added, so calling Set for another building replaces the handlers
        // and a purchase is reported once.
        element->OnBuy = [self](UpgradeInfoType type) {
            if (ProductionUpgradeUIBehaviour* w = self.Get()) w->OnClickUpgrade(type);
        };
        element->OnFailedBuy = [self](const std::string& price) {
            if (ProductionUpgradeUIBehaviour* w = self.Get()) w->OnTryToUpgrade(price);
        };
    }
    m_ProductionNameId = productionNameId;
    isActive = true;
}

// Runs inside the element's Upgrade, after payment. The record is upgraded before control returns
// there, so the element reads it back as owned.
void ProductionUpgradeUIBehaviour::OnClickUpgrade(UpgradeInfoType type) {
    if (currentData) currentData->Upgrade(type);
    Close();
}

void ProductionUpgradeUIBehaviour::OnTryToUpgrade(const std::string& price) {
    engine::Log::Debug("ProductionUpgradeUIBehaviour: too few ", price, "; the helicopter earns them");
    // Set before Close, so the flag is already true when the window hides.
    MainManager::block_curtain_hide = true;
    Close();
    if (TutorialFace* tutorial = TutorialFace::Singleton()) tutorial->ShowHelp(HELICOPTER);
}

void ProductionUpgradeUIBehaviour::Back() {
    // Has to run before Close, which empties OnBack.
    if (OnBack) OnBack();
    Close();
}

// Clears the callbacks so that they don't carry over to the next building shown. currentData is
// kept on purpose: an element's Upgrade still reads it after this returns.
void ProductionUpgradeUIBehaviour::Close() {
    if (BaseUIBehaviour* window = baseUI.Get()) window->Hide();
    OnBack = {};
    OnUpgrade = {};
    isActive = false;
}

}  // namespace farm
