#pragma once
// MarketStandLeftUIBehaviour: the own market stand's slots window. Stand-in with the flag the HUD
// sets before it opens the window.

#include "engine/core/game_object.h"
#include "game/map/own_stand_port.h"

namespace farm {

class MarketStandLeftUIBehaviour final : public engine::Behaviour, public OwnStandPort {
public:
    // OwnStandPort (game/map/own_stand_port.h): the storages' view is refreshed once the window opens.
    void OwnStandOpening() override { startUpdatingStorageData = true; }

    // The window refreshes the storages' view when it opens.
    bool startUpdatingStorageData = false;
};

}  // namespace farm
