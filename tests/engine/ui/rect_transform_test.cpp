#include "ui_fixture.h"

using namespace engine;

namespace {

class RectTransformTest : public UITest {};

TEST_F(RectTransformTest, CanvasMapsTheReferenceResolutionToTheScreen) {
    struct Case {
        int w, h;
        Vector2 reference;
        float match;
        float scale;
    };
    const std::vector<Case> cases = {
        {1920, 1080, {1920, 1080}, 0, 1},
        {960, 540, {1920, 1080}, 0.5f, 0.5f},
        {1280, 1080, {1920, 1080}, 1, 1},               // height decides
        {1280, 1080, {1920, 1080}, 0, 1280 / 1920.0f},  // width decides
        {2000, 500, {1000, 1000}, 0.5f, 1},             // log-space blend of 2 and 0.5
    };
    for (const Case& c : cases) {
        Reset();
        Screen::Set(c.w, c.h, 0);
        RectTransform* rt = MakeCanvas();
        Canvas* canvas = rt->gameObject()->GetComponent<Canvas>();
        canvas->SetReferenceResolution(c.reference, c.match);
        UISystem::UpdateCanvases();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4);
        EXPECT_NEAR(rt->size().x * c.scale, c.w, 1e-2);
        EXPECT_NEAR(rt->size().y * c.scale, c.h, 1e-2);
        Vector3 corners[4];
        rt->GetWorldCorners(corners);
        EXPECT_NEAR(corners[0].x, 0, 1e-2);
        EXPECT_NEAR(corners[2].x, c.w, 1e-2);
        EXPECT_NEAR(corners[2].y, c.h, 1e-2);
    }
}

TEST_F(RectTransformTest, AnchorsPivotAndWorldCorners) {
    RectTransform* canvas = MakeCanvas();
    // Stretched across the top edge with 10 units of margin, 50 tall, pivot at its top.
    RectTransform* bar = CreateUIRect("bar", canvas);
    bar->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 50});
    EXPECT_EQ(bar->rect(), (Rect{-390, -50, 780, 50}));
    Vector3 c[4];
    bar->GetWorldCorners(c);
    EXPECT_EQ(Vector2(c[0]), (Vector2{10, 540}));   // bottom-left
    EXPECT_EQ(Vector2(c[2]), (Vector2{790, 590}));  // top-right
    EXPECT_TRUE(bar->ContainsScreenPoint({400, 560}));
    EXPECT_FALSE(bar->ContainsScreenPoint({400, 530}));

    // Turned a quarter about its pivot and doubled.
    RectTransform* box = CreateUIRect("box", bar);
    box->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {40, 10});
    box->SetLocalEulerAngles({0, 0, 90});
    box->SetLocalScale({2, 2, 1});
    box->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 400, 1e-3);  // pivot (bottom-left) at the bar's centre (400, 565)
    EXPECT_NEAR(c[0].y, 565, 1e-3);
    EXPECT_NEAR(c[3].x, 400, 1e-3);  // the 40-wide side now points up, 80 long
    EXPECT_NEAR(c[3].y, 645, 1e-3);
    EXPECT_TRUE(box->ContainsScreenPoint({390, 600}));
    EXPECT_FALSE(box->ContainsScreenPoint({410, 600}));
}

TEST_F(RectTransformTest, ChildrenFollowTheirAnchorsWhenTheParentResizes) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* panel = MakeRect(canvas, "panel", {0, 0, 200, 100});
    RectTransform* corner = CreateUIRect("corner", panel);
    corner->Set({1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 20});  // glued to the top-right corner
    RectTransform* fill = CreateUIRect("fill", panel);
    fill->StretchToParent();
    panel->SetSizeDelta({400, 300});
    EXPECT_EQ(Vector2(corner->position()), (Vector2{395, 295}));  // read straight from the Transform too
    EXPECT_EQ(Vector2(corner->transform()->position()), (Vector2{395, 295}));
    EXPECT_EQ(corner->anchoredPosition(), (Vector2{-5, -5}));
    EXPECT_EQ(fill->size(), (Vector2{400, 300}));
}

TEST_F(RectTransformTest, MovesThroughTheTransformBecomeTheAnchoredPosition) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* panel = MakeRect(canvas, "panel", {0, 0, 200, 100});
    RectTransform* child = CreateUIRect("child", panel);  // anchors and pivot centred
    child->transform()->SetPosition({150, 70, 0});        // a tween moving it in world space
    EXPECT_EQ(child->anchoredPosition(), (Vector2{50, 20}));
    panel->SetSizeDelta({400, 100});  // the anchor point moves with the parent; the offset stays
    EXPECT_EQ(Vector2(child->position()), (Vector2{250, 70}));

    // A copy under a parent of another size keeps the anchored position, not the local position.
    RectTransform* other = MakeRect(canvas, "other", {500, 0, 100, 100});
    GameObject* copy = Instantiate(*child->gameObject(), other->transform());
    auto* rt = copy->GetComponent<RectTransform>();
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{50, 20}));
    EXPECT_EQ(Vector2(rt->position()), (Vector2{600, 70}));

    // A graphic added to a plain object gives it a rectangle where the object already stood.
    GameObject* plain = GameObject::Create("plain", panel->transform());
    plain->transform()->SetLocalPosition({30, 40, 0});
    plain->AddComponent<Image>();
    ASSERT_TRUE(plain->GetComponent<RectTransform>());
    EXPECT_EQ(Vector2(plain->GetComponent<RectTransform>()->position()), (Vector2{30, 40}));
}

}  // namespace
