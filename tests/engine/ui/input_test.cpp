/*
 * Tests the controls that turn typing and dragging into values: the text field, the on-screen
 * keyboard, the slider and the scroll view. The text tests tap the field to start an edit, then
 * either call TextEntry directly or queue window events that the next Frame delivers. There is one
 * text input at a time, so opening the keyboard ends a running edit. The slider and scroll tests
 * work out the expected values from the pointer position and the sizes of the rectangles.
 */
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// A field at x 100..300, y 100..140, limited to 5 characters, so a tap at (150, 120) starts an
// edit. The listeners record finished edits and count changes of the text.
class InputFieldTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        RectTransform* canvas = MakeCanvas();
        Image* bg = MakeImage(canvas, "field", {100, 100, 200, 40});
        field = bg->gameObject()->AddComponent<InputField>();
        field->SetTargetGraphic(bg);
        label = MakeRect(bg->rectTransform(), "text", {0, 0, 200, 40})->gameObject()->AddComponent<Text>();
        hint = MakeRect(bg->rectTransform(), "hint", {0, 0, 200, 40})->gameObject()->AddComponent<Text>();
        hint->SetText("Type here");
        field->SetTextComponent(label);
        field->SetPlaceholder(hint);
        field->SetCharacterLimit(5);
        field->onEndEdit.AddListener([this](std::string t) { ended.push_back(std::move(t)); });
        field->onValueChanged.AddListener([this](std::string) { ++changes; });
        Frame();
    }
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* hint = nullptr;
    std::vector<std::string> ended;
    int changes = 0;
};

// Takes one edit from the tap to Return, with the placeholder visible only while there is nothing
// to show.
TEST_F(InputFieldTest, TapEditsUntilReturn) {
    EXPECT_TRUE(hint->enabled());
    Tap({150, 120});
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(TextEntry::active());
    TextEntry::Compose("h");  // the IME's text in progress shows, but is not the text yet
    EXPECT_EQ(label->text(), "h");
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(hint->enabled());
    TextEntry::Commit("h\xc3\xa9");  // "hé"
    EXPECT_EQ(field->text(), "h\xc3\xa9");
    TextEntry::Key(TextEntryKey::Backspace);  // removes the whole "é"
    EXPECT_EQ(field->text(), "h");
    // After "h" there is room for four more: "ell" goes in, the line break is dropped, "o" fills
    // the limit and the rest is cut.
    TextEntry::Commit("ell\no world");  // no control characters; the limit is 5 code points
    EXPECT_EQ(field->text(), "hello");
    TextEntry::Commit("<co");
    EXPECT_EQ(field->text(), "hello");
    TextEntry::Key(TextEntryKey::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(TextEntry::active());
    EXPECT_EQ(ended, (std::vector<std::string>{"hello"}));
    // Two commits and a backspace. The composed text and the commit refused by the full field do
    // not count as changes.
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(hint->enabled());
}

// All three events are handled in one Frame and in the order they were pushed: "ok", then "o",
// then the edit ends with "o".
TEST_F(InputFieldTest, TakesWhatTheWindowQueued) {
    Tap({150, 120});
    EXPECT_TRUE(TextInput::active());  // the window's text input is on while editing
    TextInput::Push({TextInputEvent::Kind::Text, "ok"});
    TextInput::Push({TextInputEvent::Kind::Backspace, {}});
    TextInput::Push({TextInputEvent::Kind::Submit, {}});
    Frame();
    EXPECT_EQ(ended, (std::vector<std::string>{"o"}));
    EXPECT_FALSE(TextInput::active());
}

TEST_F(InputFieldTest, EscapeRestoresAndTapElsewhereEnds) {
    field->SetText("ab");
    Tap({150, 120});
    TextEntry::Commit("c");
    // Drops the "c" and goes back to the text from before the edit. This also ends the edit, so
    // onEndEdit reports "ab".
    TextEntry::Key(TextEntryKey::Escape);
    EXPECT_EQ(field->text(), "ab");
    Tap({150, 120});
    // Brings the text to exactly 5 characters, so the limit does not cut the tag.
    TextEntry::Commit("<b>");  // markup typed by the user stays text
    EXPECT_EQ(field->text(), "ab<b>");
    // The generated text is read after a frame, once the label has been laid out again.
    Frame();
    EXPECT_EQ(label->cachedTextGenerator().visibleText(), "ab<b>");
    Tap({600, 500});  // selecting nothing ends the edit
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"ab", "ab<b>"}));
}

// The keyboard keeps text of its own: the field's limit of 5 does not apply to it, and "hi there"
// loses only its last letter to the backspace.
TEST_F(InputFieldTest, OnScreenKeyboardTakesOverTheInput) {
    Tap({150, 120});
    auto keyboard = OnScreenKeyboard::Open();
    EXPECT_FALSE(field->isFocused());  // the keyboard took the input away: the edit ended
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_TRUE(OnScreenKeyboard::visible());
    TextEntry::Commit("hi there");
    TextEntry::Key(TextEntryKey::Backspace);
    TextEntry::Key(TextEntryKey::Return);
    EXPECT_EQ(keyboard->status(), OnScreenKeyboard::Status::Done);
    EXPECT_EQ(keyboard->text(), "hi ther");
    EXPECT_FALSE(OnScreenKeyboard::visible());
    // A finished keyboard takes no more input, so its result stays as it was.
    TextEntry::Commit("late");
    EXPECT_EQ(keyboard->text(), "hi ther");
    auto second = OnScreenKeyboard::Open("x");
    auto third = OnScreenKeyboard::Open();
    // Opening the third keyboard takes the input from the second, which ends without being done or
    // canceled.
    EXPECT_EQ(second->status(), OnScreenKeyboard::Status::LostFocus);
    TextEntry::Key(TextEntryKey::Escape);
    EXPECT_EQ(third->status(), OnScreenKeyboard::Status::Canceled);
}

// The track spans x 100..300 for values 0..10, so x 150 gives 2.5, rounded to 3, and x 250 gives
// 7.5, rounded to 8.
TEST_F(UITest, SliderFollowsThePointer) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* track = MakeRect(canvas, "slider", {100, 100, 200, 20});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->SetTargetGraphic(track->gameObject()->AddComponent<Image>());
    RectTransform* fillArea = CreateUIRect("fill area", track);
    fillArea->StretchToParent();
    RectTransform* fill = CreateUIRect("fill", fillArea);
    // No width of its own: the fill's width comes from its anchors alone, which the slider moves
    // with the value.
    fill->Set({0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    slider->SetFillRect(fill);
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Down({150, 110});                     // a quarter along
    EXPECT_FLOAT_EQ(slider->value(), 3);  // 2.5 rounds to a whole number
    Move({250, 110});                     // dragging starts at once: no threshold on a slider
    EXPECT_FLOAT_EQ(slider->value(), 8);
    Move({500, 110});  // beyond the end
    Up({500, 110});
    EXPECT_FLOAT_EQ(slider->value(), 10);
    // One event per change of value: releasing at the same place adds none.
    EXPECT_EQ(values, (std::vector<float>{3, 8, 10}));
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 1);
    slider->SetValue(5);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.5f);
    // Half of the 200 wide track.
    EXPECT_FLOAT_EQ(fill->size().x, 100);
}

// With 600 of content in a 200 high view, 400 is hidden. Position 1 is the top at offset 0,
// position 0 the bottom at 400, and 0.5 gives 200.
TEST_F(UITest, ScrollViewNormalizedPositionAndSpringBack) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* view = MakeRect(canvas, "view", {100, 100, 200, 200});
    view->gameObject()->AddComponent<Image>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->inertia = false;
    RectTransform* content = CreateUIRect("content", view);
    content->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 600});  // top-aligned, three views tall
    scroll->SetContent(content);
    Frame();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // at the top
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 400);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 200);

    // Pulled down past the top, elastically: less than the finger moved, then back to the top.
    scroll->SetVerticalNormalizedPosition(1);
    Down({200, 200});
    Move({200, 160});
    Move({200, 120});
    const float pulled = content->anchoredPosition().y;
    EXPECT_LT(pulled, 0);
    // The finger went down 80 in all, from 200 to 120.
    EXPECT_GT(pulled, -80);
    Up({200, 120});
    // Gives the spring time to settle; it nears the top gradually, hence the wide tolerance below.
    Frame(120);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);

    scroll->movementType = ScrollRect::MovementType::Clamped;
    Down({200, 200});
    Move({200, 100});
    Up({200, 100});
    // One frame will do here, since clamped content has no overshoot to spring back from.
    Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3);
}

}  // namespace
