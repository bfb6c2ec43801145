#pragma once
// VisitorBehaviour: a visitor walking onto the farm. Stand-in with its tuning record from the
// server settings.

#include "engine/core/game_object.h"
#include "game/records/orders_records.h"

namespace farm {

class VisitorBehaviour : public engine::Behaviour {
public:
    // The visitors' tuning from the server settings (orders_records.h).
    using Settings = records::VisitorSettings;
};

}  // namespace farm
