#pragma once
// What the core asks of the interface as a whole (the interface's UIManager implements it): its
// canvas, for the speed of the icons that cross it, and what the pause cover reads and shows.

#include "engine/core/port.h"

namespace engine {
class Canvas;
}  // namespace engine

namespace farm {

struct InterfacePort : engine::PortFace {
    // The interface's canvas; null without one.
    virtual engine::Canvas* UICanvas() const = 0;
    // The interface is set up.
    virtual bool InterfaceReady() const = 0;
    // The terms window holds the screen.
    virtual bool TermsShown() const = 0;
    // The reward update holds the screen.
    virtual bool RewardUpdateShown() const = 0;
    // Shows or hides the loading screen at once.
    virtual void ShowStartScreen(bool shown) = 0;

    struct Null;
};

// A scene without the interface has no canvas, is never ready and shows nothing.
struct InterfacePort::Null final : InterfacePort {
    engine::Canvas* UICanvas() const override { return nullptr; }
    bool InterfaceReady() const override { return false; }
    bool TermsShown() const override { return false; }
    bool RewardUpdateShown() const override { return false; }
    void ShowStartScreen(bool) override {}
};

}  // namespace farm
