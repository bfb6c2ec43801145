#pragma once
// HelpUIBehaviour: a friend's help offered on an object of the player's farm. Stand-in with the
// help record.

#include <cstdint>
#include <string>

#include "engine/core/game_object.h"

namespace farm {

class HelpUIBehaviour : public engine::Behaviour {
public:
    struct UserData {
        std::string m_UID;
    };
    struct Data {
        std::string server_id;  // the helped object's server id
        std::string key;        // the help's key, sent as "object_id"
        std::uint64_t map_id = 0;
        UserData userData;  // the friend who helped
    };
};

}  // namespace farm
