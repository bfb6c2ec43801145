#pragma once
// ShopUIBehaviour: the shop window. For now the least shop that lets the player pick what to buy:
// one cell per seed and placeable object the player's level has unlocked (icon, name, price), in
// the catalogue's order. Picking a cell buys it through StoreManager::BuyBaseUI and closes the
// window: a seed is then carried for planting (the planting swipe), an object starts its
// placement on the map; what cannot be paid opens the way to get the missing items instead.
//
// The window ("default_shop", default queue) is built in code under the canvas by Install and is
// the window manager's shopUI; it refills its cells each time it shows.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/map/shop_window_port.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/window_faces.h"

namespace engine {
class Button;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace farm {

class UIManager;

class ShopUIBehaviour : public engine::Behaviour,
                        public BaseUIBehaviour::IInitialize,
                        public ShopSearchFace,
                        public ShopWindowPort {
public:
    // ShopWindowPort (game/map/shop_window_port.h): shown again by the window manager, searching for the
    // item.
    bool ReopenShop(const std::optional<std::string>& nameId) override;

    static constexpr const char* WINDOW_NAME = "default_shop";
    // The cells the window can show at once (rows of COLUMNS).
    static constexpr int COLUMNS = 8;
    static constexpr int ROWS = 3;

    // The search (search_name_id, search_arrow) is ShopSearchFace's (game/ui/window_faces.h).

    // --- built by Install -----------------------------------------------------------------------
    engine::Ref<BaseUIBehaviour> baseUI;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Button> closeButton;
    // The holder of the cells.
    engine::Ref<engine::RectTransform> content;

    // One cell as shown.
    struct Cell {
        std::string name_id;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::RectTransform> icon;
        // The arrow pointing at the searched item, on its cell only.
        engine::Ref<engine::RectTransform> arrow;
    };
    std::vector<Cell> cells;

    // Builds the window (inactive) under the canvas, registers it as `ui.shopUI` and returns it.
    static ShopUIBehaviour* Install(UIManager& ui, engine::Transform* canvas);

    // The name ids offered now: the seeds, then the placeable objects (trees, adult animals,
    // production buildings, decorations), each unlocked at the player's level and not hidden, at
    // most COLUMNS x ROWS of them; the searched item, unlocked, below its ownership limit and not
    // among them, comes first.
    std::vector<std::string> Offers() const;
    // Buys the offer through the shop's buy action at the end of the frame (after the frame's
    // pointer release); the window closes once it has run.
    void Pick(const std::string& name_id);
    // Makes one cell per offer.
    void Refill();

    void Initialize(BaseUIBehaviour* window) override;
    // While an item is searched for, the window moves in 0.09 seconds late.
    float ShowDelay() const override { return search_name_id ? SEARCH_SHOW_DELAY : 0.0f; }
    static constexpr float SEARCH_SHOW_DELAY = 0.09f;
};

}  // namespace farm
