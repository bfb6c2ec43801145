/*
 * Builds the quads of UI graphics lazily and fades their tint. Setters mark the mesh dirty, and
 * mesh() or MeshFor() rebuilds it on demand: OnPopulateMesh fills the quads, then the enabled mesh
 * effects on the same object, such as Shadow and Outline, rewrite them in component order.
 * Cross-fades bypass the mesh and change the colour held by the CanvasRenderer, so a fade needs no
 * rebuild. A fade starts in CrossFadeColor, is registered with UISystem and advances through
 * StepCrossFade until that returns false.
 */
#include "engine/ui/graphic.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace engine {

// --- Material ----------------------------------------------------------------------------------

const std::shared_ptr<const Material>& Material::Default() {
    static const std::shared_ptr<const Material> m =
        std::make_shared<Material>("Default UI", DrawMaterial::Default);
    return m;
}

const std::shared_ptr<const Material>& Material::Grayscale() {
    static const std::shared_ptr<const Material> m =
        std::make_shared<Material>("Grayscale UI", DrawMaterial::Grayscale);
    return m;
}

// --- VertexHelper ------------------------------------------------------------------------------

void VertexHelper::AddRect(Rect r, Color color, Rect uv, std::shared_ptr<const Texture> texture) {
    UIQuad q;
    // Corners run bottom-left, top-left, top-right, bottom-right. Positions have y up while uv has
    // v down, so the lower edge takes uv.yMax: with uv {0, 0, 1, 1} the bottom-left corner gets
    // (0, 1).
    q.v[0] = {{r.xMin(), r.yMin()}, color, {uv.xMin(), uv.yMax()}};
    q.v[1] = {{r.xMin(), r.yMax()}, color, {uv.xMin(), uv.yMin()}};
    q.v[2] = {{r.xMax(), r.yMax()}, color, {uv.xMax(), uv.yMin()}};
    q.v[3] = {{r.xMax(), r.yMin()}, color, {uv.xMax(), uv.yMax()}};
    q.texture = std::move(texture);
    m_Quads.push_back(std::move(q));
}

// --- Graphic -----------------------------------------------------------------------------------

Graphic::Graphic(const Graphic& other)
    : UIBehaviour(other),
      m_Color(other.m_Color),
      m_RaycastTarget(other.m_RaycastTarget),
      m_Material(other.m_Material) {}

void Graphic::SetColor(Color c) {
    // An unchanged colour costs no rebuild, so setting it every frame is cheap.
    if (c == m_Color) return;
    m_Color = c;
    SetVerticesDirty();
}

const std::shared_ptr<const Material>& Graphic::material() const {
    return m_Material ? m_Material : Material::Default();
}

// Null brings back the shared default material. The mesh stays as it is, since the quads do not
// depend on the material.
void Graphic::SetMaterial(std::shared_ptr<const Material> material) {
    m_Material = std::move(material);
}

CanvasRenderer* Graphic::canvasRenderer() const {
    GameObject* go = gameObject();
    if (!go) return nullptr;
    // The cached renderer counts only while it sits on this graphic's own object; otherwise it is
    // looked up again, and added when there is none.
    if (CanvasRenderer* cached = m_Renderer.Get(); cached && cached->gameObject() == go) return cached;
    CanvasRenderer* r = go->GetComponent<CanvasRenderer>();
    if (!r) r = go->AddComponent<CanvasRenderer>();
    m_Renderer = r;
    return r;
}

// The search starts at the graphic's own object and passes over disabled canvases; the nearest
// enabled one then answers with its root.
Canvas* Graphic::canvas() const {
    for (const Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c->rootCanvas();
    return nullptr;
}

void Graphic::SetLayoutDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void Graphic::SetAllDirty() {
    SetVerticesDirty();
    SetLayoutDirty();
}

void Graphic::Awake() {
    // Called for its side effect: the renderer exists from here on.
    canvasRenderer();
}

void Graphic::OnEnable() {
    JoinRect();
    SetAllDirty();
}

void Graphic::OnDisable() {
    LeaveRect();
    SetLayoutDirty();
    if (m_Tween.active) ApplyTween(1);  // a fade cut short by deactivation lands on its target
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (const RectTransform* rt = rectTransform()) vh.AddRect(rt->rect(), m_Color);
}

void Graphic::Rebuild() {
    const RectTransform* rt = rectTransform();
    // Remembered so that MeshFor can tell when the rectangle has changed since this build.
    m_MeshRect = rt ? rt->rect() : Rect{};
    m_Mesh.Clear();
    OnPopulateMesh(m_Mesh);
    if (GameObject* go = gameObject()) {
        const auto& comps = go->components();
        for (size_t i = 0; i < comps.size(); ++i)
            if (auto* fx = dynamic_cast<BaseMeshEffect*>(comps[i].get()); fx && fx->isActiveAndEnabled())
                fx->ModifyMesh(m_Mesh);
    }
    // Measured after the effects have run, so shadow and outline copies count. The first vertex
    // seeds the limits; starting from 0 would stretch a mesh spanning x 10 to 20 into 0 to 20. A
    // mesh without quads keeps an empty rectangle.
    m_MeshBounds = {};
    bool first = true;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const UIQuad& q : m_Mesh.quads()) {
        for (const UIVertex& v : q.v) {
            if (first || v.position.x < x0) x0 = v.position.x;
            if (first || v.position.x > x1) x1 = v.position.x;
            if (first || v.position.y < y0) y0 = v.position.y;
            if (first || v.position.y > y1) y1 = v.position.y;
            first = false;
        }
    }
    if (!first) m_MeshBounds = {x0, y0, x1 - x0, y1 - y0};
    m_VerticesDirty = false;
}

const VertexHelper& Graphic::mesh() {
    const RectTransform* rt = rectTransform();
    return MeshFor(rt ? rt->rect() : Rect{});
}

// The returned reference is to the graphic's own mesh, whose contents the next rebuild replaces.
const VertexHelper& Graphic::MeshFor(const Rect& rect) {
    if (m_VerticesDirty || !(rect == m_MeshRect) || MeshOutdated()) Rebuild();
    return m_Mesh;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    CanvasRenderer* r = canvasRenderer();
    if (!r || (!useRGB && !useAlpha)) return;
    const Color current = r->GetColor();
    // Compares all four channels, including those the fade would leave alone.
    if (current == target) {
        m_Tween.active = false;
        return;
    }
    // Replaces a running fade and starts from the colour shown now, so the tint does not jump.
    m_Tween = {true, current, target, duration, 0, ignoreTimeScale, useAlpha, useRGB};
    // Finishing at once here also keeps a zero duration out of the division in StepCrossFade.
    if (duration <= 0 || !isActiveAndEnabled()) {
        ApplyTween(1);
        return;
    }
    UISystem::AddCrossFade(this);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // The white RGB is a filler: with useRGB false those channels are never written.
    CrossFadeColor({1, 1, 1, alpha}, duration, ignoreTimeScale, true, false);
}

void Graphic::ApplyTween(float t) {
    CanvasRenderer* r = canvasRenderer();
    if (!r) return;
    const Color mixed = Color::Lerp(m_Tween.from, m_Tween.to, t);
    // Starts from the renderer's present colour, so channels outside the fade keep their value.
    Color c = r->GetColor();
    if (m_Tween.useRGB) {
        c.r = mixed.r;
        c.g = mixed.g;
        c.b = mixed.b;
    }
    if (m_Tween.useAlpha) c.a = mixed.a;
    r->SetColor(c);
    if (t >= 1) m_Tween.active = false;
}

bool Graphic::StepCrossFade() {
    if (!m_Tween.active) return false;
    m_Tween.elapsed += m_Tween.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Clamping makes the last step land exactly on the target: 0.6 s into a 0.5 s fade gives 1.2,
    // cut to 1, which also ends the fade.
    ApplyTween(mathf::Clamp01(m_Tween.elapsed / m_Tween.duration));
    return m_Tween.active;
}

// --- Shadow and Outline ------------------------------------------------------------------------

void Shadow::SetEffectColor(Color c) {
    m_EffectColor = c;
    Touch();
}

void Shadow::SetEffectDistance(Vector2 d) {
    m_EffectDistance = d;
    Touch();
}

void Shadow::AddCopies(std::vector<UIQuad>& quads, size_t begin, size_t end, float x, float y) const {
    for (size_t i = begin; i < end; ++i) {
        // Copied by value because push_back may move the array. The copy keeps its texture and uv,
        // so a glyph's shadow has the glyph's shape.
        UIQuad q = quads[i];
        for (UIVertex& v : q.v) {
            v.position = v.position + Vector2{x, y};
            Color c = m_EffectColor;
            // An effect alpha of 0.5 over a vertex alpha of 0.5 gives 0.25, so the shadow fades
            // along with its graphic.
            if (useGraphicAlpha) c.a *= v.color.a;
            v.color = c;
        }
        quads.push_back(std::move(q));
    }
}

void Shadow::ModifyMesh(VertexHelper& vh) {
    if (!isActiveAndEnabled()) return;
    auto& quads = vh.quads();
    // Taken before copies are added, so that only the incoming quads are duplicated.
    const size_t n = quads.size();
    quads.reserve(n * 2);
    AddCopies(quads, 0, n, m_EffectDistance.x, m_EffectDistance.y);
    // The copies draw first, under the originals.
    std::rotate(quads.begin(), quads.begin() + static_cast<std::ptrdiff_t>(n), quads.end());
}

void Outline::ModifyMesh(VertexHelper& vh) {
    if (!isActiveAndEnabled()) return;
    auto& quads = vh.quads();
    const size_t n = quads.size();
    const Vector2 d = effectDistance();
    quads.reserve(n * 5);
    // One copy per diagonal, each made from the first n quads. Rotating by n then moves the 4n
    // copies ahead of the originals. Effects compound: one quad becomes 2 after a Shadow and 10
    // after a following Outline.
    AddCopies(quads, 0, n, d.x, d.y);
    AddCopies(quads, 0, n, d.x, -d.y);
    AddCopies(quads, 0, n, -d.x, d.y);
    AddCopies(quads, 0, n, -d.x, -d.y);
    std::rotate(quads.begin(), quads.begin() + static_cast<std::ptrdiff_t>(n), quads.end());
}

}  // namespace engine
