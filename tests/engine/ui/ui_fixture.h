#pragma once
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
#include "engine/render/draw.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/text_entry.h"
#include "engine/ui/ui_system.h"

// Every test starts from an empty scene on an 800 x 600 screen, a manual clock, the UI passes in
// the frame loop and a fixed-advance default font (advance 0.5 x size, line height 1 x size).
class UITest : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60.0f;
    void SetUp() override { Reset(); }
    void TearDown() override { engine::ResetStatics(); }
    // The state every test starts from; a table of cases calls it again between its cases.
    static void Reset() {
        engine::ResetStatics();
        engine::Time::UseManualClock(true);
        engine::Screen::Set(800, 600, 0);
        engine::Fonts::SetDefault(std::make_shared<engine::FixedFont>(0.5f, 1.0f));
        engine::UISystem::Install();
    }
    static void Frame(int n = 1) { engine::FrameLoop::RunFrames(n, DT); }

    // A root canvas covering the screen at scale 1.
    static engine::RectTransform* MakeCanvas(int sortingOrder = 0, std::string name = "Canvas") {
        engine::GameObject* go = engine::CreateUIObject(std::move(name));
        auto* canvas = go->AddComponent<engine::Canvas>();
        canvas->sortingOrder = sortingOrder;
        return go->GetComponent<engine::RectTransform>();
    }
    // A child rectangle centred on `center` (screen pixels, y up, for a parent covering the
    // screen from the origin) with anchors and pivot in the parent's lower-left corner.
    static engine::RectTransform* MakeRect(engine::RectTransform* parent, const std::string& name,
                                           engine::Rect r) {
        engine::RectTransform* rt = engine::CreateUIRect(name, parent);
        rt->Set({0, 0}, {0, 0}, {0, 0}, {r.x, r.y}, {r.width, r.height});
        return rt;
    }
    static engine::Image* MakeImage(engine::RectTransform* parent, const std::string& name, engine::Rect r) {
        return MakeRect(parent, name, r)->gameObject()->AddComponent<engine::Image>();
    }
    static engine::Button* MakeButton(engine::RectTransform* parent, const std::string& name,
                                      engine::Rect r) {
        engine::Image* image = MakeImage(parent, name, r);
        auto* button = image->gameObject()->AddComponent<engine::Button>();
        button->SetTargetGraphic(image);
        return button;
    }

    // Pointer input through the frame loop (screen pixels, origin bottom-left).
    static void Down(engine::Vector2 p, int finger = 0) {
        engine::Input::PointerDown(finger, p);
        Frame();
    }
    static void Move(engine::Vector2 p, int finger = 0) {
        engine::Input::PointerMove(finger, p);
        Frame();
    }
    static void Up(engine::Vector2 p, int finger = 0) {
        engine::Input::PointerUp(finger, p);
        Frame();
    }
    static void Tap(engine::Vector2 p) {
        Down(p);
        Up(p);
    }

    static engine::DrawList EmitFrame() {
        engine::DrawList list;
        list.width = engine::Screen::width();
        list.height = engine::Screen::height();
        engine::UISystem::Emit(list);
        return list;
    }
};
