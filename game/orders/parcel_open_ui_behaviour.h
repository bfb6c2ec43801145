#pragma once
// ParcelOpenUIBehaviour: the parcel window. Stand-in with its configuration record.

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"
#include "game/core/records.h"
#include "game/orders/orders_records.h"

namespace farm {

class ParcelOpenUIBehaviour final : public engine::Behaviour {
public:
    using Info = records::ParcelOpenInfo;

    Info info;
    // The envelopes the window shows (the wallet's "envelop").
    int envelopes = 0;
};

}  // namespace farm
