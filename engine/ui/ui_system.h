#pragma once
// The UI's place in the frame: canvases, the per-frame passes and the emission of draw records.
//
//   Pointer phase   every root canvas follows the screen, then the event system dispatches taps
//   Layout phase    colour cross-fades advance, then dirty layout roots are rebuilt once
//   Render          every root canvas emits its graphics into the frame's draw list, canvases in
//                   ascending sort order, each in hierarchy order, after the world
//
// Install() hooks the two phases into the frame loop; the render side calls Emit (through the
// render system's overlay hook once it is attached).

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw.h"

namespace engine {

class Canvas;
class Graphic;
class GameObject;

class UISystem {
public:
    // Registers the pointer and layout passes with the frame loop (once; later calls do nothing).
    static void Install();
    static void Uninstall();
    static bool installed();

    // The passes, for code that steps them itself (tests, benchmarks).
    static void PointerPass();
    static void LayoutPass();
    // Appends every canvas's draw records to the list (screen pixels, y down).
    static void Emit(DrawList& list);

    // Root canvases in drawing order (ascending sort order, ties in scene order).
    static std::vector<Canvas*> RootCanvases();
    // Brings every root canvas in line with the screen.
    static void UpdateCanvases();

    // Every graphic that takes taps at the screen point, topmost first.
    struct Hit {
        Graphic* graphic = nullptr;
        int sortingOrder = 0;
        int depth = 0;  // drawing order inside its canvas
    };
    static void RaycastAll(Vector2 screenPoint, std::vector<Hit>& hits);

    // Called by the components.
    static void RegisterCanvas(Canvas* canvas);
    static void UnregisterCanvas(Canvas* canvas);
    static void AddCrossFade(Graphic* graphic);

    // Drops all registrations and state (tests).
    static void Reset();
};

}  // namespace engine
