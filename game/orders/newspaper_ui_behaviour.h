#pragma once
// NewspaperUIBehaviour: the newspaper window. Stand-in with its configuration record.

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"
#include "game/core/records.h"
#include "game/orders/orders_records.h"

namespace farm {

class NewspaperUIBehaviour final : public engine::Behaviour {
public:
    using Info = records::NewspaperInfo;

    Info info;
};

}  // namespace farm
