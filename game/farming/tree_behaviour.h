#pragma once
// TreeBehaviour: a fruit tree on the map. Stand-in with its catalogue record and the chop flag
// that the ownership count reads.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/farming/farming_records.h"

namespace farm {

class TreeBehaviour : public engine::Behaviour {
public:
    // A tree's catalogue record (farming_records.h).
    using Info = records::TreeInfo;

    // On the own farm: the tree is withered; on another's farm: withered and its owner asked for
    // help.
    bool canChop() const { return m_CanChop; }
    void SetCanChop(bool value) { m_CanChop = value; }

private:
    bool m_CanChop = false;
};

}  // namespace farm
