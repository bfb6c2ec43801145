#include "game/ui/text_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/ui/layout.h"
#include "tests/game/ui/widget_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Text;
using farm::TextUtil;

// A fake game font table: letters 50 wide, a space 25, the line feed 0; every line 100 high.
constexpr const char* FAKE_TABLE = R"({"a":[50,100],"b":[50,100],"H":[50,100],"e":[50,100],"l":[50,100],
    "o":[50,100]," ":[25,100],"\n":[0,100],"<":[50,100],"x":[7]})";

class TextUtilTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        m_Root = fs::temp_directory_path() / ("text_util_test_" + std::to_string(::getpid()));
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "Localizations");
        Write("Localizations/decompose_dictionary.json", R"({"ł":"l"})");
        engine::Resources::SetRoot(m_Root);
        util = engine::GameObject::Create("TextUtil")->AddComponent<TextUtil>();
        util->gameFont = game;
        util->CJKFont = cjk;
        util->unicodeFont = unicode;
        util->unicodeFontStyle = engine::FontStyle::Italic;
        canvas = MakeCanvas();
    }
    void TearDown() override {
        fs::remove_all(m_Root);
        WidgetTest::TearDown();
    }
    void Write(const std::string& path, const std::string& body) { std::ofstream(m_Root / path) << body; }
    void LoadFakeTable() { TextUtil::InitCharSize(engine::JsonNode::Parse(FAKE_TABLE)); }
    Text* MakeText(engine::Vector2 box, int fontSize = 10) {
        Text* t = MakeRect(canvas, "text", box)->gameObject()->AddComponent<Text>();
        t->SetFontSize(fontSize);
        return t;
    }
    Text* MakeFitText(engine::Vector2 box, engine::HorizontalWrapMode h, engine::VerticalWrapMode v) {
        Text* t = MakeText(box);
        t->SetHorizontalOverflow(h);
        t->SetVerticalOverflow(v);
        t->SetResizeTextForBestFit(true);
        t->SetResizeTextMinSize(10);
        t->SetResizeTextMaxSize(40);
        return t;
    }

    fs::path m_Root;
    TextUtil* util = nullptr;
    engine::RectTransform* canvas = nullptr;
    std::shared_ptr<engine::FontMetrics> game = std::make_shared<engine::FixedFont>(0.5f, 1.0f, "game");
    std::shared_ptr<engine::FontMetrics> cjk = std::make_shared<engine::FixedFont>(1.0f, 1.2f, "cjk");
    std::shared_ptr<engine::FontMetrics> unicode = std::make_shared<engine::FixedFont>(0.6f, 1.0f, "unicode");
};

TEST_F(TextUtilTest, NothingHappensWithoutTextUtilOrText) {
    Text* t = MakeText({100, 50});
    t->SetText("old");
    engine::Destroy(util->gameObject());
    Frame();
    TextUtil::SetText(t, "new");
    EXPECT_EQ(t->text(), "old");
    TextUtil::SetText(nullptr, "new");  // no crash
}

TEST_F(TextUtilTest, EmptyStringClearsTheTextAndKeepsFontAndSize) {
    Text* t = MakeText({100, 50}, 17);
    t->SetText("old");
    TextUtil::SetText(t, "");
    EXPECT_EQ(t->text(), "");
    EXPECT_EQ(t->fontSize(), 17);
    EXPECT_NE(t->font(), unicode);
}

TEST_F(TextUtilTest, TheSizeTableIsLoadedFromTheBuiltInResourceOnFirstUse) {
    Write("Localizations/char_sizes.json", FAKE_TABLE);
    engine::Resources::SetRoot(m_Root);  // forgets the lookups made before the file existed
    TextUtil::ResetStaticParams();       // what every scene start does
    Text* t = MakeText({100, 50});
    TextUtil::SetText(t, "Hello");
    EXPECT_TRUE(TextUtil::isInitedCharSize);
    EXPECT_EQ(t->font(), game);     // Latin is measured, so it keeps the game font
    TextUtil::SetText(t, "Hellø");  // a character the table does not know
    EXPECT_EQ(t->font(), unicode);
    EXPECT_EQ(t->fontStyle(), engine::FontStyle::Italic);
    EXPECT_EQ(TextUtil::ConvertExtendedToBasic(u'ł'), u'l');  // from the decomposition resource
    EXPECT_EQ(TextUtil::ConvertExtendedToBasic(u'Ā'), u'A');  // canonical decomposition
    EXPECT_EQ(TextUtil::ConvertExtendedToBasic(u'ß'), u'ß');  // outside the block
}

TEST_F(TextUtilTest, WithoutTheResourceLatinTakesTheUnicodeFontAndSurrogatesTheGameFont) {
    Text* t = MakeFitText({100, 50}, engine::HorizontalWrapMode::Wrap, engine::VerticalWrapMode::Truncate);
    t->SetFontSize(33);
    TextUtil::SetText(t, "Hello");
    EXPECT_FALSE(TextUtil::isInitedCharSize);
    EXPECT_EQ(t->font(), unicode);
    EXPECT_EQ(t->fontSize(), 33);  // not fitted
    TextUtil::SetText(t, "\U0001F600\U0001F600");
    EXPECT_EQ(t->font(), game);
    TextUtil::SetText(t, "ab\U0001F600\U0001F44D\U0001F3FD", false, false, true);
    EXPECT_EQ(t->text(), "ab");
}

TEST_F(TextUtilTest, InitCharSizeReadsPairsAndOverwrites) {
    LoadFakeTable();
    EXPECT_EQ(TextUtil::charSizeDict[u'a'], engine::Vector2(50, 100));
    EXPECT_EQ(TextUtil::charSizeDict[u'x'], engine::Vector2(0, 0));  // not a pair
    TextUtil::InitCharSize(engine::JsonNode::Parse(R"({"a":[60,90]})"));
    EXPECT_EQ(TextUtil::charSizeDict[u'a'], engine::Vector2(60, 90));
    const size_t before = TextUtil::charSizeDict.size();
    TextUtil::InitCharSize(engine::JsonNode());
    EXPECT_EQ(TextUtil::charSizeDict.size(), before);
}

TEST_F(TextUtilTest, FittingFollowsTheWrapModes) {
    LoadFakeTable();
    using H = engine::HorizontalWrapMode;
    using V = engine::VerticalWrapMode;
    struct Case {
        H h;
        V v;
        engine::Vector2 box;
        const char* text;
        int size;
    } cases[] = {
        // Two wrapped lines must stay below the height: 38 * (1.0583 + 1) < 80 <= 39 * 2.0583.
        {H::Wrap, V::Truncate, {100, 80}, "aaaa aaaa", 38},
        {H::Wrap, V::Truncate, {400, 100}, "aaaa aaaa", 40},
        // A word without a space must fit a line whole: 8 letters of 50 at size 25 fill 100.
        {H::Wrap, V::Overflow, {100, 10}, "aaaaaaaa", 25},
        // Two lines of 100 at size 100: 200 * f / 100 <= 70.
        {H::Overflow, V::Truncate, {10, 70}, "aa\naa", 35},
        {H::Overflow, V::Truncate, {10, 5}, "aa\naa", 10},
        {H::Overflow, V::Overflow, {10, 5}, "aa\naa", 10},
    };
    for (const Case& c : cases) {
        Text* t = MakeFitText(c.box, c.h, c.v);
        TextUtil::SetText(t, c.text);
        EXPECT_EQ(t->fontSize(), c.size) << c.text << " in " << c.box.x << "x" << c.box.y;
        EXPECT_EQ(t->font(), game);
        EXPECT_EQ(t->text(), c.text);  // the trial lines are not written
    }
}

TEST_F(TextUtilTest, TrialWrapBreaksAtSpacesAndReportsBrokenWords) {
    LoadFakeTable();
    const std::u16string s = u"aa bb aaaaa";
    EXPECT_FALSE(util->CalculateTextLines(s, static_cast<int>(s.size()), 925, 100, {150, 100}));
    ASSERT_EQ(util->textLines.size(), 4u);
    EXPECT_EQ(util->textLines[0], u"aa \n");  // the line keeps its trailing space
    EXPECT_EQ(util->textLines[1], u"bb \n");
    EXPECT_EQ(util->textLines[2], u"aaa\n");  // no space: broken between letters
    EXPECT_EQ(util->textLines[3], u"aa");
    const std::u16string ok = u"aa bb";
    EXPECT_TRUE(util->CalculateTextLines(ok, 5, 225, 100, {150, 100}));
    EXPECT_EQ(util->textLines.size(), 2u);
}

TEST_F(TextUtilTest, CJKSpacingRules) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"你)你好吗", "你) 你好吗"},        // a closing mark before a CJK character
        {"你好「世界」", "你好 「世界」"},  // an opening mark after one; the last mark alone
        {"(你好吗", "(你好吗"},             // no space before a mark at index 0
        {"你好)吗", "你好)吗"},             // fewer than four units from the mark on
        {"你好。」吗吗", "你好。」吗吗"},   // a mark followed by another closing mark
        {"一二三四五六七八九十一二三四", "一二三四五六七八九十\n一二三四"},  // line feed past 100 px
    };
    for (const Case& c : cases) {
        Text* t = MakeText({100, 50}, 10);
        TextUtil::SetText(t, c.in);
        EXPECT_EQ(t->text(), c.out) << c.in;
        EXPECT_EQ(t->font(), cjk) << c.in;
    }
    // A Latin letter inside CJK text: the unicode font, and no space between ')' and 'a'.
    Text* t = MakeText({100, 50}, 10);
    TextUtil::SetText(t, "你)abc你好");
    EXPECT_EQ(t->text(), "你)abc你好");
    EXPECT_EQ(t->font(), unicode);
}

TEST_F(TextUtilTest, CJKWithoutBreaksGetsSpacesWhenTheToolkitShrinksIt) {
    std::string s;
    for (int i = 0; i < 31; ++i) s += "字";
    Text* t = MakeFitText({310, 20}, engine::HorizontalWrapMode::Wrap, engine::VerticalWrapMode::Truncate);
    t->SetFont(cjk);
    TextUtil::SetText(t, s);
    const std::u16string out = TextUtil::ToUtf16(t->text());
    ASSERT_EQ(out.size(), 33u);
    EXPECT_EQ(out[15], u' ');
    EXPECT_EQ(out[30], u' ');
    EXPECT_EQ(out.find(u' ', 16), 30u);
}

TEST_F(TextUtilTest, CJKWithEmptyTablesMeasuresDefaultSizes) {
    // W = 100 per unit and H = 120; wrap-and-overflow takes the larger of the two sizes.
    Text* t = MakeFitText({100, 50}, engine::HorizontalWrapMode::Wrap, engine::VerticalWrapMode::Overflow);
    TextUtil::SetText(t, "你好吗");
    EXPECT_EQ(t->font(), cjk);
    EXPECT_EQ(t->fontSize(), 40);
    Text* o =
        MakeFitText({100, 50}, engine::HorizontalWrapMode::Overflow, engine::VerticalWrapMode::Truncate);
    TextUtil::SetText(o, "你好吗");  // no line feed: L is 0, so the minimum size
    EXPECT_EQ(o->fontSize(), 10);
}

TEST_F(TextUtilTest, ContentSizeFitterTextIsFittedOneFrameAfterItIsReady) {
    LoadFakeTable();
    Text* t = MakeFitText({100, 80}, engine::HorizontalWrapMode::Wrap, engine::VerticalWrapMode::Truncate);
    t->gameObject()->AddComponent<engine::ContentSizeFitter>();
    t->gameObject()->SetActive(false);
    TextUtil::SetText(t, "aaaa aaaa");
    EXPECT_EQ(t->fontSize(), 40);
    Frame(3);  // inactive: looked at every frame, never fitted
    EXPECT_EQ(t->fontSize(), 40);
    EXPECT_EQ(util->textListNeedCheck.size(), 1u);
    t->gameObject()->SetActive(true);
    Frame();  // found ready
    EXPECT_EQ(t->fontSize(), 40);
    Frame();  // fitted
    EXPECT_EQ(t->fontSize(), 38);
    EXPECT_TRUE(util->textListNeedCheck.empty());
}

TEST_F(TextUtilTest, GetSizeAddsTheWholeParentOnStretchedAxes) {
    engine::RectTransform* parent = MakeRect(canvas, "p", {200, 100});
    engine::RectTransform* child = MakeRect(parent, "c", {-20, 30});
    child->SetAnchorMin({0.25f, 0.5f});
    child->SetAnchorMax({0.75f, 0.5f});
    EXPECT_EQ(TextUtil::GetSize(child), engine::Vector2(180, 30));
}

class CountingEffect : public farm::TextEffect {
public:
    int calls = 0;
    void ModifyMesh(engine::VertexHelper& vh) override {
        ++calls;
        TextEffect::ModifyMesh(vh);
    }
};

TEST_F(TextUtilTest, TextEffectArchesAndWidensTheTop) {
    CountingEffect effect;
    engine::VertexHelper vh;
    vh.AddRect({-50, 0, 50, 20}, engine::Color::White());
    vh.AddRect({0, 0, 50, 20}, engine::Color::White());
    // Outside a scene the effect is inactive and leaves the mesh alone.
    engine::Graphic* g = MakeRect(canvas, "g", {100, 20})->gameObject()->AddComponent<engine::Graphic>();
    auto* fx = g->gameObject()->AddComponent<CountingEffect>();
    fx->ModifyMesh(vh);
    const auto& q0 = vh.quads()[0].v;        // bottom-left, top-left, top-right, bottom-right
    EXPECT_FLOAT_EQ(q0[1].position.x, -62);  // the top-left corner moves out by 12
    EXPECT_FLOAT_EQ(q0[1].position.y, 20);
    EXPECT_FLOAT_EQ(vh.quads()[1].v[0].position.y, 60);  // the middle rises by the strength
    g->mesh();
    const int built = fx->calls;
    fx->SetStrength(60);
    g->mesh();
    EXPECT_EQ(fx->calls, built);
    fx->SetStrength(30);
    g->mesh();
    EXPECT_EQ(fx->calls, built + 1);
}

}  // namespace
