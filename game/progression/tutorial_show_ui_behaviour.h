#pragma once
// TutorialShowUIBehaviour: the tutorial's picture window. Stand-in with the flag the HUD's shop
// button reads and the tab it asks for.

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace farm {

class TutorialShowUIBehaviour : public engine::Behaviour {
public:
    enum class Tab { Plant = 0, Harvest = 1, Moving = 2 };

    // The planting picture has been shown once.
    bool m_WasPlantigShown = false;
    // Shows the window on that tab (recorded here until the window is built).
    void SetSelectedTab(Tab tab) {
        engine::Log::Debug("TutorialShowUIBehaviour.selectedTab ", static_cast<int>(tab));
        selectedTab = tab;
        ++shown;
    }
    Tab selectedTab = Tab::Plant;
    int shown = 0;
};

}  // namespace farm
