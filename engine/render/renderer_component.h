#pragma once
// The base of everything drawn in the sorted world: sprite renderers, mesh renderers and
// particle systems. A renderer draws while it is enabled and its object is active in the
// hierarchy; every frame the render system draws the drawing renderers by
// (sorting layer, sorting order, sequence), each from its record or by letting it append its
// quads.
//
// Material properties: each renderer carries its own values of the properties its material
// reads. "_Color" (default white) multiplies the renderer's colour; "_Lightness" (default 0)
// lightens the drawn colour toward white by that fraction; "_LightnessColor" (default
// (1, 1, 1, 0)) lightens toward its rgb by its alpha and, once set, takes the place of
// "_Lightness". Other names are kept and read back but change nothing drawn.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/bounds.h"
#include "engine/render/draw.h"
#include "engine/render/sorting.h"

namespace engine {

// How world units map onto the screen for one frame: an orthographic view centred on `center`.
struct WorldView {
    Vector2 center;
    float pixelsPerUnit = 1;  // screen pixels per world unit
    int width = 0;            // screen pixels
    int height = 0;
    // World point to screen pixels (origin top-left, y down).
    Vector2 ToPixels(Vector2 world) const {
        return {(world.x - center.x) * pixelsPerUnit + width * 0.5f,
                height * 0.5f - (world.y - center.y) * pixelsPerUnit};
    }
    // The affine map from a renderer's local space to screen pixels.
    Matrix2D PixelMatrix(const Matrix2D& localToWorld) const {
        const Matrix2D toPixels{pixelsPerUnit,
                                0,
                                0,
                                -pixelsPerUnit,
                                width * 0.5f - center.x * pixelsPerUnit,
                                height * 0.5f + center.y * pixelsPerUnit,
                                0};
        return toPixels * localToWorld;
    }
    // Whether a quad of these screen points lies wholly off the screen.
    bool OffScreen(const Vector2 p[4]) const {
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (int i = 1; i < 4; ++i) {
            minX = std::min(minX, p[i].x);
            maxX = std::max(maxX, p[i].x);
            minY = std::min(minY, p[i].y);
            maxY = std::max(maxY, p[i].y);
        }
        return maxX <= 0 || maxY <= 0 || minX >= static_cast<float>(width) ||
               minY >= static_cast<float>(height);
    }
};

class RendererComponent;

// A world quad as a renderer appends it: what differs from quad to quad of one renderer. What is
// the same for all of a renderer's quads (its layer, order and object) is kept once per renderer
// by the render system, which writes each quad once, in drawing order, into the frame's list.
struct WorldQuad {
    std::shared_ptr<const Texture> texture;
    Vector2 corners[4];  // screen pixels, in the order of DrawQuad::corners
    Rect uv;
    Color color;
    Color lighten;
    std::uint32_t cornerUv = 0;  // 0: `uv`; else 1 + the index of per-point texture coordinates
};

// The world's quads of one frame, in the order the renderers appended them. The slots outlive
// the frame: a frame with no more quads than an earlier one allocates nothing, and a slot keeps
// its texture until a quad with another texture takes the slot, so that a world drawn as in the
// frame before changes no reference counts.
class QuadBuffer {
public:
    std::size_t size() const { return m_Used; }
    WorldQuad& operator[](std::size_t i) { return m_Slots[i]; }
    const std::array<Vector2, 4>& cornerUv(std::uint32_t index) const { return m_CornerUvs[index - 1]; }
    // Forgets the quads, keeping the slots (and their textures, until ReleaseUnused).
    void Clear() {
        m_Held = std::max(m_Held, m_Used);
        m_Used = 0;
        m_CornerUvs.clear();
    }
    // Lets go of the textures of the slots this frame left unused.
    void ReleaseUnused() {
        for (std::size_t i = m_Used; i < m_Held; ++i) m_Slots[i].texture.reset();
        m_Held = m_Used;
    }
    // Frees the slots too.
    void Release() {
        m_Slots.clear();
        m_Slots.shrink_to_fit();
        m_CornerUvs.clear();
        m_CornerUvs.shrink_to_fit();
        m_Used = 0;
        m_Held = 0;
    }
    // The next slot; its fields hold whatever they held before, so the caller sets every one.
    WorldQuad& Next() {
        if (m_Used == m_Slots.size()) m_Slots.emplace_back();
        return m_Slots[m_Used++];
    }
    // Keeps per-point texture coordinates for a quad; the number to put in its `cornerUv`.
    std::uint32_t AddCornerUv(const std::array<Vector2, 4>& uv) {
        m_CornerUvs.push_back(uv);
        return static_cast<std::uint32_t>(m_CornerUvs.size());
    }

private:
    std::vector<WorldQuad> m_Slots;
    std::vector<std::array<Vector2, 4>> m_CornerUvs;
    std::size_t m_Used = 0;
    std::size_t m_Held = 0;  // slots that may still hold a texture
};

// What a renderer appends to while the frame's list is built. Quads that lie wholly off the
// screen are dropped here.
class DrawContext {
public:
    DrawContext(QuadBuffer& quads, const WorldView& view) : m_Quads(quads), m_View(view) {}
    const WorldView& view() const { return m_View; }

    // A quad in a renderer's local space: `local` in uv order (top-left, top-right, bottom-right,
    // bottom-left of the uv rectangle), mapped through `toPixels`.
    void AddQuad(const Matrix2D& toPixels, const Vector2 local[4],
                 const std::shared_ptr<const Texture>& texture, Rect uv, Color color, Color lighten);
    // A textured triangle with per-point texture coordinates.
    void AddTriangle(const Matrix2D& toPixels, const Vector2 local[3], const Vector2 uv[3],
                     const std::shared_ptr<const Texture>& texture, Color color, Color lighten);

private:
    WorldQuad& Push(const Vector2 p[4], const std::shared_ptr<const Texture>& texture, Color color,
                    Color lighten);
    QuadBuffer& m_Quads;
    WorldView m_View;
};

// What the frame reads of a renderer that keeps a record (a sprite renderer): everything its
// quads are made of, in the renderer's own space. The records of the drawing renderers lie in
// one array in drawing order, so that a frame reads them as one stream instead of each
// renderer's, object's and transform's memory; a record is made again from its renderer only
// when something it was made of changed.
struct DrawPiece {
    Vector2 local[4];  // the renderer's own space, in the order of DrawQuad::corners
    Rect uv;
};

// What a frame reads of a record (160 bytes); the rest of a renderer's record (its renderer, its
// pieces after the first) is kept apart.
struct DrawRecord {
    // The sorting key, its signed parts mapped to unsigned numbers of the same order.
    std::uint32_t layer = 0;
    std::uint32_t order = 0;
    std::uint64_t sequence = 0;
    Matrix2D world;  // the renderer's local-to-world matrix
    std::int32_t layerId = 0;
    std::uint32_t pieceCount = 0;  // 0: nothing to draw; above 1: MorePieces() holds the others
    std::int64_t sourceId = 0;
    std::shared_ptr<const Texture> texture;
    Color color;
    Color lighten;
    DrawPiece piece;  // the first piece
};

class RendererComponent : public Behaviour {
public:
    RendererComponent();
    // A copy is a new renderer: it gets its own sequence number.
    RendererComponent(const RendererComponent& other);
    ~RendererComponent() override;

    // enabled() and SetEnabled() (of Behaviour) switch drawing on and off.

    const std::string& sortingLayerName() const { return SortingLayer::IdToName(m_Layer); }
    // An unknown name is logged (once) and draws on "Default".
    void SetSortingLayerName(std::string_view name) { SetLayer(SortingLayer::NameToId(name)); }
    int sortingLayerID() const { return m_Layer; }
    void SetSortingLayerID(int id) { SetLayer(SortingLayer::NameToId(SortingLayer::IdToName(id))); }
    int sortingOrder() const { return m_Order; }
    void SetSortingOrder(int order) {
        if (order == m_Order) return;
        m_Order = order;
        RecordChanged();
    }

    // Set at creation; breaks ties of layer and order (later-made renderers draw on top).
    std::uint64_t sequence() const { return m_Sequence; }
    // Takes the next sequence, as if the renderer were made now: a tree built ahead of the moment
    // it joins the scene then draws, where layer and order tie, as if built at that moment.
    void RenewSequence();
    SortingKey sortingKey() const { return {SortingLayer::GetLayerValue(m_Layer), m_Order, m_Sequence}; }

    void SetMaterialFloat(std::string_view property, float value);
    float GetMaterialFloat(std::string_view property) const;
    void SetMaterialColor(std::string_view property, Color value);
    Color GetMaterialColor(std::string_view property) const;

    // World-space box of what this renderer draws.
    virtual Bounds bounds() const = 0;
    // Appends this frame's quads (called only while the renderer is drawing).
    virtual void AppendQuads(DrawContext& context) const = 0;

    // The drawing renderers that append their quads every frame (those without a record), in
    // no particular order.
    static const std::vector<RendererComponent*>& Appending();
    // Makes again the records whose renderer changed and puts the records in drawing order;
    // then Records() holds one record for each drawing renderer that keeps one.
    static void RefreshRecords();
    static const std::vector<DrawRecord>& Records();
    // The pieces after the first of Records()[index].
    static const std::vector<DrawPiece>& MorePieces(std::size_t index);

protected:
    void OnEnable() final;
    void OnDisable() final;
    // The material's tint and lightening for this renderer.
    Color MaterialTint() const;
    Color MaterialLighten() const;
    // A renderer whose quads follow from its own state and its transform's world matrix alone
    // keeps a record while it draws, and calls RecordChanged whenever that state changes (its
    // transform is watched for it).
    virtual bool KeepsRecord() const { return false; }
    // Fills the record's world matrix, texture, colours and pieces (the first in the record, the
    // others in `more`, which comes empty).
    virtual void FillRecord(DrawRecord& record, std::vector<DrawPiece>& more) const {}
    void RecordChanged();

private:
    struct Property {
        std::string name;
        Color value;  // a float is kept in r
        bool isColor;
    };
    const Property* FindProperty(std::string_view name) const;
    void SetLayer(int id) {
        if (id == m_Layer) return;
        m_Layer = id;
        RecordChanged();
    }
    void Unlist();
    void MakeRecord(DrawRecord& record, std::vector<DrawPiece>& more) const;
    static void TransformMoved(Component& watcher);

    int m_Layer = SortingLayer::DefaultId();
    int m_Order = 0;
    std::uint64_t m_Sequence = 0;
    std::vector<Property> m_Properties;
    std::ptrdiff_t m_DrawIndex = -1;    // in Appending()
    std::ptrdiff_t m_RecordIndex = -1;  // in Records()
};

}  // namespace engine
