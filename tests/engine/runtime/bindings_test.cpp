/*
 * Checks what the engine bindings connect: skeletons and animation clips end up driving the
 * renderers on the same game object. The skeleton tests add only a skeleton component, run two
 * frames and then look for a MeshRenderer or Graphic they never added themselves. The clip tests
 * call SampleAnimation directly and read the SpriteRenderer back, so they need no frames.
 */
#include "engine/runtime/bindings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/skeleton.h"
#include "engine/assets/render_assets.h"
#include "engine/assets/resources.h"
#include "engine/core/frame_loop.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/png.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

namespace {

class BindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The current scene is shared by the tests, so it is emptied before and after each one.
        Scene::Current().Clear();
        Time::UseManualClock(true);
        InstallEngineBindings();
    }
    void TearDown() override {
        Scene::Current().Clear();
        // The hook is static and would outlive the test. SetUp installs the bindings again for the
        // next one.
        SkeletonBase::drawHook = nullptr;
    }
};

TEST_F(BindingsTest, AWorldSkeletonDrawsThroughAMeshRendererOnItsObject) {
    auto data = SkeletonData::Parse(
        R"({"scale": 0.5, "size": [40, 20], "animations": {"idle": {"duration": 1}}})", "thing");
    ASSERT_TRUE(data);
    GameObject* go = GameObject::Create("thing");
    auto* skeleton = go->AddComponent<SkeletonAnimation>();
    skeleton->SetSkeletonData(data);
    // The data has to be set first, since Initialize works on what the skeleton holds by then.
    skeleton->Initialize(true);
    FrameLoop::RunFrames(2, 1.0f / 60);
    auto* mesh = go->GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    // The placeholder stands on the origin, centred, in world units (pixels times the scale).
    ASSERT_EQ(mesh->mesh().vertices.size(), 4u);
    EXPECT_EQ(mesh->mesh().subMeshes.size(), 1u);
    // The start values lie far outside the mesh, so the first vertex replaces all three.
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const Vector3& v : mesh->mesh().vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    // 40 pixels times 0.5 are 20 units, centred as -10 to 10. The height is 20 times 0.5, so with
    // its foot on the origin the top is at 10.
    EXPECT_FLOAT_EQ(minX, -10);
    EXPECT_FLOAT_EQ(maxX, 10);
    EXPECT_FLOAT_EQ(maxY, 10);
}

TEST_F(BindingsTest, AUiSkeletonDrawsOnItsCanvas) {
    auto data = SkeletonData::Parse(R"({"size": [40, 20]})", "portrait");
    GameObject* canvas = CreateUIObject("canvas");
    canvas->AddComponent<Canvas>();
    // The canvas is given as the parent at creation, so the portrait is below it before any frame
    // runs.
    GameObject* go = CreateUIObject("portrait", canvas->transform());
    auto* skeleton = go->AddComponent<SkeletonGraphic>();
    skeleton->SetSkeletonData(data);
    skeleton->Initialize(true);
    FrameLoop::RunFrames(2, 1.0f / 60);
    auto* graphic = go->GetComponent<Graphic>();
    ASSERT_NE(graphic, nullptr);
    ASSERT_EQ(graphic->mesh().quadCount(), 1u);
    const UIQuad& q = graphic->mesh().quads()[0];
    // This data sets no scale, so the 40 by 20 pixels count in full: x runs from -20 to 20 and y
    // from 0 to 20.
    EXPECT_EQ(q.v[0].position, Vector2(-20, 0));  // bottom-left, one canvas unit per pixel
    EXPECT_EQ(q.v[2].position, Vector2(20, 20));  // top-right
}

TEST_F(BindingsTest, ClipsReachRendererAlpha) {
    GameObject* go = GameObject::Create("fade");
    auto* r = go->AddComponent<SpriteRenderer>();
    auto clip = std::make_shared<AnimationClip>("fade");
    clip->SetCurve("", "SpriteRenderer", "color.a", AnimationCurve::Linear(0, 1, 1, 0));
    clip->SampleAnimation(*go, 0.25f);
    // The curve falls from 1 at time 0 to 0 at time 1, so at 0.25 it gives 0.75.
    EXPECT_FLOAT_EQ(r->color().a, 0.75f);
}

// A sprite key holds on every frame it is applied, also after something else set another sprite.
TEST_F(BindingsTest, ClipsSpriteKeysHoldTheirSpriteWhateverWasSetMeanwhile) {
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "bindings_sprites";
    std::filesystem::create_directories(root / "Images");
    // 4 by 4 pixels with 4 bytes each, all opaque white. Both files hold the same picture, so the
    // sprites differ as objects and not by content.
    const std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
    ASSERT_TRUE(SavePng(root / "Images" / "a.png", pixels, 4, 4));
    ASSERT_TRUE(SavePng(root / "Images" / "b.png", pixels, 4, 4));
    // The sprite names are resolved against this root, so it is set before the first load, and the
    // clip's keys use it later as well.
    Resources::SetRoot(root);
    const auto a = Resources::Load<Sprite>("Images/a");
    const auto b = Resources::Load<Sprite>("Images/b");
    ASSERT_TRUE(a && b && a != b);

    GameObject* go = GameObject::Create("walker");
    auto* r = go->AddComponent<SpriteRenderer>();
    auto clip = std::make_shared<AnimationClip>("walk");
    clip->SetObjectCurve("", "SpriteRenderer", "sprite", {{0, "Images/a"}, {0.5f, "Images/b"}});
    // Times 0.1 to 0.3 fall under the first key, which holds until 0.5; 0.6 falls under the
    // second.
    clip->SampleAnimation(*go, 0.1f);
    EXPECT_EQ(r->sprite(), a);
    clip->SampleAnimation(*go, 0.2f);
    EXPECT_EQ(r->sprite(), a);
    r->SetSprite(b);
    clip->SampleAnimation(*go, 0.3f);
    EXPECT_EQ(r->sprite(), a) << "the key wins over a sprite set meanwhile";
    r->SetSprite(nullptr);
    // Samples the same time as before, so a clip that skipped an unchanged time or key would leave
    // the sprite null here.
    clip->SampleAnimation(*go, 0.3f);
    EXPECT_EQ(r->sprite(), a);
    clip->SampleAnimation(*go, 0.6f);
    EXPECT_EQ(r->sprite(), b);
    // A key naming nothing leaves the sprite as it is.
    clip->SetObjectCurve("", "SpriteRenderer", "sprite", {{0, "Images/none"}});
    // The earlier keys would give sprite a at 0.1, so keeping b also shows that the new curve
    // replaced them.
    clip->SampleAnimation(*go, 0.1f);
    EXPECT_EQ(r->sprite(), b);
    // The root is static, so it is pointed away from the temporary folder before that is deleted.
    Resources::SetRoot("resources");
    std::filesystem::remove_all(root);
}

}  // namespace
