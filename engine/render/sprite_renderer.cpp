/*
 * Turns a sprite, its draw mode and its size into textured quads. ForEachPiece cuts the drawn
 * rectangle into pieces in the renderer's own space, and both ways out go through it: AppendQuads
 * passes the pieces to a DrawContext with a pixel matrix, FillRecord stores them beside the world
 * matrix. The two therefore produce the same pieces, and a change to the cutting reaches both.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

Rect SpriteRenderer::localRect() const {
    if (!m_Sprite) return {};
    if (m_DrawMode == SpriteDrawMode::Simple) return m_Sprite->localRect();
    const Vector2 p = m_Sprite->pivot();
    // A negative size counts as 0; the rectangle then has no area and no piece is emitted.
    const float w = std::max(0.0f, m_Size.x), h = std::max(0.0f, m_Size.y);
    return {-p.x * w, -p.y * h, w, h};
}

namespace {
// The world box of a rectangle of the renderer's own space.
Bounds WorldBox(const Matrix2D& m, Rect r) {
    // All four corners are needed: under a rotation any of them can be the outermost.
    const Vector2 pts[4] = {
        m.MultiplyPoint(Vector2{r.xMin(), r.yMin()}), m.MultiplyPoint(Vector2{r.xMax(), r.yMin()}),
        m.MultiplyPoint(Vector2{r.xMax(), r.yMax()}), m.MultiplyPoint(Vector2{r.xMin(), r.yMax()})};
    return Bounds::Enclosing(pts, pts + 4, m.tz);
}
}  // namespace

Bounds SpriteRenderer::bounds() const {
    const Matrix2D& m = transform()->localToWorldMatrix();
    if (!m_Sprite) return {{m.tx, m.ty, m.tz}, {}};
    return WorldBox(m, localRect());
}

Bounds SpriteRenderer::opaqueBounds() const {
    const Matrix2D& m = transform()->localToWorldMatrix();
    if (!m_Sprite) return {{m.tx, m.ty, m.tz}, {}};
    Rect r = m_DrawMode == SpriteDrawMode::Simple ? m_Sprite->opaqueLocalRect() : localRect();
    // Mirroring about x = 0 swaps the ends: a span of 1..3 becomes -3..-1, so the new left edge is
    // the old right one negated.
    if (m_FlipX) r.x = -r.xMax();
    return WorldBox(m, r);
}

namespace {
// One piece: a rectangle of the renderer's space (x0..x1 left to right, y0..y1 bottom to top)
// showing the uv rectangle (u0..u1, v0 top..v1 bottom).
struct Piece {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};
}  // namespace

template <class EmitFn>
void SpriteRenderer::ForEachPiece(EmitFn&& emitPiece) const {
    const auto Emit = [&](const Piece& p) {
        // Missing borders and squeezed-out middles give pieces without area. Dropping them here
        // means that callers only see, and count, pieces that show something.
        if (p.x1 <= p.x0 || p.y1 <= p.y0) return;
        const float s = m_FlipX ? -1.0f : 1.0f;
        // The corners run top-left, top-right, bottom-right, bottom-left before mirroring. flipX
        // changes only their x, and the uv rectangle stays as it is, so the picture turns with
        // them.
        const Vector2 local[4] = {{s * p.x0, p.y1}, {s * p.x1, p.y1}, {s * p.x1, p.y0}, {s * p.x0, p.y0}};
        emitPiece(local, Rect{p.u0, p.v0, p.u1 - p.u0, p.v1 - p.v0});
    };
    const Rect dst = localRect();
    const Rect uv = m_Sprite->uvRect();

    if (m_DrawMode == SpriteDrawMode::Simple) {
        Emit({dst.xMin(), dst.yMin(), dst.xMax(), dst.yMax(), uv.x, uv.y, uv.xMax(), uv.yMax()});
        return;
    }

    if (m_DrawMode == SpriteDrawMode::Sliced) {
        const SpriteBorder& b = m_Sprite->border();
        const float ppu = m_Sprite->pixelsPerUnit();
        float bl = b.left / ppu, br = b.right / ppu, bb = b.bottom / ppu, bt = b.top / ppu;
        // Borders of 0.6 and 0.4 over a width of 0.5 give k = 0.5, so 0.3 and 0.2 with no middle
        // column. The uv cuts below keep the full borders, so the picture's edges are squeezed,
        // not cropped.
        if (bl + br > dst.width && bl + br > 0) {
            const float k = dst.width / (bl + br);
            bl *= k;
            br *= k;
        }
        if (bb + bt > dst.height && bb + bt > 0) {
            const float k = dst.height / (bb + bt);
            bb *= k;
            bt *= k;
        }
        const float tw = static_cast<float>(m_Sprite->texture()->width);
        const float th = static_cast<float>(m_Sprite->texture()->height);
        const float xs[4] = {dst.xMin(), dst.xMin() + bl, dst.xMax() - br, dst.xMax()};
        const float ys[4] = {dst.yMin(), dst.yMin() + bb, dst.yMax() - bt, dst.yMax()};  // bottom to top
        const float us[4] = {uv.x, uv.x + b.left / tw, uv.xMax() - b.right / tw, uv.xMax()};
        const float vs[4] = {uv.yMax(), uv.yMax() - b.bottom / th, uv.y + b.top / th, uv.y};  // bottom to top
        // j counts upwards while v grows downwards, so vs[j + 1] is a piece's top and vs[j] its
        // bottom.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                Emit({xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j + 1], us[i + 1], vs[j]});
        return;
    }

    // Tiled.
    const Vector2 tile = m_Sprite->size();
    // The small allowance keeps rounding noise from adding a sliver of a column: a ratio of
    // 3.00001 gives 3, while 3.5 gives 4.
    const int cols = static_cast<int>(std::ceil(dst.width / tile.x - 1e-4f));
    const int rows = static_cast<int>(std::ceil(dst.height / tile.y - 1e-4f));
    if (cols <= 0 || rows <= 0) return;
    int drawn = 0;
    for (int j = 0; j < rows; ++j) {
        const float y0 = dst.yMin() + static_cast<float>(j) * tile.y;
        const float y1 = std::min(y0 + tile.y, dst.yMax());
        const float vBottom = uv.yMax();
        // A cut row keeps the lower part of the picture: at half a tile's height, vTop moves
        // halfway down to vBottom.
        const float vTop = uv.yMax() - uv.height * ((y1 - y0) / tile.y);
        for (int i = 0; i < cols; ++i) {
            // Rows fill from the bottom, so the top is what goes missing: of 100 columns by 50
            // rows, 40 full rows and 96 tiles of the next are drawn.
            if (drawn++ >= MAX_TILES) {
                static bool warned = false;
                if (!warned) {
                    warned = true;
                    Log::Warning("SpriteRenderer: tiling of ", gameObject()->name, " cut to ", MAX_TILES,
                                 " tiles");
                }
                return;
            }
            const float x0 = dst.xMin() + static_cast<float>(i) * tile.x;
            const float x1 = std::min(x0 + tile.x, dst.xMax());
            const float uRight = uv.x + uv.width * ((x1 - x0) / tile.x);
            Emit({x0, y0, x1, y1, uv.x, vTop, uRight, vBottom});
        }
    }
}

void SpriteRenderer::AppendQuads(DrawContext& ctx) const {
    if (!m_Sprite) return;
    const Color tint = m_Color * MaterialTint();
    if (tint.a <= 0) return;
    const Color lighten = MaterialLighten();
    const Matrix2D m = ctx.view().PixelMatrix(transform()->localToWorldMatrix());
    const std::shared_ptr<const Texture>& texture = m_Sprite->texture();
    ForEachPiece(
        [&](const Vector2 local[4], const Rect& uv) { ctx.AddQuad(m, local, texture, uv, tint, lighten); });
}

void SpriteRenderer::FillRecord(DrawRecord& record, std::vector<DrawPiece>& more) const {
    record.world = transform()->localToWorldMatrix();
    // Reset before the early return, which so leaves a record without pieces; the count below
    // starts from here too.
    record.pieceCount = 0;
    const Color tint = m_Sprite ? m_Color * MaterialTint() : Color::Clear();
    if (!m_Sprite || tint.a <= 0) {
        record.texture.reset();  // nothing drawn holds no texture
        return;
    }
    // Comparing first spares the reference counting when the record already holds this texture.
    if (record.texture != m_Sprite->texture()) record.texture = m_Sprite->texture();
    record.color = tint;
    record.lighten = MaterialLighten();
    ForEachPiece([&](const Vector2 local[4], const Rect& uv) {
        // The first piece lives in the record itself, so a Simple sprite adds nothing to `more`.
        // Nine slices give a count of 9 with eight appended; `more` is not cleared here, so what
        // it already holds stays in front.
        DrawPiece& piece = record.pieceCount == 0 ? record.piece : more.emplace_back();
        for (int i = 0; i < 4; ++i) piece.local[i] = local[i];
        piece.uv = uv;
        ++record.pieceCount;
    });
}

}  // namespace engine
