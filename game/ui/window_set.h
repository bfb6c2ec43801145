#pragma once
// The framework's windows as one set: the window templates every scene with the framework's
// windows instantiates under its canvas, in drawing order, and the error overlay above them.

#include <span>
#include <string_view>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace farm {

class UIManager;

// The resource folder of the window templates.
inline constexpr std::string_view UI_TEMPLATE_FOLDER = "Templates/ui/";

// The framework's own window templates, in drawing order.
std::span<const char* const> FrameworkWindowTemplates();

// Instantiates the window template `name` of the template folder under `parent`; nullptr
// (logged) when there is no such template.
engine::GameObject* InstantiateUITemplate(std::string_view name, engine::Transform* parent);

// Instantiates the error overlay under `parent` (after every window, so that it draws above them)
// and hands it and its title and description texts to the window manager.
engine::GameObject* InstallErrorOverlay(UIManager& ui, engine::Transform* parent);

}  // namespace farm
