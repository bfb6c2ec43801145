// The HUD panel as a template: its component types, and its place under the canvas.

#include "engine/anim/animation.h"
#include "engine/assets/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/moving_object_behaviour.h"
#include "game/map/cursor_ui_behaviour.h"
#include "game/map/hud_notification_ui_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/count_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "game/ui/window_set.h"

namespace farm {

namespace {

// Registers the HUD panel's component types and puts the panel on the canvas. The steps depend on
// order: the types are registered first, then the template is instantiated and its component
// handed to the window manager, and the layer for icons above the windows is added by a separate
// later call. Registration happens once per registry, so whichever call comes first decides
// whether the fields supplied by the callback exist. The installed component is the link between
// the steps: the later call only replaces one of its references.
constexpr const char* HUD_TEMPLATE = "hud";
constexpr const char* ABOVE_LAYER_NAME = "HudAbove";

}  // namespace

// The callback counts only on the call that really registers. InstallHud calls this with no
// callback, so a caller that has one must come first: register with the callback, then InstallHud,
// and the second call returns at the guard. In the reverse order the callback never runs and its
// fields stay unregistered.
void RegisterHudTemplateTypes(HudPanelTypes abovePanel) {
    using engine::ComponentRegistry;
    // This one name stands for the whole batch, so the cursor and notification types below are not
    // checked separately.
    if (ComponentRegistry::Find("HudUIBehaviour")) return;
    using H = HudUIBehaviour;
    // The builder is kept in a variable because two parties add to it: the callback first, then
    // the chain below.
    engine::ComponentTypeBuilder<H> hud = ComponentRegistry::Register<H>("HudUIBehaviour");
    // The panel's fields and component types that live above the map.
    if (abovePanel != nullptr) abovePanel(hud);
    // The registry is given the string, not the member's name, so renaming a member does not
    // change the registered field until its string is edited too. References of the class that are
    // missing from this chain, such as radialUIBehaviour, are not filled through it.
    hud.Field("coinsCountUI", &H::coinsCountUI)
        .Field("rubiesCountUI", &H::rubiesCountUI)
        .Field("xpCountUI", &H::xpCountUI)
        .Field("tokensWhiteCountUI", &H::tokensWhiteCountUI)
        .Field("tokensGreenCountUI", &H::tokensGreenCountUI)
        .Field("tokensYellowCountUI", &H::tokensYellowCountUI)
        .Field("tokensBlueCountUI", &H::tokensBlueCountUI)
        .Field("tokensGoldCountUI", &H::tokensGoldCountUI)
        .Field("levelText", &H::levelText)
        .Field("tokensBaseUI", &H::tokensBaseUI)
        .Field("debugButton", &H::debugButton)
        .Field("coinsBuyButton", &H::coinsBuyButton)
        .Field("rubiesBuyButton", &H::rubiesBuyButton)
        .Field("xpButton", &H::xpButton)
        .Field("tokensButton", &H::tokensButton)
        .Field("shopButton", &H::shopButton)
        .Field("questsButton", &H::questsButton)
        .Field("homeButton", &H::homeButton)
        .Field("settingsButton", &H::settingsButton)
        .Field("socialButton", &H::socialButton)
        .Field("coopChatButton", &H::coopChatButton)
        .Field("inventoryButton", &H::inventoryButton)
        .Field("tossButton", &H::tossButton)
        .Field("globalEventButton", &H::globalEventButton)
        .Field("salesmanEventButton", &H::salesmanEventButton)
        .Field("bankOfferBlurContainer", &H::bankOfferBlurContainer)
        .Field("playerUI", &H::playerUI)
        .Field("visitEnergyPanel", &H::visitEnergyPanel)
        .Field("energyTextTMPro", &H::energyTextTMPro)
        .Field("questsIndicatorText", &H::questsIndicatorText)
        .Field("questPanelCompletedText", &H::questPanelCompletedText)
        .Field("socialIndicatorText", &H::socialIndicatorText)
        .Field("shopIndicatorText", &H::shopIndicatorText)
        .Field("inventoryIndicatorText", &H::inventoryIndicatorText)
        .Field("chatIndicatorText", &H::chatIndicatorText)
        .Field("completeTaskAnimation", &H::completeTaskAnimation)
        .Field("completeQuestAnimation", &H::completeQuestAnimation)
        .Field("hudNotificationUI", &H::hudNotificationUI)
        .Field("movingUITemplate", &H::movingUITemplate)
        .Field("flyingTextUITemplate", &H::flyingTextUITemplate)
        .Field("tokens", &H::tokens)
        .Field("parentHelpUIBehaviours", &H::parentHelpUIBehaviours)
        .Field("parentProductionBuildProgressUIBehaviours", &H::parentProductionBuildProgressUIBehaviours)
        .Field("parentBelow", &H::parentBelow)
        .Field("parentAbove", &H::parentAbove)
        .Field("defaultMoving", &H::defaultMoving)
        .Field("temp", &H::temp)
        .Field("temp2", &H::temp2)
        .Field("cursorUIBehaviour", &H::cursorUIBehaviour);
    using N = HudNotificationUIBehaviour;
    ComponentRegistry::Register<N>("HudNotificationUIBehaviour")
        .Field("image", &N::image)
        .Field("text", &N::text)
        .Field("time", &N::time);
    ComponentRegistry::Register<CursorUIBehaviour>("CursorUIBehaviour")
        .Field("image", &CursorUIBehaviour::image);
    // This type has its own check because it may already be registered when the HUD type is not;
    // the guard at the top does not cover that case.
    if (!ComponentRegistry::Find("MovingUIBehaviour")) {
        using M = MovingUIBehaviour;
        ComponentRegistry::Register<M>("MovingUIBehaviour")
            .Field("image", &M::image)
            .Field("text", &M::text)
            .Field("countText", &M::countText)
            .Field("radius", &M::radius)
            .Field("offset", &M::offset)
            .Field("time", &M::time)
            .Field("delay", &M::delay);
    }
}

HudUIBehaviour* InstallHud(UIManager& ui, engine::Transform* canvas) {
    RegisterHudTemplateTypes();
    engine::GameObject* panel = InstantiateUITemplate(HUD_TEMPLATE, canvas);
    // A missing panel and a panel without the component both end as null here, so one error branch
    // handles both and ui.hudUI keeps its former value.
    HudUIBehaviour* hud = panel ? panel->GetComponent<HudUIBehaviour>() : nullptr;
    if (hud == nullptr) {
        engine::Log::Error("HudUIBehaviour: the HUD template has no HudUIBehaviour; the farm has no HUD");
        return nullptr;
    }
    // Remembers where the template placed the button, so the visit handling can put it back.
    // Without a button or its rectangle the stored position stays at zero.
    if (const engine::Button* social = hud->socialButton.Get())
        if (const auto* rect = social->gameObject()->GetComponent<engine::RectTransform>())
            hud->socialButtonPosition = rect->anchoredPosition();
    InstallRadialMenu(*hud, panel->transform());
    // Published last, after the radial menu call, so code reaching the HUD through the manager
    // does not get it before that step.
    ui.hudUI = hud;
    return hud;
}

void InstallHudAboveLayer(HudUIBehaviour& hud, engine::Transform* canvas) {
    // A child's place among its siblings decides what it covers, so this must run after the
    // windows exist under the same canvas.
    engine::RectTransform* layer = engine::CreateUIRect(ABOVE_LAYER_NAME, canvas);
    layer->StretchToParent();
    // Overwrites whatever the template's own parentAbove field had set.
    hud.parentAbove = layer;
}

}  // namespace farm
