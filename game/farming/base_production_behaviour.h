#pragma once
// BaseProductionBehaviour: the part every production building shares. Stand-in with the order of
// buildings by position and the upgrade statics read from the configuration.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/core/statics.h"
#include "game/farming/production_upgrades.h"

namespace farm {

class BaseProductionBehaviour : public engine::Behaviour {
public:
    // By world position: smaller x first; at equal x, larger y first.
    static bool Compare(const BaseProductionBehaviour& a, const BaseProductionBehaviour& b) {
        const engine::Vector3 pa = a.transform()->position();
        const engine::Vector3 pb = b.transform()->position();
        if (pa.x != pb.x) return pa.x < pb.x;
        return pa.y > pb.y;
    }

    // Reads the configuration's "production_upgrades_improves" into the per-type upgrade records;
    // nothing when the key is absent.
    static void InitStaticValues(const engine::JsonNode& config) {
        const engine::JsonNode improves = config["production_upgrades_improves"];
        if (improves.IsNone()) return;
        upgradesImproves = improves;
        ProductionUpgrades::InitStaticValues(config);
        engine::Log::Debug("BaseProductionBehaviour.InitStaticValues");
    }

    // Empties the queue: nothing is produced or finished any more (counted until the queue is
    // built).
    void ResetFinishAllProductsTime() { ++queueResets; }
    int queueResets = 0;

    static inline engine::JsonNode upgradesImproves;
    // The profile's "helicopter_upgrades" of the farm loaded last (its production upgrades).
    static inline engine::JsonNode jsonUpgradedList;
};

inline const engine::RegisterReset baseProductionStatics(GameStatics(), "production upgrade records",
                                                         engine::ResetStage::State, [] {
                                                             BaseProductionBehaviour::upgradesImproves = {};
                                                             BaseProductionBehaviour::jsonUpgradedList = {};
                                                         });

}  // namespace farm
