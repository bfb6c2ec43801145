#pragma once
// The shop's records read from the configuration, and the triggers of the rate-the-game prompt. Records only:
// this header includes engine/ and the game core's records, never a behaviour; the behaviours re-export them
// (OutmapFortuneWheelBehaviour::Info).

#include "engine/json/json.h"
#include "engine/json/record.h"
#include "game/records/records.h"

namespace farm::records {

// The configuration's "outmap_fortune_wheel": the wheel's unlock requirements.
struct FortuneWheelInfo {
    UnlockInfo unlock;
    FortuneWheelInfo() = default;
    explicit FortuneWheelInfo(const engine::JsonNode& config) {
        if (config["unlock"].IsObject()) engine::FromJson(config["unlock"], unlock);
    }
};

// What led to the rate-the-game prompt (RateTheGameUIBehaviour::TriggerType); a reward window
// carries it to the prompt's check when it closes.
enum class RateTheGameTrigger { None = 0, AfterFirstChest = 1, AfterUpdate = 2, AfterChest = 3 };

}  // namespace farm::records
