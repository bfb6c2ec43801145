#pragma once
// The desktop window (SDL2) and its events, fed into the engine's input:
//   - the left mouse button is the touch pointer 0 (positions flipped to a bottom-left origin);
//   - the wheel pinches: each turn plays a short two-finger gesture (pointers 1 and 2, from
//     press through one move to release over three frames) around the mouse, fingers spreading
//     (zoom in) for a turn away from the user;
//   - a drag with the second (right) button pinches too: pointers 1 and 2 sit left and right
//     of the point where the button went down, and the horizontal travel of the drag spreads
//     them (to the right) or brings them together (to the left);
//   - Escape (or the system's back key) is the back key, on release;
//   - closing the window asks the frame loop to quit;
//   - a resize updates Screen;
//   - while text input is on, typed text, Backspace and Return are queued for the input field.
// Call PumpEvents before each frame: events take effect in that frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct TextInputEvent {
    // Composition: an input method's text in progress (replaces the previous one; empty ends it).
    // Cancel: Escape while typing; it ends the edit instead of acting as the back key.
    enum class Kind { Text, Backspace, Submit, Composition, Cancel };
    Kind kind = Kind::Text;
    std::string text;  // UTF-8, for Text and Composition
    bool operator==(const TextInputEvent&) const = default;
};

// The typed-text queue of the focused input field (the phone's on-screen keyboard).
class TextInput {
public:
    // Start shows the keyboard (turns SDL text input on when a window is open); Stop hides it.
    static void Start();
    static void Stop();
    static bool active() { return s_Active; }
    // Takes everything typed since the last call.
    static std::vector<TextInputEvent> Take();
    static void Push(TextInputEvent event);
    static void Reset();

private:
    static inline bool s_Active = false;
    static inline std::vector<TextInputEvent> s_Queue;
};

class Window {
public:
    static constexpr float WHEEL_PINCH_PIXELS = 40;  // finger travel per wheel step, each finger
    static constexpr float PINCH_START_PIXELS =
        60;  // half the distance between the fingers at a pinch's start

    // Opens a window (initialising SDL video); nullptr (logged) when no window can be made.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains the window's events into Input, Screen, TextInput and the frame loop.
    void PumpEvents();
    // One event (PumpEvents calls it for each).
    void HandleEvent(const SDL_Event& event);

    SDL_Window* handle() const { return m_Window; }
    int width() const { return m_Width; }
    int height() const { return m_Height; }

private:
    explicit Window(SDL_Window* window);
    void UpdateScreen();
    Vector2 ToInput(int x, int y) const { return {static_cast<float>(x), static_cast<float>(m_Height - y)}; }
    void EndPinch();

    SDL_Window* m_Window = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    bool m_LeftDown = false;
    bool m_PinchDown = false;
    Vector2 m_PinchAnchor;
};

}  // namespace engine
