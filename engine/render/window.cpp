/*
 * Translates SDL2 window events into the engine's pointer, back-key, text and quit calls, and owns
 * the SDL window together with its hold on the video subsystem. PumpEvents polls until SDL has
 * nothing left and passes each event to HandleEvent, where two flags keep a left drag and a
 * right-button pinch from overlapping. Typed text takes another path: it is pushed on a static
 * queue and waits there for Take.
 */
#include "engine/render/window.h"

#include <algorithm>
#include <utility>

#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/platform/sdl_library.h"

namespace engine {

namespace {
// Set once a window has opened SDL; the window's calls below run only then.
const sdl::Core& Sdl() {
    return *sdl::LoadedCore();
}
}  // namespace

// --- TextInput -----------------------------------------------------------------------------------

void TextInput::Start() {
    s_Active = true;
    // The flag is set even when SDL is not open. A window opened later finds it set and leaves
    // SDL's text input on.
    if (sdl::LoadedCore() && Sdl().SDL_WasInit(SDL_INIT_VIDEO)) Sdl().SDL_StartTextInput();
}

// Events already queued stay there until Take or Reset.
void TextInput::Stop() {
    s_Active = false;
    if (sdl::LoadedCore() && Sdl().SDL_WasInit(SDL_INIT_VIDEO)) Sdl().SDL_StopTextInput();
}

std::vector<TextInputEvent> TextInput::Take() {
    // The exchange moves the events out and leaves an empty queue, so no event is handed over
    // twice.
    return std::exchange(s_Queue, {});
}

void TextInput::Push(TextInputEvent event) {
    s_Queue.push_back(std::move(event));
}

void TextInput::Reset() {
    s_Active = false;
    s_Queue.clear();
}

// --- Window --------------------------------------------------------------------------------------

namespace {
constexpr int PINCH_A = 1;
constexpr int PINCH_B = 2;
constexpr float PINCH_MIN_PIXELS = 4;

// Half the vector between the two pinch fingers after a horizontal travel of `dx`.
Vector2 PinchSpread(float dx) {
    // The lower bound keeps the fingers from meeting or crossing: a travel of -100 gives max(4, 60
    // - 100) = 4.
    return {std::max(PINCH_MIN_PIXELS, Window::PINCH_START_PIXELS + dx), 0};
}
}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height) {
    if (!sdl::OpenCore()) {
        Log::Error("Window: SDL2 cannot be loaded, so there is no window");
        return nullptr;
    }
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("Window: cannot initialise video: ", Sdl().SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = Sdl().SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                width, height, SDL_WINDOW_RESIZABLE);
    if (!window) {
        Log::Error("Window: cannot open a ", width, "x", height, " window: ", Sdl().SDL_GetError());
        // No Window exists yet whose destructor would balance SDL_InitSubSystem, so it is undone
        // here.
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // SDL turns text input on by default on the desktop; the input field turns it on when needed.
    if (!TextInput::active()) Sdl().SDL_StopTextInput();
    std::unique_ptr<Window> w(new Window(window));
    // The size is read back from SDL, which may grant another than the one asked for, so Screen is
    // filled before the first event.
    w->UpdateScreen();
    return w;
}

Window::Window(SDL_Window* window) : m_Window(window) {}

Window::~Window() {
    if (m_Window) Sdl().SDL_DestroyWindow(m_Window);
    // SDL counts subsystem initialisations; this gives back the one made in Open, after the window
    // that depends on it is destroyed.
    Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::UpdateScreen() {
    // ToInput flips y with m_Height, so it must follow each resize: at height 600, an SDL y of 100
    // becomes 500.
    Sdl().SDL_GetWindowSize(m_Window, &m_Width, &m_Height);
    float dpi = 0;
    const int display = Sdl().SDL_GetWindowDisplayIndex(m_Window);
    // When the display or its DPI cannot be found, Screen gets 0.
    if (display < 0 || Sdl().SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) dpi = 0;
    Screen::Set(m_Width, m_Height, dpi);
}

void Window::PumpEvents() {
    SDL_Event event;
    while (Sdl().SDL_PollEvent(&event)) HandleEvent(event);
}

void Window::EndPinch() {
    if (!m_PinchDown) return;
    m_PinchDown = false;
    Input::PointerCancel(PINCH_A);
    Input::PointerCancel(PINCH_B);
}

void Window::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            FrameLoop::RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                UpdateScreen();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The button may be released while another window has the focus, so held pointers
                // are cancelled now. With the flags cleared, a late button-up sends nothing.
                if (m_LeftDown) Input::PointerCancel(0);
                m_LeftDown = false;
                EndPinch();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches and marks them with this id; the mouse
            // cases here all skip them.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT && !m_PinchDown) {
                m_LeftDown = true;
                Input::PointerDown(0, ToInput(e.button.x, e.button.y));
            } else if (e.button.button == SDL_BUTTON_RIGHT && !m_LeftDown && !m_PinchDown) {
                m_PinchDown = true;
                m_PinchAnchor = ToInput(e.button.x, e.button.y);
                // A press at input (300, 200) puts the fingers at x 240 and 360.
                Input::PointerDown(PINCH_A, m_PinchAnchor - Vector2{PINCH_START_PIXELS, 0});
                Input::PointerDown(PINCH_B, m_PinchAnchor + Vector2{PINCH_START_PIXELS, 0});
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (m_LeftDown) {
                Input::PointerMove(0, ToInput(e.motion.x, e.motion.y));
            } else if (m_PinchDown) {
                // Travel is measured from the anchor, not from the previous event, so rounding
                // does not add up. A drag 40 to the right puts each finger 100 from the anchor.
                const Vector2 spread = PinchSpread(ToInput(e.motion.x, e.motion.y).x - m_PinchAnchor.x);
                Input::PointerMove(PINCH_A, m_PinchAnchor - spread);
                Input::PointerMove(PINCH_B, m_PinchAnchor + spread);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // A release is passed on only if its press was, so a left press ignored during a pinch
            // leaves no stray release.
            if (e.button.button == SDL_BUTTON_LEFT && m_LeftDown) {
                m_LeftDown = false;
                Input::PointerUp(0, ToInput(e.button.x, e.button.y));
            } else if (e.button.button == SDL_BUTTON_RIGHT && m_PinchDown) {
                m_PinchDown = false;
                const Vector2 spread = PinchSpread(ToInput(e.button.x, e.button.y).x - m_PinchAnchor.x);
                Input::PointerUp(PINCH_A, m_PinchAnchor - spread);
                Input::PointerUp(PINCH_B, m_PinchAnchor + spread);
            }
            break;
        case SDL_MOUSEWHEEL: {
            // A wheel pinch uses pointers 1 and 2, which a right-button pinch may already hold,
            // and it would add fingers to a left drag.
            if (m_LeftDown || m_PinchDown || e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With a flipped direction SDL reports the opposite sign, so negating it keeps
            // positive as away from the user.
            const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (steps == 0) break;
            int mx = 0, my = 0;
            Sdl().SDL_GetMouseState(&mx, &my);
            const Vector2 at = ToInput(mx, my);
            const Vector2 start = PinchSpread(0);
            // One step away moves each finger from 60 to 100 pixels off the mouse; two steps back
            // would give -20 and stop at 4.
            const Vector2 end = PinchSpread(WHEEL_PINCH_PIXELS * static_cast<float>(steps));
            // Input delivers one phase per pointer per frame: press, move, release.
            Input::PointerDown(PINCH_A, at - start);
            Input::PointerDown(PINCH_B, at + start);
            Input::PointerMove(PINCH_A, at - end);
            Input::PointerMove(PINCH_B, at + end);
            Input::PointerUp(PINCH_A, at - end);
            Input::PointerUp(PINCH_B, at + end);
            break;
        }
        case SDL_KEYUP:
            // Escape is claimed by the text edit first; the system's back key still goes to Input
            // while typing.
            if (e.key.keysym.sym == SDLK_ESCAPE && TextInput::active()) {
                TextInput::Push({TextInputEvent::Kind::Cancel, {}});
            } else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                Input::BackKeyReleased();
            }
            break;
        case SDL_KEYDOWN:
            // Only editing keys are taken here, as characters arrive through SDL_TEXTINPUT. SDL
            // repeats key-down while a key is held, so holding Backspace queues several.
            if (!TextInput::active()) break;
            if (e.key.keysym.sym == SDLK_BACKSPACE) {
                TextInput::Push({TextInputEvent::Kind::Backspace, {}});
            } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                TextInput::Push({TextInputEvent::Kind::Submit, {}});
            }
            break;
        case SDL_TEXTINPUT:
            if (TextInput::active()) TextInput::Push({TextInputEvent::Kind::Text, e.text.text});
            break;
        case SDL_TEXTEDITING:
            if (TextInput::active()) TextInput::Push({TextInputEvent::Kind::Composition, e.edit.text});
            break;
        default:
            break;
    }
}

namespace {
// The flag and the queue are static and outlive any window, so they need a reset of their own.
const RegisterReset textInputReset(EngineStatics(), "window text input", ResetStage::State,
                                   [] { TextInput::Reset(); });
}  // namespace

}  // namespace engine
