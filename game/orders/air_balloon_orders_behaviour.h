#pragma once
// AirBalloonOrdersBehaviour: the air balloon's orders. Stand-in with its configuration record.

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"
#include "game/core/records.h"
#include "game/core/statics.h"
#include "game/map/outmap_object.h"
#include "game/orders/orders_records.h"

namespace farm {

class AirBalloonOrdersBehaviour : public engine::Behaviour, public UnlockableOutmapObject {
public:
    using Info = records::AirBalloonInfo;

    static inline Info info;
};

inline const engine::RegisterReset airBalloonStatics(GameStatics(), "air balloon settings",
                                                     engine::ResetStage::State,
                                                     [] { AirBalloonOrdersBehaviour::info = {}; });

}  // namespace farm
