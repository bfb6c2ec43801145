#include "engine/render/render_template_types.h"

#include "engine/assets/component_registry.h"
#include "engine/assets/render_assets.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

namespace {

// The sorting fields every renderer shares.
template <class R>
ComponentTypeBuilder<R> RendererType(std::string name) {
    return ComponentRegistry::Register<R>(std::move(name))
        .Field("sortingLayerName", &RendererComponent::SetSortingLayerName)
        .Field("sortingOrder", &RendererComponent::SetSortingOrder);
}

}  // namespace

void RegisterRenderTemplateTypes() {
    RendererType<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::SetSprite)
        .Field("color", &SpriteRenderer::SetColor)
        .Field("flipX", &SpriteRenderer::SetFlipX)
        .Field("drawMode", &SpriteRenderer::SetDrawMode)
        .Field("size", &SpriteRenderer::SetSize);
    // The mesh itself is written at run time (a skeleton's quads); a template places the renderer
    // and gives its tint.
    RendererType<MeshRenderer>("MeshRenderer")
        .Custom("color", false, [](MeshRenderer& r, const JsonNode& v, TemplateContext& c) {
            Color color = r.GetMaterialColor("_Color");
            if (!FieldCodec<Color>::Read(v, color, c)) return false;
            r.SetMaterialColor("_Color", color);
            return true;
        });
    RendererType<ParticleSystem>("ParticleSystem").Fields(&ParticleSystem::settings);
    ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D")
        .Field("size", &BoxCollider2D::SetSize)
        .Field("offset", &BoxCollider2D::SetOffset);
    // Without "points" the collider takes the outline of its object's sprite when it wakes.
    ComponentRegistry::Register<PolygonCollider2D>("PolygonCollider2D")
        .Field("points", &PolygonCollider2D::SetPoints)
        .Field("offset", &PolygonCollider2D::SetOffset);
    ComponentRegistry::Register<Camera>("Camera")
        .Field("orthographicSize", &Camera::SetOrthographicSize)
        .Field("backgroundColor", &Camera::SetBackgroundColor);
}

}  // namespace engine
