/*
 * Lays out strings with TextGenerator and checks the line breaks, best-fit sizes, glyph positions
 * and colours that come out, then checks the fonts and the glyph atlas below it. Layout tests
 * mostly use a fixed-advance font, so the expected numbers can be worked out by hand: a size gives
 * the width of a character and the height of a line, and Populate turns these into lines() and
 * characters(). The tests that open the default font file skip themselves when it cannot be
 * opened. The atlas test depends on who still holds a published texture, so the order of its reset
 * and Insert calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/render/draw.h"
#include "engine/ui/font.h"
#include "engine/ui/text_generator.h"
#include "engine/ui/ttf_font.h"

using namespace engine;

namespace {

// Advance is half the size, a line is as tall as the size: at size 10 a character is 5 wide.
TextGenerationSettings Settings(Vector2 extents, int size = 10) {
    // Vertical overflow is allowed here so that the box height does not cut lines off. A test
    // about truncation has to switch it to Truncate itself.
    TextGenerationSettings s;
    s.font = std::make_shared<FixedFont>(0.5f, 1.0f);
    s.fontSize = size;
    s.generationExtents = extents;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return s;
}

// Copies only the text of the laid-out lines, so a whole layout can be compared with a list of
// strings in one expectation.
std::vector<std::string> Lines(const TextGenerator& g) {
    std::vector<std::string> out;
    for (const TextLine& l : g.lines()) out.push_back(l.text);
    return out;
}

TEST(TextGenerator, BreaksAtSpacesLineFeedsAndInsideOverlongWords) {
    struct Case {
        const char* text;
        float width;
        HorizontalWrapMode wrap;
        std::vector<std::string> lines;
    };
    // With 5 units per character, "hello world" is 55 wide and must break at 40, while a width of
    // 20 takes four characters and splits the ten-letter word 4, 4, 2. Spaces at a break belong to
    // neither line, even when there are several, as in "a   b". A line feed breaks in both wrap
    // modes, and one at the start leaves an empty first line. The last row fills 25 exactly, so
    // the width comparison must let equality pass.
    const std::vector<Case> cases = {
        {"hello world", 40, HorizontalWrapMode::Wrap, {"hello", "world"}},
        {"hello world", 40, HorizontalWrapMode::Overflow, {"hello world"}},
        {"one two three", 200, HorizontalWrapMode::Wrap, {"one two three"}},
        {"a\nb", 200, HorizontalWrapMode::Wrap, {"a", "b"}},
        {"\nabc", 200, HorizontalWrapMode::Overflow, {"", "abc"}},
        {"abcdefghij", 20, HorizontalWrapMode::Wrap, {"abcd", "efgh", "ij"}},
        {"aa bbbbbbbbb", 20, HorizontalWrapMode::Wrap, {"aa", "bbbb", "bbbb", "b"}},
        {"a   b", 10, HorizontalWrapMode::Wrap, {"a", "b"}},
        {"ab cd", 25, HorizontalWrapMode::Wrap, {"ab cd"}},  // exactly full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The height of 1000 is far beyond what these texts need, so only the width and the wrap
        // mode decide the result.
        TextGenerationSettings s = Settings({c.width, 1000});
        s.horizontalOverflow = c.wrap;
        TextGenerator g;
        ASSERT_TRUE(g.Populate(c.text, s));
        EXPECT_EQ(Lines(g), c.lines);
    }
}

TEST(TextGenerator, BestFitSearchesDownFromTheMaximum) {
    struct Case {
        const char* name;
        const char* text;
        Vector2 box;
        int minSize, maxSize;
        HorizontalWrapMode wrap;
        int expected;
        size_t lines;
    };
    // Eleven characters at size 20 are 11 x 10 = 110 wide, exactly the first box. With 100 of
    // height, size 40 also fits, as two lines of 100 wide at most and 80 tall together. Ten
    // unbroken letters in a width of 50 allow 5 per letter, so size 10. In the fourth row even
    // size 8 is too wide, so the minimum is used and the word is split after all: two letters of 4
    // per line give five lines.
    const std::vector<Case> cases = {
        {"one line at the width limit", "hello world", {110, 20}, 5, 40, HorizontalWrapMode::Wrap, 20, 1},
        {"two lines when the height allows",
         "hello world",
         {110, 100},
         5,
         40,
         HorizontalWrapMode::Wrap,
         40,
         2},
        {"a long word never breaks", "abcdefghij", {50, 100}, 5, 40, HorizontalWrapMode::Wrap, 10, 1},
        {"nothing fits: the minimum", "abcdefghij", {10, 100}, 8, 20, HorizontalWrapMode::Wrap, 8, 5},
        {"without wrapping the widest line decides",
         "hello world",
         {55, 100},
         5,
         40,
         HorizontalWrapMode::Overflow,
         10,
         1},
        {"empty text keeps the maximum", "", {10, 10}, 5, 40, HorizontalWrapMode::Wrap, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings leaves the font size at 10, yet expected sizes go up to 40: with best fit on,
        // the minimum and maximum set the range.
        TextGenerationSettings s = Settings(c.box);
        s.resizeTextForBestFit = true;
        s.resizeTextMinSize = c.minSize;
        s.resizeTextMaxSize = c.maxSize;
        s.horizontalOverflow = c.wrap;
        TextGenerator g;
        g.Populate(c.text, s);
        EXPECT_EQ(g.fontSizeUsedForBestFit(), c.expected);
        EXPECT_EQ(g.lines().size(), c.lines);
    }
    // Every layout starts again from the maximum: a big box after a small one gets the big size.
    TextGenerationSettings s = Settings({20, 20});
    // In the 20 x 20 box "abcd" is four half-sizes wide, so 4 x 5 = 20 gives size 10. In the 400 x
    // 400 box the text would fit at far more than 30, so the maximum is what stops it. The same
    // generator is used twice to show that the 10 is not carried over.
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 2;
    s.resizeTextMaxSize = 30;
    TextGenerator g;
    g.Populate("abcd", s);
    EXPECT_EQ(g.fontSizeUsedForBestFit(), 10);
    s.generationExtents = {400, 400};
    g.Populate("abcd", s);
    EXPECT_EQ(g.fontSizeUsedForBestFit(), 30);
}

TEST(TextGenerator, TruncatesToWholeLinesAndAligns) {
    TextGenerationSettings s = Settings({100, 30});
    s.lineSpacing = 1.5f;
    s.verticalOverflow = VerticalWrapMode::Truncate;
    TextGenerator g;
    // The third line would end at 40, past the box height of 30, so it is dropped whole, not cut
    // through. The second ends at 25 and stays.
    g.Populate("a\nb\nc", s);  // lines take 10, 10 + 15, 10 + 30
    EXPECT_EQ(Lines(g), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(g.truncated());
    // Y points up, so a later line has a smaller topY. The step is the size times the line
    // spacing, 10 x 1.5.
    EXPECT_FLOAT_EQ(g.lines()[1].topY - g.lines()[0].topY, -15);

    struct Case {
        TextAnchor anchor;
        Vector2 pivot;
        Vector2 firstChar;  // top-left of "a", local to the pivot
    };
    // "ab" is 10 wide and 10 tall in a 100 x 50 box. With a centred pivot the box runs from -50 to
    // 50 and from -25 to 25, so LowerRight starts at 50 - 10 = 40 with its top at -25 + 10 = -15.
    // With the pivot at the lower-left corner the same place reads 90, 10.
    const std::vector<Case> cases = {
        {TextAnchor::UpperLeft, {0.5f, 0.5f}, {-50, 25}},
        {TextAnchor::MiddleCenter, {0.5f, 0.5f}, {-5, 5}},
        {TextAnchor::LowerRight, {0.5f, 0.5f}, {40, -15}},
        {TextAnchor::LowerRight, {0, 0}, {90, 10}},
    };
    for (const Case& c : cases) {
        TextGenerationSettings a = Settings({100, 50});
        a.textAnchor = c.anchor;
        a.pivot = c.pivot;
        // The generator still holds the truncated layout from above, so this also needs Populate
        // to replace the earlier lines and characters.
        g.Populate("ab", a);
        ASSERT_EQ(g.characterCount(), 2);
        EXPECT_EQ(g.characters()[0].cursorPos, c.firstChar) << static_cast<int>(c.anchor);
        EXPECT_EQ(g.characters()[1].cursorPos.x, c.firstChar.x + 5);
    }
}

TEST(TextGenerator, RichTextColoursAndHostileInput) {
    TextGenerationSettings s = Settings({1000, 100});
    s.color = {1, 1, 1, 0.5f};
    TextGenerator g;
    // The tags take up no characters, so the indices below count only g, b and w. Tag names match
    // in either case.
    g.Populate("<color=#00FF0080>g</color><COLOR=blue>b</color>w", s);
    EXPECT_EQ(g.visibleText(), "gbw");
    // The alpha of a tag is multiplied by the alpha of the settings: hex 80 is 128 of 255, then
    // halved. A named colour is opaque and so ends at 0.5, and after the closing tag the settings
    // colour returns.
    EXPECT_EQ(g.characters()[0].color, (Color{0, 1, 0, 128 / 255.0f * 0.5f}));
    EXPECT_EQ(g.characters()[1].color, (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(g.characters()[2].color, s.color);

    // Tags that are not understood remain visible text instead of vanishing, which keeps a typing
    // mistake in the markup in plain sight.
    g.Populate("<color=nope>x</color><b>", s);  // unknown colour, unmatched close, other tags: as typed
    EXPECT_EQ(g.visibleText(), "<color=nope>x</color><b>");
    s.richText = false;
    g.Populate("<color=red>x</color>", s);
    EXPECT_EQ(g.visibleText(), "<color=red>x</color>");

    // The byte ff can never start a character, and c3 announces a second byte that does not
    // follow, so each becomes U+FFFD and the b after them survives. The literal is split before
    // the b because a hex escape takes in as many hex digits as follow, and b is one.
    g.Populate(std::string("a\xff\xc3") + "b\xe2\x82\xac",
               s);  // stray bytes, a cut sequence, then a valid one
    EXPECT_EQ(g.visibleText(),
              "a\xef\xbf\xbd\xef\xbf\xbd"
              "b\xe2\x82\xac");
}

TEST(TextGenerator, PreferredSizes) {
    TextGenerationSettings s = Settings({40, 0}, 10);
    TextGenerator g;
    // The width is that of the widest line, 11 x 5, measured without wrapping although the extents
    // are only 40 wide. The height does wrap at that width, and the zero height of the extents
    // does not limit it.
    EXPECT_FLOAT_EQ(g.GetPreferredWidth("hello world\nhi", s), 55);
    EXPECT_FLOAT_EQ(g.GetPreferredHeight("hello world", s), 20);  // wrapped to 40: two lines
}

TEST(TtfFont, MeasuresAndKeepsOneFacePerSize) {
    auto font = TtfFont::Open(Fonts::DEFAULT_FONT_PATH);
    if (!font) GTEST_SKIP() << "no " << Fonts::DEFAULT_FONT_PATH;
    EXPECT_EQ(font->name(), "DejaVuSans");
    EXPECT_GT(font->Advance('W', 20, FontStyle::Normal), font->Advance('i', 20, FontStyle::Normal));
    EXPECT_GT(font->Advance('m', 40, FontStyle::Normal), font->Advance('m', 20, FontStyle::Normal));
    EXPECT_GE(font->LineHeight(20, FontStyle::Normal), 20);
    TextGenerationSettings s;
    s.font = font;
    s.generationExtents = {60, 30};
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 10;
    s.resizeTextMaxSize = 30;
    TextGenerator g;
    g.Populate("Hello there", s);
    // The first layout may open faces for the sizes it tries. The second tries the same sizes, so
    // a higher count afterwards would mean that faces are opened again instead of reused.
    const size_t faces = font->openFaceCount();
    g.Populate("Hello there", s);
    EXPECT_EQ(font->openFaceCount(), faces);
    // The text is too large for the 60 x 30 box at size 30, so the search really had to go below
    // its maximum.
    EXPECT_LT(g.fontSizeUsedForBestFit(), 30);
    EXPECT_FALSE(TtfFont::Open("/nonexistent/font.ttf"));
}

TEST(Fonts, TheDefaultFontReadAheadIsTheDefaultFontAtTheFirstAsk) {
    if (!TtfFont::Open(Fonts::DEFAULT_FONT_PATH)) GTEST_SKIP() << "no " << Fonts::DEFAULT_FONT_PATH;
    // Clears the default set by an earlier test. Otherwise there would be nothing to read ahead,
    // and Default would return that other font.
    Fonts::SetDefault(nullptr);
    Fonts::OpenDefaultAhead();
    const std::shared_ptr<FontMetrics> font = Fonts::Default();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->name(), "DejaVuSans");
    EXPECT_EQ(font->LineHeight(20, FontStyle::Normal), 24);
    EXPECT_EQ(Fonts::Default(), font);
    // A font already there is not read again; one being read is waited for by its replacement.
    Fonts::OpenDefaultAhead();
    EXPECT_EQ(Fonts::Default(), font);
    // Starts a read and replaces the font at once, without asking for it in between. There is
    // nothing to expect here beyond both calls returning, and no default font is left set for
    // later tests.
    Fonts::SetDefault(nullptr);
    Fonts::OpenDefaultAhead();
    Fonts::SetDefault(nullptr);
}

// FNV-1a over a glyph cell's RGBA bytes, read back from its atlas page.
std::uint64_t CellHash(const GlyphImage& image) {
    // Holding the texture in a local keeps its pixels alive and unchanged while they are read.
    const auto texture = image.page->texture();
    // The uv rectangle is a fraction of the page, so multiplying by the page size gives the pixel
    // back. Rounding matters: a product just under a whole number would otherwise be cut to the
    // pixel before it.
    const int x0 = static_cast<int>(std::lround(image.uv.x * static_cast<float>(image.page->width())));
    const int y0 = static_cast<int>(std::lround(image.uv.y * static_cast<float>(image.page->height())));
    // The expected hashes in the table hold only for this start value and this multiplier.
    std::uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < static_cast<int>(image.height); ++y)
        for (int x = 0; x < static_cast<int>(image.width) * 4; ++x) {
            // Here x counts bytes, not pixels, so it is added after the pixel index is multiplied
            // by 4. Rows are a whole page width apart, not a cell width.
            hash ^= texture->rgba()[(static_cast<size_t>(y0 + y) * static_cast<size_t>(image.page->width()) +
                                     static_cast<size_t>(x0)) *
                                        4 +
                                    static_cast<size_t>(x)];
            hash *= 1099511628211ull;
        }
    return hash;
}

TEST(TtfFont, MetricsAndGlyphCellsOfTheDefaultFont) {
    auto font = TtfFont::Open(Fonts::DEFAULT_FONT_PATH);
    if (!font) GTEST_SKIP() << "no " << Fonts::DEFAULT_FONT_PATH;
    for (FontStyle style :
         {FontStyle::Normal, FontStyle::Bold, FontStyle::Italic, FontStyle::BoldAndItalic}) {
        EXPECT_EQ(font->LineHeight(20, style), 24);
        EXPECT_EQ(font->Ascent(20, style), 19);
    }
    // Cells span the line's full height; bold widens the advance by a tenth of the size, italic
    // widens the cell by the slant; a lone combining mark's cell is only its ink.
    struct Case {
        // The numbers are for size 20. A bold advance has 2 added, and the slant makes the italic
        // cells 5 wider than their advance: 17 against 12, and 27 against 22.
        char32_t cp;
        FontStyle style;
        float advance;
        int width, height;
        std::uint64_t hash;
    } cases[] = {
        {U'g', FontStyle::Normal, 13, 13, 24, 15436815211751822871ull},
        {U'W', FontStyle::Bold, 22, 22, 24, 633961645695967916ull},
        {U'\u00E9', FontStyle::Italic, 12, 17, 24, 3797532450961032949ull},
        {U'W', FontStyle::BoldAndItalic, 22, 27, 24, 15513488486842838302ull},
        {U'\u065A', FontStyle::Normal, 10, 8, 24, 2712627173608359907ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.cp));
        EXPECT_EQ(font->Advance(c.cp, 20, c.style), c.advance);
        GlyphImage image;
        ASSERT_TRUE(font->Glyph(c.cp, 20, c.style, 1, image));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        // The hash covers each pixel of the cell, so a different font file or rasteriser can
        // change it while the sizes above still match.
        EXPECT_EQ(CellHash(image), c.hash);
    }
    GlyphImage blank;
    EXPECT_FALSE(font->Glyph(U'\u200B', 20, FontStyle::Normal, 1, blank)) << "an invisible format character";
    EXPECT_EQ(font->Kerning(U'A', U'V', 24, FontStyle::Normal), -1);
    // Every pair gets its own kerning, also when the two glyph numbers share their low byte.
    EXPECT_EQ(font->Kerning(U'A', U'\u0162', 24, FontStyle::Normal),
              font->Kerning(U'A', U'T', 24, FontStyle::Normal));
}

}  // namespace

namespace {

// "T" then "o" are pulled 2 together; every other pair keeps the plain advance.
class KernedFont final : public FontMetrics {
public:
    // Returned by reference, so the name has to live in a member and not in a temporary.
    const std::string& name() const override { return m_Name; }
    float LineHeight(int size, FontStyle) override { return static_cast<float>(size); }
    float Ascent(int size, FontStyle) override { return static_cast<float>(size) * 0.8f; }
    float Advance(char32_t, int size, FontStyle) override { return static_cast<float>(size) * 0.5f; }
    // The order of the pair counts: "o" before "T" gets nothing. The size is ignored, so the pull
    // is 2 at any size.
    float Kerning(char32_t l, char32_t r, int, FontStyle) override {
        return l == U'T' && r == U'o' ? -2.0f : 0.0f;
    }

private:
    std::string m_Name = "kerned";
};

TEST(TextGenerator, KerningMovesTheRightGlyphOfItsPairOnly) {
    TextGenerationSettings s = Settings({100, 20});
    s.font = std::make_shared<KernedFont>();
    s.textAnchor = TextAnchor::UpperLeft;
    // With this pivot and the upper-left anchor the line starts at x = 0, so the positions below
    // are plain sums of advances and kerning.
    s.pivot = {0, 1};
    TextGenerator g;
    ASSERT_TRUE(g.Populate("Too", s));
    ASSERT_EQ(g.characterCount(), 3);
    EXPECT_FLOAT_EQ(g.characters()[0].cursorPos.x, 0);
    EXPECT_FLOAT_EQ(g.characters()[1].cursorPos.x, 3);  // 5 - 2: the pair closes up
    EXPECT_FLOAT_EQ(g.characters()[2].cursorPos.x, 8);  // the next glyph keeps its plain advance
}

// The atlas page holds its pixels once: a texture nothing else holds gives its pixels back to the
// next Insert; one that a frame still draws stays as it was published.
TEST(GlyphAtlasPage, PixelsAreHeldOnceAndAPublishedTextureNeverChanges) {
    GlyphAtlasPage page(16, 4, "atlas");
    const std::vector<std::uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255};    // 2 x 1
    const std::vector<std::uint8_t> green = {0, 255, 0, 255, 0, 255, 0, 255};  // 2 x 1
    Rect uv;
    // The row length of 8 bytes is two RGBA pixels.
    ASSERT_TRUE(page.Insert(2, 1, red.data(), 8, uv));
    std::shared_ptr<const Texture> first = page.texture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(page.texture(), first) << "published again only after an Insert";
    const std::uint8_t* storage = first->rgba().data();

    // Still drawn: the next Insert copies, and the published texture keeps its pixels.
    ASSERT_TRUE(page.Insert(2, 1, green.data(), 8, uv));
    std::shared_ptr<const Texture> second = page.texture();
    EXPECT_NE(second->id, first->id);
    // The cells lie on one row with a free pixel between them: red on pixels 0 and 1, green on 3
    // and 4, the second red on 6 and 7. Index 4 * 3 + 1 is therefore the green channel of the
    // green cell's first pixel.
    EXPECT_EQ(first->rgba()[4 * 3 + 1], 0) << "the published texture changed under its frame";
    EXPECT_EQ(second->rgba()[0], 255);
    EXPECT_EQ(second->rgba()[4 * 3 + 1], 255);

    // Dropped by every frame: its pixels move back into the page, no copy.
    first.reset();
    // The address is taken before the last outside reference goes. It is only compared later,
    // never read through, and finding it again shows that the pixels were moved and not copied.
    storage = second->rgba().data();
    second.reset();
    ASSERT_TRUE(page.Insert(2, 1, red.data(), 8, uv));
    std::shared_ptr<const Texture> third = page.texture();
    EXPECT_EQ(third->rgba().data(), storage);
    EXPECT_EQ(third->rgba()[4 * 3 + 1], 255);  // the green cell is still there
    EXPECT_EQ(third->rgba()[4 * 6], 255);      // the second red cell
}

}  // namespace
