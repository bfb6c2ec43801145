#pragma once
// MarketStandLeftUIBehaviour: the own market stand's slots window. Stand-in with the flag the HUD
// sets before it opens the window.

#include "engine/core/game_object.h"

namespace farm {

class MarketStandLeftUIBehaviour final : public engine::Behaviour {
public:
    // The window refreshes the storages' view when it opens.
    bool startUpdatingStorageData = false;
};

}  // namespace farm
