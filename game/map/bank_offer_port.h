#pragma once
// BankOfferPort: what the HUD asks of its bank-offer icon. The icon implements it and is asked on its
// own object (the HUD's `bankOfferIconUI`); an object without one is asked nothing.

#include "engine/core/port.h"

namespace farm {

class BankOfferPort : public engine::PortFace {
public:
    // Binds the icon's button, once.
    virtual void InitializeBankOffer() = 0;

    struct Null;
};

struct BankOfferPort::Null final : BankOfferPort {
    void InitializeBankOffer() override {}
};

}  // namespace farm
