#pragma once
// BankOfferIconUIBehaviour: the HUD's bank-offer icon. Stand-in that binds the icon's button to
// the bank on its offers tab; the offers it advertises come with the bank.

#include "engine/core/game_object.h"

namespace engine {
class Button;
}

namespace farm {

class BankOfferIconUIBehaviour : public engine::Behaviour {
public:
    engine::Ref<engine::Button> button;

    // Binds the button to BankUIBehaviour.Show("ruby"), once.
    void Initialize();
    bool isInitialized() const { return m_Initialized; }

private:
    bool m_Initialized = false;
};

// Registers the icon's component type for templates (idempotent).
void RegisterBankOfferIconTemplateTypes();

}  // namespace farm
