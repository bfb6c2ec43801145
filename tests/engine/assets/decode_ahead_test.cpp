/*
 * Checks that pictures decoded ahead by worker threads are the ones the main thread would have
 * made, whatever the timing. A test writes PNG files or packs a bundle, queues a folder with
 * DecodePicturesAhead, and then loads: the load takes the queued picture if its file is unchanged
 * and otherwise reads the file itself. The pool, its queue and its counters are reached through
 * free functions and shared by the whole process, so the fixture sets the number of workers before
 * each test. Expected pixels come from Texture::Decode, run directly on the same bytes.
 */
#include "engine/assets/decode_ahead.h"

#include <png.h>

#include <algorithm>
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
    // Byte i is (7i + 31 * seed) mod 256: with seed 1 the first RGBA pixel is 31, 38, 45, 52. As 7
    // is odd, the values repeat only after 256 bytes, so neighbouring channels and pixels differ.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + seed * 31);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = format;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the size needed; the second call writes the file
    // and sets `size` to the bytes used, to which the string is then cut. A row stride of 0 means
    // rows without gaps.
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
    // A failed ASSERT leaves this helper only, and the calling test goes on. Reading rgba() below
    // waits for the pixels of a texture that is still pending, so the helper can be given one at
    // any stage of its decode.
    ASSERT_TRUE(got) << what;
    ASSERT_TRUE(want) << what;
    EXPECT_EQ(got->width, want->width) << what;
    EXPECT_EQ(got->height, want->height) << what;
    // Compared inside EXPECT_TRUE so that a mismatch prints the message and not thousands of pixel
    // bytes.
    EXPECT_TRUE(got->rgba() == want->rgba()) << what << ": other pixels than the decoder's";
}

class DecodeAheadTest : public farm_test::AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        DecodeAhead::SetWorkers(2);
    }
    // Until the workers have decoded `count` pictures (so that a take finds them done).
    static void AwaitDecoded(std::size_t count) {
        // Gives up after 5000 waits of a millisecond, so that a stuck worker fails the test
        // instead of hanging it.
        for (int i = 0; i < 5000 && DecodeAhead::decoded() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // decoded() counts the pictures that are decoded and not yet taken: tests that load one
        // picture per round wait for 1 in every round. The count has to match exactly, so a
        // picture queued by mistake can fail the wait.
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
    // A picture stays pending after its decode and until it is taken, so this holds however far
    // the workers are. In the loop below the first load brings the count from 6 to 5 and the last
    // brings it to 0.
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

std::size_t CountWarned(const std::vector<std::string>& lines, std::string_view part) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    }));
}

// Another picture of the same size in bytes as `bytes`, so that only what the test changes on
// purpose tells the two files apart.
std::string SameLengthPicture(const std::string& bytes, int w, int h) {
    // The search starts at 2 because the caller's picture was made with seed 1. The packed length
    // varies with the pixels, so several seeds may be needed; if none fits, the test is marked as
    // failed and goes on with the unchanged bytes.
    for (int seed = 2; seed < 200; ++seed)
        if (std::string other = Png(w, h, seed); other.size() == bytes.size() && other != bytes) return other;
    ADD_FAILURE() << "no picture of " << bytes.size() << " bytes";
    return bytes;
}

TEST_F(DecodeAheadTest, AFileChangedAfterItWasQueuedIsReadAndDecodedFromItsNewBytes) {
    namespace fs = std::filesystem;
    const std::string before = Png(8, 8, 1), sameLength = SameLengthPicture(before, 8, 8);
    // Each change leaves every other part of the file's identity as it was, the modification time
    // included: the file system's clock is coarse, so a quick rewrite may not move it.
    struct Case {
        // `name` is also the picture's file name. `change` is a plain function pointer, so its
        // lambdas can capture nothing and get the file and the new bytes as arguments.
        const char* name;
        std::string after;
        void (*change)(const fs::path& file, const std::string& after);
    };
    const std::vector<Case> cases{
        {"size", Png(12, 6, 2),
         [](const fs::path& file, const std::string& after) {
             // The old time is put back after the write, which leaves the size as the only
             // difference.
             const auto time = fs::last_write_time(file);
             farm_test::WriteText(file, after);
             fs::last_write_time(file, time);
         }},
        {"modified", sameLength,
         [](const fs::path& file, const std::string& after) {
             const auto time = fs::last_write_time(file);
             farm_test::WriteText(file, after);
             fs::last_write_time(file, time + std::chrono::seconds(2));
         }},
        {"replaced", sameLength,
         [](const fs::path& file, const std::string& after) {
             // The new file is written beside the old one, given its time and renamed over it.
             // Path, size and time all stay the same, so only the identity of the file itself can
             // give the change away.
             const auto time = fs::last_write_time(file);
             const fs::path other = file.string() + ".new";
             farm_test::WriteText(other, after);
             fs::last_write_time(other, time);
             fs::rename(other, file);
         }},
    };
    // The folder's listing is kept from its first look: every file is there from the start.
    for (const Case& c : cases)
        farm_test::WriteText(ResourceFile(std::string("Images/") + c.name + ".png"), before);
    for (const Case& c : cases) {
        const std::string path = std::string("Images/") + c.name;
        const fs::path file = ResourceFile(path + ".png");
        // A path without its extension queues that one picture: the folder holds three, yet the
        // wait below expects exactly one.
        Resources::DecodePicturesAhead(path);
        AwaitDecoded(1);
        // Changed only after the decode is finished, so the pixels waiting in the queue are
        // certainly those of the old bytes.
        c.change(file, c.after);
        ExpectSamePicture(Resources::Load<Texture>(path), Decoded(c.after), c.name);
        // The outdated decode is dropped from the queue and not left behind for a later load.
        EXPECT_EQ(DecodeAhead::pending(), 0u) << c.name;
    }
    EXPECT_TRUE(m_Warnings.empty());
}

TEST_F(DecodeAheadTest, AQueuedFileGoneBeforeItsLoadFailsAsWithoutTheDecoders) {
    farm_test::WriteText(ResourceFile("Images/gone.png"), Png(8, 8, 1));
    Resources::DecodePicturesAhead("Images");
    AwaitDecoded(1);
    std::filesystem::remove(ResourceFile("Images/gone.png"));
    // The decoded pixels are ready at this point, yet they must not stand in for a file that no
    // longer exists. The load fails with the one warning for an unreadable file and also clears
    // the queue.
    EXPECT_FALSE(Resources::Load<engine::Sprite>("Images/gone"));
    EXPECT_EQ(CountWarned(m_Warnings, "Resources: cannot read"), 1u);
    EXPECT_EQ(m_Warnings.size(), 1u);
    EXPECT_EQ(DecodeAhead::pending(), 0u);
}

TEST_F(DecodeAheadTest, ASheetTakenWithoutItsBytesIsCutByItsMetadata) {
    const std::string sheet = Png(16, 8, 3);
    farm_test::WriteText(ResourceFile("Images/sheet.png"), sheet);
    // Two halves of the 16 x 8 sheet. Both sprites keep the whole sheet as their texture, which is
    // why it is compared with the decoded sheet and not with an 8 x 8 part.
    farm_test::WriteText(ResourceFile("Images/sheet.png.meta.json"),
                         R"({"sprites": [{"name": "left", "rect": [0, 0, 8, 8]},
                                         {"name": "right", "rect": [8, 0, 8, 8], "pivot": [0, 1]}]})");
    Resources::DecodePicturesAhead("Images");
    AwaitDecoded(1);
    const auto sprites = Resources::LoadAll<engine::Sprite>("Images/sheet");
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->name(), "left");
    EXPECT_EQ(sprites[1]->name(), "right");
    EXPECT_EQ(sprites[1]->rect().x, 8.0f);
    EXPECT_EQ(sprites[1]->pivot().y, 1.0f);
    ExpectSamePicture(sprites[1]->texture(), Decoded(sheet), "the sheet's texture");
    EXPECT_EQ(DecodeAhead::pending(), 0u);
    EXPECT_TRUE(m_Warnings.empty());
}

TEST_F(DecodeAheadTest, WorkersStoppedBeforeTheyAllStartedEndAndANewPoolDecodes) {
    // The first worker starts the others: a stop can come before they have all started.
    for (int i = 0; i < 20; ++i) {
        // Starting eight workers and stopping them at once, twenty times over, makes it likely
        // that some stops fall into the start-up. The loop ends only if every one of these calls
        // returns.
        DecodeAhead::SetWorkers(8);
        DecodeAhead::SetWorkers(0);
    }
    EXPECT_EQ(DecodeAhead::workers(), 0);
    DecodeAhead::SetWorkers(3);
    EXPECT_EQ(DecodeAhead::workers(), 3);
    const std::string bytes = Png(5, 3, 4);
    farm_test::WriteText(ResourceFile("Images/late.png"), bytes);
    Resources::DecodePicturesAhead("Images");
    AwaitDecoded(1);
    ExpectSamePicture(Resources::Load<Texture>("Images/late"), Decoded(bytes), "late");
}

TEST_F(DecodeAheadTest, AMetadataFileChangedAfterTheWorkersReadItIsReadAgainByTheLoad) {
    namespace fs = std::filesystem;
    const std::string before = R"({"pivot": [0, 1]})";
    struct Case {
        const char* name;
        std::string after;
        bool rename;  // replaced by another file of the same length and time, or written over
    };
    // The first text is longer than `before`, so its length shows the change even though the time
    // is put back. The second has the same 17 characters in length and the same time, so only the
    // rename makes it another file. Both set the pivot to (1, 0), where metadata kept from the
    // first read would give (0, 1).
    const std::vector<Case> cases{
        {"rewritten", R"({"pivot": [1, 0], "pixelsPerUnit": 20})", false},
        {"replaced", R"({"pivot": [1, 0]})", true},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("Images/") + c.name;
        farm_test::WriteText(ResourceFile(path + ".png"), Png(4, 4, 1));
        farm_test::WriteText(ResourceFile(path + ".png.meta.json"), before);
    }
    for (const Case& c : cases) {
        const std::string path = std::string("Images/") + c.name;
        const fs::path meta = ResourceFile(path + ".png.meta.json");
        Resources::DecodePicturesAhead(path);
        AwaitDecoded(1);  // its header, and the metadata with it, were read before its decode
        const auto time = fs::last_write_time(meta);
        // Writing over the metadata keeps the same file; the rename case writes a neighbour first
        // and moves it into place, once its time has been set.
        const fs::path written = c.rename ? fs::path(meta.string() + ".new") : meta;
        farm_test::WriteText(written, c.after);
        fs::last_write_time(written, time);
        if (c.rename) fs::rename(written, meta);
        const auto sprite = Resources::Load<engine::Sprite>(path);
        ASSERT_TRUE(sprite) << c.name;
        EXPECT_EQ(sprite->pivot(), engine::Vector2(1, 0)) << c.name;
        EXPECT_EQ(DecodeAhead::pending(), 0u) << c.name;
    }
    EXPECT_TRUE(m_Warnings.empty());
}

TEST_F(DecodeAheadTest, WhatIsNoPlainRgbaPngIsLeftToTheMainThreadAndABrokenBodyReadsTransparent) {
    const std::string rgb = Png(6, 4, 1, PNG_FORMAT_RGB);
    std::string cut = Png(64, 48, 2);
    cut.resize(cut.size() / 2);  // header intact, pixels cut short
    farm_test::WriteText(ResourceFile("Images/rgb.png"), rgb);
    farm_test::WriteText(ResourceFile("Images/cut.png"), cut);

    Resources::DecodePicturesAhead("Images");
    // The workers leave the RGB picture out once they have read its header.
    for (int i = 0; i < 5000 && DecodeAhead::pending() > 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The cut picture stays pending even if a worker has already failed on it: the failure shows
    // only when its pixels are read.
    EXPECT_EQ(DecodeAhead::pending(), 1u) << "the RGB picture is not queued, the cut one is";
    ExpectSamePicture(Resources::Load<Texture>("Images/rgb"), Decoded(rgb), "RGB");
    // The cut picture was handed out on its header's word: it keeps its size and, once its
    // failure is found, reads as transparent with one log line.
    const auto broken = Resources::Load<Texture>("Images/cut");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->width, 64);
    EXPECT_EQ(broken->height, 48);
    // Read twice on purpose: 64 * 48 * 4 = 12288 zero bytes each time, while the count below
    // allows one warning for both reads.
    EXPECT_TRUE(broken->rgba() == std::vector<std::uint8_t>(64 * 48 * 4, 0));
    EXPECT_TRUE(broken->rgba() == std::vector<std::uint8_t>(64 * 48 * 4, 0));
    EXPECT_EQ(CountWarned(m_Warnings, "Texture 'cut': not a readable image"), 1u);
    EXPECT_EQ(m_Warnings.size(), 1u);
    EXPECT_EQ(DecodeAhead::pending(), 0u);
    // Asked directly, the worker's decoder gives null for both pictures: for the cut one because
    // its pixels are incomplete, for the other because its colour type is not RGBA, although
    // Decoded reads it well.
    EXPECT_FALSE(DecodeAhead::DecodeRgbaPng(cut, "cut"));
    EXPECT_FALSE(DecodeAhead::DecodeRgbaPng(rgb, "rgb"));
}

// Pixels that come when they are first read, counting the reads.
class FakePixels : public engine::PendingPixels {
public:
    FakePixels(bool ok, std::vector<std::uint8_t> rgba) : m_Ok(ok), m_Rgba(std::move(rgba)) {}
    // Counts a failing call too, so the test can tell that a failure is not tried again. True goes
    // with filled pixels, false with a reason in `error`; the pixels are copied out, so the object
    // could deliver them again.
    bool Await(std::vector<std::uint8_t>& rgba, std::string& error) override {
        ++awaited;
        if (!m_Ok) {
            error = "broken body";
            return false;
        }
        rgba = m_Rgba;
        return true;
    }
    int awaited = 0;

private:
    bool m_Ok;
    std::vector<std::uint8_t> m_Rgba;
};

TEST_F(DecodeAheadTest, APendingTextureHasItsSizeAtOnceAndWaitsForItsPixelsOnlyWhenTheyAreRead) {
    const std::vector<std::uint8_t> pixels{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                           13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    const std::vector<std::uint8_t> transparent(pixels.size(), 0);
    // `delivered` is what the source hands over and `read` what the texture must then show. `read`
    // is a reference, so it has to be bound to a vector that outlives the table, as `pixels` and
    // `transparent` do.
    struct Case {
        const char* what;
        bool ok;
        std::vector<std::uint8_t> delivered;
        const std::vector<std::uint8_t>& read;
        std::size_t warnings;
    };
    // A 3 x 2 picture needs 3 * 2 * 4 = 24 bytes. In the last case Await reports success but
    // brings only 4, which has to be treated like a failure: 24 transparent bytes and one warning.
    const std::vector<Case> cases{
        {"decoded", true, pixels, pixels, 0},
        {"failed", false, {}, transparent, 1},
        {"of another size", true, {1, 2, 3, 4}, transparent, 1},
    };
    for (const Case& c : cases) {
        m_Warnings.clear();
        auto fake = std::make_shared<FakePixels>(c.ok, c.delivered);
        const auto texture = Texture::CreatePending(3, 2, fake, c.what);
        ASSERT_TRUE(texture) << c.what;
        EXPECT_EQ(texture->width, 3);
        EXPECT_EQ(texture->height, 2);
        EXPECT_TRUE(texture->pending());
        EXPECT_EQ(fake->awaited, 0) << c.what << ": nothing waits before the pixels are read";
        EXPECT_TRUE(texture->rgba() == c.read) << c.what;
        EXPECT_TRUE(texture->rgba() == c.read) << c.what;
        EXPECT_EQ(fake->awaited, 1) << c.what;
        EXPECT_FALSE(texture->pending());
        EXPECT_EQ(CountWarned(m_Warnings, "not a readable image"), c.warnings) << c.what;
        // TakePixels moves the pixels out and leaves rgba() empty, so it has to come after the
        // other reads.
        EXPECT_TRUE(texture->TakePixels() == c.read) << c.what;
        EXPECT_TRUE(texture->rgba().empty()) << c.what;
    }
    // A width of zero or a missing source of pixels gives no texture at all.
    EXPECT_FALSE(Texture::CreatePending(0, 2, std::make_shared<FakePixels>(true, pixels)));
    EXPECT_FALSE(Texture::CreatePending(3, 2, nullptr));
}

TEST_F(DecodeAheadTest, PicturesTakenBeforeTheirDecodeKeepItThroughAClearAndTheWorkersStopping) {
    // One worker, busy with a big picture first, so that the pictures behind it are taken before
    // they are decoded (or while they are).
    DecodeAhead::SetWorkers(1);
    const std::vector<std::pair<std::string, std::string>> files{
        {"Images/a_big.png", Png(512, 512, 1)},
        {"Images/b.png", Png(40, 30, 2)},
        {"Images/c.png", Png(7, 90, 3)},
        {"Images/d.png", Png(64, 64, 4)},
    };
    for (const auto& [path, bytes] : files) farm_test::WriteText(ResourceFile(path), bytes);
    Resources::DecodePicturesAhead("Images");
    ASSERT_EQ(DecodeAhead::pending(), files.size());

    std::vector<std::shared_ptr<const Texture>> taken;
    for (const auto& [path, bytes] : files) {
        // The load returns with the size from the header, without needing the pixels. The checks
        // here look at width and height only, since a call to rgba() would wait for the decode and
        // spoil the order under test.
        taken.push_back(Resources::Load<Texture>(path));
        const auto want = Decoded(bytes);
        ASSERT_TRUE(taken.back()) << path;
        EXPECT_EQ(taken.back()->width, want->width) << path;
        EXPECT_EQ(taken.back()->height, want->height) << path;
    }
    EXPECT_EQ(DecodeAhead::pending(), 0u);
    // Taken pictures have left the queue, so the clear must not reach them, even those whose
    // decode has yet to run.
    DecodeAhead::Clear();
    ExpectSamePicture(taken[1], Decoded(files[1].second), "after the clear");
    // The remaining pictures are read only after the pool is gone: their pixels must still arrive,
    // with no wait for a worker that will never come.
    DecodeAhead::SetWorkers(0);
    for (std::size_t i = 0; i < files.size(); ++i)
        ExpectSamePicture(taken[i], Decoded(files[i].second), files[i].first + " after the workers stopped");
    EXPECT_TRUE(m_Warnings.empty());
}

TEST_F(DecodeAheadTest, HeadersNoWorkerHasReadYetAreReadByTheLoad) {
    // The only worker is busy with a big picture from memory, so the files' headers are still
    // unread when they are loaded.
    DecodeAhead::SetWorkers(1);
    engine::BundleWriter writer("assetsbundlestart");
    ASSERT_TRUE(writer.Add("assets/assetsbundlestart/images/mapobjects/big.png", AssetType::Texture,
                           Png(1024, 1024, 1)));
    const auto bytes = writer.ToBytes();
    ASSERT_TRUE(bytes);
    auto bundle = AssetBundle::LoadFromMemory(*bytes, "test");
    ASSERT_TRUE(bundle);
    // The folder is given relative to the bundle's own root, here assets/assetsbundlestart.
    bundle->DecodePicturesAhead("images/mapobjects");
    // Gives the worker time to start on the big picture before the files are queued behind it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    // The RGB picture makes the load find out by itself, from the header, that the workers'
    // decoder does not fit and that the main thread has to decode.
    const std::vector<std::pair<std::string, std::string>> files{
        {"Images/a.png", Png(40, 30, 2)},
        {"Images/b.png", Png(7, 90, 3)},
        {"Images/c.png", Png(6, 4, 4, PNG_FORMAT_RGB)}};
    for (const auto& [path, bytes] : files) farm_test::WriteText(ResourceFile(path), bytes);
    Resources::DecodePicturesAhead("Images");
    for (const auto& [path, bytes] : files)
        ExpectSamePicture(Resources::Load<Texture>(path), Decoded(bytes), path);
    EXPECT_EQ(DecodeAhead::pending(), 1u) << "only the picture from memory is left";
    EXPECT_TRUE(m_Warnings.empty());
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

    // Two of the three pictures lie below this folder; the coin in images/icons must stay out of
    // the queue.
    bundle->DecodePicturesAhead("images/mapobjects");
    EXPECT_EQ(DecodeAhead::pending(), 2u);
    AwaitDecoded(2);
    ExpectSamePicture(bundle->LoadAsset<Texture>("assets/assetsbundlestart/images/mapobjects/tree.png"),
                      Decoded(tree), "tree");
    EXPECT_EQ(DecodeAhead::pending(), 1u);
    // field.png is decoded but not taken, so the clear throws its pixels away. The load that
    // follows has to decode it anew from the bundle's bytes.
    DecodeAhead::Clear();
    EXPECT_EQ(DecodeAhead::pending(), 0u);
    ExpectSamePicture(bundle->LoadAsset<Texture>("assets/assetsbundlestart/images/mapobjects/field.png"),
                      Decoded(field), "field after the clear");

    // Without workers nothing is queued.
    DecodeAhead::SetWorkers(0);
    // The coin was never queued or loaded, so with workers running it would count as pending here.
    bundle->DecodePicturesAhead("images/icons");
    EXPECT_EQ(DecodeAhead::pending(), 0u);
}

}  // namespace
