#pragma once
// FieldBehaviour and PlantBehaviour: a field and the crop growing on it. Stand-ins with the drop
// texts a planting reply sets.

#include <string>

#include "engine/core/game_object.h"

namespace farm {

class PlantBehaviour : public engine::Behaviour {
public:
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
