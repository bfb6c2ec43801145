#pragma once
// HelicopterBehaviour: the helicopter's orders. Stand-in with its configuration record.

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"
#include "game/core/records.h"
#include "game/core/statics.h"
#include "game/map/outmap_object.h"
#include "game/orders/orders_records.h"

namespace farm {

class HelicopterBehaviour : public engine::Behaviour, public UnlockableOutmapObject {
public:
    using Info = records::HelicopterInfo;

    static inline Info info;
};

inline const engine::RegisterReset helicopterStatics(GameStatics(), "helicopter settings",
                                                     engine::ResetStage::State,
                                                     [] { HelicopterBehaviour::info = {}; });

}  // namespace farm
