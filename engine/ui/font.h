#pragma once
// Fonts: how text is measured, and, for fonts that can draw, the glyph images.
//
// FontMetrics measures one typeface at any size and style; sizes are in canvas units. A font that
// draws rasterises each glyph once per size and style into an atlas page; a page publishes its
// pixels as a new Texture only when glyphs were added since the last publication, so a page's
// texture is stable from frame to frame once its glyphs are in. FixedFont measures every code
// point with the same advance (size * advanceFactor) and draws nothing: the fake of the tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// One page of glyph cells (RGBA, white glyphs whose alpha is the coverage), filled in rows. Its
// pixels are held once: in the page while cells are being added, in the published texture after
// texture(). An Insert after publishing takes the pixels back from the texture when nothing else
// holds it, and copies them only when a frame still draws the published one.
class GlyphAtlasPage {
public:
    GlyphAtlasPage(int width, int height, std::string name);
    // Copies a w x h RGBA cell in; false when it does not fit. `uv` receives the normalised cell
    // rectangle (v down).
    bool Insert(int w, int h, const std::uint8_t* rgba, int pitchBytes, Rect& uv);
    // The page's pixels as a texture, published again (a new texture) only after an Insert.
    std::shared_ptr<const Texture> texture();
    int width() const { return m_Width; }
    int height() const { return m_Height; }

private:
    int m_Width, m_Height;
    std::string m_Name;
    std::vector<std::uint8_t> m_Pixels;  // empty while the published texture holds them
    int m_PenX = 0, m_PenY = 0, m_RowHeight = 0;
    std::shared_ptr<Texture> m_Texture;  // the published pixels; empty after an Insert
};

// Where a glyph's image is and how its cell sits: the cell's top-left corner is placed at the pen
// position on the line's top edge; its size is in canvas units at the requested size.
struct GlyphImage {
    std::shared_ptr<GlyphAtlasPage> page;
    Rect uv;
    float width = 0, height = 0;
};

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual const std::string& name() const = 0;
    // Distance from one line's top to the next line's top at spacing 1.
    virtual float LineHeight(int size, FontStyle style) = 0;
    // Distance from a line's top to its baseline.
    virtual float Ascent(int size, FontStyle style) = 0;
    virtual float Advance(char32_t codePoint, int size, FontStyle style) = 0;
    // Extra advance between two code points (negative pulls them together).
    virtual float Kerning(char32_t left, char32_t right, int size, FontStyle style) { return 0; }
    virtual bool HasGlyph(char32_t codePoint) { return true; }
    // The glyph's image; false when this font cannot draw it. `rasterScale` is the canvas scale
    // factor, so glyphs are rasterised at the pixel size they are shown at.
    virtual bool Glyph(char32_t codePoint, int size, FontStyle style, float rasterScale, GlyphImage& out) {
        return false;
    }
};

class FixedFont final : public FontMetrics {
public:
    explicit FixedFont(float advanceFactor = 0.5f, float lineHeightFactor = 1.0f, std::string name = "fixed")
        : m_Advance(advanceFactor), m_Line(lineHeightFactor), m_Name(std::move(name)) {}
    const std::string& name() const override { return m_Name; }
    float LineHeight(int size, FontStyle) override { return static_cast<float>(size) * m_Line; }
    float Ascent(int size, FontStyle) override { return static_cast<float>(size) * m_Line * 0.8f; }
    float Advance(char32_t, int size, FontStyle) override { return static_cast<float>(size) * m_Advance; }

private:
    float m_Advance, m_Line;
    std::string m_Name;
};

// The fonts of the platform.
class Fonts {
public:
    static constexpr const char* DEFAULT_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* CJK_FONT_PATH = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

    // DejaVu Sans; when it cannot be read, a fixed-advance font that lays out but draws nothing
    // (logged once).
    static std::shared_ptr<FontMetrics> Default();
    // Noto Sans CJK where installed, otherwise the default font.
    static std::shared_ptr<FontMetrics> Cjk();
    // Replaces the default font (tests, headless runs).
    static void SetDefault(std::shared_ptr<FontMetrics> font);
    // Starts reading the default font on a thread of its own; the first Default() (or any other
    // call here) waits for it, and what the reading logged is written then, on the waiting
    // thread. Nothing when the default font is there already or being read.
    static void OpenDefaultAhead();
};

}  // namespace engine
