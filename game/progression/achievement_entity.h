#pragma once
// AchievementEntity: one achievement. Stand-in with its catalogue record and the player's state of
// it, read from the "Achievement/get" reply.

#include <string>
#include <vector>

#include "engine/json/json.h"
#include "game/records/progression_records.h"
#include "game/records/records.h"

namespace farm {

class AchievementEntity {
public:
    // One element of the reply's "list", and the player's progress and level of one achievement.
    using Info = records::AchievementInfo;
    using Data = records::AchievementData;
};

}  // namespace farm
