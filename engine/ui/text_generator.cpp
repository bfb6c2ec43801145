/*
 * Lays out a string as positioned characters and lines around a pivot, with y pointing up.
 * ParseRichText decodes the UTF-8 and resolves colour tags into one entry per code point; Break
 * splits these into spans and stores the advances; Populate picks the font size, drops lines that
 * don't fit and places the rest by the anchor. Break's spans and advances share the indices of the
 * parsed list, so nothing may be removed from that list in between. The preferred-size methods run
 * Populate with altered settings and thus replace the generator's last result.
 */
#include "engine/ui/text_generator.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

// --- UTF-8 and rich text -----------------------------------------------------------------------

void AppendUtf8(std::string& out, char32_t cp) {
    // The lead byte holds the length and the top bits, and each further byte six bits: U+20AC
    // becomes E2 82 AC. The range is not checked here; DecodeUtf8 yields only valid code points.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes the code point at `i`, advancing `i`; malformed bytes give U+FFFD and advance by one.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
    // Needs i inside the string. E2 82 AC starts with 2 from the lead byte, then grows to 0x82 and
    // 0x20AC, and i moves by three.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return REPLACEMENT;
    }
    // A sequence cut off by the end of the string must not be read past it.
    if (i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return REPLACEMENT;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return REPLACEMENT;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, surrogates and values beyond Unicode. C0 80 would decode to 0, below
    // the two-byte minimum of 0x80, so it gives two replacement characters, one per byte.
    const char32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return REPLACEMENT;
    }
    i += static_cast<size_t>(len);
    return cp;
}

struct NamedColor {
    const char* name;
    unsigned rgb;
};
constexpr NamedColor NAMED_COLORS[] = {
    {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500},  {"purple", 0x800080},   {"red", 0xFF0000},       {"silver", 0xC0C0C0},
    {"teal", 0x008080},    {"white", 0xFFFFFF},    {"yellow", 0xFFFF00},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The word must be given in lower case, since only the text's side is lowered.
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view word) {
    if (at + word.size() > s.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(s[at + k])) != word[k]) return false;
    return true;
}

}  // namespace

// Takes a name in any case, #RRGGBB or #RRGGBBAA, optionally inside matching quotes. #FF8000 gives
// 1, 128/255 and 0 with alpha 1. Anything else gives nullopt, and the caller then shows the tag as
// plain text.
std::optional<Color> ParseColorValue(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (v.empty()) return std::nullopt;
    if (v[0] == '#') {
        const std::string_view hex = v.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        float channels[4] = {1, 1, 1, 1};
        for (size_t k = 0; k < hex.size() / 2; ++k) {
            const int hi = HexDigit(hex[k * 2]), lo = HexDigit(hex[k * 2 + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    for (const NamedColor& c : NAMED_COLORS) {
        if (v.size() == std::char_traits<char>::length(c.name) && StartsWithNoCase(v, 0, c.name)) {
            return Color{static_cast<float>((c.rgb >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((c.rgb >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(c.rgb & 0xFF) / 255.0f, 1};
        }
    }
    return std::nullopt;
}

std::vector<RichChar> ParseRichText(std::string_view text, bool richText, Color baseColor) {
    std::vector<RichChar> out;
    // There are at most as many code points as bytes, so the list does not reallocate.
    out.reserve(text.size());
    // The base colour stays at the bottom and is not popped, so back() is valid throughout; a
    // closing tag without an opening one is shown as text.
    std::vector<Color> stack{baseColor};
    size_t i = 0;
    while (i < text.size()) {
        if (richText && text[i] == '<') {
            if (StartsWithNoCase(text, i, "<color=")) {
                const size_t close = text.find('>', i + 7);
                if (close != std::string_view::npos) {
                    if (auto c = ParseColorValue(text.substr(i + 7, close - (i + 7)))) {
                        Color tagged = *c;
                        // The tag's alpha is scaled by the base alpha, so fading the whole text
                        // fades tagged parts too: 0.5 in a tag under a base of 0.5 gives 0.25.
                        tagged.a *= baseColor.a;
                        stack.push_back(tagged);
                        i = close + 1;
                        continue;
                    }
                }
            } else if (StartsWithNoCase(text, i, "</color>") && stack.size() > 1) {
                stack.pop_back();
                i += 8;
                continue;
            }
        }
        // The byte offset in the source, tags included, taken before decoding moves i.
        const int at = static_cast<int>(i);
        const char32_t cp = DecodeUtf8(text, i);
        out.push_back({cp, at, stack.back()});
    }
    return out;
}

// --- layout ------------------------------------------------------------------------------------

namespace {

struct Span {
    size_t begin, end;  // [begin, end) in the character list
};

struct Layout {
    std::vector<Span> spans;
    std::vector<float> advances;  // per character, kerning with its left neighbour included
    bool brokeWord = false;  // a word was split between characters, or a character is wider than the line
    float widest = 0;
};

bool IsBreakSpace(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000;
}
// Such characters keep their place in the list with an advance of 0, so indices still match, but
// Populate does not output them.
bool IsSkipped(char32_t cp) {
    return cp < 0x20 && cp != '\n' && cp != '\t';
}

float LineWidth(const std::vector<RichChar>& chars, const std::vector<float>& adv, Span s) {
    // Trailing spaces don't count, so centred and right-aligned lines are placed by their visible
    // part.
    size_t end = s.end;
    while (end > s.begin && IsBreakSpace(chars[end - 1].codePoint)) --end;
    float w = 0;
    for (size_t k = s.begin; k < end; ++k) w += adv[k];
    return w;
}

// Greedy line breaking: characters are added until one would pass maxWidth, then the line is cut
// after its last space or, lacking one, before that character. With advances of 10 and a width of
// 40, "ab cd" overflows at d (50), giving [0,3) and [3,5).
Layout Break(const std::vector<RichChar>& chars, FontMetrics& font, int size, FontStyle style, bool wrap,
             float maxWidth) {
    Layout L;
    const size_t n = chars.size();
    L.advances.assign(n, 0);
    auto advanceOf = [&](size_t i, size_t lineBegin) {
        const char32_t cp = chars[i].codePoint;
        if (cp == '\n' || IsSkipped(cp)) return 0.0f;
        float a = font.Advance(cp == '\t' ? U' ' : cp, size, style);
        // The first character of a line has no left neighbour to kern with, so an advance depends
        // on where its line begins.
        if (i > lineBegin && chars[i - 1].codePoint != '\n')
            a += font.Kerning(chars[i - 1].codePoint, cp, size, style);
        return a;
    };
    // Keeps float rounding in the summed advances from breaking a line that fits exactly.
    constexpr float EPS = 1e-3f;
    size_t lineBegin = 0;
    float width = 0;
    constexpr size_t NONE = static_cast<size_t>(-1);
    size_t lastSpace = NONE;  // the last space of the current line
    for (size_t i = 0; i < n; ++i) {
        const char32_t cp = chars[i].codePoint;
        if (cp == '\n') {
            L.spans.push_back({lineBegin, i});
            lineBegin = i + 1;
            width = 0;
            lastSpace = NONE;
            continue;
        }
        float adv = advanceOf(i, lineBegin);
        // A space does not cause a break itself; it hangs over the edge, and the next visible
        // character moves to a new line.
        if (wrap && i > lineBegin && width + adv > maxWidth + EPS && !IsBreakSpace(cp)) {
            if (lastSpace != NONE && lastSpace >= lineBegin) {
                const size_t s = lastSpace;
                L.spans.push_back({lineBegin, s + 1});  // the space stays at the end of its line
                lineBegin = s + 1;
                width = 0;
                // The characters carried over are measured again, because the first of them loses
                // its kerning with the space.
                for (size_t k = lineBegin; k < i; ++k) width += L.advances[k] = advanceOf(k, lineBegin);
                lastSpace = NONE;
                adv = advanceOf(i, lineBegin);
            }
            // Checked again after the break at a space, since the carried part plus this character
            // may still be too wide. With no space to use, the word itself is split.
            if (i > lineBegin && width + adv > maxWidth + EPS) {
                L.spans.push_back({lineBegin, i});
                L.brokeWord = true;
                lineBegin = i;
                width = 0;
                adv = advanceOf(i, lineBegin);
            }
        }
        // A lone character wider than the line can't be split further; the flag makes best fit try
        // a smaller size.
        if (wrap && i == lineBegin && adv > maxWidth + EPS) L.brokeWord = true;
        if (IsBreakSpace(cp)) lastSpace = i;
        L.advances[i] = adv;
        width += adv;
    }
    // Added even when empty, so text ending in a newline has an empty last line that counts
    // towards the height.
    L.spans.push_back({lineBegin, n});
    for (const Span& s : L.spans) L.widest = std::max(L.widest, LineWidth(chars, L.advances, s));
    return L;
}

float BlockHeight(size_t lines, float lineHeight, float spacing) {
    if (lines == 0) return 0;
    // Spacing scales the distance between lines but not the first line: 3 lines of 20 at spacing
    // 1.5 take 20 + 2 * 30 = 80.
    return lineHeight + static_cast<float>(lines - 1) * lineHeight * spacing;
}

// Lines that fit whole into the height under vertical truncation.
size_t KeptLines(size_t lines, float lineHeight, float spacing, float height, bool truncate) {
    // With lines of 20, spacing 1 and a height of 50, two lines (40) are kept, as three would need
    // 60. A height below one line keeps none.
    if (!truncate) return lines;
    size_t kept = 0;
    while (kept < lines && BlockHeight(kept + 1, lineHeight, spacing) <= height + 1e-3f) ++kept;
    return kept;
}

}  // namespace

// Old results are cleared first, so without a font the generator returns false and is left empty.
// Empty text is a success with no lines.
bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& s) {
    m_Lines.clear();
    m_Chars.clear();
    m_Truncated = false;
    m_Extents = {};
    std::shared_ptr<FontMetrics> font = s.font ? s.font : Fonts::Default();
    m_FontSize = std::max(s.fontSize, 1);
    if (!font) return false;

    const std::vector<RichChar> chars = ParseRichText(text, s.richText, s.color);
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    const bool truncate = s.verticalOverflow == VerticalWrapMode::Truncate;
    const float W = s.generationExtents.x, H = s.generationExtents.y;

    if (chars.empty()) {
        if (s.resizeTextForBestFit)
            m_FontSize = std::max(std::max(s.resizeTextMinSize, 1), s.resizeTextMaxSize);
        return true;
    }
    Layout layout;
    if (s.resizeTextForBestFit) {
        const int minSize = std::max(s.resizeTextMinSize, 1);
        const int maxSize = std::max(s.resizeTextMaxSize, minSize);
        bool found = false;
        // Goes down from the largest size, so the first fit is the biggest one; each step is a
        // full line breaking. When wrapping, a size that splits a word is refused even if the
        // height would do.
        for (int size = maxSize; size >= minSize; --size) {
            layout = Break(chars, *font, size, s.fontStyle, wrap, W);
            const float h =
                BlockHeight(layout.spans.size(), font->LineHeight(size, s.fontStyle), s.lineSpacing);
            const bool fitsWidth = wrap ? !layout.brokeWord : layout.widest <= W + 1e-3f;
            if (fitsWidth && h <= H + 1e-3f) {
                m_FontSize = size;
                found = true;
                break;
            }
        }
        // Nothing fits, so the smallest size is used and the text may overflow or be truncated.
        if (!found) {
            m_FontSize = minSize;
            layout = Break(chars, *font, minSize, s.fontStyle, wrap, W);
        }
    } else {
        layout = Break(chars, *font, m_FontSize, s.fontStyle, wrap, W);
    }

    const float lineHeight = font->LineHeight(m_FontSize, s.fontStyle);
    const size_t kept = KeptLines(layout.spans.size(), lineHeight, s.lineSpacing, H, truncate);
    m_Truncated = kept < layout.spans.size();

    // Positions are relative to the pivot. For a 200 by 100 rectangle with its pivot at the
    // centre, left is -100 and top is 50; a block 40 high at a vertical fraction of 0.5 starts at
    // 50 - 60 * 0.5 = 20 and ends at -20.
    const float left = -s.pivot.x * W;
    const float top = (1 - s.pivot.y) * H;
    const float block = BlockHeight(kept, lineHeight, s.lineSpacing);
    const float blockTop = top - (H - block) * VerticalFractionFromTop(s.textAnchor);
    const float hFraction = HorizontalFraction(s.textAnchor);
    float minX = 0, maxX = 0;
    for (size_t li = 0; li < kept; ++li) {
        const Span span = layout.spans[li];
        TextLine line;
        line.width = LineWidth(chars, layout.advances, span);
        line.height = lineHeight;
        line.topY = blockTop - static_cast<float>(li) * lineHeight * s.lineSpacing;
        line.startCharIdx = static_cast<int>(m_Chars.size());
        float x = left + (W - line.width) * hFraction;
        // The first line sets both bounds; starting from 0 would stretch the extents to the pivot
        // when all text lies on one side of it.
        if (li == 0 || x < minX) minX = x;
        if (li == 0 || x + line.width > maxX) maxX = x + line.width;
        size_t end = span.end;  // spaces at a line's end take no room and show nothing
        while (end > span.begin && IsBreakSpace(chars[end - 1].codePoint)) --end;
        for (size_t k = span.begin; k < end; ++k) {
            const RichChar& c = chars[k];
            if (IsSkipped(c.codePoint)) continue;
            TextCharacter tc;
            tc.codePoint = c.codePoint;
            tc.sourceIndex = c.sourceIndex;
            // The advance holds the kerning with the left neighbour: it moves this glyph itself.
            const float kern =
                k > span.begin && chars[k - 1].codePoint != '\n'
                    ? font->Kerning(chars[k - 1].codePoint, c.codePoint, m_FontSize, s.fontStyle)
                    : 0.0f;
            tc.cursorPos = {x + kern, line.topY};
            tc.advance = layout.advances[k];
            tc.lineHeight = lineHeight;
            tc.color = c.color;
            tc.line = static_cast<int>(li);
            // Kerning is already inside the advance: from x = 10 with a kerning of -1 and an
            // advance of 7, the glyph stands at 9 and the next starts at 17.
            x += tc.advance;
            AppendUtf8(line.text, c.codePoint);
            m_Chars.push_back(tc);
        }
        // Counts characters put out, so trailing spaces and skipped control characters are left
        // out, and startCharIdx indexes m_Chars rather than the source.
        line.charCount = static_cast<int>(m_Chars.size()) - line.startCharIdx;
        m_Lines.push_back(std::move(line));
    }
    if (kept > 0) m_Extents = {minX, blockTop - block, maxX - minX, block};
    return true;
}

std::string TextGenerator::visibleText() const {
    std::string out;
    for (size_t i = 0; i < m_Lines.size(); ++i) {
        // Wrapped lines are joined by a newline just like explicit ones, so this can differ from
        // the source text.
        if (i) out.push_back('\n');
        out += m_Lines[i].text;
    }
    return out;
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    // Without wrapping, lines end only at newlines, and the zero extents don't restrict them.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.resizeTextForBestFit = false;
    s.generationExtents = {0, 0};
    Populate(text, s);
    float w = 0;
    for (const TextLine& l : m_Lines) w = std::max(w, l.width);
    return w;
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    TextGenerationSettings s = settings;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.resizeTextForBestFit = false;
    // The width stays, since it decides the wrapping; the height can be 0 because overflow keeps
    // all lines.
    s.generationExtents.y = 0;
    Populate(text, s);
    return m_Lines.empty() ? 0 : m_Extents.height;
}

}  // namespace engine
