#pragma once
// HelicopterBehaviour: the helicopter's orders. Stand-in with its configuration record; it records
// the completions a tap asks for.

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/map/helicopter_port.h"
#include "game/map/outmap_object.h"
#include "game/records/orders_records.h"
#include "game/records/records.h"
#include "game/records/statics.h"

namespace farm {

class HelicopterBehaviour : public engine::Behaviour, public UnlockableOutmapObject, public HelicopterPort {
public:
    // HelicopterPort (game/map/helicopter_port.h): the flags' flight and the order board's tap.
    bool HelicopterUnlocked() const override { return isUnlocked(); }
    bool HelicopterCanComplete() const override { return canComplete(); }
    void CompleteHelicopterOrder() override { CompleteOrder(); }

    using Info = records::HelicopterInfo;

    static inline Info info;

    // The helicopter is back with its order's reward and takes taps.
    bool canComplete() const { return backWithReward; }
    // Set by the helicopter's flight; never set by the stand-in.
    bool backWithReward = false;
    // Collects the reward of the delivered order (one request at a time).
    void CompleteOrder() {
        ++completeOrderCount;
        engine::Log::Debug("HelicopterBehaviour.CompleteOrder");
    }
    int completeOrderCount = 0;
};

inline const engine::RegisterReset helicopterStatics(GameStatics(), "helicopter settings",
                                                     engine::ResetStage::State,
                                                     [] { HelicopterBehaviour::info = {}; });

}  // namespace farm
