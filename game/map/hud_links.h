#pragma once
// HudLinks: everything the HUD and the map's windows (the item menu, the move toolbar, the
// inventory) ask of the subsystems built above the map: the farming's kinds and storages, the
// orders' events, the quests, the unlock window, the tutorial's pictures, the bank and the
// co-op. The map cannot name those subsystems, so it asks through these members; the scene build
// installs them (the wiring's InstallHudLinks), and so does every test fixture that
// builds a scene. An empty member is a subsystem that is not there: the caller does what it did
// when that subsystem's manager or window was missing.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/records/records.h"
#include "game/records/social_records.h"

namespace engine {
template <class T>
class ComponentTypeBuilder;
class GameObject;
class JsonNode;
class RectTransform;
class Transform;
}  // namespace engine

namespace farm {

class BankOfferIconUIBehaviour;
class BaseMapObjectBehaviour;
class CapacityUIBehaviour;
class GrassBehaviour;
class HudUIBehaviour;

struct HudLinks {
    // --- the storages --------------------------------------------------------------------------
    // Reloads the inventory from the server and runs the callback after the reply or its
    // time-out; false (the callback not run) without a storage service.
    std::function<bool(std::function<void()>)> refreshInventory;
    // The running total of the storage of that number; default 0.
    std::function<long long(int storage)> storedCount;
    // The names the storage of that number holds with a count above 0, in the storage's order.
    std::function<std::vector<std::string>(int storage)> storedNames;
    // The HUD's capacity pop-up: a good starts to fly to its storage / one of its units landed.
    std::function<void(const engine::Ref<CapacityUIBehaviour>&, std::string_view nameId)> capacityAnnounce;
    std::function<void(const engine::Ref<CapacityUIBehaviour>&, std::string_view nameId)> capacityLanded;

    // --- the crops ----------------------------------------------------------------------------
    // The field component on that object holds a ripe crop; false without a field.
    std::function<bool(const engine::GameObject&)> fieldRipe;
    // The name id of the crop that the field component on that object holds; none without a field
    // or a crop.
    std::function<std::optional<std::string>(const engine::GameObject&)> cropNameId;
    // The field component on that object lets its crop go; the field stays.
    std::function<void(engine::GameObject&)> removeCrop;

    // --- the orders' events --------------------------------------------------------------------
    // Where toss points fly: the toss window's point image; none without the window.
    std::function<engine::RectTransform*()> tossPointImage;
    // Whether the helicopter is there and unlocked (the flags fly to its flag pole then).
    std::function<bool()> helicopterUnlocked;

    // --- taps on the kinds above the map (the farming's, InstallFarmingHudLinks) --------------
    // A plain tap on an object of the tag, and a carried item (or a running swipe) over one. The
    // handler records what the tap reached with HudUIBehaviour::Reached; a tag without a handler
    // reaches "nothing". `bound`: the swipe may act on this tag (the first object it acted on
    // had it, or it acted on none yet).
    using PlainTap =
        std::function<void(HudUIBehaviour&, engine::GameObject* tapped, BaseMapObjectBehaviour* object)>;
    using CarriedTap =
        std::function<void(HudUIBehaviour&, engine::GameObject* under, BaseMapObjectBehaviour* object,
                           const std::string& item, bool bound)>;
    std::map<std::string, PlainTap, std::less<>> plainTaps;
    std::map<std::string, CarriedTap, std::less<>> carriedTaps;
    // Whether the out-of-map object of that map id is a fishing spot, and a tap on one past its
    // prerequisites and level (`locked`: it still needs its unlock).
    std::function<bool(std::uint64_t mapId)> isFishingSpot;
    std::function<void(HudUIBehaviour&, engine::GameObject* tapped, BaseMapObjectBehaviour* object,
                       bool locked)>
        fishingSpotTap;
    // A tap on the unlocked fisherman box.
    PlainTap fishermanBoxTap;
    // What every plain tap does first: the fishing speed-up pop-up closes.
    std::function<void(HudUIBehaviour&)> beforePlainTap;
    // Forgets the building under construction whose badge offers the speed-up.
    std::function<void()> clearConstructionSelection;

    // --- the item menu over a tapped object (radial_ui_behaviour.h) ----------------------------
    // Fills the menu's subject from the kind's component of the tapped object, by tag.
    std::map<std::string, std::function<void(engine::GameObject* tapped, RadialUIBehaviour::Subject&)>,
             std::less<>>
        describeForMenu;
    // The countdown of the animal or tree the menu shows: true (with `left` set) when the shown
    // object is one.
    std::function<bool(engine::GameObject& shown, double& left)> kindCountdown;
    // The growth time left of the crop the menu shows; none when it shows no crop.
    std::function<std::optional<double>(engine::GameObject& shown)> cropCountdown;
    // The tree behind the object redraws its help shield; the field behind a crop its outline
    // (both follow whether the menu shows them).
    std::function<void(engine::GameObject* object)> treeShield;
    std::function<void(engine::GameObject* object)> fieldSelection;
    // The friend-help avatar over that map object takes the tap.
    std::function<void(HudUIBehaviour&, std::uint64_t mapId)> helpAvatarClick;
    // The tree behind the tapped object is chopped with the record of the friend who took the
    // chopping.
    std::function<void(engine::GameObject* tapped)> treeAcceptHelp;
    // The tree the menu shows asks its friends for help.
    std::function<void(engine::GameObject* shown)> treeAskFriends;
    // An item dropped on the mine starts mining with it.
    std::function<void(const records::Item& tool)> startMine;
    // An item dropped on the fishing spot of that fixed map id; false (nothing done) when the id is
    // no fishing spot's.
    std::function<bool(std::uint64_t mapId, const records::Item& item)> dropOnFishingSpot;

    // --- taps on the out-of-map buildings above the map -----------------------------------------
    // What a tap on the buildings of the orders, the events, the wheel and the co-op asks of their
    // components; an empty member answers as a building whose owner is not there (no, none, 0) and
    // does nothing.
    // The ship is at the pier.
    std::function<bool()> shipArrived;
    // Before the market stands' windows open: the own stand's window is told to refresh the
    // storages' view, the visited player's stand window is given the visited farm's entry and
    // told that the newspaper did not open it.
    std::function<void()> ownStandOpening;
    std::function<void()> visitedStandOpening;
    // The truck, or the helicopter, is back with its order's reward; the reward is collected.
    std::function<bool()> truckCanComplete;
    std::function<void()> completeBoardOrder;
    std::function<bool()> helicopterCanComplete;
    std::function<void()> completeHelicopterOrder;
    // While a tutorial runs, the order board's window opens for the main tutorial that waits for
    // it and for the salesman's tutorial only.
    std::function<bool()> orderBoardOpensInTutorial;
    // The air balloon's state (the number of AirBalloonOrdersBehaviour::BalloonState) and the
    // collection of the bonus it brought back.
    std::function<int()> balloonState;
    std::function<void()> collectBalloonBonus;
    // The fortune wheel beside that map object (among its parent's children) takes the tap; false
    // without one.
    std::function<bool(engine::GameObject* mapObject)> fortuneWheelTap;
    // The global event's window has its data and the event runs; its window is asked for.
    std::function<bool()> globalEventRuns;
    std::function<void()> showGlobalEvent;
    // The player level the co-op event asks for, none without an event; whether the player is in
    // a co-op; the player's role there (the number of CoopHouseBehaviour::UserRoles, 0 for none).
    std::function<std::optional<int>()> coopEventLevel;
    std::function<bool()> inCoop;
    std::function<int()> coopRole;

    // --- the quests ----------------------------------------------------------------------------
    // A planted seed counts into the shown quests' planting tasks; true when one completed.
    std::function<bool(const std::string& seed)> countPlanting;

    // --- the unlock window (land patches and out-of-map features) -------------------------------
    // The unlock requirements of a fixed out-of-map object (MainManager::OutmapUnlockInfo); none
    // without the catalogue or for an object that has none.
    std::function<const records::UnlockInfo*(std::string_view nameId)> outmapUnlockInfo;
    // The unlock window is shown now; default false.
    std::function<bool()> unlockWindowActive;
    // Fills the unlock window for the requirements, about that land patch (none for a feature);
    // the caller shows it. False (nothing filled) without an unlock window.
    std::function<bool(const records::UnlockInfo& unlock, GrassBehaviour* patch,
                       std::function<void(bool)> onUnlock, const std::string& header,
                       const std::string& description, const std::string& button)>
        fillUnlockWindow;

    // --- the HUD panel's buttons and counters --------------------------------------------------
    // The toss event, the salesman and the global event each show their button on the own farm
    // while they run; default false.
    std::function<bool()> tossActive;
    std::function<bool()> salesmanActive;
    std::function<bool()> globalEventActive;
    // The toss points changed: the toss window redraws its progress.
    std::function<void()> tossProgressChanged;
    // The parcel window's count of envelopes follows the wallet.
    std::function<void(int envelopes)> parcelEnvelopes;
    // The co-op the player is in (the co-op house's record), as the server sent it; "" for none.
    std::function<std::string()> coopId;
    // The shop window shows again, searching for that item (none: no search), after a purchase
    // from it was placed; false (nothing shown) while the shop window is not in the scene.
    std::function<bool(const std::optional<std::string>& nameId)> reopenShop;
    // Binds the bank-offer icon's button, once.
    std::function<void(const engine::Ref<BankOfferIconUIBehaviour>&)> initializeBankOffer;
    // During the tutorial, before the planting pictures were shown, the shop button shows them
    // instead of the shop: true when it did.
    std::function<bool()> showTutorialPlanting;
    // The friends' help records of a data reply: its "friend_help" list, and its map's trees that a
    // friend chopped.
    std::function<std::vector<records::HelpData>(const engine::JsonNode& list)> parseHelpList;
    std::function<std::vector<records::HelpData>(const engine::JsonNode& main)> parseTreeHelp;

    // --- the HUD panel's template --------------------------------------------------------------
    // Adds the panel's fields whose types live above the map (the bank-offer icon) to the HUD's
    // type and registers those types; run once, when the HUD's type is registered.
    std::function<void(engine::ComponentTypeBuilder<HudUIBehaviour>&)> registerPanelTypes;
    // Builds the panel's parts that live above the map (the fishing speed-up pop-up).
    std::function<void(HudUIBehaviour&, engine::Transform* panel)> installPanelParts;
};

// The links in use; reset with the game's statics.
HudLinks& hudLinks();

}  // namespace farm
