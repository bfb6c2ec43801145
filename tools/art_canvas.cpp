/*
 * Implements the float RGBA canvas, its colour maths and the fonts' rendering. Drawing ends in
 * Image::Blend, which clips to the canvas and composites one pixel: FillPolygon and
 * FillSoftEllipse work out a coverage per pixel, FillEllipse goes through FillPolygon, and Draw
 * resamples with Resize first. Colours are straight-alpha floats, so Blend and Resize weight them
 * by alpha and divide it out again; Bytes turns them into 8 bits at the end. Both fonts turn SDL
 * surfaces into Images through FromSurface.
 */
#include "tools/art_canvas.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace farm_art {

namespace {

float Clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// A channel as the PNG stores it.
std::uint8_t Byte(float v) {
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    // Clamping first keeps the value in 0..255. An alpha below about 0.002 becomes 0, which is
    // what OpaqueBox tests.
    return static_cast<std::uint8_t>(Clamp01(v) * 255 + 0.5f);
}

// Whether the font has a glyph for every code point of the UTF-8 text (selectors aside).
bool AllProvided(TTF_Font* font, const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = 0;
        int extra = 0;
        // The lead byte's high bits tell how many continuation bytes follow (none, 1, 2 or 3); its
        // low bits start the code point. Any other lead byte is malformed and fails the whole
        // text.
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1f, extra = 1;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0f, extra = 2;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07, extra = 3;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails here, before the loop below would read
        // past it.
        if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
        // Each continuation byte adds six bits: E2 AD 90 goes 0x02, 0xAD, 0x2B50.
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3f);
        i += static_cast<std::size_t>(extra) + 1;
        if (cp == 0xFE0F || cp == 0x200D) continue;  // presentation selector, joiner
        if (!TTF_GlyphIsProvided32(font, cp)) return false;
    }
    return true;
}

// The caller still owns `surface`; only the converted copy is freed here. A failed conversion
// gives an empty Image.
Image FromSurface(SDL_Surface* surface) {
    Image out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return out;
    out = Image(rgba->w, rgba->h);
    const auto* bytes = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x) {
            // Rows lie `pitch` bytes apart, which can be more than 4 * w. RGBA32 means the bytes
            // come in r, g, b, a order on any endianness.
            const std::uint8_t* p = bytes + y * rgba->pitch + x * 4;
            out.At(x, y) = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
        }
    SDL_FreeSurface(rgba);
    return out;
}

// Hue, saturation and lightness, each in 0..1 for a colour in that range. (1, 0.5, 0) gives l =
// 0.5, s = 1 and h = 0.5 / 6 = 0.083.
void ToHsl(Rgba c, float& h, float& s, float& l) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    l = (mx + mn) / 2;
    // A grey has no hue, and `d` would be a zero divisor below.
    if (mx == mn) {
        h = s = 0;
        return;
    }
    const float d = mx - mn;
    s = l > 0.5f ? d / (2 - mx - mn) : d / (mx + mn);
    // Adding 6 when green is below blue keeps the hue positive: (1, 0, 0.5) gives -0.5 + 6 = 5.5,
    // then 0.917.
    if (mx == c.r)
        h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2;
    else
        h = (c.r - c.g) / d + 4;
    h /= 6;
}

// One channel of the hue wheel, between its low value `p` and high value `q`. A single wrap is
// enough because FromHsl passes a hue in 0..1 shifted by at most a third.
float HueChannel(float p, float q, float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0f / 6) return p + (q - p) * 6 * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
    return p;
}

Rgba FromHsl(float h, float s, float l, float a) {
    if (s == 0) return {l, l, l, a};
    // For h = 0.083, s = 1, l = 0.5 this gives q = 1 and p = 0, and the channels come out as (1,
    // 0.5, 0), the inverse of ToHsl.
    const float q = l < 0.5f ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
    return {HueChannel(p, q, h + 1.0f / 3), HueChannel(p, q, h), HueChannel(p, q, h - 1.0f / 3), a};
}

}  // namespace

Rgba Hex(const std::string& text, Rgba fallback) {
    // The length check leaves exactly three or four digit pairs, so `k` stays within `v`. With six
    // digits the alpha keeps its preset 255.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return fallback;
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k)
        if (std::sscanf(text.substr(i, 2).c_str(), "%2x", &v[k]) != 1) return fallback;
    return {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
}

Rgba Shade(Rgba c, float f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    // Above 1, the excess is the share of the way to white: a factor of 1.25 takes a channel of
    // 0.6 to 0.7, and 2 gives white.
    const float t = f - 1;
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

// Plain interpolation of all four channels, with no alpha weighting and no clamping of `t`. Tinted
// and Faded pass two colours of equal alpha, so the alpha comes through unchanged.
Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void Image::Blend(int x, int y, Rgba c, float coverage) {
    // Pixels off the canvas are dropped silently, so shapes and pictures may hang over its edges.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const float sa = Clamp01(c.a * coverage);
    if (sa <= 0) return;
    Rgba& d = At(x, y);
    const float oa = sa + d.a * (1 - sa);
    if (oa <= 0) return;
    // Each colour counts by its share of the resulting alpha. White at 0.5 over opaque black gives
    // 0.5 grey with alpha 1; over a clear pixel the old colour drops out and `c` stays undiluted
    // with alpha `sa`.
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
}

void Image::FillPolygon(const std::vector<Point>& outline, Rgba c) {
    if (outline.size() < 3) return;
    float minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
    for (const Point& p : outline) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(minX))),
              x1 = std::min(width - 1, static_cast<int>(std::ceil(maxX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY))),
              y1 = std::min(height - 1, static_cast<int>(std::ceil(maxY)));
    constexpr int N = 4;
    std::vector<float> crossings;
    // One counter per column from x0 to x1. An outline wholly beside the canvas makes x1 < x0, and
    // the max stops a negative size from wrapping to a huge one.
    std::vector<int> count(static_cast<std::size_t>(std::max(0, x1 - x0 + 1)));
    for (int y = y0; y <= y1; ++y) {
        std::fill(count.begin(), count.end(), 0);
        for (int sy = 0; sy < N; ++sy) {
            // Sample rows sit at 0.125, 0.375, 0.625 and 0.875 of the pixel.
            const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / N;
            crossings.clear();
            for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
                const Point a = outline[i], b = outline[j];
                // An edge counts when exactly one end lies below the sample row. A vertex the
                // outline passes through is therefore counted once, and a horizontal edge never
                // reaches the division.
                if ((a.y > py) != (b.y > py))
                    crossings.push_back(a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            // Sorted crossings pair up into the spans inside the outline (even-odd rule).
            for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
                for (int x = x0; x <= x1; ++x)
                    for (int sx = 0; sx < N; ++sx) {
                        const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / N;
                        if (px >= crossings[k] && px < crossings[k + 1])
                            ++count[static_cast<std::size_t>(x - x0)];
                    }
        }
        // Blending waits until all samples are counted, so a translucent colour lands once per
        // pixel; 8 hits of 16 give a coverage of 0.5.
        for (int x = x0; x <= x1; ++x)
            if (const int n = count[static_cast<std::size_t>(x - x0)])
                Blend(x, y, c, static_cast<float>(n) / (N * N));
    }
}

void Image::FillSoftEllipse(float cx, float cy, float rx, float ry, Rgba c, float inner) {
    for (int y = std::max(0, static_cast<int>(cy - ry)); y <= std::min(height - 1, static_cast<int>(cy + ry));
         ++y)
        for (int x = std::max(0, static_cast<int>(cx - rx));
             x <= std::min(width - 1, static_cast<int>(cx + rx)); ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx,
                        dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            // Distance from the centre in radii: 1 is the rim. With `inner` 0.4, a pixel at 0.7
            // gets 1 - 0.3 / 0.6 = 0.5.
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1) continue;
            Blend(x, y, c, d <= inner ? 1 : 1 - (d - inner) / (1 - inner));
        }
}

void Image::FillEllipse(float cx, float cy, float rx, float ry, Rgba c) {
    std::vector<Point> outline;
    // A 48-sided polygon, to get FillPolygon's smooth edges. Its sides fall short of the true
    // curve by about 0.2% of the radius, 0.1 px at 45 px.
    for (int i = 0; i < 48; ++i) {
        const float t = static_cast<float>(i) * 6.2831853f / 48;
        outline.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    FillPolygon(outline, c);
}

void Image::Draw(const Image& src, float x, float y, float scale, float alpha) {
    if (src.Empty() || scale <= 0) return;
    // Sizes round to whole pixels but never to 0, so a tiny scale still leaves one pixel. The
    // position is rounded too, so pictures land on the pixel grid.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.width) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.height) * scale)));
    const Image scaled = (w == src.width && h == src.height) ? src : Resize(src, w, h);
    const int ox = static_cast<int>(std::lround(x)), oy = static_cast<int>(std::lround(y));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) Blend(ox + i, oy + j, scaled.At(i, j), alpha);
}

std::vector<std::uint8_t> Image::Bytes() const {
    std::vector<std::uint8_t> out(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Rgba& p = pixels[i];
        out[i * 4 + 0] = Byte(p.r);
        out[i * 4 + 1] = Byte(p.g);
        out[i * 4 + 2] = Byte(p.b);
        out[i * 4 + 3] = Byte(p.a);
    }
    return out;
}

Image Resize(const Image& src, int w, int h) {
    Image out(w, h);
    if (src.Empty() || w <= 0 || h <= 0) return out;
    const float fx = static_cast<float>(src.width) / static_cast<float>(w);
    const float fy = static_cast<float>(src.height) / static_cast<float>(h);
    for (int y = 0; y < h; ++y) {
        const float sy0 = static_cast<float>(y) * fy, sy1 = sy0 + fy;
        for (int x = 0; x < w; ++x) {
            const float sx0 = static_cast<float>(x) * fx, sx1 = sx0 + fx;
            float r = 0, g = 0, b = 0, a = 0, total = 0;
            // Averaging applies only when neither side grows; otherwise the bilinear branch
            // handles both axes.
            if (fx >= 1 && fy >= 1) {  // shrinking: average the covered source pixels
                for (int sy = static_cast<int>(sy0);
                     sy < std::min(src.height, static_cast<int>(std::ceil(sy1))); ++sy) {
                    // The weight is the overlap of a source row with the output pixel's span. From
                    // 3 rows to 2, the first output row covers 0..1.5 and takes weights 1 and 0.5.
                    const float wy =
                        std::min(sy1, static_cast<float>(sy + 1)) - std::max(sy0, static_cast<float>(sy));
                    for (int sx = static_cast<int>(sx0);
                         sx < std::min(src.width, static_cast<int>(std::ceil(sx1))); ++sx) {
                        const float wx =
                            std::min(sx1, static_cast<float>(sx + 1)) - std::max(sx0, static_cast<float>(sx));
                        const float wgt = wx * wy;
                        const Rgba& p = src.At(sx, sy);
                        // Weighting by alpha keeps the colour of transparent pixels from bleeding
                        // into the edges.
                        r += p.r * p.a * wgt, g += p.g * p.a * wgt, b += p.b * p.a * wgt, a += p.a * wgt;
                        total += wgt;
                    }
                }
            } else {  // growing: bilinear
                // The half-pixel shifts line up pixel centres: when doubling, x = 1 reads source
                // position 0.25. The max holds the first pixel at 0 instead of -0.25.
                const float cx = std::max(0.0f, (static_cast<float>(x) + 0.5f) * fx - 0.5f);
                const float cy = std::max(0.0f, (static_cast<float>(y) + 0.5f) * fy - 0.5f);
                const int ix = std::min(src.width - 1, static_cast<int>(cx)),
                          iy = std::min(src.height - 1, static_cast<int>(cy));
                const int jx = std::min(src.width - 1, ix + 1), jy = std::min(src.height - 1, iy + 1);
                const float tx = cx - static_cast<float>(ix), ty = cy - static_cast<float>(iy);
                const Rgba* q[4] = {&src.At(ix, iy), &src.At(jx, iy), &src.At(ix, jy), &src.At(jx, jy)};
                const float wq[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
                for (int k = 0; k < 4; ++k) {
                    r += q[k]->r * q[k]->a * wq[k], g += q[k]->g * q[k]->a * wq[k],
                        b += q[k]->b * q[k]->a * wq[k];
                    a += q[k]->a * wq[k];
                    total += wq[k];
                }
            }
            // The sums hold colour times alpha, so dividing by `a` makes it straight again. Fully
            // clear pixels keep their zero default.
            if (total > 0 && a > 0) out.At(x, y) = {r / a, g / a, b / a, a / total};
        }
    }
    return out;
}

Image Tinted(const Image& src, Rgba tint, float amount) {
    float th = 0, ts = 0, tl = 0;
    ToHsl(tint, th, ts, tl);
    Image out = src;
    for (Rgba& p : out.pixels) {
        float h = 0, s = 0, l = 0;
        ToHsl(p, h, s, l);
        // Lightness is 60% the pixel's and 40% the tint's, so a tint of lightness 0.5 maps black
        // to 0.2 and white to 0.8 and shading survives. The cap matters for very light tints.
        const Rgba t = FromHsl(th, std::max(ts * 0.9f, s), std::min(0.92f, l * 0.6f + tl * 0.4f), p.a);
        p = Mix(p, t, amount);
    }
    return out;
}

Image Faded(const Image& src, Rgba toward, float amount) {
    Image out = src;
    for (Rgba& p : out.pixels) {
        const float l = 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
        // Brightness scales `toward` from 0.4 for black to 1.4 for white. A channel may pass 1
        // here; Byte clamps it on export.
        const Rgba grey{toward.r * (0.4f + l), toward.g * (0.4f + l), toward.b * (0.4f + l), p.a};
        p = Mix(p, grey, amount);
    }
    return out;
}

Image Trimmed(const Image& src) {
    int x0 = src.width, y0 = src.height, x1 = -1, y1 = -1;
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            if (src.At(x, y).a > 0.02f)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < x0) return {};
    Image out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.At(x - x0, y - y0) = src.At(x, y);
    return out;
}

std::optional<PixelBox> OpaqueBox(const Image& src) {
    // The box starts inside out, so the first hit sets all four sides and no hit leaves x1 at -1.
    int x0 = src.width, y0 = src.height, x1 = -1, y1 = -1;
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            if (Byte(src.At(x, y).a) > 0)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < x0) return std::nullopt;
    return PixelBox{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Image Mirrored(const Image& src) {
    Image out(src.width, src.height);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) out.At(src.width - 1 - x, y) = src.At(x, y);
    return out;
}

EmojiFont::EmojiFont(const std::string& path) {
    if (TTF_WasInit() == 0) TTF_Init();
    // The colour font holds one bitmap size; SDL_ttf picks it whatever size is asked.
    m_Font = TTF_OpenFont(path.c_str(), 109);
}

EmojiFont::~EmojiFont() {
    if (m_Font) TTF_CloseFont(m_Font);
}

const Image& EmojiFont::Glyph(const std::string& utf8) {
    // Failures are cached as empty Images too. The returned reference stays valid as long as the
    // EmojiFont, since a std::map does not move its entries.
    if (auto it = m_Cache.find(utf8); it != m_Cache.end()) return it->second;
    Image glyph;
    if (m_Font && !utf8.empty() && AllProvided(m_Font, utf8)) {
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(m_Font, utf8.c_str(), SDL_Color{255, 255, 255, 255})) {
            glyph = Trimmed(FromSurface(s));
            SDL_FreeSurface(s);
        }
    }
    return m_Cache.emplace(utf8, std::move(glyph)).first->second;
}

TextFont::TextFont(const std::string& path, int size) {
    if (TTF_WasInit() == 0) TTF_Init();
    m_Font = TTF_OpenFont(path.c_str(), size);
}

TextFont::~TextFont() {
    if (m_Font) TTF_CloseFont(m_Font);
}

Image TextFont::Render(const std::string& text, Rgba color) {
    if (!m_Font || text.empty()) return {};
    // The colour's alpha is ignored. The result is not trimmed, unlike an emoji glyph.
    const SDL_Color c{static_cast<Uint8>(color.r * 255), static_cast<Uint8>(color.g * 255),
                      static_cast<Uint8>(color.b * 255), 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(m_Font, text.c_str(), c);
    if (!s) return {};
    Image out = FromSurface(s);
    SDL_FreeSurface(s);
    return out;
}

// `g` scaled to fit a box of `box` pixels, centred at (cx, cy).
void Centre(Image& canvas, const Image& g, float cx, float cy, float box) {
    if (g.Empty()) return;
    // The longer side becomes `box`: a 100 x 50 glyph in a box of 54 is drawn 54 x 27.
    const float scale = box / static_cast<float>(std::max(g.width, g.height));
    canvas.Draw(g, cx - static_cast<float>(g.width) * scale / 2,
                cy - static_cast<float>(g.height) * scale / 2, scale);
}

const Image& Glyph(EmojiFont& emoji, const char* text) {
    const Image& g = emoji.Glyph(text);
    // Printed on each call for a missing glyph, cached or not.
    if (g.Empty()) std::fprintf(stderr, "farm-art: the emoji font has no picture for \"%s\"\n", text);
    return g;
}

}  // namespace farm_art
