#pragma once
// What the game core asks of the layers above it: the server client, the interface, the map, the
// farming, the orders, the quests, the shop and the co-op. The core's managers name none of them; each
// question is a std::function here, grouped by the asking part, which the scene installs (InstallCoreLinks:
// the scene build calls it before anything wakes, and MainManager's scene start next to the server client's
// links, for scenes built without the game's builder). An empty link answers as the core did when the manager
// it needs is not in the scene: the default value, nothing done. The installed answers look their managers
// up, so that a manager missing from the scene is reported once, by name, as before.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/core/moving_object_behaviour.h"
#include "game/records/records.h"

namespace engine {
class Canvas;
class RectTransform;
class Sprite;
class Transform;
struct Texture;
}  // namespace engine

namespace farm {

class MainManager;
class MapObjectBehaviour;
class StorageEntity;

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

    // --- the wallet and the store (ProfileManager, StoreManager) ---------------------------
    using Movings = std::vector<engine::Ref<MovingObjectBehaviour>>;

    // The storage buildings (the farming's StoragesManager).
    struct Storages {
        // The scene has them; each call below is made only after this said yes.
        std::function<bool()> present;
        std::function<int(std::string_view name_id)> itemCount;
        std::function<bool(std::string_view name_id, int count)> hasItem;
        std::function<bool(std::string_view prefix, int count)> hasStartWith;
        std::function<void(std::string_view name_id, int count)> add;
        std::function<void(std::string_view name_id, int count)> remove;
        // The first storage the items do not fit into, counting the items in list order; null
        // when they all fit.
        std::function<StorageEntity*(const std::vector<records::Item>& items)> fullStorage;
        // The item is kept in the silo or the barn (its pickups show no count).
        std::function<bool(std::string_view name_id)> inSiloOrBarn;
    } storages;

    // The server client.
    struct Server {
        // The scene has one; the calls below are made only after this said yes.
        std::function<bool()> present;
        std::function<void(const std::string& name_id, MapObjectBehaviour* mapObject, const Movings& movings,
                           bool inventory)>
            buy;
        std::function<void(std::uint64_t map_id, const Movings& movings, bool inventory, bool plant)> remove;
        // Uploads the player's client state.
        std::function<void()> sendUser;
        // The id of the last request signed.
        std::function<double()> lastRequestId;
    } server;

    // The HUD.
    struct Hud {
        // The scene has one; asked where the HUD was looked up before the calls below.
        std::function<bool()> present;
        std::function<void()> updateValues;
        std::function<void()> updateTopPanels;
        // Selects an item for placing; none clears the selection.
        std::function<void(std::optional<std::string> name_id)> select;
        // Tells the capacity pop-up of the item's storage that the item came in.
        std::function<void(std::string_view name_id)> announceToCapacity;
        // An icon of the item flies from the rectangle to its HUD counter.
        std::function<void(std::string_view name_id, engine::RectTransform* from)> flyIcon;
    } hud;

    // The map, its camera and the quests.
    struct Farm {
        // The map registry is in the scene; the calls below are made only after this said yes.
        std::function<bool()> mapPresent;
        // A pickup of the item at the world point (null when none is made).
        std::function<MovingObjectBehaviour*(const std::string& name_id, int count, engine::Vector2 at,
                                             int order, bool isQueue, float startDelay)>
            spawnPickup;
        // The copies of the object placed on the map; 0 without a map.
        std::function<int(std::string_view name_id)> ownedCount;
        // The next placement comes from the inventory.
        std::function<void(bool inventory)> placingFromInventory;
        // The map id and the name id of a placed object; none when it has no placement.
        std::function<std::optional<std::pair<std::uint64_t, std::string>>(MapObjectBehaviour* mapObject)>
            placement;
        // The camera's slice for planting, and the end of the camera's drag.
        std::function<void()> plantSlice;
        std::function<void()> pointerUp;
        // A quest task of fertilising or of speeding crops up is active.
        std::function<bool()> fertilizeTaskActive;
        std::function<bool()> speedGrowTaskActive;
    } farm;

    // The windows the wallet and the store open.
    struct Windows {
        // The interface is in the scene; the calls below are made only after this said yes.
        std::function<bool()> present;
        std::function<void(std::string_view name_id)> showBank;
        // The purchase dialog of missing items exists, and shows it with a header and a line.
        std::function<bool()> hasBuyResources;
        std::function<void(const std::string& header, const std::string& description,
                           const std::vector<records::Item>& missing)>
            showBuyResources;
        // The purchase window of a consumable (nothing without one).
        std::function<void(std::string_view name_id)> showBuyConsumables;
        // The message dialog tells that the storage is full.
        std::function<void(StorageEntity* storage)> showStorageFull;
        // The rewards a level-up window holds back until it closes; none when none does.
        std::function<std::optional<std::vector<records::Item>>()> heldLevelUpRewards;
        // The instant price in rubies of a toss event stone; none without the event's data.
        std::function<std::optional<int>(std::string_view name_id)> stoneInstant;
    } windows;

    // --- the start-up (MainManager) --------------------------------------------------------
    struct StartUp {
        // The main manager's scene start (MainManager::StartUpAwake).
        std::function<void(MainManager& main)> awake;
    } startUp;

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

// The scene's answers; empty until the wiring's InstallCoreLinks (declared in its game_scene.h),
// emptied with the game's statics (core_links.cpp).
inline CoreLinks coreLinks;

}  // namespace farm
