#pragma once
// What the game core asks of the layers above it: the server client, the interface, the map, the
// farming, the orders and the shop. The core's managers name none of them; each question is a
// std::function here, grouped by the asking part, which the scene installs once
// (InstallCoreLinks, called by MainManager at scene start next to the server client's links).
// An empty link answers as the core did when the manager it needs is not in the scene: the default
// value, nothing done. The installed answers look their managers up, so that a manager missing
// from the scene is reported once, by name, as before.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "game/core/moving_object_behaviour.h"

namespace engine {
class Canvas;
class Sprite;
class Transform;
struct Texture;
}  // namespace engine

namespace farm {

struct CoreLinks {
    // --- asset lookups (asset_lookup.h) ----------------------------------------------------
    struct Assets {
        // The icon of the salesman's event currency while its event data is known.
        std::function<std::shared_ptr<const engine::Sprite>()> salesmanCurrencyIcon;
        // Starts the download of an icon file and returns true; false when there is no server
        // client to ask (the callback is not called then).
        std::function<bool(const std::string& file,
                           std::function<void(std::shared_ptr<const engine::Texture>)> callback)>
            loadIcon;
    } assets;

    // --- texts (LocalizationManager) -------------------------------------------------------
    struct Texts {
        // The salesman's currency name while its event data is known.
        std::function<std::optional<std::string>()> salesmanCurrencyText;
        // The text key of a language's title in the co-op settings' language list.
        std::function<std::optional<std::string>(std::string_view sname)> languageTitleKey;
    } texts;

    // --- limits (LimitsManager) ------------------------------------------------------------
    struct Limits {
        // The lands unlocked on the map; 0 without a map.
        std::function<long long()> unlockedLands;
        // The slots of the animal house placed on the map under that name id; 0 when none is.
        std::function<int(std::string_view house)> animalHouseSlots;
        // The placed objects whose name id begins with the text (trees not cut down only, for a
        // tree); 0 without a map.
        std::function<int(std::string_view name_id)> placedCount;
    } limits;

    // --- flying pickups and icons (moving_object_behaviour.h) --------------------------------
    struct Flights {
        // The storage building a pickup of the item flies to; null when it flies to the HUD.
        std::function<engine::Transform*(std::string_view name_id)> storageTarget;
        // A pickup reached its storage: the HUD's value of the item moves on.
        std::function<void(std::string_view name_id)> valueArrived;
        // Hands a pickup over to the HUD as an icon from the screen point; false without a HUD.
        std::function<bool(const MovingUIBehaviour::Data& data, engine::Vector2 screen)> handOverToHud;
        // The interface's canvas; null without one.
        std::function<engine::Canvas*()> canvas;
    } flights;

    // --- the pause cover (TimeManager) -----------------------------------------------------
    struct Cover {
        // The interface is set up (false without one).
        std::function<bool()> interfaceReady;
        // The terms window, or the reward update, holds the screen.
        std::function<bool()> termsShown;
        std::function<bool()> rewardUpdateShown;
        // Shows or hides the loading screen at once.
        std::function<void(bool shown)> startScreen;
    } cover;
};

// The scene's answers; empty until InstallCoreLinks, emptied with the game's statics
// (core_links.cpp).
inline CoreLinks coreLinks;

// Installs every answer of the scene (defined with the scene's wiring).
void InstallCoreLinks();

}  // namespace farm
