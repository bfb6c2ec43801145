#pragma once
// Builds each frame's draw list and hands it to the current backend, in the frame's render
// phase:
//   1. the list is sized to the screen and cleared to the main camera's background colour;
//   2. the world: every drawing renderer, sorted by (sorting layer, sorting order, sequence),
//      appends its quads through the main camera (nothing of the world without a camera);
//   3. the overlays (canvases and anything else drawn in screen pixels), by ascending order,
//      equal orders in the order they were added;
//   4. the backend draws the list.
// A producer that throws is logged and the rest of the frame is still drawn.

#include <functional>
#include <memory>

#include "engine/core/event.h"
#include "engine/render/draw.h"

namespace engine {

class RenderSystem {
public:
    using Producer = std::function<void(DrawList&)>;

    // Makes `backend` draw every frame from now on (the render hook is added on first use);
    // nullptr stops drawing.
    static void SetBackend(std::shared_ptr<Renderer> backend);
    static Renderer* backend();

    static EventToken AddOverlayProducer(int order, Producer producer);
    static void RemoveOverlayProducer(EventToken token);

    // Builds the frame's list without drawing it.
    static void BuildFrame(DrawList& list);
    // Builds the frame's list into lastFrame() and hands it to the backend (the render hook).
    static void RenderFrame();
    // The list of the last RenderFrame.
    static const DrawList& lastFrame();

    // Drops the backend, the overlay producers, the hook and the last list (tests, shutdown).
    static void Reset();
};

}  // namespace engine
