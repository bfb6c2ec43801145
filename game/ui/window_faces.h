#pragma once
// What the window toolkit calls of classes built above it, as bases those classes derive from:
// the toolkit holds them by handle or finds them under the canvas, reaches them through these
// bases and never includes them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/records/records.h"

namespace farm {

class LevelUpUIBehaviour;

// The level-up window (LevelUpUIBehaviour, its only derived class): the window manager fills it
// for every level reached and raises it.
class LevelUpWindowFace : public engine::Behaviour {
public:
    // Fills the window for that level.
    virtual void SetLvl(int level) = 0;
    // Requests the window by its object name after its own delay.
    virtual void ShowUI() = 0;
    // The rewards the window holds back until it closes; none when it holds none.
    virtual std::optional<std::vector<records::Item>> HeldRewards() const = 0;

private:
    // Only the level-up window derives from this base, so the window manager may type what it
    // finds through it as that window.
    friend class LevelUpUIBehaviour;
    LevelUpWindowFace() = default;
};

// An object of the map that a dialog is about and that shows its selection while the dialog is
// up (a grass patch).
class SelectionFace {
public:
    virtual ~SelectionFace() = default;
    virtual void ActivateSelection() = 0;
    virtual void DeactivateSelection() = 0;
};

// The windows that later subsystems build and the interface holds by reference (the window
// manager's bank, purchase dialog, shop, tutorial hint and toss window, the HUD's tutorial pointer) derive
// from the faces below: exactly what the earlier subsystems ask of them. A caller resolves the reference it
// holds through AsWindow<Face>; an empty reference, a window gone or a window without the face answers null,
// which the callers treat as a missing window.

// The window a reference holds, seen through its face.
template <class Face, class T>
Face* AsWindow(const engine::Ref<T>& ref) {
    return dynamic_cast<Face*>(engine::Object::Resolve(ref.handle()));
}

// The bank (BankUIBehaviour).
class BankWindowFace {
public:
    virtual ~BankWindowFace() = default;
    // Opens the bank on the coins tab for "coins", else on the offers tab.
    virtual void Show(std::string_view name_id) = 0;
};

// Opens the window manager's bank at that item (BankWindowFace::Show); false when the scene has
// no bank window (ui_manager.cpp).
bool ShowBankWindow(std::string_view name_id);

// The window of the resource packs that give one consumable (BuyConsumablesUIBehaviour).
class BuyConsumablesWindowFace {
public:
    virtual ~BuyConsumablesWindowFace() = default;
    // Fills the window for that consumable.
    virtual void SetConsumable(std::string_view name_id) = 0;
};

// The dialog that offers missing items for rubies (BuyResourcesUIBehaviour).
class BuyResourcesWindowFace {
public:
    virtual ~BuyResourcesWindowFace() = default;
    // Fills the dialog with the items to buy, the calls of its buy and back buttons and its texts.
    virtual void Set(std::string header, std::string description, std::vector<records::Item> items,
                     std::function<void()> OnBuy, std::function<void()> OnBack, bool isMerged,
                     std::string buyButtonTextFormat, bool useMovings) = 0;
};

// The shop window's search (ShopUIBehaviour).
class ShopSearchFace {
public:
    virtual ~ShopSearchFace() = default;
    // The item to point at when the shop opens next: it is offered (first, when the usual offers
    // lack it) and, with search_arrow, marked by the arrow. While set, the shop window's show
    // transition starts 0.09 seconds late; both are cleared when the window hides.
    std::optional<std::string> search_name_id;
    bool search_arrow = false;
};

// The tutorial hint window (TutoriaHintUIBehaviour).
class TutorialHintWindowFace {
public:
    enum class Tab { Fair = 0 };

    virtual ~TutorialHintWindowFace() = default;
    // Shows the window on that tab.
    virtual void SetSelectedTab(Tab tab) = 0;
};

// The tutorial's pointing finger beside an element of the interface (TutorialArrowUIBehaviour).
class TutorialArrowFace {
public:
    enum class Side { Left = 0, Right = 1 };
    enum class Pointer { Arrow = 0 };

    virtual ~TutorialArrowFace() = default;
    // Points at the element from that side, the given number of times.
    virtual void ShowUI(engine::GameObject* target, Side side, int repeats, Pointer pointer) = 0;
    virtual void Hide() = 0;
};

// The toss event's window (TossUIBehaviour): the event's record.
class TossWindowFace {
public:
    struct Data {
        bool active = false;
        std::string eid;
        // The ruby price of one small and one big stone.
        int stone_small_instant = 0;
        int stone_big_instant = 0;
    };

    virtual ~TossWindowFace() = default;
    // Absent before the event's data arrived.
    std::optional<Data> m_Data;
};

}  // namespace farm
