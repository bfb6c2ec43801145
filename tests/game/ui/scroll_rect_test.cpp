/*
 * Drives a scrolling list that reuses a fixed pool of cells, and checks its offsets, states and
 * cell numbers after drags, taps, button clicks, direct moves and count changes. MakeList builds
 * the list but leaves Initialize to the test, so that layout and clamping can be chosen first;
 * SetRealElementsCount then gives the list its items. Pointer events are sent by hand and time
 * passes only through Frame, so a motion can be examined at any step. Cells are 100 units wide,
 * and scrolling forward makes the content offset negative.
 */
#include "game/ui/scroll_rect_ui_behaviour.h"

#include <gtest/gtest.h>

#include <random>

#include "game/progression/tutorial_manager.h"
#include "tests/game/ui/widget_fixture.h"

namespace {

using farm::ScrollRectElementUIBehaviour;
using farm::ScrollRectUIBehaviour;
using State = ScrollRectUIBehaviour::State;

// Counts how often the list gives a cell a number, which lets a test tell a refilled cell from one
// that was only moved. The base class still receives the number, so the cell behaves as it would
// without the counter.
class CountingElement : public ScrollRectElementUIBehaviour {
public:
    int fills = 0;
    int lastFilled = -1000;
    void OnVirtualNumberSet(int v) override {
        ScrollRectElementUIBehaviour::OnVirtualNumberSet(v);
        ++fills;
        lastFilled = v;
    }
};

// Holds the list builder, the simulated gestures and the pool check that the tests share.
class ScrollRectTest : public WidgetTest {
protected:
    // Sixty of these steps make one second, so Frame(120, SMALL_DT) gives a motion two seconds to
    // settle.
    static constexpr float SMALL_DT = 1.0f / 60.0f;

    // A horizontal list 400 wide showing `columns` x `rows` cells of 100 x 100.
    ScrollRectUIBehaviour* MakeList(
        int columns = 4, int rows = 1, bool withElement = true,
        ScrollRectUIBehaviour::Fill fill = ScrollRectUIBehaviour::Fill::Horizontal) {
        engine::RectTransform* canvas = MakeCanvas();
        // Columns run along the scrolling axis, so a vertical list swaps the two: 4 x 1 is 400 x
        // 100 when horizontal and 100 x 400 when vertical.
        const engine::Vector2 size(
            100.0f * static_cast<float>(fill == ScrollRectUIBehaviour::Fill::Vertical ? rows : columns),
            100.0f * static_cast<float>(fill == ScrollRectUIBehaviour::Fill::Vertical ? columns : rows));
        engine::RectTransform* rt = MakeRect(canvas, "list", size);
        engine::RectTransform* content = MakeRect(rt, "content", size);
        engine::RectTransform* row = MakeRect(rt, "row", {100, 100});
        if (withElement) row->gameObject()->AddComponent<CountingElement>();
        // The template sits inside the list, so it is switched off to keep it from appearing as a
        // cell of its own.
        row->gameObject()->SetActive(false);
        auto* list = rt->gameObject()->AddComponent<ScrollRectUIBehaviour>();
        list->contentRectTransform = content;
        list->elementTemplate = row->gameObject();
        list->fill = fill;
        list->elementsCount = {columns, rows};
        backward = MakeRect(canvas, "back", {50, 50})->gameObject()->AddComponent<engine::Button>();
        forward = MakeRect(canvas, "next", {50, 50})->gameObject()->AddComponent<engine::Button>();
        list->backwardButton = backward;
        list->forwardButton = forward;
        return list;
    }
    // The cast is unchecked, so this fits only lists whose template carries a CountingElement. An
    // index outside the pool gives null.
    static CountingElement* At(ScrollRectUIBehaviour* list, int i) {
        return static_cast<CountingElement*>(list->GetElement(i));
    }
    // Plays a whole gesture, from press to release; a negative dx scrolls forward. The frame
    // between the move and the release gives the list elapsed time from which to measure a speed,
    // so with inertia set it can go on gliding afterwards.
    void Drag(ScrollRectUIBehaviour* list, float dx) {
        engine::PointerEventData e;
        list->OnInitializePotentialDrag(e);
        list->OnBeginDrag(e);
        e.delta = {dx, 0};
        list->OnDrag(e);
        Frame(1, SMALL_DT);
        list->OnPointerUp(e);
        list->OnEndDrag(e);
    }
    // A press and release with no drag events between them.
    static void Tap(ScrollRectUIBehaviour* list) {
        engine::PointerEventData e;
        list->OnInitializePotentialDrag(e);
        list->OnPointerUp(e);
    }
    // The pool invariant: consecutive positions; every shown element shows its own position.
    static void ExpectPoolInvariant(ScrollRectUIBehaviour* list, const std::string& where) {
        // Hidden cells must still keep their place in the row of positions, but only shown ones
        // are held to their numbers. The asserts leave this helper alone, not the calling test, so
        // a caller that must stop has to ask HasFatalFailure.
        for (int i = 0; i < list->elementCount(); ++i) {
            ScrollRectElementUIBehaviour* e = list->GetElement(i);
            ASSERT_NE(e, nullptr) << where;
            if (i > 0) {
                ASSERT_EQ(e->positionNumber(), list->GetElement(i - 1)->positionNumber() + 1) << where;
            }
            if (e->gameObject()->activeSelf()) {
                ASSERT_EQ(e->virtualNumber(), e->positionNumber()) << where << " element " << i;
                ASSERT_LT(e->realNumber(), list->realElementsCount()) << where;
            }
        }
    }

    // Both buttons belong to the list built last; another MakeList call in the same test replaces
    // them.
    engine::Button* backward = nullptr;
    engine::Button* forward = nullptr;
};

TEST_F(ScrollRectTest, EmptyListShowsNothingAndHidesItsButtons) {
    ScrollRectUIBehaviour* list = MakeList(2, 2);
    list->Initialize();
    EXPECT_EQ(list->elementCount(), 8);  // (2 visible + 2 spare lines) x 2
    list->SetRealElementsCount(0);
    for (int i = 0; i < list->elementCount(); ++i) EXPECT_FALSE(At(list, i)->gameObject()->activeSelf());
    EXPECT_EQ(list->pageNumber(), 1);
    EXPECT_EQ(list->loopPagesCount(), 1);
    // The loop length is rounded up to whole lines and is never less than one, so with two rows
    // even an empty list reports 2.
    EXPECT_EQ(list->loopElementsCount(), 2);
    EXPECT_FALSE(backward->gameObject()->activeSelf());
    EXPECT_FALSE(forward->gameObject()->activeSelf());
}

TEST_F(ScrollRectTest, CountPlacesAndNumbersTheVisibleLinesPlusOne) {
    ScrollRectUIBehaviour* list = MakeList();
    list->Initialize();
    list->SetRealElementsCount(10);
    EXPECT_FALSE(At(list, 0)->gameObject()->activeSelf());  // the spare line before the view
    // The pool has 4 + 2 = 6 cells. Index 0 waits before the view, and 1 to 5 show items 0 to 4
    // centred at 50 to 450, the last one just beyond the 400-wide view.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(At(list, i)->gameObject()->activeSelf());
        EXPECT_EQ(At(list, i)->realNumber(), i - 1);
        EXPECT_FLOAT_EQ(At(list, i)->positionX(), 50 + 100.0f * static_cast<float>(i - 1));
    }
    EXPECT_FLOAT_EQ(list->boundsMaxX(), 0);
    // Ten items take 1000 units and the view shows 400, so the content can travel 600.
    EXPECT_FLOAT_EQ(list->boundsMinX(), -600);
    EXPECT_TRUE(forward->gameObject()->activeSelf());
    EXPECT_FALSE(backward->gameObject()->activeSelf());
    // A list that fits its view does not move when dragged.
    list->SetRealElementsCount(3);
    EXPECT_FLOAT_EQ(list->boundsMinX(), list->boundsMaxX());
    Drag(list, -80);
    EXPECT_FLOAT_EQ(list->contentOffsetX(), 0);
}

TEST_F(ScrollRectTest, DraggingRecyclesElementsAndRefillsOnlyAtLineBoundaries) {
    ScrollRectUIBehaviour* list = MakeList();
    list->Initialize();
    list->SetRealElementsCount(10);
    int fillsBefore = 0;
    // The baseline is taken after the count is set, because setting it already fills cells.
    for (int i = 0; i < list->elementCount(); ++i) fillsBefore += At(list, i)->fills;
    engine::PointerEventData e;
    list->OnInitializePotentialDrag(e);
    list->OnBeginDrag(e);
    e.delta = {-250, 0};
    list->OnDrag(e);
    // 250 units are 2.5 cells and tempK reads 3. The next 10 units make 2.6, which crosses no
    // line. All of this happens inside OnDrag, with no frame run.
    EXPECT_EQ(list->tempK(), 3);
    EXPECT_EQ(list->state(), State::Drag);
    ExpectPoolInvariant(list, "after the drag");
    ScrollRectElementUIBehaviour* shown = list->GetElementByRealNumber(3);
    ASSERT_NE(shown, nullptr);
    EXPECT_FLOAT_EQ(shown->positionX(), 50 + 300 - 250);
    int fills = 0;
    for (int i = 0; i < list->elementCount(); ++i) fills += At(list, i)->fills;
    e.delta = {-10, 0};  // inside the same line: only moved, not refilled
    list->OnDrag(e);
    int fillsAfter = 0;
    for (int i = 0; i < list->elementCount(); ++i) fillsAfter += At(list, i)->fills;
    EXPECT_GT(fills, fillsBefore);
    EXPECT_EQ(fillsAfter, fills);
}

TEST_F(ScrollRectTest, PoolInvariantHoldsAfterRandomScrolling) {
    for (auto clampMode : {ScrollRectUIBehaviour::Clamp::Default, ScrollRectUIBehaviour::Clamp::Elastic,
                           ScrollRectUIBehaviour::Clamp::Looped}) {
        for (bool paged : {false, true}) {
            // Each of the six combinations builds its own list and generator, so no scroll
            // position or motion is carried over. The seed is fixed, so the op number in a failure
            // message can be reached again.
            Reset();
            engine::UISystem::Install();
            ScrollRectUIBehaviour* list = MakeList(3, 2);
            list->pages = paged;
            list->clamp = clampMode;
            list->inertia = 0.2f;
            list->snap = ScrollRectUIBehaviour::Snap::Distance;
            list->snapVelocity = 50;
            list->Initialize();
            list->SetRealElementsCount(23);
            std::mt19937 rng(7);
            for (int op = 0; op < 300; ++op) {
                const int kind = static_cast<int>(rng() % 10);
                if (kind < 5) {
                    // The remainder is cast to int before 300 is taken away, since the unsigned
                    // value would wrap below zero. The result runs from -300 to 299.
                    Drag(list, static_cast<float>(static_cast<int>(rng() % 600) - 300));
                } else if (kind == 5) {
                    // Indexes are drawn for the first count of 23, while kind 7 may have shortened
                    // the list since, so targets beyond its end, such as item 22 of 5, are tried
                    // too.
                    list->MoveToElement(static_cast<int>(rng() % 23), rng() % 2 == 0);
                } else if (kind == 6) {
                    list->Move(rng() % 2 == 0 ? 1 : -1);
                } else if (kind == 7) {
                    list->dontScrollToStartOnReset = rng() % 2 == 0;
                    list->SetRealElementsCount(static_cast<int>(rng() % 30));  // also in mid-motion
                } else {
                    Frame(static_cast<int>(rng() % 20) + 1, SMALL_DT);
                }
                ExpectPoolInvariant(list, "clamp " + std::to_string(static_cast<int>(clampMode)) + " paged " +
                                              std::to_string(paged) + " op " + std::to_string(op) + " kind " +
                                              std::to_string(kind));
                // A failed assert in the helper only returned from the helper; without this the
                // remaining operations would run on a broken pool.
                if (HasFatalFailure()) return;
            }
            // With pages the pool is three pages of 3 x 2 cells, 18 in all; otherwise it is (3 + 2
            // spare lines) x 2 = 10.
            EXPECT_EQ(list->elementCount(), paged ? 18 : 10);  // never created or destroyed
        }
    }
}

TEST_F(ScrollRectTest, CountChangeStopsMotionAndReturnsToTheStart) {
    ScrollRectUIBehaviour* list = MakeList();
    list->inertia = 0.5f;
    list->Initialize();
    list->SetRealElementsCount(20);
    engine::PointerEventData e;
    list->OnInitializePotentialDrag(e);
    list->OnBeginDrag(e);
    e.delta = {-40, 0};
    list->OnDrag(e);
    Frame(1, SMALL_DT);  // measured speed
    list->OnEndDrag(e);
    EXPECT_EQ(list->state(), State::Inertia);
    Frame(1, SMALL_DT);
    // The list is still gliding here, so the new count has to end the motion as well as reset the
    // place.
    list->SetRealElementsCount(15);
    EXPECT_EQ(list->state(), State::None);
    EXPECT_EQ(list->velocity(), 0);
    EXPECT_FLOAT_EQ(list->contentOffsetX(), list->offStartX());
    // With dontScrollToStartOnReset a shorter list keeps its place, pulled inside the new bounds.
    list->dontScrollToStartOnReset = true;
    // Item 14 cannot reach the start of the view: 15 items take 1500 units, less the 400 shown, so
    // the move ends at -1100. With 8 items the limit becomes -(800 - 400) = -400, and the offset
    // is pulled there at once.
    list->MoveToElement(14, true);
    Frame(60, SMALL_DT);
    EXPECT_NEAR(list->contentOffsetX(), -1100, 1.0f);
    list->SetRealElementsCount(8);
    EXPECT_FLOAT_EQ(list->contentOffsetX(), -400);
    ExpectPoolInvariant(list, "after the shorter count");
}

TEST_F(ScrollRectTest, LoopedListLeavesEmptySlotsInEveryCycle) {
    ScrollRectUIBehaviour* list = MakeList(3, 2);
    list->clamp = ScrollRectUIBehaviour::Clamp::Looped;
    list->Initialize();
    list->SetRealElementsCount(5);
    // Five items in two rows need three lines, so a cycle has 6 slots and slot 5 is empty. Numbers
    // wrap by 6 and never come out negative: -1 gives 5 and -2 gives 4.
    EXPECT_EQ(list->loopElementsCount(), 6);
    EXPECT_EQ(list->GetRealNumber(5), 5);
    EXPECT_EQ(list->GetRealNumber(-1), 5);
    EXPECT_EQ(list->GetRealNumber(-2), 4);
    EXPECT_EQ(list->GetRealNumber(-6), 0);
    // Scrolled back past the first item: the line before it shows item 4 and an empty slot.
    Drag(list, 50);
    ExpectPoolInvariant(list, "looped back");
    // Stays false if no cell stands at position -2, so the final check also proves that the pool
    // reached the line before the start.
    bool item4 = false;
    for (int i = 0; i < list->elementCount(); ++i) {
        ScrollRectElementUIBehaviour* el = list->GetElement(i);
        if (el->positionNumber() == -2) item4 = el->gameObject()->activeSelf() && el->realNumber() == 4;
        if (el->positionNumber() == -1) {
            EXPECT_FALSE(el->gameObject()->activeSelf());
        }
    }
    EXPECT_TRUE(item4);
}

TEST_F(ScrollRectTest, DragsAreRefusedInTutorialsDuringMovesAndWithoutSensitivity) {
    ScrollRectUIBehaviour* list = MakeList();
    list->Initialize();
    list->SetRealElementsCount(20);
    auto* tutorial = engine::GameObject::Create("Tutorial")->AddComponent<farm::TutorialManager>();
    tutorial->m_IsTutorial = true;
    Drag(list, -150);
    EXPECT_FLOAT_EQ(list->contentOffsetX(), 0);
    // Each obstacle is lifted before the next is tried, so every refusal has a single cause. For
    // the same reason the sensitivity is restored before the last drag, leaving only the check
    // method to refuse it.
    tutorial->m_IsTutorial = false;
    list->MoveToElement(10);
    Drag(list, -150);
    EXPECT_EQ(list->state(), State::Move);
    Frame(120, SMALL_DT);
    EXPECT_EQ(list->state(), State::None);
    const float arrived = list->contentOffsetX();
    list->sensitivity = {0, 0};
    Drag(list, -150);
    EXPECT_FLOAT_EQ(list->contentOffsetX(), arrived);
    list->IsInteractableCheckMethod = [] { return false; };
    list->sensitivity = {1, 1};
    Drag(list, -150);
    EXPECT_FLOAT_EQ(list->contentOffsetX(), arrived);
}

TEST_F(ScrollRectTest, TapWithInertiaStopsOrSnaps) {
    ScrollRectUIBehaviour* list = MakeList();
    list->inertia = 0.1f;
    list->Initialize();
    list->SetRealElementsCount(20);
    list->SetContentPositionX(-130);
    // A tap brings no speed, so with snap left at its default the inertia ends within one frame
    // and the list stays between lines.
    Tap(list);
    EXPECT_EQ(list->state(), State::Inertia);
    Frame(1, SMALL_DT);
    EXPECT_EQ(list->state(), State::None);
    struct Case {
        ScrollRectUIBehaviour::Snap snap;
        // From -130 the nearer line is -100, which Distance picks, while Direction goes on to
        // -200. From -170 Distance also ends at -200, being 30 units away rather than 70.
        float from, to;
    } cases[] = {{ScrollRectUIBehaviour::Snap::Direction, -130, -200},
                 {ScrollRectUIBehaviour::Snap::Distance, -130, -100},
                 {ScrollRectUIBehaviour::Snap::Distance, -170, -200}};
    for (const Case& c : cases) {
        list->snap = c.snap;
        list->snapVelocity = 1;
        list->SetContentPositionX(c.from);
        Tap(list);
        Frame(1, SMALL_DT);
        EXPECT_EQ(list->state(), State::Snap);
        Frame(120, SMALL_DT);
        EXPECT_NEAR(list->contentOffsetX(), c.to, 1.0f) << c.from;
        EXPECT_EQ(list->state(), State::None);
    }
}

TEST_F(ScrollRectTest, ElasticListOvershootsAndSpringsBack) {
    ScrollRectUIBehaviour* list = MakeList();
    list->clamp = ScrollRectUIBehaviour::Clamp::Elastic;
    list->outboundsSensitivityAnimationCurve = engine::AnimationCurve::Constant(0, 1, 0.5f);
    list->Initialize();
    // Three items fit in the view, so both bounds are equal and any drag leads out of them. The
    // curve is a constant 0.5, which turns 80 units into 40.
    list->SetRealElementsCount(3);
    engine::PointerEventData e;
    list->OnInitializePotentialDrag(e);
    list->OnBeginDrag(e);
    e.delta = {80, 0};
    list->OnDrag(e);
    EXPECT_FLOAT_EQ(list->contentOffsetX(), 40);  // damped by the curve
    list->OnEndDrag(e);
    EXPECT_EQ(list->state(), State::Elastic);
    Frame(60, SMALL_DT);
    EXPECT_EQ(list->state(), State::None);
    EXPECT_NEAR(list->contentOffsetX(), 0, 1.0f);
}

TEST_F(ScrollRectTest, PagingButtonsMoveOnePageAndIgnoreClicksInTransition) {
    ScrollRectUIBehaviour* list = MakeList(2, 1);
    list->pages = true;
    list->time = 0.5f;
    list->Initialize();
    list->SetRealElementsCount(7);
    // Seven items at two a page need four pages, the last holding item 6 alone. A page is 200
    // units, so the second click, had it counted, would have led to -400.
    EXPECT_EQ(list->pagesCount(), 4);
    forward->onClick.Invoke();
    forward->onClick.Invoke();  // ignored: a transition runs
    EXPECT_TRUE(list->isInTransition());
    Frame(2);
    EXPECT_FALSE(list->isInTransition());
    EXPECT_EQ(list->pageNumber(), 2);
    EXPECT_FLOAT_EQ(list->contentOffsetX(), -200);
    EXPECT_TRUE(backward->gameObject()->activeSelf());
    ExpectPoolInvariant(list, "after a page");
    list->MoveToPage(4);  // several pages at once
    // Completes the move without running a frame. The jump skips pages, so the pool has to be
    // renumbered for the last one, which the lookup of item 6 confirms.
    list->MoveFinish();
    EXPECT_EQ(list->pageNumber(), 4);
    EXPECT_FALSE(forward->gameObject()->activeSelf());
    ExpectPoolInvariant(list, "after a jump");
    EXPECT_TRUE(list->GetElementByRealNumber(6) != nullptr);
}

TEST_F(ScrollRectTest, MoveToElementTargetsAreClampedUnlessLooped) {
    ScrollRectUIBehaviour* list = MakeList();
    list->Initialize();
    list->SetRealElementsCount(10);
    list->MoveToElement(9, true);
    Frame(30, SMALL_DT);
    EXPECT_NEAR(list->contentOffsetX(), -600, 1.0f);  // the last first line, not item 9 at the start
    ScrollRectUIBehaviour* looped = MakeList();
    looped->clamp = ScrollRectUIBehaviour::Clamp::Looped;
    looped->Initialize();
    looped->SetRealElementsCount(10);
    looped->MoveToElement(9, true);
    Frame(30, SMALL_DT);
    // A looped list has no last line to stop at, so item 9 comes to the start at -900. The move
    // runs forward, although +100 would show the same item one step back.
    EXPECT_NEAR(looped->contentOffsetX(), -900, 1.0f);
    ExpectPoolInvariant(looped, "looped move");
}

TEST_F(ScrollRectTest, BadCountsAndIndexesAreLoggedNotFatal) {
    ScrollRectUIBehaviour* zero = MakeList(0, 0);
    zero->Initialize();  // counts taken as 1
    // One visible line and two spare ones in a single row give 3 cells, so 3 is the first index
    // past the end.
    EXPECT_EQ(zero->elementCount(), 3);
    zero->SetRealElementsCount(-4);
    EXPECT_EQ(zero->realElementsCount(), 0);
    EXPECT_EQ(zero->GetElement(3), nullptr);
    EXPECT_EQ(zero->GetElement(-1), nullptr);
    ScrollRectUIBehaviour* bare = MakeList(4, 1, false);  // the template has no element component
    bare->Initialize();
    // With no element component on the template the pool stays empty, and the calls that follow
    // must cope with having no cells at all.
    EXPECT_EQ(bare->elementCount(), 0);
    bare->SetRealElementsCount(10);
    Drag(bare, -150);
    bare->Move(1);
    bare->MoveToElement(5);
    Frame(10, SMALL_DT);
    EXPECT_EQ(bare->pageNumber(), 1);
    EXPECT_EQ(bare->firstElementOnPage(), nullptr);
}

}  // namespace
