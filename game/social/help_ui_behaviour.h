#pragma once
// HelpUIBehaviour: a friend's help offered on an object of the player's farm. Stand-in with the
// help record.

#include "engine/core/game_object.h"
#include "game/social/social_records.h"

namespace farm {

class HelpUIBehaviour : public engine::Behaviour {
public:
    // The help record and its friend (social_records.h).
    using UserData = records::HelpUserData;
    using Data = records::HelpData;
};

}  // namespace farm
