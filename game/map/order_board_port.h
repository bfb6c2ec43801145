#pragma once
// OrderBoardPort: what a tap on the order board asks of the board once its truck is back. The order
// board implements it; a scene without one collects nothing.

#include "engine/core/port.h"

namespace farm {

class OrderBoardPort : public engine::PortFace {
public:
    // The reward the truck brought back is collected.
    virtual void CompleteBoardOrder() = 0;

    struct Null;
};

struct OrderBoardPort::Null final : OrderBoardPort {
    void CompleteBoardOrder() override {}
};

}  // namespace farm
