/*
 * Checks the layout groups, the grid, the content fitter and the scheduling of rebuilds. The group
 * and grid tests are tables: a case builds a container with children, has it laid out, and
 * compares the children's rectangles, converted to top-left coordinates, with hand-computed ones.
 * A layout can be forced at once or left to the pass that runs in a frame, and both ways are used
 * here. The last test counts passes, to show that changes are gathered into one rebuild and that
 * an unchanged layout costs none.
 */
#include "ui_fixture.h"

using namespace engine;

namespace {

// A child's rectangle measured from its parent's top-left corner, y downwards.
Rect Placed(RectTransform* rt) {
    // Works from anchors, pivot and offset alone, so the result holds whatever anchors a group has
    // chosen. Example: in a 300 x 100 parent, a 50 x 20 child with both anchors at (0, 1), pivot
    // (0.5, 0.5) and offset (30, -10) has left = 0 + 30 - 25 = 5 and top = 100 - (100 - 10 + 10) =
    // 0.
    const Vector2 ap = rt->anchoredPosition(), size = rt->size(), pivot = rt->pivot();
    RectTransform* parent = rt->parentRect();
    const Rect pr = parent->rect();
    // Anchor reference point in the parent's local space, relative to its top-left.
    const Vector2 amin = rt->anchorMin(), amax = rt->anchorMax();
    // The reference point lies between the two anchors at the fraction given by the pivot; when
    // the anchors coincide it is the anchor itself.
    const float refX = (amin.x + (amax.x - amin.x) * pivot.x) * pr.width;
    const float refYFromBottom = (amin.y + (amax.y - amin.y) * pivot.y) * pr.height;
    const float left = refX + ap.x - size.x * pivot.x;
    // The child's top edge is (1 - pivot.y) of its height above the pivot. Subtracting from the
    // parent's height turns y from upwards to downwards.
    const float top = pr.height - (refYFromBottom + ap.y + size.y * (1 - pivot.y));
    return {left, top, size.x, size.y};
}

// Layout wishes of one child, in the order the tables fill them: {-1, 50, -1, -1, 20} asks for a
// preferred width of 50 and a preferred height of 20. A value of -1 means the child states no
// wish.
struct ChildSizes {
    float minW = -1, prefW = -1, flexW = -1;
    float minH = -1, prefH = -1, flexH = -1;
    // Decides the size only on an axis the group does not control, as in the last case of the
    // group table.
    Vector2 sizeDelta{100, 100};
};

// Puts the wishes on the child as a LayoutElement, where the parent group finds them during a
// rebuild.
LayoutElement* Describe(RectTransform* rt, const ChildSizes& c) {
    auto* e = rt->gameObject()->AddComponent<LayoutElement>();
    e->SetMinWidth(c.minW);
    e->SetPreferredWidth(c.prefW);
    e->SetFlexibleWidth(c.flexW);
    e->SetMinHeight(c.minH);
    e->SetPreferredHeight(c.prefH);
    e->SetFlexibleHeight(c.flexH);
    return e;
}

class LayoutTest : public UITest {};

// Runs both group directions through one table, since they share their settings and differ only in
// the axis along which children are placed.
TEST_F(LayoutTest, HorizontalAndVerticalGroups) {
    struct Case {
        const char* name;
        bool vertical;
        Vector2 size;
        // Left, right, top, bottom.
        RectOffset padding;
        float spacing;
        TextAnchor alignment;
        bool controlW, controlH, expandW, expandH;
        std::vector<ChildSizes> children;
        // Needs one entry per child, because the check indexes it by child number.
        std::vector<Rect> expected;  // from the container's top-left, y down
    };
    // Centred leftover: the children and gaps take 50 + 60 + 70 + 2 * 10 = 200 of the 295 inside
    // the padding, so the row starts at 5 + 95 / 2 = 52.5. Flexible: the 150 left over goes to the
    // only child with a weight, 50 + 150 = 200. Between minimum and preferred: the minimums add up
    // to 100 and the preferred widths to 300, so a width of 200 is halfway and each child gets
    // 100. Uncontrolled: the heights fill 100 of 300, so the first child starts at 100.
    const std::vector<Case> cases = {
        {"expand shares the width",
         false,
         {300, 100},
         {},
         0,
         TextAnchor::UpperLeft,
         true,
         true,
         true,
         true,
         {{}, {}, {}},
         {{0, 0, 100, 100}, {100, 0, 100, 100}, {200, 0, 100, 100}}},
        {"preferred widths, padding, spacing",
         false,
         {300, 100},
         {5, 0, 0, 0},
         10,
         TextAnchor::UpperLeft,
         true,
         true,
         false,
         false,
         {{-1, 50, -1, -1, 20}, {-1, 60, -1, -1, 20}, {-1, 70, -1, -1, 20}},
         {{5, 0, 50, 20}, {65, 0, 60, 20}, {135, 0, 70, 20}}},
        {"centred leftover",
         false,
         {300, 100},
         {5, 0, 0, 0},
         10,
         TextAnchor::UpperCenter,
         true,
         true,
         false,
         false,
         {{-1, 50, -1, -1, 20}, {-1, 60, -1, -1, 20}, {-1, 70, -1, -1, 20}},
         {{52.5f, 0, 50, 20}, {112.5f, 0, 60, 20}, {182.5f, 0, 70, 20}}},
        {"flexible child takes the surplus",
         false,
         {300, 100},
         {},
         0,
         TextAnchor::UpperLeft,
         true,
         true,
         false,
         false,
         {{-1, 50, 0, -1, 10}, {-1, 50, 1, -1, 10}, {-1, 50, 0, -1, 10}},
         {{0, 0, 50, 10}, {50, 0, 200, 10}, {250, 0, 50, 10}}},
        {"between minimum and preferred",
         false,
         {200, 100},
         {},
         0,
         TextAnchor::UpperLeft,
         true,
         true,
         false,
         false,
         {{50, 150, -1, -1, 10}, {50, 150, -1, -1, 10}},
         {{0, 0, 100, 10}, {100, 0, 100, 10}}},
        {"vertical with padding and spacing",
         true,
         {100, 300},
         {0, 0, 10, 0},
         5,
         TextAnchor::UpperLeft,
         true,
         true,
         false,
         false,
         {{-1, 30, -1, -1, 40}, {-1, 30, -1, -1, 60}},
         {{0, 10, 30, 40}, {0, 55, 30, 60}}},
        {"uncontrolled sizes centred across",
         true,
         {100, 300},
         {},
         0,
         TextAnchor::MiddleCenter,
         false,
         false,
         false,
         false,
         {{.sizeDelta = {40, 50}}, {.sizeDelta = {60, 50}}},
         {{30, 100, 40, 50}, {20, 150, 60, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the scene of the previous case, so each case starts with a canvas and a container
        // of its own.
        Reset();
        RectTransform* canvas = MakeCanvas();
        RectTransform* box = MakeRect(canvas, "box", {0, 0, c.size.x, c.size.y});
        // Held through the shared base class, so the settings below are written once for both
        // directions.
        HorizontalOrVerticalLayoutGroup* group = nullptr;
        if (c.vertical) {
            group = box->gameObject()->AddComponent<VerticalLayoutGroup>();
        } else {
            group = box->gameObject()->AddComponent<HorizontalLayoutGroup>();
        }
        group->padding = c.padding;
        group->spacing = c.spacing;
        group->childAlignment = c.alignment;
        group->childControlWidth = c.controlW;
        group->childControlHeight = c.controlH;
        group->childForceExpandWidth = c.expandW;
        group->childForceExpandHeight = c.expandH;
        std::vector<RectTransform*> kids;
        for (size_t i = 0; i < c.children.size(); ++i) {
            RectTransform* k = CreateUIRect("child" + std::to_string(i), box);
            // Set before the rebuild, because a group that does not control an axis reads the
            // child's existing size.
            k->SetSizeDelta(c.children[i].sizeDelta);
            Describe(k, c.children[i]);
            kids.push_back(k);
        }
        // Lays the container out inside this call, so the rectangles can be read without running a
        // frame.
        LayoutRebuilder::ForceRebuildLayoutImmediate(box);
        for (size_t i = 0; i < kids.size(); ++i) {
            const Rect got = Placed(kids[i]);
            const Rect want = c.expected[i];
            // A tolerance rather than equality, as the positions come out of several float steps
            // through anchors and pivots.
            EXPECT_NEAR(got.x, want.x, 1e-3) << "child " << i;
            EXPECT_NEAR(got.y, want.y, 1e-3) << "child " << i;
            EXPECT_NEAR(got.width, want.width, 1e-3) << "child " << i;
            EXPECT_NEAR(got.height, want.height, 1e-3) << "child " << i;
        }
    }
}

// Places five cells from different corners, along either axis and under each constraint, and
// expects a column and row for each child.
TEST_F(LayoutTest, GridCorners) {
    struct Case {
        const char* name;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        GridLayoutGroup::Constraint constraint;
        int constraintCount;
        // Columns count from the left and rows from the top whatever the start corner is, so
        // starting at the upper right gives child 0 column 2.
        std::vector<Vector2> cells;  // (column, row) of children 0..4
    };
    const std::vector<Case> cases = {
        {"flexible fills rows",
         GridLayoutGroup::Corner::UpperLeft,
         GridLayoutGroup::Axis::Horizontal,
         GridLayoutGroup::Constraint::Flexible,
         0,
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {"from the upper right",
         GridLayoutGroup::Corner::UpperRight,
         GridLayoutGroup::Axis::Horizontal,
         GridLayoutGroup::Constraint::Flexible,
         0,
         {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}}},
        {"two fixed columns",
         GridLayoutGroup::Corner::UpperLeft,
         GridLayoutGroup::Axis::Horizontal,
         GridLayoutGroup::Constraint::FixedColumnCount,
         2,
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {"columns first, two fixed rows",
         GridLayoutGroup::Corner::UpperLeft,
         GridLayoutGroup::Axis::Vertical,
         GridLayoutGroup::Constraint::FixedRowCount,
         2,
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        RectTransform* canvas = MakeCanvas();
        // A width of 330 fits three cells, 3 * 100 + 2 * 10 = 320, while a fourth would need 430.
        // That is where the flexible cases wrap.
        RectTransform* box = MakeRect(canvas, "grid", {0, 0, 330, 400});
        auto* grid = box->gameObject()->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 50};
        grid->spacing = {10, 10};
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        grid->constraint = c.constraint;
        grid->constraintCount = c.constraintCount;
        std::vector<RectTransform*> kids;
        for (int i = 0; i < 5; ++i) kids.push_back(CreateUIRect("cell" + std::to_string(i), box));
        Frame();  // rebuilt by the layout pass
        for (size_t i = 0; i < kids.size(); ++i) {
            const Rect got = Placed(kids[i]);
            // One column step is 100 + 10 and one row step 50 + 10. The 10 left over at the right
            // stays there even when filling starts from the right: column 2 is at 220, not 230.
            EXPECT_FLOAT_EQ(got.x, c.cells[i].x * 110) << "cell " << i;
            EXPECT_FLOAT_EQ(got.y, c.cells[i].y * 60) << "cell " << i;
            EXPECT_FLOAT_EQ(got.width, 100);
            EXPECT_FLOAT_EQ(got.height, 50);
        }
    }
}

TEST_F(LayoutTest, FitterSizesToContentAndImmediateRebuildIsReadableAtOnce) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* panel = MakeRect(canvas, "panel", {0, 0, 200, 10});
    auto* group = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    // Keeps the rows at their preferred height instead of stretching them over spare room.
    group->childForceExpandHeight = false;
    group->spacing = 4;
    group->padding = {2, 2, 3, 3};
    auto* fitter = panel->gameObject()->AddComponent<ContentSizeFitter>();
    // The fitter takes the height the group on the same object asks for; the width stays at 200.
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // Lays out the empty panel first, so the rows below arrive as a change to a finished layout.
    Frame();
    for (int i = 0; i < 3; ++i) {
        RectTransform* row = CreateUIRect("row" + std::to_string(i), panel);
        auto* text = row->gameObject()->AddComponent<Text>();
        text->SetFontSize(20);
        text->SetText("line " + std::to_string(i));
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    // Top padding, three lines with two gaps between them, bottom padding: 74 in all, readable
    // before any frame has run.
    EXPECT_FLOAT_EQ(panel->size().y, 3 + 20 + 4 + 20 + 4 + 20 + 3);
    // A wrapped text is as tall as its lines at the width the group gave it.
    RectTransform* wrapped = CreateUIRect("wrapped", panel);
    auto* text = wrapped->gameObject()->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("aaaa bbbb cccc dddd eeee");  // 240 wide at a width of 196: two lines
    Frame();
    // The panel's 200 less 2 of padding on either side. Widths have to be settled before heights,
    // because the number of lines depends on the width.
    EXPECT_FLOAT_EQ(wrapped->size().x, 196);
    EXPECT_FLOAT_EQ(wrapped->size().y, 40);
    EXPECT_FLOAT_EQ(panel->size().y, 3 + 20 + 4 + 20 + 4 + 20 + 4 + 40 + 3);

    RectTransform* label = MakeRect(canvas, "label", {300, 300, 10, 10});
    auto* t = label->gameObject()->AddComponent<Text>();
    t->SetFontSize(20);
    t->SetText("Hello");
    // No group is involved here: the fitter reads the size straight from the text on the same
    // object.
    auto* f = label->gameObject()->AddComponent<ContentSizeFitter>();
    f->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    f->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Frame();
    EXPECT_FLOAT_EQ(label->size().x, 50);
    EXPECT_FLOAT_EQ(label->size().y, 20);
    // Only the string changes, and that alone must lead to a new layout in the next frame.
    t->SetText("Hello world");
    Frame();
    EXPECT_FLOAT_EQ(label->size().x, 110);
}

// Counts the rebuilds of the object it sits on.
class RebuildCounter final : public UIBehaviour, public ILayoutController {
public:
    // Only one axis is counted, so a full pass over both adds 1 and not 2.
    int horizontal = 0;
    void SetLayoutHorizontal() override { ++horizontal; }
    void SetLayoutVertical() override {}
};

// The counter sits on the same object as the group, so it is called whenever that group is laid
// out. The expected numbers are running totals, one more for each change that is followed by a
// frame.
TEST_F(LayoutTest, DirtyRootsRebuildOncePerFrameAndNoticeChildrenSwitchedOnOrOff) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* list = MakeRect(canvas, "list", {0, 0, 100, 300});
    auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->childForceExpandHeight = false;
    auto* counter = list->gameObject()->AddComponent<RebuildCounter>();
    std::vector<Text*> texts;
    for (int i = 0; i < 3; ++i) {
        RectTransform* row = CreateUIRect("row" + std::to_string(i), list);
        texts.push_back(row->gameObject()->AddComponent<Text>());
    }
    Frame();
    // Building the list has already caused rebuilds; counting starts after them.
    counter->horizontal = 0;

    // Three changes under the same root before one frame must end in a single pass.
    for (int i = 0; i < 3; ++i) texts[static_cast<size_t>(i)]->SetText("changed " + std::to_string(i));
    Frame();
    EXPECT_EQ(counter->horizontal, 1);
    Frame(3);
    EXPECT_EQ(counter->horizontal, 1);  // nothing changed: no rebuild

    RectTransform* plain = CreateUIRect("plain", list);  // a child with no layout component at all
    plain->SetSizeDelta({100, 30});
    Frame();
    EXPECT_EQ(counter->horizontal, 2);
    // Switching the child off takes its space out of the list, so the group has to be laid out
    // again though no text or size has changed.
    plain->gameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(counter->horizontal, 3);
    // Assigning it calls no setter that could ask for a rebuild, so the change has to be noticed
    // by the frame itself.
    group->spacing = 12;  // a plain field
    Frame();
    EXPECT_EQ(counter->horizontal, 4);
    // The second row starts below the first one plus the new gap, which shows that the counted
    // pass used the new spacing.
    EXPECT_FLOAT_EQ(Placed(texts[1]->rectTransform()).y, texts[0]->rectTransform()->size().y + 12);
}

}  // namespace
