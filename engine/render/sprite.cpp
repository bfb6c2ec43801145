/*
 * Cuts sprites from a texture and converts their rectangles from texture pixels, which run
 * downwards, to the sprite's own space, which runs upwards from the pivot. Both Create overloads
 * end in the one that checks and repairs the input, so the getters can divide by the scale and the
 * texture's size without testing them. The outline is the one part worked out later, from the
 * texture's pixels. Sheets make their sprites through the same Create and file them by name.
 */
#include "engine/render/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, Rect rect, Vector2 pivot,
                                             float pixelsPerUnit, SpriteBorder border, std::string name,
                                             std::optional<Rect> opaque) {
    if (!texture) {
        Log::Warning("Sprite '", name, "': no texture");
        return nullptr;
    }
    const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
    Rect clipped;
    clipped.x = std::clamp(rect.x, 0.0f, tw);
    clipped.y = std::clamp(rect.y, 0.0f, th);
    // The far edge is clamped and the near one subtracted, so the part cut off on the left is lost
    // from the width: x = -10 with width 50 gives x = 0 and width 40.
    clipped.width = std::clamp(rect.x + rect.width, 0.0f, tw) - clipped.x;
    clipped.height = std::clamp(rect.y + rect.height, 0.0f, th) - clipped.y;
    // Written as !(x > 0) so that a NaN in the rectangle is refused along with sizes of 0 or less.
    if (!(clipped.width > 0) || !(clipped.height > 0)) {
        Log::Warning("Sprite '", name, "': rectangle (", rect.x, ", ", rect.y, ", ", rect.width, ", ",
                     rect.height, ") lies outside its ", texture->width, "x", texture->height, " texture");
        return nullptr;
    }
    if (!(clipped == rect))
        Log::Warning("Sprite '", name, "': rectangle clipped to its ", texture->width, "x", texture->height,
                     " texture");
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
        Log::Warning("Sprite '", name, "': pixels per unit ", pixelsPerUnit, " replaced by ",
                     DEFAULT_PIXELS_PER_UNIT);
        pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT;
    }
    SpriteBorder b{std::max(0.0f, border.left), std::max(0.0f, border.bottom), std::max(0.0f, border.right),
                   std::max(0.0f, border.top)};
    if (b.left + b.right > clipped.width || b.bottom + b.top > clipped.height) {
        Log::Warning("Sprite '", name, "': borders larger than the sprite, scaled down");
        if (b.left + b.right > clipped.width) {
            // One factor for both sides keeps their ratio: borders of 30 and 10 in a width of 20
            // give k = 0.5, so 15 and 5.
            const float k = clipped.width / (b.left + b.right);
            b.left *= k;
            b.right *= k;
        }
        if (b.bottom + b.top > clipped.height) {
            const float k = clipped.height / (b.bottom + b.top);
            b.bottom *= k;
            b.top *= k;
        }
    }
    if (opaque) {
        const Rect o = *opaque;
        const float x0 = std::max(o.x, clipped.x), y0 = std::max(o.y, clipped.y);
        const float x1 = std::min(o.x + o.width, clipped.xMax()),
                    y1 = std::min(o.y + o.height, clipped.yMax());
        // Rectangles that merely touch do not count as overlapping, since their intersection has
        // no area.
        if (x1 > x0 && y1 > y0) {
            opaque = Rect{x0, y0, x1 - x0, y1 - y0};
        } else {
            Log::Warning("Sprite '", name, "': opaque rectangle (", o.x, ", ", o.y, ", ", o.width, ", ",
                         o.height, ") lies outside the sprite; its whole rectangle is taken");
            opaque.reset();
        }
    }
    // The constructor is private, which rules out std::make_shared here.
    auto sprite = std::shared_ptr<Sprite>(new Sprite());
    // The texture and the name are moved only now, because the warnings above still read them.
    sprite->m_Texture = std::move(texture);
    sprite->m_Rect = clipped;
    sprite->m_Pivot = pivot;
    sprite->m_PixelsPerUnit = pixelsPerUnit;
    sprite->m_Border = b;
    sprite->m_Name = std::move(name);
    sprite->m_Opaque = opaque;
    return sprite;
}

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, Vector2 pivot,
                                             float pixelsPerUnit, std::string name) {
    // The size has to be read before the texture is moved into the call below. A null texture
    // gives an empty rectangle and is turned down there.
    const Rect whole =
        texture ? Rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)}
                : Rect{};
    return Create(std::move(texture), whole, pivot, pixelsPerUnit, {}, std::move(name));
}

// The pivot lands on (0, 0): a 2 by 1 unit sprite with a centre pivot gives (-1, -0.5, 2, 1).
Rect Sprite::localRect() const {
    const Vector2 s = size();
    return {-m_Pivot.x * s.x, -m_Pivot.y * s.y, s.x, s.y};
}

Rect Sprite::opaqueLocalRect() const {
    if (!m_Opaque) return localRect();
    // Texture rows run downwards; the sprite's own space runs upwards from the pivot.
    const Rect local = localRect();
    // The lower edge has the larger y in the texture, so the gap below the opaque part is counted
    // from m_Rect.yMax(). With a sprite ending at row 100, an opaque part ending at row 80 and 100
    // pixels per unit, that gap is 0.2 units.
    const Rect& o = *m_Opaque;
    return {local.x + (o.x - m_Rect.x) / m_PixelsPerUnit,
            local.y + (m_Rect.yMax() - o.yMax()) / m_PixelsPerUnit, o.width / m_PixelsPerUnit,
            o.height / m_PixelsPerUnit};
}

Rect Sprite::uvRect() const {
    const float tw = static_cast<float>(m_Texture->width), th = static_cast<float>(m_Texture->height);
    return {m_Rect.x / tw, m_Rect.y / th, m_Rect.width / tw, m_Rect.height / th};
}

namespace {
// Twice the signed area of the triangle o, a, b: positive for a left turn at a, 0 when the three
// lie in line.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Andrew's monotone chain; collinear points are dropped. Counter-clockwise.
std::vector<Vector2> ConvexHull(std::vector<Vector2> points) {
    // The order by x, then y, is what the two sweeps below rely on; it also puts equal points side
    // by side for std::unique.
    std::sort(points.begin(), points.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return points;
    // Each sweep pushes a point at most once, so twice the count is enough room.
    std::vector<Vector2> hull(points.size() * 2);
    size_t k = 0;
    // Left to right gives the lower side: a point that makes no left turn between its neighbours
    // is taken off again.
    for (const Vector2& p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // The way back gives the upper side, starting from the last point but one. The bound t stops
    // it from removing points of the finished lower side.
    for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The way back ends by pushing the starting point a second time; that copy is dropped.
    hull.resize(k - 1);
    return hull;
}
}  // namespace

// Only the first and last visible pixel of each row can touch the hull, so four corners per row
// are enough and the pixels between them add none.
const std::vector<Vector2>& Sprite::Outline() const {
    if (m_Outline) return *m_Outline;
    const Texture& tex = *m_Texture;
    // Rounded outwards so that pixels only partly inside the rectangle are looked at too; their
    // corners are cut back to it below.
    const int x0 = static_cast<int>(std::floor(m_Rect.x)), x1 = static_cast<int>(std::ceil(m_Rect.xMax()));
    const int y0 = static_cast<int>(std::floor(m_Rect.y)), y1 = static_cast<int>(std::ceil(m_Rect.yMax()));
    // Texture pixel edge coordinates (top-left origin) to the sprite's own space.
    auto toLocal = [&](float tx, float ty) {
        // For a 100 by 100 rectangle at the texture's origin, a centre pivot and 100 pixels per
        // unit, the corner (0, 0) becomes (-0.5, 0.5).
        return Vector2{(tx - m_Rect.x - m_Pivot.x * m_Rect.width) / m_PixelsPerUnit,
                       (m_Rect.yMax() - ty - m_Pivot.y * m_Rect.height) / m_PixelsPerUnit};
    };
    std::vector<Vector2> corners;
    for (int y = y0; y < y1; ++y) {
        int first = -1, last = -1;
        const std::uint8_t* row =
            tex.rgba().data() + static_cast<size_t>(y) * static_cast<size_t>(tex.width) * 4;
        for (int x = x0; x < x1; ++x)
            if (row[static_cast<size_t>(x) * 4 + 3] > 0) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        const float l = std::max(static_cast<float>(first), m_Rect.x);
        // `last` is a pixel's index, and its right edge lies one further on.
        const float r = std::min(static_cast<float>(last + 1), m_Rect.xMax());
        const float t = std::max(static_cast<float>(y), m_Rect.y);
        const float b = std::min(static_cast<float>(y + 1), m_Rect.yMax());
        corners.push_back(toLocal(l, t));
        corners.push_back(toLocal(r, t));
        corners.push_back(toLocal(l, b));
        corners.push_back(toLocal(r, b));
    }
    // An empty outline is stored as well, so a fully transparent sprite is not scanned again.
    m_Outline = std::make_shared<const std::vector<Vector2>>(ConvexHull(std::move(corners)));
    return *m_Outline;
}

std::shared_ptr<const Sprite> SpriteSheet::Add(const std::string& name, Rect rect, Vector2 pivot,
                                               float pixelsPerUnit, SpriteBorder border,
                                               std::optional<Rect> opaque) {
    auto sprite = Sprite::Create(m_Texture, rect, pivot, pixelsPerUnit, border, name, opaque);
    // When the new sprite cannot be made, an earlier one of the same name stays in the sheet.
    if (sprite) m_Sprites.insert_or_assign(name, sprite);
    return sprite;
}

std::shared_ptr<const Sprite> SpriteSheet::Find(std::string_view name) const {
    auto it = m_Sprites.find(name);
    return it == m_Sprites.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteSheet::names() const {
    std::vector<std::string> out;
    out.reserve(m_Sprites.size());
    for (const auto& [name, sprite] : m_Sprites) out.push_back(name);
    return out;
}

}  // namespace engine
