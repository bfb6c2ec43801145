/*
 * Builds the shop window in code, fills it with a grid of items the player can buy and passes a
 * picked item to the store. Install creates the hidden window, and Initialize then connects its
 * show, hide and close events. Each show rebuilds the cells from the current offers; a click on a
 * cell leads to Pick, which starts the purchase. A search set before the window opens can add an
 * item and mark it with an arrow, and hiding the window clears that search.
 */
#include "game/shop/shop_ui_behaviour.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/limits_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/records/animal_name_records.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {

// The window's layout in canvas pixels of the 1280 x 720 reference.
constexpr engine::Vector2 PANEL_SIZE{1080, 600};
constexpr engine::Vector2 CELL_SIZE{122, 160};
// Together with the cell size this gives the grid a step of 130 pixels across and 168 down.
constexpr float CELL_GAP = 8;
constexpr float ICON_SIZE = 84;
constexpr engine::Color CREAM{0.97f, 0.91f, 0.77f, 1};
constexpr engine::Color BROWN{0.48f, 0.29f, 0.13f, 1};
constexpr engine::Color INK{0.29f, 0.18f, 0.08f, 1};
constexpr engine::Color ORANGE{0.88f, 0.53f, 0.18f, 1};
constexpr engine::Color CELL{1, 0.97f, 0.88f, 1};
constexpr engine::Color CLOSE{0.86f, 0.27f, 0.22f, 1};
constexpr const char* SEARCH_ARROW = "arrow";  // Images/Windows/arrow

// Creates a filled rectangle centred on its parent, with position as the offset between the
// centres. A border width of 0 or less leaves the outline out, and the border colour is then
// unused.
engine::Image* Box(const char* name, engine::RectTransform* parent, engine::Vector2 position,
                   engine::Vector2 size, engine::Color fill, engine::Color border, float borderWidth) {
    engine::RectTransform* rt = engine::CreateUIRect(name, parent);
    rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetColor(fill);
    if (borderWidth > 0) {
        auto* outline = rt->gameObject()->AddComponent<engine::Outline>();
        outline->SetEffectColor(border);
        outline->SetEffectDistance({borderWidth, borderWidth});
    }
    return image;
}

engine::Text* Label(const char* name, engine::RectTransform* parent, engine::Vector2 position,
                    engine::Vector2 size, int fontSize, engine::Color color) {
    engine::RectTransform* rt = engine::CreateUIRect(name, parent);
    rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* text = rt->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(fontSize);
    text->SetColor(color);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    text->SetResizeTextForBestFit(true);
    // The font size passed in is the upper limit: longer texts, such as translated names, shrink
    // to fit the box, down to 12.
    text->SetResizeTextMinSize(12);
    text->SetResizeTextMaxSize(fontSize);
    // Labels lie on top of buttons, so they must let the pointer through to the button's own
    // graphic.
    text->SetRaycastTarget(false);
    return text;
}

// "12 Coins", "1 Ruby": the first item of a price, or "Free".
std::string PriceText(const std::vector<records::Item>& price) {
    // front() on an empty vector is undefined, so this test has to come first.
    if (price.empty()) return UIText("SHOP_WINDOW_FREE");
    return UICountText(price.front().name_id, price.front().count);
}

}  // namespace

// Creates the whole window under the canvas and links it to the manager. No listeners are attached
// here: until Initialize has run, showing the window does not fill it and the close button does
// nothing.
ShopUIBehaviour* ShopUIBehaviour::Install(UIManager& ui, engine::Transform* canvas) {
    engine::RectTransform* root = engine::CreateUIRect(WINDOW_NAME, canvas);
    root->SetSizeDelta(PANEL_SIZE);
    auto* window = root->gameObject()->AddComponent<BaseUIBehaviour>();
    window->showEffect = {true, BaseUIBehaviour::Effect::Side::Bottom, 0.25f,
                          engine::AnimationCurve::EaseInOut(0, 0, 1, 1),
                          engine::AnimationCurve::Constant(0, 1, 1)};
    // The hide effect mirrors the show effect: its first curve falls from 1 to 0 where the other
    // rises from 0 to 1, in 0.2 instead of 0.25.
    window->hideEffect = {true, BaseUIBehaviour::Effect::Side::Bottom, 0.2f,
                          engine::AnimationCurve::EaseInOut(0, 1, 1, 0),
                          engine::AnimationCurve::Constant(0, 1, 1)};
    auto* shop = root->gameObject()->AddComponent<ShopUIBehaviour>();
    shop->baseUI = window;

    engine::Image* panel = Box("Panel", root, {0, 0}, PANEL_SIZE, CREAM, BROWN, 5);
    engine::RectTransform* panelRect = panel->rectTransform();
    // The ribbon's centre lies 280 above the panel's centre, 20 below the top edge, so with a
    // height of 76 it sticks out 18 over the edge.
    engine::Image* ribbon =
        Box("Ribbon", panelRect, {0, PANEL_SIZE.y / 2 - 20}, {420, 76}, ORANGE, {0.6f, 0.31f, 0.07f, 1}, 4);
    shop->titleText = Label("Title", ribbon->rectTransform(), {0, 0}, {400, 68}, 42, {1, 1, 1, 1});
    engine::Image* close =
        Box("Close", panelRect, {PANEL_SIZE.x / 2 - 40, PANEL_SIZE.y / 2 - 40}, {64, 64}, CLOSE, BROWN, 3);
    auto* closeButton = close->gameObject()->AddComponent<engine::Button>();
    closeButton->SetTargetGraphic(close);
    engine::Text* cross = Label("Label", close->rectTransform(), {0, 0}, {60, 60}, 40, {1, 1, 1, 1});
    cross->SetText("X");
    shop->closeButton = closeButton;
    // The window's back action shares the close button, so both go through the listener that
    // Initialize adds.
    window->backButton = closeButton;

    engine::RectTransform* content = engine::CreateUIRect("Content", panelRect);
    // Leaves an area of 1020 x 480, moved down by 30 to clear the ribbon. Refill places the cells
    // relative to its centre.
    content->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -30}, {PANEL_SIZE.x - 60, PANEL_SIZE.y - 120});
    shop->content = content;

    root->gameObject()->SetActive(false);
    // ReopenShop finds the window through this link.
    ui.shopUI = shop;
    return shop;
}

// Call this once per window: the listeners are added without a check, so a second call would make
// each show refill the grid twice. A null window leaves everything unconnected.
void ShopUIBehaviour::Initialize(BaseUIBehaviour* window) {
    if (window == nullptr) return;
    baseUI = window;
    // The listeners capture this reference instead of a raw pointer and test it at each call, as
    // the window and the shop may not live equally long.
    engine::Ref<ShopUIBehaviour> self(this);
    window->ShowAction.AddListener([self] {
        if (ShopUIBehaviour* shop = self.Get()) shop->Refill();
    });
    window->HideAction.AddListener([self] {
        if (ShopUIBehaviour* shop = self.Get()) {
            // A search lasts for one opening; without this reset the next ordinary opening would
            // still show the searched item and its arrow.
            shop->search_name_id.reset();
            shop->search_arrow = false;
        }
    });
    if (engine::Button* close = closeButton.Get())
        close->onClick.AddListener([self] {
            if (ShopUIBehaviour* shop = self.Get())
                if (BaseUIBehaviour* w = shop->baseUI.Get()) w->Hide();
        });
}

namespace {
// The name whose catalogue record holds the unlock level: an animal's cell names the adult, the
// catalogue its kind.
std::string LevelNameId(const std::string& name_id) {
    return MainManager::GetNameType(name_id) == MainManager::TYPE_ANIMAL
               ? records::AnimalNameIds::NameId(name_id)
               : name_id;
}
}  // namespace

// Collects the names for the grid in a fixed order of kinds: plants, trees, animals, productions,
// decorations. Items above the player's level are left out, and the result never exceeds COLUMNS *
// ROWS. Without a store there are no offers.
std::vector<std::string> ShopUIBehaviour::Offers() const {
    const StoreManager* store = StoreManager::Singleton();
    if (store == nullptr) return {};
    const ProfileManager* profile = ProfileManager::Singleton();
    // Without a profile the player counts as level 1, so only the earliest items are offered.
    const int level = profile ? profile->level() : 1;
    std::vector<std::string> names;
    for (const auto& [name, info] : store->plants_info) names.push_back(name);
    for (const auto& [name, info] : store->trees_info) names.push_back(name);
    for (const std::string& name : store->animalsFullNameIds()) names.push_back(name);
    for (const auto& [name, info] : store->productions_info) names.push_back(name);
    for (const auto& [name, info] : store->decorations_info) names.push_back(name);
    // Hiding comes before the search test below, so a searched item that was removed here can
    // still be brought back by it.
    store->Hide(&names);
    std::vector<std::string> out;
    // The searched item joins the offers while the player may own one more of it (a rare animal:
    // while its house has a free slot).
    const LimitsManager* limits = LimitsManager::Singleton();
    // An item already among the names is not added again, which avoids a double cell. Any other
    // needs a price, a reached level and room under its limit; without a limits manager the last
    // condition is skipped.
    if (search_name_id && std::find(names.begin(), names.end(), *search_name_id) == names.end() &&
        store->GetCostPrice(*search_name_id, false) &&
        store->GetLevel(LevelNameId(*search_name_id)) <= level &&
        !(limits && limits->IsLimit(*search_name_id)))
        out.push_back(*search_name_id);
    for (const std::string& name : names) {
        if (out.size() >= static_cast<std::size_t>(COLUMNS * ROWS)) break;
        if (store->GetLevel(LevelNameId(name)) <= level) out.push_back(name);
    }
    return out;
}

void ShopUIBehaviour::Pick(const std::string& name_id) {
    StoreManager* store = StoreManager::Singleton();
    if (store == nullptr) {
        engine::Log::Error("ShopUIBehaviour: no StoreManager; ", name_id, " cannot be bought");
        return;
    }
    // Stays null when no cell shows the item, for instance when Pick is called for a name outside
    // the current offers; the store then gets a null icon.
    engine::RectTransform* from = nullptr;
    for (const Cell& cell : cells)
        if (cell.name_id == name_id) from = cell.icon.Get();
    engine::Ref<ShopUIBehaviour> self(this);
    // The delayed purchase uses this reference, because a refill in the meantime destroys the
    // cells and their icons.
    engine::Ref<engine::RectTransform> icon(from);
    auto hide = [self] {
        if (ShopUIBehaviour* shop = self.Get())
            if (BaseUIBehaviour* w = shop->baseUI.Get()) w->Hide();
    };
    if (!gameObject()->activeInHierarchy()) {
        // No frame of the window's own to wait for: bought at once.
        store->BuyBaseUI(name_id, from, hide, false);
        return;
    }
    // The cell's click arrives before the frame's pointer release reaches the camera, whose release
    // drops whatever is carried and ends the swipe mode; the purchase waits for the end of this
    // frame, so that the seed or object it starts carrying outlives that release.
    StartCoroutine(MainManager::DelayedInvoke(
                       [icon, name_id, hide] {
                           // The store is looked up again rather than captured, since the call
                           // runs later than the check at the top of Pick.
                           if (StoreManager* s = StoreManager::Singleton())
                               s->BuyBaseUI(name_id, icon.Get(), hide, false);
                       },
                       1),
                   "ShopPick");
}

// Rebuilds the grid from scratch on each show, so changes in level, limits or search since the
// last opening are picked up. The old cells go first, even when there is no content area to fill.
void ShopUIBehaviour::Refill() {
    if (engine::Text* title = titleText.Get()) title->SetText(UIText("SHOP_WINDOW_TITLE"));
    // The button sits on the cell's root object, so destroying its object also removes the icon,
    // the labels and the arrow.
    for (const Cell& cell : cells)
        if (engine::Button* button = cell.button.Get()) engine::Destroy(button->gameObject());
    cells.clear();
    engine::RectTransform* holder = content.Get();
    if (holder == nullptr) return;
    const StoreManager* store = StoreManager::Singleton();
    const std::vector<std::string> offers = Offers();
    // Centres the grid on the content area: with three columns, for example, the cell centres
    // would lie at -130, 0 and 130. Rows count downwards from the top in the same way.
    const float left = -(COLUMNS - 1) * (CELL_SIZE.x + CELL_GAP) / 2;
    const float top = (ROWS - 1) * (CELL_SIZE.y + CELL_GAP) / 2;
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const std::string& name = offers[i];
        // Cells fill row by row: with five columns, for example, index 7 would land in column 2 of
        // row 1, both counted from 0.
        const int column = static_cast<int>(i) % COLUMNS;
        const int row = static_cast<int>(i) / COLUMNS;
        const engine::Vector2 at{left + static_cast<float>(column) * (CELL_SIZE.x + CELL_GAP),
                                 top - static_cast<float>(row) * (CELL_SIZE.y + CELL_GAP)};
        engine::Image* box = Box("Cell", holder, at, CELL_SIZE, CELL, BROWN, 2);
        // The object takes the item's name id in place of "Cell", which tells the cells apart in
        // the scene.
        box->gameObject()->name = name;
        auto* button = box->gameObject()->AddComponent<engine::Button>();
        button->SetTargetGraphic(box);
        engine::RectTransform* iconRect = engine::CreateUIRect("Icon", box->rectTransform());
        iconRect->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 22}, {ICON_SIZE, ICON_SIZE});
        auto* icon = iconRect->gameObject()->AddComponent<engine::Image>();
        icon->SetSprite(MainManager::LoadSpriteIcon(name));
        icon->SetRaycastTarget(false);
        Label("Name", box->rectTransform(), {0, -42}, {CELL_SIZE.x - 8, 30}, 20, INK)->SetText(UIText(name));
        const StoreManager::Price price = store ? store->GetCostPrice(name, false) : StoreManager::Price();
        // An item without a price is passed on as an empty list, so it shows the same "free" text
        // as one whose price is empty.
        Label("Price", box->rectTransform(), {0, -66}, {CELL_SIZE.x - 8, 24}, 18, BROWN)
            ->SetText(PriceText(price ? *price : std::vector<records::Item>{}));
        engine::Ref<ShopUIBehaviour> self(this);
        // The name is captured by value, because offers is a local vector that is gone by the time
        // of a click.
        button->onClick.AddListener([self, name] {
            if (ShopUIBehaviour* shop = self.Get()) shop->Pick(name);
        });
        engine::Ref<engine::RectTransform> arrow;
        // An unset search never equals a name, so the flag alone does not draw an arrow.
        if (search_arrow && search_name_id == name) {
            engine::RectTransform* arrowRect = engine::CreateUIRect("Arrow", box->rectTransform());
            // The arrow's centre sits 55 left of the cell's centre, 6 inside the left edge, so its
            // 56-wide image reaches out of the cell.
            arrowRect->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-CELL_SIZE.x / 2 + 6, 40}, {56, 56});
            auto* pointer = arrowRect->gameObject()->AddComponent<engine::Image>();
            pointer->SetSprite(MainManager::LoadSpriteBase(SEARCH_ARROW, "Windows", true));
            pointer->SetRaycastTarget(false);
            arrow = arrowRect;
        }
        // The arrow entry stays empty for cells other than the searched one. Pick later searches
        // this list to find the icon for a name.
        cells.push_back({name, button, iconRect, arrow});
    }
}

// Opens the shop with nameId as its search, or with none when it is empty. Returns false, leaving
// the current search untouched, when there is no UI manager or no shop window linked to it.
bool ShopUIBehaviour::ReopenShop(const std::optional<std::string>& nameId) {
    UIManager* ui = UIManager::Singleton();
    const std::string name = ui ? UIManager::NameOf(ui->shopUI) : std::string();
    if (name.empty()) return false;
    // Must be set before Show, whose show event triggers the refill that reads it.
    search_name_id = nameId;
    ui->Show(name);
    return true;
}

}  // namespace farm
