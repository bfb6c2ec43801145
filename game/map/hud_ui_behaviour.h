#pragma once
// HudUIBehaviour: the HUD. Stand-in that records the build-progress badges, counter refreshes,
// selections and flying icons asked for.

#include <cstdint>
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

namespace engine {
class RectTransform;
}

namespace farm {

class MessageDialogUIBehaviour;

class HudUIBehaviour : public engine::Behaviour, public engine::SingletonAccess<HudUIBehaviour> {
public:
    // Drag-apply modes of the camera.
    enum class Slice { None = 0, Plant = 2 };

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
    void InstateMovingBaseWithoutRectTransform(const MovingUIBehaviour::Data& data, engine::Vector2 screenPosition) {
        Record("InstateMovingBaseWithoutRectTransform " + data.name_id + " " + data.flyText);
        handedOver.push_back({data, screenPosition});
    }
    // One icon of the item from the rectangle to its HUD counter, at the rectangle's size.
    void InstateMovingWithSize(std::string_view name_id, engine::RectTransform* rectTransform, bool isAbove,
                               bool hasSpread) {
        Record(std::string("InstateMovingWithSize ") + std::string(name_id));
    }

    // The item riding the cursor or the building being placed; setting it drops the previous one.
    void SetSelectedNameId(std::optional<std::string> name_id) {
        Record("selectedNameId " + name_id.value_or("none"));
        selectedNameId = std::move(name_id);
    }
    std::optional<std::string> selectedNameId;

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
    void InstantiateProductionBuildProgressUIBehaviours() { Record("InstantiateProductionBuildProgressUIBehaviours"); }
    // `count` icons of the item from the rectangle to its HUD counter, with a "+count" text.
    void InstateMovingWithSize(std::string_view name_id, int count, engine::RectTransform* rectTransform, bool isAbove,
                               bool hasSpread) {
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

private:
    void Record(std::string call) {
        engine::Log::Debug("HudUIBehaviour.", call);
        calls.push_back(std::move(call));
    }
};

}  // namespace farm
