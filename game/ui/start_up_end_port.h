#pragma once
// StartUpEndPort: how the terms window ends the start-up once the player accepted the terms. The
// start-up's end hands out what the start-up's replies brought to every subsystem, which only the
// layer that assembles the game knows.

#include "engine/core/port.h"

namespace farm {

struct StartUpEndPort : engine::PortFace {
    // Ends the start-up (MainManager::OnEndInitialize); nothing without the main manager.
    virtual void EndStartUp() = 0;

    struct Null;
};

struct StartUpEndPort::Null final : StartUpEndPort {
    void EndStartUp() override {}
};

}  // namespace farm
