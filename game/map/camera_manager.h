#pragma once
// CameraManager: the farm camera. Stand-in with the swipe-end event, the drag-apply mode and the
// end of a pointer gesture.

#include <cmath>

#include <functional>
#include <vector>

#include <boost/describe/class.hpp>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace farm {

class CameraManager : public engine::Behaviour, public engine::SingletonAccess<CameraManager> {
public:
    // Camera tuning from the server settings.
    struct Settings {
        float zoom_min = 0;
        float zoom_max = 0;
        float zoom_sensitivity = 0;
        float sensitivity_min = 0;
        float sensitivity_max = 0;
        float drag_treshold_2 = 0;
        float ui_drag_treshold = 0;  // centimetres; the window manager's drag threshold
        float inertia = 0;
        // ui_drag_treshold in pixels: ceil(value / 2.54 x dpi); the canvas scale factor stands in for
        // a screen that reports no dpi.
        int pixels_ui_drag_threshold(float canvasScaleFactor) const {
            const float dpi = engine::Screen::dpi() > 0 ? engine::Screen::dpi() : canvasScaleFactor;
            return static_cast<int>(std::ceil(ui_drag_treshold / 2.54f * dpi));
        }
        BOOST_DESCRIBE_CLASS(Settings, (),
                             (zoom_min, zoom_max, zoom_sensitivity, sensitivity_min, sensitivity_max,
                              drag_treshold_2, ui_drag_treshold, inertia),
                             (), ())
    };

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
