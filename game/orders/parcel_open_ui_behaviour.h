#pragma once
// ParcelOpenUIBehaviour: the parcel window. Stand-in with its configuration record.

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"
#include "game/map/parcel_port.h"
#include "game/records/orders_records.h"
#include "game/records/records.h"

namespace farm {

class ParcelOpenUIBehaviour final : public engine::Behaviour, public ParcelPort {
public:
    // ParcelPort (game/map/parcel_port.h): the envelopes follow the wallet.
    void ParcelEnvelopes(int count) override { envelopes = count; }

    using Info = records::ParcelOpenInfo;

    Info info;
    // The envelopes the window shows (the wallet's "envelop").
    int envelopes = 0;
};

}  // namespace farm
