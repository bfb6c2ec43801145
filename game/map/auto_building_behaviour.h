#pragma once
// AutoBuildingBehaviour: a building that produces by itself. Stand-in with the timestamps a
// purchase reply sets and its catalogue record.

#include <string>

#include "engine/core/game_object.h"
#include "engine/json/json.h"

namespace farm {

class AutoBuildingBehaviour : public engine::Behaviour {
public:
    // One auto-building element of "ShopProducts".
    struct Info {
        std::string name_id;  // "sname", as a client name id
        // Seconds the building stays ("settings" "lifetime"); 0 = forever.
        double lifeTime = 0;

        Info() = default;
        explicit Info(const engine::JsonNode& element);
        const std::string& GetNameId() const { return name_id; }
    };

    Info info;
    double produceTs = 0;
    double removeTs = 0;
};

}  // namespace farm
