#pragma once
// Lets templates name the renderer's components (docs/template-format.md lists them with their
// fields): SpriteRenderer, MeshRenderer, ParticleSystem, BoxCollider2D, PolygonCollider2D and
// Camera.

namespace engine {

// Registers the renderer's component types for templates. Safe to call again.
void RegisterRenderTemplateTypes();

}  // namespace engine
