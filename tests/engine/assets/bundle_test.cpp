/*
 * Checks the way of an asset bundle from source bytes into a gzip tar in memory and back out as
 * typed assets, and what is left of it when the archive is broken. Good input is packed by
 * BundleWriter and opened from its ToBytes result, while malformed or exactly laid out archives
 * come from RawTar. LoadFromMemory finishes within the call; an async open moves on only as the
 * test calls Frame. The fixture collects warnings, so a test can check both that something was
 * refused and that it was reported.
 */
#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <utility>

#include "assets_fixture.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_writer.h"

namespace {

using engine::AssetBundle;
using engine::AssetType;
using engine::BundleWriter;
using engine::TextAsset;

// libarchive's write callback: `out` is the client pointer given to archive_write_open, here the
// string that gathers the archive. Returning the full size says that the whole block was taken; a
// negative value would count as a failed write.
la_ssize_t Append(archive*, void* out, const void* data, size_t size) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return static_cast<la_ssize_t>(size);
}

// A gzip tar of the given members, written as they are (no checks), for archives the writer
// would refuse to make.
std::string RawTar(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out;
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    archive_write_open(a, &out, nullptr, &Append, nullptr);
    for (const auto& [name, bytes] : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        // The tar header carries the size ahead of the data, so it has to be set before
        // archive_write_header.
        archive_entry_set_size(e, static_cast<la_int64_t>(bytes.size()));
        archive_write_header(a, e);
        archive_write_data(a, bytes.data(), bytes.size());
        archive_entry_free(e);
    }
    // Closing writes the end of the tar and flushes what gzip still holds, through Append into
    // `out`. Before this call the string is no complete archive.
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

engine::JsonNode Json(std::string_view text) {
    return engine::JsonNode::Parse(text);
}

class BundleTest : public farm_test::AssetsTest {};

TEST_F(BundleTest, RoundTripKeepsPathsTypesSubAssetsAndBytes) {
    BundleWriter writer("assetsbundlestart");
    ASSERT_TRUE(writer.Add("Assets/AssetsBundleStart/Texts/Hello.txt", AssetType::Text, "hi there"));
    // These bytes are no picture at all. FindSource below still gives the type, the metadata and
    // the sub-asset names, which are the "name" fields of the sprites listed here, so none of them
    // needs a decode.
    ASSERT_TRUE(
        writer.Add("assets/assetsbundlestart/images/sheet.png", AssetType::SpriteSheet, "not-decoded",
                   Json(R"({"sprites":[{"name":"a","rect":[0,0,1,1]},{"name":"b","rect":[1,0,1,1]}]})")));
    ASSERT_TRUE(writer.Add("assets/assetsbundlestart/templates/row.json", AssetType::Template, "{}"));
    const auto bytes = writer.ToBytes();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, *writer.ToBytes()) << "the same input packs to the same archive";

    auto bundle = AssetBundle::LoadFromMemory(*bytes, "test");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name(), "assetsbundlestart");
    EXPECT_EQ(bundle->GetAllAssetNames(),
              (std::vector<std::string>{"assets/assetsbundlestart/texts/hello.txt",
                                        "assets/assetsbundlestart/images/sheet.png",
                                        "assets/assetsbundlestart/templates/row.json"}));

    // Paths match without regard to case; the asset is named after its file.
    auto text = bundle->LoadAsset<TextAsset>("ASSETS/assetsbundlestart/Texts/HELLO.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "hi there");
    EXPECT_EQ(text->name, "hello");
    // Compares the two handles and not their texts: a load under another spelling of the path must
    // give the very same object.
    EXPECT_EQ(text, bundle->LoadAsset<TextAsset>("assets/assetsbundlestart/texts/hello.txt"))
        << "kept, not decoded twice";

    const auto* sheet = bundle->FindSource("assets/assetsbundlestart/images/sheet.png");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->type, AssetType::SpriteSheet);
    EXPECT_EQ(sheet->subAssets, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(sheet->meta["sprites"][1]["name"].AsString(), "b");
    EXPECT_FALSE(bundle->LoadAsset<TextAsset>("assets/assetsbundlestart/images/sheet.png"))
        << "a picture is no text asset";

    // Every text-like item gives a TextAsset, in manifest order.
    EXPECT_EQ(bundle->LoadAllAssets<TextAsset>().size(), 2u);
    EXPECT_FALSE(bundle->LoadAsset<TextAsset>("assets/assetsbundlestart/texts/missing.txt"));
    EXPECT_TRUE(m_Warnings.empty()) << "a path the bundle lacks is no warning";
}

// The member names of a gzip tar.
std::vector<std::string> MemberNames(const std::string& bytes) {
    std::vector<std::string> names;
    archive* a = archive_read_new();
    archive_read_support_filter_gzip(a);
    archive_read_support_format_tar(a);
    if (archive_read_open_memory(a, bytes.data(), bytes.size()) == ARCHIVE_OK) {
        // The reader owns the entry and reuses it for the next header, so it is not freed here and
        // each name is copied out at once.
        archive_entry* e = nullptr;
        while (archive_read_next_header(a, &e) == ARCHIVE_OK) names.emplace_back(archive_entry_pathname(e));
    }
    archive_read_free(a);
    return names;
}

// Three assets with two different contents make an archive of the manifest and two files. The
// first asset with given bytes names the member, so c.png is read from a.png's file and must still
// keep its own path and sub-asset name.
TEST_F(BundleTest, AssetsWithTheSameBytesShareOneMember) {
    BundleWriter writer("assetsbundle");
    ASSERT_TRUE(writer.Add("assets/assetsbundle/images/icons/a.png", AssetType::Texture, "picture"));
    ASSERT_TRUE(writer.Add("assets/assetsbundle/images/icons/b.png", AssetType::Texture, "other"));
    ASSERT_TRUE(writer.Add("assets/assetsbundle/images/icons/c.png", AssetType::Texture, "picture"));
    // Without regard to case this is c.png again, so Add refuses it. The writer stays usable: the
    // bundle packed next holds the three earlier assets.
    EXPECT_FALSE(writer.Add("assets/assetsbundle/images/icons/C.png", AssetType::Texture, "x")) << "repeated";
    const auto bytes = writer.ToBytes();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(MemberNames(*bytes),
              (std::vector<std::string>{std::string(AssetBundle::MANIFEST_NAME),
                                        "files/assets/assetsbundle/images/icons/a.png",
                                        "files/assets/assetsbundle/images/icons/b.png"}));

    auto bundle = AssetBundle::LoadFromMemory(*bytes, "test");
    ASSERT_TRUE(bundle);
    ASSERT_EQ(bundle->GetAllAssetNames().size(), 3u);
    const auto* c = bundle->FindSource("assets/assetsbundle/images/icons/c.png");
    ASSERT_TRUE(c && c->bytes);
    EXPECT_EQ(*c->bytes, "picture");
    EXPECT_EQ(c->subAssets, (std::vector<std::string>{"c"})) << "named after its own path";
    EXPECT_EQ(*bundle->FindSource("assets/assetsbundle/images/icons/b.png")->bytes, "other");
}

TEST_F(BundleTest, ArchivesWithoutAUsableManifestGiveNoBundle) {
    // A valid entry whose file is present, so that in the format 2 case only the format number can
    // cause the failure. The last check confirms this by opening the same text with format 1.
    const std::string okEntry = R"({"path":"a.txt","type":"text","file":"a.txt"})";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not an archive", "this is plain text, not a tar"},
        {"an empty input", ""},
        {"no manifest", RawTar({{"a.txt", "x"}})},
        {"a manifest that is no object", RawTar({{"manifest.json", "[1,2]"}, {"a.txt", "x"}})},
        {"a manifest cut short", RawTar({{"manifest.json", R"({"format":1,"entries":[)"}})},
        {"another format",
         RawTar(
             {{"manifest.json", R"({"format":2,"name":"n","entries":[)" + okEntry + "]}"}, {"a.txt", "x"}})},
        {"no entries list", RawTar({{"manifest.json", R"({"format":1,"name":"n"})"}})},
    };
    for (const auto& c : cases) {
        m_Warnings.clear();
        // The case's description is passed as the bundle's name, which is why it can be looked for
        // among the warnings.
        EXPECT_FALSE(AssetBundle::LoadFromMemory(c.bytes, c.what)) << c.what;
        EXPECT_TRUE(Warned(c.what)) << "the failure names the bundle: " << c.what;
    }
    // The same manifest in format 1 opens.
    EXPECT_TRUE(AssetBundle::LoadFromMemory(RawTar(
        {{"manifest.json", R"({"format":1,"name":"n","entries":[)" + okEntry + "]}"}, {"a.txt", "x"}})));
}

// Of the nine entries two survive: good.txt, and Upper/Case.TXT under its lower-case path. Left
// out are the repeated path, the unknown type, the entry whose file the archive lacks, the two
// whose file names lead out of the archive, the one without a path and the one that is a plain
// string.
TEST_F(BundleTest, BadEntriesAndUnsafeFileNamesAreLeftOutAndTheRestStaysUsable) {
    const std::string manifest = R"({"format":1,"name":"mixed","entries":[
        {"path":"good.txt","type":"text","file":"files/good.txt"},
        {"path":"Upper/Case.TXT","type":"text","file":"files/case.txt"},
        {"path":"good.txt","type":"text","file":"files/case.txt"},
        {"path":"odd.bin","type":"video","file":"files/good.txt"},
        {"path":"gone.txt","type":"text","file":"files/gone.txt"},
        {"path":"escape.txt","type":"text","file":"../escape.txt"},
        {"path":"absolute.txt","type":"text","file":"/etc/absolute.txt"},
        {"type":"text","file":"files/good.txt"},
        "not an object"]})";
    auto bundle = AssetBundle::LoadFromMemory(RawTar({{"manifest.json", manifest},
                                                      {"files/good.txt", "good"},
                                                      {"files/case.txt", "case"},
                                                      {"../escape.txt", "evil"},
                                                      {"/etc/absolute.txt", "evil"}}),
                                              "mixed");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"good.txt", "upper/case.txt"}));
    // The second good.txt entry points to files/case.txt, so "case" here would mean that the later
    // entry had replaced the first.
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("good.txt")->text, "good") << "the first of a repeated path wins";
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("upper/case.txt")->text, "case");
    EXPECT_FALSE(bundle->FileBytes("../escape.txt"));
    EXPECT_FALSE(bundle->FileBytes("/etc/absolute.txt"));
    // The absolute name without its leading slash: the member must be dropped, not stored under a
    // trimmed name.
    EXPECT_FALSE(bundle->FileBytes("etc/absolute.txt"));
    // One fragment for each kind of complaint: "repeats" is the second good.txt, "video" the type
    // of odd.bin, and "not lower case" belongs to an entry that is kept all the same.
    for (const char* part :
         {"\"../escape.txt\"", "video", "repeats", "gone.txt", "has no path", "not lower case"})
        EXPECT_TRUE(Warned(part)) << part;
}

TEST_F(BundleTest, UnloadReleasesTheBundleButNotAssetsHeldElsewhere) {
    BundleWriter writer("b");
    writer.Add("a.txt", AssetType::Text, "kept");
    auto bundle = AssetBundle::LoadFromMemory(*writer.ToBytes());
    ASSERT_TRUE(bundle);
    auto held = bundle->LoadAsset<TextAsset>("a.txt");
    auto loaded = AssetBundle::GetAllLoadedAssetBundles();
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), bundle), loaded.end());

    // The test still holds the bundle, so Unload empties an object that stays valid: later calls
    // give null or an empty list, and a warning tells that the bundle was used after Unload.
    bundle->Unload();
    EXPECT_FALSE(bundle->isLoaded());
    EXPECT_FALSE(bundle->LoadAsset<TextAsset>("a.txt"));
    EXPECT_TRUE(bundle->GetAllAssetNames().empty());
    EXPECT_TRUE(Warned("after Unload"));
    EXPECT_EQ(held->text, "kept");
    loaded = AssetBundle::GetAllLoadedAssetBundles();
    EXPECT_EQ(std::find(loaded.begin(), loaded.end(), bundle), loaded.end());
}

TEST_F(BundleTest, AsyncOpenSpreadsABigArchiveOverFramesAndADroppedRequestNeverCallsBack) {
    BundleWriter writer("big");
    // Two whole budgets and 1000 bytes more: two frames leave a rest, and the third has room for
    // it and for small.txt. A run of x's packs to very little, so it takes three frames only
    // because the budget counts unpacked bytes.
    const std::size_t size = engine::detail::AssetPump::BYTES_PER_FRAME * 2 + 1000;
    writer.Add("big.txt", AssetType::Text, std::string(size, 'x'));
    writer.Add("small.txt", AssetType::Text, "small");
    const std::string bytes = *writer.ToBytes();

    int calls = 0;
    std::shared_ptr<AssetBundle> opened;
    auto request = AssetBundle::LoadFromMemoryAsync(bytes, "big", [&](const std::shared_ptr<AssetBundle>& b) {
        ++calls;
        opened = b;
    });
    EXPECT_FALSE(request->isDone()) << "nothing is read before the next frame";
    Frame();
    EXPECT_FALSE(request->isDone()) << "one frame reads no more than its budget";
    EXPECT_GT(request->progress(), 0.0f);
    EXPECT_LT(request->progress(), 1.0f);
    Frame();
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(calls, 0);
    Frame();
    ASSERT_TRUE(request->isDone()) << "the third frame's budget reaches the end";
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->LoadAsset<TextAsset>("big.txt")->text.size(), size);
    EXPECT_EQ(opened->LoadAsset<TextAsset>("small.txt")->text, "small");

    int droppedCalls = 0;
    auto dropped = AssetBundle::LoadFromMemoryAsync(bytes, "dropped", [&](auto&&) { ++droppedCalls; });
    // Letting go of the handle is what cancels the open. Four frames are one more than this
    // archive needed above, so a request that went on unseen would have called back by then; the
    // empty pump shows that its work is gone too.
    dropped.reset();
    Frame(4);
    EXPECT_EQ(droppedCalls, 0);
    EXPECT_EQ(engine::detail::AssetPump::PendingCount(), 0u);
}

// What the archive holds past a frame's budget is met in a later frame: a refused member beyond
// the first frame's budget is reported in the second, and a broken end fails the open only in the
// frame that reaches it.
TEST_F(BundleTest, AsyncOpenReportsEachMemberInTheFrameThatReachesIt) {
    // Bytes that do not compress, so that a cut in the archive falls where it is cut in the data.
    std::string first(engine::detail::AssetPump::BYTES_PER_FRAME + 200'000, '\0');
    // A linear congruential generator with a fixed seed, so each run gets the same bytes. The
    // state wraps at 32 bits and gives its top byte, since the low bits repeat after short
    // periods: from 12345 it becomes 3554416254, whose top byte is 211.
    std::uint32_t seed = 12345;
    for (char& c : first) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    const std::string manifest = R"({"format":1,"name":"late","entries":[
        {"path":"first.txt","type":"text","file":"first.txt"}]})";
    // The order of the members sets the timing: the data ahead of ../late.txt is 200,000 bytes
    // longer than a frame's budget, so that member's header falls to the second frame.
    const std::string bytes =
        RawTar({{"manifest.json", manifest}, {"first.txt", first}, {"../late.txt", "evil"}});
    auto request = AssetBundle::LoadFromMemoryAsync(bytes, "late");
    Frame();
    EXPECT_FALSE(request->isDone());
    EXPECT_FALSE(Warned("\"../late.txt\"")) << "not reached in the first frame";
    Frame();
    EXPECT_TRUE(Warned("\"../late.txt\""));
    ASSERT_TRUE(request->isDone());
    ASSERT_TRUE(request->bundle());
    EXPECT_EQ(request->bundle()->LoadAsset<TextAsset>("first.txt")->text.size(), first.size());

    // Cut short past the first frame's budget: the first frame reads on, the second meets the cut.
    const std::string cut = bytes.substr(0, bytes.size() - 100'000);
    // The data hardly shrinks when packed, so the archive is about one budget plus 200,000 bytes
    // long. Without its last 100,000 it still reaches about 100,000 past the first budget.
    auto broken = AssetBundle::LoadFromMemoryAsync(cut, "cut");
    Frame();
    EXPECT_FALSE(broken->isDone());
    EXPECT_FALSE(Warned("cut: not opened"));
    Frame(2);
    ASSERT_TRUE(broken->isDone());
    // A failed open counts as done too, so isDone() alone does not tell that there is a bundle.
    EXPECT_FALSE(broken->bundle());
    EXPECT_TRUE(Warned("cut: not opened"));
}

// Ten files give six assets: the three sidecars become metadata of the files they are named after,
// and readme.md is passed over with a warning, without failing AddFolder. The "sprites" in its
// sidecar make Sheet.png a sprite sheet where Coin.png stays a texture, and wheel.json is a
// template because its sidecar says so.
TEST_F(BundleTest, PacksAFolderWithSidecarMetadata) {
    const auto folder = m_Dir.path() / "start";
    farm_test::WriteText(folder / "Images" / "Coin.png", "png");
    farm_test::WriteText(folder / "Images" / "Coin.png.meta.json", R"({"pixelsPerUnit": 50})");
    farm_test::WriteText(folder / "Images" / "Sheet.png", "png");
    farm_test::WriteText(folder / "Images" / "Sheet.png.meta.json",
                         R"({"sprites":[{"name":"x","rect":[0,0,2,2]}]})");
    farm_test::WriteText(folder / "Templates" / "default_row.json", "{}");
    farm_test::WriteText(folder / "Skeletons" / "animals" / "cow" / "cow_SkeletonData.json", "{}");
    farm_test::WriteText(folder / "notes.txt", "text");
    farm_test::WriteText(folder / "readme.md", "unknown type");
    farm_test::WriteText(folder / "wheel.json", "{}");
    farm_test::WriteText(folder / "wheel.json.meta.json", R"({"type": "template"})");

    BundleWriter writer("assetsbundlestart");
    // The second argument stands in for the folder's own path: Images/Coin.png becomes
    // assets/assetsbundlestart/images/coin.png, and "start" appears nowhere.
    ASSERT_TRUE(writer.AddFolder(folder, "assets/assetsbundlestart"));
    auto bundle = AssetBundle::LoadFromMemory(*writer.ToBytes());
    ASSERT_TRUE(bundle);
    const std::vector<std::pair<std::string, AssetType>> expected{
        {"assets/assetsbundlestart/images/coin.png", AssetType::Texture},
        {"assets/assetsbundlestart/images/sheet.png", AssetType::SpriteSheet},
        {"assets/assetsbundlestart/notes.txt", AssetType::Text},
        {"assets/assetsbundlestart/skeletons/animals/cow/cow_skeletondata.json", AssetType::Skeleton},
        {"assets/assetsbundlestart/templates/default_row.json", AssetType::Template},
        {"assets/assetsbundlestart/wheel.json", AssetType::Template},
    };
    ASSERT_EQ(bundle->GetAllAssetNames().size(), expected.size());
    for (const auto& [path, type] : expected) {
        const auto* source = bundle->FindSource(path);
        ASSERT_TRUE(source) << path;
        EXPECT_EQ(source->type, type) << path;
    }
    EXPECT_EQ(bundle->FindSource("assets/assetsbundlestart/images/coin.png")->meta["pixelsPerUnit"].AsInt(),
              50);
    EXPECT_TRUE(Warned("readme.md"));
}

}  // namespace
