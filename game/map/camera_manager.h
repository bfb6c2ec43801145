#pragma once
// CameraManager: the farm camera. Stand-in with the swipe-end event.

#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace farm {

class CameraManager : public engine::Behaviour, public engine::SingletonAccess<CameraManager> {
public:
    // Raised once when a drag gesture with a tool (a swipe) ends.
    engine::Event<> OnSliceEnded;
};

}  // namespace farm
