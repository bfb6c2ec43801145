#include "engine/assets/decode_ahead.h"

#include <png.h>

#include <chrono>
#include <thread>

#include "assets_fixture.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_writer.h"
#include "engine/assets/render_assets.h"

namespace {

using engine::AssetBundle;
using engine::AssetType;
using engine::Resources;
using engine::Texture;
namespace DecodeAhead = engine::DecodeAhead;

// A w x h picture with every channel varying, alpha included, so that any channel order or row
// mix-up shows. `format` is libpng's simplified format: RGBA gives colour type 6, RGB type 2.
std::string Png(int w, int h, int seed, png_uint_32 format = PNG_FORMAT_RGBA) {
    const int channels = PNG_IMAGE_PIXEL_CHANNELS(format);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * channels));
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + seed * 31);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = format;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

// What the main thread's decoder makes of the bytes.
std::shared_ptr<Texture> Decoded(const std::string& bytes) {
    return Texture::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void ExpectSamePicture(const std::shared_ptr<const Texture>& got, const std::shared_ptr<Texture>& want,
                       std::string_view what) {
    ASSERT_TRUE(got) << what;
    ASSERT_TRUE(want) << what;
    EXPECT_EQ(got->width, want->width) << what;
    EXPECT_EQ(got->height, want->height) << what;
    EXPECT_TRUE(got->rgba == want->rgba) << what << ": other pixels than the decoder's";
}

class DecodeAheadTest : public farm_test::AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        DecodeAhead::SetWorkers(2);
    }
    // Until the workers have decoded `count` pictures (so that a take finds them done).
    static void AwaitDecoded(std::size_t count) {
        for (int i = 0; i < 5000 && DecodeAhead::decoded() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(DecodeAhead::decoded(), count);
    }
};

TEST_F(DecodeAheadTest, PicturesDecodedAheadAreTheDecodersOwnPixelsAndAreTakenOnce) {
    const std::vector<std::pair<std::string, std::string>> files{
        {"Images/a.png", Png(1, 1, 1)},      {"Images/b.png", Png(37, 5, 2)},
        {"Images/Sub/c.png", Png(3, 64, 3)}, {"Images/d.png", Png(200, 120, 4)},
        {"Images/e.png", Png(9, 9, 5)},      {"Images/f.png", Png(16, 16, 6)},
    };
    for (const auto& [path, bytes] : files) farm_test::WriteText(ResourceFile(path), bytes);
    farm_test::WriteText(ResourceFile("Images/notes.txt"), "no picture");

    for (const auto& [path, bytes] : files)
        ExpectSamePicture(DecodeAhead::DecodeRgbaPng(bytes, path), Decoded(bytes), path);

    Resources::DecodePicturesAhead("Images");
    EXPECT_EQ(DecodeAhead::pending(), files.size()) << "every picture below the folder, nothing else";
    AwaitDecoded(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& [path, bytes] = files[i];
        ExpectSamePicture(Resources::Load<Texture>(path), Decoded(bytes), path);
        EXPECT_EQ(DecodeAhead::pending(), files.size() - i - 1) << path << " was taken";
    }
    // Taken pictures are the store's own from then on: a second queue of the same folder has
    // nothing left to do.
    Resources::DecodePicturesAhead("Images");
    EXPECT_EQ(DecodeAhead::pending(), 0u);
    EXPECT_TRUE(m_Warnings.empty());
}

TEST_F(DecodeAheadTest, AFileRewrittenAfterItWasQueuedGivesItsNewPicture) {
    farm_test::WriteText(ResourceFile("Images/a.png"), Png(8, 8, 1));
    Resources::DecodePicturesAhead("Images");
    AwaitDecoded(1);
    const std::string rewritten = Png(8, 8, 9);
    farm_test::WriteText(ResourceFile("Images/a.png"), rewritten);
    ExpectSamePicture(Resources::Load<Texture>("Images/a"), Decoded(rewritten), "rewritten");
    EXPECT_EQ(DecodeAhead::pending(), 0u);
}

TEST_F(DecodeAheadTest, WhatIsNoPlainRgbaPngIsLeftToTheMainThreadWithItsLogLine) {
    const std::string rgb = Png(6, 4, 1, PNG_FORMAT_RGB);
    std::string cut = Png(64, 64, 2);
    cut.resize(cut.size() / 2);  // header intact, pixels cut short
    farm_test::WriteText(ResourceFile("Images/rgb.png"), rgb);
    farm_test::WriteText(ResourceFile("Images/cut.png"), cut);

    Resources::DecodePicturesAhead("Images");
    EXPECT_EQ(DecodeAhead::pending(), 1u) << "the RGB picture is not queued, the cut one is";
    AwaitDecoded(1);
    ExpectSamePicture(Resources::Load<Texture>("Images/rgb"), Decoded(rgb), "RGB");
    EXPECT_FALSE(Resources::Load<Texture>("Images/cut"));
    EXPECT_TRUE(Warned("Images/cut.png is no readable picture")) << "logged as without decoding ahead";
    EXPECT_EQ(DecodeAhead::pending(), 0u);
    EXPECT_FALSE(DecodeAhead::DecodeRgbaPng(cut, "cut"));
    EXPECT_FALSE(DecodeAhead::DecodeRgbaPng(rgb, "rgb"));
}

TEST_F(DecodeAheadTest, ABundleQueuesOnlyTheFolderItNamesAndClearDropsWhatWasNotTaken) {
    engine::BundleWriter writer("assetsbundlestart");
    const std::string tree = Png(12, 10, 1), field = Png(5, 7, 2), icon = Png(4, 4, 3);
    ASSERT_TRUE(writer.Add("assets/assetsbundlestart/images/mapobjects/tree.png", AssetType::Texture, tree));
    ASSERT_TRUE(
        writer.Add("assets/assetsbundlestart/images/mapobjects/field.png", AssetType::Texture, field));
    ASSERT_TRUE(writer.Add("assets/assetsbundlestart/images/icons/coin.png", AssetType::Texture, icon));
    const auto bytes = writer.ToBytes();
    ASSERT_TRUE(bytes);
    auto bundle = AssetBundle::LoadFromMemory(*bytes, "test");
    ASSERT_TRUE(bundle);

    bundle->DecodePicturesAhead("images/mapobjects");
    EXPECT_EQ(DecodeAhead::pending(), 2u);
    AwaitDecoded(2);
    ExpectSamePicture(bundle->LoadAsset<Texture>("assets/assetsbundlestart/images/mapobjects/tree.png"),
                      Decoded(tree), "tree");
    EXPECT_EQ(DecodeAhead::pending(), 1u);
    DecodeAhead::Clear();
    EXPECT_EQ(DecodeAhead::pending(), 0u);
    ExpectSamePicture(bundle->LoadAsset<Texture>("assets/assetsbundlestart/images/mapobjects/field.png"),
                      Decoded(field), "field after the clear");

    // Without workers nothing is queued.
    DecodeAhead::SetWorkers(0);
    bundle->DecodePicturesAhead("images/icons");
    EXPECT_EQ(DecodeAhead::pending(), 0u);
}

}  // namespace
