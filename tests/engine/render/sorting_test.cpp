#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "render_fixture.h"

using namespace engine;

namespace {

class SortingTest : public RenderTest {};

TEST_F(SortingTest, DrawListFollowsLayerThenOrderThenCreation) {
    MakeCamera();
    auto recorder = Record();
    auto sprite = SolidSprite(10, 10);
    // Made in this order; expected drawing order in the comment.
    auto* sky = MakeSprite("sky", sprite, {}, "Sky", -100);             // 7
    auto* a = MakeSprite("a", sprite, {}, "Default", 5);                // 5
    auto* shadow = MakeSprite("shadow", sprite, {}, "Shadows", 50);     // 3
    auto* b = MakeSprite("b", sprite, {}, "Default", 5);                // 6: ties with a, made later
    auto* deco = MakeSprite("deco", sprite, {}, "DecorationTile", 99);  // 2
    auto* low = MakeSprite("low", sprite, {}, "Default", -3);           // 4
    auto* ground = MakeSprite("ground", sprite, {}, "Background", 0);   // 1

    const std::vector<std::int64_t> expected{Id(ground), Id(deco), Id(shadow), Id(low),
                                             Id(a),      Id(b),    Id(sky)};
    for (int frame = 0; frame < 3; ++frame) {  // ties never swap between frames
        Frame();
        EXPECT_EQ(recorder->SourceOrder(), expected) << "frame " << frame;
    }
    EXPECT_EQ(recorder->frameCount(), 3);

    // Orders the game recomputes take effect in the next frame.
    a->SetSortingOrder(6);
    low->SetSortingLayerName("Sky");
    Frame();
    EXPECT_EQ(recorder->SourceOrder(),
              (std::vector<std::int64_t>{Id(ground), Id(deco), Id(shadow), Id(b), Id(a), Id(sky), Id(low)}));
    const DrawQuad& last = recorder->last().quads.back();
    EXPECT_EQ(last.sortingLayer, SortingLayer::NameToId("Sky"));
    EXPECT_EQ(last.sortingOrder, -3);
}

// Many renderers with orders across the whole int range (negative, large, equal), listed for
// drawing in an order unlike their creation: the list is the full key order every frame.
TEST_F(SortingTest, ManyRenderersDrawInKeyOrderWhateverTheOrderTheyWereEnabledIn) {
    MakeCamera();
    auto recorder = Record();
    auto sprite = SolidSprite(2, 2);
    const char* layers[] = {"Sky", "Default", "Shadows", "Background", "DecorationTile"};
    const int orders[] = {0, -1, 1, 255, 256, -256, 70000, -70000, 2147483647, -2147483647 - 1, 5, 5};
    std::vector<SpriteRenderer*> made;
    for (int i = 0; i < 600; ++i)
        made.push_back(MakeSprite("s", sprite, {}, layers[(i * 7) % 5], orders[(i * 5) % 12]));
    // Re-enabled from last to first: the drawing list no longer follows creation.
    for (auto it = made.rbegin(); it != made.rend(); ++it) (*it)->SetEnabled(false);
    for (auto it = made.rbegin(); it != made.rend(); ++it) (*it)->SetEnabled(true);
    std::vector<std::pair<SortingKey, std::int64_t>> keys;
    for (SpriteRenderer* r : made) keys.emplace_back(r->sortingKey(), Id(r));
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::int64_t> expected;
    for (const auto& k : keys) expected.push_back(k.second);
    for (int frame = 0; frame < 2; ++frame) {
        Frame();
        EXPECT_EQ(recorder->SourceOrder(), expected) << "frame " << frame;
    }
}

TEST_F(SortingTest, UnknownLayerDrawsOnDefaultAndIsLoggedOnce) {
    int warnings = 0;
    Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning && line.find("Nowhere") != std::string_view::npos) ++warnings;
    });
    auto* r = MakeSprite("r", SolidSprite(2, 2), {}, "Nowhere", 0);
    r->SetSortingLayerName("Nowhere");
    EXPECT_EQ(r->sortingLayerName(), "Default");
    EXPECT_EQ(r->sortingLayerID(), SortingLayer::DefaultId());
    EXPECT_EQ(warnings, 1);
}

TEST_F(SortingTest, TheApplicationsLayersDrawInTheGivenOrderAndAlwaysHaveADefault) {
    // The given order is the drawing order; an empty or repeated name is left out.
    SortingLayer::SetNames({"Ground", "", "Default", "Ground", "Clouds"});
    EXPECT_EQ(SortingLayer::Count(), 3);
    EXPECT_LT(SortingLayer::NameToId("Ground"), SortingLayer::NameToId("Default"));
    EXPECT_LT(SortingLayer::NameToId("Default"), SortingLayer::NameToId("Clouds"));
    EXPECT_EQ(SortingLayer::IdToName(SortingLayer::DefaultId()), "Default");

    // A list without "Default" gets it on top, where new renderers and unknown names go.
    SortingLayer::SetNames({"Ground", "Clouds"});
    EXPECT_EQ(SortingLayer::Count(), 3);
    EXPECT_EQ(SortingLayer::DefaultId(), 2);
    auto* r = MakeSprite("r", SolidSprite(2, 2), {}, "Default", 0);
    EXPECT_EQ(r->sortingLayerName(), "Default");
    EXPECT_EQ(SortingLayer::NameToId("Sky"), SortingLayer::DefaultId());
    EXPECT_FALSE(SortingLayer::Exists("Sky"));
}

TEST_F(SortingTest, OnlyDrawingRenderersReachTheList) {
    MakeCamera();
    auto recorder = Record();
    auto sprite = SolidSprite(10, 10);
    auto* root = MakeSprite("root", sprite);
    auto* disabled = MakeSprite("disabled", sprite);
    disabled->SetEnabled(false);
    auto* hidden = MakeSprite("hidden", sprite);
    hidden->gameObject()->SetActive(false);
    MakeSprite("empty", nullptr);
    auto* doomed = MakeSprite("doomed", sprite);
    Frame();
    EXPECT_EQ(recorder->SourceOrder(), (std::vector<std::int64_t>{Id(root), Id(doomed)}));

    // A renderer added to a new child at run time; a destroyed one is gone after its frame.
    GameObject* child = GameObject::Create("child", root->transform());
    child->AddComponent<SpriteRenderer>()->SetSprite(sprite);
    Destroy(doomed->gameObject());
    Frame();  // still drawn in the frame it was destroyed in
    Frame();
    EXPECT_EQ(recorder->SourceOrder(), (std::vector<std::int64_t>{Id(root), child->GetInstanceID()}));

    // Re-enabled renderers draw again, keeping their place by sequence.
    disabled->SetEnabled(true);
    hidden->gameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(recorder->SourceOrder(),
              (std::vector<std::int64_t>{Id(root), Id(disabled), Id(hidden), child->GetInstanceID()}));
}

TEST_F(SortingTest, InstantiatedCopyDrawsAboveItsSourceOnTies) {
    MakeCamera();
    auto recorder = Record();
    auto* source = MakeSprite("source", SolidSprite(10, 10), {}, "Default", 2);
    auto* copy = Instantiate(*source);
    ASSERT_NE(copy, nullptr);
    EXPECT_GT(copy->sequence(), source->sequence());
    EXPECT_EQ(copy->sortingOrder(), 2);
    Frame();
    EXPECT_EQ(recorder->SourceOrder(), (std::vector<std::int64_t>{Id(source), Id(copy)}));
}

TEST_F(SortingTest, OverlaysFollowTheWorldByOrderAndAFailingProducerIsContained) {
    MakeCamera();
    auto recorder = Record();
    auto* world = MakeSprite("world", SolidSprite(10, 10));
    std::vector<int> calls;
    auto overlay = [&](int tag) {
        return [&calls, tag](DrawList& list) {
            calls.push_back(tag);
            list.quads.emplace_back().sourceId = -tag;
        };
    };
    RenderSystem::AddOverlayProducer(10, overlay(2));
    RenderSystem::AddOverlayProducer(-5, overlay(1));
    const EventToken removed = RenderSystem::AddOverlayProducer(0, overlay(9));
    RenderSystem::AddOverlayProducer(10, overlay(3));  // same order: after the earlier one
    RenderSystem::AddOverlayProducer(7, [](DrawList&) { throw std::runtime_error("broken canvas"); });
    RenderSystem::RemoveOverlayProducer(removed);
    Frame();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(recorder->SourceOrder(), (std::vector<std::int64_t>{Id(world), -1, -2, -3}));
}

// The frame's list and the world's scratch reuse their slots from frame to frame: a quad drawn
// where a triangle, a clipped overlay quad or nothing at all was drawn before keeps none of it,
// and the list shrinks and grows with the frame.
TEST_F(SortingTest, AFramesQuadsKeepNothingOfTheQuadsDrawnBeforeThem) {
    MakeCamera();
    auto recorder = Record();
    auto* mesh = GameObject::Create("mesh")->AddComponent<MeshRenderer>();
    mesh->mesh().vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->mesh().uv = {{0, 1}, {1, 1}, {0, 0}};
    mesh->mesh().subMeshes = {{Solid(2, 2, 255, 255, 255), {0, 1, 2}}};
    const EventToken overlay = RenderSystem::AddOverlayProducer(0, [](DrawList& list) {
        DrawQuad& q = list.quads.emplace_back();
        q.clip = Rect{0, 0, 5, 5};
        q.material = DrawMaterial::Grayscale;
        q.uv = {0.5f, 0.5f, 0.5f, 0.5f};
        q.sourceId = -1;
    });
    Frame();
    ASSERT_EQ(recorder->last().quads.size(), 2u);
    ASSERT_TRUE(recorder->last().quads[0].cornerUv);

    mesh->SetEnabled(false);
    RenderSystem::RemoveOverlayProducer(overlay);
    auto sprite = SolidSprite(10, 10);
    auto* a = MakeSprite("a", sprite, {}, "Default", 0);
    auto* b = MakeSprite("b", sprite, {2, 0}, "Default", 1);
    auto* c = MakeSprite("c", sprite, {-2, 0}, "Default", 2);
    Frame();
    ASSERT_EQ(recorder->SourceOrder(), (std::vector<std::int64_t>{Id(a), Id(b), Id(c)}));
    for (const DrawQuad& q : recorder->last().quads) {
        EXPECT_EQ(q.texture, sprite->texture());
        EXPECT_FALSE(q.cornerUv);
        EXPECT_EQ(q.uv, (Rect{0, 0, 1, 1}));
        EXPECT_FALSE(q.clip);
        EXPECT_EQ(q.material, DrawMaterial::Default);
        EXPECT_EQ(q.color, Color::White());
        EXPECT_EQ(q.lighten, (Color{1, 1, 1, 0}));
    }

    b->SetEnabled(false);
    c->SetEnabled(false);
    Frame();
    EXPECT_EQ(recorder->SourceOrder(), (std::vector<std::int64_t>{Id(a)}));
    a->SetEnabled(false);
    Frame();
    EXPECT_TRUE(recorder->last().quads.empty());
}

// Slots that keep their texture from frame to frame let go of it once nothing draws it: a
// renderer's texture outlives it by no more than one frame.
TEST_F(SortingTest, ATextureNoLongerDrawnIsLetGoTheFrameAfter) {
    MakeCamera();
    auto recorder = Record();
    auto* a = MakeSprite("a", SolidSprite(10, 10), {}, "Default", 0);
    auto* b = MakeSprite("b", SolidSprite(10, 10), {2, 0}, "Default", 1);
    const std::weak_ptr<const Texture> first = a->sprite()->texture();
    const std::weak_ptr<const Texture> last = b->sprite()->texture();
    Frame();
    ASSERT_EQ(recorder->last().quads.size(), 2u);

    b->SetSprite(nullptr);  // the world shrinks: its last slot is left unused
    Frame();
    EXPECT_TRUE(last.expired());
    a->SetSprite(SolidSprite(10, 10));  // a slot is taken by another texture
    Frame();
    EXPECT_TRUE(first.expired());
    ASSERT_EQ(recorder->last().quads.size(), 1u);
    EXPECT_EQ(recorder->last().quads[0].texture, a->sprite()->texture());
}

TEST_F(SortingTest, WorldNeedsACameraAndTheListIsSizedToTheScreen) {
    auto recorder = Record();
    MakeSprite("s", SolidSprite(10, 10));
    Frame();
    EXPECT_TRUE(recorder->last().quads.empty());
    Camera* camera = MakeCamera();
    camera->SetBackgroundColor({0.25f, 0.5f, 0.75f, 1});
    Screen::Set(320, 240, 0);
    Frame();
    EXPECT_EQ(recorder->last().quads.size(), 1u);
    EXPECT_EQ(recorder->last().width, 320);
    EXPECT_EQ(recorder->last().height, 240);
    EXPECT_EQ(recorder->last().clearColor, (Color{0.25f, 0.5f, 0.75f, 1}));
}

}  // namespace
