#include "engine/render/software_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(mathf::Clamp01(v) * 255.0f));
}

struct Premultiplied {
    float r, g, b, a;
};

// The texel at (u, v), premultiplied by its alpha.
Premultiplied Sample(const Texture& t, float u, float v, TextureFilter filter) {
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, t.width - 1);
        y = std::clamp(y, 0, t.height - 1);
        const std::uint8_t* p =
            t.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(t.width) + x) * 4;
        const float a = p[3] / 255.0f;
        return Premultiplied{p[0] / 255.0f * a, p[1] / 255.0f * a, p[2] / 255.0f * a, a};
    };
    const float fx = u * static_cast<float>(t.width), fy = v * static_cast<float>(t.height);
    if (filter == TextureFilter::Nearest)
        return texel(static_cast<int>(std::floor(fx)), static_cast<int>(std::floor(fy)));
    const float sx = fx - 0.5f, sy = fy - 0.5f;
    const float x0f = std::floor(sx), y0f = std::floor(sy);
    const float ax = sx - x0f, ay = sy - y0f;
    const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    const Premultiplied a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1),
                        d = texel(x0 + 1, y0 + 1);
    auto mix = [&](float pa, float pb, float pc, float pd) {
        return (pa * (1 - ax) + pb * ax) * (1 - ay) + (pc * (1 - ax) + pd * ax) * ay;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
            mix(a.a, b.a, c.a, d.a)};
}

// Pixels whose centres lie in [lo, hi).
int FirstPixel(float lo) {
    return static_cast<int>(std::ceil(lo - 0.5f));
}

float Edge(Vector2 a, Vector2 b, Vector2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}
}  // namespace

void SoftwareRenderer::Render(const DrawList& list) {
    int w = std::clamp(list.width, 0, MAX_SIZE), h = std::clamp(list.height, 0, MAX_SIZE);
    if (w != list.width || h != list.height)
        Log::Warning("SoftwareRenderer: list of ", list.width, "x", list.height, " drawn at ", w, "x", h);
    if (w != m_Width || h != m_Height) {
        m_Width = w;
        m_Height = h;
        m_Pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    }
    const std::uint8_t clear[4] = {ToByte(list.clearColor.r), ToByte(list.clearColor.g),
                                   ToByte(list.clearColor.b), ToByte(list.clearColor.a)};
    for (size_t i = 0; i < m_Pixels.size(); i += 4)
        std::copy(clear, clear + 4, m_Pixels.begin() + static_cast<std::ptrdiff_t>(i));

    for (const DrawQuad& q : list.quads) {
        PixelRange range{0, 0, m_Width, m_Height};
        if (q.clip) {
            range.x0 = std::max(range.x0, FirstPixel(q.clip->xMin()));
            range.y0 = std::max(range.y0, FirstPixel(q.clip->yMin()));
            range.x1 = std::min(range.x1, FirstPixel(q.clip->xMax()));
            range.y1 = std::min(range.y1, FirstPixel(q.clip->yMax()));
        }
        if (range.x0 >= range.x1 || range.y0 >= range.y1) continue;
        if (q.color.a <= 0) continue;
        if (q.texture &&
            (q.texture->width <= 0 ||
             q.texture->rgba.size() < static_cast<size_t>(q.texture->width) * q.texture->height * 4))
            continue;
        Fill(q, range);
    }
}

void SoftwareRenderer::Fill(const DrawQuad& q, const PixelRange& range) {
    const Vector2* c = q.corners;
    const bool axisAligned =
        !q.cornerUv && c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x;
    if (axisAligned) {
        FillAxisAligned(q, range);
        return;
    }
    Vector2 uv[4];
    if (q.cornerUv) {
        for (int i = 0; i < 4; ++i) uv[i] = (*q.cornerUv)[static_cast<size_t>(i)];
    } else {
        uv[0] = {q.uv.xMin(), q.uv.yMin()};
        uv[1] = {q.uv.xMax(), q.uv.yMin()};
        uv[2] = {q.uv.xMax(), q.uv.yMax()};
        uv[3] = {q.uv.xMin(), q.uv.yMax()};
    }
    const Vector2 t0[3] = {c[0], c[1], c[2]}, uv0[3] = {uv[0], uv[1], uv[2]};
    const Vector2 t1[3] = {c[0], c[2], c[3]}, uv1[3] = {uv[0], uv[2], uv[3]};
    FillTriangle(q, range, t0, uv0);
    FillTriangle(q, range, t1, uv1);
}

void SoftwareRenderer::FillAxisAligned(const DrawQuad& q, const PixelRange& range) {
    const Vector2* c = q.corners;
    const float left = std::min(c[0].x, c[1].x), right = std::max(c[0].x, c[1].x);
    const float top = std::min(c[0].y, c[3].y), bottom = std::max(c[0].y, c[3].y);
    const int x0 = std::max(range.x0, FirstPixel(left)), x1 = std::min(range.x1, FirstPixel(right));
    const int y0 = std::max(range.y0, FirstPixel(top)), y1 = std::min(range.y1, FirstPixel(bottom));
    if (x0 >= x1 || y0 >= y1) return;
    const float du = q.uv.width / (c[1].x - c[0].x), dv = q.uv.height / (c[3].y - c[0].y);
    for (int y = y0; y < y1; ++y) {
        const float v = q.uv.y + (static_cast<float>(y) + 0.5f - c[0].y) * dv;
        for (int x = x0; x < x1; ++x) {
            const float u = q.uv.x + (static_cast<float>(x) + 0.5f - c[0].x) * du;
            Shade(q, x, y, u, v);
        }
    }
}

void SoftwareRenderer::FillTriangle(const DrawQuad& q, const PixelRange& range, const Vector2 pts[3],
                                    const Vector2 uvs[3]) {
    Vector2 p[3] = {pts[0], pts[1], pts[2]};
    Vector2 uv[3] = {uvs[0], uvs[1], uvs[2]};
    float area = Edge(p[0], p[1], p[2]);
    if (area == 0 || !std::isfinite(area)) return;
    if (area < 0) {
        std::swap(p[1], p[2]);
        std::swap(uv[1], uv[2]);
        area = -area;
    }
    // Top-left rule (y down, interior where the edge functions are positive): a pixel centre on
    // an edge belongs to the triangle only for a top edge (horizontal, going right) or a left
    // edge (going up).
    auto topLeft = [](Vector2 a, Vector2 b) { return (a.y == b.y && b.x > a.x) || b.y < a.y; };
    const bool tl[3] = {topLeft(p[1], p[2]), topLeft(p[2], p[0]), topLeft(p[0], p[1])};
    const float minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
    const float minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
    const int x0 = std::max(range.x0, FirstPixel(minX)), x1 = std::min(range.x1, FirstPixel(maxX) + 1);
    const int y0 = std::max(range.y0, FirstPixel(minY)), y1 = std::min(range.y1, FirstPixel(maxY) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Vector2 c{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float w0 = Edge(p[1], p[2], c), w1 = Edge(p[2], p[0], c), w2 = Edge(p[0], p[1], c);
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !tl[0]) || (w1 == 0 && !tl[1]) || (w2 == 0 && !tl[2])) continue;
            const float b0 = w0 / area, b1 = w1 / area, b2 = w2 / area;
            Shade(q, x, y, uv[0].x * b0 + uv[1].x * b1 + uv[2].x * b2,
                  uv[0].y * b0 + uv[1].y * b1 + uv[2].y * b2);
        }
    }
}

void SoftwareRenderer::Shade(const DrawQuad& q, int x, int y, float u, float v) {
    Premultiplied s = q.texture ? Sample(*q.texture, u, v, m_Filter) : Premultiplied{1, 1, 1, 1};
    if (q.material == DrawMaterial::Grayscale) {
        const float g = 0.299f * s.r + 0.587f * s.g + 0.114f * s.b;
        s.r = s.g = s.b = g;
    }
    const float a = s.a * q.color.a;
    if (a <= 0) return;
    float r = s.r * q.color.r * q.color.a, g = s.g * q.color.g * q.color.a, b = s.b * q.color.b * q.color.a;
    if (q.lighten.a > 0) {
        const float k = mathf::Clamp01(q.lighten.a);
        r += (q.lighten.r * a - r) * k;
        g += (q.lighten.g * a - g) * k;
        b += (q.lighten.b * a - b) * k;
    }
    std::uint8_t* d = m_Pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(m_Width) + x) * 4;
    const float da = d[3] / 255.0f;
    const float keep = da * (1 - a);
    const float outA = a + keep;
    if (outA <= 0) return;
    d[0] = ToByte((r + d[0] / 255.0f * keep) / outA);
    d[1] = ToByte((g + d[1] / 255.0f * keep) / outA);
    d[2] = ToByte((b + d[2] / 255.0f * keep) / outA);
    d[3] = ToByte(outA);
}

bool SoftwareRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (m_Width <= 0 || m_Height <= 0) return false;
    rgba = m_Pixels;
    width = m_Width;
    height = m_Height;
    return true;
}

}  // namespace engine
