#pragma once
// Graphics: the drawable UI components, their meshes and the mesh effects.
//
// A graphic builds a mesh of quads in its rectangle's local coordinates (relative to the pivot,
// y up) when its vertices are dirty or its rectangle changed, then its mesh effects (components
// derived from BaseMeshEffect on the same object, in component order) may rewrite the quads. The
// canvas emits the quads transformed to the screen.
//
// The drawn colour of a vertex is its own colour (the graphic's `color`, baked into the mesh)
// times the canvas renderer's colour (cross-fades, per-renderer alpha) times the canvas groups'
// alpha. A graphic takes taps when `raycastTarget` is set, whatever its mesh: a graphic whose mesh
// is empty still catches taps in its rectangle.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class GlyphAtlasPage;

// What a graphic is drawn with. The two built-in materials are the default one and a grey-scale
// one; code may make others (a name for inspection, drawn with one of the built-in shaders).
class Material {
public:
    Material(std::string name, DrawMaterial shader) : name(std::move(name)), shader(shader) {}
    std::string name;
    DrawMaterial shader = DrawMaterial::Default;

    static const std::shared_ptr<const Material>& Default();
    static const std::shared_ptr<const Material>& Grayscale();
};

struct UIVertex {
    Vector2 position;  // local, y up
    Color color = Color::White();
    Vector2 uv;  // normalised texture coordinates, v down (0 is the top row)
};

// One quad: vertices bottom-left, top-left, top-right, bottom-right. A quad without a texture is a
// solid rectangle, unless it is a glyph of a font that cannot draw (then it is not drawn).
struct UIQuad {
    UIVertex v[4];
    std::shared_ptr<const Texture> texture;
    std::shared_ptr<GlyphAtlasPage> atlas;  // glyphs: the atlas page holding the glyph's pixels
    bool solid = true;
};

class VertexHelper {
public:
    std::vector<UIQuad>& quads() { return m_Quads; }
    const std::vector<UIQuad>& quads() const { return m_Quads; }
    size_t quadCount() const { return m_Quads.size(); }
    size_t vertexCount() const { return m_Quads.size() * 4; }
    void Clear() { m_Quads.clear(); }
    void AddQuad(const UIQuad& q) { m_Quads.push_back(q); }
    // An axis-aligned quad over `r` with the texture rectangle `uv` (v down).
    void AddRect(Rect r, Color color, Rect uv = {0, 0, 1, 1},
                 std::shared_ptr<const Texture> texture = nullptr);

private:
    std::vector<UIQuad> m_Quads;
};

class Graphic : public UIBehaviour {
public:
    Graphic() = default;
    Graphic(const Graphic& other);

    Color color() const { return m_Color; }
    virtual void SetColor(Color c);
    bool raycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool value) { m_RaycastTarget = value; }
    // Never null: the default material when none was set.
    const std::shared_ptr<const Material>& material() const;
    void SetMaterial(std::shared_ptr<const Material> material);

    // The renderer carrying this graphic's per-renderer colour and alpha (added on first use).
    CanvasRenderer* canvasRenderer() const;
    Canvas* canvas() const;

    // Fades the renderer colour to `target` over `duration` seconds (0: at once). `useAlpha` and
    // `useRGB` choose the channels that change. Real time when `ignoreTimeScale` is set.
    virtual void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha,
                                bool useRGB = true);
    // Fades the renderer alpha alone.
    virtual void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool isCrossFading() const { return m_Tween.active; }

    // Whether a tap at this screen point inside the rectangle is taken (all points by default).
    virtual bool Raycast(Vector2 screenPoint) const { return true; }

    void SetVerticesDirty() { m_VerticesDirty = true; }
    void SetLayoutDirty();
    void SetAllDirty();

    // The current mesh, rebuilt first when dirty or when the rectangle changed.
    const VertexHelper& mesh();
    // The same, for a caller that knows the rectangle's current rect.
    const VertexHelper& MeshFor(const Rect& rect);
    // Local bounds of the current mesh's vertices (empty for an empty mesh).
    const Rect& meshBounds() const { return m_MeshBounds; }
    // The canvas scale the graphic is drawn at (the UI pass tells it; text rasterises at it).
    virtual void SetCanvasScale(float scale) {}
    void Rebuild();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }
    Graphic* AsGraphic() override { return this; }

    // Advances the running cross-fade by the frame's time; false once it has ended (UI pass).
    bool StepCrossFade();

protected:
    // Builds the mesh: by default a solid quad of `color` over the rectangle.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // Whether the mesh depends on something that changed besides the vertices and the rectangle.
    virtual bool MeshOutdated() const { return false; }

private:
    struct ColorTween {
        bool active = false;
        Color from, to;
        float duration = 0, elapsed = 0;
        bool ignoreTimeScale = true, useAlpha = true, useRGB = true;
    };
    void ApplyTween(float t);

    mutable Ref<CanvasRenderer> m_Renderer;
    Color m_Color = Color::White();
    bool m_RaycastTarget = true;
    std::shared_ptr<const Material> m_Material;
    VertexHelper m_Mesh;
    bool m_VerticesDirty = true;
    Rect m_MeshRect{};
    Rect m_MeshBounds{};
    ColorTween m_Tween;
};

// A component that rewrites the mesh of the graphic on its object each time it is rebuilt.
class BaseMeshEffect : public UIBehaviour {
public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;
    Graphic* graphic() const { return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr; }
    void OnEnable() override { Touch(); }
    void OnDisable() override { Touch(); }

protected:
    // Marks the graphic's vertices dirty.
    void Touch() const {
        if (Graphic* g = graphic()) g->SetVerticesDirty();
    }
};

// A copy of the quads behind the graphic, offset by `effectDistance`, in `effectColor`.
class Shadow : public BaseMeshEffect {
public:
    Color effectColor() const { return m_EffectColor; }
    void SetEffectColor(Color c);
    Vector2 effectDistance() const { return m_EffectDistance; }
    void SetEffectDistance(Vector2 d);
    // The copies take the graphic's alpha times the effect colour's alpha.
    bool useGraphicAlpha = true;

    void ModifyMesh(VertexHelper& vh) override;

protected:
    // Appends copies of quads [begin, end) offset by (x, y).
    void AddCopies(std::vector<UIQuad>& quads, size_t begin, size_t end, float x, float y) const;

private:
    Color m_EffectColor{0, 0, 0, 0.5f};
    Vector2 m_EffectDistance{1, -1};
};

// Four shadow copies around the graphic (an outline).
class Outline final : public Shadow {
public:
    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace engine
