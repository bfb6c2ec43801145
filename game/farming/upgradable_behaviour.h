#pragma once
// UpgradableBehaviour: the upgrade levels of a placed object. Stand-in with the record of one
// upgrade step.

#include <boost/describe/class.hpp>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "game/core/records.h"

namespace farm {

class UpgradableBehaviour : public engine::Behaviour {
public:
    // The price of one upgrade step; mapped whole from JSON as {"items": [item, ...]}.
    struct Info {
        std::vector<records::Item> items;  // MainManager::Item
        Info() = default;
        explicit Info(std::vector<records::Item> price) : items(std::move(price)) {}
        BOOST_DESCRIBE_CLASS(Info, (), (items), (), ())
    };

    // The price of the next upgrade level.
    const std::vector<records::Item>& upgradeItems() const { return nextUpgradeItems; }
    std::vector<records::Item> nextUpgradeItems;
};

}  // namespace farm
