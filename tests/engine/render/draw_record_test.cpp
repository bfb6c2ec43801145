// The frame draws sprites from records it keeps between frames; every change to what a sprite
// draws must reach the next frame. Each case changes a small world after a first frame and
// compares the next frame's list with one built from scratch by every drawing renderer's own
// quads in key order.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render_fixture.h"

using namespace engine;

namespace {

// A renderer without a record: it appends its quad every frame, so the list interleaves records
// and appended runs.
class AppendingSquare final : public RendererComponent {
public:
    // Shared so that the list and the drawing renderer can hold the same texture.
    std::shared_ptr<const Texture> texture;
    Bounds bounds() const override { return {}; }
    // Draws the unit square around the object's origin. The corners pass through the view's pixel
    // matrix, and a lighten colour with alpha 0 leaves the texel as it is.
    void AppendQuads(DrawContext& context) const override {
        const Matrix2D m = context.view().PixelMatrix(transform()->localToWorldMatrix());
        const Vector2 local[4] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
        context.AddQuad(m, local, texture, {0, 0, 1, 1}, Color::White(), {1, 1, 1, 0});
    }
};

struct World {
    Camera* camera = nullptr;
    std::shared_ptr<const Sprite> sprite, other, bordered;
    Transform* farm = nullptr;
    std::vector<SpriteRenderer*> sprites;  // under `farm`, the last one nested under the first
    AppendingSquare* square = nullptr;
    SpriteRenderer* loose = nullptr;  // a root of its own
};

// The list as the renderers make it: every drawing renderer's quads through a fresh context, in
// key order (an object destroyed in this frame still draws in it).
std::vector<DrawQuad> FromScratch() {
    // Needs a main camera, since the view comes from it; a test that switches the camera off has
    // to switch it on again before calling this.
    const Camera* camera = Camera::main();
    QuadBuffer buffer;
    DrawContext context(buffer, camera->view());
    // A renderer's quads are buffer[first] up to buffer[first + count - 1]. Indices stay right
    // while later renderers make the buffer grow; a renderer that appends nothing has count 0 and
    // adds nothing to the list.
    struct Run {
        SortingKey key;
        std::size_t first, count;
        const RendererComponent* renderer;
    };
    std::vector<Run> runs;
    std::vector<GameObject*> roots;
    detail::CollectRoots(roots);
    std::vector<RendererComponent*> renderers;
    for (GameObject* root : roots)
        for (RendererComponent* r : root->GetComponentsInChildren<RendererComponent>())
            renderers.push_back(r);
    for (const RendererComponent* r : renderers) {
        if (!r->isActiveAndEnabled()) continue;
        const std::size_t first = buffer.size();
        r->AppendQuads(context);
        runs.push_back({r->sortingKey(), first, buffer.size() - first, r});
    }
    // Stable, so runs with equal keys stay in the order they were collected: root by root, each
    // with its children.
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.key < b.key; });
    std::vector<DrawQuad> quads;
    for (const Run& run : runs)
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            const WorldQuad& w = buffer[i];
            DrawQuad& q = quads.emplace_back();
            q.texture = w.texture;
            q.uv = w.uv;
            std::copy(w.corners, w.corners + 4, q.corners);
            q.color = w.color;
            q.lighten = w.lighten;
            q.sortingLayer = run.renderer->sortingLayerID();
            q.sortingOrder = run.renderer->sortingOrder();
            q.sourceId = run.renderer->gameObject()->GetInstanceID();
        }
    return quads;
}

// Compares field by field, so a failure names the quad it happened in. A wrong length ends this
// function before the two lists are indexed together; the calling test runs on.
void ExpectSameQuads(const std::vector<DrawQuad>& actual, const std::vector<DrawQuad>& expected,
                     const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const DrawQuad &a = actual[i], &e = expected[i];
        EXPECT_EQ(a.sourceId, e.sourceId) << what << ", quad " << i;
        EXPECT_EQ(a.texture, e.texture) << what << ", quad " << i;
        EXPECT_EQ(a.sortingLayer, e.sortingLayer) << what << ", quad " << i;
        EXPECT_EQ(a.sortingOrder, e.sortingOrder) << what << ", quad " << i;
        EXPECT_TRUE(a.color == e.color && a.lighten == e.lighten) << what << ", quad " << i;
        EXPECT_TRUE(a.uv.x == e.uv.x && a.uv.y == e.uv.y && a.uv.width == e.uv.width &&
                    a.uv.height == e.uv.height)
            << what << ", quad " << i;
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(a.corners[c] == e.corners[c]) << what << ", quad " << i << ", corner " << c;
        EXPECT_FALSE(a.cornerUv || a.clip) << what << ", quad " << i;
    }
}

class DrawRecordTest : public RenderTest {
protected:
    // Runs a frame and compares its list with the one the scene gives from scratch before it.
    static void FrameMatchesScratch(const RecordingRenderer& recorder, const std::string& what) {
        // Taken before the frame runs: an object with a pending Destroy() still draws in that
        // frame but is gone after it, so a list built afterwards would lack its quad.
        const std::vector<DrawQuad> expected = FromScratch();
        Frame();
        ExpectSameQuads(recorder.last().quads, expected, what);
    }

    World Build() {
        World w;
        w.camera = MakeCamera(5);
        w.sprite = SolidSprite(10, 10);
        w.other = SolidSprite(20, 10, 10, {0, 0});
        w.bordered = Sprite::Create(Solid(8, 8, 10, 200, 30), {0, 0, 8, 8}, {0.5f, 0.5f}, 4, {2, 2, 2, 2});
        w.farm = GameObject::Create("farm")->transform();
        // Layers repeat every four sprites while orders fall from 10 to 3, so drawing order is
        // unlike the order of creation: s7, s3 on DecorationTile, then s5, s1 on Shadows, then s6,
        // s4, s2, s0 on Default.
        const char* layers[] = {"Default", "Shadows", "Default", "DecorationTile"};
        for (int i = 0; i < 8; ++i)
            w.sprites.push_back(MakeSprite("s" + std::to_string(i), w.sprite, {i - 4.0f, (i % 3) - 1.0f},
                                           layers[i % 4], 10 - i, w.farm));
        w.sprites.push_back(
            MakeSprite("nested", w.other, {0.5f, 0.5f}, "Default", 3, w.sprites[0]->transform()));
        GameObject* squareObject = GameObject::Create("square", w.farm);
        squareObject->transform()->SetLocalPosition({1, 1, 0});
        w.square = squareObject->AddComponent<AppendingSquare>();
        w.square->texture = Solid(2, 2, 9, 9, 9);
        w.square->SetSortingOrder(7);
        w.loose = MakeSprite("loose", w.other, {-2, 2}, "Sky", 0);
        return w;
    }
};

// Each change gets a world of its own. The first comparison lets the records form, the second
// looks at the frame right after the change, and the third catches a change that shows once and is
// then lost.
TEST_F(DrawRecordTest, EveryChangeReachesTheNextFrame) {
    const std::vector<std::pair<std::string, std::function<void(World&)>>> changes{
        {"nothing", [](World&) {}},
        {"a sprite moved",
         [](World& w) {
             w.sprites[2]->transform()->SetLocalPosition({3, -2, 0});
         }},
        {"a sprite set by world position",
         [](World& w) {
             w.sprites[5]->transform()->SetPosition({-1, -1, 0});
         }},
        {"the parent moved",
         [](World& w) {
             // Only the farm is touched; the sprites below it have to follow through their parent.
             w.farm->SetLocalPosition({0.75f, -0.5f, 0});
         }},
        {"the parent turned and scaled",
         [](World& w) {
             w.farm->SetLocalEulerAngles({0, 0, 30});
             w.farm->SetLocalScale({1.5f, 0.5f, 1});
         }},
        {"a grandparent moved after its child was moved",
         [](World& w) {
             // s0 is already changed when the farm moves. Its siblings, and the sprite nested
             // under it, still have to follow the farm.
             w.sprites[0]->transform()->SetLocalPosition({-3, 0, 0});
             w.farm->SetLocalPosition({1, 1, 0});
         }},
        {"re-parented", [](World& w) { w.sprites[3]->transform()->SetParent(w.loose->transform()); }},
        {"re-parented keeping the world position",
         [](World& w) { w.loose->transform()->SetParent(w.sprites[1]->transform(), true); }},
        {"the sprite changed", [](World& w) { w.sprites[1]->SetSprite(w.other); }},
        {"the sprite removed", [](World& w) { w.sprites[1]->SetSprite(nullptr); }},
        {"the colour changed",
         [](World& w) {
             w.sprites[4]->SetColor({1, 0, 0, 0.5f});
         }},
        {"the colour made clear", [](World& w) { w.sprites[4]->SetColor(Color::Clear()); }},
        {"flipped", [](World& w) { w.sprites[6]->SetFlipX(true); }},
        {"sliced and sized",
         [](World& w) {
             // Slicing needs a sprite with borders: 8 pixels at 4 per unit, so each 2-pixel border
             // is 0.5 units. At 3 by 1.5 units the middle becomes 2 by 0.5, and the sprite may
             // need several quads.
             w.sprites[6]->SetSprite(w.bordered);
             w.sprites[6]->SetDrawMode(SpriteDrawMode::Sliced);
             w.sprites[6]->SetSize({3, 1.5f});
         }},
        {"tiled",
         [](World& w) {
             w.sprites[7]->SetDrawMode(SpriteDrawMode::Tiled);
             // The sprite is 1 by 1 unit, so 2.5 across is two whole tiles and a half one.
             w.sprites[7]->SetSize({2.5f, 2});
         }},
        {"the material tinted and lightened",
         [](World& w) {
             w.sprites[2]->SetMaterialColor("_Color", {0.5f, 1, 1, 1});
             w.sprites[3]->SetMaterialFloat("_Lightness", 0.25f);
         }},
        {"the order changed", [](World& w) { w.sprites[7]->SetSortingOrder(100); }},
        {"the layer changed", [](World& w) { w.sprites[0]->SetSortingLayerName("Sky"); }},
        {"a renderer disabled", [](World& w) { w.sprites[3]->SetEnabled(false); }},
        {"an object deactivated", [](World& w) { w.sprites[0]->gameObject()->SetActive(false); }},
        {"the parent deactivated and one child re-enabled",
         [](World& w) {
             // s2 is enabled again under an inactive parent: its own flag is on but the object is
             // not active, so it must stay out of the list.
             w.sprites[2]->SetEnabled(false);
             w.farm->gameObject()->SetActive(false);
             w.sprites[2]->SetEnabled(true);
         }},
        {"a renderer destroyed", [](World& w) { Destroy(w.sprites[4]->gameObject()); }},
        {"a moved renderer takes the place of a removed one",
         [](World& w) {
             w.loose->transform()->SetLocalPosition({2, -2, 0});  // the last listed
             w.sprites[1]->SetEnabled(false);
         }},
        {"a renderer added",
         [](World& w) {
             // Shadows order 8 falls between s5 (5) and s1 (9), so the new quad goes into the
             // middle of the list, not to its end.
             MakeSprite("new", w.sprite, {0, 0}, "Shadows", 8, w.farm);
         }},
        {"a renderer added, disabled and enabled again",
         [](World& w) {
             // Added, disabled and enabled without a frame in between: it has to appear exactly
             // once, and the new order of s5 must be seen as well.
             SpriteRenderer* r = MakeSprite("new", w.sprite, {1, -1}, "Default", -1);
             r->SetEnabled(false);
             w.sprites[5]->SetSortingOrder(-5);
             r->SetEnabled(true);
         }},
        {"the camera moved",
         [](World& w) {
             // No renderer changes here, yet the pixel corners of the sprites do.
             w.camera->transform()->SetPosition({1.5f, -0.5f, -10});
         }},
        {"a sprite moved off the screen",
         [](World& w) {
             // The camera sees x -10 to 10, so the quad has to leave the list.
             w.sprites[2]->transform()->SetLocalPosition({40, 0, 0});
         }},
    };
    for (const auto& [what, change] : changes) {
        // Reset() comes first because it clears the last case's scene and backend; Record() then
        // installs a fresh backend.
        Reset();
        World world = Build();
        auto recorder = Record();
        FrameMatchesScratch(*recorder, what + " (before)");
        change(world);
        FrameMatchesScratch(*recorder, what);
        FrameMatchesScratch(*recorder, what + " (a frame later)");
    }
}

// Frames that build no list (no camera) let changes gather; the first list after them has all.
TEST_F(DrawRecordTest, ChangesMadeWhileNothingIsDrawnAreAllSeen) {
    World world = Build();
    auto recorder = Record();
    FrameMatchesScratch(*recorder, "before");
    world.camera->gameObject()->SetActive(false);
    // Lets changes pile up: 200 sprites are added and those with i % 3 != 0 disabled at once,
    // which leaves 67 drawing. Some of these share layer and order, such as i = 0, 21 and 42 with
    // order 0, so the order of ties is compared too.
    for (int i = 0; i < 200; ++i) {
        SpriteRenderer* r = MakeSprite("churn", world.sprite, {i * 0.01f, 0}, "Default", i % 7, world.farm);
        // Each of s0 to s7 is moved 25 times and the last position counts; s0 ends at x = 192 *
        // 0.02 = 3.84.
        world.sprites[static_cast<std::size_t>(i % 8)]->transform()->SetLocalPosition({i * 0.02f, -1, 0});
        if (i % 3) r->SetEnabled(false);
        Frame();
    }
    world.camera->gameObject()->SetActive(true);
    FrameMatchesScratch(*recorder, "after 200 frames without a camera");
}

}  // namespace
