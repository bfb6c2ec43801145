#pragma once
// ParcelReceiveUIBehaviour: the window that offers waiting parcels. Stand-in that records the
// start-up's call.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/records/statics.h"

namespace farm {

class ParcelReceiveUIBehaviour : public engine::Behaviour {
public:
    // Offers the parcels waiting in the data reply (profile "parcel_points_wait").
    static void Show(const engine::JsonNode& dataReply) {
        ++showCount;
        engine::Log::Debug("ParcelReceiveUIBehaviour.Show");
    }

    static inline int showCount = 0;
};

inline const engine::RegisterReset parcelReceiveStatics(GameStatics(), "parcel window count",
                                                        engine::ResetStage::State,
                                                        [] { ParcelReceiveUIBehaviour::showCount = 0; });

}  // namespace farm
