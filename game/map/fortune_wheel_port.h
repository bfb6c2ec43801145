#pragma once
// FortuneWheelPort: the fortune wheel's answer to a tap on its building. The wheel implements it and
// is asked on the building's object (among its parent's children), so only the wheel beside the
// tapped building takes the tap; an object without one takes none.

#include "engine/core/port.h"

namespace farm {

class FortuneWheelPort : public engine::PortFace {
public:
    // The wheel takes the tap.
    virtual void FortuneWheelTap() = 0;

    struct Null;
};

struct FortuneWheelPort::Null final : FortuneWheelPort {
    void FortuneWheelTap() override {}
};

}  // namespace farm
