/*
 * Tests how pictures on disk and in bundles become textures, sprites and sprite sheets, and how
 * templates put them on components. Each test writes PNG bytes, with a JSON metadata file beside
 * the picture where settings are needed, then loads by a path without extension and compares what
 * comes back. Faulty input is checked from two sides: the result leaves the bad part out, and a
 * line about it turns up in the fixture's list of warnings.
 */
#include "engine/assets/render_assets.h"
#include "assets_fixture.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_writer.h"
#include "engine/assets/template.h"
#include "engine/render/collider.h"
#include "engine/render/png.h"
#include "engine/render/render_template_types.h"
#include "engine/render/sprite_renderer.h"

namespace {

using engine::Resources;
using engine::Sprite;
using engine::SpriteSheet;
using engine::Texture;

// A w x h PNG whose left half is red and right half blue.
std::string PngBytes(const std::filesystem::path& scratch, int w, int h) {
    // The vector starts as zeros, so the loop leaves green alone and sets only red, blue and
    // alpha.
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows lie one after another with four bytes a pixel: in an 8 wide picture, x = 1, y =
            // 2 starts at byte (2 * 8 + 1) * 4 = 68.
            std::uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
            p[0] = x < w / 2 ? 255 : 0;
            p[2] = x < w / 2 ? 0 : 255;
            p[3] = 255;
        }
    // The encoder writes to a file, so the bytes take a detour over the scratch path and are read
    // back at once. The next call overwrites that file, but the returned string is a copy of its
    // own.
    EXPECT_TRUE(engine::SavePng(scratch, rgba, w, h));
    return farm_test::ReadText(scratch);
}

class RenderAssetsTest : public farm_test::AssetsTest {
protected:
    // The scratch file lies in the test's directory and not in a resource folder, so loading all
    // of "Images" does not count it.
    std::string Png(int w, int h) { return PngBytes(m_Dir.path() / "scratch.png", w, h); }
};

TEST_F(RenderAssetsTest, APictureIsOneSpriteWithTheSettingsOfItsMetadata) {
    farm_test::WriteText(ResourceFile("Images/test.png"), Png(8, 4));
    farm_test::WriteText(ResourceFile("Images/coin.png"), Png(10, 10));
    farm_test::WriteText(ResourceFile("Images/coin.png.meta.json"),
                         R"({"pivot": [0.5, 0], "pixelsPerUnit": 10, "border": [1, 2, 3, 4]})");
    farm_test::WriteText(ResourceFile("Images/odd.png"), Png(4, 4));
    // Two numbers cannot describe a rectangle, which makes this record malformed while the picture
    // itself stays readable.
    farm_test::WriteText(ResourceFile("Images/odd.png.meta.json"), R"({"opaque": [1, 2]})");

    auto test = Resources::Load<Sprite>("Images/test");
    ASSERT_TRUE(test);
    EXPECT_EQ(test->name(), "test");
    // Without metadata the sprite covers the whole 8 x 4 picture, and its pivot is the centre.
    EXPECT_EQ(test->rect(), (engine::Rect{0, 0, 8, 4}));
    EXPECT_EQ(test->pivot(), engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(test->texture(), Resources::Load<Texture>("Images/test")) << "one decoded texture per file";

    auto coin = Resources::Load<Sprite>("Images/coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->pivot(), engine::Vector2(0.5f, 0));
    EXPECT_FLOAT_EQ(coin->pixelsPerUnit(), 10);
    EXPECT_EQ(coin->border(), (engine::SpriteBorder{1, 2, 3, 4}));
    EXPECT_EQ(test->opaqueRect(), std::nullopt) << "no record: the whole picture stands for it";
    auto odd = Resources::Load<Sprite>("Images/odd");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->opaqueRect(), std::nullopt);
    EXPECT_TRUE(Warned("opaque rectangle of Images/odd.png")) << "a malformed record is said and ignored";
    // Three pictures give three sprites: the two metadata files add nothing, and the bad record of
    // odd.png does not cost it its sprite.
    EXPECT_EQ(Resources::LoadAll<Sprite>("Images").size(), 3u);
}

TEST_F(RenderAssetsTest, ASheetGivesItsSpritesInOrderFromOneTextureInResourcesAndBundles) {
    // Of the four entries two are usable. The order is "right" before "left" on purpose, so that a
    // loader sorting by name or by position would be noticed.
    const std::string meta = R"({"pixelsPerUnit": 50, "sprites": [
        {"name": "right", "rect": [8, 0, 8, 8], "pivot": [0, 0]},
        {"name": "left", "rect": [0, 0, 8, 8], "pixelsPerUnit": 20},
        {"name": "outside", "rect": [100, 100, 4, 4]},
        {"rect": [0, 0, 1, 1]}]})";
    farm_test::WriteText(ResourceFile("Images/MapObjects/sheet.png"), Png(16, 8));
    farm_test::WriteText(ResourceFile("Images/MapObjects/sheet.png.meta.json"), meta);

    auto sprites = Resources::LoadAll<Sprite>("Images/MapObjects/sheet");
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->name(), "right");
    EXPECT_EQ(sprites[0]->rect(), (engine::Rect{8, 0, 8, 8}));
    EXPECT_EQ(sprites[0]->pivot(), engine::Vector2(0, 0));
    EXPECT_FLOAT_EQ(sprites[0]->pixelsPerUnit(), 50) << "the sheet's own setting";
    EXPECT_FLOAT_EQ(sprites[1]->pixelsPerUnit(), 20);
    EXPECT_EQ(sprites[0]->texture(), sprites[1]->texture());
    EXPECT_EQ(Resources::Load<Sprite>("Images/MapObjects/sheet"), sprites[0]) << "the first sprite";
    EXPECT_TRUE(Warned("\"outside\"")) << "a sprite off the picture is left out";
    EXPECT_TRUE(Warned("no name")) << "as is one without a name";
    auto sheet = Resources::Load<SpriteSheet>("Images/MapObjects/sheet");
    ASSERT_TRUE(sheet);
    // The names come in alphabetical order, unlike the sprites above, which keep the order of the
    // metadata.
    EXPECT_EQ(sheet->names(), (std::vector<std::string>{"left", "right"}));

    engine::BundleWriter writer("assetsbundlestart");
    // In a bundle the metadata travels as a parsed node beside the picture's bytes, not as a
    // second file. The same bad entries are in it, so two sprites are expected here too.
    writer.Add("assets/assetsbundlestart/images/mapobjects/sheet.png", engine::AssetType::SpriteSheet,
               Png(16, 8), engine::JsonNode::Parse(meta));
    auto bundle = engine::AssetBundle::LoadFromMemory(*writer.ToBytes());
    ASSERT_TRUE(bundle);
    auto fromBundle =
        bundle->LoadAssetWithSubAssets<Sprite>("assets/assetsbundlestart/images/mapobjects/sheet.png");
    ASSERT_EQ(fromBundle.size(), 2u);
    EXPECT_EQ(fromBundle[1]->name(), "left");
    // The count is of sprites, not of bundle entries: the one sheet gives two.
    EXPECT_EQ(bundle->LoadAllAssets<Sprite>().size(), 2u);
}

TEST_F(RenderAssetsTest, AnUnreadablePictureIsNullAndSaidOnce) {
    farm_test::WriteText(ResourceFile("Images/broken.png"), "not a png");
    EXPECT_FALSE(Resources::Load<Sprite>("Images/broken"));
    EXPECT_FALSE(Resources::Load<Texture>("Images/broken"));
    // Two loads of different types fail on the same file, yet the line may appear only once.
    EXPECT_EQ(std::count_if(
                  m_Warnings.begin(), m_Warnings.end(),
                  [](const std::string& l) { return l.find("no readable picture") != std::string::npos; }),
              1);
}

TEST_F(RenderAssetsTest, TemplatesSetSpriteRenderersFromAssetPaths) {
    // The component types must be known by name before the template is instantiated, or their
    // entries would be skipped.
    engine::RegisterRenderTemplateTypes();
    farm_test::WriteText(ResourceFile("Images/test.png"), Png(4, 4));
    auto t = engine::Template::Parse(R"({"name": "tile", "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "Images/test", "sortingOrder": 3, "flipX": true,
                                              "color": [1, 1, 1, 0.5], "drawMode": 1, "size": [2, 3]}},
        {"type": "BoxCollider2D", "fields": {"size": [2, 1], "offset": [0, 0.5]}}]})");
    ASSERT_TRUE(t);
    engine::GameObject* tile = t->Instantiate();
    auto* renderer = tile->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(renderer);
    // The path in the data leads to the very sprite object that a direct load returns, not to an
    // equal one.
    EXPECT_EQ(renderer->sprite(), Resources::Load<Sprite>("Images/test"));
    EXPECT_EQ(renderer->sortingOrder(), 3);
    EXPECT_TRUE(renderer->flipX());
    EXPECT_FLOAT_EQ(renderer->color().a, 0.5f);
    // Enumerations are written as numbers in the data; 1 stands for Sliced.
    EXPECT_EQ(renderer->drawMode(), engine::SpriteDrawMode::Sliced);
    EXPECT_EQ(renderer->size(), engine::Vector2(2, 3));
    auto* box = tile->GetComponent<engine::BoxCollider2D>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->size(), engine::Vector2(2, 1));
    EXPECT_EQ(box->offset(), engine::Vector2(0, 0.5f));
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(m_Warnings.empty()) << m_Warnings.front();
}

}  // namespace
