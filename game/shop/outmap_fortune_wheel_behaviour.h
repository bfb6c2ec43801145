#pragma once
// OutmapFortuneWheelBehaviour: the fortune wheel on the map. Stand-in that keeps the wheel state
// a reply's profile carries.

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"

namespace farm {

class OutmapFortuneWheelBehaviour : public engine::Behaviour {
public:
    // Applies "profile"."fortune_wheel" when present.
    static void UpdateProfileData(const engine::JsonNode& reply) {
        const engine::JsonNode wheel = reply["profile"]["fortune_wheel"];
        if (wheel.IsNone()) return;
        engine::Log::Debug("OutmapFortuneWheelBehaviour.UpdateProfileData");
        lastWheelState = wheel;
    }

    static inline engine::JsonNode lastWheelState;
};

}  // namespace farm
