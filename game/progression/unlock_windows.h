#pragma once
// The unlock window and the land-unlocked dialog: their template components and their place
// under the canvas.

namespace engine {
class Transform;
}  // namespace engine

namespace farm {

class UIManager;

// Registers the unlock window's template components (once).
void RegisterUnlockWindowTemplateTypes();
// Makes the unlock window and the land-unlocked dialog under the canvas and hands them to the
// window manager.
void InstallUnlockWindows(UIManager& ui, engine::Transform* canvas);

}  // namespace farm
