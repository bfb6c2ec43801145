#pragma once
// AchievementsFace: what the farm map asks of the achievements. The achievements' manager derives
// from it, so the map registry looks it up as `AchievementsFace::Singleton()` and never includes
// the manager; a scene without the manager answers null there, and the farm load goes on without
// the marker's update.

#include "engine/core/game_object.h"

namespace farm {

class AchievementsFace : public engine::Behaviour, public engine::SingletonAccess<AchievementsFace> {
public:
    // Shows the achievements marker when an achievement can be collected and no other farm is
    // shown; run when a farm has been set.
    virtual void UpdateAchievementsShield() = 0;
};

}  // namespace farm
