#pragma once
// AchievementsManager: the player's achievements. Stand-in until the achievements subsystem
// lands: it records each completed achievement a reply names and logs it.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/map/achievements_face.h"
#include "game/progression/achievement_entity.h"

namespace farm {

class AchievementsManager : public AchievementsFace, public engine::SingletonAccess<AchievementsManager> {
public:
    using engine::SingletonAccess<AchievementsManager>::Find;
    using engine::SingletonAccess<AchievementsManager>::Singleton;

    // Shows the achievements marker when an achievement can be collected and no other farm is
    // shown (counted until the achievements are built).
    void UpdateAchievementsShield() override { ++shieldUpdates; }
    int shieldUpdates = 0;
    // A reply's "Achievement_bonus": its first element names the achievement ("sname").
    void UpdateAchievement(const engine::JsonNode& bonus) {
        if (bonus.IsNone()) return;
        const std::string sname = bonus[std::size_t{0}]["sname"].AsString();
        engine::Log::Debug("AchievementsManager.UpdateAchievement ", sname);
        completed.push_back(sname);
    }

    std::vector<std::string> completed;

    // Rebuilds the achievement table by name id.
    void SetInfo(const std::vector<AchievementEntity::Info>& list) {
        info = list;
        engine::Log::Debug("AchievementsManager.info ", list.size());
    }
    // Copies level and progress into the table's entries.
    void SetData(const std::vector<AchievementEntity::Data>& list) {
        data = list;
        ++dataLoads;
        engine::Log::Debug("AchievementsManager.data ", list.size());
    }
    std::vector<AchievementEntity::Info> info;
    std::vector<AchievementEntity::Data> data;
    int dataLoads = 0;
};

}  // namespace farm
