#pragma once
// EventUIBehaviour: the global donation event's window. Stand-in with what the HUD's left-side
// button reads.

#include <optional>

#include "engine/core/game_object.h"

namespace farm {

class EventUIBehaviour : public engine::Behaviour {
public:
    struct Data {
        // The event runs.
        bool active = false;
    };
    // The global event exists for the player.
    bool hasEvent = false;
    // Absent until the event's data arrived.
    std::optional<Data> m_Data;
};

}  // namespace farm
