#pragma once
// The fishing spots' user interface:
// - SpeedUpUIBehaviour, the HUD pop-up over a cooling spot: its name, the time left and the ruby
//   price; the button's confirmed tap ends the cooling, or opens the bank when rubies are short.
//   It closes on every tap on the farm, on every window shown, when the camera moves and when
//   the cooling ends by itself.
// - UnlockFishingSpotUIBehaviour, the dialog that unlocks a spot for materials: the materials
//   with what the player has, the ruby price of what is missing; the unlock button takes the
//   materials and unlocks, or offers the missing ones for rubies and comes back for a second
//   press.
// - FishingUIBehaviour, the sign's window: for each spot (one tab each) the lure it takes and the
//   fish it gives, the most probable first.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/records/records.h"

namespace farm {

class BaseUIBehaviour;
class FishingSpotBehaviour;
class HudUIBehaviour;
class ItemCountElementUIBehaviour;
class ItemProgressElementUIBehaviour;
class RubyApproveBehaviour;
class TargetUIBehaviour;
class UIManager;

class SpeedUpUIBehaviour : public engine::Behaviour {
public:
    // The pop-up sits this many pixels above the spot's screen point.
    static constexpr float OFFSET_Y = 200.0f / 3.0f;

    engine::Ref<RubyApproveBehaviour> rubyApproveBehaviour;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Text> costText;
    engine::Ref<FishingSpotBehaviour> m_FishingSpotBehaviour;

    FishingSpotBehaviour* fishingSpotBehaviour() const;
    // Shows the pop-up over the spot, or hides it for none; a pending first tap is reset.
    void SetFishingSpotBehaviour(FishingSpotBehaviour* spot);
    // Once, by the HUD: the button's two-tap ruby confirmation, and the closing on camera moves
    // and shown windows.
    void Initialize();
    // The confirmed tap: the price in rubies ends the cooling, else the bank opens on rubies.
    void Buy();

    void Update() override;
    void OnDestroy() override;

private:
    void Refresh(FishingSpotBehaviour& spot);
    // Closes the pop-up on camera moves and shown windows; once, as soon as both managers exist.
    void Subscribe();
    bool m_Subscribed = false;
    engine::EventToken m_CameraToken{};
    engine::EventToken m_ShowToken{};
};

class UnlockFishingSpotUIBehaviour : public engine::Behaviour {
public:
    engine::Ref<engine::Text> headerText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Text> unlockButtonText;
    engine::Ref<engine::Text> rubyText;
    engine::Ref<engine::Button> unlockButton;
    engine::Ref<engine::Button> backButton;
    engine::Ref<BaseUIBehaviour> baseUI;
    std::vector<engine::Ref<ItemProgressElementUIBehaviour>> m_Elements;

    int m_RubyCount = 0;
    engine::Ref<FishingSpotBehaviour> m_Spot;
    std::vector<records::Item> m_Items;
    // The unlock; its argument is whether the materials were bought for rubies.
    std::function<void(bool)> OnUnlock;
    bool isActive = false;

    // Fills the dialog for the spot and keeps the unlock action; the caller shows it.
    void Set(FishingSpotBehaviour* spot, std::function<void(bool)> unlock);
    // The rubies of the shown materials at their instant prices.
    void OnCheckItems();
    // An element could not pay for a material: the dialog hides and forgets the unlock.
    void OnTryToBuyItems();
    // The unlock button.
    void Unlock();
    // The back button.
    void Back();

    void Awake() override;

private:
    void Hide();
};

class FishingUIBehaviour : public engine::Behaviour {
public:
    enum class SelectedTab { None = 0, Beginner = 1, Small = 2, Medium = 3, Big = 4, Crab = 5 };

    std::vector<engine::Ref<ItemCountElementUIBehaviour>> fishElements;
    engine::Ref<ItemCountElementUIBehaviour> lureElement;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> fishesPanelText;
    engine::Ref<engine::Text> requireText;
    engine::Ref<engine::Button> beginnerButton;
    engine::Ref<engine::Button> smallButton;
    engine::Ref<engine::Button> mediumButton;
    engine::Ref<engine::Button> bigButton;
    engine::Ref<engine::Button> crabButton;
    engine::Ref<engine::Button> backButton;
    engine::Ref<BaseUIBehaviour> baseUI;

    SelectedTab selectedTab() const { return m_SelectedTab; }
    // Shows a spot's lure and fishes (None: nothing shown); the same tab again does nothing.
    void SetSelectedTab(SelectedTab tab);

    void Awake() override;

private:
    engine::Button* TabButton(SelectedTab tab) const;
    SelectedTab m_SelectedTab = SelectedTab::None;
    engine::Ref<TargetUIBehaviour> m_SelectedTabTargetUI;
    bool m_Wired = false;
};

// Registers the components' template fields.
void RegisterFishingTemplateTypes();
// Makes the unlock dialog and the fishing window under the canvas and hands them to the window
// manager.
void InstallFishingWindows(UIManager& ui, engine::Transform* canvas);
// Makes the speed-up pop-up under the HUD panel and initialises it.
SpeedUpUIBehaviour* InstallFishingSpeedUp(HudUIBehaviour& hud, engine::Transform* parent);

}  // namespace farm
