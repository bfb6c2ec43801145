#pragma once
// CoopEventPort: what a tap on the co-op event's building asks of the event. The co-op event
// implements it; a scene without one has no event.

#include <optional>

#include "engine/core/port.h"

namespace farm {

class CoopEventPort : public engine::PortFace {
public:
    // The player level the co-op event asks for; none without an event.
    virtual std::optional<int> CoopEventLevel() const = 0;

    struct Null;
};

struct CoopEventPort::Null final : CoopEventPort {
    std::optional<int> CoopEventLevel() const override { return std::nullopt; }
};

}  // namespace farm
