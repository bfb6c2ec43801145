#pragma once
// HudUIBehaviour: the heads-up display over the farm for the whole run of the scene.
//
// - Counters: coins, rubies, experience (a bar up to the experience of the next level, with the
//   level as text) and the five event tokens in their drop-down panel. `UpdateValues` jumps every
//   counter to the wallet; `OnValuesChanged` is the one entry that refreshes a counter after the
//   wallet changed (an arriving icon, a landed pickup, a take).
// - Buttons: shop, quests, level info, bank (coins and rubies), settings, social, co-op chat,
//   inventory, home (while visiting), the left-side event buttons (toss, global event, salesman)
//   and the bank-offer icon on the right; which of them show follows the visit state, the
//   windows that hide the HUD's buttons (`SetButtonsActive`) and the events' data.
// - Fly-to-HUD: `GetTarget` picks where an item's icon flies (its counter, the token button, the
//   inventory button, a building on the map through the one shared `temp2`, or `defaultMoving`);
//   `InstateMoving*` spawn the icons from `movingUITemplate` above or below the windows, and an
//   icon's arrival refreshes its counter; `InstateFlying` spawns a floating text over an object
//   of the interface, one per object at a time.
// - The notification toast (`HudNotificationUIBehaviour`, hud_notification_ui_behaviour.h).
//
// The panel is the template "Templates/ui/hud" (hud_panel.cpp, `InstallHud`), instantiated under
// the canvas below every window; the icons that fly above the windows get their own container
// after the windows (`InstallHudAboveLayer`). Every reference is optional: a HUD without a panel
// (the component alone, as small test scenes make it) keeps its state and draws nothing.
//
// `calls` and `flights` keep the last entries the HUD was asked for (what the debug log prints
// too), so that a caller's effect on the HUD can be read back.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/json/json.h"
#include "game/core/hud_port.h"
#include "game/core/moving_object_behaviour.h"
#include "game/map/hud_widget_faces.h"
#include "game/map/move_arrow_animation_ui_behaviour.h"
#include "game/records/map_records.h"
#include "game/records/social_records.h"
#include "game/ui/hud_face.h"

namespace engine {
class Animation;
class Button;
template <class T>
class ComponentTypeBuilder;
class GameObject;
class RectTransform;
class Template;
class Text;
}  // namespace engine

namespace farm {

class BankOfferIconUIBehaviour;
class BaseMapObjectBehaviour;
class BaseUIBehaviour;
class CapacityUIBehaviour;
class CountUIBehaviour;
class CursorUIBehaviour;
class FlyingTextBehaviour;
class HelpUIBehaviour;
class HudNotificationUIBehaviour;
class LocalizationManager;
class MainManager;
class MessageDialogUIBehaviour;
class ProductionBuildProgressUIBehaviour;
class RadialUIBehaviour;
class SpeedUpUIBehaviour;
class ToolsUIBehaviour;
class TutorialArrowUIBehaviour;
class ProfileManager;
class UIManager;

// What the windows below the map call of the HUD is declared in HudFace, what the core calls of it
// in HudPort (game/core/hud_port.h). Its counters follow the wallet's events (ProfileManager).
class HudUIBehaviour : public HudFace, public engine::SingletonAccess<HudUIBehaviour>, public HudPort {
public:
    using engine::SingletonAccess<HudUIBehaviour>::Find;
    using engine::SingletonAccess<HudUIBehaviour>::Singleton;

    // Drag-apply modes of the camera.
    using Slice = records::Slice;

    // The clip of the quest button when a quest task advanced, and its idle hint.
    static constexpr const char* COMPLETE_TASK_ANIM = "hud_ui_quests_button";
    static constexpr const char* SLEEP_USER_ANIM = "hud_ui_quests_button_sleep_user";
    // The canvas height above which the bank-offer icon sits high on the right.
    static constexpr float BANK_OFFER_HIGH_CANVAS = 1020;

    // One flight the HUD started, as its caller asked for it.
    struct Flight {
        std::string name_id;
        engine::Ref<engine::RectTransform> from;
        engine::Ref<engine::RectTransform> target;  // none: the target of the item (GetTarget)
        std::string text;                           // the "+count" it carries, or empty
        bool isAbove = false;
        bool hasSpread = false;
        bool withSize = false;  // InstateMovingBase's withSize, or the Icon form's withSpreadSize
        float spreadSize = 0;
        bool mute = false;
        float flyTime = 0;
        std::function<void()> callback;  // the caller's own arrival callback
    };
    struct HandOver {
        MovingUIBehaviour::Data data;
        engine::Vector2 screenPosition;
    };

    HudUIBehaviour();
    ~HudUIBehaviour() override;
    HudUIBehaviour(const HudUIBehaviour&) = delete;

    // --- references set by the panel's template -------------------------------------------------
    engine::Ref<CountUIBehaviour> coinsCountUI;
    engine::Ref<CountUIBehaviour> rubiesCountUI;
    engine::Ref<CountUIBehaviour> xpCountUI;  // a bar whose maximum is ProfileManager.cap
    engine::Ref<CountUIBehaviour> tokensWhiteCountUI;
    engine::Ref<CountUIBehaviour> tokensGreenCountUI;
    engine::Ref<CountUIBehaviour> tokensYellowCountUI;
    engine::Ref<CountUIBehaviour> tokensBlueCountUI;
    engine::Ref<CountUIBehaviour> tokensGoldCountUI;
    engine::Ref<engine::Text> levelText;
    // The drop-down panel of the five token counters.
    engine::Ref<BaseUIBehaviour> tokensBaseUI;

    engine::Ref<engine::Button> debugButton;
    engine::Ref<engine::Button> coinsBuyButton;
    engine::Ref<engine::Button> rubiesBuyButton;
    engine::Ref<engine::Button> xpButton;
    engine::Ref<engine::Button> tokensButton;  // its parent is the token panel's top bar
    engine::Ref<engine::Button> shopButton;
    engine::Ref<engine::Button> questsButton;
    engine::Ref<engine::Button> homeButton;
    engine::Ref<engine::Button> settingsButton;
    engine::Ref<engine::Button> socialButton;
    engine::Ref<engine::Button> coopChatButton;
    engine::Ref<engine::Button> inventoryButton;
    engine::Ref<engine::Button> tossButton;
    engine::Ref<engine::Button> globalEventButton;
    engine::Ref<engine::Button> salesmanEventButton;
    engine::Ref<BankOfferIconUIBehaviour> bankOfferIconUI;
    engine::Ref<engine::GameObject> bankOfferBlurContainer;
    // The visited player's panel and the help energy left on a neighbour's farm.
    engine::Ref<engine::GameObject> playerUI;
    engine::Ref<engine::RectTransform> visitEnergyPanel;
    engine::Ref<engine::Text> energyTextTMPro;

    engine::Ref<engine::Text> questsIndicatorText;
    engine::Ref<engine::Text> questPanelCompletedText;
    engine::Ref<engine::Text> socialIndicatorText;
    engine::Ref<engine::Text> shopIndicatorText;
    engine::Ref<engine::Text> inventoryIndicatorText;
    engine::Ref<engine::Text> chatIndicatorText;
    // The quest button's clips and the quest panel's.
    engine::Ref<engine::Animation> completeTaskAnimation;
    engine::Ref<engine::Animation> completeQuestAnimation;

    engine::Ref<HudNotificationUIBehaviour> hudNotificationUI;
    // The gauge of the silo or barn that goods fly to.
    engine::Ref<CapacityUIBehaviour> capacityUI;
    // The gauge is told of a good that starts to fly to its storage.
    void AnnounceToCapacity(std::string_view name_id) override;
    // The tutorial's pointing finger beside an element of a window.
    engine::Ref<TutorialArrowUIBehaviour> tutorialArrowUI;
    // The tutorial's speech dialog.
    engine::Ref<MessageDialogUIBehaviour> tutorialUI;
    engine::ObjectHandle tutorialDialog() const override { return tutorialUI.handle(); }

    // Templates of the flying icon and the floating text (inactive objects of the panel).
    engine::Ref<MovingUIBehaviour> movingUITemplate;
    engine::Ref<FlyingTextBehaviour> flyingTextUITemplate;
    // The token button: where token icons fly while the token panel is closed.
    engine::Ref<engine::RectTransform> tokens;
    engine::Ref<engine::RectTransform> parentHelpUIBehaviours;
    engine::Ref<engine::RectTransform> parentProductionBuildProgressUIBehaviours;
    // The containers of flying icons below and above the windows.
    engine::Ref<engine::RectTransform> parentBelow;
    engine::Ref<engine::RectTransform> parentAbove;
    // The target of an item that has no better one.
    engine::Ref<engine::RectTransform> defaultMoving;
    // Moved to a screen point to start a flight there.
    engine::Ref<engine::RectTransform> temp;
    // Moved to the screen point of a map object to end a flight there; one for all such targets.
    engine::Ref<engine::RectTransform> temp2;

    // --- state ------------------------------------------------------------------------------------
    // Experience already added to the wallet that the experience counter must not show yet.
    int xpDec = 0;
    // The last clip started on the quest button.
    std::string lastPlayedQuestButtonAnimationName;
    // The anchored position of the social button (read by the visit handling to put it back).
    engine::Vector2 socialButtonPosition{};
    // The HUD's buttons are shown (m_ButtonsActive); true at creation.
    bool buttonsActive = true;

    // --- counters ---------------------------------------------------------------------------------
    // Sets the level text and the bar's maximum and jumps every counter to the wallet.
    void UpdateValues();
    // One wallet value changed; `inc` when it grew by an arriving icon or pickup.
    void OnValuesChanged(std::string_view name_id, bool inc);
    // The help energy shown while visiting a neighbour; reading a text that is no number gives 0.
    int energy() const;
    void SetEnergy(int value);

    // --- buttons ----------------------------------------------------------------------------------
    // Shows or hides the HUD's buttons; the windows whose hudButtonsHide is set call it.
    void SetButtonsActive(bool value) override;
    void UpdateSettingsButton();
    void UpdateShopButton();
    void UpdateCoopChatButton();
    void UpdateInventoryButton();
    // The token bar shows exactly when the player has owned event tokens.
    void UpdateTopPanelsVisibility() override;
    void UpdateRightSideIconsPositions();
    void UpdateLeftSideIconsPositions();
    void StartQuestButtonAnimation(std::string_view clip);
    void CoinsButtonOnClick();
    void RubiesButtonOnClick();
    void ShopButtonOnClick();
    void TokensButtonOnClick();
    void HomeButtonOnClick();
    // The HUD's half of the visit handlers: the visit's start (`friendFarm` on a neighbour's
    // farm, with that help energy) and the return home.
    void ShowVisitingButtons(bool friendFarm, int visitEnergy);
    void ShowOwnFarmButtons();
    // The player panel's name on a visited farm (empty: the panel shows no name).
    void SetVisitedPlayerName(const std::string& name);
    std::string visitedPlayerName() const;

    // Sets up the HUD for the farm shown: the start-up passes its data reply and false, the
    // return from a visit the own data and true.
    void Initialize(const engine::JsonNode& dataReply, bool isFromNeighbor);

    // --- fly-to-HUD -------------------------------------------------------------------------------
    // The rectangle the item's icon flies to; none only without a panel.
    engine::RectTransform* GetTarget(std::string_view name_id);
    // A flight from a screen point, carrying "+count" when count > 0.
    void InstateMoving(std::string_view name_id, engine::Vector2 screenPosition, bool isAbove,
                       bool hasSpread);
    void InstateMoving(std::string_view name_id, int count, engine::Vector2 screenPosition, bool isAbove,
                       bool hasSpread);
    // A flight from a rectangle of the interface, starting at its size.
    void InstateMovingWithSize(std::string_view name_id, engine::RectTransform* rectTransform, bool isAbove,
                               bool hasSpread);
    void InstateMovingWithSize(std::string_view name_id, int count, engine::RectTransform* rectTransform,
                               bool isAbove, bool hasSpread) override;
    // The same from an icon, changing to the width spreadSize during the burst when asked.
    void InstateMovingWithSize(const Icon& icon, bool isAbove, bool hasSpread, bool withSpreadSize,
                               float spreadSize);
    void InstateMovingWithSize(const Icon& icon, int count, bool isAbove, bool hasSpread, bool withSpreadSize,
                               float spreadSize) override;
    // The common end of the flights above: the item's target, and its counter told on arrival.
    MovingUIBehaviour* InstateMovingBase(MovingUIBehaviour::Data data);
    // A flight to an explicit target; only the caller's callback runs on arrival.
    MovingUIBehaviour* InstateMovingBase(std::string_view name_id, engine::RectTransform* rectTransform,
                                         engine::RectTransform* target, bool isAbove, bool hasSpread,
                                         bool withSize, std::function<void()> callback, bool mute,
                                         float flyTime) override;
    // Spawns the icon with the record as it is.
    MovingUIBehaviour* InstateMovingBaseWithCallback(MovingUIBehaviour::Data data);
    // The record's flight from a screen point (a map pickup's last leg).
    void InstateMovingBaseWithoutRectTransform(const MovingUIBehaviour::Data& data,
                                               engine::Vector2 screenPosition);
    // The core's calls (HudPort): an item's icon from a rectangle of a window to its counter, and a
    // map pickup's last leg.
    void FlyIcon(std::string_view name_id, engine::RectTransform* from) override;
    bool HandOverPickup(const MovingUIBehaviour::Data& data, engine::Vector2 screen) override;
    // A floating text over the object of the interface; none while the object carries one.
    FlyingTextBehaviour* InstateFlying(const std::string& text, engine::GameObject* object, int fontSize,
                                       float time);
    FlyingTextBehaviour* InstateFlying(const std::string& text, engine::GameObject* object,
                                       engine::Vector2 offset, int fontSize, float time);

    // --- help avatars and build-progress badges ---------------------------------------------------
    // Friend-help avatars (game/map/hud_build_progress.cpp): one over each of the player's objects
    // that a friend helped, on the own farm. A map id carries at most one avatar, and m_HelpMapIds
    // (the tap dispatch's guard) holds exactly the map ids of the living avatars.
    // The help records of the own farm, rebuilt by Initialize; removing an avatar removes its
    // record, a record whose object is not on the map stays.
    std::vector<records::HelpData> helpData;
    // The avatar template; without one (the HUD without its panel) the avatars are bare objects
    // that keep their state and draw nothing.
    std::shared_ptr<const engine::Template> helpUITemplate;
    // Makes the avatars missing for the records whose object is registered, then re-sorts.
    void InstantiateHelpUIBehaviours() override;
    // An avatar for a help that arrived live (the record is not added to helpData), unless the
    // object carries one already or is not registered; not re-sorted.
    void AddNewHelpToTree(const records::HelpData& record);
    // Forgets and destroys that avatar with its map id and its record.
    void RemoveHelpUI(HelpAvatarFace* avatar);
    // Destroys every avatar (a visit starts, the error recovery); the records stay.
    void RemoveHelpUIBehaviours() override;
    // The avatar over that map object, or none. An avatar is a HelpUIBehaviour (game/social);
    // callers that include it get that class, the HUD itself asks for the face.
    template <class Avatar = HelpUIBehaviour>
    Avatar* GetHelpUIBehaviour(std::uint64_t mapId) const {
        return dynamic_cast<Avatar*>(FindHelpAvatar(mapId));
    }
    // Larger world z first; each avatar's drawing order among its siblings is its place.
    void ResortHelpUIBehaviours();
    const std::vector<engine::Ref<HelpAvatarFace>>& helpUIBehaviours() const { return m_HelpUIBehaviours; }
    // Build-progress badges (game/map/hud_build_progress.cpp): one over each production building
    // under construction on the own farm. A map id carries at most one badge, and the id list
    // holds exactly the map ids of the living badges.
    // The farm load's records: the map ids of the buildings under construction (the workshop
    // excepted); removing a badge never removes its record.
    std::vector<std::uint64_t> productionBuildProgresDataList;
    // The badge template; without one (the HUD without its panel) the badges are bare objects
    // that keep their state and draw nothing.
    std::shared_ptr<const engine::Template> productionBuildProgressUITemplate;
    // Makes the badges missing for the records whose building is registered, then re-sorts.
    void InstantiateProductionBuildProgressUIBehaviours() override;
    // A badge for a building just bought (no record is added), unless it has one or is not
    // registered; then re-sorts.
    void AddNewProductionBuildProgressUIBehaviour(std::uint64_t mapId);
    // Removes and destroys the badge of that building, or that badge; nothing when none matches.
    void RemoveProductionBuildProgressUI(std::uint64_t mapId);
    void RemoveProductionBuildProgressUI(BuildProgressBadgeFace* badge);
    // Destroys every badge (a visit starts).
    void RemoveProductionBuildProgressUIBehaviours();
    // The badge of that building, or none. A badge is a ProductionBuildProgressUIBehaviour
    // (game/farming); callers that include it get that class, the HUD itself asks for the face.
    template <class Badge = ProductionBuildProgressUIBehaviour>
    Badge* GetProductionBuildProgressUIBehaviour(std::uint64_t mapId) const {
        return dynamic_cast<Badge*>(FindBuildProgressBadge(mapId));
    }
    // Larger world z first; each badge's drawing order among its siblings is its place.
    void ResortProductionBuildProgressUIBehaviours();
    // Every frame: each badge refreshes over its building.
    void UpdatePositionsProductionBuildProgressUI();
    const std::vector<engine::Ref<BuildProgressBadgeFace>>& productionBuildProgressUIBehaviours() const {
        return m_ProductionBuildProgressUIBehaviours;
    }
    const std::vector<std::uint64_t>& productionBuildProgressMapIds() const {
        return m_ProductionBuildProgressMapIds;
    }

    // --- tap dispatch (game/map/hud_tap_dispatch.cpp) ------------------------------------------
    // The one road from a touch on the farm to a feature: a plain tap opens a window or calls the
    // tapped object's component; a carried item (or a running swipe) is applied to the object
    // under the finger.

    // A type word names a placeable object, put on the map at once, unless it is "agro",
    // "material", "recipe" or "harvest" (items that ride the cursor).
    static bool SelectedBuilding(std::string_view nameType);
    // Run by the camera at the end of its frame: a click goes to SetClickSelected while an item is
    // carried, else to SetClickDefault; then the back key, the badges and the idle hint.
    void PostUpdate();
    // The plain tap on the object of a tapped collider; nullptr: nothing was tapped.
    void SetClickDefault(engine::GameObject* tapped);
    // Applies the carried item to the object under the finger; nullptr: nothing is under it.
    void SetClickSelected(engine::GameObject* under);
    // The item or building the player carries. Setting it drops the carried one (an unplaced
    // building is removed, the cursor cleared), then takes up the new one: a building type starts
    // placing a new object, any other type rides the cursor.
    const std::optional<std::string>& selectedNameId() const { return m_SelectedNameId; }
    void SetSelectedNameId(std::optional<std::string> value) override;
    // The type word of the carried item.
    const std::optional<std::string>& selectedNameType() const { return m_SelectedNameType; }
    LocalizationManager* localization() const;
    // Map objects that carry a friend-help avatar: a tap on them is the avatar's, not the map's.
    std::vector<std::uint64_t> m_HelpMapIds;
    // The icon that follows the finger with the carried item, and the move toolbar.
    engine::Ref<CursorUIBehaviour> cursorUIBehaviour;
    // The ring of items opened over a tapped object (radial_ui_behaviour.h).
    engine::Ref<RadialUIBehaviour> radialUIBehaviour;
    // The ruby speed-up pop-up over a cooling fishing spot (game/farming/fishing_ui_behaviour.h).
    engine::Ref<SpeedUpUIBehaviour> speedUpUI;
    engine::Ref<ToolsUIBehaviour> toolsUIBehaviour;
    // The clicks dispatched and the tag of the last one ("" for nothing tapped), and what the last
    // tap or carried item reached ("Field: shop", "Production: construction badge", ...).
    int clicks = 0;
    std::string lastClickTag;
    std::string lastTapAction;
    // Records and logs the branch a tap or a carried item took (also for the handlers of the kinds
    // above the map, game/map/farming_port.h).
    void Reached(std::string_view tag, const BaseMapObjectBehaviour* object, std::string_view what);
    // --- end of tap dispatch ----------------------------------------------------------------------
    // The arrow shown during a long press.
    engine::Ref<MoveArrowAnimationUIBehaviour> moveobjectArrowAnimation;

    // --- what the HUD was asked for, newest last (at least the last HISTORY entries) ------------
    static constexpr std::size_t HISTORY = 256;
    std::vector<std::string> calls;
    std::vector<HandOver> handedOver;
    std::vector<Flight> flights;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // --- tap dispatch (game/map/hud_tap_dispatch.cpp) ------------------------------------------
    std::optional<std::string> m_SelectedNameId;
    std::optional<std::string> m_SelectedNameType;
    void ClickOutmap(engine::GameObject* tapped);
    // --- end of tap dispatch ----------------------------------------------------------------------

    void Record(std::string call);
    void RecordFlight(Flight flight);
    // Binds the buttons and subscribes, once.
    void SetUp();
    void UnsubscribeAll();
    // Follows the wallet's events, once per wallet: from the HUD's wake-up on, or from its set-up
    // when the wallet came later.
    void SubscribeToWallet();
    // A wallet set as a whole jumps every counter to it. Every other change shows at its own time,
    // as it does without the event: an add when its pickup or icon lands, a take at once
    // (OnInventoryTaken), a snapshot's correction with the next of those.
    void OnWalletChanged(bool whole);
    // Any window shown ends what the finger was doing on the map: the carried item is dropped,
    // the selected building under construction cleared, the object on the move toolbar put back
    // (its cancel button pressed) and a swipe ended.
    void OnWindowShown();
    engine::RectTransform* MapPointTarget(const engine::Transform* object);
    static void ShowWindowByName(UIManager& ui, const std::string& name, const char* what);

    // Help avatars and build-progress badges: the living ones, the badges' map ids
    // (hud_build_progress.cpp).
    std::vector<engine::Ref<HelpAvatarFace>> m_HelpUIBehaviours;
    std::vector<engine::Ref<BuildProgressBadgeFace>> m_ProductionBuildProgressUIBehaviours;
    std::vector<std::uint64_t> m_ProductionBuildProgressMapIds;
    // The first living avatar (badge) in list order whose map id is the one asked; null for none.
    HelpAvatarFace* FindHelpAvatar(std::uint64_t mapId) const;
    BuildProgressBadgeFace* FindBuildProgressBadge(std::uint64_t mapId) const;

    bool m_SetUp = false;
    engine::Ref<MainManager> m_InventoryTakenSource;
    engine::EventToken m_InventoryTaken{};
    engine::Ref<UIManager> m_WindowShownSource;
    engine::EventToken m_WindowShown{};
    engine::Ref<ProfileManager> m_WalletSource;
    engine::EventToken m_WalletChanged{};
    engine::EventToken m_PickupLanded{};
};

// Instantiates the HUD panel ("Templates/ui/hud") under the canvas, hands it to the window
// manager as its hudUI and returns its component; nullptr (logged) without the template.
HudUIBehaviour* InstallHud(UIManager& ui, engine::Transform* canvas);
// The container of the icons that fly above the windows, made after the windows under the canvas.
void InstallHudAboveLayer(HudUIBehaviour& hud, engine::Transform* canvas);
// Registers the template types of the HUD panel (idempotent: only the first call registers).
// `abovePanel` adds the panel's fields whose types live above the map (the bank-offer icon) to
// the HUD's type and registers those types; without it the panel's template leaves them unset.
using HudPanelTypes = void (*)(engine::ComponentTypeBuilder<HudUIBehaviour>& hud);
void RegisterHudTemplateTypes(HudPanelTypes abovePanel = nullptr);

}  // namespace farm
