/*
 * Checks that the item cursor follows the pointer exactly while a name id is selected. SetUp wires
 * by hand the manager settings, a tagged floor, the main camera and a canvas holding the cursor
 * with its icon, and ends with nothing selected. The test then feeds pointer events and steps
 * frames, reading the cursor's position and icon after each step. Selecting a name shows the
 * cursor and selecting nullopt hides it. TearDown puts the screen and the resource root back,
 * since both are set through static calls and outlive the fixture.
 */
#include "game/map/cursor_ui_behaviour.h"

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/main_manager.h"
#include "game/map/camera_manager.h"
#include "game/map/terrain_manager.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

using engine::Input;
using engine::Vector2;

// The carried item's cursor on the HUD's canvas over the farm camera, on a 1280 x 720 screen,
// driven by injected pointers.
class CursorTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        engine::Screen::Set(1280, 720, 100);
        main = AddDormant<MainManager>("main");
        main->settings.camera.zoom_min = 3;
        main->settings.camera.zoom_max = 1.5f;
        main->settings.camera.drag_treshold_2 = 0.25f;

        engine::GameObject* floorObject = engine::GameObject::Create("Floor");
        floorObject->tag = "Floor";
        auto* floor = floorObject->AddComponent<engine::BoxCollider2D>();
        floor->SetSize({160, 80});
        auto* terrain = engine::GameObject::Create("Managers")->AddComponent<TerrainManager>();
        terrain->floor = floor;

        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->tag = std::string(engine::Camera::MAIN_CAMERA_TAG);
        cameraObject->AddComponent<engine::Camera>();
        cameraObject->AddComponent<CameraManager>()->Initialize();

        engine::GameObject* canvas = engine::CreateUIObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::RectTransform* cursorRect = engine::CreateUIRect("Cursor", canvas->transform());
        cursor = cursorRect->gameObject()->AddComponent<CursorUIBehaviour>();
        engine::RectTransform* iconRect = engine::CreateUIRect("Icon", cursorRect);
        icon = iconRect->gameObject()->AddComponent<engine::Image>();
        cursor->image = icon;
        // Starts with nothing carried, which leaves the cursor object inactive for the test's
        // first check. The image is assigned before this call.
        cursor->SetSelectedNameId(std::nullopt);
    }
    void TearDown() override {
        engine::Scene::Current().Clear();
        engine::Screen::Set(1280, 720, 0);
        engine::Resources::SetRoot("resources");
        SceneTest::TearDown();
    }
    // Drops z so the position compares directly with a pointer position; on this canvas both are
    // in screen pixels.
    Vector2 CursorAt() const {
        const engine::Vector3 p = cursor->GetComponent<engine::RectTransform>()->position();
        return {p.x, p.y};
    }

    MainManager* main = nullptr;
    CursorUIBehaviour* cursor = nullptr;
    engine::Image* icon = nullptr;
};

TEST_F(CursorTest, ShowsTheCarriedItemUnderTheFingerExactlyWhileOneIsCarried) {
    EXPECT_FALSE(cursor->gameObject()->activeSelf());

    Input::PointerDown(0, {100, 200});
    Frame();
    // No frame runs between this call and the checks below, so SetSelectedNameId itself must place
    // the cursor and set the sprite.
    cursor->SetSelectedNameId("agro_rice");
    EXPECT_TRUE(cursor->gameObject()->activeSelf());
    EXPECT_EQ(CursorAt(), (Vector2{100, 200})) << "placed under the finger at once";
    ASSERT_NE(icon->sprite(), nullptr);
    EXPECT_EQ(icon->sprite(), MainManager::LoadSpriteIcon("agro_rice"));

    // Each frame, after the camera has read the touch, the cursor is where the finger is.
    for (const Vector2 at : {Vector2{400, 300}, Vector2{1270, 10}}) {
        Input::PointerMove(0, at);
        Frame();
        EXPECT_EQ(CursorAt(), at);
    }

    // Read while the item is still carried; after the release the same call gives an empty
    // name_id.
    const HudUIBehaviour::Icon start = cursor->icon();
    EXPECT_EQ(start.name_id, "agro_rice");
    EXPECT_EQ(start.rectTransform.Get(), icon->GetComponent<engine::RectTransform>());

    Input::PointerUp(0, {1270, 10});
    Frame();
    cursor->SetSelectedNameId(std::nullopt);
    EXPECT_FALSE(cursor->gameObject()->activeSelf());
    EXPECT_EQ(cursor->icon().name_id, "");
}

}  // namespace
}  // namespace farm
