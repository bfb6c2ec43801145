#pragma once
// OutmapMineBehaviour: the mine. Stand-in with its configuration record.

#include <boost/describe/class.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/progression/unlock_ui_behaviour.h"

namespace farm {

class OutmapMineBehaviour : public engine::Behaviour {
public:
    // The configuration's "outmap_mine", mapped whole.
    struct Info {
        UnlockUIBehaviour::Info unlock;
        std::vector<std::string> tools;
        BOOST_DESCRIBE_CLASS(Info, (), (unlock, tools), (), ())
    };

    Info info;
};

}  // namespace farm
