#pragma once
// AchievementsManager: the player's achievements. Stand-in until the achievements subsystem
// lands: it records each completed achievement a reply names and logs it.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"

namespace farm {

class AchievementsManager : public engine::Behaviour, public engine::SingletonAccess<AchievementsManager> {
public:
    // A reply's "Achievement_bonus": its first element names the achievement ("sname").
    void UpdateAchievement(const engine::JsonNode& bonus) {
        if (bonus.IsNone()) return;
        const std::string sname = bonus[std::size_t{0}]["sname"].AsString();
        engine::Log::Debug("AchievementsManager.UpdateAchievement ", sname);
        completed.push_back(sname);
    }

    std::vector<std::string> completed;
};

}  // namespace farm
