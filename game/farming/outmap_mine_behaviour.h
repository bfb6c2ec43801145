#pragma once
// OutmapMineBehaviour: the mine. Stand-in with its configuration record.

#include "engine/core/game_object.h"
#include "game/farming/farming_records.h"
#include "game/map/outmap_object.h"

namespace farm {

class OutmapMineBehaviour : public engine::Behaviour, public OutmapObject {
public:
    // The configuration's "outmap_mine", mapped whole (farming_records.h).
    using Info = records::MineInfo;

    Info info;
};

}  // namespace farm
