#pragma once
// ParcelOpenUIBehaviour: the parcel window. Stand-in with its configuration record.

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"
#include "game/progression/unlock_ui_behaviour.h"

namespace farm {

class ParcelOpenUIBehaviour : public engine::Behaviour {
public:
    // The configuration's "outmap_parcel", mapped whole.
    struct Info {
        UnlockUIBehaviour::Info unlock;
        BOOST_DESCRIBE_CLASS(Info, (), (unlock), (), ())
    };

    Info info;
    // The envelopes the window shows (the wallet's "envelop").
    int envelopes = 0;
};

}  // namespace farm
