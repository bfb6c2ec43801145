/*
 * Builds a stand-alone scene that shows one game window, chosen by a short name, over a painted
 * farm backdrop. A table of names drives both public functions: one lists the names, the other
 * looks its argument up and builds the scene. The build runs in a fixed order: settings and texts
 * first, then the canvas with its windows, then the UI manager's initialisation, and last the
 * branch that shows the chosen window. The barn list is assembled in code from the small rect,
 * label and box helpers, while the other windows come from the framework's templates and the error
 * overlay.
 */
#include "game/wiring/window_showcase.h"

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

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
#include "game/ui/scroll_rect_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"
#include "game/ui/widget_template_types.h"
#include "game/ui/window_set.h"
#include "game/ui/window_template_types.h"

namespace farm {

namespace {

// One showable window: the name a caller passes and the object the UI manager shows for it. An
// empty window is only valid for a name that has its own branch in BuildWindowShowcase, because
// the general branch passes this field straight to Show.
struct Entry {
    const char* name;
    const char* window;  // the window's object name; empty for the error overlay
};
// The order here is the order WindowShowcaseNames returns. Names must stay unique: the lookup does
// not stop at a match, so a later duplicate would win.
constexpr Entry ENTRIES[] = {
    {"settings", "default_settings"},
    {"advanced", "default_advanced_settings"},
    {"terms", "default_terms"},
    {"language", "default_language_settings"},
    {"support", "default_support"},
    {"about", "default_about_the_game"},
    {"message", "default_message_dialog"},
    {"error", ""},
    {"repair", ""},
    {"list", "default_barn_showcase"},
};

// The goods of the barn list, by name id, with made-up counts.
constexpr std::pair<const char*, int> GOODS[] = {
    {"material_bolt", 12}, {"material_nail", 7},  {"material_screw", 3},      {"material_plank", 15},
    {"material_wood", 22}, {"material_tape", 4},  {"material_panel", 9},      {"material_horseshoe", 2},
    {"material_egg", 31},  {"material_milk", 18}, {"material_fertilizer", 5}, {"material_speedgrow", 6},
};

// One row of the barn list: the good's name and count.
class GoodsElementUIBehaviour final : public ScrollRectElementUIBehaviour {
public:
    // Both references are set on the template row while the list is built; a clone has to swap
    // them for its own labels.
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> countText;

    // Without the remap a clone would keep the template's references and write its good into the
    // hidden template row instead of its own labels.
    void OnCloned(const engine::CloneMap& map) override {
        nameText = map.Remap(nameText);
        countText = map.Remap(countText);
    }
    // Rows are reused while scrolling, so the labels are rewritten on each new number. The base
    // call comes first, and realNumber() is read only after it. The modulo keeps the index inside
    // the table: with 12 goods, real number 13 gives index 1, material_nail with count 7.
    void OnVirtualNumberSet(int virtualNumber) override {
        ScrollRectElementUIBehaviour::OnVirtualNumberSet(virtualNumber);
        const auto& [nameId, count] = GOODS[static_cast<std::size_t>(realNumber()) % std::size(GOODS)];
        if (engine::Text* t = nameText.Get()) t->SetText(UIText(nameId));
        if (engine::Text* t = countText.Get()) t->SetText(std::to_string(count));
    }
};

// An empty file name yields an empty node without a warning. A file that cannot be opened reads as
// empty text and goes through the same parse and check as a malformed one. Binary mode hands the
// bytes to the parser unchanged.
engine::JsonNode ReadTexts(const std::string& file) {
    if (file.empty()) return {};
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    engine::JsonNode texts = engine::JsonNode::Parse(text.str());
    if (!texts.IsObject())
        engine::Log::Warning("Window showcase: no text table in ", file, "; the keys show");
    return texts;
}

// The size is zero, so the rectangle is exactly the area between the anchors, given as fractions
// of the parent. Anchors {0, 0} and {1, 0.55} cover the lower 55 percent at any canvas size.
engine::Image* Fill(const char* name, engine::Transform* parent, engine::Vector2 anchorMin,
                    engine::Vector2 anchorMax, engine::Color color) {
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
    // The left edges run from 0.06 to 0.81 in steps of 0.15; each bed is 0.08 wide, so the last
    // one ends at 0.89 of the canvas width.
    for (int i = 0; i < 6; ++i) {
        const float x = 0.06f + 0.15f * static_cast<float>(i);
        Fill("Bed", canvas, {x, 0.12f}, {x + 0.08f, 0.42f}, {0.55f, 0.38f, 0.20f, 1});
    }
}

// The position is an offset from the parent's centre and the size is fixed. The text stays empty
// until the caller sets it. Raycasts are off so that a label does not catch the pointer in place
// of what lies under it.
engine::Text* Label(const char* name, engine::RectTransform* parent, engine::Vector2 position,
                    engine::Vector2 size, int fontSize, engine::Color color, engine::TextAnchor anchor) {
    engine::RectTransform* rt = engine::CreateUIRect(name, parent);
    rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* text = rt->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(fontSize);
    text->SetColor(color);
    text->SetAlignment(anchor);
    text->SetRaycastTarget(false);
    return text;
}

// Placed like a label, from the parent's centre with a fixed size, but its raycast setting is left
// alone. Callers nest further elements through the returned image's rectTransform().
engine::Image* Box(const char* name, engine::RectTransform* parent, engine::Vector2 position,
                   engine::Vector2 size, engine::Color fill, engine::Color border, float borderWidth) {
    engine::RectTransform* rt = engine::CreateUIRect(name, parent);
    rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetColor(fill);
    auto* outline = rt->gameObject()->AddComponent<engine::Outline>();
    outline->SetEffectColor(border);
    outline->SetEffectDistance({borderWidth, borderWidth});
    return image;
}

// The scrolling list of the showcase: the barn's goods in a pooled two-column list, in the style
// of the framework's window templates.
void BuildBarnList(engine::Transform* canvas) {
    const engine::Color cream{0.97f, 0.91f, 0.77f, 1}, brown{0.48f, 0.29f, 0.13f, 1};
    const engine::Color ink{0.29f, 0.18f, 0.08f, 1}, orange{0.88f, 0.53f, 0.18f, 1};
    // This object name is the key by which ENTRIES and ScrollBarnList find the window, so the
    // three must change together.
    engine::RectTransform* root = engine::CreateUIRect("default_barn_showcase", canvas);
    root->SetSizeDelta({900, 620});
    auto* window = root->gameObject()->AddComponent<BaseUIBehaviour>();
    window->showEffect = {true, BaseUIBehaviour::Effect::Side::Bottom, 0.3f,
                          engine::AnimationCurve::EaseInOut(0, 0, 1, 1),
                          engine::AnimationCurve::Constant(0, 1, 1)};
    engine::Image* panel = Box("Panel", root, {0, 0}, {900, 620}, cream, brown, 5);
    engine::RectTransform* panelRect = panel->rectTransform();
    // The ribbon spans y 226 to 304 inside a panel whose top is at 310. The viewport below ends at
    // y 210, which leaves 16 units between them.
    engine::Image* ribbon = Box("Ribbon", panelRect, {0, 265}, {480, 78}, orange, {0.6f, 0.31f, 0.07f, 1}, 4);
    engine::Text* title = Label("Title", ribbon->rectTransform(), {0, 0}, {460, 70}, 44, {1, 1, 1, 1},
                                engine::TextAnchor::MiddleCenter);
    title->SetFontStyle(engine::FontStyle::Bold);
    title->SetText(UIText("storage_barn"));
    title->gameObject()->AddComponent<engine::Outline>()->SetEffectColor({0.42f, 0.2f, 0.03f, 1});

    engine::Image* viewport = Box("Viewport", panelRect, {0, -30}, {820, 480}, {0.92f, 0.83f, 0.63f, 1},
                                  {0.79f, 0.66f, 0.41f, 1}, 3);
    // The mask clips rows that are partly scrolled out to the viewport's rectangle.
    viewport->gameObject()->AddComponent<engine::Mask>();
    engine::RectTransform* content = engine::CreateUIRect("Content", viewport->rectTransform());
    content->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {820, 480});

    // Two columns and four lines split the 820 by 480 content into cells of 410 by 120, so a row
    // of 380 by 96 leaves a gap around itself.
    engine::Image* row =
        Box("Row", viewport->rectTransform(), {0, 0}, {380, 96}, {1, 0.97f, 0.88f, 1}, brown, 3);
    auto* element = row->gameObject()->AddComponent<GoodsElementUIBehaviour>();
    // The name box reaches x 115 and the count box starts at x 100. Left and right alignment keep
    // the two texts apart unless a name fills its whole box.
    element->nameText =
        Label("Name", row->rectTransform(), {-30, 0}, {290, 80}, 30, ink, engine::TextAnchor::MiddleLeft);
    element->countText =
        Label("Count", row->rectTransform(), {140, 0}, {80, 80}, 34, ink, engine::TextAnchor::MiddleRight);
    element->countText->SetFontStyle(engine::FontStyle::Bold);

    // The row only serves as the pattern for the list's elements, so it is hidden itself.
    row->gameObject()->SetActive(false);

    auto* list = viewport->gameObject()->AddComponent<ScrollRectUIBehaviour>();
    list->contentRectTransform = content;
    list->elementTemplate = row->gameObject();
    list->fill = ScrollRectUIBehaviour::Fill::Vertical;
    list->elementsCount = {2, 4};
    list->sensitivity = {0, 1};
    list->inertia = 0.135f;
    list->clamp = ScrollRectUIBehaviour::Clamp::Elastic;
    // The window starts hidden, which is why ScrollBarnList has to search inactive children as
    // well.
    root->gameObject()->SetActive(false);
}

// The barn list halfway through a scroll: elements of the next lines have moved in.
void ScrollBarnList(UIManager* ui) {
    BaseUIBehaviour* window = ui->GetBaseUI("default_barn_showcase");
    ScrollRectUIBehaviour* list =
        window ? window->GetComponentInChildren<ScrollRectUIBehaviour>(true) : nullptr;
    if (list == nullptr) return;
    // Twelve goods in two columns make six lines, two more than the four that fit, so there is
    // something to scroll to. Each step below sets an absolute position, from -0.1 to -1.5 times
    // offsetX(), rather than adding to the last one.
    list->SetRealElementsCount(static_cast<int>(std::size(GOODS)));
    // In small steps, as a drag moves it: each step recycles the lines it scrolls past.
    for (int step = 1; step <= 15; ++step)
        list->SetContentPositionX(-0.1f * static_cast<float>(step) * list->offsetX());
}

}  // namespace

std::vector<std::string> WindowShowcaseNames() {
    std::vector<std::string> names;
    for (const Entry& e : ENTRIES) names.emplace_back(e.name);
    return names;
}

// Returns false only for an unknown name, and does so before creating anything. True means the
// scene was built, not that the window was found. Each successful call creates a new set of
// objects and nothing here removes an earlier set.
bool BuildWindowShowcase(std::string_view window, const std::string& textsFile) {
    const Entry* entry = nullptr;
    for (const Entry& e : ENTRIES)
        if (window == e.name) entry = &e;
    if (entry == nullptr) {
        engine::Log::Error("Window showcase: no window \"", window, "\"");
        return false;
    }
    // Registration has to come before the templates are instantiated further down.
    RegisterWindowTemplateTypes();
    RegisterWidgetTemplateTypes();

    // A main manager that only holds settings: its start-up does not run.
    engine::GameObject* records = engine::GameObject::Create("records");
    // The object must be inactive before the component is added; on an active object the component
    // could start at once.
    records->SetActive(false);
    MainManager* main = records->AddComponent<MainManager>();
    main->settings.show_facebook_connect = true;
    main->settings.fb_link_reward = 10;

    engine::GameObject* managers = engine::GameObject::Create("managers");
    auto* texts = managers->AddComponent<LocalizationManager>();
    // The texts are loaded before any window is built, because BuildBarnList already asks UIText
    // for its title.
    texts->Initialize(ReadTexts(textsFile));
    texts->UpdateLang();
    UIManager* ui = managers->AddComponent<UIManager>();

    engine::GameObject* canvasObject = engine::CreateUIObject("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->SetReferenceResolution({1280, 720}, 0.5f);
    ui->canvas = canvas;
    Backdrop(canvasObject->transform());
    engine::Image* curtain = Fill("CurtainTop", canvasObject->transform(), {0, 0}, {1, 1}, {0, 0, 0, 0.6f});
    curtain->SetEnabled(false);
    ui->curtainTop = curtain;

    for (const char* name : FrameworkWindowTemplates())
        InstantiateUITemplate(name, canvasObject->transform());
    BuildBarnList(canvasObject->transform());
    InstallErrorOverlay(*ui, canvasObject->transform());
    // Runs once all windows are under the canvas and before the branches below look one up or show
    // it.
    ui->Initialize();

    // A string_view makes the comparisons below compare characters; with the plain pointer they
    // would compare addresses.
    const std::string_view name = entry->name;
    if (name == "repair") {
        // The farm is up, so a failure starts a repair attempt; with no server client here the
        // attempt keeps waiting, and the overlay keeps its repair look.
        main->settings.connection_retry_times = 3;
        main->OnEndInitialize();
        ui->ShowErroUI(UIManager::ErrorCode::Internet, "https://farm.example/over_http.php", "",
                       "Couldn't connect to server");
    } else if (name == "error") {
        // The same call as for the repair look, but without OnEndInitialize before it, so the farm
        // does not count as up.
        ui->ShowErroUI(UIManager::ErrorCode::Internet, "https://farm.example/over_http.php", "",
                       "Couldn't connect to server");
    } else if (name == "list") {
        // Scrolling happens while the window is still hidden, so it appears already halfway. If
        // the list is not found, the window is still shown, unscrolled.
        ScrollBarnList(ui);
        ui->Show(entry->window);
    } else if (name == "terms") {
        ui->ShowTermsUI();
    } else if (name == "message") {
        // The dialog is filled before it is shown. Without a dialog the filling is skipped, yet
        // Show is still called.
        if (MessageDialogUIBehaviour* dialog = ui->messageDialogUI.Get()) {
            dialog->Set(UIText("LINK_ERROR_TITLE"), UIText("LINK_ERROR_FB_DESC"),
                        UIText("LINK_ERROR_OK_BUTTON"), "", {}, {}, {}, true, nullptr, "",
                        MessageDialogUIBehaviour::DEFAULT_DESC_FONT_SIZE, false);
        }
        ui->Show(entry->window);
    } else {
        // Serves settings, advanced, language, support and about. A further window that needs no
        // preparation only takes a new row in ENTRIES.
        ui->Show(entry->window);
    }
    return true;
}

}  // namespace farm
