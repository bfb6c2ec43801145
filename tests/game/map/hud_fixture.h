/*
 * Builds a fresh HUD scene before each test and clears it afterwards, so that a test can set the
 * managers' public fields, call the HUD and read back what it shows. SetUp goes from the outside
 * in: clock, screen, resources and template types, then the managers, then the canvas with the
 * panel, and one frame at the end. The raw pointers it fills point into the scene and hold only
 * until TearDown. Time moves only when a test runs frames, so waits are written as frame counts.
 */
#pragma once
// A scene with the real HUD panel: the template "hud" under a 1280 x 720 canvas at scale 1, with
// the managers it reads (window manager, profile, storages, map registry, tutorial) and a dormant
// main manager, on a manual clock stepped 0.05 s a frame.

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/resources.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/runtime/bindings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/farming/fishing_ui_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/cursor_ui_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/progression/tutorial_manager.h"
#include "game/shop/bank_offer_icon_ui_behaviour.h"
#include "game/ui/count_ui_behaviour.h"
#include "game/ui/fill_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "game/ui/widget_template_types.h"
#include "game/ui/window_template_types.h"
#include "tests/game/core/core_test_util.h"

namespace farm::test {

class HudTest : public SceneTest {
protected:
    static constexpr float DT = 0.05f;

    void SetUp() override {
        SceneTest::SetUp();
        engine::Time::UseManualClock(true);
        engine::Screen::Set(1280, 720, 0);
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        engine::Fonts::SetDefault(std::make_shared<engine::FixedFont>(0.5f, 1.0f));
        engine::UISystem::Install();
        engine::RegisterEngineTemplateTypes();
        RegisterWindowTemplateTypes();
        RegisterWidgetTemplateTypes();
        // The template types are registered before InstallHud, which builds the panel from its
        // template. The bank offer types come in through a function passed to the HUD's
        // registration.
        RegisterHudTemplateTypes(&RegisterHudBankOfferTypes);

        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->tag = std::string(engine::Camera::MAIN_CAMERA_TAG);
        camera = cameraObject->AddComponent<engine::Camera>();

        main = AddDormant<MainManager>("main");
        managers = engine::GameObject::Create("managers");
        ui = managers->AddComponent<UIManager>();
        profile = managers->AddComponent<ProfileManager>();
        storages = managers->AddComponent<StoragesManager>();
        map = managers->AddComponent<MapObjectsManager>();
        tutorial = managers->AddComponent<TutorialManager>();

        engine::GameObject* canvasObject = engine::CreateUIObject("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
        // The canvas is handed to the UI manager before the HUD is installed under it and before
        // ui->Initialize().
        ui->canvas = canvasObject->GetComponent<engine::Canvas>();
        hud = InstallHud(*ui, canvasObject->transform());
        // A fatal failure here ends SetUp and skips the test body, so tests can use hud without a
        // null check.
        ASSERT_NE(hud, nullptr);
        InstallFishingSpeedUp(*hud, hud->transform());  // as the scene build does
        ui->Initialize();
        Frame();  // the HUD's set-up runs at its start
    }
    void TearDown() override {
        engine::Scene::Current().Clear();
        SceneTest::TearDown();
    }

    // At 0.05 s a frame, 20 frames make one second.
    static void Frame(int n = 1) { engine::FrameLoop::RunFrames(n, DT); }

    // True only if the button exists and its parents are active too; a button whose own flag is
    // set still reads false under a hidden parent.
    static bool Shown(const engine::Ref<engine::Button>& button) {
        return button.Get() != nullptr && button->gameObject()->activeInHierarchy();
    }
    // Expects a button that is set: unlike Shown, it has no null check.
    static engine::Vector2 Anchored(const engine::Ref<engine::Button>& button) {
        return button->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition();
    }
    static std::string TextOf(const engine::Ref<engine::Text>& text) {
        // A missing text reads "(none)", which keeps it apart from a text that is there but empty.
        return text ? text->text() : "(none)";
    }

    engine::Camera* camera = nullptr;
    engine::GameObject* managers = nullptr;
    MainManager* main = nullptr;
    UIManager* ui = nullptr;
    ProfileManager* profile = nullptr;
    StoragesManager* storages = nullptr;
    MapObjectsManager* map = nullptr;
    TutorialManager* tutorial = nullptr;
    HudUIBehaviour* hud = nullptr;
};

}  // namespace farm::test
