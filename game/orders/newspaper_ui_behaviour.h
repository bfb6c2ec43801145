#pragma once
// NewspaperUIBehaviour: the newspaper window. Stand-in with its configuration record.

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"
#include "game/progression/unlock_ui_behaviour.h"

namespace farm {

class NewspaperUIBehaviour : public engine::Behaviour {
public:
    // The configuration's "outmap_newspaper", mapped whole.
    struct Info {
        UnlockUIBehaviour::Info unlock;
        BOOST_DESCRIBE_CLASS(Info, (), (unlock), (), ())
    };

    Info info;
};

}  // namespace farm
