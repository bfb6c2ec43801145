#pragma once
// Connects engine areas that do not know each other: what clips may animate on renderers and
// UI graphics, and how skeletons in the world are drawn (through a mesh renderer on their
// object). Installed once by Runtime::Install; tests may call it themselves.

namespace engine {

void InstallEngineBindings();

}  // namespace engine
