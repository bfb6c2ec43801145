#pragma once
// RateTheGameUIBehaviour: the rate-the-game window. Stand-in that records the triggers it is asked
// to check.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/records/shop_records.h"
#include "game/records/statics.h"

namespace farm {

class RateTheGameUIBehaviour : public engine::Behaviour {
public:
    // What led to the prompt (shop_records.h).
    using TriggerType = records::RateTheGameTrigger;

    // Queues the window when the settings flag of the trigger is on and the player has not rated
    // this version; None does nothing.
    static void CheckToShow(TriggerType trigger) {
        engine::Log::Debug("RateTheGameUIBehaviour.CheckToShow ", static_cast<int>(trigger));
        checked.push_back(trigger);
    }

    // The window has been shown in this run.
    static inline bool isShown = false;
    static inline std::vector<TriggerType> checked;
};

inline const engine::RegisterReset rateTheGameStatics(GameStatics(), "rate-the-game triggers",
                                                      engine::ResetStage::State, [] {
                                                          RateTheGameUIBehaviour::isShown = false;
                                                          RateTheGameUIBehaviour::checked.clear();
                                                      });

}  // namespace farm
