#pragma once
// The animal house window: one element per slot of the house shown. A slot holds a rare animal,
// is open (its button opens the shop at the house's rare animal), is the next slot to buy (its
// price and unlock button, or the level it needs), or is locked. Only the first slot, in window
// order, whose level the player lacks tells that level.
//
// The window ("default_animal_house", default queue) comes from its template under the canvas
// and is the window manager's animalHouseUI. It keeps its house and counts only while shown: Set
// recomputes them every time it opens, UpdateElements after every purchase.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/records/records.h"
#include "game/ui/base_ui_behaviour.h"

namespace farm {

class AnimalHouseBehaviour;
class UIManager;

class AnimalHouseElementUIBehaviour;

class AnimalHouseUIBehaviour : public engine::Behaviour, public BaseUIBehaviour::IInitialize {
public:
    static constexpr const char* WINDOW_NAME = "default_animal_house";

    // --- set by the template ----------------------------------------------------------------------
    engine::Ref<engine::Text> headerText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Button> backButton;

    // --- run time ---------------------------------------------------------------------------------
    // The slot elements in the window's order, numbered from 0.
    std::vector<engine::Ref<AnimalHouseElementUIBehaviour>> m_Elements;
    engine::Ref<BaseUIBehaviour> baseUI;
    // The house shown, its rare animal and how many of them stand on the map.
    engine::Ref<AnimalHouseBehaviour> animalHouseBehaviour;
    std::string animalsNameId;
    int animalsCount = 0;
    // A level requirement is already shown in the current refresh.
    bool requireShown = false;

    // Keeps the window, binds the back button, numbers and initialises every slot element under
    // the window (inactive ones included).
    void Initialize(BaseUIBehaviour* window) override;
    // Shows that house: its rare animal, the animals on the map, the texts, every slot. The caller
    // shows the window.
    void Set(AnimalHouseBehaviour* house);
    // Clears requireShown and refreshes every element in order.
    void UpdateElements();
    void Hide();
};

class AnimalHouseElementUIBehaviour : public engine::Behaviour {
public:
    // --- set by the template ----------------------------------------------------------------------
    engine::Ref<engine::Image> itemImage;        // the rare animal's icon
    engine::Ref<engine::GameObject> lockObject;  // the lock overlay
    engine::Ref<engine::Text> requireText;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Button> button;        // an open slot's button: the shop
    engine::Ref<engine::Button> unlockButton;  // buys the slot

    // The price shown (the first item of the next slot's price).
    records::Item m_Price;
    int m_Number = 0;

    // Keeps the number, binds both buttons and collects the lock overlay's graphics.
    void Initialize(int number);
    // Refreshes the slot from the window's house and counts; an element numbered at or beyond
    // the house's most slots is hidden.
    void UpdateValues();
    // The scene's house window.
    static AnimalHouseUIBehaviour* animalHouseUI();

    // The open slot's button: the shop at the rare animal; the house window hides.
    void OnOpenSlot();
    // The unlock button: buys the slot when the player holds its price, else opens the bank at
    // the price's tab and hides the house window.
    void OnUnlock();

    // The states the last refresh gave (what the element shows follows from them).
    bool isLocked() const { return m_Locked; }
    bool isNext() const { return m_Next; }
    bool isGreyed() const { return m_Greyed; }

private:
    struct Painted {
        engine::Ref<engine::Graphic> graphic;
        std::shared_ptr<const engine::Material> material;
    };
    std::vector<Painted> m_Graphics;
    bool m_Bound = false;
    bool m_Locked = false;
    bool m_Next = false;
    bool m_Greyed = false;
};

// Registers the window's components with the template loader.
void RegisterAnimalHouseWindowTemplateTypes();
// Builds the window from its template under the canvas and makes it `ui.animalHouseUI`.
void InstallAnimalHouseWindow(UIManager& ui, engine::Transform* canvas);

}  // namespace farm
