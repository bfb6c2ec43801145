#pragma once
// What the core asks of the farm's camera (the map's CameraManager implements it).

#include "engine/core/port.h"

namespace farm {

struct CameraPort : engine::PortFace {
    // The camera's slice for planting.
    virtual void SetPlantSlice() = 0;
    // Ends the camera's drag, as lifting the pointer does.
    virtual void PointerUpHandler() = 0;

    struct Null;
};

// A scene without the farm's camera has no slice and no drag.
struct CameraPort::Null final : CameraPort {
    void SetPlantSlice() override {}
    void PointerUpHandler() override {}
};

}  // namespace farm
