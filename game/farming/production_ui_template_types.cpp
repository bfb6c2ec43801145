// The farming windows' template components (the production window and its upgrade window, the
// storage window, the storage dialogs and the HUD's capacity pop-up) and their place under the
// canvas.

#include "engine/anim/curve.h"
#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/capacity_ui_behaviour.h"
#include "game/farming/chef_ui_behaviour.h"
#include "game/farming/fishing_ui_behaviour.h"
#include "game/farming/production_ui_behaviour.h"
#include "game/farming/production_upgrade_ui_behaviour.h"
#include "game/farming/storage_ui_behaviour.h"
#include "game/farming/storage_upgrade_ui_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/ruby_approve_behaviour.h"
#include "game/ui/ui_manager.h"
#include "game/ui/widget_template_types.h"
#include "game/ui/window_set.h"
#include "game/ui/window_template_types.h"

namespace farm {

namespace {

using engine::ComponentRegistry;
using engine::JsonNode;
using engine::TemplateContext;

// Each name is used by exactly one install function below: the first five windows go under the
// canvas, the capacity pop-up under the HUD. The chef and fishing windows have no name here
// because the table further down takes their install functions as they are.
constexpr const char* PRODUCTION_TEMPLATE = "production";
constexpr const char* STORAGE_UPGRADE_TEMPLATE = "storage_upgrade";
constexpr const char* STORAGE_UPGRADE_COMPLETE_TEMPLATE = "storage_upgrade_complete";
constexpr const char* STORAGE_TEMPLATE = "storage_window";
constexpr const char* PRODUCTION_UPGRADE_TEMPLATE = "production_upgrade";
constexpr const char* CAPACITY_POPUP_TEMPLATE = "capacity_popup";

}  // namespace

// Only the first call registers anything; a static flag turns later calls into no-ops, so
// InstallFarmingWindows can call this each time. The flag is set before the work starts, so a
// nested call would return at once as well.
void RegisterProductionWindowTemplateTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterWindowTemplateTypes();
    RegisterWidgetTemplateTypes();

    using P = ProductionUIBehaviour;
    // Each string is the key a template uses for the member paired with it. A member can be
    // renamed freely, but a changed key no longer matches templates written with the old one. The
    // members under "state" in the class, such as baseUI and search_name_id, are not bound here
    // and are filled at run time.
    ComponentRegistry::Register<P>("ProductionUIBehaviour")
        .Field("rubyApproveBehaviour", &P::rubyApproveBehaviour)
        .Field("placeStartArea", &P::placeStartArea)
        .Field("mainScrollRect", &P::mainScrollRect)
        .Field("dropIncrease", &P::dropIncrease)
        .Field("productsOffsetY", &P::productsOffsetY)
        .Field("arrow", &P::arrow)
        .Field("missingPanel", &P::missingPanel)
        .Field("forwardButton", &P::forwardButton)
        .Field("backwardButton", &P::backwardButton)
        .Field("upgradeButton", &P::upgradeButton)
        .Field("titleText", &P::titleText)
        .Field("nameText", &P::nameText)
        .Field("descText", &P::descText)
        .Field("ownText", &P::ownText)
        .Field("missingText", &P::missingText)
        .Field("buyText", &P::buyText)
        .Field("flyRecipeTime", &P::flyRecipeTime)
        .Field("flagYellow", &P::flagYellow)
        .Field("flagViolet", &P::flagViolet)
        .Field("flagBlue", &P::flagBlue);

    using E = ProductionElementUIBehaviour;
    // The curve goes through a custom reader instead of a plain field binding. The count is tested
    // first, so for a curve with no keys ReadCurve is not called, the reader returns false and the
    // cell keeps the default curve from its class declaration.
    ComponentRegistry::Register<E>("ProductionElementUIBehaviour")
        .Field("itemImage", &E::itemImage)
        .Field("countText", &E::countText)
        .Field("lockObject", &E::lockObject)
        .Field("button", &E::button)
        .Field("scaleK", &E::scaleK)
        .Field("alphaK", &E::alphaK)
        .Custom("animationCurve", false, [](E& e, const JsonNode& v, TemplateContext&) {
            // An element's curve has at least one key.
            return v.Count() > 0 && ReadCurve(v, e.animationCurve);
        });

    using S = ProductionElementUIBehaviour2;
    // Only the visual parts come from the template. The slot's position is given by Initialize,
    // and its price, lock and timer state belong to the queue that is bound later. The key
    // rubyApproveBehaviour also appears for the production window; the two do not clash, since
    // each Register call has its own component type.
    ComponentRegistry::Register<S>("ProductionElementUIBehaviour2")
        .Field("rubyApproveBehaviour", &S::rubyApproveBehaviour)
        .Field("itemImage", &S::itemImage)
        .Field("lockedMark", &S::lockedMark)
        .Field("producedMark", &S::producedMark)
        .Field("particleAnimation", &S::particleAnimation)
        .Field("timerText", &S::timerText)
        .Field("countText", &S::countText)
        .Field("buttonText", &S::buttonText)
        .Field("priceImage", &S::priceImage);

    using U = StorageUpgradeUIBehaviour;
    // The key "elements" is bound to m_Elements, so here the key and the member name differ and a
    // rename of one must not be carried over to the other. Unlike the production window, this type
    // takes its baseUI from the template.
    ComponentRegistry::Register<U>("StorageUpgradeUIBehaviour")
        .Field("headerText", &U::headerText)
        .Field("descriptionText", &U::descriptionText)
        .Field("increaseCapacityButtonText", &U::increaseCapacityButtonText)
        .Field("button", &U::button)
        .Field("backButton", &U::backButton)
        .Field("baseUI", &U::baseUI)
        .Field("elements", &U::m_Elements);

    using PU = ProductionUpgradeUIBehaviour;
    ComponentRegistry::Register<PU>("ProductionUpgradeUIBehaviour")
        .Field("headerText", &PU::headerText)
        .Field("baseUI", &PU::baseUI);
    using PE = ProductionUpgradeElementUIBehaviour;
    // The upgrade window and its element are separate component types, each with its own key set,
    // so a field added to one has to be bound in that one's chain.
    ComponentRegistry::Register<PE>("ProductionUpgradeElementUIBehaviour")
        .Field("doneMark", &PE::doneMark)
        .Field("itemImage", &PE::itemImage)
        .Field("effectImage", &PE::effectImage)
        .Field("priceImage", &PE::priceImage)
        .Field("effectText", &PE::effectText)
        .Field("itemText", &PE::itemText)
        .Field("buyText", &PE::buyText)
        .Field("buyButton", &PE::buyButton)
        .Field("colorFill", &PE::colorFill)
        .Field("textDelimiterLength", &PE::textDelimiterLength);

    using ST = StorageUIBehaviour;
    ComponentRegistry::Register<ST>("StorageUIBehaviour")
        .Field("capacityIndicator", &ST::capacityIndicator)
        .Field("mainScrollRect", &ST::mainScrollRect)
        .Field("buttonText", &ST::buttonText)
        .Field("siloButton", &ST::siloButton)
        .Field("barnButton", &ST::barnButton)
        .Field("upgradeButton", &ST::upgradeButton);
    ComponentRegistry::Register<StorageElementUIBehaviour>("StorageElementUIBehaviour")
        .Field("itemCountUI", &StorageElementUIBehaviour::itemCountUI);
    using CI = CapacityIndicatorUIBehaviour;
    ComponentRegistry::Register<CI>("CapacityIndicatorUIBehaviour")
        .Field("needle", &CI::needle)
        .Field("iconImage", &CI::iconImage)
        .Field("amplitude", &CI::amplitude)
        .Field("nameText", &CI::nameText)
        .Field("valueText", &CI::valueText)
        .Field("maxText", &CI::maxText);
    using CP = CapacityUIBehaviour;
    ComponentRegistry::Register<CP>("CapacityUIBehaviour")
        .Field("capacityIndicatorUIBehaviour", &CP::capacityIndicatorUIBehaviour)
        .Field("duration", &CP::duration)
        .Field("baseUI", &CP::baseUI);

    using C = StorageUpgradeCompleteUIBehaviour;
    // As with the storage upgrade dialog, one key differs from its member: "okButtonText" fills
    // m_OkButtonText.
    ComponentRegistry::Register<C>("StorageUpgradeCompleteUIBehaviour")
        .Field("headerText", &C::headerText)
        .Field("descriptionText", &C::descriptionText)
        .Field("oldCapacityText", &C::oldCapacityText)
        .Field("newCapacityText", &C::newCapacityText)
        .Field("okButton", &C::okButton)
        .Field("okButtonText", &C::m_OkButtonText)
        .Field("backButton", &C::backButton)
        .Field("baseUI", &C::baseUI);
}

namespace {

// The window manager's reference is assigned only when InstallWindow returns a window. On null it
// keeps its earlier value, so one failed install neither clears a reference nor stops the installs
// after it. The other install functions here follow the same pattern.
void InstallProductionWindow(UIManager& ui, engine::Transform* canvas) {
    if (auto* production = InstallWindow<ProductionUIBehaviour>(PRODUCTION_TEMPLATE, canvas))
        ui.productionUI = production;
}

void InstallStorageUpgradeWindow(UIManager& ui, engine::Transform* canvas) {
    if (auto* upgrade = InstallWindow<StorageUpgradeUIBehaviour>(STORAGE_UPGRADE_TEMPLATE, canvas))
        ui.storageUpgradeUIBehaviour = upgrade;
}

void InstallStorageUpgradeCompleteWindow(UIManager& ui, engine::Transform* canvas) {
    if (auto* complete =
            InstallWindow<StorageUpgradeCompleteUIBehaviour>(STORAGE_UPGRADE_COMPLETE_TEMPLATE, canvas))
        ui.storageUpgradeCompleteUIBehaviour = complete;
}

void InstallStorageWindow(UIManager& ui, engine::Transform* canvas) {
    if (auto* storage = InstallWindow<StorageUIBehaviour>(STORAGE_TEMPLATE, canvas)) ui.storageUI = storage;
}

void InstallProductionUpgradeWindow(UIManager& ui, engine::Transform* canvas) {
    if (auto* upgrades = InstallWindow<ProductionUpgradeUIBehaviour>(PRODUCTION_UPGRADE_TEMPLATE, canvas))
        ui.productionUpgradeUI = upgrades;
}

// The table order is the windows' sibling order under the canvas, so moving a row changes that
// order. For example, the production window is first of the seven entries and its upgrade window
// last. An entry may install more than one window.
constexpr CanvasWindowInstall FARMING_CANVAS_WINDOWS[] = {
    &InstallProductionWindow,
    &InstallStorageUpgradeWindow,
    &InstallStorageUpgradeCompleteWindow,
    &InstallChefWindows,
    &InstallFishingWindows,
    &InstallStorageWindow,
    &InstallProductionUpgradeWindow,
};

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it. The
// entries do not register component types: a caller that runs them one by one calls
// RegisterProductionWindowTemplateTypes first and InstallCapacityPopup at the end.
std::span<const CanvasWindowInstall> FarmingCanvasWindowInstalls() {
    return FARMING_CANVAS_WINDOWS;
}

void InstallCapacityPopup(UIManager& ui) {
    // The HUD's capacity pop-up sits on the HUD panel, above its counters (the tutorial's pointer
    // joins it there next, InstallTutorialArrow).
    HudUIBehaviour* hud = ui.hudUI.Get();
    // Without a HUD nothing is installed and nothing is remembered for later, so the HUD must be
    // set in the window manager before this call. The resulting reference is kept on the HUD, not
    // on the window manager.
    if (hud == nullptr) return;
    if (auto* capacity = InstallWindow<CapacityUIBehaviour>(CAPACITY_POPUP_TEMPLATE, hud->transform()))
        hud->capacityUI = capacity;
}

void InstallFarmingWindows(UIManager& ui, engine::Transform* canvas) {
    // Registration comes before the installs because the templates' components are looked up by
    // their registered names.
    RegisterProductionWindowTemplateTypes();
    for (CanvasWindowInstall install : FARMING_CANVAS_WINDOWS) install(ui, canvas);
    InstallCapacityPopup(ui);
}

}  // namespace farm
