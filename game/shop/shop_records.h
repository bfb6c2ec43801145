#pragma once
// The shop's records read from the configuration. Records only: this header includes engine/
// and the game core's records, never a behaviour; the behaviours re-export them
// (OutmapFortuneWheelBehaviour::Info).

#include "engine/json/json.h"
#include "engine/json/record.h"
#include "game/core/records.h"

namespace farm::records {

// The configuration's "outmap_fortune_wheel": the wheel's unlock requirements.
struct FortuneWheelInfo {
    UnlockInfo unlock;
    FortuneWheelInfo() = default;
    explicit FortuneWheelInfo(const engine::JsonNode& config) {
        if (config["unlock"].IsObject()) engine::FromJson(config["unlock"], unlock);
    }
};

}  // namespace farm::records
