/*
 * Feeds simulated pointer input to the event system and checks which control reacts and how. The
 * gesture cases share one scene of buttons, covers and a scrolling list: a case replays its steps,
 * then compares click counts and the list's offset with the values in its table row. The other
 * tests build small canvases of their own for sorting, masking, button tints, fades and toggle
 * groups. Raw Input calls are followed by a Frame before the outcome is read, because the event
 * system handles them when a frame runs. Positions are screen coordinates with y pointing up.
 */
#include <map>

#include "engine/ui/scroll_rect.h"
#include "engine/ui/toggle.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// A graphic that draws nothing and still takes taps.
class Blocker final : public Graphic {
protected:
    // The mesh stays empty, so a tap can only be stopped by the rectangle, not by anything drawn.
    void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); }
};

// A target graphic that records the cross-fade requests of its button.
class RecordingTarget final : public Graphic {
public:
    // One recorded call. The useRGB argument is left out because no check reads it.
    struct Request {
        Color color;
        float duration;
        bool ignoreTimeScale, useAlpha;
    };
    // In call order, so back() is the tint asked for last.
    std::vector<Request> requests;
    // Replaces the real fade and does not call the base, so a request is logged at once and no
    // frames have to pass before a check.
    void CrossFadeColor(Color c, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) override {
        requests.push_back({c, duration, ignoreTimeScale, useAlpha});
    }
};

// One pointer action of a gesture. Cancel ignores p, which is why the table passes {} for it.
struct Step {
    enum Kind { DownAt, MoveTo, UpAt, Cancel } kind;
    Vector2 p;
};

// The scene for the gesture table. Its button areas lie apart, so a tap concerns one button and
// whatever covers it, and (700, 550) is an empty spot where a pointer can be released over
// nothing. Covers are created after the buttons they overlap, since later siblings are drawn on
// top and are asked first.
class TapTable : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        RectTransform* canvas = MakeCanvas();
        Count(MakeButton(canvas, "plain", {50, 50, 100, 50}));

        // A vertical list: viewport 300..500 x 50..250, content twice as tall, one row in view.
        RectTransform* viewport = MakeRect(canvas, "list", {300, 50, 200, 200});
        // Gives the viewport a graphic of its own, so the area below the row can be hit as well.
        viewport->gameObject()->AddComponent<Image>();
        auto* scroll = viewport->gameObject()->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        // With no limits and no inertia the content moves exactly as far as the pointer and stops
        // on release, so the table can state exact offsets.
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        scroll->inertia = false;
        m_Content = CreateUIRect("content", viewport);
        // Anchored to the viewport's top edge with the pivot at its own top: offset 0 shows the
        // start of the list, and a positive y moves the content up.
        m_Content->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 400});
        scroll->SetContent(m_Content);
        RectTransform* row = CreateUIRect("row", m_Content);
        row->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100});  // screen 150..250
        auto* rowImage = row->gameObject()->AddComponent<Image>();
        auto* rowButton = row->gameObject()->AddComponent<Button>();
        rowButton->SetTargetGraphic(rowImage);
        Count(rowButton);

        Count(MakeButton(canvas, "covered", {50, 300, 100, 50}));
        // Spans x 0..200 and y 280..380, so it hides the whole of "covered" and that button's
        // count has to stay 0.
        MakeRect(canvas, "blocker", {0, 280, 200, 100})->gameObject()->AddComponent<Blocker>();

        Count(MakeButton(canvas, "under", {300, 300, 100, 50}));
        Image* glass = MakeImage(canvas, "glass", {280, 280, 140, 100});
        // The glass is drawn above "under", but its group takes it out of the hit test.
        glass->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;

        Count(MakeButton(canvas, "hidden", {550, 300, 100, 50}));
        // An inactive object must not stop a tap, even though it was created last and spans the
        // button.
        MakeImage(canvas, "off", {530, 280, 140, 100})->gameObject()->SetActive(false);
        Frame();
    }
    // Registers a button under its object name. The entry is created here, so a button that is
    // never clicked is still checked against 0. The lambda copies the name because the local is
    // gone by the time a click arrives.
    void Count(Button* b) {
        const std::string name = b->gameObject()->name;
        clicks[name] = 0;
        b->onClick.AddListener([this, name] { ++clicks[name]; });
    }
    // The list's scroll offset, 0 at the top and growing as the content is dragged up.
    float ContentY() const { return m_Content->anchoredPosition().y; }

    std::map<std::string, int> clicks;
    RectTransform* m_Content = nullptr;
};

// Replays each row of the table on the same scene and compares all the click counts, so a click
// that lands on the wrong button fails the case too.
TEST_F(TapTable, Gestures) {
    struct Case {
        const char* name;
        int threshold;
        std::vector<Step> steps;
        std::map<std::string, int> expected;  // clicks; names not listed expect 0
        // Expected offset at the end, measured from 0.
        float contentMoved;
    };
    // In the scrolling case the pointer goes from 200 to 230, which is 30 and beyond the threshold
    // of 10, so the drag starts there. The next move to 260 shifts the content by 260 - 230 = 30,
    // not by the full 60, and the row gets no click. With the threshold at 50 the same first move
    // of 30 is still a click.
    const std::vector<Case> cases = {
        {"click inside", 10, {{Step::DownAt, {100, 75}}, {Step::UpAt, {100, 75}}}, {{"plain", 1}}, 0},
        {"release outside",
         10,
         {{Step::DownAt, {100, 75}}, {Step::MoveTo, {700, 550}}, {Step::UpAt, {700, 550}}},
         {},
         0},
        {"out and back in",
         10,
         {{Step::DownAt, {100, 75}},
          {Step::MoveTo, {700, 550}},
          {Step::MoveTo, {110, 80}},
          {Step::UpAt, {110, 80}}},
         {{"plain", 1}},
         0},
        {"cancelled press", 10, {{Step::DownAt, {100, 75}}, {Step::Cancel, {}}}, {}, 0},
        // The move that passes the threshold starts the drag; the content follows from there.
        {"drag past threshold scrolls",
         10,
         {{Step::DownAt, {400, 200}},
          {Step::MoveTo, {400, 230}},
          {Step::MoveTo, {400, 260}},
          {Step::UpAt, {400, 260}}},
         {},
         30},
        {"move within threshold clicks",
         10,
         {{Step::DownAt, {400, 200}}, {Step::MoveTo, {400, 205}}, {Step::UpAt, {400, 205}}},
         {{"row", 1}},
         0},
        {"threshold set by the game",
         50,
         {{Step::DownAt, {400, 200}}, {Step::MoveTo, {400, 230}}, {Step::UpAt, {400, 230}}},
         {{"row", 1}},
         0},
        {"blocker swallows", 10, {{Step::DownAt, {100, 325}}, {Step::UpAt, {100, 325}}}, {}, 0},
        {"group without blocking lets through",
         10,
         {{Step::DownAt, {350, 325}}, {Step::UpAt, {350, 325}}},
         {{"under", 1}},
         0},
        {"inactive cover lets through",
         10,
         {{Step::DownAt, {600, 325}}, {Step::UpAt, {600, 325}}},
         {{"hidden", 1}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so counts, scroll offset and threshold are set afresh;
        // otherwise a case would start from what the one before it left behind.
        for (auto& [name, n] : clicks) n = 0;
        m_Content->SetAnchoredPosition({0, 0});
        EventSystem::SetPixelDragThreshold(c.threshold);
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case Step::DownAt:
                    Down(s.p);
                    break;
                case Step::MoveTo:
                    Move(s.p);
                    break;
                case Step::UpAt:
                    Up(s.p);
                    break;
                case Step::Cancel:
                    // Cancel goes straight to Input for pointer 0, so it needs its own Frame to be
                    // handled before the next step.
                    Input::PointerCancel(0);
                    Frame();
                    break;
            }
        }
        Frame();
        for (const auto& [name, n] : clicks) {
            // A button missing from the expected map must not have been clicked at all.
            const auto it = c.expected.find(name);
            EXPECT_EQ(n, it == c.expected.end() ? 0 : it->second) << name;
        }
        EXPECT_FLOAT_EQ(ContentY(), c.contentMoved);
    }
}

// The pressed and released flags hold for one frame: the next Frame clears them, even while the
// pointer is still down.
TEST_F(TapTable, FrameFlagsAndPointerOverUi) {
    Input::PointerDown(0, {100, 75});
    Frame();
    EXPECT_TRUE(EventSystem::pointerPressedThisFrame());
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
    Frame();
    EXPECT_FALSE(EventSystem::pointerPressedThisFrame());
    Move({700, 550});
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(0));
    Up({700, 550});
    EXPECT_TRUE(EventSystem::pointerReleasedThisFrame());
    Frame();
    EXPECT_FALSE(EventSystem::pointerReleasedThisFrame());

    EXPECT_TRUE(EventSystem::IsPointerOverUI({100, 325}));   // the blocker counts
    // The point is inside the glass (280..420 x 280..380) but above the button under it, which
    // ends at y 350, so nothing else can answer for it.
    EXPECT_FALSE(EventSystem::IsPointerOverUI({290, 370}));  // only the glass, which lets taps through
}

// The sorting order is compared before the drawing order. At (50, 50) both a and b lie under the
// pointer, and order 5 beats order 1 although "high" was created later. At (150, 150) all three
// overlap, and c wins over a as the later sibling.
TEST_F(UITest, TopmostCanvasAndLastDrawnTakeTheTap) {
    RectTransform* low = MakeCanvas(5, "low");
    RectTransform* high = MakeCanvas(1, "high");
    Button* a = MakeButton(low, "a", {0, 0, 200, 200});
    Button* b = MakeButton(high, "b", {0, 0, 200, 200});
    Button* c = MakeButton(low, "c", {100, 100, 200, 200});
    int ca = 0, cb = 0, cc = 0;
    a->onClick.AddListener([&] { ++ca; });
    b->onClick.AddListener([&] { ++cb; });
    c->onClick.AddListener([&] { ++cc; });
    Tap({50, 50});    // canvas "low" sorts above "high": a, not b
    Tap({150, 150});  // c is drawn after a in the same canvas
    EXPECT_EQ(ca, 1);
    EXPECT_EQ(cc, 1);
    EXPECT_EQ(cb, 0);
}

// Both taps are inside the 300 wide button, but the mask ends at x 100, so the one at x 250 must
// not count.
TEST_F(UITest, MaskCutsTapsOutsideItsRectangle) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* view = MakeRect(canvas, "view", {0, 0, 100, 100});
    view->gameObject()->AddComponent<Mask>();
    RectTransform* inner = MakeRect(view, "inner", {0, 0, 300, 100});  // reaches past the mask
    auto* image = inner->gameObject()->AddComponent<Image>();
    auto* button = inner->gameObject()->AddComponent<Button>();
    button->SetTargetGraphic(image);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Tap({50, 50});
    Tap({250, 50});
    EXPECT_EQ(clicks, 1);
}

// Follows a button through pressed, selected, normal and disabled by reading the last tint it
// asked of its target.
TEST_F(UITest, ButtonStatesReachTheTargetAsCrossFadeRequests) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas, "button", {0, 0, 100, 100});
    auto* target = rt->gameObject()->AddComponent<RecordingTarget>();
    auto* button = rt->gameObject()->AddComponent<Button>();
    ColorBlock colors;
    colors.normalColor = {1, 1, 1, 1};
    colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    colors.selectedColor = {0.8f, 0.8f, 0.8f, 1};
    colors.disabledColor = {0.3f, 0.3f, 0.3f, 0.5f};
    colors.fadeDuration = 0.25f;
    button->SetColors(colors);
    button->SetTargetGraphic(target);
    // A label on top: a press on it still presses the button.
    RectTransform* label = MakeRect(rt, "label", {0, 0, 100, 100});
    label->gameObject()->AddComponent<Text>()->SetText("OK");
    Frame();
    // Drops the requests made while the scene was set up, so the check after Down can only see
    // what the press caused.
    target->requests.clear();

    Down({50, 50});
    // Stops the test here if nothing was recorded, because back() on an empty vector is undefined.
    ASSERT_FALSE(target->requests.empty());
    // A copy, not a reference: later requests may make the vector reallocate.
    const RecordingTarget::Request pressed = target->requests.back();
    EXPECT_EQ(pressed.color, colors.pressedColor);
    EXPECT_FLOAT_EQ(pressed.duration, 0.25f);
    EXPECT_TRUE(pressed.ignoreTimeScale);
    EXPECT_TRUE(pressed.useAlpha);
    Up({50, 50});
    EXPECT_EQ(target->requests.back().color, colors.selectedColor);  // tapped: it stays selected
    Tap({500, 500});                                                 // a tap elsewhere deselects
    EXPECT_EQ(target->requests.back().color, colors.normalColor);
    button->SetInteractable(false);
    // No Frame runs between the call and this check, so the request has to be made within
    // SetInteractable itself.
    EXPECT_EQ(target->requests.back().color, colors.disabledColor);
    // The button's own flag goes back on first, so from here only the group can disable it.
    button->SetInteractable(true);
    auto* group = rt->gameObject()->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    EXPECT_EQ(target->requests.back().color, colors.disabledColor);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Tap({50, 50});
    EXPECT_EQ(clicks, 0);  // not interactable through its group
}

// Uses a real graphic, whose tint sits on the canvas renderer, and stops scaled time so that only
// real time can move the fade along.
TEST_F(UITest, CrossFadeRunsInRealTime) {
    RectTransform* canvas = MakeCanvas();
    Button* button = MakeButton(canvas, "b", {0, 0, 100, 100});
    Graphic* g = button->targetGraphic();
    Time::SetTimeScale(0);  // a paused game still fades its buttons
    Down({50, 50});
    const Color pressed = button->colors().pressedColor;
    EXPECT_NE(g->canvasRenderer()->GetColor(), pressed);  // a fade, not a jump
    Frame(8);                                             // > 0.1 s of real time
    EXPECT_EQ(g->canvasRenderer()->GetColor(), pressed);
    EXPECT_EQ(g->color(), Color::White());  // the graphic's own colour is untouched
    // The time scale is global, so it is put back for whatever runs next. The EXPECT checks above
    // carry on after a failure, so this line is still reached.
    Time::SetTimeScale(1);
}

// Two toggles at x 0..100 and 200..300 share a group, so the taps at x 250 all go to the second
// one.
TEST_F(UITest, ToggleGroupKeepsOneOn) {
    RectTransform* canvas = MakeCanvas();
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    // Sized up front because the listeners index into it by toggle number.
    std::vector<int> changes(2, 0);
    for (int i = 0; i < 2; ++i) {
        Image* bg = MakeImage(canvas, "t" + std::to_string(i), {static_cast<float>(i) * 200, 0, 100, 100});
        auto* t = bg->gameObject()->AddComponent<Toggle>();
        t->SetTargetGraphic(bg);
        t->SetGraphic(MakeImage(bg->rectTransform(), "check", {25, 25, 50, 50}));
        t->SetGroup(group);
        // Added before the first Frame, so the switch made by the group's Start is counted. The
        // index is copied, as the loop variable changes and then goes away.
        t->onValueChanged.AddListener([&changes, i](bool) { ++changes[static_cast<size_t>(i)]; });
        toggles.push_back(t);
    }
    Frame(10);  // the group's Start turns the first one on; its check fades in
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_FLOAT_EQ(toggles[0]->graphic()->canvasRenderer()->GetAlpha(), 1);
    EXPECT_FLOAT_EQ(toggles[1]->graphic()->canvasRenderer()->GetAlpha(), 0);

    Tap({250, 50});
    Frame(10);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FLOAT_EQ(toggles[0]->graphic()->canvasRenderer()->GetAlpha(), 0);
    EXPECT_FLOAT_EQ(toggles[1]->graphic()->canvasRenderer()->GetAlpha(), 1);
    Tap({250, 50});  // the last one on cannot be switched off
    EXPECT_TRUE(toggles[1]->isOn());
    // The same tap that was refused now switches the toggle off and leaves the group with none on.
    group->allowSwitchOff = true;
    Tap({250, 50});
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_EQ(changes[0], 2);  // on at start, off
    // The refused tap must not have raised a change, or this would be 3.
    EXPECT_EQ(changes[1], 2);  // on, off
}

}  // namespace
