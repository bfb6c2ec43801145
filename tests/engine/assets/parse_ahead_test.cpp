#include "engine/assets/parse_ahead.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "assets_fixture.h"
#include "engine/assets/template.h"

namespace {

using engine::Resources;
using engine::Template;
namespace ParseAhead = engine::ParseAhead;

class ParseAheadTest : public farm_test::AssetsTest {
protected:
    // Until the reader has parsed `count` templates (so that a load finds them done).
    static void AwaitParsed(std::size_t count) {
        for (int i = 0; i < 5000 && ParseAhead::parsed() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(ParseAhead::parsed(), count);
    }
    // A window template of `rows` children, each with a distinct name.
    static std::string Window(std::string_view name, int rows) {
        std::string text = R"({"name": ")" + std::string(name) + R"(", "children": [)";
        for (int i = 0; i < rows; ++i)
            text += (i ? "," : "") + std::string(R"({"name": "row)") + std::to_string(i) +
                    R"(", "transform": {"position": [)" + std::to_string(i) + R"(, 2, 0]}})";
        return text + "]}\n";
    }
};

TEST_F(ParseAheadTest, ALoadTakesTheTreeParsedFromItsOwnBytesWhereverTheReaderIs) {
    // Small and large files, loaded after the reader is done with them and right after queueing
    // (queued, being parsed or parsed): every load gives its file's tree, and takes it once.
    const std::vector<std::pair<std::string, int>> files{
        {"Templates/ui/a", 1}, {"Templates/ui/b", 40}, {"Templates/ui/c", 20000}, {"Templates/ui/d", 3}};
    for (const auto& [path, rows] : files)
        farm_test::WriteText(ResourceFile(path + ".json"), Window(path, rows));
    farm_test::WriteText(ResourceFile("Templates/ui/notes.txt"), "no template");

    Resources::ParseTemplatesAhead("Templates/ui");
    EXPECT_EQ(ParseAhead::pending(), files.size()) << "only the folder's templates are queued";
    AwaitParsed(files.size());
    for (const auto& [path, rows] : files) {
        auto loaded = Resources::Load<Template>(path);
        ASSERT_TRUE(loaded) << path;
        EXPECT_EQ(loaded->data().ToString(), engine::JsonNode::Parse(Window(path, rows)).ToString()) << path;
    }
    EXPECT_EQ(ParseAhead::pending(), 0u);

    Resources::SetRoot(Resources::root());
    for (const auto& [path, rows] : files) Resources::ParseTemplatesAhead(path);
    for (const auto& [path, rows] : files) {
        auto loaded = Resources::Load<Template>(path);
        ASSERT_TRUE(loaded) << path;
        EXPECT_EQ(loaded->data().ToString(), engine::JsonNode::Parse(Window(path, rows)).ToString()) << path;
    }
    EXPECT_EQ(ParseAhead::pending(), 0u);
    EXPECT_TRUE(m_Warnings.empty());
}

TEST_F(ParseAheadTest, ATreeParsedFromOtherBytesIsRefusedAndALoadedTemplateIsNotQueued) {
    farm_test::WriteText(ResourceFile("Templates/w.json"), Window("old", 2));
    Resources::ParseTemplatesAhead("Templates/w");
    AwaitParsed(1);
    farm_test::WriteText(ResourceFile("Templates/w.json"), Window("new", 2));
    auto loaded = Resources::Load<Template>("Templates/w");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->data()["name"].AsString(), "new") << "the file as the load read it";
    EXPECT_EQ(ParseAhead::pending(), 0u);

    Resources::ParseTemplatesAhead("Templates/w");
    EXPECT_EQ(ParseAhead::pending(), 0u) << "a template the store holds is not read again";
}

TEST_F(ParseAheadTest, ALoadTakesTheReadersBytesWhileTheFileIsTheOneItRead) {
    // The file is written again in place with as many bytes and its old modification time: it
    // looks like the file the reader read, so the load takes the reader's bytes without reading.
    const auto file = ResourceFile("Templates/w.json");
    farm_test::WriteText(file, Window("old", 2));
    const auto written = std::filesystem::last_write_time(file);
    Resources::ParseTemplatesAhead("Templates/w");
    AwaitParsed(1);
    farm_test::WriteText(file, Window("new", 2));
    std::filesystem::last_write_time(file, written);
    auto loaded = Resources::Load<Template>("Templates/w");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->data()["name"].AsString(), "old") << "the reader's bytes";

    // Once the file looks changed, the load reads it.
    Resources::SetRoot(Resources::root());
    Resources::ParseTemplatesAhead("Templates/w");
    AwaitParsed(1);
    std::filesystem::last_write_time(file, written + std::chrono::seconds(1));
    loaded = Resources::Load<Template>("Templates/w");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->data()["name"].AsString(), "new");
    EXPECT_EQ(ParseAhead::pending(), 0u);
}

TEST_F(ParseAheadTest, TextsThatAreNoTemplateAreLoggedByTheLoadAsWithoutTheReader) {
    // What each load logs without the reader, then with it: the same lines, and none before the load.
    const std::vector<std::pair<std::string, std::string>> files{
        {"Templates/broken", R"({"name": "x", "children": [)"},
        {"Templates/list", R"([{"name": "x"}])"},
        {"Templates/null", " null "},
        {"Templates/extra", R"({"name": "x"} {)"},
        {"Templates/empty", ""},
    };
    for (const auto& [path, text] : files) farm_test::WriteText(ResourceFile(path + ".json"), text);
    std::vector<std::vector<std::string>> without;
    for (const auto& [path, text] : files) {
        m_Warnings.clear();
        EXPECT_FALSE(Resources::Load<Template>(path)) << path;
        without.push_back(m_Warnings);
        EXPECT_FALSE(m_Warnings.empty()) << path;
    }

    Resources::SetRoot(Resources::root());
    m_Warnings.clear();
    for (const auto& [path, text] : files) Resources::ParseTemplatesAhead(path);
    AwaitParsed(files.size());
    EXPECT_TRUE(m_Warnings.empty()) << "the reader says nothing: " << m_Warnings.front();
    for (std::size_t i = 0; i < files.size(); ++i) {
        m_Warnings.clear();
        EXPECT_FALSE(Resources::Load<Template>(files[i].first)) << files[i].first;
        EXPECT_EQ(m_Warnings, without[i]) << files[i].first;
    }
    EXPECT_EQ(ParseAhead::pending(), 0u);
}

}  // namespace
