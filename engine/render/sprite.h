#pragma once
// Sprites: a rectangle of a texture with a pivot, a scale (pixels per world unit) and optional
// nine-slice borders; sprite sheets: named sprites cut from one texture.
//
// Conventions: `rect` is in texture pixels with the origin at the texture's top-left (rows top to
// bottom, as the pixels are stored). `pivot` is normalised within the rectangle with the origin
// at its bottom-left, (0.5, 0.5) the centre. `border` (left, bottom, right, top) is in pixels.
// `opaque`, when the picture's metadata records it, is the rectangle of the pixels that are not
// fully transparent, in texture pixels like `rect`: known without reading the pixels.
// In world space a sprite is rect.size / pixelsPerUnit units large, y up, the pivot at the
// transform's origin.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw.h"

namespace engine {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool operator==(const SpriteBorder&) const = default;
    constexpr bool Empty() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

class Sprite {
public:
    static constexpr float DEFAULT_PIXELS_PER_UNIT = 100;

    // A rectangle reaching outside the texture is clipped to it, borders are limited to the
    // rectangle and a pixelsPerUnit of 0 or less becomes DEFAULT_PIXELS_PER_UNIT (each logged).
    // Without a texture, or with a rectangle that does not overlap it, the result is nullptr.
    // An opaque rectangle is clipped to the sprite's rectangle; one that does not overlap it is
    // logged and dropped.
    static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture> texture, Rect rect,
                                                Vector2 pivot = {0.5f, 0.5f},
                                                float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT,
                                                SpriteBorder border = {}, std::string name = {},
                                                std::optional<Rect> opaque = std::nullopt);
    // The whole texture.
    static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture> texture,
                                                Vector2 pivot = {0.5f, 0.5f},
                                                float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT,
                                                std::string name = {});

    const std::shared_ptr<const Texture>& texture() const { return m_Texture; }
    const Rect& rect() const { return m_Rect; }
    Vector2 pivot() const { return m_Pivot; }
    float pixelsPerUnit() const { return m_PixelsPerUnit; }
    const SpriteBorder& border() const { return m_Border; }
    const std::string& name() const { return m_Name; }
    // The recorded rectangle of the opaque pixels; none for a picture without that record.
    const std::optional<Rect>& opaqueRect() const { return m_Opaque; }

    // Size in world units.
    Vector2 size() const { return m_Rect.size() / m_PixelsPerUnit; }
    // The sprite's rectangle in its own space (world units, y up, pivot at the origin).
    Rect localRect() const;
    // The opaque pixels' rectangle in the same space; localRect() without a recorded one.
    Rect opaqueLocalRect() const;
    // Normalised texture rectangle (v down).
    Rect uvRect() const;

    // The outline of the opaque pixels (alpha above 0) as a convex polygon in the sprite's own
    // space, counter-clockwise; empty when no pixel is opaque. Concave notches of the picture
    // are filled in: taps there count as hits. Computed on first use and kept.
    const std::vector<Vector2>& Outline() const;

private:
    Sprite() = default;
    std::shared_ptr<const Texture> m_Texture;
    Rect m_Rect;
    Vector2 m_Pivot{0.5f, 0.5f};
    float m_PixelsPerUnit = DEFAULT_PIXELS_PER_UNIT;
    SpriteBorder m_Border;
    std::string m_Name;
    std::optional<Rect> m_Opaque;
    mutable std::shared_ptr<const std::vector<Vector2>> m_Outline;
};

// Named sprites of one texture. Adding a name that is already there replaces the earlier sprite.
class SpriteSheet {
public:
    SpriteSheet() = default;
    explicit SpriteSheet(std::shared_ptr<const Texture> texture) : m_Texture(std::move(texture)) {}

    const std::shared_ptr<const Texture>& texture() const { return m_Texture; }
    // Cuts a sprite from the sheet's texture; nullptr (nothing added) when it cannot be made.
    std::shared_ptr<const Sprite> Add(const std::string& name, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                      float pixelsPerUnit = Sprite::DEFAULT_PIXELS_PER_UNIT,
                                      SpriteBorder border = {}, std::optional<Rect> opaque = std::nullopt);
    // The sprite of that name, or nullptr.
    std::shared_ptr<const Sprite> Find(std::string_view name) const;
    size_t size() const { return m_Sprites.size(); }
    // Names in ascending order.
    std::vector<std::string> names() const;

private:
    std::shared_ptr<const Texture> m_Texture;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> m_Sprites;
};

}  // namespace engine
