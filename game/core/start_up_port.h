#pragma once
// The game's start-up, as the main manager's scene start runs it (the wiring's GameStartUp
// implements it, on the game scene's managers object): a scene built without it (a test's, the
// window showcase's) wakes its main manager without starting the game.

#include "engine/core/port.h"

namespace farm {

class MainManager;

struct StartUpPort : engine::PortFace {
    // The main manager's scene start (MainManager::StartUpAwake).
    virtual void StartUp(MainManager& main) = 0;

    struct Null;
};

// No start-up: the main manager only holds its records.
struct StartUpPort::Null final : StartUpPort {
    void StartUp(MainManager&) override {}
};

}  // namespace farm
