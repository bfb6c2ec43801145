#pragma once
// BuyConsumablesUIBehaviour: the window that lists the resource packs giving one consumable.
// Stand-in with the item it is filled for.

#include <string>

#include <string_view>

#include "engine/core/game_object.h"
#include "game/ui/window_faces.h"

namespace farm {

class BuyConsumablesUIBehaviour : public engine::Behaviour, public BuyConsumablesWindowFace {
public:
    // The consumable the window lists packs for.
    std::string name_id;
    void SetConsumable(std::string_view consumable) override { name_id = std::string(consumable); }
};

}  // namespace farm
