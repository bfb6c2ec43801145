/*
 * Gives the render tests a repeatable world and short ways to fill it. Each test runs between two
 * resets of the engine's static state, so nothing carries over from one to the next. A test places
 * a camera and sprites, installs a backend if it wants to see the output, and steps frames of a
 * fixed length. The helpers return raw pointers to components that live in the scene, so these end
 * with the next reset.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene.h"
#include "engine/core/statics.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/recording_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

// Every test starts from an empty scene on the manual clock, a 200x100 screen and no render
// backend; Record() installs a recording backend.
class RenderTest : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60.0f;
    // The layers the tests draw on, bottom to top.
    static inline const std::vector<std::string> LAYERS{"Background", "DecorationTile", "Shadows", "Default",
                                                        "Sky"};
    void SetUp() override { Reset(); }
    void TearDown() override { engine::ResetStatics(); }
    static void Reset() {
        // Must come first: the layers, the clock and the screen set below are part of the state
        // that starts afresh.
        engine::ResetStatics();
        engine::SortingLayer::SetNames(LAYERS);
        engine::Time::UseManualClock(true);
        // With an orthographic size of 5 this gives 10 pixels per unit, the scale behind the pixel
        // numbers in the tests.
        engine::Screen::Set(200, 100, 0);
    }
    // Steps the clock by exactly DT each time, so Frame(60) is one second however long it takes to
    // run.
    static void Frame(int n = 1) { engine::FrameLoop::RunFrames(n, DT); }

    std::shared_ptr<engine::RecordingRenderer> Record() {
        auto r = std::make_shared<engine::RecordingRenderer>();
        engine::RenderSystem::SetBackend(r);
        return r;
    }
    // A main camera at (x, y) showing `size` units above and below its centre.
    static engine::Camera* MakeCamera(float size = 5, engine::Vector2 at = {}) {
        engine::GameObject* go = engine::GameObject::Create("camera");
        go->tag = "MainCamera";
        // At z -10 the camera stands 10 units in front of sprites, which lie at z 0.
        go->transform()->SetPosition({at.x, at.y, -10});
        auto* camera = go->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(size);
        return camera;
    }
    static std::shared_ptr<engine::Texture> Solid(int w, int h, std::uint8_t r, std::uint8_t g,
                                                  std::uint8_t b, std::uint8_t a = 255) {
        std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = a;
        }
        return engine::Texture::Create(w, h, std::move(px));
    }
    // A sprite of a solid texture, `ppu` pixels per unit.
    static std::shared_ptr<const engine::Sprite> SolidSprite(int w, int h, float ppu = 10,
                                                             engine::Vector2 pivot = {0.5f, 0.5f}) {
        return engine::Sprite::Create(Solid(w, h, 255, 255, 255), pivot, ppu);
    }
    // The position is local to the parent, or the world position when there is none. The layer
    // should be one of LAYERS.
    static engine::SpriteRenderer* MakeSprite(const std::string& name,
                                              std::shared_ptr<const engine::Sprite> sprite,
                                              engine::Vector2 at = {}, const char* layer = "Default",
                                              int order = 0, engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->transform()->SetLocalPosition({at.x, at.y, 0});
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->SetSprite(std::move(sprite));
        r->SetSortingLayerName(layer);
        r->SetSortingOrder(order);
        return r;
    }
    // The object's id, not the component's: it is what DrawQuad::sourceId holds.
    static std::int64_t Id(const engine::Component* c) { return c->gameObject()->GetInstanceID(); }
};
