#pragma once
// Pointer input: one queue of pointer events that the window (or a test) feeds; the frame loop
// turns it into this frame's touches at the start of the frame. A held pointer that did not move
// reads as Stationary; an ended or cancelled pointer is reported for one frame, then dropped.

#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static int touchCount() { return static_cast<int>(s_Touches.size()); }
    static const Touch& GetTouch(int index) { return s_Touches.at(static_cast<size_t>(index)); }
    static const std::vector<Touch>& touches() { return s_Touches; }
    // The back key (Escape on the desktop) was released during the last frame.
    static bool backKeyReleased() { return s_BackReleased; }

    // Feeding (window backend or tests); takes effect at the next BeginFrame.
    static void PointerDown(int fingerId, Vector2 position);
    static void PointerMove(int fingerId, Vector2 position);
    static void PointerUp(int fingerId, Vector2 position);
    static void PointerCancel(int fingerId);
    static void BackKeyReleased() { s_BackQueued = true; }

    static void BeginFrame();
    static void Reset();

private:
    struct Queued {
        int fingerId;
        Vector2 position;
        TouchPhase phase;
    };
    static inline std::vector<Queued> s_Queue;
    static inline std::vector<Touch> s_Touches;
    static inline bool s_BackQueued = false;
    static inline bool s_BackReleased = false;
};

class Screen {
public:
    static int width() { return s_Width; }
    static int height() { return s_Height; }
    // Dots per inch; 0 when the platform cannot tell.
    static float dpi() { return s_Dpi; }
    static void Set(int width, int height, float dpi) {
        s_Width = width;
        s_Height = height;
        s_Dpi = dpi;
    }

private:
    static inline int s_Width = 1280;
    static inline int s_Height = 720;
    static inline float s_Dpi = 0;
};

}  // namespace engine
