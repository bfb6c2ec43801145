#pragma once
// Connects engine areas that do not know each other: what clips may animate on renderers and
// UI graphics, and how skeletons in the world are drawn (through a mesh renderer on their
// object), and every engine component type templates may name. Installed once by
// Runtime::Install; tests may call it themselves.

namespace engine {

void InstallEngineBindings();

// The renderer's, the animation's and the UI toolkit's component types for templates (each area
// registers its own; docs/template-format.md lists them). Safe to call again.
void RegisterEngineTemplateTypes();

}  // namespace engine
