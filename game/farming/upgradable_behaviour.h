#pragma once
// UpgradableBehaviour: the level component of a placed object that is upgraded step by step (the
// production queue's slots, the silo and barn, animal houses, the market stand). It counts the
// steps done and knows the price of the next one; the owner sets both, sends its own command and
// takes the price before it calls MakeUpgrade.

#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "game/records/records.h"

namespace farm {

class UpgradableBehaviour : public engine::Behaviour {
public:
    // The price of one upgrade step (game/records/records.h).
    using Info = records::UpgradeStep;

    // One record per step, in step order; set by the owner from its catalogue record.
    std::vector<Info> info;

    // The number of steps done (0 for the first level); set by the owner from the saved state.
    int lvl() const { return m_Lvl; }
    void SetLvl(int value) { m_Lvl = value; }

    // True while a step is left: the price of the next step exists.
    bool HasNextUpgrade() const { return m_Lvl >= 0 && static_cast<std::size_t>(m_Lvl) < info.size(); }
    // The price of the next step. At the last level (or a level no record covers) there is none:
    // an empty list, so a caller that asks anyway reads no missing record.
    const std::vector<records::Item>& upgradeItems() const;

    // One more step done; then the callback (when given) and the sound "upgraded".
    void MakeUpgrade(const std::function<void()>& callback = {});

private:
    int m_Lvl = 0;
};

}  // namespace farm
