#pragma once
// HudUIBehaviour: the HUD. Stand-in that records the build-progress badges, counter refreshes,
// selections and flying icons asked for.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/json/json.h"
#include "game/core/moving_object_behaviour.h"
#include "game/farming/capacity_ui_behaviour.h"
#include "game/map/map_records.h"
#include "game/map/move_arrow_animation_ui_behaviour.h"

namespace engine {
class RectTransform;
}

namespace farm {

class BaseMapObjectBehaviour;
class CursorUIBehaviour;
class LocalizationManager;
class MessageDialogUIBehaviour;
class ToolsUIBehaviour;

class HudUIBehaviour : public engine::Behaviour, public engine::SingletonAccess<HudUIBehaviour> {
public:
    // Drag-apply modes of the camera.
    using Slice = records::Slice;

    // Where a flying icon of an item starts.
    struct Icon {
        std::string name_id;
        engine::Ref<engine::RectTransform> rectTransform;
    };
    // One flying icon asked for through the Icon form or InstateMovingBase, with its arguments.
    struct Flight {
        std::string name_id;
        engine::Ref<engine::RectTransform> from;
        engine::Ref<engine::RectTransform> target;  // none: the item's HUD counter
        std::string text;                           // the label it carries
        bool isAbove = false;
        bool hasSpread = false;
        bool withSize = false;  // InstateMovingBase's withSize, or the Icon form's withSpreadSize
        float spreadSize = 0;
        bool mute = false;
        float flyTime = 0;
        std::function<void()> callback;
    };

    // Adds a build-progress badge over the building with that map id, unless it has one.
    void AddNewProductionBuildProgressUIBehaviour(std::uint64_t mapId) { buildProgressBadges.insert(mapId); }

    // Sets every counter, the level text and the experience bar at once.
    void UpdateValues() { Record("UpdateValues"); }
    // Shows the tokens panel exactly when the player has tokens.
    void UpdateTopPanelsVisibility() { Record("UpdateTopPanelsVisibility"); }
    // Moves the counter of that name to the wallet's value.
    void OnValuesChanged(std::string_view name_id, bool inc) {
        Record(std::string("OnValuesChanged ") + std::string(name_id) + (inc ? " inc" : ""));
    }
    // A flying icon of the data's item from a screen point to its HUD counter.
    void InstateMovingBaseWithoutRectTransform(const MovingUIBehaviour::Data& data,
                                               engine::Vector2 screenPosition) {
        Record("InstateMovingBaseWithoutRectTransform " + data.name_id + " " + data.flyText);
        handedOver.push_back({data, screenPosition});
    }
    // One icon of the item from the rectangle to its HUD counter, at the rectangle's size.
    void InstateMovingWithSize(std::string_view name_id, engine::RectTransform* rectTransform, bool isAbove,
                               bool hasSpread) {
        Record(std::string("InstateMovingWithSize ") + std::string(name_id));
    }

    // One icon from the icon's rectangle to its HUD counter, carrying "+count" when count > 0.
    void InstateMovingWithSize(const Icon& icon, int count, bool isAbove, bool hasSpread, bool withSpreadSize,
                               float spreadSize) {
        Flight f;
        f.name_id = icon.name_id;
        f.from = icon.rectTransform;
        f.text = count > 0 ? "+" + std::to_string(count) : std::string();
        f.isAbove = isAbove;
        f.hasSpread = hasSpread;
        f.withSize = withSpreadSize;
        f.spreadSize = spreadSize;
        Record("InstateMovingWithSize icon " + icon.name_id + " " + std::to_string(count));
        flights.push_back(std::move(f));
    }
    // One icon of the item from a rectangle to a target rectangle over flyTime; the callback runs
    // on arrival.
    void InstateMovingBase(std::string_view name_id, engine::RectTransform* rectTransform,
                           engine::RectTransform* target, bool isAbove, bool hasSpread, bool withSize,
                           std::function<void()> callback, bool mute, float flyTime) {
        Flight f;
        f.name_id = std::string(name_id);
        f.from = rectTransform;
        f.target = target;
        f.isAbove = isAbove;
        f.hasSpread = hasSpread;
        f.withSize = withSize;
        f.mute = mute;
        f.flyTime = flyTime;
        f.callback = std::move(callback);
        Record("InstateMovingBase " + f.name_id);
        flights.push_back(std::move(f));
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
    void SetSelectedNameId(std::optional<std::string> value);
    // The type word of the carried item.
    const std::optional<std::string>& selectedNameType() const { return m_SelectedNameType; }
    LocalizationManager* localization() const;
    // Map objects that carry a friend-help avatar: a tap on them is the avatar's, not the map's.
    std::vector<std::uint64_t> m_HelpMapIds;
    // The icon that follows the finger with the carried item, and the move toolbar.
    engine::Ref<CursorUIBehaviour> cursorUIBehaviour;
    engine::Ref<ToolsUIBehaviour> toolsUIBehaviour;
    // The clicks dispatched and the tag of the last one ("" for nothing tapped), and what the last
    // tap or carried item reached ("Field: shop", "Production: construction badge", ...).
    int clicks = 0;
    std::string lastClickTag;
    std::string lastTapAction;
    // --- end of tap dispatch ----------------------------------------------------------------------
    // The arrow shown during a long press.
    engine::Ref<MoveArrowAnimationUIBehaviour> moveobjectArrowAnimation;

    // The gauge of the silo or barn that goods fly to.
    engine::Ref<CapacityUIBehaviour> capacityUI;

    // Shown / hidden with the windows that hide the HUD's buttons.
    void SetButtonsActive(bool value) {
        Record(value ? "buttonsActive true" : "buttonsActive false");
        buttonsActive = value;
    }
    bool buttonsActive = true;
    // The friend-help avatars and the build-progress badges.
    void RemoveHelpUIBehaviours() { Record("RemoveHelpUIBehaviours"); }
    void InstantiateHelpUIBehaviours() { Record("InstantiateHelpUIBehaviours"); }
    void InstantiateProductionBuildProgressUIBehaviours() {
        Record("InstantiateProductionBuildProgressUIBehaviours");
    }
    // `count` icons of the item from the rectangle to its HUD counter, with a "+count" text.
    void InstateMovingWithSize(std::string_view name_id, int count, engine::RectTransform* rectTransform,
                               bool isAbove, bool hasSpread) {
        Record("InstateMovingWithSize " + std::string(name_id) + " " + std::to_string(count));
    }
    // The tutorial's speech dialog.
    engine::Ref<MessageDialogUIBehaviour> tutorialUI;

    struct HandOver {
        MovingUIBehaviour::Data data;
        engine::Vector2 screenPosition;
    };
    std::set<std::uint64_t> buildProgressBadges;

    // Sets up the HUD for the farm shown; the start-up passes its data reply and false.
    void Initialize(const engine::JsonNode& dataReply, bool neighbour) {
        Record(neighbour ? "Initialize neighbour" : "Initialize");
    }
    // The anchored position of the social button's graphic.
    engine::Vector2 socialButtonPosition{};
    std::vector<std::string> calls;
    std::vector<HandOver> handedOver;
    std::vector<Flight> flights;

private:
    // --- tap dispatch (game/map/hud_tap_dispatch.cpp) ------------------------------------------
    std::optional<std::string> m_SelectedNameId;
    std::optional<std::string> m_SelectedNameType;
    void ClickProduction(engine::GameObject* tapped, BaseMapObjectBehaviour* object);
    void ClickOutmap(engine::GameObject* tapped);
    // Records and logs the branch a tap or a carried item took.
    void Reached(std::string_view tag, const BaseMapObjectBehaviour* object, std::string_view what);
    // --- end of tap dispatch ----------------------------------------------------------------------

    void Record(std::string call) {
        engine::Log::Debug("HudUIBehaviour.", call);
        calls.push_back(std::move(call));
    }
};

}  // namespace farm
