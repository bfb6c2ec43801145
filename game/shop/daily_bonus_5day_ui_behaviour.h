#pragma once
// DailyBonus5DayUIBehaviour: the five-day daily bonus window. Stand-in with its configuration and
// the start-up's calls.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/core/farm_state.h"

namespace farm {

class DailyBonus5DayUIBehaviour : public engine::Behaviour,
                                  public DailyBonusState,
                                  public engine::SingletonAccess<DailyBonus5DayUIBehaviour> {
public:
    // The configuration's "daily_bonus".
    struct Info {
        engine::JsonNode days;
        Info() = default;
        explicit Info(const engine::JsonNode& dailyBonus) : days(dailyBonus["days"]) {}
    };

    // isDailyBonusInited (game/core/farm_state.h): the daily bonus has been handled for this run.

    // Builds the player's daily-bonus state and shows the bonus when due.
    void OnLoadDailyBonus(const engine::JsonNode& dailyBonus, const engine::JsonNode& profile) {
        ++loadCount;
        engine::Log::Debug("DailyBonus5DayUIBehaviour.OnLoadDailyBonus");
    }

    Info info;
    int loadCount = 0;
};

}  // namespace farm
