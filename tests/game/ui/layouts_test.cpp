/*
 * Checks where list and fan layouts put their elements, first on the plain calculators and then on
 * behaviours that move real children. The grid calculator takes a view size and a count of columns
 * and rows, fits the element size to them and turns an element's number into an anchored position.
 * The radial one spreads elements along an arc centred on the top. The behaviours count the active
 * children of a panel and feed that number to the calculators, so hidden children take no place.
 */
#include "game/ui/layouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/ui/image.h"
#include "tests/game/ui/widget_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector2Int;
using farm::LayoutUIEntity;
using farm::RadialLayoutUIEntity;

// Degrees in one radian. GetAngle and atan2 give radians, while the expected values are written in
// degrees.
constexpr float DEG = 57.29578f;

TEST(LayoutUIEntityTest, ElementsShrinkToKeepTheMinimumGap) {
    LayoutUIEntity grid({120, 60}, 0);
    grid.SetValues({300, 1000}, {3, 1});
    // Three elements of 120 need 360 but only 300 are there, so each shrinks to 100 and no gap is
    // left.
    EXPECT_FLOAT_EQ(grid.elementSize().x, 100);
    EXPECT_FLOAT_EQ(grid.elementSize().y, 50);  // proportions kept
    EXPECT_NEAR(grid.spaceX(), 0, 1e-4);
    LayoutUIEntity gapped({120, 60}, 10);
    gapped.SetValues({300, 1000}, {3, 1});
    // Each of the three columns takes 100, of which 10 goes to the gap. The step between elements,
    // offsetX, therefore stays 100.
    EXPECT_FLOAT_EQ(gapped.elementSize().x, 90);
    EXPECT_NEAR(gapped.spaceX(), 10, 1e-4);
    EXPECT_FLOAT_EQ(gapped.offsetX(), 100);
}

// Cell (column, row) of a grid of 100 x 100 cells without gaps.
std::pair<int, int> Cell(Vector2 p) {
    // Floor and not a plain cast, because elements before the first have negative coordinates:
    // -0.5 must give column -1, and a cast would give 0. Rows grow downwards while y grows
    // upwards, hence the minus.
    return {static_cast<int>(std::floor(p.x / 100)), static_cast<int>(std::floor(-p.y / 100))};
}

TEST(LayoutUIEntityTest, NumbersFillPagesOrLines) {
    LayoutUIEntity grid({100, 100}, 0);
    grid.SetValues({200, 200}, {2, 2});
    // Number n runs past both ends on purpose: 4 opens the next page or line, and -1 must land in
    // the last cell before the start instead of wrapping round.
    struct Case {
        bool verticalFill, verticalOrder;
        int n;
        std::pair<int, int> cell;
    } cases[] = {
        // Page by page (a horizontal list, pages side by side, rows filled first).
        {false, false, 0, {0, 0}},
        {false, false, 1, {1, 0}},
        {false, false, 2, {0, 1}},
        {false, false, 3, {1, 1}},
        {false, false, 4, {2, 0}},
        {false, false, -1, {-1, 1}},
        // Line by line (a horizontal list filled by columns).
        {false, true, 0, {0, 0}},
        {false, true, 1, {0, 1}},
        {false, true, 2, {1, 0}},
        {false, true, 3, {1, 1}},
        {false, true, 4, {2, 0}},
        {false, true, -1, {-1, 1}},
        // A vertical list filled by rows.
        {true, false, 3, {1, 1}},
        {true, false, -1, {1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cell(grid.GetAnchoredPosition(c.n, c.verticalFill, c.verticalOrder, 0)), c.cell)
            << c.verticalFill << c.verticalOrder << " n=" << c.n;
    // The content offset moves a horizontal list right and a vertical one up.
    EXPECT_EQ(grid.GetAnchoredPosition(0, false, false, -30), Vector2(20, -50));
    // The first cell's centre is at (50, -50), and with an offset of 30 it lands at -50 - 30 =
    // -80.
    EXPECT_EQ(grid.GetAnchoredPosition(0, true, true, 30), Vector2(50, -80));
}

TEST(LayoutUIEntityTest, CountsBelowOneAreTakenAsOne) {
    LayoutUIEntity grid({100, 100}, 0);
    // Zero columns and rows would otherwise end up as divisors and give infinite positions.
    grid.SetValues({200, 200}, {0, 0});
    EXPECT_EQ(grid.visibleElementsCount(), 1);
    const Vector2 p = grid.GetAnchoredPosition(3, false, false, 0);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    RadialLayoutUIEntity arc(false, {50, 50}, {100, 100}, 150, 0);
    arc.SetElementsCount(3);
    EXPECT_TRUE(std::isfinite(arc.GetAngle(0, 0, false)));
}

TEST(RadialLayoutUIEntityTest, ArcCentresItsElementsOnTheTop) {
    RadialLayoutUIEntity arc(false, {40, 40}, {200, 100}, 150, 5);
    arc.SetElementsCount(3);
    // The full arc of 150 degrees is for five elements, 30 each, so three take 90. Centred on the
    // top, that span starts at 90 - 45 = 45.
    EXPECT_NEAR(arc.viewAngle(), 90, 1e-3);
    EXPECT_NEAR(arc.startAngle(), 45, 1e-3);
    // Elements sit in the middle of their 30 degrees: the slots from 45 to 135 have centres 60, 90
    // and 120. The last argument reverses the direction.
    EXPECT_NEAR(arc.GetAngle(0, 0, false) * DEG, 120, 1e-3);
    EXPECT_NEAR(arc.GetAngle(2, 0, false) * DEG, 60, 1e-3);
    EXPECT_NEAR(arc.GetAngle(0, 0, true) * DEG, 60, 1e-3);
    // The radii differ, 200 across and 100 up, so the element at the top shows that the vertical
    // one is used for y.
    const Vector2 top = arc.GetAnchoredPosition(1, 0, false);
    EXPECT_NEAR(top.x, 0, 1e-3);
    EXPECT_NEAR(top.y, 100, 1e-3);
    // Seven exceed the five that fit, so both the visible count and the angle stop at their
    // maximum.
    arc.SetElementsCount(7);
    EXPECT_EQ(arc.visibleElementsCount(), 5);
    EXPECT_NEAR(arc.viewAngle(), 150, 1e-3);
    EXPECT_GT(arc.space(), 0);
}

class LayoutBehaviourTest : public WidgetTest {
protected:
    engine::RectTransform* Panel(int children, Vector2 childSize = {40, 40}) {
        engine::RectTransform* panel = MakeRect(MakeCanvas(), "panel", {400, 100});
        for (int i = 0; i < children; ++i) MakeRect(panel, "child", childSize);
        return panel;
    }
    // Dividing each coordinate by its own radius undoes the stretching of an ellipse, so the
    // result is the angle the layout worked with.
    static float AngleOf(engine::RectTransform* rt, Vector2 radius) {
        const Vector2 p = rt->anchoredPosition();
        return std::atan2(p.y / radius.y, p.x / radius.x) * DEG;
    }
    static engine::RectTransform* Child(engine::RectTransform* panel, int i) {
        return panel->transform()->GetChild(i)->gameObject()->GetComponent<engine::RectTransform>();
    }
};

TEST_F(LayoutBehaviourTest, GridPlacesActiveChildrenAndNothingWhenNoneIsActive) {
    engine::RectTransform* panel = Panel(3, {100, 100});
    auto* layout = panel->gameObject()->AddComponent<farm::LayoutUIBehaviour>();
    layout->Initialize(0);
    Child(panel, 1)->gameObject()->SetActive(false);
    layout->UpdateElements();
    EXPECT_EQ(layout->activeCount(), 2);
    // Two active children share a width of 400, 200 each, so their centres are at 100 and 300. The
    // third child takes the second place, as the hidden one leaves no gap.
    EXPECT_EQ(Child(panel, 0)->anchoredPosition(), Vector2(100, -50));
    EXPECT_EQ(Child(panel, 2)->anchoredPosition(), Vector2(300, -50));
    for (int i : {0, 2}) Child(panel, i)->gameObject()->SetActive(false);
    // A position no layout would give, so that any move would be noticed.
    Child(panel, 0)->SetAnchoredPosition({7, 7});
    layout->UpdateElements();  // no active child: nothing moves, nothing breaks
    EXPECT_EQ(Child(panel, 0)->anchoredPosition(), Vector2(7, 7));
    // Fewer children than rows: no column at all, logged and taken as one.
    layout->rows = 5;
    layout->AlignElements();
    EXPECT_TRUE(std::isfinite(Child(panel, 2)->anchoredPosition().x));
}

TEST_F(LayoutBehaviourTest, RingsFillOneAfterAnotherWithTheExceptionRing) {
    const Vector2 r1{100, 100}, r2{200, 200};
    for (int count : {4, 5}) {
        engine::RectTransform* panel = Panel(count);
        auto* rings = panel->gameObject()->AddComponent<farm::RadialLayoutsUIBehaviour>();
        // Each ring gives its number of elements, its radii, the background's scale and its full
        // angle.
        rings->layouts = {{3, r1, 1, 150}, {5, r2, 1.5f, 150}};
        // When the count equals the size of this ring, 5, it is used alone instead of filling the
        // first ring with three and leaving two over.
        rings->exceptionIndex = 1;
        engine::GameObject* bg = engine::GameObject::Create("bg");
        rings->background = bg->transform();
        rings->Initialize();
        rings->UpdateElements();
        if (count == 5) {  // exactly the second ring's size: all five on it
            for (int i = 0; i < 5; ++i)
                EXPECT_NEAR(Child(panel, i)->anchoredPosition().Magnitude(), 200, 1e-2);
            // Five slots of 30 degrees between 15 and 165: the first element is in the middle of
            // the topmost slot, 150.
            EXPECT_NEAR(AngleOf(Child(panel, 0), r2), 150, 1e-2);
        } else {  // three on the first ring, the fourth centred on the top of the second
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(Child(panel, i)->anchoredPosition().Magnitude(), 100, 1e-2);
            // Three slots of 50 degrees in the same span put the first element at 165 - 25 = 140.
            EXPECT_NEAR(AngleOf(Child(panel, 0), r1), 140, 1e-2);
            EXPECT_NEAR(AngleOf(Child(panel, 3), r2), 90, 1e-2);
        }
        // Both counts reach the second ring, so its scale applies in both passes.
        EXPECT_FLOAT_EQ(bg->transform()->localScale().x, 1.5f);
    }
}

TEST_F(LayoutBehaviourTest, BackgroundFillFollowsTheAngle) {
    engine::RectTransform* root = MakeCanvas();
    auto* fan = root->gameObject()->AddComponent<farm::RadialBackgroundUIBehaviour>();
    auto* image = MakeRect(root, "bg")->gameObject()->AddComponent<engine::Image>();
    fan->background = image;
    fan->leftBorder = MakeRect(root, "border");
    // The wide angle comes first, so the check for 90 also proves that the fill shrinks again.
    fan->SetAngle(270);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
    EXPECT_FLOAT_EQ(fan->localEulerAnglesZ, 0);
    fan->SetAngle(90);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
    // The image turns by 45, half the angle, while the border stands at the full 90.
    EXPECT_FLOAT_EQ(image->transform()->localEulerAngles().z, 45);
    EXPECT_FLOAT_EQ(fan->leftBorder->localEulerAngles().z, 90);
}

}  // namespace
