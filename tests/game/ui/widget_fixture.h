#pragma once
// The scene of the widget tests: an empty scene on a 1280 x 720 screen, a manual clock, the UI
// passes in the frame loop and a fixed-advance default font.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/text_entry.h"
#include "engine/ui/ui_system.h"
#include "game/records/statics.h"
#include "game/wiring/game_scene.h"

class WidgetTest : public ::testing::Test {
protected:
    static constexpr float DT = 0.25f;
    void SetUp() override { Reset(); }
    void TearDown() override {
        engine::ResetStatics();
        farm::ResetGameStatics();
    }
    // The state every test starts from; a table of cases may call it again between its cases.
    static void Reset() {
        engine::ResetStatics();
        farm::ResetGameStatics();
        engine::Time::UseManualClock(true);
        engine::Fonts::SetDefault(std::make_shared<engine::FixedFont>(0.5f, 1.0f));
        engine::UISystem::Install();
    }
    static void Frame(int n = 1, float dt = DT) { engine::FrameLoop::RunFrames(n, dt); }

    static engine::RectTransform* MakeCanvas() {
        engine::GameObject* go = engine::CreateUIObject("Canvas");
        go->AddComponent<engine::Canvas>();
        return go->GetComponent<engine::RectTransform>();
    }
    // A rectangle of the given size anchored at the parent's centre.
    static engine::RectTransform* MakeRect(engine::RectTransform* parent, const std::string& name,
                                           engine::Vector2 size = {100, 100}) {
        engine::RectTransform* rt = engine::CreateUIRect(name, parent);
        rt->SetSizeDelta(size);
        return rt;
    }
};
