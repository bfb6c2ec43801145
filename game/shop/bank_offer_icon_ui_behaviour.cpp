/*
 * Connects the HUD's offer icon to the bank window and makes both the icon's type and the HUD
 * field that refers to it known to the component registry.
 */
#include "game/shop/bank_offer_icon_ui_behaviour.h"

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/ui/selectable.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/records/names.h"
#include "game/shop/bank_ui_behaviour.h"
#include "game/ui/ui_manager.h"

namespace farm {

void BankOfferIconUIBehaviour::Initialize() {
    if (m_Initialized) return;
    // The flag is raised even when there is no button, so the button has to be set before the
    // first call; a later call returns early.
    m_Initialized = true;
    if (engine::Button* b = button.Get())
        b->onClick.AddListener([] {
            // The window is looked up at each click, not at binding time, so it may be created
            // after the icon.
            const UIManager* ui = UIManager::Singleton();
            if (BankUIBehaviour* bank = ui ? ui->bankUI.Get() : nullptr)
                bank->Show(NameIds::NAME_ID_RUBY);
            else
                engine::Log::Warning("BankOfferIconUIBehaviour: the bank window is not part of this scene");
        });
}

void RegisterBankOfferIconTemplateTypes() {
    using engine::ComponentRegistry;
    // Registration can be reached directly or through the HUD's types; the lookup makes repeated
    // calls harmless.
    if (ComponentRegistry::Find("BankOfferIconUIBehaviour")) return;
    ComponentRegistry::Register<BankOfferIconUIBehaviour>("BankOfferIconUIBehaviour")
        .Field("button", &BankOfferIconUIBehaviour::button);
}

void RegisterHudBankOfferTypes(engine::ComponentTypeBuilder<HudUIBehaviour>& hud) {
    hud.Field("bankOfferIconUI", &HudUIBehaviour::bankOfferIconUI);
    RegisterBankOfferIconTemplateTypes();
}

}  // namespace farm
