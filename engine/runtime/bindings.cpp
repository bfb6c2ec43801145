#include "engine/runtime/bindings.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/anim_template_types.h"
#include "engine/anim/property.h"
#include "engine/anim/skeleton.h"
#include "engine/assets/render_assets.h"
#include "engine/assets/resources.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_template_types.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_template_types.h"

namespace engine {
namespace {

constexpr Color PLACEHOLDER_COLOR{0.85f, 0.35f, 0.85f, 1};

bool SameQuads(const std::vector<SkeletonQuad>& a, const std::vector<SkeletonQuad>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].image != b[i].image || a[i].placeholder != b[i].placeholder || !(a[i].color == b[i].color))
            return false;
        for (int k = 0; k < 4; ++k)
            if (!(a[i].corners[k] == b[i].corners[k])) return false;
    }
    return true;
}

}  // namespace

// Draws a UI skeleton's quads on its canvas; the mesh is rebuilt only when the quads change.
class SkeletonGraphicDrawer final : public Graphic {
public:
    void SetQuads(const std::vector<SkeletonQuad>& quads) {
        if (SameQuads(quads, m_Quads)) return;
        m_Quads = quads;
        SetVerticesDirty();
    }

protected:
    void OnPopulateMesh(VertexHelper& vh) override {
        vh.Clear();
        for (const SkeletonQuad& q : m_Quads) {
            UIQuad quad;
            if (!q.placeholder && !q.image.empty()) quad.texture = Resources::Load<Texture>(q.image);
            quad.solid = quad.texture == nullptr;
            const Color tint = (quad.texture ? q.color : q.color * PLACEHOLDER_COLOR) * color();
            // Skeleton corners run top-left, top-right, bottom-right, bottom-left; UI quads start
            // at the bottom-left and go clockwise.
            const int order[4] = {3, 0, 1, 2};
            const Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
            for (int i = 0; i < 4; ++i) quad.v[i] = {q.corners[order[i]], tint, uv[i]};
            vh.AddQuad(quad);
        }
    }

private:
    std::vector<SkeletonQuad> m_Quads;
};

namespace {

// A world skeleton's quads become one mesh on a mesh renderer; a UI skeleton's quads are drawn by
// a graphic on its canvas. A world skeleton's quads become one mesh: a sub-mesh per picture, solid for
// placeholders.
void DrawSkeleton(SkeletonBase& skeleton, const std::vector<SkeletonQuad>& quads) {
    GameObject* go = skeleton.gameObject();
    if (dynamic_cast<SkeletonGraphic*>(&skeleton)) {
        auto* drawer = go->GetComponent<SkeletonGraphicDrawer>();
        if (!drawer) drawer = go->AddComponent<SkeletonGraphicDrawer>();
        drawer->SetQuads(quads);
        return;
    }
    auto* renderer = go->GetComponent<MeshRenderer>();
    if (!renderer) renderer = go->AddComponent<MeshRenderer>();
    Mesh& mesh = renderer->mesh();
    mesh.Clear();
    static constexpr Vector2 UV[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const SkeletonQuad& q : quads) {
        const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
        std::shared_ptr<const Texture> texture;
        if (!q.placeholder && !q.image.empty()) texture = Resources::Load<Texture>(q.image);
        const Color tint = texture ? q.color : q.color * PLACEHOLDER_COLOR;
        for (int i = 0; i < 4; ++i) {
            mesh.vertices.push_back({q.corners[i].x, q.corners[i].y, 0});  // already in local units
            mesh.uv.push_back(UV[i]);
            mesh.colors.push_back(tint);
        }
        mesh.subMeshes.push_back({texture, {first, first + 1, first + 2, first, first + 2, first + 3}});
    }
}

// A clip applies its sprite key on every frame it plays. While the renderer still shows the
// sprite this setter last loaded for the path, the key holds at the cost of one lookup rather than
// a load; a renderer showing anything else gets the path's sprite loaded again.
void SetSpriteByPath(SpriteRenderer& r, const std::string& path) {
    static std::unordered_map<std::string, std::weak_ptr<const Sprite>> lastLoaded;
    const auto it = lastLoaded.find(path);
    if (it != lastLoaded.end() && r.sprite() && it->second.lock() == r.sprite()) return;
    std::shared_ptr<const Sprite> sprite = Resources::Load<Sprite>(path);
    if (!sprite) return;
    r.SetSprite(sprite);
    lastLoaded.insert_or_assign(path, std::move(sprite));
}

}  // namespace

void InstallEngineBindings() {
    AnimatedProperties::RegisterFloat<SpriteRenderer>("SpriteRenderer", "color.a",
                                                      [](SpriteRenderer& r, float a) {
                                                          Color c = r.color();
                                                          c.a = a;
                                                          r.SetColor(c);
                                                      });
    AnimatedProperties::RegisterObject<SpriteRenderer>("SpriteRenderer", "sprite", &SetSpriteByPath);
    for (const char* type : {"Graphic", "Image", "RawImage", "Text"}) {
        AnimatedProperties::RegisterFloat<Graphic>(type, "color.a", [](Graphic& g, float a) {
            Color c = g.color();
            c.a = a;
            g.SetColor(c);
        });
    }
    AnimatedProperties::RegisterFloat<CanvasGroup>("CanvasGroup", "alpha",
                                                   [](CanvasGroup& g, float a) { g.alpha = a; });
    SkeletonBase::drawHook = &DrawSkeleton;
    RegisterEngineTemplateTypes();
}

void RegisterEngineTemplateTypes() {
    RegisterRenderTemplateTypes();
    RegisterAnimTemplateTypes();
    RegisterUiTemplateTypes();
}

}  // namespace engine
