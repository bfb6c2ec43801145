/*
 * Tests the number picker, the group of draggable cells, the touch particles and the on-screen
 * keyboard by calling their handlers directly or by feeding pointer and text input to the engine.
 * Fixtures build the widgets under a canvas and wire their references; the tests then read values,
 * texts, button states and recorded calls. The drag tests extend the same fixture with five cells
 * that share one group, so a drag of one cell can be checked on the others. Several features
 * report through a manager or a static switch, so those tests create the manager first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/input.h"
#include "engine/render/particles.h"
#include "game/core/localization_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/progression/tutorial_manager.h"
#include "game/records/records.h"
#include "game/ui/input_range_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/target_ui_behaviour.h"
#include "game/ui/touch_particles.h"
#include "game/ui/ui_manager.h"
#include "tests/game/ui/widget_fixture.h"

namespace {

using farm::DragDropElementUIBehaviour;
using farm::InputRangeUIBehaviour;

class InputWidgetsTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        canvas = MakeCanvas();
    }
    // Builds a picker with its text and both buttons but does not call Initialize(). Tests that
    // click a button or hold it down call that themselves, after setting options such as the step
    // and the delay.
    InputRangeUIBehaviour* MakeRange() {
        auto* r = MakeRect(canvas, "range")->gameObject()->AddComponent<InputRangeUIBehaviour>();
        r->text = MakeRect(canvas, "value")->gameObject()->AddComponent<engine::Text>();
        // Walks over the addresses of the two button fields, so that one body creates and assigns
        // both buttons.
        for (auto* slot : {&r->decButton, &r->incButton}) {
            engine::RectTransform* rt = MakeRect(canvas, "button", {50, 50});
            auto* b = rt->gameObject()->AddComponent<engine::Button>();
            auto* t = rt->gameObject()->AddComponent<farm::TargetUIBehaviour>();
            // The link goes both ways: the graphic knows its button, and the button returns the
            // graphic from targetGraphic(), which Target() relies on.
            t->selectable = b;
            b->SetTargetGraphic(t);
            *slot = b;
        }
        return r;
    }
    // The static_cast is valid only for buttons made by MakeRange(), whose target graphic is a
    // TargetUIBehaviour. A button with another kind of graphic would give undefined behaviour.
    static farm::TargetUIBehaviour* Target(engine::Button* b) {
        return static_cast<farm::TargetUIBehaviour*>(b->targetGraphic());
    }
    engine::RectTransform* canvas = nullptr;
};

TEST_F(InputWidgetsTest, RangeDefaultsClampingAndGreyedButtons) {
    InputRangeUIBehaviour* r = MakeRange();
    r->defaultValue = InputRangeUIBehaviour::DefaultValue::Middle;
    // The middle of 1 and 10 is 5.5, which comes out as 5.
    r->Set(1, 10);
    EXPECT_EQ(r->inputValue(), 5);
    EXPECT_EQ(r->text->text(), "5/10");
    r->defaultValue = InputRangeUIBehaviour::DefaultValue::Start;
    // A start value beyond the range is clamped to it, so 20 becomes 10.
    r->start = 20;
    r->Set(1, 10);
    EXPECT_EQ(r->inputValue(), 10);

    r->hasGrayscale = true;
    // 99 clamps to 10, the upper bound, where plus has nothing left to do and is disabled. At the
    // lower bound the same happens to minus.
    r->SetInputValue(99);
    EXPECT_EQ(r->inputValue(), 10);
    EXPECT_FALSE(r->incButton->interactable());
    EXPECT_TRUE(r->decButton->interactable());
    r->SetInputValue(-3);
    EXPECT_EQ(r->inputValue(), 1);
    // The previous value is the clamped 10, not the 99 that was asked for.
    EXPECT_EQ(r->prevValue(), 10);
    EXPECT_FALSE(r->decButton->interactable());
    EXPECT_TRUE(r->incButton->interactable());
}

TEST_F(InputWidgetsTest, HoldingPlusRepeatsFasterUpToTheCap) {
    InputRangeUIBehaviour* r = MakeRange();
    r->step = 2;
    r->delay = 0.5f;
    r->limitK = 5;
    r->Initialize();
    r->Set(0, 1000);
    std::vector<int> seen;
    // Attached after Set(), so the list holds only the changes made by the hold.
    r->OnValueChanged = [&](int v) { seen.push_back(v); };
    // The argument is the total time held, not the time since the last call. Thirteen calls give
    // seven changes, because those at odd quarter seconds fall between two repeats. The step of 2
    // is multiplied by 1, 1, 2, 3, 4, 5 and 5, where limitK stops the growth. Quarters are exact
    // in floating point, so the sum does not drift.
    for (float t = 0; t <= 3.01f; t += 0.25f) Target(r->incButton.Get())->OnHoldAction(t);
    // +2 at once, +2 after 0.5 s, +4 after 1 s, +6 after 1.5 s, then at most +10 per half second.
    EXPECT_EQ(seen, (std::vector<int>{2, 4, 8, 14, 22, 32, 42}));
}

TEST_F(InputWidgetsTest, PlainClicksStepOnceAndKeysShowTheirTexts) {
    engine::GameObject::Create("Localization")->AddComponent<farm::LocalizationManager>();
    InputRangeUIBehaviour* r = MakeRange();
    r->Initialize();
    r->Set(0, 9);
    r->incButton->onClick.Invoke();
    EXPECT_EQ(r->inputValue(), 2);
    r->decButton->onClick.Invoke();
    // The second click on minus ends at 0, the lower bound of the range.
    r->decButton->onClick.Invoke();
    EXPECT_EQ(r->inputValue(), 0);
    // Keys turn the value into an index, so three keys give a maximum of 2. The localization
    // manager has been given no texts, which is why the key appears in its MissingText() form.
    r->SetKeys({"KEY_ONE", "KEY_TWO", "KEY_THREE"});
    EXPECT_EQ(r->max(), 2);
    EXPECT_EQ(r->text->text(), farm::LocalizationManager::MissingText("KEY_ONE"));
}

TEST_F(InputWidgetsTest, KeysAndIconsAreInPlaceBeforeTheValueIsFirstShown) {
    engine::GameObject::Create("Localization")->AddComponent<farm::LocalizationManager>();
    InputRangeUIBehaviour* r = MakeRange();
    std::vector<std::string> shown;
    // Reads the label at the moment of the report. If the value were reported before the keys were
    // stored, the first entry would be a number rather than the key's text, and a second report
    // would make the list too long.
    r->OnValueChanged = [&](int) { shown.push_back(r->text->text()); };
    r->SetKeys({"KEY_ONE", "KEY_TWO", "KEY_THREE"});
    EXPECT_EQ(shown, std::vector<std::string>{farm::LocalizationManager::MissingText("KEY_ONE")});
    shown.clear();
    r->defaultValue = InputRangeUIBehaviour::DefaultValue::Max;
    // Two icons give the indices 0 and 1, and the Max default picks 1.
    r->SetIcons({"coins", "ruby"});
    EXPECT_EQ(r->inputValue(), 1);
    EXPECT_EQ(shown, std::vector<std::string>{"1/1"});  // the keys are gone with the icons
}

TEST_F(InputWidgetsTest, TheChosenItemShowsInTheImageTextAndLinkedCell) {
    InputRangeUIBehaviour* r = MakeRange();
    r->itemImage = MakeRect(canvas, "icon")->gameObject()->AddComponent<engine::Image>();
    r->itemText = MakeRect(canvas, "name")->gameObject()->AddComponent<engine::Text>();
    engine::RectTransform* cellRoot = MakeRect(canvas, "cell");
    auto* cell = cellRoot->gameObject()->AddComponent<farm::ItemCountElementUIBehaviour>();
    cell->itemImage = MakeRect(cellRoot, "cellIcon")->gameObject()->AddComponent<engine::Image>();
    // The linked cell is a separate widget that the picker keeps up to date with the chosen item
    // and the current value as its count.
    r->itemCountElementUIBehaviour = cell;
    r->SetNameId("agro_corn");
    // This is the first choice, so there is no earlier item to report.
    EXPECT_FALSE(r->prevNameId().has_value());
    EXPECT_TRUE(r->itemImage->gameObject()->activeSelf());
    // No localization manager exists in this test, and the text shows the id itself.
    EXPECT_EQ(r->itemText->text(), "agro_corn");
    r->Set(1, 10);
    // Changing only the number must reach the cell too: its count follows to 4 while the item
    // stays the same.
    r->SetInputValue(4);
    ASSERT_TRUE(cell->item().has_value());
    EXPECT_EQ(cell->item()->name_id, "agro_corn");
    EXPECT_EQ(cell->item()->count, 4);
    EXPECT_EQ(r->item().name_id, "agro_corn");
    EXPECT_EQ(r->item().count, 4);
    // Choosing no item hides the picture and the name, and the item just left becomes the previous
    // one.
    r->SetNameId(std::nullopt);
    EXPECT_EQ(r->prevNameId(), "agro_corn");
    EXPECT_FALSE(r->itemImage->gameObject()->activeSelf());
    EXPECT_FALSE(r->itemText->gameObject()->activeSelf());
}

TEST_F(InputWidgetsTest, WithAHoldDelayTheItemPictureGuidesToTheItemsSource) {
    engine::GameObject* managers = engine::GameObject::Create("managers");
    managers->AddComponent<farm::UIManager>();
    auto* tutorial = managers->AddComponent<farm::TutorialManager>();
    for (float delay : {0.0f, 0.5f}) {
        InputRangeUIBehaviour* r = MakeRange();
        // Set before Initialize(), as the delay decides whether a click on the picture leads to
        // the tutorial's help.
        r->delay = delay;
        r->itemImageButton = MakeRect(canvas, "picture")->gameObject()->AddComponent<engine::Button>();
        r->Initialize();
        r->SetNameId("agro_corn");
        r->itemImageButton->onClick.Invoke();
    }
    // Both rounds click a picture of the same item, so help shown in the round without a delay
    // would appear as a second entry.
    EXPECT_EQ(tutorial->helpShownFor, std::vector<std::string>{"agro_corn"});  // only with the delay
}

TEST_F(InputWidgetsTest, TheKeyboardsOnScreenSwitchDrivesTheDebugCurtain) {
    auto* ui = engine::GameObject::Create("managers")->AddComponent<farm::UIManager>();
    auto* curtain = MakeRect(canvas, "debug")->gameObject()->AddComponent<engine::Image>();
    curtain->SetEnabled(false);
    ui->curtainDebug = curtain;
    EXPECT_FALSE(farm::ScreenKeyboard::isOnGUIEnabled());
    // The switch is static and is given no curtain; it has to reach the one assigned to the UI
    // manager.
    farm::ScreenKeyboard::SetOnGUIEnabled(true);
    EXPECT_TRUE(farm::ScreenKeyboard::isOnGUIEnabled());
    EXPECT_TRUE(curtain->enabled());
    // Also puts the static switch back to off, the state this test expects at its start.
    farm::ScreenKeyboard::SetOnGUIEnabled(false);
    EXPECT_FALSE(curtain->enabled());
}

class DragDropTest : public InputWidgetsTest {
protected:
    // Lays out five cells in a row, each in its own slot, with index i equal to its place in
    // elements. Element 2 is in the centre.
    void SetUp() override {
        InputWidgetsTest::SetUp();
        // One vector shared by all the cells: each receives it in Initialize(), and through it a
        // dragged cell can move the others. The fixture itself adds nothing to it.
        group = std::make_shared<std::vector<engine::Ref<DragDropElementUIBehaviour>>>();
        for (int i = 0; i < 5; ++i) {
            engine::RectTransform* slot = MakeRect(canvas, "slot", {80, 80});
            // Gives x positions of -200, -100, 0, 100 and 200. The slot is placed before
            // ResetDefaultPosition() is called on its cell, so the home position is taken from the
            // final layout.
            slot->SetAnchoredPosition({-200.0f + 100.0f * static_cast<float>(i), 0});
            auto* e =
                MakeRect(slot, "cell", {80, 80})->gameObject()->AddComponent<DragDropElementUIBehaviour>();
            e->Initialize(i, group);
            e->ResetDefaultPosition(true);
            e->offset = 50;
            e->dropArea = MakeRect(canvas, "drop", {100, 100});
            // Each cell has its own drop area, but all of them lie at the same spot, 250 above the
            // centre cell.
            e->dropArea->SetAnchoredPosition({0, 250});
            elements.push_back(e);
        }
    }
    std::shared_ptr<std::vector<engine::Ref<DragDropElementUIBehaviour>>> group;
    std::vector<DragDropElementUIBehaviour*> elements;
};

TEST_F(DragDropTest, MembersTrailTheDraggedOneInOrder) {
    engine::PointerEventData e;
    elements[2]->OnBeginDrag(e);
    e.delta = {0, 100};
    elements[2]->OnDrag(e);
    const engine::Vector2 lead = elements[2]->goal();
    // Each pair is a cell and its rank in the trail. With cell 2 dragged, the cells to its right
    // come first and then those to its left, nearest first: 3, 4, 1, 0. Each rank adds one offset
    // of 50, so cell 0 trails by 200.
    for (auto [index, k] : {std::pair{3, 1}, {4, 2}, {1, 3}, {0, 4}})
        EXPECT_FLOAT_EQ(lead.y - elements[static_cast<size_t>(index)]->goal().y,
                        50.0f * static_cast<float>(k))
            << index;
    EXPECT_EQ(elements[0]->state(), DragDropElementUIBehaviour::State::Auto);
    EXPECT_TRUE(elements[2]->isDraging());
    // Another member is not idle: a new drag of it is ignored.
    elements[0]->OnBeginDrag(e);
    EXPECT_TRUE(elements[2]->isDraging());
}

TEST_F(DragDropTest, ReleaseOutsideTheDropAreaGlidesHomeAndInsideFliesTheIconsToTheMoveAreas) {
    auto* hud = engine::GameObject::Create("Hud")->AddComponent<farm::HudUIBehaviour>();
    std::vector<engine::RectTransform*> icons, dests;
    // Every cell gets an icon and a destination of its own, so that a recorded flight can be
    // traced back to its member.
    for (size_t i = 0; i < elements.size(); ++i) {
        engine::RectTransform* root = MakeRect(canvas, "requirement");
        auto* cell = root->gameObject()->AddComponent<farm::ItemProgressElementUIBehaviour>();
        icons.push_back(MakeRect(root, "icon"));
        cell->itemImage = icons.back()->gameObject()->AddComponent<engine::Image>();
        // Member 3 shows no item and sends no icon.
        cell->SetItem(i == 3 ? std::nullopt : std::optional(farm::records::Item("agro_wheat", 1)));
        elements[i]->itemProgressElementUIBehaviour = cell;
        dests.push_back(MakeRect(canvas, "dest"));
        elements[i]->moveArea = dests.back();
        elements[i]->flyTime = 0.8f;
    }
    int moved = 0;
    elements[2]->MoveCallback = [&] { ++moved; };
    engine::PointerEventData e;
    elements[2]->OnBeginDrag(e);
    // 120 is well short of the drop area at 250, so the release counts as a miss.
    e.delta = {0, 120};
    elements[2]->OnDrag(e);
    Frame(1, 1.0f / 60.0f);
    EXPECT_FALSE(elements[2]->canDrop());
    elements[2]->OnEndDrag(e);
    EXPECT_EQ(elements[2]->state(), DragDropElementUIBehaviour::State::Move);
    // One second in all, enough for the whole group to get home. The positions are compared
    // exactly, so the glide must end on the home position and not merely near it.
    Frame(60, 1.0f / 60.0f);
    for (auto* el : elements) {
        EXPECT_TRUE(el->isIdle());
        EXPECT_EQ(el->transform()->position().y, el->home().y);
    }
    EXPECT_TRUE(hud->flights.empty());
    EXPECT_FALSE(elements[2]->isLastDrop);

    elements[2]->OnBeginDrag(e);
    e.delta = {0, 250};  // into the drop area above the centre cell
    elements[2]->OnDrag(e);
    EXPECT_TRUE(elements[2]->canDrop());
    elements[2]->OnEndDrag(e);
    EXPECT_TRUE(elements[2]->isLastDrop);
    EXPECT_EQ(elements[2]->transform()->position().y, elements[2]->home().y);  // jumped home
    ASSERT_EQ(hud->flights.size(), 4u);
    // Flights are expected in index order, not in the order of the trail. Member 3 is left out, so
    // flight 3 belongs to member 4.
    const std::vector<size_t> members = {0, 1, 2, 4};
    for (size_t f = 0; f < members.size(); ++f) {
        const farm::HudUIBehaviour::Flight& flight = hud->flights[f];
        const size_t m = members[f];
        SCOPED_TRACE(m);
        EXPECT_EQ(flight.name_id, "agro_wheat");
        EXPECT_EQ(flight.from.Get(), icons[m]);
        EXPECT_EQ(flight.target.Get(), dests[m]);
        EXPECT_TRUE(flight.isAbove);
        EXPECT_FALSE(flight.hasSpread);
        EXPECT_TRUE(flight.withSize);
        EXPECT_TRUE(flight.mute);
        EXPECT_FLOAT_EQ(flight.flyTime, 0.8f);
        // Only member 0's arrival reports the move, through the dragged element's callback.
        EXPECT_EQ(static_cast<bool>(flight.callback), m == 0);
    }
    // The drop alone does not report the move. The test calls the callback of the first flight
    // itself, in place of an arrival, and the count goes to 1.
    EXPECT_EQ(moved, 0);
    hud->flights[0].callback();
    EXPECT_EQ(moved, 1);
}

TEST_F(InputWidgetsTest, TouchParticleRemovesItselfWhenItsEmissionIsOver) {
    engine::GameObject* root = engine::GameObject::Create("touches");
    auto* touch = root->AddComponent<farm::ParticleOnTouch>();
    engine::GameObject* source = engine::GameObject::Create("burst");
    auto* ps = source->AddComponent<engine::ParticleSystem>();
    ps->settings.duration = 0.5f;
    ps->settings.startLifetime = 0.25f;
    ps->settings.burstCount = 5;
    ps->settings.looping = true;  // a looping template still plays once per press
    ps->settings.playOnAwake = false;
    // The source is an inactive template; what appears on screen is a child added under the touch
    // object.
    source->SetActive(false);
    touch->m_particleEmitter = ps;
    engine::Input::PointerDown(0, {300, 200});
    // The press is only queued input until a frame runs; after it, one child stands at the
    // pointer's x position.
    Frame(1, 0.1f);
    ASSERT_EQ(root->transform()->childCount(), 1);
    EXPECT_FLOAT_EQ(root->transform()->GetChild(0)->position().x, 300);
    Frame(3, 0.1f);  // held: no new burst
    EXPECT_LE(root->transform()->childCount(), 1);
    // An emission of 0.5 s plus a particle lifetime of 0.25 s is over after 0.75 s. The frames so
    // far add up to 1.4 s, so the child must be gone although the pointer is still down.
    Frame(10, 0.1f);
    EXPECT_EQ(root->transform()->childCount(), 0);
    // Input is driven through static calls, so the press is released here and not left held when
    // the test ends.
    engine::Input::PointerUp(0, {300, 200});
    Frame(1, 0.1f);
}

TEST_F(InputWidgetsTest, ScreenKeyboardReportsTheTextWhenDone) {
    farm::ScreenKeyboard keyboard;
    EXPECT_FALSE(keyboard.isDone());
    EXPECT_EQ(keyboard.text(), "");
    keyboard.Open();
    EXPECT_TRUE(farm::ScreenKeyboard::visible());
    // The text and the Return key go to the engine's text entry, not to the keyboard object, so
    // Open() has to come first. Return completes the entry and hides the keyboard, and the text
    // remains readable afterwards.
    engine::TextEntry::Commit("hello");
    engine::TextEntry::Key(engine::TextEntryKey::Return);
    EXPECT_TRUE(keyboard.isDone());
    EXPECT_EQ(keyboard.text(), "hello");
    EXPECT_FALSE(farm::ScreenKeyboard::visible());
}

}  // namespace
