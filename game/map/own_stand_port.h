#pragma once
// OwnStandPort: what a tap on the own market stand tells its window before it opens. The own
// stand's window implements it; a scene without one is told nothing.

#include "engine/core/port.h"

namespace farm {

class OwnStandPort : public engine::PortFace {
public:
    // The own stand's window is told to refresh the storages' view.
    virtual void OwnStandOpening() = 0;

    struct Null;
};

struct OwnStandPort::Null final : OwnStandPort {
    void OwnStandOpening() override {}
};

}  // namespace farm
