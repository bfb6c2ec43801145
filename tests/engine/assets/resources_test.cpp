/*
 * Tests the lookup of built-in resources by path: which file a path without extension means, what
 * a folder gives, which paths are refused and when asynchronous loads complete. Each test lays out
 * small files below the resource root, loads them as text and compares contents, so the text
 * itself tells which file was chosen. The fixture's warnings separate two kinds of failure: a path
 * that finds nothing stays silent, while a refused path is logged.
 */
#include "assets_fixture.h"

namespace {

using engine::Resources;
using engine::TextAsset;
using farm_test::WriteText;

// Adds nothing to the shared fixture; the name only groups these tests.
class ResourcesTest : public farm_test::AssetsTest {};

TEST_F(ResourcesTest, LoadsByPathWithOrWithoutExtensionAndKeepsWhatItLoaded) {
    WriteText(ResourceFile("Localizations/ENGLISH.json"), R"({"OK":"Ok"})");
    WriteText(ResourceFile("Localizations/ENGLISH.json.meta.json"), "{}");
    WriteText(ResourceFile("readme.txt"), "root file");

    auto text = Resources::Load<TextAsset>("Localizations/ENGLISH");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, R"({"OK":"Ok"})");
    EXPECT_EQ(text->name, "ENGLISH");
    // This compares pointers, not texts, so a second load that read the file again would fail.
    EXPECT_EQ(text, Resources::Load<TextAsset>("Localizations/ENGLISH.json")) << "the same asset, kept";
    EXPECT_EQ(Resources::Load<TextAsset>("readme")->text, "root file");

    EXPECT_FALSE(Resources::Load<TextAsset>("Localizations/english")) << "built-in paths keep their case";
    EXPECT_FALSE(Resources::Load<TextAsset>("Localizations/ENGLISH.json.meta")) << "metadata is no asset";
    EXPECT_FALSE(Resources::Load<TextAsset>("Localizations/FRENCH"));
    EXPECT_TRUE(m_Warnings.empty()) << "a missing resource is not logged";

    // A new root forgets what was loaded from the old one.
    WriteText(m_Dir.path() / "other" / "readme.txt", "other root");
    // The same path now leads to another file. If loaded assets outlived the change of root,
    // "readme" would still give "root file".
    Resources::SetRoot(m_Dir.path() / "other");
    EXPECT_EQ(Resources::Load<TextAsset>("readme")->text, "other root");
    // The shared pointer held here keeps the asset alive after the store has let go of it.
    EXPECT_EQ(text->text, R"({"OK":"Ok"})") << "a held asset stays valid";
}

TEST_F(ResourcesTest, FilesSharingANameAreTriedUntilOneGivesTheType) {
    // Both files answer to "Images/coin", so the first candidate must not end the search when it
    // cannot give the requested type.
    WriteText(ResourceFile("Images/coin.png"), "png bytes");
    WriteText(ResourceFile("Images/coin.txt"), "coin text");
    EXPECT_EQ(Resources::Load<TextAsset>("Images/coin")->text, "coin text")
        << "a picture gives no text asset";
}

TEST_F(ResourcesTest, APathWithoutExtensionTakesTheFilesOfThatNameWithOneExtensionOnly) {
    // Neighbours in name order that share the start of the name but not the stem.
    const std::pair<const char*, const char*> files[] = {
        {"Notes/a-.txt", "dash"}, {"Notes/a.json", "json"},  {"Notes/a.b.txt", "dotted"},
        {"Notes/a.txt", "txt"},   {"Notes/ab.txt", "ab"},    {"Notes/a.txt.meta.json", "{}"},
        {"Notes/b.txt", "b"},     {"Notes/a.c/x.txt", "sub"}};
    // In byte order '-' comes before '.', and '.' before letters: a-.txt, a.b.txt, a.c/x.txt,
    // a.json, a.txt, a.txt.meta.json, ab.txt. The two files wanted for "Notes/a" therefore stand
    // among others that also begin with "a.", and a plain prefix match would take too many.
    for (const auto& [path, text] : files) WriteText(ResourceFile(path), text);

    std::string joined;
    for (const auto& asset : Resources::LoadAll<TextAsset>("Notes/a")) joined += asset->text + " ";
    EXPECT_EQ(joined, "json txt ") << "in name order, a folder or a longer stem left out";
    EXPECT_EQ(Resources::Load<TextAsset>("Notes/a.b")->text, "dotted") << "a stem may hold a dot";
    EXPECT_EQ(Resources::Load<TextAsset>("Notes/a.txt")->text, "txt") << "the exact name first";
    EXPECT_EQ(Resources::Load<TextAsset>("Notes/a-")->text, "dash");
    EXPECT_EQ(Resources::LoadAll<TextAsset>("Notes/a.c").size(), 1u) << "a folder stands for its files";
    // By its stem this would match a.txt.meta.json, but metadata files are left out of the search.
    EXPECT_FALSE(Resources::Load<TextAsset>("Notes/a.txt.meta"));
}

TEST_F(ResourcesTest, FoldersAreFoundThroughTheirParentsAndNothingLiesBelowAMissingFolderOrAFile) {
    WriteText(ResourceFile("Deep/x/y/z.txt"), "z");
    // The link is made after the file is written, so that Deep/x already exists as its target.
    std::filesystem::create_directory_symlink(ResourceFile("Deep/x"), ResourceFile("Linked"));
    // A null text marks a path that must find nothing: an absent folder at the top, one in the
    // middle, and a file used as if it were a folder.
    const std::pair<const char*, const char*> cases[] = {
        {"Deep/x/y/z", "z"},     {"Linked/y/z", "z"},           {"Missing/x/z", nullptr},
        {"Deep/x/q/z", nullptr}, {"Deep/x/y/z.txt/w", nullptr},
    };
    for (const auto& [path, text] : cases) {
        const auto asset = Resources::Load<TextAsset>(path);
        if (text == nullptr) {
            EXPECT_FALSE(asset) << path;
            continue;
        }
        ASSERT_TRUE(asset) << path;
        EXPECT_EQ(asset->text, text) << path;
    }
    EXPECT_EQ(Resources::LoadAll<TextAsset>("Linked").size(), 1u) << "a linked folder stands for its files";
    EXPECT_TRUE(m_Warnings.empty());
}

TEST_F(ResourcesTest, LoadAllOfAFolderTakesEveryFileBelowItInPathOrder) {
    WriteText(ResourceFile("Texts/b.txt"), "b");
    WriteText(ResourceFile("Texts/a.txt"), "a");
    WriteText(ResourceFile("Texts/a.txt.meta.json"), "{}");
    WriteText(ResourceFile("Texts/sub/c.txt"), "c");
    // This folder shares its first letters with "Texts", so a match on the bare prefix would add a
    // "d" to the joined text.
    WriteText(ResourceFile("Textsx/d.txt"), "not below Texts");

    // A slash at the end makes no difference. The order a.txt, b.txt, sub/c.txt gives "abc",
    // although b.txt was written first.
    for (const char* path : {"Texts", "Texts/"}) {
        std::string joined;
        for (const auto& asset : Resources::LoadAll<TextAsset>(path)) joined += asset->text;
        EXPECT_EQ(joined, "abc") << path;
    }
    // The four are a.txt, b.txt, sub/c.txt and Textsx/d.txt; the metadata file is not counted.
    EXPECT_EQ(Resources::LoadAll<TextAsset>("").size(), 4u) << "the empty path is the whole root";
    EXPECT_EQ(Resources::LoadAll<TextAsset>("Texts/a").size(), 1u) << "a file's own assets";
    EXPECT_TRUE(Resources::LoadAll<TextAsset>("Nothing").empty());
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheRootAreRefused) {
    WriteText(m_Dir.path() / "secret.txt", "outside the root");
    // The inner file exists so that the last three spellings cannot pass as merely not found: they
    // are refused for their form.
    WriteText(ResourceFile("Images/x.txt"), "inside");
    for (const char* path : {"../secret", "../secret.txt", "Images/../../secret", "/etc/passwd", "Images\\x",
                             "Images//x", "./Images/x"}) {
        // Cleared for each path, or the line logged for an earlier one would satisfy the check
        // below.
        m_Warnings.clear();
        EXPECT_FALSE(Resources::Load<TextAsset>(path)) << path;
        EXPECT_TRUE(Resources::LoadAll<TextAsset>(path).empty()) << path;
        EXPECT_TRUE(Warned("refused")) << path;
    }
}

TEST_F(ResourcesTest, AsyncLoadCompletesInALaterFrameAndADroppedRequestIsCancelled) {
    WriteText(ResourceFile("Texts/a.txt"), "a");
    // Declared before the requests and so destroyed after them, because their callbacks write to
    // it by reference.
    std::vector<std::string> got;
    auto request = Resources::LoadAsync<TextAsset>(
        "Texts/a",
        [&](const std::shared_ptr<const TextAsset>& asset) { got.push_back(asset ? asset->text : "null"); });
    // The handle is kept although only its callback matters, since dropping it would cancel the
    // load. A path that finds nothing still completes, with null.
    auto missing = Resources::LoadAsync<TextAsset>(
        "Texts/none",
        [&](const std::shared_ptr<const TextAsset>& asset) { got.push_back(asset ? asset->text : "null"); });
    EXPECT_FALSE(request->isDone());
    EXPECT_TRUE(got.empty()) << "never called back from inside the call";
    Frame();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->asset()->text, "a");
    EXPECT_EQ(got, (std::vector<std::string>{"a", "null"}));

    int late = 0;
    request->OnComplete([&](auto&&) { ++late; });
    EXPECT_EQ(late, 1) << "a callback given after completion runs at once";

    int dropped = 0;
    // The returned handle dies at the end of this statement. Two frames follow, one more than the
    // loads above needed, so a callback that was merely late would be noticed.
    Resources::LoadAsync<TextAsset>("Texts/a", [&](auto&&) { ++dropped; });  // handle not kept
    Frame(2);
    EXPECT_EQ(dropped, 0);
}

}  // namespace
