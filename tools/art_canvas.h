#pragma once
// RGBA pictures and the drawing operations of farm-art: polygons with soft edges, alpha
// compositing, area-averaged scaling, tinting and emoji glyphs from a colour font.

#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace farm_art {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied), 0..1
};

Rgba Hex(const std::string& text, Rgba fallback = {0.5f, 0.5f, 0.5f, 1});
Rgba Shade(Rgba c, float factor);  // darker below 1, lighter above
Rgba Mix(Rgba a, Rgba b, float t);

struct Point {
    float x = 0, y = 0;
};

// A rectangle of whole pixels, from the picture's top-left.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelBox&) const = default;
};

class Image {
public:
    Image() = default;
    Image(int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
    int width = 0, height = 0;
    std::vector<Rgba> pixels;  // rows top to bottom

    bool Empty() const { return width <= 0 || height <= 0; }
    Rgba& At(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    const Rgba& At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    // Source-over compositing of one pixel; `coverage` scales the colour's alpha.
    void Blend(int x, int y, Rgba c, float coverage = 1);
    // A polygon (any simple outline, pixel coordinates, y down) filled with 4x4 samples a pixel.
    void FillPolygon(const std::vector<Point>& outline, Rgba c);
    // A soft ellipse: full alpha inside `inner` of the radius, fading to 0 at the rim.
    void FillSoftEllipse(float cx, float cy, float rx, float ry, Rgba c, float inner = 0.4f);
    void FillEllipse(float cx, float cy, float rx, float ry, Rgba c);
    // Draws `src` scaled by `scale` with its top-left at (x, y).
    void Draw(const Image& src, float x, float y, float scale = 1, float alpha = 1);
    // The 8-bit RGBA bytes for a PNG writer.
    std::vector<std::uint8_t> Bytes() const;
};

// `src` shrunk or grown to w x h by area averaging (premultiplied, so edges stay clean).
Image Resize(const Image& src, int w, int h);
// Hue and saturation of `tint` over the picture's own lightness; alpha unchanged.
Image Tinted(const Image& src, Rgba tint, float amount = 0.85f);
// Desaturated and darkened toward `toward` (a withered or unripe look).
Image Faded(const Image& src, Rgba toward, float amount);
// The rectangle of pixels with alpha, cut out.
Image Trimmed(const Image& src);
// The rectangle of the pixels whose alpha is above 0 as the PNG stores it (8 bits); none for a
// wholly transparent picture.
std::optional<PixelBox> OpaqueBox(const Image& src);
// The same picture mirrored left to right.
Image Mirrored(const Image& src);

// Glyphs of the colour emoji font, rendered once each at the font's bitmap size.
class EmojiFont {
public:
    explicit EmojiFont(const std::string& path);
    ~EmojiFont();
    bool ok() const { return m_Font != nullptr; }
    // The glyph trimmed to its pixels; empty when the font has no picture for the text.
    const Image& Glyph(const std::string& utf8);

private:
    TTF_Font* m_Font = nullptr;
    std::map<std::string, Image> m_Cache;
};

// `g` scaled to fit a box of `box` pixels, centred at (cx, cy); nothing for an empty glyph.
void Centre(Image& canvas, const Image& g, float cx, float cy, float box);
// The font's glyph for `text`; a missing one is reported on stderr and comes back empty.
const Image& Glyph(EmojiFont& emoji, const char* text);

// Plain text in one colour (labels of the contact sheet).
class TextFont {
public:
    TextFont(const std::string& path, int size);
    ~TextFont();
    bool ok() const { return m_Font != nullptr; }
    Image Render(const std::string& text, Rgba color);

private:
    TTF_Font* m_Font = nullptr;
};

}  // namespace farm_art
