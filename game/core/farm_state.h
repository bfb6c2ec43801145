#pragma once

// The questions about the game's shared state that many components ask, often every frame:
// answered from the managers that hold the state, with a safe default when a manager is missing
// (its lookup logs that once, by name).

namespace farm {

// True while the farm on screen is somebody else's (a visit); false without a MainManager.
bool IsVisiting();
// True while a farm is being rebuilt from the server's data; false without a MainManager.
bool IsLoading();
// The server's current time in seconds (TimeManager); 0 without a TimeManager.
double ServerNow();

// The daily bonus has been handled for this run: the start-up sets it, and an auto-building's
// dialog waits for it. It is kept here, below the shop, so that the map reads it;
// DailyBonus5DayUIBehaviour derives from this, so DailyBonus5DayUIBehaviour::isDailyBonusInited
// names it. A restart keeps it (farm::GameStatics).
struct DailyBonusState {
    static bool isDailyBonusInited;
};

}  // namespace farm
