#pragma once
// TossUIBehaviour: the toss event's window. Stand-in with the event record.

#include <optional>
#include <string>

#include "engine/core/game_object.h"

namespace engine {
class RectTransform;
}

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
    // The picture of the event's points: where toss-point icons fly.
    engine::Ref<engine::RectTransform> tossPointImage;
    // Refreshes the points shown (counted here until the window is built).
    void UpdateProgress() { ++progressUpdates; }
    int progressUpdates = 0;
};

}  // namespace farm
