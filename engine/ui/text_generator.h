#pragma once
// Lays a string out in a rectangle: rich-text colour tags, line breaking, best fit, alignment.
//
// Lines break at line feeds and, with horizontal wrapping, at the last space that keeps the line
// inside the width; a word longer than the width breaks between characters. With vertical
// truncation only the lines that fit whole into the height are kept. Best fit tries every size
// from the maximum down to the minimum, every time, and takes the first at which the text fits
// whole: all lines inside the height, no word broken between characters (with wrapping) or no
// line wider than the rectangle (without); when none fits it takes the minimum.
//
// Rich text: "<color=NAME>" or "<color=#RRGGBB>" / "<color=#RRGGBBAA>" up to "</color>" (nested
// tags stack). A tag that does not parse is shown as typed. Input is UTF-8; a malformed byte
// becomes U+FFFD.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_types.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextGenerationSettings {
    std::shared_ptr<FontMetrics> font;  // none: Fonts::Default()
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    bool richText = true;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    Color color = Color::White();
    Vector2 generationExtents;  // the rectangle's size
    Vector2 pivot{0.5f, 0.5f};  // positions are relative to this point of the rectangle
};

struct TextLine {
    int startCharIdx = 0;  // index of its first character in characters()
    int charCount = 0;
    std::string text;  // its characters, UTF-8, tags removed
    float width = 0;   // without trailing spaces
    float height = 0;  // the line height
    float topY = 0;    // local y of its top edge
};

struct TextCharacter {
    char32_t codePoint = 0;
    int sourceIndex = 0;  // byte offset in the source string
    Vector2 cursorPos;    // local position of the character's top-left (pen on the line's top)
    float advance = 0;
    float lineHeight = 0;
    Color color;
    int line = 0;
};

class TextGenerator {
public:
    // Lays the text out; false (and nothing laid out) without a usable font.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);

    const std::vector<TextLine>& lines() const { return m_Lines; }
    int lineCount() const { return static_cast<int>(m_Lines.size()); }
    // The characters on the kept lines, in order (line feeds excluded).
    const std::vector<TextCharacter>& characters() const { return m_Chars; }
    int characterCount() const { return static_cast<int>(m_Chars.size()); }
    // The size used: the best-fit choice, or the settings' size.
    int fontSizeUsedForBestFit() const { return m_FontSize; }
    // Lines were dropped because they did not fit the height.
    bool truncated() const { return m_Truncated; }
    // Bounds of the kept lines (local).
    Rect rectExtents() const { return m_Extents; }
    // The kept lines joined by line feeds.
    std::string visibleText() const;

    // Width of the widest line without wrapping, at the settings' size.
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    // Height of all lines wrapped to the settings' width, at the settings' size.
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

private:
    std::vector<TextLine> m_Lines;
    std::vector<TextCharacter> m_Chars;
    int m_FontSize = 0;
    bool m_Truncated = false;
    Rect m_Extents{};
};

// Rich-text helpers.
struct RichChar {
    char32_t codePoint;
    int sourceIndex;
    Color color;
};
// Decodes UTF-8 and, with `richText`, applies colour tags (tags are dropped from the result).
std::vector<RichChar> ParseRichText(std::string_view text, bool richText, Color baseColor);
// A colour name ("red", "lime", ...) or "#RRGGBB" / "#RRGGBBAA".
std::optional<Color> ParseColorValue(std::string_view value);
// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace engine
