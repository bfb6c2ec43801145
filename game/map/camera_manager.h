#pragma once
// CameraManager: the farm camera. Stand-in with the swipe-end event, the drag-apply mode and the
// end of a pointer gesture.

#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "game/map/map_records.h"

namespace farm {

class CameraManager : public engine::Behaviour, public engine::SingletonAccess<CameraManager> {
public:
    // Camera tuning from the server settings (map_records.h).
    using Settings = records::CameraSettings;

    // Raised once when a drag gesture with a tool (a swipe) ends.
    engine::Event<> OnSliceEnded;

    // The drag-apply mode (a HudUIBehaviour::Slice value; 0 none, 2 planting).
    int slice = 0;
    // Ends the current pointer gesture (recorded).
    void PointerUpHandler() {
        engine::Log::Debug("CameraManager.PointerUpHandler");
        ++pointerUps;
        slice = 0;
    }
    int pointerUps = 0;

    // Puts the camera at its start position and smallest zoom.
    void Initialize() {
        ++initializeCount;
        engine::Log::Debug("CameraManager.Initialize");
    }

    // Glides the camera to the target, then runs the callback (recorded; the callback runs at once).
    void StartMove(engine::Vector3 target, std::function<void()> callback, float endSize, float minDuration,
                   float speedModifier, bool easeInOut) {
        engine::Log::Debug("CameraManager.StartMove");
        moveTargets.push_back(target);
        if (callback) callback();
    }
    std::vector<engine::Vector3> moveTargets;
    int initializeCount = 0;
};

}  // namespace farm
