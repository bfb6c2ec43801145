#pragma once
// GlobalEventPort: what the HUD asks of the global event's window: whether the event has its data and
// runs, whether its button shows, and the window itself. The event's window implements it; a scene
// without one has no global event.

#include "engine/core/port.h"

namespace farm {

class GlobalEventPort : public engine::PortFace {
public:
    // The global event's window has its data and the event runs; default false.
    virtual bool GlobalEventRuns() const = 0;
    // The global event's window is asked for.
    virtual void ShowGlobalEvent() = 0;
    // The global event's button shows on the own farm; default false.
    virtual bool GlobalEventActive() const = 0;

    struct Null;
};

struct GlobalEventPort::Null final : GlobalEventPort {
    bool GlobalEventRuns() const override { return false; }
    void ShowGlobalEvent() override {}
    bool GlobalEventActive() const override { return false; }
};

}  // namespace farm
