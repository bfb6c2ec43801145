/*
 * Answers each question by asking the manager singletons again on every call, so no answer is
 * cached here and a change in a manager shows at once.
 */
#include "game/core/farm_state.h"

#include "game/core/main_manager.h"
#include "game/core/time_manager.h"
#include "game/records/statics.h"

namespace farm {

bool DailyBonusState::isDailyBonusInited = false;

namespace {
// Nothing reads this object; constructing it is what registers the reset function.
const engine::RegisterReset dailyBonusStatics(GameStatics(), "daily bonus", engine::ResetStage::State,
                                              [] { DailyBonusState::isDailyBonusInited = false; });
}  // namespace

bool IsVisiting() {
    const MainManager* main = MainManager::Singleton();
    return main != nullptr && main->visitingSomebody();
}

bool IsLoading() {
    const MainManager* main = MainManager::Singleton();
    return main != nullptr && main->isLoading;
}

double ServerNow() {
    const TimeManager* time = TimeManager::Singleton();
    return time != nullptr ? time->currentTime() : 0.0;
}

}  // namespace farm
