#pragma once
// Text components of the UI framework.
//
// TextEffect bends a text's glyph quads along a curve and skews the four corners of its bounds.
//
// TextUtil sets a text with a font chosen for its script (the game font, a CJK font, or a
// unicode fallback font for characters the game font's size table does not know), prepares
// Chinese, Japanese and Korean text for the word wrap by inserting spaces and line feeds at good
// break points, and picks a font size that fits the text's box. Measuring works on a table of
// character sizes at font size 100 (`charSizeDict`). The table is read from the built-in resource
// CHAR_SIZE_RESOURCE, which the build generates from the game font's metrics; it is loaded on the
// first SetText after each ResetStaticParams, so every scene start measures with it.
//
// Strings are handled as UTF-16 units internally so that surrogate pairs, tag lengths and break
// positions count the way the size table and the rules below expect; the text components hold
// UTF-8.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace farm {

class TextEffect : public engine::BaseMeshEffect {
public:
    enum class BoundsMode { FullRect = 0, TextArea = 1 };

    TextEffect();

    BoundsMode boundsMode() const { return m_BoundsMode; }
    void SetBoundsMode(BoundsMode mode);
    const engine::AnimationCurve& curve() const { return m_Curve; }
    // A write of an equal curve or strength does not rebuild the mesh.
    void SetCurve(const engine::AnimationCurve& curve);
    float strength() const { return m_Strength; }
    void SetStrength(float value);
    engine::Vector2 upperLeftOffset() const { return m_UpperLeftOffset; }
    void SetUpperLeftOffset(engine::Vector2 v);
    engine::Vector2 upperRightOffset() const { return m_UpperRightOffset; }
    void SetUpperRightOffset(engine::Vector2 v);
    engine::Vector2 lowerLeftOffset() const { return m_LowerLeftOffset; }
    void SetLowerLeftOffset(engine::Vector2 v);
    engine::Vector2 lowerRightOffset() const { return m_LowerRightOffset; }
    void SetLowerRightOffset(engine::Vector2 v);

    void ModifyMesh(engine::VertexHelper& vh) override;

private:
    BoundsMode m_BoundsMode = BoundsMode::TextArea;
    engine::AnimationCurve m_Curve;
    float m_Strength = 60;
    engine::Vector2 m_UpperLeftOffset{-12, 0};
    engine::Vector2 m_UpperRightOffset{12, 0};
    engine::Vector2 m_LowerLeftOffset{0, 0};
    engine::Vector2 m_LowerRightOffset{0, 0};
};

class TextUtil : public engine::Behaviour {
public:
    // The built-in resource of the character sizes: a JSON object of single characters to
    // [width, height] at font size 100.
    static constexpr const char* CHAR_SIZE_RESOURCE = "Localizations/char_sizes";
    static constexpr const char* DECOMPOSE_RESOURCE = "Localizations/decompose_dictionary";
    static constexpr float lk = 1.0583333f;
    static constexpr engine::Vector2 defaultCJKCharSize{100, 120};

    static TextUtil* Singleton();

    // Scene data: the three fonts and their styles.
    std::shared_ptr<engine::FontMetrics> gameFont;
    engine::FontStyle gameFontStyle = engine::FontStyle::Normal;
    std::shared_ptr<engine::FontMetrics> CJKFont;
    engine::FontStyle CJKFontStyle = engine::FontStyle::Normal;
    std::shared_ptr<engine::FontMetrics> unicodeFont;
    engine::FontStyle unicodeFontStyle = engine::FontStyle::Normal;

    // The lines of the last trial wrap.
    std::vector<std::u16string> textLines;
    std::u16string sb;
    // Texts with a content-size fitter waiting for a layout pass.
    std::vector<engine::Ref<engine::Text>> textListNeedCheck;
    std::vector<engine::Ref<engine::Text>> textListReady;
    std::vector<engine::Ref<engine::Text>> textListNotReady;

    static inline std::map<char16_t, engine::Vector2> charSizeDict;
    static inline bool isInitedCharSize = false;
    static inline std::map<char16_t, char16_t> decomposeExtendedLatin;

    // Sets the string and chooses the font and size; with no TextUtil in the scene or no text
    // nothing happens. The short form fits between the text's own best-fit sizes.
    static void SetText(engine::Text* text, std::string_view textString, bool isBestFit = false,
                        bool hasContentSizeFitter = false, bool removeEmoji = false);
    static void SetText(engine::Text* text, std::string_view textString, int maxSize, int minSize,
                        bool isBestFit, bool hasContentSizeFitter, bool removeEmoji);

    // Fills the size table from {"a": [w, h], ...}; a missing node changes nothing. Then reads
    // the decomposition table of extended Latin letters from DECOMPOSE_RESOURCE.
    static void InitCharSize(const engine::JsonNode& node);
    // Loads CHAR_SIZE_RESOURCE unless the table was loaded (or tried) since the last reset.
    static void EnsureCharSize();
    static void ResetStaticParams();

    static bool IsCJKSymbol(char16_t unit);
    static bool IsCJKText(std::u16string_view units);
    static bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
    static bool IsSpaceCJKAfter(char16_t unit);
    static bool IsSpaceCJKBefore(char16_t unit);
    static bool IsBlockCJKBreakBetween(char16_t unit);
    // The size-table key of a unit: extended Latin letters map to their basic letter.
    static char16_t ConvertExtendedToBasic(char16_t unit);
    // The box of a rectangle: its size delta plus, on each stretched axis, the parent's box.
    static engine::Vector2 GetSize(const engine::RectTransform* rect);
    // Removes emoji (pictographs with their variation selectors, skin tones, joiner sequences,
    // keycaps, flags and tag sequences).
    static std::u16string RemoveEmoji(std::u16string_view units);

    // The trial wrap at `currentFontSize` in a box `areaSize.x` wide; true when every break fell
    // on a space or line feed. `textLines` receives the lines.
    bool CalculateTextLines(const std::u16string& charList, int charCount, float oneLineWidth,
                            int currentFontSize, engine::Vector2 areaSize);
    // Units after the '<' at `index` that belong to a colour tag (0 when none).
    static int TagCharactersIgnoreCount(const std::u16string& units, const engine::Text* text, int index);

    void Awake() override;
    // The pending-text pass.
    void Update() override;

    static std::u16string ToUtf16(std::string_view utf8);
    static std::string ToUtf8(std::u16string_view units);

private:
    struct Measure {
        float W = 0;
        float H = 0;
        bool hasExtraSymbol = false;
    };
    void SetTextImpl(engine::Text* text, std::u16string units, int maxSize, int minSize, bool isBestFit,
                     bool hasContentSizeFitter, bool removeEmoji);
    static void ReworkCJKSpacesSafe(const std::u16string& units, engine::Text* text, Measure& m);
    static void ReworkCJKSpacesUnsafe(engine::Text* text, const std::u16string& units);
    int ChooseSize(engine::Text* text, const std::u16string& units, const Measure& m, int maxSize,
                   int minSize);

    static inline bool s_LoadTried = false;
};

}  // namespace farm
