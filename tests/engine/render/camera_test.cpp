#include <cmath>
#include <limits>

#include "render_fixture.h"

using namespace engine;

namespace {

class CameraTest : public RenderTest {};

void ExpectNear(Vector3 a, Vector3 e, const char* what) {
    EXPECT_NEAR(a.x, e.x, 1e-4) << what;
    EXPECT_NEAR(a.y, e.y, 1e-4) << what;
    EXPECT_NEAR(a.z, e.z, 1e-4) << what;
}

TEST_F(CameraTest, WorldAndScreenPointsConvertBothWays) {
    // 200x100 screen; screen points have their origin at the bottom-left.
    Camera* camera = MakeCamera(5, {2, -1});  // z -10
    struct Case {
        float size;
        Vector3 world;
        Vector3 screen;
    };
    const Case cases[] = {
        {5, {2, -1, 0}, {100, 50, 10}},    // the camera's centre is the screen's
        {5, {3, 0, 0}, {110, 60, 10}},     // 10 pixels per unit, y up
        {5, {-8, -6, 0}, {0, 0, 10}},      // bottom-left corner
        {2.5f, {3, 0, 2}, {120, 70, 12}},  // half the size: twice the pixels per unit
    };
    for (const Case& c : cases) {
        camera->SetOrthographicSize(c.size);
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, "world to screen");
        ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world, "screen to world");
    }
    EXPECT_FLOAT_EQ(camera->aspect(), 2);
    EXPECT_EQ(camera->pixelWidth(), 200);
}

TEST_F(CameraTest, InvalidSizesAreIgnored) {
    Camera* camera = MakeCamera(4);
    for (float bad :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        camera->SetOrthographicSize(bad);
        EXPECT_FLOAT_EQ(camera->orthographicSize(), 4) << bad;
    }
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* plain = GameObject::Create("plain")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), plain);
    Camera* tagged = MakeCamera();
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), plain);
    Destroy(plain->gameObject());
    Frame();
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, QuadsOutsideTheViewAreDropped) {
    MakeCamera(5, {0, 0});  // sees x -10..10, y -5..5
    auto recorder = Record();
    auto sprite = SolidSprite(20, 20);  // 2 by 2 units
    MakeSprite("inside", sprite, {0, 0});
    auto* edge = MakeSprite("edge", sprite, {10.5f, 0});  // half of it on screen
    MakeSprite("right", sprite, {11.5f, 0});
    MakeSprite("below", sprite, {0, -6.5f});
    Frame();
    ASSERT_EQ(recorder->last().quads.size(), 2u);
    EXPECT_EQ(recorder->last().quads[1].sourceId, Id(edge));

    // Moving the camera brings them in.
    Camera::main()->transform()->SetPosition({5, -3, -10});
    Frame();
    EXPECT_EQ(recorder->last().quads.size(), 4u);
}

}  // namespace
