#pragma once
// TossUIBehaviour: the toss event's window. Stand-in with the event record.

#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "game/ui/window_faces.h"

namespace engine {
class RectTransform;
}

namespace farm {

class TossUIBehaviour : public engine::Behaviour,
                        public engine::SingletonAccess<TossUIBehaviour>,
                        public TossWindowFace {
public:
    // The event record (Data, m_Data) is TossWindowFace's (game/ui/window_faces.h).
    // The picture of the event's points: where toss-point icons fly.
    engine::Ref<engine::RectTransform> tossPointImage;
    // Refreshes the points shown (counted here until the window is built).
    void UpdateProgress() { ++progressUpdates; }
    int progressUpdates = 0;
};

}  // namespace farm
