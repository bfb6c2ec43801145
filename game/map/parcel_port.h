#pragma once
// ParcelPort: what the HUD tells the parcel window. The parcel window implements it; a scene without
// one is told nothing.

#include "engine/core/port.h"

namespace farm {

class ParcelPort : public engine::PortFace {
public:
    // The parcel window's count of envelopes follows the wallet.
    virtual void ParcelEnvelopes(int envelopes) = 0;

    struct Null;
};

struct ParcelPort::Null final : ParcelPort {
    void ParcelEnvelopes(int envelopes) override {}
};

}  // namespace farm
