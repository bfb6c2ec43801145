#pragma once
// ShopUIBehaviour: the shop window. Stand-in with the item the window scrolls to when it opens.

#include <optional>
#include <string>

#include "engine/core/game_object.h"

namespace farm {

class ShopUIBehaviour : public engine::Behaviour {
public:
    // While set, the shop window's show transition starts 0.09 seconds late.
    std::optional<std::string> search_name_id;
};

}  // namespace farm
