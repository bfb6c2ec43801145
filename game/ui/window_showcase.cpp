/*
 * Builds a small scene that shows one chosen window over a painted farm, without starting the
 * game. The requested name is looked up first; then the component types are registered, the
 * managers and canvas created, and every window template instantiated before the window manager is
 * initialized and the chosen window shown. That order matters: templates need their component
 * types registered, and sibling order under the canvas decides what covers what.
 */
#include "game/ui/window_showcase.h"

#include <fstream>
#include <sstream>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"
#include "game/ui/widget_template_types.h"
#include "game/ui/window_template_types.h"

namespace farm {

namespace {

// The framework's window templates, in drawing order (the error overlay last, above all).
constexpr const char* WINDOW_TEMPLATES[] = {
    "default_settings",        "default_advanced_settings", "default_language_settings", "default_support",
    "default_about_the_game",  "default_terms",             "default_message_dialog",    "note_message_dialog_by_data",
};
constexpr const char* ERROR_OVERLAY_TEMPLATE = "error_overlay";
constexpr const char* TEMPLATE_FOLDER = "Templates/ui/";

// Pairs the short name a caller passes with the object name given to UIManager::Show. The names
// "error" and "terms" are shown through calls of their own, so their window column is not read.
struct Entry {
    const char* name;
    const char* window;  // the window's object name; empty for the error overlay
};
constexpr Entry ENTRIES[] = {
    {"settings", "default_settings"},
    {"advanced", "default_advanced_settings"},
    {"terms", "default_terms"},
    {"language", "default_language_settings"},
    {"support", "default_support"},
    {"about", "default_about_the_game"},
    {"message", "default_message_dialog"},
    {"error", ""},
};

// An empty file name gives an empty node with no warning. A file that cannot be opened leaves the
// text empty, and that goes through the parser like any other text; a result that is not an object
// is logged and still returned.
engine::JsonNode ReadTexts(const std::string& file) {
    if (file.empty()) return {};
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    engine::JsonNode texts = engine::JsonNode::Parse(text.str());
    if (!texts.IsObject()) engine::Log::Warning("Window showcase: no text table in ", file, "; the keys show");
    return texts;
}

// Anchors are fractions of the parent, and the zero offsets leave them alone to set the rectangle,
// so the shape scales with the canvas. Later calls draw over earlier ones.
engine::Image* Fill(const char* name, engine::Transform* parent, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                    engine::Color color) {
    engine::RectTransform* rt = engine::CreateUIRect(name, parent);
    rt->Set(anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetColor(color);
    return image;
}

// A plain farm backdrop: sky, a field, a path.
void Backdrop(engine::Transform* canvas) {
    Fill("Sky", canvas, {0, 0.55f}, {1, 1}, {0.53f, 0.78f, 0.93f, 1});
    Fill("Field", canvas, {0, 0}, {1, 0.55f}, {0.45f, 0.69f, 0.29f, 1});
    Fill("Path", canvas, {0.42f, 0}, {0.58f, 0.55f}, {0.80f, 0.66f, 0.43f, 1});
    for (int i = 0; i < 6; ++i) {
        // Beds start 0.15 apart and are 0.08 wide, leaving gaps of 0.07: the first spans 0.06 to
        // 0.14, the sixth 0.81 to 0.89.
        const float x = 0.06f + 0.15f * static_cast<float>(i);
        Fill("Bed", canvas, {x, 0.12f}, {x + 0.08f, 0.42f}, {0.55f, 0.38f, 0.20f, 1});
    }
}

engine::GameObject* InstantiateWindow(const char* name, engine::Transform* canvas) {
    auto source = engine::Resources::Load<engine::Template>(std::string(TEMPLATE_FOLDER) + name);
    if (!source) {
        engine::Log::Error("Window showcase: no template ", TEMPLATE_FOLDER, name);
        return nullptr;
    }
    return source->Instantiate(canvas);
}

}  // namespace

// Names come in table order, and each one is accepted by BuildWindowShowcase.
std::vector<std::string> WindowShowcaseNames() {
    std::vector<std::string> names;
    for (const Entry& e : ENTRIES) names.emplace_back(e.name);
    return names;
}

// False means only that the name is unknown, and then nothing has been registered or created. A
// template that fails to load is logged and skipped, and the result is still true.
bool BuildWindowShowcase(std::string_view window, const std::string& textsFile) {
    const Entry* entry = nullptr;
    for (const Entry& e : ENTRIES)
        if (window == e.name) entry = &e;
    if (entry == nullptr) {
        engine::Log::Error("Window showcase: no window \"", window, "\"");
        return false;
    }
    RegisterWindowTemplateTypes();
    RegisterWidgetTemplateTypes();

    // A main manager that only holds settings: its start-up does not run.
    engine::GameObject* records = engine::GameObject::Create("records");
    // Deactivated before the component is added, so the main manager never sits on an active
    // object here.
    records->SetActive(false);
    MainManager* main = records->AddComponent<MainManager>();
    main->settings.show_facebook_connect = true;
    main->settings.fb_link_reward = 10;

    engine::GameObject* managers = engine::GameObject::Create("managers");
    auto* texts = managers->AddComponent<LocalizationManager>();
    // The texts are loaded and the language updated before any window is instantiated.
    texts->Initialize(ReadTexts(textsFile));
    texts->UpdateLang();
    UIManager* ui = managers->AddComponent<UIManager>();

    engine::GameObject* canvasObject = engine::CreateUIObject("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->SetReferenceResolution({1280, 720}, 0.5f);
    ui->canvas = canvas;
    Backdrop(canvasObject->transform());
    // Created after the backdrop and before the windows, so it dims the farm and not the window in
    // front. It starts disabled and is handed to the window manager.
    engine::Image* curtain = Fill("CurtainTop", canvasObject->transform(), {0, 0}, {1, 1}, {0, 0, 0, 0.6f});
    curtain->SetEnabled(false);
    ui->curtainTop = curtain;

    for (const char* name : WINDOW_TEMPLATES) InstantiateWindow(name, canvasObject->transform());
    // Instantiated after the loop so that it lies above every window. Without the overlay or one
    // of its text children, the matching manager fields stay unset.
    if (engine::GameObject* overlay = InstantiateWindow(ERROR_OVERLAY_TEMPLATE, canvasObject->transform())) {
        ui->errorUI = overlay;
        if (engine::Transform* t = overlay->transform()->Find("Panel/Ribbon/Title"))
            ui->errorUITileText = t->gameObject()->GetComponent<engine::Text>();
        if (engine::Transform* t = overlay->transform()->Find("Panel/Description"))
            ui->errorUIDescText = t->gameObject()->GetComponent<engine::Text>();
    }
    // Runs once the canvas, curtain, windows and overlay are all in place. This function does not
    // set messageDialogUI itself, though it reads it below.
    ui->Initialize();

    const std::string_view name = entry->name;
    if (name == "error") {
        ui->ShowErroUI(UIManager::ErrorCode::Internet, "https://farm.example/over_http.php", "",
                       "Couldn't connect to server");
    } else if (name == "terms") {
        ui->ShowTermsUI();
    } else if (name == "message") {
        // The dialog has no content of its own to show here, so it is filled with sample texts
        // before it is raised.
        if (MessageDialogUIBehaviour* dialog = ui->messageDialogUI.Get()) {
            dialog->Set(UIText("LINK_ERROR_TITLE"), UIText("LINK_ERROR_FB_DESC"), UIText("LINK_ERROR_OK_BUTTON"), "",
                        {}, {}, {}, true, nullptr, "", MessageDialogUIBehaviour::DEFAULT_DESC_FONT_SIZE, false);
        }
        ui->Show(entry->window);
    } else {
        ui->Show(entry->window);
    }
    return true;
}

}  // namespace farm
