#pragma once
// The co-op events' records read from the configuration. Records only: this header includes
// engine/ and the game core's records, never a behaviour; the behaviours re-export them
// (CoopEventBehaviour::Info).

#include "engine/json/json.h"
#include "engine/json/record.h"
#include "game/records/records.h"

namespace farm::records {

// The configuration's "outmap_coop_event": the event's unlock requirements.
struct CoopEventInfo {
    UnlockInfo unlock;
    CoopEventInfo() = default;
    explicit CoopEventInfo(const engine::JsonNode& config) {
        if (config["unlock"].IsObject()) engine::FromJson(config["unlock"], unlock);
    }
};

}  // namespace farm::records
