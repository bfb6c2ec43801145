/*
 * Turns a sprite or a texture into coloured quads covering a UI rectangle. Image::OnPopulateMesh
 * picks a path from the type and the active sprite: one stretched quad, up to nine slices that
 * keep the borders' proportions, or a shape cut to the fill amount. Positions are local with y up,
 * while texture coordinates run with v down, so each mapping flips vertically. Setters mark the
 * graphic dirty when a value really changes, and the mesh is built later from the stored fields.
 * RawImage follows the same pattern with a single quad.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float PI = 3.14159265358979f;
constexpr float REFERENCE_PIXELS_PER_UNIT = 100;

// Maps a local point of `r` into `uv`, measuring down from the top edge because v grows downwards.
// In a rectangle 200 wide starting at x = 0, p.x = 50 gives fx = 0.25, a quarter of the way across
// `uv`. A zero width or height yields 0 instead of a division by zero.
Vector2 UvAt(const Rect& r, const Rect& uv, Vector2 p) {
    const float fx = r.width != 0 ? (p.x - r.x) / r.width : 0;
    const float fy = r.height != 0 ? (r.yMax() - p.y) / r.height : 0;
    return {uv.x + fx * uv.width, uv.y + fy * uv.height};
}

// Where a ray from `c` at `angle` (radians) leaves the rectangle.
Vector2 RayExit(const Rect& r, Vector2 c, float angle) {
    float dx = std::cos(angle), dy = std::sin(angle);
    // The cosine or sine of a right angle comes out tiny rather than zero. From a centre on the
    // left edge, dx = -4e-8 would make (xMin - c.x) / dx equal 0, and a ray going straight up
    // would end on the centre instead of the top edge.
    if (std::fabs(dx) < 1e-6f) dx = 0;
    if (std::fabs(dy) < 1e-6f) dy = 0;
    float t = 1e30f;
    // Each component gives the distance to the edge it heads for; the smaller distance is the edge
    // met first.
    if (dx > 0) t = std::min(t, (r.xMax() - c.x) / dx);
    if (dx < 0) t = std::min(t, (r.xMin() - c.x) / dx);
    if (dy > 0) t = std::min(t, (r.yMax() - c.y) / dy);
    if (dy < 0) t = std::min(t, (r.yMin() - c.y) / dy);
    if (t > 1e29f) t = 0;
    return {c.x + dx * t, c.y + dy * t};
}
}  // namespace

void Image::SetSprite(std::shared_ptr<const Sprite> s) {
    if (s == m_Sprite) return;
    m_Sprite = std::move(s);
    // The preferred size comes from the sprite, so more than the vertices is marked.
    SetAllDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<const Sprite> s) {
    if (s == m_OverrideSprite) return;
    m_OverrideSprite = std::move(s);
    SetAllDirty();
}

float Image::pixelsPerUnit() const {
    const auto& s = activeSprite();
    // A sprite with 200 pixels per unit gives 2, so 64 of its pixels take 32 canvas units.
    return s ? s->pixelsPerUnit() / REFERENCE_PIXELS_PER_UNIT : 1.0f;
}

float Image::preferredWidth() {
    const auto& s = activeSprite();
    return s ? s->rect().width / pixelsPerUnit() : 0;
}

float Image::preferredHeight() {
    const auto& s = activeSprite();
    return s ? s->rect().height / pixelsPerUnit() : 0;
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !activeSprite()) return;
    rt->SetSizeDelta({preferredWidth(), preferredHeight()});
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const std::shared_ptr<const Sprite>& s = activeSprite();
    const Color c = color();
    const Rect uv = s ? s->uvRect() : Rect{0, 0, 1, 1};
    std::shared_ptr<const Texture> tex = s ? s->texture() : nullptr;
    // A sliced image whose sprite has no borders, or that has no sprite, falls through to the
    // plain quad. Filled needs no sprite: a solid colour is cut the same way.
    if (m_Type == Type::Sliced && s && !s->border().Empty()) {
        GenerateSliced(vh, r, *s, c);
    } else if (m_Type == Type::Filled) {
        GenerateFilled(vh, r, uv, std::move(tex), c);
    } else {
        vh.AddRect(r, c, uv, std::move(tex));
    }
}

void Image::GenerateSliced(VertexHelper& vh, const Rect& r, const Sprite& s, Color c) const {
    const SpriteBorder& b = s.border();
    const Rect uv = s.uvRect();
    const float tw = static_cast<float>(s.texture()->width), th = static_cast<float>(s.texture()->height);
    const float ppu = pixelsPerUnit();
    float left = b.left / ppu, right = b.right / ppu, bottom = b.bottom / ppu, top = b.top / ppu;
    // Borders wider than the rectangle shrink together.
    if (left + right > r.width && left + right > 0) {
        // With left 30, right 10 and a width of 20, k is 0.5 and the borders become 15 and 5,
        // leaving a middle column of zero width.
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    // The texture cuts use the full borders in pixels, untouched by the shrinking above, so a
    // shrunken border shows its whole picture squeezed.
    const float us[4] = {uv.xMin(), uv.xMin() + b.left / tw, uv.xMax() - b.right / tw, uv.xMax()};
    // v runs down: the bottom row of the rectangle takes the bottom of the texture rectangle.
    const float vs[4] = {uv.yMax(), uv.yMax() - b.bottom / th, uv.yMin() + b.top / th, uv.yMin()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !m_FillCenter) continue;
            // A missing border or a squeezed-out middle has no extent and adds no quad.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            vh.AddRect({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, c,
                       {us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]}, s.texture());
        }
    }
}

void Image::GenerateFilled(VertexHelper& vh, const Rect& r, const Rect& uv,
                           std::shared_ptr<const Texture> tex, Color c) const {
    const float amount = m_FillAmount;
    // SetFillAmount keeps the amount within 0 to 1. Both ends are settled here, so the code below
    // deals with partial fills.
    if (amount <= 0) return;
    if (amount >= 1) {
        vh.AddRect(r, c, uv, std::move(tex));
        return;
    }
    if (m_FillMethod == FillMethod::Horizontal) {
        const float w = r.width * amount;
        const Rect part =
            m_FillOrigin == 1 ? Rect{r.xMax() - w, r.y, w, r.height} : Rect{r.x, r.y, w, r.height};
        // The texture is cut, not squeezed: with amount 0.25 and origin 1 the part is the right
        // quarter and takes the last quarter of `uv`. `a` is the part's top-left corner and `b`
        // its bottom-right, in keeping with v running down.
        const Vector2 a = UvAt(r, uv, {part.xMin(), part.yMax()}),
                      b = UvAt(r, uv, {part.xMax(), part.yMin()});
        vh.AddRect(part, c, {a.x, a.y, b.x - a.x, b.y - a.y}, std::move(tex));
        return;
    }
    if (m_FillMethod == FillMethod::Vertical) {
        const float h = r.height * amount;
        const Rect part =
            m_FillOrigin == 1 ? Rect{r.x, r.yMax() - h, r.width, h} : Rect{r.x, r.y, r.width, h};
        const Vector2 a = UvAt(r, uv, {part.xMin(), part.yMax()}),
                      b = UvAt(r, uv, {part.xMax(), part.yMin()});
        vh.AddRect(part, c, {a.x, a.y, b.x - a.x, b.y - a.y}, std::move(tex));
        return;
    }

    // Radial fills: a fan from a centre over the swept angle, one triangle per stretch of boundary
    // between the rectangle's corners, so the filled part is cut exactly.
    Vector2 centre;
    float lo = 0, sweepTotal = 0;  // degrees: the fill's angular range starts at `lo`
    // Wraps any origin into 0 to 3, negative ones included: -1 becomes 3 and 5 becomes 1.
    const int origin = ((m_FillOrigin % 4) + 4) % 4;
    if (m_FillMethod == FillMethod::Radial90) {
        const Vector2 corners[4] = {
            {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        const float los[4] = {0, -90, 180, 90};
        centre = corners[origin];
        lo = los[origin];
        sweepTotal = 90;
    } else if (m_FillMethod == FillMethod::Radial180) {
        const Vector2 mids[4] = {{r.center().x, r.yMin()},
                                 {r.xMin(), r.center().y},
                                 {r.center().x, r.yMax()},
                                 {r.xMax(), r.center().y}};
        const float los[4] = {0, -90, 180, 90};
        centre = mids[origin];
        lo = los[origin];
        sweepTotal = 180;
    } else {
        const float starts[4] = {-90, 0, 90, 180};
        centre = r.center();
        lo = starts[origin];
        sweepTotal = 360;
    }
    // Clockwise runs from the range's upper end downwards (for the full circle: from the origin).
    const float dir = m_FillClockwise ? -1.0f : 1.0f;
    float start = lo;
    if (sweepTotal < 360 && m_FillClockwise) start = lo + sweepTotal;
    const float sweep = sweepTotal * amount;

    std::vector<float> steps{0, sweep};
    const Vector2 rectCorners[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (const Vector2& k : rectCorners) {
        const Vector2 d = k - centre;
        // For Radial90 the centre is itself a corner, which has no direction from itself.
        if (std::fabs(d.x) < 1e-6f && std::fabs(d.y) < 1e-6f) continue;
        const float phi = std::atan2(d.y, d.x) * 180.0f / PI;
        // Angular distance from the start in the fill's direction, brought into 0 to 360. Half of
        // a clockwise full-circle fill of a square from the bottom has start -90 and sweep 180:
        // the bottom-left corner (-135) lies at 45 and the top-left (135) at 135, while the other
        // two, at 225 and 315, are beyond the sweep. The steps 0, 45, 135, 180 give three
        // triangles.
        float s = std::fmod(dir * (phi - start), 360.0f);
        if (s < 0) s += 360.0f;
        if (s > 0 && s < sweep) steps.push_back(s);
    }
    std::sort(steps.begin(), steps.end());
    auto pointAt = [&](float s) { return RayExit(r, centre, (start + dir * s) * PI / 180.0f); };
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        if (steps[i + 1] - steps[i] <= 0) continue;
        const Vector2 a = pointAt(steps[i]), b = pointAt(steps[i + 1]);
        UIQuad q;
        // A triangle (centre, a, b): the last point repeats.
        q.v[1] = {centre, c, UvAt(r, uv, centre)};
        q.v[2] = {a, c, UvAt(r, uv, a)};
        q.v[3] = {b, c, UvAt(r, uv, b)};
        q.v[0] = q.v[3];
        q.texture = tex;
        vh.AddQuad(q);
    }
}

// --- RawImage ----------------------------------------------------------------------------------

void RawImage::SetTexture(std::shared_ptr<const Texture> t) {
    if (t == m_Texture) return;
    m_Texture = std::move(t);
    // RawImage reports no layout size, so marking the vertices is enough.
    SetVerticesDirty();
}

void RawImage::SetUvRect(Rect r) {
    if (r == m_UvRect) return;
    m_UvRect = r;
    SetVerticesDirty();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (const RectTransform* rt = rectTransform()) vh.AddRect(rt->rect(), color(), m_UvRect, m_Texture);
}

}  // namespace engine
