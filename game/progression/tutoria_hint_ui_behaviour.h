#pragma once
// TutoriaHintUIBehaviour: the tutorial hint window. Stand-in with the tab it is asked to show
// (the fair animals' hint opens it at its fair tab).

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/ui/window_faces.h"

namespace farm {

class TutoriaHintUIBehaviour : public engine::Behaviour, public TutorialHintWindowFace {
public:
    // Shows the window on that tab (recorded here until the window is built).
    void SetSelectedTab(Tab tab) override {
        engine::Log::Debug("TutoriaHintUIBehaviour.selectedTab ", static_cast<int>(tab));
        selectedTab = tab;
        ++shown;
    }
    Tab selectedTab = Tab::Fair;
    int shown = 0;
};

}  // namespace farm
