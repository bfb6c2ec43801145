#pragma once
// ProductBehaviour: a recipe that a production building makes. Stand-in with its catalogue record.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/farming/farming_records.h"

namespace farm {

class ProductBehaviour : public engine::Behaviour {
public:
    // One element of the "Shop/get" reply's "recipes" (farming_records.h).
    using Info = records::ProductInfo;
};

}  // namespace farm
