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

}  // namespace farm
