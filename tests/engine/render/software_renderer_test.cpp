/*
 * Checks the software renderer's pixels in two ways. Whole scenes run through the frame loop and
 * are compared with stored images, which covers sorting, transforms, draw modes, particles and
 * overlays together. Edge rules, clipping and shading are checked on small draw lists passed
 * straight to Render(), where the expected value of a pixel can be worked out by hand. The last
 * test saves a frame as PNG and reads it back.
 */
#include "engine/render/software_renderer.h"

#include <cstdlib>
#include <filesystem>

#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/png.h"
#include "render_fixture.h"

using namespace engine;

namespace {

// Golden images live in the source tree; FARM_UPDATE_GOLDEN=1 rewrites them from this build.
constexpr int TOLERANCE = 3;  // per channel, out of 255

// Compares the frame with the stored image, or writes that image in update mode and marks the test
// as skipped, so that a rewriting run does not count as a pass. Both the skip and a failed ASSERT
// leave only this function, so call it last in a test.
void CompareGolden(const std::string& name, const SoftwareRenderer& r) {
    const std::filesystem::path path = std::filesystem::path(FARM_GOLDEN_DIR) / name;
    if (const char* update = std::getenv("FARM_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        ASSERT_TRUE(SavePng(path, r.pixels(), r.width(), r.height()));
        GTEST_SKIP() << "golden image rewritten: " << path;
    }
    auto golden = LoadImageFile(path);
    ASSERT_TRUE(golden) << "missing golden image " << path << " (FARM_UPDATE_GOLDEN=1 writes it)";
    ASSERT_EQ(golden->width, r.width());
    ASSERT_EQ(golden->height, r.height());
    int worst = 0, bad = 0, firstX = -1, firstY = -1;
    for (size_t i = 0; i < golden->rgba().size(); ++i) {
        const int d = std::abs(int(golden->rgba()[i]) - int(r.pixels()[i]));
        worst = std::max(worst, d);
        // The count goes up only for channels beyond the tolerance, and the first of them sets the
        // position. There are four channels to a pixel: at width 64, i = 1030 is pixel 257, so x =
        // 1, y = 4.
        if (d > TOLERANCE && bad++ == 0) {
            firstX = static_cast<int>(i / 4) % r.width();
            firstY = static_cast<int>(i / 4) / r.width();
        }
    }
    EXPECT_EQ(bad, 0) << name << ": " << bad << " channels differ by more than " << TOLERANCE << " (worst "
                      << worst << ", first at " << firstX << "," << firstY << ")";
}

class SoftwareRendererTest : public RenderTest {
protected:
    // The render system and the test share the renderer, so its pixels can be read after the
    // frame.
    std::shared_ptr<SoftwareRenderer> Software(TextureFilter filter) {
        auto r = std::make_shared<SoftwareRenderer>(filter);
        RenderSystem::SetBackend(r);
        return r;
    }
    // Cells alternate by the parity of their column plus row, starting with `a` at the top left.
    // Channels are cut off, not rounded: 0.5 becomes 127.
    static std::shared_ptr<Texture> Checker(int n, int cell, Color a, Color b) {
        std::vector<std::uint8_t> px(static_cast<size_t>(n) * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const Color c = ((x / cell + y / cell) % 2) ? b : a;
                std::uint8_t* p = &px[static_cast<size_t>(y * n + x) * 4];
                p[0] = static_cast<std::uint8_t>(c.r * 255);
                p[1] = static_cast<std::uint8_t>(c.g * 255);
                p[2] = static_cast<std::uint8_t>(c.b * 255);
                p[3] = static_cast<std::uint8_t>(c.a * 255);
            }
        return Texture::Create(n, n, std::move(px));
    }
    // Pixel (x, y) of the last frame.
    static std::array<int, 4> At(const SoftwareRenderer& r, int x, int y) {
        const std::uint8_t* p = &r.pixels()[static_cast<size_t>(y * r.width() + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(SoftwareRendererTest, GoldenSpriteScene) {
    Screen::Set(64, 48, 0);
    // 48 pixels for 3 units of height make 16 pixels per unit.
    MakeCamera(1.5f)->SetBackgroundColor({0.1f, 0.1f, 0.2f, 1});
    auto renderer = Software(TextureFilter::Bilinear);

    // Made first but on "Sky": drawn over everything.
    auto* star = MakeSprite("star", SolidSprite(4, 4, 16), {-1.2f, 0.5f}, "Sky");
    star->SetColor({1, 0.9f, 0.1f, 1});
    MakeSprite("checker", Sprite::Create(Checker(4, 1, {1, 0.2f, 0.2f, 1}, {1, 1, 1, 1}), {0.5f, 0.5f}, 4),
               {-1.2f, 0.5f});
    // Order 1 puts it over the checker, which it partly covers, so the overlap shows its 0.6 alpha
    // blended with both checker colours.
    auto* glass = MakeSprite("glass", SolidSprite(8, 8, 8), {-0.7f, 0.2f}, "Default", 1);
    glass->SetColor({0.2f, 0.4f, 1, 0.6f});

    // Red rises along x and blue falls along y, so a flip or a turn the wrong way changes the
    // image.
    std::vector<std::uint8_t> ramp;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            ramp.insert(ramp.end(), {static_cast<std::uint8_t>(x * 32), 80,
                                     static_cast<std::uint8_t>(255 - y * 60), 255});
    auto* turned =
        MakeSprite("turned", Sprite::Create(Texture::Create(8, 4, ramp), {0.5f, 0.5f}, 8), {0.9f, 0.6f});
    turned->transform()->SetLocalEulerAngles({0, 0, 30});
    turned->transform()->SetLocalScale({0.8f, 0.8f, 1});
    turned->SetFlipX(true);

    // Each 3-pixel cell is one slice, 0.5 units wide at 6 pixels per unit. At 2.4 by 1 units the
    // middle column stretches to 1.4, while the top and bottom borders use up the whole height.
    auto frame = Checker(9, 3, {0.2f, 0.8f, 0.3f, 1}, {1, 1, 1, 1});
    auto* sliced = MakeSprite("sliced", Sprite::Create(frame, {0, 0, 9, 9}, {0.5f, 0.5f}, 6, {3, 3, 3, 3}),
                              {0.6f, -0.8f});
    sliced->SetDrawMode(SpriteDrawMode::Sliced);
    sliced->SetSize({2.4f, 1});

    Frame();
    ASSERT_EQ(renderer->width(), 64);
    CompareGolden("sprites.png", *renderer);
}

TEST_F(SoftwareRendererTest, GoldenMeshParticlesAndOverlayScene) {
    Screen::Set(48, 32, 0);
    MakeCamera(2);
    auto renderer = Software(TextureFilter::Nearest);
    auto checker = Checker(4, 2, {0, 0, 1, 1}, {1, 1, 0, 1});

    auto* mesh = GameObject::Create("mesh")->AddComponent<MeshRenderer>();
    mesh->transform()->SetPosition({-1.5f, 0.5f, 0});
    Mesh& m = mesh->mesh();
    m.vertices = {{0, 0, 0}, {1.2f, 0, 0}, {0, 1.2f, 0}, {-1.2f, -1, 0}};
    m.uv = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    m.colors = {{1, 0.5f, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 1, 0, 1}};
    m.subMeshes = {{nullptr, {0, 1, 2}}, {checker, {3, 0, 2}}};
    mesh->SetMaterialColor("_LightnessColor", {1, 1, 1, 0.3f});

    auto* bright = MakeSprite("bright", SolidSprite(6, 6, 8), {1.5f, 1});
    bright->SetColor({0.8f, 0.1f, 0.1f, 1});
    bright->SetMaterialFloat("_Lightness", 0.5f);

    // A tile is 4 pixels at 8 per unit, or 0.5 units, so 1.5 by 1 units hold three by two whole
    // tiles.
    auto* tiles = MakeSprite("tiles", Sprite::Create(checker, {0, 0}, 8), {0.2f, -1.8f});
    tiles->SetDrawMode(SpriteDrawMode::Tiled);
    tiles->SetSize({1.5f, 1});

    // The object is active before the settings are filled in, so Play() is called by hand
    // afterwards. The fixed seed makes the particles the same in every run.
    auto* sparks = GameObject::Create("sparks")->AddComponent<ParticleSystem>();
    sparks->transform()->SetPosition({1.8f, -1, 0});
    sparks->settings.burstCount = 6;
    sparks->settings.emissionRate = 0;
    sparks->settings.startSpeed = 2;
    sparks->settings.startSize = 0.4f;
    sparks->settings.endSize = 0.1f;
    sparks->settings.startColor = {1, 1, 1, 1};
    sparks->settings.endColor = {1, 0.6f, 0, 0.2f};
    sparks->settings.randomSeed = 7;
    sparks->Play();

    auto gray = Checker(4, 1, {1, 0, 0, 1}, {0, 0.5f, 1, 1});
    RenderSystem::AddOverlayProducer(0, [gray](DrawList& list) {
        DrawQuad& q = list.quads.emplace_back();
        q.texture = gray;
        q.corners[0] = {30, 2};
        q.corners[1] = {46, 2};
        q.corners[2] = {46, 14};
        q.corners[3] = {30, 14};
        q.material = DrawMaterial::Grayscale;
        // Cuts the quad, which spans 30 to 46 by 2 to 14, down to 32 to 42 by 2 to 10.
        q.clip = Rect{32, 0, 10, 10};
    });

    Frame(10);
    // Without live particles the image would no longer cover them.
    ASSERT_TRUE(sparks->isPlaying());
    CompareGolden("mesh_particles_overlay.png", *renderer);
}

TEST_F(SoftwareRendererTest, ClipBlendAndEdgesDrawnOnce) {
    SoftwareRenderer r(TextureFilter::Nearest);
    DrawList list;
    list.width = 8;
    list.height = 8;
    // A half-transparent diamond (two triangles sharing a diagonal) and two abutting
    // half-transparent rectangles: every pixel is blended at most once.
    DrawQuad diamond;
    // Half-transparent white over black gives 128, and a second blend would give about 191. A
    // pixel that is neither 0 nor 128 was therefore drawn twice.
    diamond.color = {1, 1, 1, 0.5f};
    diamond.corners[0] = {3.5f, 0.2f};  // the shared diagonal runs through pixel centres
    diamond.corners[1] = {7.3f, 4};
    diamond.corners[2] = {3.5f, 7.8f};
    diamond.corners[3] = {-0.3f, 4};
    DrawQuad left = diamond, right = diamond;
    left.corners[0] = {0, 0};
    // x = 2.5 is the centre line of column 2, which exactly one of the two rectangles may claim.
    left.corners[1] = {2.5f, 0};
    left.corners[2] = {2.5f, 8};
    left.corners[3] = {0, 8};
    right.corners[0] = {2.5f, 0};
    right.corners[1] = {5, 0};
    right.corners[2] = {5, 8};
    right.corners[3] = {2.5f, 8};
    for (const auto& quads : {std::vector<DrawQuad>{diamond}, std::vector<DrawQuad>{left, right}}) {
        list.quads = quads;
        r.Render(list);
        int drawn = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int v = At(r, x, y)[0];
                EXPECT_TRUE(v == 0 || v == 128) << x << "," << y << " = " << v;
                drawn += v == 128;
            }
        // Guards against an empty frame, in which every pixel would pass as 0.
        EXPECT_GT(drawn, 0);
    }

    // Clip: only pixel centres inside it are drawn.
    DrawQuad red;
    red.color = {1, 0, 0, 1};
    red.corners[0] = {0, 0};
    red.corners[1] = {8, 0};
    red.corners[2] = {8, 8};
    red.corners[3] = {0, 8};
    red.clip = Rect{1.5f, 2, 2, 1};
    list.quads = {red};
    list.clearColor = {0, 0, 1, 1};
    r.Render(list);
    const std::array<int, 4> redPx{255, 0, 0, 255}, bluePx{0, 0, 255, 255};
    EXPECT_EQ(At(r, 1, 2), redPx);  // centre 1.5 is on the clip's left edge: inside
    EXPECT_EQ(At(r, 2, 2), redPx);
    EXPECT_EQ(At(r, 3, 2), bluePx);  // centre 3.5 is on its right edge: outside
    EXPECT_EQ(At(r, 0, 2), bluePx);
    EXPECT_EQ(At(r, 2, 1), bluePx);
    EXPECT_EQ(At(r, 2, 3), bluePx);
}

TEST_F(SoftwareRendererTest, MaterialAndLightenShadeTheTexel) {
    // With a single texel, filtering cannot change the colour that is read.
    auto tex = Solid(1, 1, 200, 100, 0);
    struct Case {
        const char* name;
        DrawMaterial material;
        Color color;
        Color lighten;
        std::array<int, 4> expected;
    };
    // Grey agrees with the usual luma weights: 0.299 * 200 + 0.587 * 100 = 118.5. Lighten moves
    // each channel towards white by its alpha: 200 + 55 * 0.5 = 227.5. Half alpha over black
    // halves the colour, but the pixel stays opaque.
    const Case cases[] = {
        {"plain", DrawMaterial::Default, {1, 1, 1, 1}, {1, 1, 1, 0}, {200, 100, 0, 255}},
        {"tinted", DrawMaterial::Default, {0.5f, 1, 1, 1}, {1, 1, 1, 0}, {100, 100, 0, 255}},
        {"grey", DrawMaterial::Grayscale, {1, 1, 1, 1}, {1, 1, 1, 0}, {119, 119, 119, 255}},
        {"lightened", DrawMaterial::Default, {1, 1, 1, 1}, {1, 1, 1, 0.5f}, {228, 178, 128, 255}},
        {"half over black", DrawMaterial::Default, {1, 1, 1, 0.5f}, {1, 1, 1, 0}, {100, 50, 0, 255}},
    };
    SoftwareRenderer r(TextureFilter::Bilinear);
    for (const Case& c : cases) {
        DrawList list;
        list.width = list.height = 2;
        DrawQuad& q = list.quads.emplace_back();
        q.texture = tex;
        q.material = c.material;
        q.color = c.color;
        q.lighten = c.lighten;
        q.corners[0] = {0, 0};
        q.corners[1] = {2, 0};
        q.corners[2] = {2, 2};
        q.corners[3] = {0, 2};
        r.Render(list);
        const auto px = At(r, 1, 1);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(px[i], c.expected[i], 1) << c.name << " channel " << i;
    }
}

TEST_F(SoftwareRendererTest, ScreenshotWritesTheLastFrameAsPng) {
    SoftwareRenderer r;
    const auto path = std::filesystem::path(::testing::TempDir()) / "render_screenshot.png";
    EXPECT_FALSE(SaveScreenshot(r, path));  // nothing drawn yet
    DrawList list;
    // Unequal sides and a single red pixel in one corner would show swapped dimensions or a
    // flipped image.
    list.width = 3;
    list.height = 2;
    list.clearColor = {0.2f, 0.4f, 0.6f, 1};
    DrawQuad& q = list.quads.emplace_back();
    q.color = {1, 0, 0, 1};
    q.corners[0] = {0, 0};
    q.corners[1] = {1, 0};
    q.corners[2] = {1, 1};
    q.corners[3] = {0, 1};
    r.Render(list);
    ASSERT_TRUE(SaveScreenshot(r, path));
    auto back = LoadImageFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgba(), r.pixels());
    // Removed so that the last check can tell whether the call below has written a file.
    std::filesystem::remove(path);

    // A recording backend keeps draw lists, not pixels, so there is nothing to save and no file
    // may appear.
    RecordingRenderer recording;
    EXPECT_FALSE(SaveScreenshot(recording, path));
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
