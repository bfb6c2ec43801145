#pragma once
// SalesmanPort: what the HUD asks of the salesman. The salesman implements it; a scene without one
// has no salesman.

#include "engine/core/port.h"

namespace farm {

class SalesmanPort : public engine::PortFace {
public:
    // The salesman is there and not collected (its button shows on the own farm); default false.
    virtual bool SalesmanActive() const = 0;

    struct Null;
};

struct SalesmanPort::Null final : SalesmanPort {
    bool SalesmanActive() const override { return false; }
};

}  // namespace farm
