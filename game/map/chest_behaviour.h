#pragma once
// ChestBehaviour: a chest at a configured place of the farm. Stand-in with the place record the
// catalogue builds from the data reply's "chests_and_hurdles".

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/map/hurdle_behaviour.h"
#include "game/net/www_manager.h"

namespace farm {

class ChestBehaviour : public engine::Behaviour {
public:
    // One chest place.
    struct Location {
        int index = 0;
        bool r = false;  // "corner" is "left"
        int x = 0;
        int y = 0;

        // One record per key, in key order.
        static std::vector<Location> ParserArray(const engine::JsonNode& positions) {
            static const std::string CHEST = "chest";
            std::vector<Location> out;
            for (const auto& member : positions) {
                Location place;
                place.index = map_detail::KeyIndex(member.key);
                place.r = member.value["corner"].AsString() == "left";
                const auto [x, y] = WWWManager::GetCoordinates_Client(
                    member.value["x"].AsInt() - 1, member.value["y"].AsInt() - 1, &CHEST, place.r);
                place.x = x;
                place.y = y;
                out.push_back(place);
            }
            return out;
        }
    };
};

}  // namespace farm
