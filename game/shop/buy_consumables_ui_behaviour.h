#pragma once
// BuyConsumablesUIBehaviour: the window that lists the resource packs giving one consumable.
// Stand-in with the item it is filled for.

#include <string>

#include "engine/core/game_object.h"

namespace farm {

class BuyConsumablesUIBehaviour : public engine::Behaviour {
public:
    // The consumable the window lists packs for.
    std::string name_id;
};

}  // namespace farm
