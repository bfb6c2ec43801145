#pragma once
// ShipOrdersBehaviour: the ship orders. Stand-in with its configuration record.

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"
#include "game/map/outmap_object.h"
#include "game/records/orders_records.h"
#include "game/records/records.h"

namespace farm {

class ShipOrdersBehaviour : public engine::Behaviour, public UnlockableOutmapObject {
public:
    using Info = records::ShipOrdersInfo;

    Info info;
    // The help shield shown while the ship asks friends for help.
    engine::Ref<engine::GameObject> shield;

    bool isHelpShieldShown() const override {
        const engine::GameObject* object = shield.Get();
        return object != nullptr && object->activeSelf();
    }
};

}  // namespace farm
