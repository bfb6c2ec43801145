#pragma once
// AirBalloonOrdersBehaviour: the air balloon's orders. Stand-in with its configuration record; it
// records the bonus collections a tap asks for.

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/map/air_balloon_port.h"
#include "game/map/outmap_object.h"
#include "game/records/orders_records.h"
#include "game/records/records.h"
#include "game/records/statics.h"

namespace farm {

class AirBalloonOrdersBehaviour : public engine::Behaviour,
                                  public UnlockableOutmapObject,
                                  public AirBalloonPort {
public:
    // AirBalloonPort (game/map/air_balloon_port.h): a tap on the balloon's building.
    int BalloonStateNumber() const override { return static_cast<int>(balloonState); }
    void CollectBalloonBonus() override { CollectBonus(); }

    using Info = records::AirBalloonInfo;

    static inline Info info;

    enum class BalloonState {
        Locked = 0,
        Active = 1,
        Away = 2,
        HasBonus = 3,
        WaitBonusResponse = 4,
        WaitNextOrder = 5
    };
    // Where the balloon is in its round of orders; set by its orders, never by the stand-in.
    BalloonState balloonState = BalloonState::Locked;
    // Collects the bonus chest the balloon brought back.
    void CollectBonus() {
        ++collectBonusCount;
        engine::Log::Debug("AirBalloonOrdersBehaviour.CollectBonus");
    }
    int collectBonusCount = 0;
};

inline const engine::RegisterReset airBalloonStatics(GameStatics(), "air balloon settings",
                                                     engine::ResetStage::State,
                                                     [] { AirBalloonOrdersBehaviour::info = {}; });

}  // namespace farm
