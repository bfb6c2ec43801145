/*
 * Feeds hand-built SDL events straight into a Window and checks what arrives in the engine's
 * static state: Screen, Input, FrameLoop and TextInput. Touches and the back key are read after a
 * Frame() call, while screen size, the quit request and typed text are read right after the event.
 * The last test goes the other way: it renders a draw list through a WindowRenderer and watches
 * how many textures stay cached.
 */
#include "engine/render/window.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/render/window_renderer.h"
#include "render_fixture.h"

using namespace engine;

namespace {

class WindowTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // SDL reads this variable when its video subsystem starts, so it has to be set before the
        // window opens. The 1 replaces a value inherited from the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);  // no display needed
        window = Window::Open("test", 320, 200);
        ASSERT_TRUE(window) << SDL_GetError();
    }
    void TearDown() override {
        window.reset();
        RenderTest::TearDown();
    }
    // x and y are SDL window coordinates, with y growing downwards from the top edge. The event
    // starts zeroed, so fields not set here are 0.
    void Button(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        window->HandleEvent(e);
    }
    void Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        window->HandleEvent(e);
    }
    void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        window->HandleEvent(e);
    }
    // Null when no current touch has that id. The pinch test asserts a touch count of 2 before it
    // follows the result.
    static const Touch* Find(int finger) {
        for (const Touch& t : Input::touches())
            if (t.fingerId == finger) return &t;
        return nullptr;
    }
    std::unique_ptr<Window> window;
};

TEST_F(WindowTest, OpeningSetsTheScreenAndResizeFollows) {
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Screen::height(), 200);
    SDL_SetWindowSize(window->handle(), 400, 300);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // The event's own size fields are left at 0, so the 400 by 300 expected below has to come from
    // the window itself.
    window->HandleEvent(e);
    EXPECT_EQ(Screen::width(), 400);
    EXPECT_EQ(Screen::height(), 300);
}

TEST_F(WindowTest, LeftButtonIsPointerZeroWithABottomLeftOrigin) {
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The y axis is flipped against the window height: 200 - 20 = 180.
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{10, 180}));
    Motion(15, 30);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The pointer went from y 20 down to y 30, which is 180 to 170 after the flip, hence -10.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, -10}));
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 40);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // No motion came before the release, so the position is the release event's own: 200 - 40 =
    // 160.
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{20, 160}));
    Motion(99, 99);  // motion without the button is not a touch
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(WindowTest, WheelAndRightDragPinchWithTwoPointers) {
    // One wheel step away from the user: press, spread, release over three frames.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    window->HandleEvent(wheel);
    // The pinch uses fingers 1 and 2, apart from finger 0 of the left button.
    auto distance = [] { return Vector2::Distance(Find(1)->position, Find(2)->position); };
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Find(1)->phase, TouchPhase::Began);
    // Taken in the Began frame, so that the spread is checked as a change and not as an absolute
    // gap.
    const float start = distance();
    Frame();
    EXPECT_EQ(Find(1)->phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(distance() - start, 2 * Window::WHEEL_PINCH_PIXELS);
    Frame();
    EXPECT_EQ(Find(2)->phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    // Right drag to the left brings the fingers together.
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 50);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_FLOAT_EQ(distance(), 2 * Window::PINCH_START_PIXELS);
    Motion(80, 70);
    Frame();
    // The pointer moved 20 to the left and 20 down. The gap loses 20 per finger, so the two
    // movements are not added up.
    EXPECT_FLOAT_EQ(distance(), 2 * (Window::PINCH_START_PIXELS - 20));
    // The press was at y 50, so the centre is at 200 - 50 = 150, and it stays there although the
    // mouse is now at (80, 70).
    EXPECT_EQ((Find(1)->position + Find(2)->position) / 2, (Vector2{100, 150}));  // about the press point
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 80, 70);
    Frame();
    EXPECT_EQ(Find(1)->phase, TouchPhase::Ended);
}

TEST_F(WindowTest, BackKeyQuitAndTextInput) {
    Key(SDL_KEYUP, SDLK_ESCAPE);
    Frame();
    EXPECT_TRUE(Input::backKeyReleased());
    // The release is reported for one frame only, so a second frame clears it.
    Frame();
    EXPECT_FALSE(Input::backKeyReleased());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    window->HandleEvent(quit);
    EXPECT_TRUE(FrameLoop::quitRequested());

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The two escaped bytes are one character in UTF-8, so the text is two characters in three
    // bytes.
    SDL_strlcpy(text.text.text, "h\xC3\xA9", sizeof(text.text.text));
    window->HandleEvent(text);
    Key(SDL_KEYDOWN, SDLK_BACKSPACE);
    EXPECT_TRUE(TextInput::Take().empty());  // no input field listening

    TextInput::Start();
    window->HandleEvent(text);
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    SDL_strlcpy(editing.edit.text, "ka", sizeof(editing.edit.text));
    window->HandleEvent(editing);
    Key(SDL_KEYDOWN, SDLK_BACKSPACE);
    Key(SDL_KEYDOWN, SDLK_RETURN);
    Key(SDL_KEYUP, SDLK_ESCAPE);  // while typing, Escape cancels the edit and is no back key
    using K = TextInputEvent::Kind;
    // Take hands the events out in arrival order and empties the queue, which is why the next Take
    // returns nothing. The composition text comes as an event of its own and is not joined to the
    // text typed before.
    EXPECT_EQ(TextInput::Take(), (std::vector<TextInputEvent>{{K::Text, "h\xC3\xA9"},
                                                              {K::Composition, "ka"},
                                                              {K::Backspace, ""},
                                                              {K::Submit, ""},
                                                              {K::Cancel, ""}}));
    EXPECT_TRUE(TextInput::Take().empty());
    Frame();
    EXPECT_FALSE(Input::backKeyReleased());
    TextInput::Stop();
}

TEST_F(WindowTest, WindowRendererDrawsAndDropsTexturesThatAreGone) {
    auto renderer = WindowRenderer::Create(*window);
    ASSERT_TRUE(renderer);
    DrawList list;
    list.width = 320;
    list.height = 200;
    auto texture = Solid(4, 4, 10, 200, 30);
    DrawQuad q;
    q.texture = texture;
    q.corners[0] = {10, 10};
    q.corners[1] = {50, 10};
    q.corners[2] = {50, 50};
    q.corners[3] = {10, 50};
    q.lighten = {1, 1, 1, 0.5f};
    q.clip = Rect{0, 0, 30, 30};
    // The list stores a copy, so q can be changed and pushed again as the next variant.
    list.quads.push_back(q);
    q.material = DrawMaterial::Grayscale;
    // The last two corners share a texture coordinate, so the quad samples a triangle of the
    // texture.
    q.cornerUv = std::array<Vector2, 4>{Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{1, 1}};
    list.quads.push_back(q);
    q.texture = nullptr;
    q.clip = Rect{5, 5, 0, 10};  // empty: nothing drawn
    list.quads.push_back(q);
    renderer->Render(list);
    // Two quads share one texture and the third has none, so three quads make a single cache
    // entry.
    EXPECT_EQ(renderer->cachedTextureCount(), 1u);

    list.quads.clear();
    // The cleared quads held the texture too, and q was set to null above, so with this the test
    // keeps no reference.
    texture.reset();
    // The test fixes only that 240 renders without the texture are enough to drop it, not the
    // render on which that happens.
    for (int i = 0; i < 240; ++i) renderer->Render(list);
    EXPECT_EQ(renderer->cachedTextureCount(), 0u);
}

}  // namespace
