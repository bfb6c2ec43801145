#pragma once
// FieldBehaviour and PlantBehaviour: a field and the crop growing on it. Stand-ins with the drop
// texts a planting reply sets and the crop's catalogue record.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/farming/farming_records.h"

namespace farm {

class PlantBehaviour : public engine::Behaviour {
public:
    // A crop's catalogue record (farming_records.h).
    using Info = records::PlantInfo;

    // The extra drop and the toss-event drop its harvest adds.
    std::string rm;
    std::string tdrop;
};

class FieldBehaviour : public engine::Behaviour {
public:
    // The field's crop; empty when nothing grows.
    engine::Ref<PlantBehaviour> plant;
};

}  // namespace farm
