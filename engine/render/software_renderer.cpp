/*
 * Draws a DrawList on the CPU into an RGBA surface with straight alpha. Render sizes and clears
 * the surface, then takes the quads in list order, cuts each to its clip range and passes it to
 * Fill. Fill picks the rectangle filler or splits the quad into two triangles; both reduce the
 * shape to horizontal spans, which QuadPainter draws as a solid colour or through a sampling loop
 * chosen per span. Colours travel premultiplied until Blend writes them to the surface. TexelsOf
 * keeps premultiplied, bordered texture copies between frames, and ReadPixels copies out the
 * result of the last Render.
 */
#include "engine/render/software_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int EVICT_EVERY_FRAMES = 120;
// Texel coordinates in 32.32 fixed point: a span of any length drifts by far less than a texel.
constexpr int FRACTION_BITS = 32;
// Must stay equal to 2^FRACTION_BITS: TexelX and TexelY scale by it, while the sampling loops
// shift by FRACTION_BITS.
constexpr double ONE = 4294967296.0;  // 2^32
// Selects bytes 0 and 2 of a pixel, leaving 8 free bits above each so that two channels can be
// multiplied at once.
constexpr std::uint32_t LANES = 0x00FF00FFu;

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(mathf::Clamp01(v) * 255.0f));
}

// Red goes in the lowest byte and alpha in the highest. The arguments are not masked, so each must
// already be in 0..255.
std::uint32_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

// memcpy avoids an unaligned or aliasing read through the byte pointer. The value has the
// machine's byte order, so alpha is both d[3] and the top byte only on a little-endian machine.
std::uint32_t Load(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void Store(std::uint8_t* p, std::uint32_t v) {
    std::memcpy(p, &v, 4);
}

// Two 8-bit lanes (0x00XX00YY) times f / 255, rounded; f in 0..255.
std::uint32_t ScaleLanes(std::uint32_t lanes, std::uint32_t f) {
    // A lane peaks at 255 * 255 + 128 = 65153, so nothing carries into its neighbour. Adding t >>
    // 8 before the final shift turns a division by 256 into one by 255: 200 * 128 + 128 = 25728,
    // plus 100 is 25828, and >> 8 gives 100.
    std::uint32_t t = lanes * f + 0x00800080u;
    return ((t + ((t >> 8) & LANES)) >> 8) & LANES;
}

// Pixels whose centres lie in [lo, hi).
int FirstPixel(float lo) {
    // Used for both ends of a range, so shapes that meet at an edge neither overlap nor leave a
    // gap: an edge at 2.5 gives 2 and one at 2.6 gives 3, whether it starts one shape or ends the
    // other.
    return static_cast<int>(std::ceil(lo - 0.5f));
}

// Twice the signed area of triangle a, b, p. Its sign tells which side of a-b the point is on:
// (0,0), (4,0), (0,3) gives 12.
float Edge(Vector2 a, Vector2 b, Vector2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// The exact blend of a premultiplied source over a surface pixel that is not opaque (straight
// alpha on the surface).
void BlendExact(std::uint8_t* d, std::uint32_t s) {
    const float a = static_cast<float>(s >> 24) / 255.0f;
    const float da = d[3] / 255.0f;
    const float keep = da * (1 - a);
    const float outA = a + keep;
    // Source and surface are both fully transparent: there is no colour to compute and the
    // division below would be by zero.
    if (outA <= 0) return;
    for (int c = 0; c < 3; ++c) {
        const float src = static_cast<float>((s >> (8 * c)) & 0xFF) / 255.0f;
        // The source is already multiplied by its alpha and the surface colour is not, so only the
        // latter is weighted by `keep`. Dividing by outA makes the sum straight again: source
        // (128, 0, 0, 128) over an empty pixel stores red 255 with alpha 128.
        d[c] = ToByte((src + d[c] / 255.0f * keep) / outA);
    }
    d[3] = ToByte(outA);
}

// A premultiplied source over one surface pixel.
inline void Blend(std::uint8_t* d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return;
    // At full alpha the premultiplied and straight forms are the same, so the source can be stored
    // as it is.
    if (a == 255) {
        Store(d, s);
        return;
    }
    const std::uint32_t dst = Load(d);
    if ((dst >> 24) != 255) {
        BlendExact(d, s);
        return;
    }
    // Over an opaque pixel: s + d * (1 - a). A premultiplied source has no channel above its
    // alpha, so no channel of the sum passes 255.
    const std::uint32_t f = 255 - a;
    // The alpha lane gives a + (255 - a) = 255, so an opaque pixel stays opaque and later quads
    // can use this path too. For a colour channel, 100 with alpha 128 over 200 gives 100 + 100 =
    // 200.
    Store(d, s + (ScaleLanes(dst & LANES, f) | (ScaleLanes((dst >> 8) & LANES, f) << 8)));
}

// How a quad's texels become its colour: tint (channel factors 0..256 of colour times alpha),
// grey, lighten toward `light` by `k` (0..256).
struct Shader {
    std::uint32_t fr = 256, fg = 256, fb = 256, fa = 256;
    bool gray = false;
    bool lighten = false;
    std::uint32_t lr = 255, lg = 255, lb = 255, k = 0;
    // True when Apply would return the texel unchanged, which lets QuadPainter pick a loop that
    // leaves the call out.
    bool plain() const { return fr == 256 && fg == 256 && fb == 256 && fa == 256 && !gray && !lighten; }

    std::uint32_t Apply(std::uint32_t t) const {
        std::uint32_t r = t & 0xFF, g = (t >> 8) & 0xFF, b = (t >> 16) & 0xFF, a = t >> 24;
        // The weights add up to 256, so white stays 255 and full red becomes 77. Working on
        // premultiplied channels keeps the grey no higher than alpha.
        if (gray) r = g = b = (77 * r + 150 * g + 29 * b + 128) >> 8;
        r = (r * fr) >> 8;
        g = (g * fg) >> 8;
        b = (b * fb) >> 8;
        a = (a * fa) >> 8;
        if (lighten) {
            auto toward = [&](std::uint32_t c, std::uint32_t l) {
                // The light colour is premultiplied by the already tinted alpha, so this must
                // follow the tint. With l = 255, a = 128, c = 20 and k = 128 the target is 128 and
                // the result 20 + 108 * 128 / 256 = 74. The arithmetic is signed because the
                // target may be darker than c.
                const int target = static_cast<int>((l * a + 127) / 255);
                return static_cast<std::uint32_t>(
                    static_cast<int>(c) + ((target - static_cast<int>(c)) * static_cast<int>(k)) / 256);
            };
            r = toward(r, lr);
            g = toward(g, lg);
            b = toward(b, lb);
        }
        // Holds each channel to its alpha, the condition under which Blend can add without
        // saturating.
        return Pack(std::min(r, a), std::min(g, a), std::min(b, a), a);
    }
};

std::uint32_t Factor(float v) {
    return static_cast<std::uint32_t>(std::lround(mathf::Clamp01(v) * 256.0f));
}

Shader ShaderOf(const DrawQuad& q) {
    Shader s;
    // Texels are premultiplied, so fading one means scaling its colour as well as its alpha. That
    // is why the colour factors below include `a`.
    const float a = mathf::Clamp01(q.color.a);
    s.fr = Factor(q.color.r * a);
    s.fg = Factor(q.color.g * a);
    s.fb = Factor(q.color.b * a);
    s.fa = Factor(a);
    s.gray = q.material == DrawMaterial::Grayscale;
    // The alpha of `lighten` is the strength of the effect, not a transparency; zero turns it off.
    if (q.lighten.a > 0) {
        s.lighten = true;
        s.k = Factor(q.lighten.a);
        s.lr = ToByte(q.lighten.r);
        s.lg = ToByte(q.lighten.g);
        s.lb = ToByte(q.lighten.b);
    }
    return s;
}

// The premultiplied colour of an untextured quad.
std::uint32_t SolidColor(const DrawQuad& q) {
    const float a = mathf::Clamp01(q.color.a);
    float r = mathf::Clamp01(q.color.r) * a, g = mathf::Clamp01(q.color.g) * a,
          b = mathf::Clamp01(q.color.b) * a;
    // The same step as Shader::Apply's lighten, in floats: the target is premultiplied by the
    // quad's alpha before mixing, so lightening does not change coverage.
    if (q.lighten.a > 0) {
        const float k = mathf::Clamp01(q.lighten.a);
        r += (mathf::Clamp01(q.lighten.r) * a - r) * k;
        g += (mathf::Clamp01(q.lighten.g) * a - g) * k;
        b += (mathf::Clamp01(q.lighten.b) * a - b) * k;
    }
    const std::uint32_t ab = ToByte(a);
    return Pack(std::min<std::uint32_t>(ToByte(r), ab), std::min<std::uint32_t>(ToByte(g), ab),
                std::min<std::uint32_t>(ToByte(b), ab), ab);
}

// One run of pixels of a quad: `n` pixels from `row`, texel coordinates (32.32, in texels) at
// the first pixel's centre and their step per pixel.
struct Span {
    // Points at the first pixel of the run, not at the start of the surface row.
    std::uint8_t* row;
    int n;
    std::int64_t tx, ty, dtx, dty;
};

constexpr std::uint64_t WIDE_LANES = 0x00FF00FF00FF00FFull;
// Half a texel in 32.32: the distance from a texel's corner to its centre.
constexpr std::int64_t HALF_TEXEL = std::int64_t{1} << (FRACTION_BITS - 1);

// Gives each channel a 16-bit lane of its own, in the same order: 0x44332211 becomes
// 0x0044003300220011.
std::uint64_t Widen(std::uint32_t p) {
    const std::uint64_t v = p;
    return (v & 0xFF) | ((v & 0xFF00) << 8) | ((v & 0xFF0000) << 16) | ((v & 0xFF000000) << 24);
}
// Undoes Widen. The high byte of each lane must be zero, because neighbouring lanes are folded
// together with an OR; the bilinear code masks with WIDE_LANES first.
std::uint32_t Narrow(std::uint64_t v) {
    const std::uint64_t x = v | (v >> 8);
    return static_cast<std::uint32_t>((x & 0xFFFF) | ((x >> 16) & 0xFFFF0000));
}

// `CLAMP`: coordinates may leave the texture (and its border), so indexes are clamped; without
// it the caller has checked that the whole span stays inside. `ROW`: the span runs along one
// texel row (its texel y does not change).
template <bool BILINEAR, bool PLAIN, bool CLAMP, bool ROW>
void DrawTextured(const Span& span, const SoftwareRenderer::Premultiplied& tex, const Shader& shader) {
    const int w = tex.width, h = tex.height;
    const std::size_t stride = static_cast<std::size_t>(tex.stride);
    // Indexes of the bordered texture: texel (x, y) is at (y + 1) * stride + x + 1.
    auto column = [w](int x) { return static_cast<std::size_t>((CLAMP ? std::clamp(x, -1, w) : x) + 1); };
    auto line = [h, stride](int y) {
        return static_cast<std::size_t>((CLAMP ? std::clamp(y, -1, h) : y) + 1) * stride;
    };
    std::int64_t tx = span.tx, ty = span.ty;
    std::uint8_t* d = span.row;
    if constexpr (!BILINEAR) {
        const std::uint32_t* texels = tex.texels.data();
        // The right shift rounds toward minus infinity, so -0.25 becomes texel -1, which is the
        // border, and not texel 0.
        const std::size_t rowStart = line(static_cast<int>(ty >> FRACTION_BITS));
        for (int i = 0; i < span.n; ++i, d += 4, tx += span.dtx) {
            const std::size_t r = ROW ? rowStart : line(static_cast<int>(ty >> FRACTION_BITS));
            const std::uint32_t t = texels[r + column(static_cast<int>(tx >> FRACTION_BITS))];
            if constexpr (!ROW) ty += span.dty;
            // An all-zero texel adds nothing whatever the shader does, so shading and blending are
            // skipped.
            if (t == 0) continue;
            Blend(d, PLAIN ? t : shader.Apply(t));
        }
    } else {
        // Texel centres lie at half texels: weights between the two neighbours on each axis, with
        // 8 bits, all four channels of a texel in one 64-bit product.
        const std::uint64_t* wide = tex.wide.data();
        // After moving back half a texel, the whole part names the upper neighbour and the
        // fraction is the weight of the lower one: 2.25 becomes 1.75, so rows 1 and 2 are mixed
        // with weight 192 of 256 on row 2.
        const std::int64_t sy0 = ty - HALF_TEXEL;
        const std::size_t rowA = line(static_cast<int>(sy0 >> FRACTION_BITS));
        const std::size_t rowB = rowA + stride;
        const std::uint64_t ay0 = static_cast<std::uint64_t>(sy0 >> (FRACTION_BITS - 8)) & 0xFF;
        for (int i = 0; i < span.n; ++i, d += 4, tx += span.dtx) {
            std::size_t ra = rowA, rb = rowB;
            std::uint64_t ay = ay0;
            if constexpr (!ROW) {
                const std::int64_t sy = ty - HALF_TEXEL;
                const int y0 = static_cast<int>(sy >> FRACTION_BITS);
                ra = line(y0);
                rb = line(y0 + 1);
                ay = static_cast<std::uint64_t>(sy >> (FRACTION_BITS - 8)) & 0xFF;
                ty += span.dty;
            }
            const std::int64_t sx = tx - HALF_TEXEL;
            const int x0 = static_cast<int>(sx >> FRACTION_BITS);
            const std::size_t xa = column(x0), xb = CLAMP ? column(x0 + 1) : xa + 1;
            const std::uint64_t p00 = wide[ra + xa], p10 = wide[ra + xb], p01 = wide[rb + xa],
                                p11 = wide[rb + xb];
            if ((p00 | p10 | p01 | p11) == 0) continue;
            std::uint32_t t;
            // The weights add up to 256, so four equal texels would mix to the same value; the
            // products can be skipped.
            if (p00 == p10 && p00 == p01 && p00 == p11) {
                t = Narrow(p00);
            } else {
                const std::uint64_t ax = static_cast<std::uint64_t>(sx >> (FRACTION_BITS - 8)) & 0xFF;
                // A lane peaks at 255 * 256 = 65280 and so fits its 16 bits. The mask drops the
                // low bits that the shift brings down from the lane above. Texels 100 and 200 with
                // ax = 64 give (19200 + 12800) >> 8 = 125.
                const std::uint64_t top = ((p00 * (256 - ax) + p10 * ax) >> 8) & WIDE_LANES;
                const std::uint64_t bottom = ((p01 * (256 - ax) + p11 * ax) >> 8) & WIDE_LANES;
                t = Narrow(((top * (256 - ay) + bottom * ay) >> 8) & WIDE_LANES);
            }
            Blend(d, PLAIN ? t : shader.Apply(t));
        }
    }
}

using DrawFn = void (*)(const Span&, const SoftwareRenderer::Premultiplied&, const Shader&);

// Turns the two run-time flags into template arguments, so the tests on them are settled outside
// the pixel loop.
template <bool BILINEAR, bool PLAIN>
DrawFn Pick(bool clamp, bool row) {
    if (clamp)
        return row ? &DrawTextured<BILINEAR, PLAIN, true, true> : &DrawTextured<BILINEAR, PLAIN, true, false>;
    return row ? &DrawTextured<BILINEAR, PLAIN, false, true> : &DrawTextured<BILINEAR, PLAIN, false, false>;
}

// `color` is premultiplied. An opaque one needs nothing from the surface and is written without
// reading it.
void DrawSolid(std::uint8_t* row, int n, std::uint32_t color) {
    if ((color >> 24) == 255) {
        for (int i = 0; i < n; ++i) Store(row + 4 * i, color);
        return;
    }
    for (int i = 0; i < n; ++i) Blend(row + 4 * i, color);
}

// Draws the spans of one quad: textured through the filter and shader, or solid.
class QuadPainter {
public:
    // A null `tex` selects solid drawing: the colour is computed once here, and the texel fields
    // of the spans go unused.
    QuadPainter(const DrawQuad& q, const SoftwareRenderer::Premultiplied* tex, TextureFilter filter)
        : m_Tex(tex),
          m_Shader(ShaderOf(q)),
          m_Solid(tex ? 0 : SolidColor(q)),
          m_Bilinear(filter == TextureFilter::Bilinear) {}
    // The texel coordinates of a texture coordinate, in 32.32 fixed point.
    std::int64_t TexelX(double u) const { return std::llround(u * (m_Tex ? m_Tex->width : 0) * ONE); }
    // The mapping has no offset, so the fillers use it for steps per pixel as well as for
    // positions. With a height of 64, 0.5 becomes texel 32.0.
    std::int64_t TexelY(double v) const { return std::llround(v * (m_Tex ? m_Tex->height : 0) * ONE); }
    void operator()(const Span& span) const {
        if (span.n <= 0) return;
        if (!m_Tex) {
            DrawSolid(span.row, span.n, m_Solid);
            return;
        }
        // The span stays inside the bordered texture when both its ends do (coordinates are
        // linear along it): then no index needs clamping.
        const std::int64_t lastX = span.tx + span.dtx * (span.n - 1),
                           lastY = span.ty + span.dty * (span.n - 1);
        // Tests the coordinate the loop will really index with. Bilinear also reads the next
        // texel, which the upper bound allows for: at width 4 the left index is at most 3 and its
        // neighbour 4 is the border column. Steps are integers, so lastX and lastY are exactly
        // what the loop reaches.
        const std::int64_t shift = m_Bilinear ? HALF_TEXEL : 0;
        auto within = [shift](std::int64_t a, std::int64_t b, int size) {
            const std::int64_t lo = -(std::int64_t{1} << FRACTION_BITS),
                               hi = std::int64_t{size} << FRACTION_BITS;
            return std::min(a, b) - shift >= lo && std::max(a, b) - shift < hi;
        };
        const bool clamp = !within(span.tx, lastX, m_Tex->width) || !within(span.ty, lastY, m_Tex->height);
        const bool row = span.dty == 0;
        const bool plain = m_Shader.plain();
        const DrawFn draw = m_Bilinear
                                ? (plain ? Pick<true, true>(clamp, row) : Pick<true, false>(clamp, row))
                                : (plain ? Pick<false, true>(clamp, row) : Pick<false, false>(clamp, row));
        draw(span, *m_Tex, m_Shader);
    }

private:
    // Borrowed from the renderer's texture cache, so the entry must outlive the painter; Fill
    // keeps the painter for one quad only.
    const SoftwareRenderer::Premultiplied* m_Tex;
    Shader m_Shader;
    std::uint32_t m_Solid;
    bool m_Bilinear;
};

// Needs corners 0-1 to be horizontal, 0-3 to be vertical, and both lengths to be nonzero, since
// they are divisors below; Fill checks this before calling.
void FillAxisAligned(const DrawQuad& q, const QuadPainter& paint, const SoftwareRenderer::PixelRange& range,
                     std::uint8_t* pixels, int stride) {
    const Vector2* c = q.corners;
    const float left = std::min(c[0].x, c[1].x), right = std::max(c[0].x, c[1].x);
    const float top = std::min(c[0].y, c[3].y), bottom = std::max(c[0].y, c[3].y);
    const int x0 = std::max(range.x0, FirstPixel(left)), x1 = std::min(range.x1, FirstPixel(right));
    const int y0 = std::max(range.y0, FirstPixel(top)), y1 = std::min(range.y1, FirstPixel(bottom));
    if (x0 >= x1 || y0 >= y1) return;
    // Signed on purpose, so that a mirrored quad samples backwards. With u from 0 to 1 and corners
    // at x 10 and 20, pixel 10 gets 0.05; with the corners swapped, du is -0.1 and the same pixel
    // gets 0.95.
    const double du = static_cast<double>(q.uv.width) / (static_cast<double>(c[1].x) - c[0].x);
    const double dv = static_cast<double>(q.uv.height) / (static_cast<double>(c[3].y) - c[0].y);
    const std::int64_t tx = paint.TexelX(q.uv.x + (x0 + 0.5 - c[0].x) * du);
    const std::int64_t dtx = paint.TexelX(du);
    for (int y = y0; y < y1; ++y) {
        // Computed afresh for each row, so no error builds up down the quad; tx and its step are
        // the same for all rows.
        const std::int64_t ty = paint.TexelY(q.uv.y + (y + 0.5 - c[0].y) * dv);
        paint({pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                         static_cast<std::size_t>(x0)) *
                            4,
               x1 - x0, tx, ty, dtx, 0});
    }
}

// One triangle, row by row: each row's run of covered pixel centres is found from the edges'
// crossings and checked exactly at its ends, so coverage is the top-left rule's.
void FillTriangle(const Vector2 pts[3], const Vector2 uvs[3], const QuadPainter& paint,
                  const SoftwareRenderer::PixelRange& range, std::uint8_t* pixels, int stride) {
    Vector2 p[3] = {pts[0], pts[1], pts[2]};
    Vector2 uv[3] = {uvs[0], uvs[1], uvs[2]};
    float area = Edge(p[0], p[1], p[2]);
    // A degenerate or non-finite triangle has no usable interior, and `area` is a divisor later.
    if (area == 0 || !std::isfinite(area)) return;
    // Puts either winding into the one order where the interior is positive. Texture coordinates
    // must be swapped with their vertices.
    if (area < 0) {
        std::swap(p[1], p[2]);
        std::swap(uv[1], uv[2]);
        area = -area;
    }
    // Top-left rule (y down, interior where the edge functions are positive): a pixel centre on
    // an edge belongs to the triangle only for a top edge (horizontal, going right) or a left
    // edge (going up).
    auto topLeft = [](Vector2 a, Vector2 b) { return (a.y == b.y && b.x > a.x) || b.y < a.y; };
    // Edge i is the one opposite vertex i, so w[i] / area is the weight of vertex i in the
    // interpolation below.
    const Vector2 ea[3] = {p[1], p[2], p[0]}, eb[3] = {p[2], p[0], p[1]};
    // The two halves of a quad run along their shared diagonal in opposite directions, so only one
    // of them owns the centres on it. Otherwise a translucent quad would blend those pixels twice.
    const bool tl[3] = {topLeft(ea[0], eb[0]), topLeft(ea[1], eb[1]), topLeft(ea[2], eb[2])};
    // Stops at the first edge that fails, so `w` is complete only when this returns true.
    auto inside = [&](int x, int y, float w[3]) {
        const Vector2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        for (int i = 0; i < 3; ++i) {
            w[i] = Edge(ea[i], eb[i], centre);
            if (w[i] < 0 || (w[i] == 0 && !tl[i])) return false;
        }
        return true;
    };
    const float minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
    const float minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
    // The extra pixel on the right and bottom lets the exact test decide centres that lie on the
    // far edge.
    const int bx0 = std::max(range.x0, FirstPixel(minX)), bx1 = std::min(range.x1, FirstPixel(maxX) + 1);
    const int by0 = std::max(range.y0, FirstPixel(minY)), by1 = std::min(range.y1, FirstPixel(maxY) + 1);
    if (bx0 >= bx1 || by0 >= by1) return;
    // Texture coordinates are affine on the screen: their change per pixel to the right.
    double slope[3];
    // How much each edge function changes for one pixel to the right; its sign tells whether the
    // edge bounds the row from the left or the right.
    for (int i = 0; i < 3; ++i) slope[i] = -(static_cast<double>(eb[i].y) - ea[i].y);
    const double dudx = (uv[0].x * slope[0] + uv[1].x * slope[1] + uv[2].x * slope[2]) / area;
    const double dvdx = (uv[0].y * slope[0] + uv[1].y * slope[1] + uv[2].y * slope[2]) / area;
    const std::int64_t dtx = paint.TexelX(dudx), dty = paint.TexelY(dvdx);
    float w[3];
    for (int y = by0; y < by1; ++y) {
        // Where each edge crosses the row's centre line bounds the run from the left or the right.
        const double cy = y + 0.5;
        double lo = bx0, hi = bx1 - 1;
        bool empty = false;
        for (int i = 0; i < 3 && !empty; ++i) {
            // The edge function on this row at x = 0, so that at any x it equals slope * x + k.
            const double k =
                (static_cast<double>(eb[i].x) - ea[i].x) * (cy - ea[i].y) + (eb[i].y - ea[i].y) * ea[i].x;
            if (slope[i] > 0) {
                // The half converts a crossing to a pixel index: slope 2 and k = -5 cross at 2.5,
                // which gives pixel 2, whose centre is on the edge. `inside` then settles
                // ownership.
                lo = std::max(lo, std::ceil(-k / slope[i] - 0.5));
            } else if (slope[i] < 0) {
                hi = std::min(hi, std::floor(-k / slope[i] - 0.5));
            } else if (k < 0 || (k == 0 && !tl[i])) {
                // A horizontal edge has the same sign along the row, so it accepts or rejects the
                // row as a whole.
                empty = true;
            }
        }
        // A run that is empty by just one pixel is kept, since rounding alone may have emptied it;
        // the search below checks that pixel.
        if (empty || lo > hi + 1) continue;
        int xl = static_cast<int>(lo), xr = static_cast<int>(hi);
        while (xl <= xr && !inside(xl, y, w)) ++xl;
        if (xl > xr) {
            // Rounding may have put the run's estimate just beside it: look one pixel further.
            if (xl < bx1 && inside(xl, y, w))
                xr = xl;
            else
                continue;
        }
        while (xl > bx0 && inside(xl - 1, y, w)) --xl;
        while (xr > xl && !inside(xr, y, w)) --xr;
        while (xr + 1 < bx1 && inside(xr + 1, y, w)) ++xr;
        // The loops above leave `w` holding values from whichever pixel they tried last, so it is
        // filled again for the first pixel of the run.
        inside(xl, y, w);
        const double b0 = w[0] / area, b1 = w[1] / area, b2 = w[2] / area;
        const double u = uv[0].x * b0 + uv[1].x * b1 + uv[2].x * b2;
        const double v = uv[0].y * b0 + uv[1].y * b1 + uv[2].y * b2;
        paint({pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                         static_cast<std::size_t>(xl)) *
                            4,
               xr - xl + 1, paint.TexelX(u), paint.TexelY(v), dtx, dty});
    }
}

}  // namespace

const SoftwareRenderer::Premultiplied* SoftwareRenderer::TexelsOf(
    const std::shared_ptr<const Texture>& texture, bool wide) {
    auto [it, made] = m_Textures.try_emplace(texture->id);
    Premultiplied& entry = it->second;
    // An entry whose texture is gone is rebuilt, so a new texture under the same id does not get
    // the old one's texels.
    if (made || entry.source.expired()) {
        entry.source = texture;
        entry.width = texture->width;
        entry.height = texture->height;
        entry.stride = texture->width + 2;
        // Wide texels are rebuilt only when empty, so those of the earlier texture must be dropped
        // here.
        entry.wide.clear();
        const std::size_t stride = static_cast<std::size_t>(entry.stride);
        entry.texels.assign(stride * static_cast<std::size_t>(texture->height + 2), 0);
        const std::uint8_t* src = texture->rgba().data();
        for (int y = 0; y < texture->height; ++y) {
            std::uint32_t* out = entry.texels.data() + static_cast<std::size_t>(y + 1) * stride;
            for (int x = 0; x < texture->width; ++x, src += 4) {
                const std::uint32_t a = src[3];
                auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                // Zero alpha gives an all-zero texel, which the sampling loops look for in order
                // to skip it.
                out[x + 1] = a == 0 ? 0 : Pack(pre(src[0]), pre(src[1]), pre(src[2]), a);
            }
            // The border repeats the outermost texels, so filtering at an edge mixes the edge
            // colour with itself and not with transparency.
            out[0] = out[1];
            out[stride - 1] = out[stride - 2];
        }
        // Whole rows are copied after their side borders are filled, which gives the corners their
        // values too.
        std::copy_n(entry.texels.data() + stride, stride, entry.texels.data());
        const std::size_t last = static_cast<std::size_t>(texture->height + 1) * stride;
        std::copy_n(entry.texels.data() + last - stride, stride, entry.texels.data() + last);
    }
    // The 64-bit copy takes twice the memory of the texels, so it is made only once bilinear
    // filtering asks for it.
    if (wide && entry.wide.empty()) {
        entry.wide.resize(entry.texels.size());
        std::transform(entry.texels.begin(), entry.texels.end(), entry.wide.begin(), Widen);
    }
    return &entry;
}

void SoftwareRenderer::Render(const DrawList& list) {
    int w = std::clamp(list.width, 0, MAX_SIZE), h = std::clamp(list.height, 0, MAX_SIZE);
    if (w != list.width || h != list.height)
        Log::Warning("SoftwareRenderer: list of ", list.width, "x", list.height, " drawn at ", w, "x", h);
    if (w != m_Width || h != m_Height) {
        m_Width = w;
        m_Height = h;
        m_Pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    }
    // Entries do not keep their textures alive; one call in EVICT_EVERY_FRAMES frees the copies
    // whose textures are gone.
    if (++m_Frame % EVICT_EVERY_FRAMES == 0)
        std::erase_if(m_Textures, [](const auto& entry) { return entry.second.source.expired(); });
    // Not premultiplied, as the surface holds straight alpha. An opaque clear colour also keeps
    // Blend on its integer path.
    const std::uint32_t clear = Pack(ToByte(list.clearColor.r), ToByte(list.clearColor.g),
                                     ToByte(list.clearColor.b), ToByte(list.clearColor.a));
    for (size_t i = 0; i < m_Pixels.size(); i += 4) Store(m_Pixels.data() + i, clear);

    for (const DrawQuad& q : list.quads) {
        PixelRange range{0, 0, m_Width, m_Height};
        if (q.clip) {
            // Clip edges follow the same pixel-centre rule as the shapes, so a clip and a quad
            // sharing an edge cut at the same pixel.
            range.x0 = std::max(range.x0, FirstPixel(q.clip->xMin()));
            range.y0 = std::max(range.y0, FirstPixel(q.clip->yMin()));
            range.x1 = std::min(range.x1, FirstPixel(q.clip->xMax()));
            range.y1 = std::min(range.y1, FirstPixel(q.clip->yMax()));
        }
        if (range.x0 >= range.x1 || range.y0 >= range.y1) continue;
        if (q.color.a <= 0) continue;
        // TexelsOf reads width * height * 4 bytes without checking, so a texture with less data is
        // turned away here.
        if (q.texture &&
            (q.texture->width <= 0 || q.texture->height <= 0 ||
             q.texture->rgba().size() < static_cast<size_t>(q.texture->width) * q.texture->height * 4))
            continue;
        Fill(q, range);
    }
}

void SoftwareRenderer::Fill(const DrawQuad& q, const PixelRange& range) {
    const QuadPainter paint(q, q.texture ? TexelsOf(q.texture, m_Filter == TextureFilter::Bilinear) : nullptr,
                            m_Filter);
    const Vector2* c = q.corners;
    // Quads with their own corner coordinates go to the triangles, because the rectangle filler
    // reads only q.uv. So does a quarter turn, whose edge 0-1 is vertical.
    const bool axisAligned =
        !q.cornerUv && c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x;
    if (axisAligned) {
        // A quad with no width or height covers nothing and would divide by zero in the filler.
        if (c[1].x != c[0].x && c[3].y != c[0].y) FillAxisAligned(q, paint, range, m_Pixels.data(), m_Width);
        return;
    }
    Vector2 uv[4];
    if (q.cornerUv) {
        for (int i = 0; i < 4; ++i) uv[i] = (*q.cornerUv)[static_cast<size_t>(i)];
    } else {
        // Listed in corner order: 0 and 1 share the first v, 2 and 3 the second.
        uv[0] = {q.uv.xMin(), q.uv.yMin()};
        uv[1] = {q.uv.xMax(), q.uv.yMin()};
        uv[2] = {q.uv.xMax(), q.uv.yMax()};
        uv[3] = {q.uv.xMin(), q.uv.yMax()};
    }
    // Both halves contain the diagonal from corner 0 to corner 2, with the same coordinates at its
    // ends, so the texture meets along it.
    const Vector2 t0[3] = {c[0], c[1], c[2]}, uv0[3] = {uv[0], uv[1], uv[2]};
    const Vector2 t1[3] = {c[0], c[2], c[3]}, uv1[3] = {uv[0], uv[2], uv[3]};
    FillTriangle(t0, uv0, paint, range, m_Pixels.data(), m_Width);
    FillTriangle(t1, uv1, paint, range, m_Pixels.data(), m_Width);
}

// Copies the surface as tightly packed rows, 4 bytes per pixel, top row first. With an empty
// surface it returns false and leaves the arguments untouched.
bool SoftwareRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (m_Width <= 0 || m_Height <= 0) return false;
    rgba = m_Pixels;
    width = m_Width;
    height = m_Height;
    return true;
}

}  // namespace engine
