#pragma once
// EventUIBehaviour: the global donation event's window. Stand-in with what the HUD's left-side
// button and a tap on the event's building read; it records the shows asked for.

#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/map/global_event_port.h"

namespace farm {

class EventUIBehaviour : public engine::Behaviour, public GlobalEventPort {
public:
    // GlobalEventPort (game/map/global_event_port.h): the HUD's button and the building's tap.
    bool GlobalEventRuns() const override { return m_Data && m_Data->active; }
    void ShowGlobalEvent() override { Show(); }
    bool GlobalEventActive() const override { return m_Data && hasEvent; }

    struct Data {
        // A constructor of its own rather than a member initializer: clang cannot tell that a
        // nested record with member initializers is default-constructible while the class
        // around it is still incomplete, which the std::optional below asks.
        Data() : active(false) {}
        // The event runs.
        bool active;
    };
    // The global event exists for the player.
    bool hasEvent = false;
    // Absent until the event's data arrived.
    std::optional<Data> m_Data;

    // Requests the event's state and shows the window with it.
    void Show() {
        ++showCount;
        engine::Log::Debug("EventUIBehaviour.Show");
    }
    int showCount = 0;
};

}  // namespace farm
