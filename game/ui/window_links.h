#pragma once
// What the windows ask of the subsystems built above the window toolkit: the map, the farming,
// the shop and the social services. The windows name none of them; each question is a std::function here,
// grouped by the asking window, which the scene installs once (the wiring's InstallWindowLinks,
// called at scene start next to the core's links). An empty link answers as the window did when
// the manager it needs is not in the scene: the default value, nothing done. The installed
// answers look their managers up, so that a manager missing from the scene is reported once, by
// name, as before.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/json/json.h"
#include "game/records/shop_records.h"

namespace farm {

class StorageBehaviour;
class StorageEntity;

struct WindowLinks {
    // --- every window's show and hide (BaseUIBehaviour) ---------------------------------------
    struct Windows {
        // Forgets the production building whose build-progress badge was last selected.
        std::function<void()> clearProductionSelection;
    } windows;

    // --- the end of the start-up (the terms accepted, the showcase's repair look) -------------
    struct StartUp {
        // Ends the start-up (MainManager::OnEndInitialize); nothing without the main manager.
        std::function<void()> end;
    } startUp;

    // --- the error overlay's recovery (UIManager::ErrorFix) ----------------------------------
    struct Recovery {
        // The data, inventory and quests replies fetched again, handed out as the start-up's
        // catalogue is, with the storage buildings showing the reloaded inventory's fill; nothing
        // without the main manager.
        std::function<void(const engine::JsonNode& dataReply, const engine::JsonNode& inventoryReply,
                           const engine::JsonNode& questsReply)>
            reloadCatalogue;
        // The visitors of the reloaded data reply.
        std::function<void(const engine::JsonNode& dataReply)> updateVisitors;
    } recovery;

    // --- the storage-full dialog (MessageDialogUIBehaviour::SetStorageEntity) -------------------
    struct StorageFull {
        // The full storage's building on the map, as the dialog found it.
        struct Building {
            engine::Ref<StorageBehaviour> behaviour;
            std::string nameId;
            std::uint64_t mapId = 0;
            // The building has a next level to upgrade to.
            bool canUpgrade = false;
        };
        // The storage's building; nullopt without the storages or without its building on the map.
        std::function<std::optional<Building>(StorageEntity* storage)> building;
        // Fills and shows the upgrade window for the building (the upgrade itself runs on the
        // storage) and moves the camera to the building; false when the building is gone or there
        // is no upgrade window.
        std::function<bool(StorageEntity* storage, const Building& building)> offerUpgrade;
    } storageFull;

    // --- the reward popup (ReceivedUIBehaviour) ------------------------------------------------
    struct Rating {
        // The rate-the-game window has been shown in this run; false when unknown.
        std::function<bool()> shown;
        // Queues the rate-the-game window when the trigger's setting asks for it.
        std::function<void(records::RateTheGameTrigger trigger)> check;
    } rating;

    // --- the item cells (item_elements.h) --------------------------------------------------------
    struct Bank {
        // The index of the ruby pack whose ruby count is nearest to count; -1 without one.
        std::function<int(int count)> rubyPackIndex;
    } bank;

    // --- the settings window (SettingsUIBehaviour) -----------------------------------------------
    struct Settings {
        // The ad-consent button shows; false without the ads.
        std::function<bool()> adConsentButtonShown;
        std::function<void()> showAdConsent;
        // The social log-in: whether the player is logged in (false without the service), a
        // log-in with those read permissions (the callback gets the raw result text, or the error
        // text), the log-out.
        std::function<bool()> facebookLoggedIn;
        std::function<void(std::vector<std::string> permissions,
                           std::function<void(const std::string&)> callback)>
            facebookLogin;
        std::function<void()> facebookLogout;
        // Asks the social window for the player's picture (its JSON text to the callback); false
        // without a social window.
        std::function<bool(std::function<void(const std::string&)> callback)> loadFacebookPicture;
        // The account is linked: the social window loads the friends and takes the picture.
        std::function<void(const engine::JsonNode& picture)> facebookLinked;
        // Shows the save selection for the record of a linked account (the link reply's
        // "account"); false without the save-selection window.
        std::function<bool(const engine::JsonNode& account, bool isFB)> showSaveSelection;
    } settings;
};

// The scene's answers; empty until InstallWindowLinks, emptied with the game's statics
// (window_links.cpp).
inline WindowLinks windowLinks;

}  // namespace farm
