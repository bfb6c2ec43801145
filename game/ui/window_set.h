#pragma once
// The framework's windows as one set: the window templates every scene with the framework's
// windows instantiates under its canvas, in drawing order, and the error overlay above them.

#include <span>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace farm {

class UIManager;

// The resource folder of the window templates.
inline constexpr std::string_view UI_TEMPLATE_FOLDER = "Templates/ui/";

// The framework's own window templates, in drawing order.
std::span<const char* const> FrameworkWindowTemplates();

// Instantiates the window template `name` of the template folder under `parent`; nullptr
// (logged) when there is no such template.
engine::GameObject* InstantiateUITemplate(std::string_view name, engine::Transform* parent);

// Instantiates the window template `name` under `parent` and returns its window component T;
// nullptr when there is no such template or it lacks T (both logged).
template <class T>
T* InstallWindow(std::string_view name, engine::Transform* parent) {
    engine::GameObject* window = InstantiateUITemplate(name, parent);
    T* component = window ? window->GetComponent<T>() : nullptr;
    if (window != nullptr && component == nullptr)
        engine::Log::Error("UI: the window template ", name, " lacks its window component");
    return component;
}

// Instantiates the error overlay under `parent` (after every window, so that it draws above them)
// and hands it and its title and description texts to the window manager.
engine::GameObject* InstallErrorOverlay(UIManager& ui, engine::Transform* parent);

}  // namespace farm
