/*
 * Checks which quads a sprite renderer sends to the screen, and which input sprites, sheets and
 * textures accept or refuse. The drawing tests set up a renderer, run a frame through a recording
 * backend and compare the quads with corners and texture rectangles worked out by hand. World y
 * points up while pixel y and texture v point down, so a world height is subtracted from pixel row
 * 50. Bounds, creation and decoding tests need no frame and ask the objects directly. Case tables
 * that build scenes call Reset() first, so that no case meets the renderers of the one before.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "render_fixture.h"

using namespace engine;

namespace {

// Keeps no state of its own: each Draw() shows the scene as it stands at that moment, so a test
// can change a renderer and draw again to see the effect.
class SpriteTest : public RenderTest {
protected:
    // One frame through a recording backend with the default camera (10 pixels per unit, world
    // origin at pixel (100, 50)); returns the quads.
    std::vector<DrawQuad> Draw() {
        // A test may draw several times or bring its own camera, so one is made only when there is
        // no main camera yet.
        if (!Camera::main()) MakeCamera();
        auto recorder = Record();
        Frame();
        // The quads are copied out, so the result of one Draw() can still be compared after later
        // frames.
        return recorder->last().quads;
    }
};

// Compares as many corners as the list holds, in pixels. The callers give four, clockwise on
// screen for an unflipped sprite from the top-left; a shorter list would leave the remaining
// corners unchecked.
void ExpectCorners(const DrawQuad& q, std::initializer_list<Vector2> expected, const char* what) {
    int i = 0;
    for (Vector2 e : expected) {
        EXPECT_NEAR(q.corners[i].x, e.x, 1e-3) << what << " corner " << i;
        EXPECT_NEAR(q.corners[i].y, e.y, 1e-3) << what << " corner " << i;
        ++i;
    }
}

// The tolerance is needed because expected values such as 1/3 have no exact float form.
void ExpectRect(Rect r, Rect e, const char* what) {
    EXPECT_NEAR(r.x, e.x, 1e-5) << what;
    EXPECT_NEAR(r.y, e.y, 1e-5) << what;
    EXPECT_NEAR(r.width, e.width, 1e-5) << what;
    EXPECT_NEAR(r.height, e.height, 1e-5) << what;
}

// The centred case by numbers: 2 by 1 units about (1, 1) covers x 0 to 2 and y 0.5 to 1.5, which
// is pixel columns 100 to 120 and rows 50 - 15 = 35 to 50 - 5 = 45. A flip shows in the corners
// alone: the uv rectangle stays whole while the uv-left corners move to the right-hand side.
TEST_F(SpriteTest, SimpleSpritePlacedByPivotPixelsPerUnitAndFlip) {
    struct Case {
        const char* name;
        Vector2 pivot;
        Vector2 position;
        bool flip;
        // An initializer_list does not own its elements. They live as long as the cases array
        // because it is initialised in place, so a Case must not be copied out of this function.
        std::initializer_list<Vector2> corners;  // uv top-left, top-right, bottom-right, bottom-left
    };
    // A 20x10 pixel sprite at 10 pixels per unit is 2 by 1 world units.
    const Case cases[] = {
        {"centre pivot", {0.5f, 0.5f}, {1, 1}, false, {{100, 35}, {120, 35}, {120, 45}, {100, 45}}},
        {"bottom-left pivot", {0, 0}, {0, 0}, false, {{100, 40}, {120, 40}, {120, 50}, {100, 50}}},
        {"flipped about the pivot", {0, 0}, {0, 0}, true, {{100, 40}, {80, 40}, {80, 50}, {100, 50}}},
    };
    for (const Case& c : cases) {
        Reset();
        auto* r = MakeSprite("s", SolidSprite(20, 10, 10, c.pivot), c.position);
        r->SetFlipX(c.flip);
        const auto quads = Draw();
        ASSERT_EQ(quads.size(), 1u) << c.name;
        ExpectCorners(quads[0], c.corners, c.name);
        ExpectRect(quads[0].uv, {0, 0, 1, 1}, c.name);
    }
}

TEST_F(SpriteTest, SheetSpritesUseTheirRectangleAndLaterNamesReplaceEarlierOnes) {
    SpriteSheet sheet(Solid(40, 20, 255, 0, 0));
    ASSERT_TRUE(sheet.Add("leaf", {0, 0, 10, 10}));
    // Adding a name again succeeds and replaces the sprite under it, so the name is listed once
    // and Find() gives the second rectangle.
    ASSERT_TRUE(sheet.Add("leaf", {10, 5, 20, 10}, {0.5f, 0.5f}, 10));
    EXPECT_FALSE(sheet.Add("outside", {100, 100, 5, 5}));  // refused, nothing added
    EXPECT_EQ(sheet.names(), (std::vector<std::string>{"leaf"}));
    EXPECT_EQ(sheet.Find("missing"), nullptr);
    auto leaf = sheet.Find("leaf");
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->rect(), (Rect{10, 5, 20, 10}));
    // The rectangle over the 40x20 sheet: 10/40, 5/20, 20/40 and 10/20.
    ExpectRect(leaf->uvRect(), {0.25f, 0.25f, 0.5f, 0.5f}, "uv");

    MakeSprite("s", leaf);
    const auto quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    ExpectRect(quads[0].uv, {0.25f, 0.25f, 0.5f, 0.5f}, "drawn uv");
    ExpectCorners(quads[0], {{90, 45}, {110, 45}, {110, 55}, {90, 55}}, "drawn");
}

TEST_F(SpriteTest, SpriteCreationRepairsOrRefusesBadInput) {
    auto tex = Solid(16, 8, 0, 0, 0);
    // The rectangle is cut to the 16x8 texture: x from -4..6 to 0..6 and y from 4..14 to 4..8. A
    // pixels-per-unit value that is not positive, here -3, gives way to the default.
    auto clipped = Sprite::Create(tex, {-4, 4, 10, 10}, {0.5f, 0.5f}, -3);
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->rect(), (Rect{0, 4, 6, 4}));
    EXPECT_EQ(clipped->pixelsPerUnit(), Sprite::DEFAULT_PIXELS_PER_UNIT);
    // Left and right borders of 12 add up to 24, more than the 16 pixels of width, so they are
    // reduced until together they just fill it.
    auto bordered = Sprite::Create(tex, {0, 0, 16, 8}, {0.5f, 0.5f}, 10, {12, 0, 12, 0});
    ASSERT_TRUE(bordered);
    EXPECT_FLOAT_EQ(bordered->border().left + bordered->border().right, 16);
    EXPECT_EQ(Sprite::Create(nullptr, {0, 0, 1, 1}), nullptr);
    // This rectangle starts at x 20, past the texture's width of 16, so clipping leaves nothing to
    // make a sprite from.
    EXPECT_EQ(Sprite::Create(tex, {20, 0, 4, 4}), nullptr);
}

TEST_F(SpriteTest, SlicedSpriteKeepsBordersAndShrinksThemWhenTooSmall) {
    // 30x30 pixels at 10 per unit with 10-pixel borders, drawn 6 by 4 units about its centre.
    auto sprite =
        Sprite::Create(Solid(30, 30, 255, 255, 255), {0, 0, 30, 30}, {0.5f, 0.5f}, 10, {10, 10, 10, 10});
    // The drawn size covers pixels 70 to 130 by 30 to 70. Corner pieces keep their 10 pixels and
    // the middle takes up the rest, 40 by 20.
    auto* r = MakeSprite("s", sprite);
    r->SetDrawMode(SpriteDrawMode::Sliced);
    r->SetSize({6, 4});
    auto quads = Draw();
    ASSERT_EQ(quads.size(), 9u);
    // Bottom-left piece first (rows bottom to top, columns left to right), the centre fifth.
    ExpectCorners(quads[0], {{70, 60}, {80, 60}, {80, 70}, {70, 70}}, "bottom-left");
    // The bottom row of pieces has v from 2/3 to 1, since v grows downwards.
    ExpectRect(quads[0].uv, {0, 2 / 3.0f, 1 / 3.0f, 1 / 3.0f}, "bottom-left uv");
    ExpectCorners(quads[4], {{80, 40}, {120, 40}, {120, 60}, {80, 60}}, "centre");
    ExpectRect(quads[4].uv, {1 / 3.0f, 1 / 3.0f, 1 / 3.0f, 1 / 3.0f}, "centre uv");
    ExpectCorners(quads[8], {{120, 30}, {130, 30}, {130, 40}, {120, 40}}, "top-right");

    // 1 by 1 unit is smaller than the two 1-unit borders: they shrink to half a unit each and
    // the middle pieces vanish.
    r->SetSize({1, 1});
    // The square now covers pixels 95 to 105 by 45 to 55, and each corner piece is 5 pixels wide
    // and high. Pieces without area are not sent as quads, which leaves 4 of the 9.
    quads = Draw();
    ASSERT_EQ(quads.size(), 4u);
    ExpectCorners(quads[0], {{95, 50}, {100, 50}, {100, 55}, {95, 55}}, "shrunk corner");
    EXPECT_NEAR(r->bounds().size().x, 1, 1e-5);
}

TEST_F(SpriteTest, TiledSpriteRepeatsFromTheBottomLeftAndCutsTheLastTiles) {
    auto* r = MakeSprite("s", SolidSprite(10, 10, 10, {0, 0}));  // one unit, pivot bottom-left
    r->SetDrawMode(SpriteDrawMode::Tiled);
    r->SetSize({2.5f, 1.5f});
    const auto quads = Draw();
    // Sizes of 2.5 and 1.5 tiles round up to 3 columns and 2 rows. Quads run along a row before
    // going up, so index 2 is the half-width last column and index 3 starts the half-height upper
    // row.
    ASSERT_EQ(quads.size(), 6u);  // 3 columns by 2 rows
    ExpectCorners(quads[0], {{100, 40}, {110, 40}, {110, 50}, {100, 50}}, "first tile");
    ExpectRect(quads[0].uv, {0, 0, 1, 1}, "first tile uv");
    ExpectCorners(quads[2], {{120, 40}, {125, 40}, {125, 50}, {120, 50}}, "cut column");
    ExpectRect(quads[2].uv, {0, 0, 0.5f, 1}, "cut column uv");
    ExpectCorners(quads[3], {{100, 35}, {110, 35}, {110, 40}, {100, 40}}, "cut row");
    // Tiles are filled from their bottom edge, so a row cut to half its height keeps v from 0.5 to
    // 1.
    ExpectRect(quads[3].uv, {0, 0.5f, 1, 0.5f}, "cut row shows the sprite's lower half");
}

// Scaling comes before rotation: 2 by 1 units become 4 by 1, and the quarter turn makes that 1 by
// 4, hence extents of 0.5 and 2 about the object's position.
TEST_F(SpriteTest, BoundsFollowTheTransform) {
    auto* r = MakeSprite("s", SolidSprite(20, 10, 10));  // 2 by 1 units
    r->transform()->SetLocalPosition({3, 4, 7});
    r->transform()->SetLocalScale({2, 1, 1});
    r->transform()->SetLocalEulerAngles({0, 0, 90});
    const Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 3, 1e-4);
    EXPECT_NEAR(b.center.y, 4, 1e-4);
    EXPECT_NEAR(b.center.z, 7, 1e-4);
    EXPECT_NEAR(b.extents.x, 0.5, 1e-4);
    EXPECT_NEAR(b.extents.y, 2, 1e-4);
    EXPECT_NEAR(b.min().y, 2, 1e-4);
    EXPECT_NEAR(b.max().x, 3.5, 1e-4);

    // Without a sprite the bounds shrink to a point at the object's position rather than at the
    // world origin.
    r->SetSprite(nullptr);
    EXPECT_EQ(r->bounds().extents, Vector3::Zero());
    EXPECT_NEAR(r->bounds().center.x, 3, 1e-4);
}

// A 20 x 10 pixel sprite at 10 pixels a unit, its pivot at the bottom-left and its object at
// (3, 4), whose opaque pixels are columns 2 to 11 and rows 4 to 9 from the top: from 0.2 to 1.2
// units right of the pivot and up to 0.6 units above it.
TEST_F(SpriteTest, OpaqueBoundsAreTheRecordedOpaquePixelsAsDrawn) {
    struct Case {
        const char* what;
        std::optional<Rect> opaque;
        bool flip;
        SpriteDrawMode mode;
        Vector2 min, max;
    };
    const Case cases[] = {
        {"the recorded rectangle", Rect{2, 4, 10, 6}, false, SpriteDrawMode::Simple, {3.2f, 4}, {4.2f, 4.6f}},
        {"mirrored about the pivot",
         Rect{2, 4, 10, 6},
         true,
         SpriteDrawMode::Simple,
         {1.8f, 4},
         {2.8f, 4.6f}},
        {"no record: the whole sprite", std::nullopt, false, SpriteDrawMode::Simple, {3, 4}, {5, 5}},
        {"sliced: the whole drawn size", Rect{2, 4, 10, 6}, false, SpriteDrawMode::Sliced, {3, 4}, {6, 6}},
    };
    for (const Case& c : cases) {
        Reset();
        auto sprite =
            Sprite::Create(Solid(20, 10, 255, 255, 255), {0, 0, 20, 10}, {0, 0}, 10, {}, "s", c.opaque);
        auto* r = MakeSprite("s", sprite, {3, 4});
        r->SetFlipX(c.flip);
        r->SetDrawMode(c.mode);
        // The size counts only in the sliced case, which ends at (3 + 3, 4 + 2). The simple cases
        // ignore it and keep the sprite's own 2 by 1 units.
        r->SetSize({3, 2});
        const Bounds b = r->opaqueBounds();
        EXPECT_NEAR(b.min().x, c.min.x, 1e-4) << c.what;
        EXPECT_NEAR(b.min().y, c.min.y, 1e-4) << c.what;
        EXPECT_NEAR(b.max().x, c.max.x, 1e-4) << c.what;
        EXPECT_NEAR(b.max().y, c.max.y, 1e-4) << c.what;
    }

    // A recorded rectangle reaching past the sprite is clipped to it; one beside it is dropped.
    auto tex = Solid(16, 8, 0, 0, 0);
    // The limit is the sprite's 8x8 rectangle, not the wider texture: x 4..12 becomes 4..8 and y
    // -2..2 becomes 0..2.
    EXPECT_EQ(
        Sprite::Create(tex, {0, 0, 8, 8}, {0.5f, 0.5f}, 10, {}, "left", Rect{4, -2, 8, 4})->opaqueRect(),
        (Rect{4, 0, 4, 2}));
    EXPECT_EQ(
        Sprite::Create(tex, {0, 0, 8, 8}, {0.5f, 0.5f}, 10, {}, "left", Rect{10, 0, 4, 4})->opaqueRect(),
        std::nullopt);
}

TEST_F(SpriteTest, ColourMaterialColourAndLightnessReachTheQuad) {
    auto* r = MakeSprite("s", SolidSprite(10, 10));
    r->SetColor({1, 0.5f, 1, 0.5f});
    r->SetMaterialColor("_Color", {0.5f, 1, 1, 1});
    r->SetMaterialFloat("_Lightness", 0.075f);
    auto quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    // The renderer's colour and the material's are multiplied channel by channel, for example red
    // 1 * 0.5 and green 0.5 * 1.
    EXPECT_EQ(quads[0].color, (Color{0.5f, 0.5f, 1, 0.5f}));
    // A plain lightness travels as white with the amount in alpha.
    EXPECT_EQ(quads[0].lighten, (Color{1, 1, 1, 0.075f}));
    EXPECT_FLOAT_EQ(r->GetMaterialFloat("_Lightness"), 0.075f);

    r->SetMaterialColor("_LightnessColor", {1, 0, 0, 0.25f});  // takes the place of "_Lightness"
    // With the amount at 0, the lightening that still arrives can only come from
    // "_LightnessColor".
    r->SetMaterialFloat("_Lightness", 0);
    quads = Draw();
    EXPECT_EQ(quads[0].lighten, (Color{1, 0, 0, 0.25f}));

    r->SetColor({1, 1, 1, 0});  // fully transparent: nothing to draw
    EXPECT_TRUE(Draw().empty());
}

TEST_F(SpriteTest, TexturesGetUniqueIdsAndBadPixelsAreRefused) {
    auto a = Solid(1, 1, 0, 0, 0), b = Solid(1, 1, 0, 0, 0);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->id, 0u);
    EXPECT_GT(b->id, a->id);
    // A 2x2 RGBA texture needs 16 bytes, so 15 are refused.
    EXPECT_EQ(Texture::Create(2, 2, std::vector<std::uint8_t>(15)), nullptr);
    EXPECT_EQ(Texture::Create(0, 4, {}), nullptr);
    // The buffer has exactly the right length for this width, so the size limit is the only reason
    // left to refuse it.
    EXPECT_EQ(
        Texture::Create(Texture::MAX_SIZE + 1, 1, std::vector<std::uint8_t>((Texture::MAX_SIZE + 1) * 4)),
        nullptr);
    const std::vector<std::uint8_t> garbage{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_EQ(Texture::Decode(garbage, "garbage"), nullptr);
    EXPECT_EQ(Texture::Decode(nullptr, 0, "empty"), nullptr);
}

// Turns each pair of hex digits into one byte. A lone last digit is dropped, and std::stoi throws
// on a pair it cannot read as a number.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Whatever the stored format, the result is four bytes a pixel, rows from the top. In the
// interlaced case red grows by 40 per column, green by 40 per row and alpha falls by 1 for each
// step either way, so a pixel left in the wrong place would show.
TEST_F(SpriteTest, EveryKindOfPngDecodesToRgba) {
    struct Case {
        const char* what;
        const char* png;
        std::vector<std::uint8_t> rgba;
    } cases[] = {
        {"a palette with a transparent, an opaque and a half-transparent entry",
         "89504e470d0a1a0a0000000d4948445200000004000000010803000000cee2ffff00000009504c5445ff000000ff000000f"
         "f2d4acd8a0000000374524e5300ff8084eaba8c0000000d49444154789c63606064620400000d000524cc8d240000000049"
         "454e44ae426082",
         {255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 255, 128, 0, 255, 0, 255}},
        {"a 2-bit palette with one transparent entry",
         "89504e470d0a1a0a0000000d4948445200000003000000010203000000668efc2700000009504c54450a141e28323c46505"
         "a16ac84740000000274524e53ff00e5b7304a0000000a49444154789c63900000001a00192d88f4360000000049454e44ae"
         "426082",
         {10, 20, 30, 255, 40, 50, 60, 0, 70, 80, 90, 255}},
        {"1-bit grey",
         "89504e470d0a1a0a0000000d4948445200000003000000010100000000339b29190000000a49444154789c6358000000a20"
         "0a1dc8db1cc0000000049454e44ae426082",
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"16-bit grey with alpha: the high bytes",
         "89504e470d0a1a0a0000000d49484452000000020000000110040000000ebb6b420000001149444154789c631032f9ff7ff"
         "5d9060600130d043d7eab52c60000000049454e44ae426082",
         {18, 18, 18, 255, 171, 171, 171, 128}},
        {"RGB with a transparent colour",
         "89504e470d0a1a0a0000000d49484452000000020000000108020000007b40e8dd0000000674524e53000100020003c94ba"
         "bf50000000f49444154789c636064626661650300003f001621bad4540000000049454e44ae426082",
         {1, 2, 3, 0, 4, 5, 6, 255}},
        {"interlaced RGBA",
         "89504e470d0a1a0a0000000d4948445200000003000000030806000001212f85290000002949444154789c0dc8410100201"
         "0c3b0ca999cc9ae27e0803c0378291ea8a775111c5237c4497ec7fd006c1112be3be236730000000049454e44ae426082",
         {0,   0,   200, 255, 40,  0,   200, 254, 80,  0,   200, 253, 0,   40,  200, 254, 40,  40,
          200, 253, 80,  40,  200, 252, 0,   80,  200, 253, 40,  80,  200, 252, 80,  80,  200, 251}},
    };
    for (const Case& c : cases) {
        auto texture = Texture::Decode(FromHex(c.png), c.what);
        ASSERT_TRUE(texture) << c.what;
        EXPECT_EQ(texture->rgba(), c.rgba) << c.what;
    }
    // The loop has just decoded this image whole, so a refusal now comes from the cut. A PNG's
    // closing chunk takes 12 bytes, so removing 20 also reaches into the chunk before it.
    auto cut = FromHex(cases[0].png);
    cut.resize(cut.size() - 20);
    EXPECT_EQ(Texture::Decode(cut, "cut short"), nullptr);
}

}  // namespace
