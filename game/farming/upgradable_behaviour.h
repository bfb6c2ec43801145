#pragma once
// UpgradableBehaviour: the upgrade levels of a placed object. Stand-in with the record of one
// upgrade step.

#include <vector>

#include "engine/core/game_object.h"
#include "game/core/records.h"

namespace farm {

class UpgradableBehaviour : public engine::Behaviour {
public:
    // The price of one upgrade step (game/core/records.h).
    using Info = records::UpgradeStep;

    // The price of the next upgrade level.
    const std::vector<records::Item>& upgradeItems() const { return nextUpgradeItems; }
    std::vector<records::Item> nextUpgradeItems;
};

}  // namespace farm
