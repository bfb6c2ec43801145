#pragma once
// BankOfferIconUIBehaviour: the HUD's bank-offer icon. Stand-in that binds the icon's button to
// the bank on its offers tab; the offers it advertises come with the bank.

#include "engine/core/game_object.h"
#include "game/map/bank_offer_port.h"

namespace engine {
class Button;
template <class T>
class ComponentTypeBuilder;
}  // namespace engine

namespace farm {

class HudUIBehaviour;

class BankOfferIconUIBehaviour : public engine::Behaviour, public BankOfferPort {
public:
    // BankOfferPort (game/map/bank_offer_port.h): the HUD binds its icon once.
    void InitializeBankOffer() override { Initialize(); }

    engine::Ref<engine::Button> button;

    // Binds the button to BankUIBehaviour.Show("ruby"), once.
    void Initialize();
    bool isInitialized() const { return m_Initialized; }

private:
    bool m_Initialized = false;
};

// Registers the icon's component type for templates (idempotent).
void RegisterBankOfferIconTemplateTypes();

// The HUD panel's part above the map (HudUIBehaviour's `abovePanel` types): the panel's
// "bankOfferIconUI" field and the icon's component type.
void RegisterHudBankOfferTypes(engine::ComponentTypeBuilder<HudUIBehaviour>& hud);

}  // namespace farm
