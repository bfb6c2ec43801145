#pragma once
// FishingSpotBehaviour: a fishing spot on the map. Stand-in with the spot's configuration record,
// which the catalogue hand-out gives to the spot's component.

#include <boost/describe/class.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "engine/json/record.h"
#include "game/progression/unlock_ui_behaviour.h"

namespace farm {

class FishingSpotBehaviour : public engine::Behaviour {
public:
    // One fish of a spot and its catch probability there.
    struct Fish {
        std::string name_id;
        int probability = 0;
        BOOST_DESCRIBE_CLASS(Fish, (), (name_id, probability), (), ())
    };
    // One element of the configuration's "outmap_fishing_spots", mapped whole.
    struct Info {
        std::string name_id;
        UnlockUIBehaviour::Info unlock;
        std::vector<Fish> fishes;
        BOOST_DESCRIBE_CLASS(Info, (), (name_id, unlock, fishes), (), ())

        // One record per element, in order.
        static std::vector<Info> ParseArray(const engine::JsonNode& list) {
            std::vector<Info> out;
            for (const auto& member : list) {
                Info record;
                engine::FromJson(member.value, record);
                out.push_back(std::move(record));
            }
            return out;
        }
    };

    Info info;
};

}  // namespace farm
