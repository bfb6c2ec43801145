// The metadata farm-art writes beside a picture: the rectangle of its opaque pixels, read back by
// the engine as the sprite's opaque rectangle.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/assets/render_assets.h"
#include "engine/json/json.h"
#include "engine/render/png.h"
#include "engine/render/sprite.h"
#include "tests/engine/assets/assets_fixture.h"
#include "tools/art_canvas.h"
#include "tools/art_meta.h"

namespace {

using farm_art::Image;
using farm_art::PixelBox;

// A 12 x 10 picture: two opaque pixels and one barely there at (10, 2) (alpha 1 of 255 as
// stored), with a fainter one at (0, 0) that the PNG stores as fully transparent.
Image Fixture() {
    Image image(12, 10);
    image.At(3, 4) = {1, 0, 0, 1};
    image.At(8, 7) = {0, 0, 1, 0.5f};
    image.At(10, 2) = {0, 1, 0, 0.003f};
    image.At(0, 0) = {0, 1, 0, 0.001f};
    return image;
}

std::optional<engine::Rect> Opaque(const engine::JsonNode& node) {
    if (node.IsNone()) return std::nullopt;
    return engine::Rect{node[0].AsFloat(), node[1].AsFloat(), node[2].AsFloat(), node[3].AsFloat()};
}

TEST(ArtMeta, TheOpaqueRectangleHoldsEveryPixelThePngKeepsVisible) {
    EXPECT_EQ(farm_art::OpaqueBox(Fixture()), (PixelBox{3, 2, 8, 6}));
    EXPECT_EQ(farm_art::OpaqueBox(Image(4, 4)), std::nullopt) << "wholly transparent";
    Image full(3, 2);
    for (farm_art::Rgba& p : full.pixels) p.a = 1;
    EXPECT_EQ(farm_art::OpaqueBox(full), (PixelBox{0, 0, 3, 2})) << "no margin";

    const engine::JsonNode plain = engine::JsonNode::Parse(farm_art::MetaText(Fixture(), 0.5f, 0.25f, 64));
    EXPECT_EQ(Opaque(plain["opaque"]), (engine::Rect{3, 2, 8, 6}));
    EXPECT_FLOAT_EQ(plain["pivot"][1].AsFloat(), 0.25f);
    EXPECT_FALSE(engine::JsonNode::Parse(farm_art::MetaText(Image(4, 4), 0.5f, 0.5f, 64)).Has("opaque"))
        << "nothing to record: the whole picture stands for it";

    const engine::JsonNode sheet =
        engine::JsonNode::Parse(farm_art::MetaText(Fixture(), 0.5f, 0.25f, 64, {"bench", "bench_red"}));
    ASSERT_EQ(sheet["sprites"].Count(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(Opaque(sheet["sprites"][i]["opaque"]), (engine::Rect{3, 2, 8, 6})) << i;
}

class ArtMetaFiles : public farm_test::AssetsTest {
protected:
    // Writes the fixture as farm-art does, the picture and its metadata file.
    void Write(const std::string& path, const std::vector<std::string>& names = {}) {
        const Image image = Fixture();
        ASSERT_TRUE(engine::SavePng(ResourceFile(path + ".png"), image.Bytes(), image.width, image.height));
        farm_test::WriteText(ResourceFile(path + ".png.meta.json"),
                             farm_art::MetaText(image, 0.5f, 0.2f, 2, names));
    }
};

TEST_F(ArtMetaFiles, TheGameReadsThePicturesOpaqueRectangleFromItsMetadata) {
    std::filesystem::create_directories(ResourceFile("Images"));
    Write("Images/bench");
    Write("Images/sheet", {"sheet", "sheet_red"});
    for (const char* path : {"Images/bench", "Images/sheet"}) {
        auto sprite = engine::Resources::Load<engine::Sprite>(path);
        ASSERT_TRUE(sprite) << path;
        EXPECT_EQ(sprite->opaqueRect(), (engine::Rect{3, 2, 8, 6})) << path;
        // At 2 pixels a unit with the pivot 2 of the 10 rows up, the opaque rows 2 to 7 from the
        // top stand from the pivot's height to 3 units above it, the opaque columns from 1.5
        // units left of it.
        const engine::Rect local = sprite->opaqueLocalRect();
        EXPECT_FLOAT_EQ(local.x, -1.5f) << path;
        EXPECT_FLOAT_EQ(local.yMin(), 0) << path;
        EXPECT_FLOAT_EQ(local.yMax(), 3) << path;
    }
}

}  // namespace
