#pragma once
// CutDownBehaviour: the felling of a map object (a chopped fruit tree, a hurdle cleared with an
// axe or a pruner) before it leaves the map. From the first moment the object takes no taps and
// is marked as being removed; the fall clip and the removal follow over a few seconds.

#include "engine/core/game_object.h"
#include "engine/core/task.h"

namespace farm {

class MapObjectBehaviour;

class CutDownBehaviour : public engine::Behaviour {
public:
    static constexpr const char* ANIMATION_FALL_NAME = "tree_fall_animation";
    // Seconds from the fall sound to the shadow's hiding.
    static constexpr float FALL_SHADOW_DELAY = 1.75f;

    // Set by the object's template: the placement component; the seconds of game time between
    // the axe's sound and the fall.
    engine::Ref<MapObjectBehaviour> mapObjectBehaviour;
    float delayBeforeAnimation = 0.9f;

    // Fells the object and removes it; a second call while it falls does nothing.
    void chop();
    bool isFalling() const { return static_cast<bool>(m_Task); }

private:
    engine::Task Fall();
    engine::TaskHandle m_Task;
};

}  // namespace farm
