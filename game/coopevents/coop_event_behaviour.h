#pragma once
// CoopEventBehaviour: the co-op event board. Stand-in that keeps what replies report of the
// player's participation and the rankings.

#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/json/record.h"
#include "game/map/coop_event_port.h"
#include "game/map/outmap_object.h"
#include "game/progression/unlock_ui_behaviour.h"
#include "game/records/coopevents_records.h"
#include "game/records/statics.h"

namespace farm {

class CoopEventBehaviour : public engine::Behaviour, public OutmapObject, public CoopEventPort {
public:
    // CoopEventPort (game/map/coop_event_port.h): a tap on the event's building.
    std::optional<int> CoopEventLevel() const override {
        if (!data) return std::nullopt;
        return data->level;
    }

    struct Data {
        // A constructor of its own rather than a member initializer: clang cannot tell that a
        // nested record with member initializers is default-constructible while the class
        // around it is still incomplete, which the std::optional below asks.
        Data() : level(0) {}
        // The player level the event asks for.
        int level;
        engine::JsonNode rankings;
        // Takes the rankings of a "CoopEvents/get" reply.
        void UpdateRankings(const engine::JsonNode& reply) { rankings = reply; }
    };

    // Updates the participation from "profile"."coop" and the task progress from "coop_events".
    void UpdateProfileData(const engine::JsonNode& reply) {
        if (!data) return;
        if (reply["profile"].Has("coop") || reply.Has("coop_events")) {
            engine::Log::Debug("CoopEventBehaviour.UpdateProfileData");
            profileUpdates.push_back(reply);
        }
    }

    std::optional<Data> data;
    std::vector<engine::JsonNode> profileUpdates;

    using Info = records::CoopEventInfo;
    static inline Info m_Info;
};

inline const engine::RegisterReset coopEventStatics(GameStatics(), "coop event settings",
                                                    engine::ResetStage::State,
                                                    [] { CoopEventBehaviour::m_Info = {}; });

}  // namespace farm
