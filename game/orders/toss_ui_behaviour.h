#pragma once
// TossUIBehaviour: the toss event's window. Stand-in with the event record.

#include <optional>
#include <string>

#include "engine/core/game_object.h"

namespace farm {

class TossUIBehaviour : public engine::Behaviour, public engine::SingletonAccess<TossUIBehaviour> {
public:
    struct Data {
        bool active = false;
        std::string eid;
        // The ruby price of one small and one big stone.
        int stone_small_instant = 0;
        int stone_big_instant = 0;
    };
    // Absent before the event's data arrived.
    std::optional<Data> m_Data;
};

}  // namespace farm
