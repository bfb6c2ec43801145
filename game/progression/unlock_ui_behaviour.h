#pragma once
// UnlockUIBehaviour: the window that shows what a feature needs to unlock. Stand-in with the
// unlock record that the outmap objects hold and the game core hands out.

#include <boost/describe/class.hpp>
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "game/core/records.h"

namespace farm {

class UnlockUIBehaviour : public engine::Behaviour {
public:
    // The unlock requirements of a feature; mapped whole from JSON ("lvl", "items", "unlocks").
    struct Info {
        int lvl = 0;
        std::vector<records::Item> items;    // MainManager::Item
        std::vector<std::uint64_t> unlocks;  // map ids
        BOOST_DESCRIBE_CLASS(Info, (), (lvl, items, unlocks), (), ())
    };
};

}  // namespace farm
