/*
 * Turns template names into window objects under a given parent, and gives the window manager its
 * error overlay. Names are joined to the template folder and loaded as resources, and a failed
 * load is logged and answered with nullptr. Callers install the listed windows first and the
 * overlay last, since later children draw above earlier ones.
 */
#include "game/ui/window_set.h"

#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/ui/ui_manager.h"

namespace farm {

namespace {

constexpr const char* WINDOW_TEMPLATES[] = {
    "default_settings",          "default_advanced_settings",   "default_language_settings",
    "default_support",           "default_about_the_game",      "default_terms",
    "default_message_dialog",    "note_message_dialog_by_data", "default_received",
    "default_received_exchange",
};
constexpr const char* ERROR_OVERLAY_TEMPLATE = "error_overlay";

// Null both when the path leads to no child and when the child has no Text.
engine::Text* TextAt(engine::GameObject* root, const char* path) {
    engine::Transform* t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

std::span<const char* const> FrameworkWindowTemplates() {
    return WINDOW_TEMPLATES;
}

engine::GameObject* InstantiateUITemplate(std::string_view name, engine::Transform* parent) {
    const std::string path = std::string(UI_TEMPLATE_FOLDER) + std::string(name);
    auto source = engine::Resources::Load<engine::Template>(path);
    if (!source) {
        engine::Log::Error("UI: no window template ", path);
        return nullptr;
    }
    return source->Instantiate(parent);
}

engine::GameObject* InstallErrorOverlay(UIManager& ui, engine::Transform* parent) {
    engine::GameObject* overlay = InstantiateUITemplate(ERROR_OVERLAY_TEMPLATE, parent);
    if (overlay == nullptr) return nullptr;
    // Reached only with a real overlay, so a missing template leaves the manager's fields as they
    // were.
    ui.errorUI = overlay;
    ui.errorUITileText = TextAt(overlay, "Panel/Ribbon/Title");
    ui.errorUIDescText = TextAt(overlay, "Panel/Description");
    return overlay;
}

}  // namespace farm
