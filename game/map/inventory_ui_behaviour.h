#pragma once
// The inventory window: the placeable objects the player owns but has not placed (storage 3 of the
// storage service: objects put away from the map, or received as rewards), one row each with its
// icon, name and count. Dragging a row out of the window onto the map closes the window and starts
// placing that object, paid with the stored object itself (StoreManager::BuyBaseUI with the
// inventory flag, so the placement takes one from storage 3 and tells the server it came from
// there). The HUD's inventory button opens it after the inventory has been reloaded; the button is
// shown only while storage 3 holds something, and its badge counts the auto-buildings received
// since the window last closed, kept on the device under "inventory_ui_data".
//
// The window ("default_inventory", default queue) is the template Templates/ui/default_inventory,
// made by InstallInventoryWindow and held by the window manager as inventoryUIBehaviour.

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/scroll_rect_ui_behaviour.h"

namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace farm {

class InventoryUIBehaviour;
class MainManager;
class UIManager;

// One row: a stored object's icon, name and count. Dragging it scrolls the list (the row hands
// its drag on to the list) and reports every step to the window through DragAction.
class InventoryElelmentUIBehaviour : public ScrollRectElementUIBehaviour,
                                     public engine::IInitializePotentialDragHandler,
                                     public engine::IBeginDragHandler,
                                     public engine::IDragHandler,
                                     public engine::IEndDragHandler {
public:
    InventoryElelmentUIBehaviour() = default;
    InventoryElelmentUIBehaviour(const InventoryElelmentUIBehaviour& other);
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> countText;
    // The name id the row shows.
    std::string m_NameId;
    // Raised on every drag step with the pointer and the row.
    engine::Event<engine::PointerEventData&, InventoryElelmentUIBehaviour&> DragAction;

    void Initialize(ScrollRectUIBehaviour* scrollRectUI) override;
    void OnVirtualNumberSet(int virtualNumber) override;

    void OnInitializePotentialDrag(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    // Starts placing the row's object from the inventory.
    void Take();

private:
    InventoryUIBehaviour* window() const;
};

class InventoryUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    static constexpr const char* KEY = "inventory_ui_data";
    static constexpr const char* WINDOW_NAME = "default_inventory";
    static constexpr const char* TITLE_KEY = "INVENTORY_WINDOW_TITLE_TEXT";

    // --- template ---------------------------------------------------------------------------------
    engine::Ref<engine::Text> nameText;
    engine::Ref<ScrollRectUIBehaviour> mainScrollRect;
    // A row's pointer dragged into this screen rectangle takes its object out.
    engine::Ref<engine::RectTransform> dropArea;
    engine::Ref<BaseUIBehaviour> baseUI;

    // The name ids listed, one per row.
    std::vector<std::string> mainScrollRectNameIds;

    // The HUD's inventory button: reloads the inventory, then shows the window.
    void Show();
    // The HUD's inventory button is shown iff the HUD's buttons are active, no other farm is
    // shown and storage 3 holds something.
    void UpdateInventoryButton();

    // --- the badge (the HUD's inventory indicator text; its parent is the badge) --------------------
    engine::Text* indicatorText() const;
    // The indicator text read as a whole number; 0 when it is none.
    int m_IndicatorValue() const;
    // Writes the number and shows the badge exactly when it is above 0.
    void IndicatorSetValue(int value);
    void IndicatorIncValue(int add) { IndicatorSetValue(m_IndicatorValue() + add); }
    // Keeps the number on the device; LoadData takes it back (the number shown when none is kept).
    void SaveData();
    void LoadData();

    // MainManager's inventory events: the button follows storage 3; a received auto-building
    // raises the badge by its count.
    void OnInventoryAdded(const std::string& name_id, int count);
    void OnInventoryTaken(const std::string& name_id, int count);

    // A row's drag step: with the pointer inside the drop area, and the window not already
    // hiding, the window hides and the row's object is taken out.
    void DragAction(engine::PointerEventData& e, InventoryElelmentUIBehaviour& row);

    // Fills the list from storage 3, in its own order.
    void Refill();

    void Initialize(BaseUIBehaviour* window) override;

protected:
    void OnDestroy() override;

private:
    engine::Ref<MainManager> m_EventsSource;
    engine::EventToken m_Added = 0;
    engine::EventToken m_Taken = 0;
};

// Registers the window's template components (once).
void RegisterInventoryWindowTemplateTypes();
// Makes the window from its template under the canvas and hands it to the window manager.
InventoryUIBehaviour* InstallInventoryWindow(UIManager& ui, engine::Transform* canvas);

}  // namespace farm
