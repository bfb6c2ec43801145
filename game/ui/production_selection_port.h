#pragma once
// ProductionSelectionPort: what every window's show and hide asks of the farming. A window shown
// or hidden ends the selection of a production building's build-progress badge, which the farming
// keeps; the windows name neither the building nor the badge.

#include "engine/core/port.h"

namespace farm {

struct ProductionSelectionPort : engine::PortFace {
    // Forgets the production building whose build-progress badge was last selected.
    virtual void ClearProductionSelection() = 0;

    struct Null;
};

// Without the farming there is no selection to forget.
struct ProductionSelectionPort::Null final : ProductionSelectionPort {
    void ClearProductionSelection() override {}
};

}  // namespace farm
