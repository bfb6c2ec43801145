#pragma once
// UnlockUIBehaviour: the window that shows what a feature needs to unlock. Stand-in with the
// unlock record that the outmap objects hold and the game core hands out.

#include "engine/core/game_object.h"
#include "game/core/records.h"

namespace farm {

class UnlockUIBehaviour : public engine::Behaviour {
public:
    // The unlock requirements of a feature (game/core/records.h).
    using Info = records::UnlockInfo;
};

}  // namespace farm
