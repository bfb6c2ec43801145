#pragma once
// The scene of the window tests: a 1280 x 720 screen at canvas scale 1, a manual clock stepped
// 0.1 s a frame, the UI passes in the frame loop, a fixed-advance font, an in-memory device store,
// a scripted transport polled once a frame, and the managers the windows reach: the window
// manager, the server client, the tutorial manager, the HUD stand-in and a dormant main manager
// (a record holder whose start-up never runs).

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/http/scripted_http_client.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/main_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/net/www_manager.h"
#include "game/progression/tutorial_manager.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/ui_manager.h"

// Counts a window's hooks and the clicks of its back button.
struct WindowProbe {
    int shows = 0;   // ShowAction
    int shown = 0;   // ShowCallback
    int hides = 0;   // HideAction
    int hidden = 0;  // HideCallback
    int backClicks = 0;
    std::vector<float> showSteps;
    std::vector<float> hideSteps;
};

// A button named `name` under `parent`: an image as its target graphic and a "Label" text child.
engine::Button* MakeLabelledButton(engine::RectTransform* parent, const std::string& name);
// The text of a button's "Label" child, inactive or not.
std::string Label(const engine::Ref<engine::Button>& button);

class WindowTest : public ::testing::Test {
protected:
    static constexpr float DT = 0.1f;
    static constexpr const char* BASE = "https://farm.example/";
    static constexpr const char* SALT = "abcdefghij0123456789";

    void SetUp() override;
    void TearDown() override;

    static void Frame(int n = 1) { engine::FrameLoop::RunFrames(n, DT); }
    // Runs frames until the condition holds; false when it did not within `maxFrames`.
    static bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 100) {
        return engine::FrameLoop::RunUntil(condition, maxFrames, DT);
    }
    static void PressBackKey() {
        engine::Input::BackKeyReleased();
        Frame();
    }

    // A window of 400 x 300 at the canvas centre with a back button, and probes on its hooks. Its
    // transitions last `duration` seconds, alpha only, unless changed before Initialize. With
    // `ownComponent` the window gets a stand-in own component whose back button hides it; without,
    // the test adds the window's own component.
    farm::BaseUIBehaviour* MakeWindow(const std::string& name, float duration = 0.5f,
                                      bool ownComponent = true);
    // Registers every window under the canvas (UIManager::Initialize).
    void InitializeWindows() { ui->Initialize(); }
    WindowProbe& Probe(const std::string& name) { return probes[name]; }
    bool Active(const std::string& name) const;
    // The object name of the window queue 0 shows, "-" when none.
    std::string Showing(int que = 0) const;
    // The error overlay: a title, a description, a restart button with its label and an
    // activity animation.
    void MakeErrorOverlay();
    std::vector<std::string> Logged(engine::LogLevel atLeast = engine::LogLevel::Warning) const;

    engine::ScriptedHttpClient http;
    engine::GameObject* managers = nullptr;
    engine::RectTransform* canvas = nullptr;
    farm::UIManager* ui = nullptr;
    farm::WWWManager* www = nullptr;
    farm::MainManager* main = nullptr;
    farm::TutorialManager* tutorial = nullptr;
    farm::HudUIBehaviour* hud = nullptr;
    std::map<std::string, WindowProbe> probes;
    std::vector<std::pair<engine::LogLevel, std::string>> logLines;

private:
    engine::EventToken m_Pump = 0;
};
