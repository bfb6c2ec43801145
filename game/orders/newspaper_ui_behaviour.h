#pragma once
// NewspaperUIBehaviour: the newspaper window. Stand-in with its configuration record.

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"
#include "game/orders/orders_records.h"
#include "game/progression/unlock_ui_behaviour.h"

namespace farm {

class NewspaperUIBehaviour : public engine::Behaviour {
public:
    using Info = records::NewspaperInfo;

    Info info;
};

}  // namespace farm
