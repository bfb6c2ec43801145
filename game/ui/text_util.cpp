/*
 * Sets strings on UI texts with a font that can show them and a size that fits their box, and
 * bends text meshes. SetText measures the units against a static table of character sizes, adds
 * break points to CJK text, picks the game, CJK or unicode font and then searches for a font size.
 * The size table must be loaded first, which EnsureCharSize does on demand. A text whose size
 * comes from a content fitter waits in lists that Update works through until its box has a size.
 * TextEffect is separate from this and moves the vertices of an already built mesh.
 */
#include "game/ui/text_util.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "engine/assets/asset.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/records/statics.h"

namespace farm {

using engine::Vector2;

namespace {

// The basic letter of each unit of U+0100..U+017F under canonical decomposition; 0 where the
// letter has none (those come from the decomposition resource).
constexpr char16_t EXTENDED_LATIN_BASE[128] = {
    'A', 'a', 'A', 'a', 'A', 'a', 'C', 'c', 'C', 'c', 'C', 'c', 'C', 'c', 'D', 'd',  // 0100
    0,   0,   'E', 'e', 'E', 'e', 'E', 'e', 'E', 'e', 'E', 'e', 'G', 'g', 'G', 'g',  // 0110
    'G', 'g', 'G', 'g', 'H', 'h', 0,   0,   'I', 'i', 'I', 'i', 'I', 'i', 'I', 'i',  // 0120
    'I', 0,   0,   0,   'J', 'j', 'K', 'k', 0,   'L', 'l', 'L', 'l', 'L', 'l', 0,    // 0130
    0,   0,   0,   'N', 'n', 'N', 'n', 'N', 'n', 0,   0,   0,   'O', 'o', 'O', 'o',  // 0140
    'O', 'o', 0,   0,   'R', 'r', 'R', 'r', 'R', 'r', 'S', 's', 'S', 's', 'S', 's',  // 0150
    'S', 's', 'T', 't', 'T', 't', 0,   0,   'U', 'u', 'U', 'u', 'U', 'u', 'U', 'u',  // 0160
    'U', 'u', 'U', 'u', 'W', 'w', 'Y', 'y', 'Y', 'Z', 'z', 'Z', 'z', 'Z', 'z', 0,    // 0170
};

// Units that may be followed by an inserted space, mostly closing brackets and sentence marks. The
// plain quotes ' and \" are in both sets; ReworkCJKSpacesSafe tests this set first, so there they
// count as closing. The space is listed too, which prevents a second space before an existing one.
constexpr std::u16string_view SPACE_CJK_AFTER =
    u"\u0029\u005D\uFF5D\u3015\u3009\u300B\u300D\u300F\u3011\u3019\u3017\u301F\u0027\u0022\uFF60\u00BB"
    u"\u003F\uFF1F\uFF01\u0021\u0020\u203C\u2047\u2048\u2049\u30FB\u3001\uFF1A\u003A\u003B\u002C\u3002"
    u"\u002E\u2026";
constexpr std::u16string_view SPACE_CJK_BEFORE =
    u"\u0028\u005B\uFF5B\u3014\u3008\u300A\u300C\u300E\u3010\u3018\u3016\u301D\u0027\u0022\uFF5F\u00AB";

// Float to a 32-bit integer the way the fitting expects: NaN gives 0, an infinite or
// out-of-range value the smallest integer.
int ToInt(double v) {
    if (std::isnan(v)) return 0;
    // Casting a double outside the int range is undefined in C++, so those values are caught
    // before the cast.
    if (!std::isfinite(v) || v >= 2147483648.0 || v < -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}
int FloorToInt(double v) {
    return ToInt(std::isfinite(v) ? std::floor(v) : v);
}
// A box of zero width makes the callers divide by zero. The infinite result passes through ToInt
// as the smallest integer, which they then clamp or use as a limit.
int CeilToInt(double v) {
    return ToInt(std::isfinite(v) ? std::ceil(v) : v);
}

// Accented Latin letters are looked up as their basic letter, so the table need not list them.
// nullptr means the unit has no measure. The pointer leads into charSizeDict and is valid until
// ResetStaticParams replaces the table.
const Vector2* FindSize(char16_t unit) {
    auto it = TextUtil::charSizeDict.find(TextUtil::ConvertExtendedToBasic(unit));
    return it == TextUtil::charSizeDict.end() ? nullptr : &it->second;
}

// Needs i below the size and sets len to the units consumed. The pair D83D DE00 gives 0x10000 +
// (0x3D << 10) + 0x200 = 0x1F600 with len 2. A surrogate without its partner comes back as itself
// with len 1, so loops that add len still move on.
char32_t DecodeAt(std::u16string_view s, size_t i, size_t& len) {
    const char16_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        len = 2;
        return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
    }
    len = 1;
    return u;
}

// Whole ranges are taken, so plain symbols inside them count as well: U+2194 is a pictograph here,
// while the arrow U+2192 is not. Digits, '#' and '*' are left out because RemoveEmoji drops them
// only as part of a keycap.
bool IsPictograph(char32_t c) {
    if (c >= 0x1F000 && c <= 0x1FAFF) return true;  // pictographs, flags, skin tones
    if (c >= 0x2600 && c <= 0x27BF) return true;    // symbols and dingbats
    if (c >= 0x2300 && c <= 0x23FF) return true;
    if (c >= 0x2194 && c <= 0x21AA) return true;
    if (c >= 0x25AA && c <= 0x25FE) return true;
    switch (c) {
        case 0x00A9:
        case 0x00AE:
        case 0x203C:
        case 0x2049:
        case 0x2122:
        case 0x2139:
        case 0x24C2:
        case 0x2934:
        case 0x2935:
        case 0x2B05:
        case 0x2B06:
        case 0x2B07:
        case 0x2B1B:
        case 0x2B1C:
        case 0x2B50:
        case 0x2B55:
        case 0x3030:
        case 0x303D:
        case 0x3297:
        case 0x3299:
            return true;
        default:
            return false;
    }
}
// Covers the emoji variation selector, the keycap mark, the skin tones and the tag characters used
// in flags. RemoveEmoji tests these only after a pictograph, so elsewhere a variation selector
// stays in the text.
bool IsEmojiModifier(char32_t c) {
    return c == 0xFE0F || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

}  // namespace

// --- TextEffect ----------------------------------------------------------------------------------

TextEffect::TextEffect() : m_Curve({engine::Keyframe(0, 0, 0, 4), engine::Keyframe(1, 0, -4, 0)}) {}

void TextEffect::SetBoundsMode(BoundsMode mode) {
    m_BoundsMode = mode;
    Touch();
}
void TextEffect::SetCurve(const engine::AnimationCurve& curve) {
    // An equal curve or strength returns before Touch; the bounds mode and the corner offsets call
    // it on every set.
    if (curve == m_Curve) return;
    m_Curve = curve;
    Touch();
}
void TextEffect::SetStrength(float value) {
    if (value == m_Strength) return;
    m_Strength = value;
    Touch();
}
void TextEffect::SetUpperLeftOffset(Vector2 v) {
    m_UpperLeftOffset = v;
    Touch();
}
void TextEffect::SetUpperRightOffset(Vector2 v) {
    m_UpperRightOffset = v;
    Touch();
}
void TextEffect::SetLowerLeftOffset(Vector2 v) {
    m_LowerLeftOffset = v;
    Touch();
}
void TextEffect::SetLowerRightOffset(Vector2 v) {
    m_LowerRightOffset = v;
    Touch();
}

// Each vertex moves by a blend of the four corner offsets and is then raised by the curve. The
// blend runs across the text's rect in FullRect mode, otherwise across the bounds of the vertices
// themselves, also when there is no RectTransform.
void TextEffect::ModifyMesh(engine::VertexHelper& vh) {
    if (!isActiveAndEnabled() || vh.quadCount() == 0) return;
    float xMin, xMax, yMin, yMax;
    const engine::RectTransform* rt = GetComponent<engine::RectTransform>();
    if (m_BoundsMode == BoundsMode::FullRect && rt) {
        const engine::Rect r = rt->rect();
        xMin = r.xMin(), xMax = r.xMax(), yMin = r.yMin(), yMax = r.yMax();
    } else {
        // The quad count was checked above, so at least one vertex replaces these infinities.
        xMin = yMin = INFINITY;
        xMax = yMax = -INFINITY;
        for (const engine::UIQuad& q : vh.quads())
            for (const engine::UIVertex& v : q.v) {
                xMin = std::min(xMin, v.position.x), xMax = std::max(xMax, v.position.x);
                yMin = std::min(yMin, v.position.y), yMax = std::max(yMax, v.position.y);
            }
    }
    const float w = xMax - xMin, h = yMax - yMin;
    for (engine::UIQuad& q : vh.quads())
        for (engine::UIVertex& vert : q.v) {
            const float x = vert.position.x, y = vert.position.y;
            // A bounds of zero width or height gives the edge weights of its one edge, never NaN.
            const float u = w != 0 ? (xMax - x) / w : 1;
            // u is 1 at the left edge and v is 1 at the top. With an upper left offset of (10, 0)
            // and the others zero, a vertex in the middle of the top edge has u = 0.5 and v = 1
            // and moves right by 5.
            const float v = h != 0 ? (y - yMin) / h : 1;
            const float nx = x + v * (u * m_UpperLeftOffset.x + (1 - u) * m_UpperRightOffset.x) +
                             (1 - v) * (u * m_LowerLeftOffset.x + (1 - u) * m_LowerRightOffset.x);
            // The curve is read at the already shifted nx, so nx must be computed first. The
            // default curve rises from 0 to 1 in the middle and falls back to 0, so m_Strength is
            // the height of the arch at its centre.
            const float ny = y + u * (v * m_UpperLeftOffset.y + (1 - v) * m_LowerLeftOffset.y) +
                             (1 - u) * (v * m_UpperRightOffset.y + (1 - v) * m_LowerRightOffset.y) +
                             m_Curve.Evaluate(w != 0 ? (nx - xMin) / w : 0) * m_Strength;
            vert.position = {nx, ny};
        }
}

// --- TextUtil: tables and classes ------------------------------------------------------------------

TextUtil* TextUtil::Singleton() {
    return engine::SingletonAccess<TextUtil>::Singleton();
}

void TextUtil::Awake() {
    // Only a root object is kept across scene loads by its own call; a child lives as long as its
    // parent.
    if (!transform()->parent()) engine::DontDestroyOnLoad(gameObject());
    EnsureCharSize();
}

// Entries are merged into charSizeDict, not swapped for it, and an empty node leaves the table
// marked as not loaded. Only the first UTF-16 unit of a key counts, so characters outside the
// basic plane cannot have a size of their own.
void TextUtil::InitCharSize(const engine::JsonNode& node) {
    if (node.IsNone()) return;
    for (const engine::JsonMember& member : node) {
        const std::u16string key = ToUtf16(member.key);
        if (key.empty()) continue;
        const engine::JsonNode& v = member.value;
        // A value that is not an array of at least two numbers still makes an entry, with size
        // zero. Such a unit counts as known, so it takes no width and does not force the unicode
        // font.
        charSizeDict[key[0]] =
            v.IsArray() && v.Count() >= 2 ? Vector2(v[0].AsFloat(), v[1].AsFloat()) : Vector2();
    }
    isInitedCharSize = true;

    // Built aside and moved in at the end, so the old map is replaced as a whole. If the resource
    // is missing, the map becomes empty and the sizes stay usable.
    std::map<char16_t, char16_t> decompose;
    if (auto asset = engine::Resources::Load<engine::TextAsset>(DECOMPOSE_RESOURCE)) {
        for (const engine::JsonMember& member : engine::JsonNode::Parse(asset->text)) {
            const std::u16string key = ToUtf16(member.key);
            const std::u16string value = ToUtf16(member.value.AsString());
            if (!key.empty() && !value.empty()) decompose[key[0]] = value[0];
        }
    } else {
        engine::Log::Warning("TextUtil: no resource ", DECOMPOSE_RESOURCE,
                             "; extended Latin letters without a "
                             "canonical decomposition are measured as themselves");
    }
    decomposeExtendedLatin = std::move(decompose);
}

void TextUtil::EnsureCharSize() {
    if (isInitedCharSize || s_LoadTried) return;
    // Set before the load, so a missing or malformed resource is reported once and not loaded
    // again for each text. ResetStaticParams clears it and allows a new attempt.
    s_LoadTried = true;
    auto asset = engine::Resources::Load<engine::TextAsset>(CHAR_SIZE_RESOURCE);
    if (!asset) {
        engine::Log::Error("TextUtil: the character size resource ", CHAR_SIZE_RESOURCE,
                           " is missing; texts take the unicode font and are not fitted");
        return;
    }
    const engine::JsonNode node = engine::JsonNode::Parse(asset->text);
    if (!node.IsObject()) {
        engine::Log::Error("TextUtil: the character size resource ", CHAR_SIZE_RESOURCE,
                           " is not a JSON object");
        return;
    }
    InitCharSize(node);
}

void TextUtil::ResetStaticParams() {
    // Both flags have to be cleared along with the tables; otherwise EnsureCharSize would return
    // early and texts would be measured against an empty table.
    isInitedCharSize = false;
    s_LoadTried = false;
    charSizeDict = {};
    decomposeExtendedLatin = {};
}

// Works on single units, so ideographs stored as surrogate pairs do not count. The ranges include
// CJK punctuation and the full-width forms besides the scripts themselves.
bool TextUtil::IsCJKSymbol(char16_t u) {
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0xA63F) || (u >= 0xA960 && u <= 0xA97F) ||
           (u >= 0xAC00 && u <= 0xD7FF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE00 && u <= 0xFE4F) ||
           (u >= 0xFF00 && u <= 0xFFEF);
}
// One matching unit is enough to send the whole text down the CJK path.
bool TextUtil::IsCJKText(std::u16string_view units) {
    return std::any_of(units.begin(), units.end(), [](char16_t u) { return IsCJKSymbol(u); });
}
bool TextUtil::IsSpaceCJKAfter(char16_t u) {
    return SPACE_CJK_AFTER.find(u) != std::u16string_view::npos;
}
bool TextUtil::IsSpaceCJKBefore(char16_t u) {
    return SPACE_CJK_BEFORE.find(u) != std::u16string_view::npos;
}

// Tells the units between which ReworkCJKSpacesSafe must not insert a space: ASCII, Russian
// letters, some marks and Latin letters. It is asked for both neighbours, and only a pair that
// both match is kept together.
bool TextUtil::IsBlockCJKBreakBetween(char16_t u) {
    if (u >= 0x20 && u <= 0x7E) return true;
    if (u >= 0x0410 && u <= 0x044F) return true;
    switch (u) {
        case 0x2014:
        case 0x2019:
        case 0x2025:
        case 0x2026:
        case 0x3033:
        case 0x3034:
        case 0x3035:
        case 0x0401:
        case 0x0451:
        case 0x00B0:
        case 0x00B4:
        case 0x00DF:
        case 0x00FF:
        case 0x0178:
        case 0x011E:
        case 0x011F:
        case 0x015E:
        case 0x015F:
            return true;
        default:
            break;
    }
    // Latin-1 letters: the runs listed per base letter.
    static constexpr char16_t RUNS[][2] = {{0xC0, 0xC4}, {0xC7, 0xCA}, {0xCC, 0xCF}, {0xD1, 0xD6},
                                           {0xD9, 0xDD}, {0xE0, 0xE4}, {0xE7, 0xEA}, {0xEC, 0xEF},
                                           {0xF1, 0xF6}, {0xF9, 0xFD}};
    for (const auto& run : RUNS)
        if (u >= run[0] && u <= run[1]) return true;
    return false;
}

// The built-in table answers first: U+010C gives 'C'. U+0141 has a 0 there and is looked up in the
// loaded decomposition map; if that lacks it too, the unit is returned unchanged and measured as
// itself.
char16_t TextUtil::ConvertExtendedToBasic(char16_t u) {
    if (u < 0x0100 || u > 0x017F) return u;
    if (char16_t base = EXTENDED_LATIN_BASE[u - 0x0100]) return base;
    auto it = decomposeExtendedLatin.find(u);
    return it != decomposeExtendedLatin.end() ? it->second : u;
}

// On an axis whose anchors differ, sizeDelta is relative to the parent, so the parent's size is
// added: -20 inside a parent 300 wide gives 280. The recursion climbs only while some axis
// stretches and ends with zero at a missing parent.
Vector2 TextUtil::GetSize(const engine::RectTransform* rect) {
    if (!rect) return {};
    Vector2 size = rect->sizeDelta();
    const engine::Vector2 aMin = rect->anchorMin(), aMax = rect->anchorMax();
    if (aMin.x != aMax.x || aMin.y != aMax.y) {
        const Vector2 parent = GetSize(rect->parentRect());
        if (aMin.x != aMax.x) size.x += parent.x;
        if (aMin.y != aMax.y) size.y += parent.y;
    }
    return size;
}

std::u16string TextUtil::RemoveEmoji(std::u16string_view s) {
    std::u16string out;
    size_t i = 0;
    while (i < s.size()) {
        size_t len = 0;
        const char32_t c = DecodeAt(s, i, len);
        // Keycap: a digit, '#' or '*', an optional variation selector, then U+20E3.
        if ((c == '#' || c == '*' || (c >= '0' && c <= '9'))) {
            size_t j = i + 1;
            if (j < s.size() && s[j] == 0xFE0F) ++j;
            // Without the closing U+20E3 the digit or sign is ordinary text and falls through to
            // be copied below.
            if (j < s.size() && s[j] == 0x20E3) {
                i = j + 1;
                continue;
            }
        }
        if (!IsPictograph(c)) {
            out.append(s.substr(i, len));
            i += len;
            continue;
        }
        // A pictograph with its modifiers, and every joined pictograph after it.
        i += len;
        // Removes a joined sequence as one: man, joiner, woman, joiner, girl is 2 + 1 + 2 + 1 + 2
        // = 8 units, all skipped. A joiner that no pictograph follows ends the sequence and is
        // kept, as some scripts need it between letters.
        for (;;) {
            while (i < s.size()) {
                const char32_t m = DecodeAt(s, i, len);
                if (!IsEmojiModifier(m)) break;
                i += len;
            }
            if (i + 1 < s.size() && s[i] == 0x200D) {
                size_t l2 = 0;
                if (IsPictograph(DecodeAt(s, i + 1, l2))) {
                    i += 1 + l2;
                    continue;
                }
            }
            break;
        }
    }
    return out;
}

// Colour tags have to come through as plain characters, since TagCharactersIgnoreCount looks for
// them in the result. Code points from 0x10000 up become a surrogate pair: 0x1F600 gives D83D
// DE00.
std::u16string TextUtil::ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (const engine::RichChar& rc : engine::ParseRichText(utf8, false, engine::Color::White())) {
        const char32_t c = rc.codePoint;
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string TextUtil::ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size();) {
        size_t len = 0;
        char32_t c = DecodeAt(units, i, len);
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // a lone surrogate
        engine::AppendUtf8(out, c);
        i += len;
    }
    return out;
}

// --- TextUtil: setting a text ----------------------------------------------------------------------

void TextUtil::SetText(engine::Text* text, std::string_view textString, bool isBestFit,
                       bool hasContentSizeFitter, bool removeEmoji) {
    if (!text) return;
    SetText(text, textString, text->resizeTextMaxSize(), text->resizeTextMinSize(), isBestFit,
            hasContentSizeFitter, removeEmoji);
}

void TextUtil::SetText(engine::Text* text, std::string_view textString, int maxSize, int minSize,
                       bool isBestFit, bool hasContentSizeFitter, bool removeEmoji) {
    TextUtil* util = Singleton();
    // Without a TextUtil instance the text keeps its old content, because the fonts to assign are
    // held by the instance.
    if (!util || !text) return;
    EnsureCharSize();
    util->SetTextImpl(text, ToUtf16(textString), maxSize, minSize, isBestFit, hasContentSizeFitter,
                      removeEmoji);
}

void TextUtil::SetTextImpl(engine::Text* text, std::u16string units, int maxSize, int minSize, bool isBestFit,
                           bool hasContentSizeFitter, bool removeEmoji) {
    // Done before the empty test below, as a text made only of emoji ends up empty. An empty text
    // is still written, but its font and size stay as they were.
    if (removeEmoji && !units.empty()) units = RemoveEmoji(units);
    text->SetText(ToUtf8(units));
    if (units.empty()) return;

    Measure m;
    const bool cjk = IsCJKText(units);
    if (cjk) {
        const std::string before = text->text();
        ReworkCJKSpacesSafe(units, text, m);
        // The second rework runs only when the first one left the string unchanged, meaning it
        // found no place for a space or line break.
        if (text->text() == before) ReworkCJKSpacesUnsafe(text, units);
    } else {
        for (char16_t u : units) {
            // Measures the text as if it were one line: widths add up and the tallest unit gives
            // the height. A unit without a measure switches to the unicode font and ends here
            // without fitting, since the sum would be wrong. Surrogates are passed over and add
            // nothing.
            if (const Vector2* size = FindSize(u)) {
                m.W += size->x;
                m.H = std::max(m.H, size->y);
            } else if (!IsSurrogate(u)) {
                text->SetFont(unicodeFont);
                text->SetFontStyle(unicodeFontStyle);
                return;
            }
        }
    }

    // Only the CJK pass sets this flag, for a unit that is neither measured nor CJK. The string
    // has already been reworked by then, but no size is fitted.
    if (m.hasExtraSymbol) {
        text->SetFont(unicodeFont);
        text->SetFontStyle(unicodeFontStyle);
        return;
    }
    text->SetFont(cjk ? CJKFont : gameFont);
    text->SetFontStyle(cjk ? CJKFontStyle : gameFontStyle);

    if (!text->resizeTextForBestFit() && !isBestFit) return;
    if (auto* fitter = text->GetComponent<engine::ContentSizeFitter>()) {
        text->SetFontSize(maxSize);
        // The fitter derives the box from the text, so the box is not known until layout has run
        // with the largest size. The text is queued, and Update calls SetText again with
        // hasContentSizeFitter true, which skips this branch and lets ChooseSize run.
        if (!hasContentSizeFitter && fitter->enabled()) {
            textListNeedCheck.emplace_back(text);
            return;
        }
    }
    text->SetFontSize(ChooseSize(text, units, m, maxSize, minSize));
}

// S is the largest and s the smallest size allowed. W and H are the one-line measures at font size
// 100, so a width of 500 means 100 at size 20. The overflow modes decide what must fit: width and
// height, width alone, height alone or neither. When nothing fits, the result is s.
int TextUtil::ChooseSize(engine::Text* text, const std::u16string& units, const Measure& m, int S, int s) {
    const Vector2 box = GetSize(text->GetComponent<engine::RectTransform>());
    const double X = box.x, Y = box.y, W = m.W, H = m.H;
    const int n = static_cast<int>(units.size());
    const float lineSpacing = text->lineSpacing();
    textLines.clear();
    const bool wrap = text->horizontalOverflow() == engine::HorizontalWrapMode::Wrap;
    const bool truncate = text->verticalOverflow() == engine::VerticalWrapMode::Truncate;

    if (wrap && truncate) {
        int start = s;
        if (W != 0 && H != 0) {
            // Estimates where the search may start, to save trial layouts. With a 200 by 30 box, W
            // 2000, H 100 and S 40, h is 1 and l is 4, which gives mm = 40 and o = 30, so the
            // search starts at 30 instead of 40. The result is clamped to s and S.
            int h = FloorToInt(Y * 100 / H / S);
            if (h < 2) h = 1;
            int l = CeilToInt(W * S / 100 / X);
            if (l < 2) l = 1;
            const int mm = FloorToInt(X * 100 * l / W);
            const int o = FloorToInt(Y * 100 / h / H);
            start = std::min(mm, o);
            if (start > S)
                start = S;
            else if (start < s)
                start = s;
        }
        for (int f = start; f >= s; --f) {
            const bool ok = CalculateTextLines(units, n, m.W, f, {box.x, box.y});
            const size_t k = textLines.size();
            // The first line takes its full height and each further one adds the line height times
            // lineSpacing and lk. A size is taken only if no word was split and the height stays
            // strictly below the box.
            const double line = H * f / 100;
            const double height =
                k == 1 ? line : line * (lineSpacing * lk * (static_cast<double>(k) - 1) + 1);
            if (ok && height < Y) return f;
        }
        return s;
    }
    if (wrap) {
        // Height may overflow here, so the first size that splits no word wins. The max keeps at
        // least one trial when S is below s.
        for (int f = std::max(S, s); f >= s; --f)
            if (CalculateTextLines(units, n, m.W, f, {box.x, box.y})) return f;
        return s;
    }
    if (truncate) {
        // Width may overflow here, so only line feeds make lines, and the last line counts only if
        // it has width. With H 120, \"ab\\ncd\" gives L = 240; a box 60 high then allows 60 * 100
        // / 240 = 25.
        double L = 0, lineWidth = 0;
        for (char16_t u : units) {
            if (u == '\n') {
                L += H;
                lineWidth = 0;
            } else if (const Vector2* size = FindSize(u)) {
                lineWidth += size->x;
            }
        }
        if (lineWidth != 0) L += H;
        int start = s;
        if (L != 0) {
            const int mm = FloorToInt(Y * 100 / L);
            start = mm > S ? S : (mm < s ? s : mm);
        }
        for (int f = start; f >= s; --f)
            if (L * f / 100 <= Y) return f;
        return s;
    }
    // With both overflows allowed nothing has to fit. For a text with a content fitter this is
    // maxSize, which SetTextImpl has just set.
    return text->fontSize();
}

// Lays the units out at the given size by greedy wrapping and leaves the lines in textLines.
// Returns false when a line had to be broken without a space. ChooseSize reads the line count
// right after the call, as the next call clears it.
bool TextUtil::CalculateTextLines(const std::u16string& charList, int charCount, float oneLineWidth,
                                  int currentFontSize, Vector2 areaSize) {
    sb.clear();
    textLines.clear();
    const double f = currentFontSize, X = areaSize.x;
    // Wrapping goes back to the last space and reads units again, so the steps are bounded by the
    // estimated line count times the length: W 2000 at size 30 in a width of 200 gives e = 3, and
    // 40 units allow 120 steps.
    const long long e = CeilToInt(f * oneLineWidth / 100 / X);
    const long long limit = e * charCount;
    const int count = std::min<int>(charCount, static_cast<int>(charList.size()));
    int lineStart = 0, lastSpace = 0, d = 0;
    long long steps = 0;
    double lineWidth = 0;
    bool result = true;
    while (d < count) {
        ++steps;
        const char16_t u = charList[static_cast<size_t>(d)];
        const Vector2* size = FindSize(u);
        // Units without a measure take no width and are not copied to the line. The test comes
        // before the line feed test, so a line feed needs an entry in charSizeDict to end a line
        // here.
        if (!size) {
            ++d;
            continue;
        }
        if (u == '\n') {
            sb.push_back(u);
            textLines.push_back(sb);
            sb.clear();
            lineStart = d + 1;
            lineWidth = 0;
            ++d;
            continue;
        }
        lineWidth += size->x * f / 100;
        if (lineWidth <= X) {
            sb.push_back(u);
            if (u == ' ') lastSpace = d;
            ++d;
            continue;
        }
        int next;
        // A space from an earlier line lies before lineStart and does not count. If \"hello big
        // world\" overflows at index 12, the last space is at 9, so the line is cut to \"hello big
        // \" and reading resumes at 10. The min covers lines that are shorter because unmeasured
        // units were left out.
        if (lastSpace > lineStart) {
            sb.resize(std::min(sb.size(), static_cast<size_t>(lastSpace - lineStart + 1)));
            next = lastSpace + 1;
        } else {
            result = false;
            // A single unit wider than the box gets a line of its own; otherwise d would stay in
            // place and the loop would make no progress.
            if (d == lineStart) {
                sb.push_back(u);
                next = d + 1;
            } else {
                next = d;
            }
        }
        if (steps > limit) break;
        sb.push_back('\n');
        textLines.push_back(sb);
        sb.clear();
        lineWidth = 0;
        lineStart = next;
        d = next;
    }
    if (!sb.empty()) textLines.push_back(sb);
    return result;
}

// Returns how many units after the '<' belong to a colour tag: 10 for \"<color=red>\" and 7 for
// \"</color>\". Other tags, an unclosed tag and a text without rich text give 0 and are measured
// as visible characters.
int TextUtil::TagCharactersIgnoreCount(const std::u16string& units, const engine::Text* text, int index) {
    const size_t i = static_cast<size_t>(index);
    if (!text || !text->supportRichText() || i >= units.size() || units[i] != '<') return 0;
    const std::u16string_view rest = std::u16string_view(units).substr(i + 1);
    if (rest.substr(0, 5) == u"color") {
        const size_t close = units.find(u'>', i + 5);
        if (close == std::u16string::npos || close <= i + 5) return 0;
        return static_cast<int>(close - i);
    }
    if (rest.substr(0, 7) == u"/color>") return 7;
    return 0;
}

// Copies the text with spaces or line breaks added where a CJK line may break, and fills the
// measure for ChooseSize in the same pass. The measure covers the original units, not the inserted
// ones.
void TextUtil::ReworkCJKSpacesSafe(const std::u16string& u, engine::Text* text, Measure& m) {
    const float B = GetSize(text->GetComponent<engine::RectTransform>()).x;
    const int s = text->resizeTextForBestFit() ? text->resizeTextMinSize() : text->fontSize();
    // Dividing a table width by k scales it from size 100 to s: at s = 20, k is 5 and a width of
    // 50 becomes 10. For best fit s is the smallest size, so forced breaks are placed for the
    // widest lines the text can have.
    const float k = 100.0f / static_cast<float>(s);
    float currentLineWidth = 0;
    // Counts the CJK units since the last break point. A forced line break needs at least ten of
    // them, which avoids very short lines in narrow boxes.
    int currentLineLength = 0;
    const size_t n = u.size();
    std::u16string out;
    out.reserve(n + n / 4);
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = u[i];
        const size_t r = n - i;
        if (c == '\t' || c == '\n' || c == ' ') {
            currentLineWidth = 0;
            currentLineLength = 0;
        }
        if (const Vector2* size = FindSize(c)) {
            const int t = TagCharactersIgnoreCount(u, text, static_cast<int>(i));
            if (t > 0) {
                // The tag is copied whole and unmeasured, so no break can land inside it. t
                // excludes the '<', hence the + 1 here, while the loop's own increment makes up
                // for it in i.
                out.append(u, i, static_cast<size_t>(t) + 1);
                i += static_cast<size_t>(t);
                continue;
            }
            m.W += size->x;
            m.H = std::max(m.H, size->y);
            currentLineWidth += size->x / k;
            if (currentLineWidth > B && currentLineLength >= 10) {
                out.push_back('\n');
                out.push_back(c);
                currentLineWidth = size->x / k;
            } else {
                out.push_back(c);
            }
        } else if (!IsCJKSymbol(c) && !IsSpaceCJKAfter(c) && !IsSpaceCJKBefore(c)) {
            currentLineWidth += 100;
            if (IsSurrogate(c)) {
                out.push_back(c);
                // Takes the second half of the pair along, so nothing is inserted between the two
                // halves.
                if (i + 1 < n) out.push_back(u[++i]);
            } else {
                out.push_back(c);
                m.hasExtraSymbol = true;
            }
        } else {
            // A CJK unit without an entry is taken as defaultCJKCharSize for the measure, and as a
            // square as wide as the font size for the running line, since 100 / k equals s.
            m.W += defaultCJKCharSize.x;
            m.H = std::max(m.H, defaultCJKCharSize.y);
            const float w = 100.0f / k;
            currentLineWidth += w;
            // r counts the units left including this one. Requiring more than three keeps a forced
            // break from leaving a last line of one to three units.
            if (currentLineWidth > B && currentLineLength >= 10 && r > 3) {
                out.push_back('\n');
                out.push_back(c);
                currentLineWidth = w;
                currentLineLength = 0;
            } else if (IsSpaceCJKAfter(c)) {
                // No space goes in near the end, between two closing marks or between two units
                // that must stay together, so a run of closing marks gets its space after the last
                // one. The test for the last unit precedes the reads of u[i + 1] and must stay
                // there.
                if (r < 4 || i == n - 1 || IsSpaceCJKAfter(u[i + 1]) ||
                    (IsBlockCJKBreakBetween(c) && IsBlockCJKBreakBetween(u[i + 1]))) {
                    out.push_back(c);
                } else {
                    out.push_back(c);
                    out.push_back(' ');
                    currentLineWidth = 0;
                    currentLineLength = 0;
                }
            } else if (r >= 4 && i > 0 && IsSpaceCJKBefore(c) &&
                       !(IsBlockCJKBreakBetween(c) && IsBlockCJKBreakBetween(u[i - 1]))) {
                // The space goes before an opening bracket so that the bracket moves to the next
                // line together with what it encloses. The bracket is then the first unit of the
                // new run.
                out.push_back(' ');
                out.push_back(c);
                currentLineWidth = w;
                currentLineLength = 1;
            } else {
                ++currentLineLength;
                out.push_back(c);
            }
        }
    }
    text->SetText(ToUtf8(out));
}

// Last resort for a long run without any break point: spaces are inserted by position alone,
// whatever the words are. It acts only if the generator's best fit comes out well below the
// maximum size; with sizes from 10 to 40 the threshold is 30.
void TextUtil::ReworkCJKSpacesUnsafe(engine::Text* text, const std::u16string& units) {
    const auto* rt = text->GetComponent<engine::RectTransform>();
    const engine::TextGenerationSettings settings =
        text->GetGenerationSettings(rt ? rt->rect().size() : Vector2{});
    engine::TextGenerator generator;
    generator.Populate(ToUtf8(units), settings);
    const int threshold = std::max(settings.resizeTextMinSize, settings.resizeTextMaxSize - 10);
    if (generator.fontSizeUsedForBestFit() >= threshold) return;
    if (units.find_first_of(u" \n\t") != std::u16string::npos ||
        units.find(u"</color>") != std::u16string::npos)
        return;
    std::u16string current = ToUtf16(text->text());
    const size_t count = units.size() / 15;
    for (size_t j = 1; j <= count; ++j) {
        // Positions refer to the growing string, so earlier spaces count: the first group has 15
        // units and the following ones 14. A run of 45 units gets spaces at 15, 30 and 45.
        const size_t at = 15 * j;
        if (at > current.size()) break;
        current.insert(at, 1, u' ');
    }
    text->SetText(ToUtf8(current));
}

// --- TextUtil: pending texts -----------------------------------------------------------------------

void TextUtil::Update() {
    std::vector<engine::Ref<engine::Text>> ready;
    // The lists are swapped into locals because SetText can add to the member lists during the
    // loop. Ready texts are handled before the check below, so a text that passes the check is
    // refitted in the next Update.
    ready.swap(textListReady);
    for (const auto& ref : ready)
        if (engine::Text* t = ref.Get()) {
            // A copy, since SetText replaces the string that the view would point into.
            const std::string current = t->text();
            SetText(t, current, t->resizeTextMaxSize(), t->resizeTextMinSize(), true, true, false);
        }
    std::vector<engine::Ref<engine::Text>> check;
    check.swap(textListNeedCheck);
    for (const auto& ref : check) {
        engine::Text* t = ref.Get();
        // Destroyed texts drop out of the queue here.
        if (!t) continue;
        const Vector2 size = GetSize(t->GetComponent<engine::RectTransform>());
        if (t->gameObject()->activeInHierarchy() && size.x > 0 && size.y > 0)
            textListReady.push_back(ref);
        else
            textListNotReady.push_back(ref);
    }
    // Texts that are inactive or still have an empty box go back and are checked again on the next
    // Update.
    for (auto& ref : textListNotReady) textListNeedCheck.push_back(ref);
    textListNotReady.clear();
}

namespace {
// The tables and load flags are static and outlive any TextUtil object, so they are hooked into
// the game's reset of statics.
const engine::RegisterReset textUtilReset(GameStatics(), "text measures", engine::ResetStage::State,
                                          [] { TextUtil::ResetStaticParams(); });
}  // namespace

}  // namespace farm
