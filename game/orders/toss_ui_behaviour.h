#pragma once
// TossUIBehaviour: the toss event's window. Stand-in with the event record.

#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/map/toss_port.h"
#include "game/ui/window_faces.h"

namespace farm {

class TossUIBehaviour : public engine::Behaviour,
                        public engine::SingletonAccess<TossUIBehaviour>,
                        public TossWindowFace,
                        public TossPort {
public:
    // TossPort (game/map/toss_port.h): the point image, whether the event runs, the progress's redraw.
    engine::RectTransform* TossPointImage() const override { return tossPointImage.Get(); }
    bool TossActive() const override { return m_Data && m_Data->active; }
    void TossProgressChanged() override { UpdateProgress(); }

    // The event record (Data, m_Data) is TossWindowFace's (game/ui/window_faces.h).
    // The picture of the event's points: where toss-point icons fly.
    engine::Ref<engine::RectTransform> tossPointImage;
    // Refreshes the points shown (counted here until the window is built).
    void UpdateProgress() { ++progressUpdates; }
    int progressUpdates = 0;
};

}  // namespace farm
