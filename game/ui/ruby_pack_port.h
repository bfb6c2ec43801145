#pragma once
// RubyPackPort: what the item cells (item_elements.h) ask of the bank: the ruby pack whose icon a
// ruby count takes.

#include "engine/core/port.h"

namespace farm {

struct RubyPackPort : engine::PortFace {
    // The index of the ruby pack whose ruby count is nearest to count; -1 without one.
    virtual int RubyPackIndex(int count) = 0;

    struct Null;
};

// Without the bank there is no pack, and the cell shows the plain ruby icon.
struct RubyPackPort::Null final : RubyPackPort {
    int RubyPackIndex(int) override { return -1; }
};

}  // namespace farm
