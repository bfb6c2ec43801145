#include "engine/runtime/bindings.h"

#include <string>
#include <vector>

#include "engine/anim/property.h"
#include "engine/anim/skeleton.h"
#include "engine/assets/render_assets.h"
#include "engine/assets/resources.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

constexpr Color PLACEHOLDER_COLOR{0.85f, 0.35f, 0.85f, 1};

// A world skeleton's quads become one mesh: a sub-mesh per picture, solid for placeholders.
void DrawWorldSkeleton(SkeletonBase& skeleton, const std::vector<SkeletonQuad>& quads) {
    if (!dynamic_cast<SkeletonAnimation*>(&skeleton)) return;  // the UI form draws on its canvas
    GameObject* go = skeleton.gameObject();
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

}  // namespace

void InstallEngineBindings() {
    AnimatedProperties::RegisterFloat<SpriteRenderer>("SpriteRenderer", "color.a", [](SpriteRenderer& r, float a) {
        Color c = r.color();
        c.a = a;
        r.SetColor(c);
    });
    AnimatedProperties::RegisterObject<SpriteRenderer>(
        "SpriteRenderer", "sprite", [](SpriteRenderer& r, const std::string& name) {
            if (auto sprite = Resources::Load<Sprite>(name)) r.SetSprite(sprite);
        });
    for (const char* type : {"Graphic", "Image", "RawImage", "Text"}) {
        AnimatedProperties::RegisterFloat<Graphic>(type, "color.a", [](Graphic& g, float a) {
            Color c = g.color();
            c.a = a;
            g.SetColor(c);
        });
    }
    AnimatedProperties::RegisterFloat<CanvasGroup>("CanvasGroup", "alpha", [](CanvasGroup& g, float a) { g.alpha = a; });
    SkeletonBase::drawHook = &DrawWorldSkeleton;
    RegisterRenderTemplateTypes();
}

}  // namespace engine
