/*
 * Checks how the farm camera turns pointer input into taps, pans, swipes, pinches and long
 * presses, and how its scripted glides run. The tests inject a pointer event, let frames pass and
 * then read the camera's state, the counters fed by its events, and the interface and map manager
 * to which it passes clicks and carried objects. Input takes effect in a frame, so the order of
 * events and frames decides what is recognised. Most expected numbers follow from the settings
 * made in SetUp, such as 0.02 units of pan per pixel at the smallest size.
 */
#include "game/map/camera_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/json/record.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "game/core/main_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/progression/tutorial_manager.h"
#include "game/records/map_records.h"
#include "game/records/settings.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

using engine::Input;
using engine::Vector2;
using engine::Vector3;
using Drag = CameraManager::Drag;
using Slice = CameraManager::Slice;

// The farm camera over the 160 x 80 floor, on a 1280 x 720 screen of 100 dpi, driven by injected
// pointers and the manual clock (1/60 s a frame). The drag threshold of 0.25 cm is 10 pixels.
class FarmCameraTest : public test::SceneTest {
protected:
    // The camera is initialised last, because its sizes come from the settings and the screen, and
    // its bounds from the floor. The terrain likewise gets its floor before its own Initialize.
    void SetUp() override {
        SceneTest::SetUp();
        engine::Screen::Set(1280, 720, 100);
        main = AddDormant<MainManager>("main");
        CameraManager::Settings& s = main->settings.camera;
        s.zoom_min = 3;  // 720 / 2 / 32 x 3 = 33.75, capped at 9.1
        // A factor on the smallest size: 9.1 x 1.5 = 13.65 is the largest.
        s.zoom_max = 1.5f;
        // The change of size per pixel by which the distance between two fingers changes.
        s.zoom_sensitivity = 0.01f;
        // World units of pan per pixel at the smallest size; the next value is for the largest.
        s.sensitivity_min = 0.02f;
        s.sensitivity_max = 0.04f;
        s.drag_treshold_2 = 0.25f;
        s.inertia = 0.5f;

        engine::GameObject* floorObject = engine::GameObject::Create("Floor");
        floorObject->tag = "Floor";
        // The floor's centre lies half a unit below the origin, which is where the -0.5 in the
        // vertical bound comes from.
        floorObject->transform()->SetPosition({0, -0.5f, 0});
        auto* floor = floorObject->AddComponent<engine::BoxCollider2D>();
        floor->SetSize({160, 80});

        engine::GameObject* managers = engine::GameObject::Create("Managers");
        terrain = managers->AddComponent<TerrainManager>();
        terrain->floor = floor;
        terrain->Initialize();
        map = managers->AddComponent<MapObjectsManager>();
        hud = managers->AddComponent<HudUIBehaviour>();
        tutorial = managers->AddComponent<TutorialManager>();
        engine::GameObject* arrowObject = engine::GameObject::Create("MoveArrow");
        arrow = arrowObject->AddComponent<MoveArrowAnimationUIBehaviour>();
        // Hidden at first, so a visible arrow in a test can come from nothing but a long press.
        arrow->SetActive(false);
        hud->moveobjectArrowAnimation = arrow;

        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        // The helpers and tests find the camera through Camera::main(), which goes by this tag.
        cameraObject->tag = std::string(engine::Camera::MAIN_CAMERA_TAG);
        cameraObject->AddComponent<engine::Camera>();
        camera = cameraObject->AddComponent<CameraManager>();
        camera->Initialize();
        // The counters are connected after Initialize, so they count what the tests do and not the
        // set-up.
        camera->OnClick.Add([this] { ++clicks; });
        camera->OnUp.Add([this] { ++ups; });
        camera->OnSliceEnded.Add([this] { ++sliceEnds; });
        camera->OnCameraChanged.Add([this] { ++changes; });
    }

    // A movable map object: a root, and a child with the tag, a collider and the components.
    MapObjectBehaviour* Object(const char* tag, Vector2 at, std::uint64_t mapId = 10001) {
        // Tag, collider and components sit on the child, and the root only holds them. Hiding an
        // object as a whole therefore goes through the child's parent.
        engine::GameObject* root = engine::GameObject::Create("decoration_bench");
        engine::GameObject* child = engine::GameObject::Create("Content", root->transform());
        child->tag = tag;
        child->transform()->SetPosition({at.x, at.y, 0});
        child->AddComponent<engine::BoxCollider2D>()->SetSize({2, 2});
        auto* base = child->AddComponent<BaseMapObjectBehaviour>();
        base->map_id = mapId;
        base->name_id = "decoration_bench";
        map->Register(base);
        auto* placement = child->AddComponent<MapObjectBehaviour>();
        placement->baseMapObjectBehaviour = base;
        return placement;
    }
    // The result holds for the camera's present position and size, so it is asked for again after
    // either has changed.
    Vector2 ScreenOf(Vector2 world) {
        const Vector3 p = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
        return {p.x, p.y};
    }
    // Each of these helpers runs a frame after its event, so the camera sees the steps one by one
    // and not merged into a single update.
    static void Down(Vector2 at) {
        Input::PointerDown(0, at);
        Frame();
    }
    static void MoveTo(Vector2 at) {
        Input::PointerMove(0, at);
        Frame();
    }
    static void Up(Vector2 at) {
        Input::PointerUp(0, at);
        Frame();
    }
    // Rounds to the nearest whole frame: 0.1 seconds are 6 frames. Cutting off the fraction could
    // lose a frame to a float just below the whole number.
    static void Hold(float seconds) { Frame(static_cast<int>(std::lround(seconds / DT))); }

    MainManager* main = nullptr;
    TerrainManager* terrain = nullptr;
    MapObjectsManager* map = nullptr;
    HudUIBehaviour* hud = nullptr;
    TutorialManager* tutorial = nullptr;
    MoveArrowAnimationUIBehaviour* arrow = nullptr;
    CameraManager* camera = nullptr;
    int clicks = 0, ups = 0, sliceEnds = 0, changes = 0;
};

TEST_F(FarmCameraTest, StartsAtTheStartPositionAndSmallestSize) {
    EXPECT_FLOAT_EQ(camera->minOrthographicSize(), 9.1f);
    EXPECT_FLOAT_EQ(camera->maxOrthographicSize(), 13.65f);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 9.1f);
    EXPECT_FLOAT_EQ(engine::Camera::main()->orthographicSize(), 9.1f);
    // This start lies inside the bounds, so it is not clamped: half the view is 9.1 x 16 / 9 =
    // 16.18 wide, which puts the left bound at -63.82.
    EXPECT_EQ(camera->position(), (Vector3{-56, 0, -10}));
    EXPECT_FLOAT_EQ(camera->sensitivity(), 0.02f);
    // 0.25 / 2.54 x 100 = 9.84 pixels, rounded up to 10.
    EXPECT_EQ(camera->pixels_drag_threshold(), 10);
}

TEST_F(FarmCameraTest, ThresholdInPixelsFallsBackToTheCanvasScaleWithoutDpi) {
    // 2.54 centimetres are one inch, so at 100 dpi the result is 100 and the scale of 3 is not
    // used.
    EXPECT_EQ(CameraManager::Settings::ToPixels(2.54f, 3), 100);
    engine::Screen::Set(1280, 720, 0);
    // With a dpi of 0 the scale takes its place: 2.54 / 2.54 x 3 = 3.
    EXPECT_EQ(CameraManager::Settings::ToPixels(2.54f, 3), 3);
    // The rounding up keeps a small threshold from becoming 0, with which the slightest tremble
    // would be a pan.
    EXPECT_EQ(CameraManager::Settings::ToPixels(0.5f, 2), 1);  // 0.39 pixels round up
}

TEST_F(FarmCameraTest, ZoomLimitsClampAndSetTheBoundsAndSensitivity) {
    // Far above the largest size, so it ends at 13.65, where the sensitivity is at its upper value
    // too.
    camera->SetOrthographicSize(50);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 13.65f);
    EXPECT_FLOAT_EQ(camera->sensitivity(), 0.04f);
    // Half the view is 13.65 x 16 / 9 wide: the floor's 80 half width leaves the rest.
    EXPECT_NEAR(camera->minX, 13.65f * 16 / 9 - 80, 1e-4f);
    // The floor's centre of -0.5 plus its half height of 40 is the top edge. Taking off half the
    // view leaves 25.85 as the highest camera position.
    EXPECT_NEAR(camera->maxY, -0.5f + 40 - 13.65f, 1e-4f);
    camera->SetOrthographicSize(1);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 9.1f);
    // The flag lifts the upper limit, so 50 is taken as it is.
    camera->isIgnoreMaxSize = true;
    camera->SetOrthographicSize(50);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 50.0f);
    camera->isIgnoreMaxSize = false;
    // With zoom_max below 1 the largest size is below the smallest: below it gives the smallest,
    // anything else the largest.
    main->settings.camera.zoom_max = 0.5f;
    // The changed setting counts at the next call without a new Initialize. The largest size is
    // now 9.1 x 0.5 = 4.55, and 9 is below the smallest, so the smallest wins.
    camera->SetOrthographicSize(9);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 9.1f);
    // 9.2 is not below 9.1 but is above 4.55, so it is cut to the largest size, although that is
    // less than the smallest.
    camera->SetOrthographicSize(9.2f);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 4.55f);
    // Positions are clamped to the bounds.
    main->settings.camera.zoom_max = 1.5f;
    // The size is restored before the position is tested, because the bounds depend on it.
    camera->SetOrthographicSize(9.1f);
    camera->SetPosition({500, -500, 3});
    EXPECT_NEAR(camera->position().x, camera->maxX, 1e-4f);
    EXPECT_NEAR(camera->position().y, camera->minY, 1e-4f);
    // The z of 3 that was passed in is not taken over; the camera stays at its distance in front
    // of the map.
    EXPECT_EQ(camera->position().z, -10.0f);
}

TEST_F(FarmCameraTest, ATapWithinTheThresholdClicksAndOneMorePixelPans) {
    const Vector2 at{640, 360};
    Down(at);
    EXPECT_TRUE(camera->isPointerDownFrame);
    // A step of 6 across and 8 up is 10 pixels long. The threshold itself still belongs to the
    // tap.
    MoveTo(at + Vector2{6, 8});  // exactly 10 pixels
    EXPECT_EQ(camera->drag, Drag::None);
    Up(at + Vector2{6, 8});
    EXPECT_TRUE(camera->isPointerUpFrame);
    EXPECT_TRUE(camera->isClick());
    EXPECT_EQ(clicks, 1);
    // The same tap reaches the interface together with the tag of what lay under the finger, here
    // the bare floor.
    EXPECT_EQ(hud->clicks, 1);
    EXPECT_EQ(hud->lastClickTag, "Floor");
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(sliceEnds, 1);  // every release ends a swipe, even without one
    // The click and release flags describe one frame and must be gone in the next, or one tap
    // would be handled twice.
    Frame();
    EXPECT_FALSE(camera->isClick());
    EXPECT_FALSE(camera->isPointerUpFrame);

    Down(at);
    MoveTo(at + Vector2{0, 11});
    EXPECT_EQ(camera->drag, Drag::Camera);
    Up(at + Vector2{0, 11});
    EXPECT_EQ(clicks, 1) << "a release after a pan is no click";
    EXPECT_EQ(sliceEnds, 2);
}

TEST_F(FarmCameraTest, APanFollowsTheFingerSmoothlyAndKeepsGlidingAfterwards) {
    camera->SetPosition({0, 0});
    const Vector3 start = camera->position();
    Vector2 at{640, 360};
    Down(at);
    // Ten steps of 20 pixels make the 200 pixels used below.
    for (int i = 0; i < 10; ++i) {
        at = at + Vector2{-20, 0};
        MoveTo(at);
    }
    // The map follows the finger: the finger went left, the camera goes right, a little behind
    // the 200 x 0.02 = 4 units it was asked for.
    const Vector3 panned = camera->position();
    EXPECT_GT(panned.x, start.x + 2);
    EXPECT_LT(panned.x, start.x + 4);
    EXPECT_GT(changes, 0);
    EXPECT_GT(camera->velocity().x, 1);
    Up(at);
    // Remembered after the release, so that only the frames of gliding are compared.
    const int changesAtUp = changes;
    Frame(5);
    EXPECT_GT(camera->position().x, panned.x) << "inertia after the release";
    EXPECT_EQ(changes, changesAtUp) << "inertia alone is no camera change";
    // Inertia fades and stops once the speed is 1 unit per second or less.
    Frame(600);
    EXPECT_LE(camera->velocity().Magnitude(), 1.0f);
    const Vector3 rest = camera->position();
    Frame(10);
    // An exact comparison: the leftover speed, which may be as much as 1, must no longer move the
    // camera.
    EXPECT_EQ(camera->position(), rest);
}

// The local server's worlds tune the pan so that the ground under the finger stays under it at
// the smallest and the largest size on the 1280 x 720 window (a linear blend in between).
TEST_F(FarmCameraTest, TheLocalWorldsPanKeepsTheGroundUnderTheFingerAtEveryZoomLimit) {
    for (const char* world : {"starter", "large", "full"}) {
        // The values from SetUp would not do here: at size 9.1 a pixel covers 2 x 9.1 / 720 =
        // 0.0253 units, but the pan moves 0.02. Each world's own camera block is read over them.
        const engine::JsonNode block =
            test::Fixture("settings.json", world)["settings"]["settings"]["camera"];
        ASSERT_TRUE(engine::FromJson(block, main->settings.camera)) << world;
        for (const bool largest : {false, true}) {
            // The size is set anew after the settings have changed, so limits, bounds and
            // sensitivity match the world being tested.
            camera->SetOrthographicSize(largest ? camera->maxOrthographicSize()
                                                : camera->minOrthographicSize());
            camera->SetPosition({0, 0});
            Vector2 at{640, 360};
            Down(at);
            // The ground under the finger is noted before the first move, as the point that has to
            // stay there.
            const Vector3 grabbed = engine::Camera::main()->ScreenToWorldPoint({at.x, at.y, 0});
            for (int i = 0; i < 8; ++i) {
                at = at + Vector2{-25, -10};
                MoveTo(at);
            }
            // The camera trails behind the finger, so comparing at once would measure the delay
            // and not the sensitivity.
            Hold(0.5f);  // the smoothing settles
            const Vector3 under = engine::Camera::main()->ScreenToWorldPoint({at.x, at.y, 0});
            // The view is twice the orthographic size high and spread over 720 pixels. The checks
            // allow an error of two pixels in each direction.
            const float unitsPerPixel = 2 * camera->orthographicSize() / 720;
            EXPECT_NEAR(under.x, grabbed.x, 2 * unitsPerPixel)
                << world << (largest ? " largest" : " smallest");
            EXPECT_NEAR(under.y, grabbed.y, 2 * unitsPerPixel)
                << world << (largest ? " largest" : " smallest");
            // Ends the gesture, so the next round's touch starts a new one.
            Up(at);
        }
    }
}

TEST_F(FarmCameraTest, APanPushedPastABoundComesBackTheSameDistanceFirst) {
    camera->SetPosition({camera->maxX, 0});
    Vector2 at{640, 360};
    Down(at);
    // One pixel over the threshold, so the pan has begun before the long move.
    MoveTo(at + Vector2{-11, 0});
    // From -11 to -211 the finger goes 200 pixels, and 200 x 0.02 = 4 units.
    for (int i = 0; i < 30; ++i) MoveTo(at + Vector2{-211, 0});  // 4 units past the bound, settled
    EXPECT_NEAR(camera->position().x, camera->maxX, 1e-4f);
    // Back by 2 units: still at the bound, the target is 2 units outside.
    for (int i = 0; i < 30; ++i) MoveTo(at + Vector2{-111, 0});
    EXPECT_NEAR(camera->position().x, camera->maxX, 1e-4f);
    // The finger goes back 200 pixels, or 4 units. The first 2 only use up what was left beyond
    // the bound and the other 2 move the camera. The check asks for 1.5, leaving room for the
    // smoothing.
    for (int i = 0; i < 30; ++i) MoveTo(at + Vector2{89, 0});
    EXPECT_LT(camera->position().x, camera->maxX - 1.5f);
}

TEST_F(FarmCameraTest, LongPressShowsTheArrowAfterAFifthOfASecondAndPicksUpAfterOne) {
    MapObjectBehaviour* bench = Object("Decoration", {-56, 0});
    const Vector2 at = ScreenOf({-56, 0});
    Down(at);
    // The holds add up: 0.1 seconds is before the arrow, 0.25 after it, 0.85 still before the
    // pick-up and 1.05 past it.
    Hold(0.1f);
    EXPECT_FALSE(arrow->isActive());
    Hold(0.15f);
    EXPECT_TRUE(arrow->isActive());
    Hold(0.6f);
    EXPECT_EQ(camera->drag, Drag::None);
    EXPECT_EQ(map->movingMapObjectBehaviour(), nullptr);
    Hold(0.2f);
    EXPECT_EQ(camera->drag, Drag::MapObject);
    // The manager and the object must agree: one knows which object is carried, the other that it
    // is on the move.
    EXPECT_EQ(map->movingMapObjectBehaviour(), bench);
    EXPECT_TRUE(bench->m_Moving);
    EXPECT_FALSE(arrow->isActive());
    // Carrying hands the point under the finger to the map tools.
    MoveTo(ScreenOf({-54, 1}));
    // Nothing sets this point directly; it is the pixel under the finger turned back into world
    // units, hence the small tolerance.
    EXPECT_NEAR(map->hitPoint().x, -54, 1e-3f);
    EXPECT_NEAR(map->hitPoint().y, 1, 1e-3f);
    Up(ScreenOf({-54, 1}));
    EXPECT_EQ(clicks, 0) << "a release after a pick-up is no click";
    EXPECT_EQ(camera->drag, Drag::None);
}

TEST_F(FarmCameraTest, NothingIsPickedUpFromTheGroundWhileVisitingInATutorialOrWhenUnmovable) {
    struct Case {
        const char* tag;
        bool visiting, tutorial, unmovable, moving;
        bool arrow;
    };
    // Each case differs in one thing from a decoration that could be picked up, so a failure
    // points at the rule that broke. In the last one the object is already moving.
    for (const Case& c : {
             Case{"Grass", false, false, false, false, false},
             Case{"Hurdle", false, false, false, false, false},
             Case{"chest", false, false, false, false, false},
             Case{"Chest", false, false, false, false, false},
             Case{"Visitor", false, false, false, false, false},
             Case{"Decoration", true, false, false, false, false},
             Case{"Decoration", false, true, false, false, false},
             Case{"Decoration", false, false, true, false, false},
             Case{"Decoration", false, false, false, true, false},
         }) {
        MapObjectBehaviour* object = Object(c.tag, {-56, 0});
        object->isUnmovable = c.unmovable;
        object->m_Moving = c.moving;
        main->visiting = c.visiting ? MainManager::Visiting::Friend : MainManager::Visiting::None;
        tutorial->m_IsTutorial = c.tutorial;
        const Vector2 at = ScreenOf({-56, 0});
        Down(at);
        // Half a second is well past the fifth of a second for the arrow, and with the second that
        // follows, the press is long enough for a pick-up.
        Hold(0.5f);
        EXPECT_EQ(arrow->isActive(), c.arrow) << c.tag;
        Hold(1.0f);
        const bool pickedUp = map->movingMapObjectBehaviour() != nullptr;
        EXPECT_EQ(pickedUp, c.moving) << c.tag << " picked up";  // only the already-moving one
        Up(at);
        // The moving object of the last case stays with the manager, so it is dropped by hand
        // before another case could find it.
        map->m_MovingMapObjectBehaviour = nullptr;
        // The objects of all cases stand at the same place. Hiding the root takes this one's
        // collider away, so the next press meets only its own object.
        object->gameObject()->transform()->parent()->gameObject()->SetActive(false);
        Frame();
    }
}

TEST_F(FarmCameraTest, ASwipeClicksEveryFrameAndEndsAtTheRelease) {
    const Vector2 at{640, 360};
    Down(at);
    // The swipe is chosen while the finger is already down, before it has moved past the threshold
    // and become a pan.
    camera->SetSlice(Slice::Collect);
    camera->sliceTag = "Field";
    const int before = hud->clicks;
    // Each step is 50 pixels, five times the threshold, so without the swipe the camera would pan.
    MoveTo(at + Vector2{50, 0});
    MoveTo(at + Vector2{100, 0});
    EXPECT_EQ(hud->clicks, before + 2);
    EXPECT_EQ(camera->drag, Drag::None) << "a swipe does not pan";
    Up(at + Vector2{100, 0});
    EXPECT_EQ(camera->slice(), Slice::None);
    EXPECT_TRUE(camera->sliceTag.empty());
    EXPECT_EQ(sliceEnds, 1);
    // Both clicks come from the two moves; the release adds none.
    EXPECT_EQ(clicks, 2) << "no extra tap at the end of a swipe";
}

TEST_F(FarmCameraTest, PointerUpFromOutsideEndsTheGestureUntilANewTouch) {
    const Vector2 at{640, 360};
    Down(at);
    // Ends the touch while the finger is still down. It had not moved, so this counts as a tap
    // just like a real release.
    camera->PointerUpHandler();
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 1);
    MoveTo(at + Vector2{100, 0});
    EXPECT_EQ(camera->drag, Drag::None) << "the finger is no longer tracked";
    // The real release arrives later and must not be counted a second time.
    Up(at + Vector2{100, 0});
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FarmCameraTest, APinchZoomsAndCounts) {
    Input::PointerDown(1, {600, 360});
    Input::PointerDown(2, {680, 360});
    // The first distance, 80 pixels, has to be seen in a frame of its own; the change is measured
    // against it.
    Frame();
    // The fingers end 40 pixels apart, so the distance shrinks by 40 pixels, and 40 x 0.01 = 0.4
    // brings the size from 9.1 to 9.5.
    Input::PointerMove(1, {620, 360});
    Input::PointerMove(2, {660, 360});
    Frame();
    // Fingers 40 pixels closer: 0.4 larger.
    EXPECT_NEAR(camera->orthographicSize(), 9.5f, 1e-4f);
    EXPECT_GT(changes, 0);
    Input::PointerUp(1, {620, 360});
    Input::PointerUp(2, {660, 360});
    Frame();
    // Each finger moved 20 pixels, twice the threshold.
    EXPECT_EQ(clicks, 0) << "a pinch past the threshold is no tap";
}

TEST_F(FarmCameraTest, ScriptedGlidesEndWithTheirCallbackAndStopAtAPan) {
    int done = 0;
    camera->SetPosition({0, 0});
    camera->StartMove(
        {0.3f, 0, 0}, [&] { ++done; }, 12, 0, 1, false);
    // The distance of 0.3 is under the limit, so the callback runs inside StartMove, before any
    // frame.
    EXPECT_EQ(done, 1) << "a glide of half a unit or less ends at once";
    EXPECT_FALSE(camera->isMoving());
    Frame(30);
    EXPECT_GT(camera->orthographicSize(), 9.1f) << "while its zoom still runs";
    camera->SetOrthographicSize(9.1f);

    camera->StartMove(
        {10, 0, 0}, [&] { ++done; }, 0, 1, 1, true);
    EXPECT_TRUE(camera->isMoving());
    // One and a half seconds, after which the glide has arrived and called back once.
    Frame(90);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(camera->isMoving());
    EXPECT_NEAR(camera->position().x, 10, 1e-3f);

    camera->StartMove(
        {-10, 0, 0}, [&] { ++done; }, 0, 2, 1, false);
    // The glide is given a few frames first, so the pan interrupts one that is really under way.
    Frame(10);
    const Vector2 at{640, 360};
    Down(at);
    MoveTo(at + Vector2{30, 0});
    EXPECT_FALSE(camera->isMoving()) << "a pan stops the glide";
    // More than three seconds pass, and the count must stay at 2: a caller may take the callback
    // as the sign that the target was reached.
    Frame(200);
    EXPECT_EQ(done, 2) << "a stopped glide does not call back";
}

}  // namespace
}  // namespace farm
