/*
 * Checks particle systems and mesh renderers by stepping frames on the manual clock and reading
 * back the result. The particle tests fill in the settings, start the system and then look at its
 * counts and flags, or at the quads that reached the draw list. World particles take part in layer
 * sorting, while canvas particles stay out of the frame's list and are appended on request around
 * a given pixel. The mesh test follows triangles from vertices, texture coordinates and colours to
 * the quads they become.
 */
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "render_fixture.h"

using namespace engine;

namespace {

class ParticlesTest : public RenderTest {
protected:
    // Activating the object runs Awake, so unless playOnAwake is off the system is already
    // playing, its first burst out, when this returns.
    static ParticleSystem* MakeParticles(const std::string& name, const ParticleSettings& settings) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);  // settings first, then Awake plays
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->settings = settings;
        go->SetActive(true);
        return ps;
    }
};

TEST_F(ParticlesTest, ParticlesEndByThemselvesAfterTheCycle) {
    ParticleSettings s;
    // Emission ends at 0.5 s and the last particle lives 0.25 s more, so everything is over by
    // 0.75 s. Frame 40 (0.67 s) falls inside that tail and frame 60 (1 s) after it.
    s.duration = 0.5f;
    s.emissionRate = 20;
    s.burstCount = 3;
    s.startLifetime = 0.25f;
    ParticleSystem* ps = MakeParticles("smoke", s);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 3);  // the burst, at once
    Frame(40);                          // 0.67 s: no more emission, the last ones still fly
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
    Frame(20);  // 1 s
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();  // plays again
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticlesTest, StopAndLimits) {
    ParticleSettings s;
    s.looping = true;
    // 600 a second is 10 a frame, so ten frames would give 100 particles without the limit of 25.
    // The 5 s lifetime keeps any from ending during the test.
    s.emissionRate = 600;
    s.maxParticles = 25;
    s.startLifetime = 5;
    ParticleSystem* ps = MakeParticles("fountain", s);
    Frame(10);
    EXPECT_EQ(ps->particleCount(), 25);  // capped
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // live particles keep flying
    Frame();
    EXPECT_EQ(ps->particleCount(), 25);
    // With true the live particles go too, and isPlaying() turns false without another frame.
    ps->Stop(true);
    EXPECT_FALSE(ps->isPlaying());

    s.playOnAwake = false;
    ParticleSystem* idle = MakeParticles("idle", s);
    Frame(5);
    EXPECT_FALSE(idle->isPlaying());
}

TEST_F(ParticlesTest, WorldParticlesSortLikeRenderersAndCanvasParticlesDrawAtAScreenPoint) {
    MakeCamera();
    auto recorder = Record();
    ParticleSettings s;
    s.burstCount = 4;
    s.emissionRate = 0;
    s.startSpeed = 1;
    s.randomSeed = 42;
    ParticleSystem* sparks = MakeParticles("sparks", s);
    sparks->SetSortingLayerName("Sky");
    ParticleSystem* twin = MakeParticles("twin", s);
    twin->SetSortingLayerName("Background");
    auto* sprite = MakeSprite("house", SolidSprite(10, 10));
    Frame(3);
    // Each system draws four particles, yet each source is listed once, bottom layer first.
    EXPECT_EQ(recorder->SourceOrder(), (std::vector<std::int64_t>{Id(twin), Id(sprite), Id(sparks)}));
    ASSERT_EQ(sparks->particles().size(), 4u);
    for (size_t i = 0; i < 4; ++i)  // the same seed gives the same particles
        EXPECT_EQ(sparks->particles()[i].position, twin->particles()[i].position);

    s.drawOnCanvas = true;
    s.burstCount = 1;
    s.startSpeed = 0;
    s.startSize = 4;
    s.endSize = 4;
    ParticleSystem* ui = MakeParticles("ui", s);
    Frame();
    for (const DrawQuad& q : recorder->last().quads) EXPECT_NE(q.sourceId, Id(ui));
    DrawList canvas;
    // Without speed the particle stays at the given point. Size 4 times scale 2 is 8 pixels, so
    // the quad reaches 4 to each side of (50, 40): 46 to 54 and 36 to 44.
    ui->AppendCanvasQuads(canvas, {50, 40}, {2, 2}, Rect{0, 0, 100, 100});
    ASSERT_EQ(canvas.quads.size(), 1u);
    EXPECT_EQ(canvas.quads[0].corners[0], (Vector2{46, 36}));
    EXPECT_EQ(canvas.quads[0].corners[2], (Vector2{54, 44}));
    EXPECT_EQ(canvas.quads[0].clip, (Rect{0, 0, 100, 100}));
}

// The transform's scale (every parent's included) multiplies the drawn offset and size of each
// particle, live ones included; a mirrored object mirrors its particles.
TEST_F(ParticlesTest, TheTransformsScaleChangesWhatIsDrawn) {
    MakeCamera(5);  // 10 pixels a unit on the 200 x 100 screen
    auto recorder = Record();
    GameObject* root = GameObject::Create("object");
    GameObject* node = GameObject::Create("effect", root->transform());
    node->SetActive(false);
    auto* ps = node->AddComponent<ParticleSystem>();
    ps->settings.burstCount = 1;
    ps->settings.emissionRate = 0;
    ps->settings.spreadAngle = 0;  // straight up
    ps->settings.startSpeed = 1;
    ps->settings.startSize = 0.4f;
    ps->settings.endSize = 0.4f;
    ps->settings.startLifetime = 10;
    ps->settings.endColor = ps->settings.startColor;
    node->SetActive(true);
    Frame(30);  // half a second: 0.5 units above the emitter
    ASSERT_EQ(recorder->last().quads.size(), 1u);
    // Both helpers read the recorder's last list at each call, so they can be used again after
    // another frame.
    auto centre = [&] {
        const DrawQuad& q = recorder->last().quads[0];
        return Vector2{(q.corners[0].x + q.corners[2].x) / 2, (q.corners[0].y + q.corners[2].y) / 2};
    };
    auto width = [&] {
        // The absolute value is needed because a mirrored object has its left and right corners
        // swapped.
        return std::abs(recorder->last().quads[0].corners[1].x - recorder->last().quads[0].corners[0].x);
    };
    // 0.5 units are 5 pixels, subtracted because y runs downwards in the draw list. The tolerance
    // covers one frame of travel, about 0.17 pixels.
    EXPECT_NEAR(centre().y, 50 - 5, 0.2f);
    EXPECT_NEAR(width(), 4, 1e-3);

    // The two scales multiply to (-3, 3). After 31 frames the particle has risen 0.517 units,
    // drawn as 1.55 units or 15.5 pixels, and its width of 0.4 units becomes 1.2, or 12 pixels.
    root->transform()->SetLocalScale({-2, 2, 1});
    node->transform()->SetLocalScale({1.5f, 1.5f, 1});
    Frame();
    EXPECT_NEAR(centre().y, 50 - 3 * (0.5f + 1 / 60.0f) * 10, 0.2f);
    EXPECT_NEAR(centre().x, 100, 1e-3);  // straight up stays on the emitter's line when mirrored
    EXPECT_NEAR(width(), 12, 1e-3);
    EXPECT_EQ(ps->drawScale(), (Vector2{-3, 3}));
}

using MeshTest = RenderTest;

TEST_F(MeshTest, TrianglesBecomeQuadsWithTheirTextureCoordinates) {
    MakeCamera();
    auto recorder = Record();
    int warnings = 0;
    Log::SetSink([&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
    auto tex = Solid(2, 2, 255, 255, 255);
    auto* mesh = GameObject::Create("skeleton")->AddComponent<MeshRenderer>();
    mesh->SetSortingLayerName("Sky");
    Mesh& m = mesh->mesh();
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.uv = {{0, 1}, {1, 1}};  // the third vertex has none: (0, 0)
    // Red times the 0.5 tint set below gives the expected quad colour (0.5, 0, 0, 1).
    m.colors = {{1, 0, 0, 1}};
    m.subMeshes = {{tex, {0, 1, 2, 0, 1, 9}}};  // the second triangle names a missing vertex
    mesh->SetMaterialColor("_Color", {0.5f, 0.5f, 0.5f, 1});
    mesh->SetMaterialColor("_LightnessColor", {1, 1, 1, 0.075f});
    Frame(2);
    ASSERT_EQ(recorder->last().quads.size(), 1u);
    const DrawQuad& q = recorder->last().quads[0];
    EXPECT_EQ(q.texture, tex);
    // World (0, 0) is the screen centre (100, 50) at 10 pixels a unit. The vertex at y = 1 lands
    // at 40, above it, as y runs downwards.
    EXPECT_EQ(q.corners[0], (Vector2{100, 50}));
    EXPECT_EQ(q.corners[1], (Vector2{110, 50}));
    EXPECT_EQ(q.corners[2], (Vector2{100, 40}));
    EXPECT_EQ(q.corners[3], q.corners[2]);  // a triangle repeats its last point
    ASSERT_TRUE(q.cornerUv);
    EXPECT_EQ((*q.cornerUv)[1], (Vector2{1, 1}));
    EXPECT_EQ((*q.cornerUv)[2], (Vector2{0, 0}));
    EXPECT_EQ(q.color, (Color{0.5f, 0, 0, 1}));
    EXPECT_EQ(q.lighten, (Color{1, 1, 1, 0.075f}));
    EXPECT_EQ(q.sortingLayer, SortingLayer::NameToId("Sky"));
    EXPECT_EQ(warnings, 1);  // once, not every frame

    const Bounds b = mesh->bounds();
    EXPECT_EQ(b.min(), (Vector3{0, 0, 0}));
    EXPECT_EQ(b.max(), (Vector3{1, 1, 0}));
}

}  // namespace
