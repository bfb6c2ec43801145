/*
 * Builds the HUD's tutorial pointer on demand.
 */
#include "game/progression/tutorial_arrow_ui_behaviour.h"

#include "game/map/hud_ui_behaviour.h"

namespace farm {

void InstallTutorialArrow(HudUIBehaviour& hud) {
    // A pointer already set is kept, so repeated calls create no second child.
    if (hud.tutorialArrowUI) return;
    hud.tutorialArrowUI = engine::GameObject::Create("TutorialArrow", hud.transform())
                              ->AddComponent<TutorialArrowUIBehaviour>();
}

}  // namespace farm
