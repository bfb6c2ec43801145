#pragma once
// VisitedStandPort: what a tap on a visited player's market stand tells its window before it opens.
// The visited stand's window implements it; a scene without one is told nothing.

#include "engine/core/port.h"

namespace farm {

class VisitedStandPort : public engine::PortFace {
public:
    // The visited player's stand window is given the visited farm's entry and told that the
    // newspaper did not open it.
    virtual void VisitedStandOpening() = 0;

    struct Null;
};

struct VisitedStandPort::Null final : VisitedStandPort {
    void VisitedStandOpening() override {}
};

}  // namespace farm
