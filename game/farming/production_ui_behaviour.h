#pragma once
// The production window: the one window of every production building and of the fisherman box.
//
// It serves one queue (BaseProductionBehaviour) at a time. A carousel of the building's recipes
// (ProductionElementUIBehaviour cells) selects a recipe; the window shows its name, the owned
// count, the production time (shortened by an owned Time flag) or the level it opens at, and one
// ingredient cell per input (ItemProgressElementUIBehaviour on a DragDropElementUIBehaviour).
// Dragging the cells onto the drop area queues the recipe; with ingredients missing one ruby
// button buys them and queues it. A row of slot buttons (ProductionElementUIBehaviour2) shows the
// queue: the head product's timer and speed-up price, the finished marks, and the next locked
// slot with its unlock price.
//
// The window is opened by assigning the queue (SetBaseProductionBehaviour); its hide action binds
// none again. From an accepted drop or a purchase until the recipe's icon has landed in its slot
// the window is placing: the back button, slot buttons, the buy button, Move and new drags do
// nothing, so one gesture queues exactly one product.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/records/farming_records.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/scroll_rect_ui_behaviour.h"

namespace engine {
class Animation;
class Button;
class Graphic;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace farm {

class BaseProductionBehaviour;
class DragDropElementUIBehaviour;
class ItemProgressElementUIBehaviour;
class ProductBehaviour;
class ProductionUIBehaviour;
class RubyApproveBehaviour;
class UIManager;

// A carousel cell: one recipe's icon, its product count and a lock below its level. Its scale
// and alpha follow its distance from the carousel's selection point; the cell at the point
// selects its recipe in the window.
class ProductionElementUIBehaviour : public ScrollRectElementUIBehaviour {
public:
    ProductionElementUIBehaviour() = default;
    ProductionElementUIBehaviour(const ProductionElementUIBehaviour& other);
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::GameObject> lockObject;
    engine::Ref<engine::Button> button;
    float scaleK = 1;
    float alphaK = 1;
    engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear(0, 1, 4, 0.4f);

    void Initialize(ScrollRectUIBehaviour* scrollRectUI) override;
    void OnVirtualNumberSet(int virtualNumber) override;
    void OnUpdatePositionHandler();
    // The cell's button: the carousel scrolls to this cell.
    void OnPointerClick();

    const std::optional<records::ProductInfo>& product() const { return m_Product; }

private:
    ProductionUIBehaviour* window() const;

    std::optional<records::ProductInfo> m_Product;
    engine::Vector3 m_DefaultScale{1, 1, 1};
    std::vector<engine::Ref<engine::Graphic>> m_Graphics;
    std::vector<float> m_DefaultAlphas;
};

// A queue slot button: position 0 is the product in production (its timer and speed-up price),
// later positions the queued or finished products, and the position after the last unlocked slot
// the next slot to unlock with its price.
class ProductionElementUIBehaviour2 : public engine::Behaviour {
public:
    ProductionElementUIBehaviour2() = default;
    ProductionElementUIBehaviour2(const ProductionElementUIBehaviour2& other);
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<RubyApproveBehaviour> rubyApproveBehaviour;
    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::GameObject> lockedMark;
    engine::Ref<engine::GameObject> producedMark;
    engine::Ref<engine::GameObject> particleAnimation;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::Text> buttonText;
    // The icon of the price's item on the price button.
    engine::Ref<engine::Image> priceImage;

    // Takes its queue position and wires its price button's confirmed tap.
    void Initialize(int number);
    // Re-reads the queue at its position (none hides the button).
    void SetBaseProductionBehaviour(BaseProductionBehaviour* queue);
    void Update() override;
    // The price button's confirmed tap: unlocks the slot or speeds the head product up.
    void OnPay();

    int number() const { return m_Number; }
    bool hasTimer() const { return m_HasTimer; }
    bool isLocked() const { return m_IsLocked; }
    // The button's price: its count is the number shown; for a locked slot it is the first item
    // of the slot's price (whatever item that is), for a speed-up rubies.
    const records::Item& price() const { return m_Price; }
    int rubies() const { return m_Price.count; }
    ProductBehaviour* product() const;
    engine::Button* button() const;

private:
    ProductionUIBehaviour* window() const;

    int m_Number = 0;
    bool m_HasTimer = false;
    bool m_IsLocked = false;
    records::Item m_Price{"ruby", 0};
    engine::Ref<ProductBehaviour> m_Product;
    engine::Ref<BaseProductionBehaviour> m_BaseProductionBehaviour;
};

class ProductionUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    static constexpr float INGREDIENT_FLY_TIME = 0.55f;
    static constexpr int FLYUP_FONT_SIZE = 42;

    ProductionUIBehaviour() = default;
    ProductionUIBehaviour(const ProductionUIBehaviour& other) = delete;
    ~ProductionUIBehaviour() override;

    // --- template settings ---------------------------------------------------------------------
    engine::Ref<RubyApproveBehaviour> rubyApproveBehaviour;  // on the missing panel's buy button
    engine::Ref<engine::RectTransform> placeStartArea;
    engine::Ref<ScrollRectUIBehaviour> mainScrollRect;
    float dropIncrease = 0.1f;
    float productsOffsetY = 0;
    engine::Ref<engine::GameObject> arrow;
    engine::Ref<engine::GameObject> missingPanel;
    engine::Ref<engine::Button> forwardButton;
    engine::Ref<engine::Button> backwardButton;
    engine::Ref<engine::Button> upgradeButton;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> descText;
    engine::Ref<engine::Text> ownText;
    engine::Ref<engine::Text> missingText;
    engine::Ref<engine::Text> buyText;
    float flyRecipeTime = 0.75f;
    engine::Ref<engine::Image> flagYellow;
    engine::Ref<engine::Image> flagViolet;
    engine::Ref<engine::Image> flagBlue;

    // --- state ---------------------------------------------------------------------------------
    std::vector<std::string> mainScrollRectNameIds;
    engine::Ref<BaseUIBehaviour> baseUI;
    // A recipe to select at the next opening (task guidance); the opening consumes it.
    std::optional<std::string> search_name_id;

    // --- operations ----------------------------------------------------------------------------
    void Initialize(BaseUIBehaviour* window) override;

    // Shows the window for that queue (none closes the current binding).
    void SetBaseProductionBehaviour(BaseProductionBehaviour* queue);
    BaseProductionBehaviour* baseProductionBehaviour() const { return m_BaseProductionBehaviour.Get(); }

    // Selects a recipe; ignored while the carousel moves on its own or when it is selected already.
    void SetSelectedProduct(const records::ProductInfo& value);
    const std::optional<records::ProductInfo>& product() const { return m_Product; }
    void SetProduct(const std::optional<records::ProductInfo>& value);
    void RefreshProduct() { SetProduct(m_Product); }
    void RefreshRecipes();
    void RefreshSlots();

    ProductionElementUIBehaviour2* firstSlot() const;
    ProductionElementUIBehaviour2* GetSlot(int n) const;
    ItemProgressElementUIBehaviour* GetElementByNumber(int n) const;
    DragDropElementUIBehaviour* GetDragByNumber(int n) const;
    int slotCount() const { return static_cast<int>(m_SlotElements.size()); }
    int elementCount() const { return static_cast<int>(m_ItemsElements.size()); }
    bool isPlacing() const { return m_Placing; }
    bool hasLvl() const { return m_HasLvl; }
    int rubies() const { return m_Rubies; }
    // True when the queue has a free slot; otherwise the full-queue fly-up shows and false.
    bool hasEmptySlot();

    // The queue changed (a speed-up when true): finished products are collected first unless it
    // was a speed-up, then the slots are shown again.
    void OnChange(bool speedUp);
    // The next (forward) or previous production building of the farm, wrapping at both ends.
    void Move(bool forward);

    // The ingredient cells' drag callbacks.
    bool CheckHandler();
    void BeginHandler(DragDropElementUIBehaviour* element);
    void DragHandler(DragDropElementUIBehaviour* element);
    bool EndHandler(DragDropElementUIBehaviour* element);
    void MoveHandler();

    // The missing panel's confirmed buy: the missing ingredients for rubies, then the recipe.
    void BuyMissing();
    // The recipe's icon flies into the free slot; on arrival PlaceBaseCallback.
    void PlaceBase(bool bought);
    void PlaceBaseCallback(bool bought);
    // The back button: hides unless placing.
    void Back();
    // Hides the window (a failed payment, the back button).
    void Hide();
    // The upgrade button: the production upgrade window for the building's kind, this one hidden.
    void OpenUpgrades();

    // The ingredient panel and its position at initialisation.
    engine::RectTransform* productsPanel() const { return m_ProductsPanel.Get(); }
    engine::Vector2 productsPanelDefaultPosition() const { return m_ProductsPanelDefaultPosition; }

private:
    void OnShowAction();
    void OnHideAction();
    void SelectOnOpening();
    void ShowFlags();
    // The centre of the shown building's picture, in world units.
    engine::Vector3 BuildingCenter() const;

    engine::Ref<engine::Animation> m_ArrowAnimation;
    engine::Vector2 m_RubyDefaultPosition{};
    engine::Ref<BaseProductionBehaviour> m_BaseProductionBehaviour;
    std::vector<engine::Ref<DragDropElementUIBehaviour>> m_ItemsElements;
    std::vector<engine::Ref<ProductionElementUIBehaviour2>> m_SlotElements;
    bool m_HasLvl = false;
    int m_Rubies = 0;
    std::optional<records::ProductInfo> m_Product;
    engine::Vector3 m_EmptySlotDefaultScale{1, 1, 1};
    int m_EmptySlot = -1;
    float m_TempOrthographicSize = 0;
    engine::Ref<engine::RectTransform> m_ProductsPanel;
    engine::Vector2 m_ProductsPanelDefaultPosition{};
    bool m_Placing = false;
    bool m_ProductDec = false;
    engine::EventToken m_ChangedToken = 0;
    engine::EventToken m_LevelUpToken = 0;
};

// Registers the farming windows' components for templates.
void RegisterProductionWindowTemplateTypes();
// Instantiates the production window and its upgrade window, the storage window and the storage
// upgrade and completion dialogs under the canvas and hands them to the window manager; the
// capacity pop-up and the tutorial's pointer go onto the HUD when the window manager has one.
// The same as each of FarmingCanvasWindowInstalls in turn, then InstallCapacityPopup.
void InstallFarmingWindows(UIManager& ui, engine::Transform* canvas);
// One install of windows under the canvas: a window, or a window with its dialog.
using CanvasWindowInstall = void (*)(UIManager& ui, engine::Transform* canvas);
// The farming windows' installs under the canvas, in their sibling order: the production window,
// the storage upgrade and completion dialogs, the chef's window and hint, the fishing windows,
// the storage window and the production upgrade window.
std::span<const CanvasWindowInstall> FarmingCanvasWindowInstalls();
// Puts the capacity pop-up onto the HUD, above its counters, when the window manager has a HUD.
void InstallCapacityPopup(UIManager& ui);

}  // namespace farm
