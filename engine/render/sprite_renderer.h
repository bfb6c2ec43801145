#pragma once
// Draws one sprite at its object's transform.
//
// Draw modes: Simple draws the sprite at its own size; Sliced stretches it to `size` (world
// units) keeping the border pixels unscaled (nine-slice; borders shrink in proportion when
// `size` is smaller than the two borders); Tiled repeats the whole sprite at its own size over
// `size`, starting at the drawn rectangle's bottom-left corner, the last row and column cut.
// In every mode the pivot keeps its place, and flipX mirrors the drawing about the pivot.

#include <memory>
#include <vector>

#include "engine/render/renderer_component.h"
#include "engine/render/sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer final : public RendererComponent {
public:
    // The most tiles one renderer draws; a larger tiling is cut to it (logged once).
    static constexpr int MAX_TILES = 4096;

    SpriteRenderer() { HasNoUpdates(); }

    // None: nothing is drawn.
    const std::shared_ptr<const Sprite>& sprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) {
        if (sprite == m_Sprite) return;
        m_Sprite = std::move(sprite);
        RecordChanged();
    }
    // Multiplies the sprite's pixels; alpha included.
    Color color() const { return m_Color; }
    void SetColor(Color color) {
        if (color == m_Color) return;
        m_Color = color;
        RecordChanged();
    }
    bool flipX() const { return m_FlipX; }
    void SetFlipX(bool flip) {
        if (flip == m_FlipX) return;
        m_FlipX = flip;
        RecordChanged();
    }
    SpriteDrawMode drawMode() const { return m_DrawMode; }
    void SetDrawMode(SpriteDrawMode mode) {
        if (mode == m_DrawMode) return;
        m_DrawMode = mode;
        RecordChanged();
    }
    // Drawn size in world units for Sliced and Tiled.
    Vector2 size() const { return m_Size; }
    void SetSize(Vector2 size) {
        if (size == m_Size) return;
        m_Size = size;
        RecordChanged();
    }

    // The drawn rectangle in the renderer's own space, before flipX; empty without a sprite.
    Rect localRect() const;
    // World box of the drawn rectangle; a point at the object's position without a sprite.
    Bounds bounds() const override;
    // World box of the opaque part of what is drawn, mirrored by flipX as the drawing is: in
    // Simple mode the sprite's recorded opaque rectangle; the whole drawn rectangle when Sliced
    // or Tiled, or for a sprite without that record. A point at the object's position without a
    // sprite.
    Bounds opaqueBounds() const;
    void AppendQuads(DrawContext& context) const override;

protected:
    bool KeepsRecord() const override { return true; }
    void FillRecord(DrawRecord& record, std::vector<DrawPiece>& more) const override;

private:
    // Calls `emit(local, uv)` for each piece drawn (sprite set), `local` in the renderer's own
    // space with flipX applied.
    template <class Emit>
    void ForEachPiece(Emit&& emit) const;

    std::shared_ptr<const Sprite> m_Sprite;
    Color m_Color = Color::White();
    bool m_FlipX = false;
    SpriteDrawMode m_DrawMode = SpriteDrawMode::Simple;
    Vector2 m_Size{1, 1};
};

}  // namespace engine
