#pragma once
// MainManager: the scene component that drives the client from scene start to the end of the
// start-up, and the home of the records shared by all subsystems.
//
// The start-up (startup.cpp): scene start fixes the culture, loads the built-in texts, sets up the
// loading screen and asks the server client for the identity; BeginStart starts the two bundle
// downloads and a chain of server requests in which each handler stores its reply, starts the
// next request and adds one unit to the loading bar; the last handler starts the frame-stepped
// initialisation (Initialize), which builds the catalogue and the player's state (catalogue.h),
// starts the managers and ends the start-up. A chain handler whose reply was a reported failure
// (no tree, "status" false, an "error") ends the chain there: the error window's restart offer is
// in charge, and nothing is built, registered or uploaded from a failed reply.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/json/json.h"
#include "game/core/asset_lookup.h"
#include "game/core/formats.h"
#include "game/records/map_records.h"
#include "game/records/names.h"
#include "game/records/records.h"
#include "game/records/settings.h"

namespace engine {
class AnimationClip;
class AssetBundle;
class AudioClip;
class Text;
class RawImage;
class SkeletonData;
class Sprite;
class Template;
struct Texture;
struct TextAsset;
}  // namespace engine

namespace farm {

class BaseMapObjectBehaviour;
class FillUIBehaviour;
struct CatalogueData;
struct CatalogueInfo;
struct CatalogueTables;

// The name ids (names.h), formats (formats.h) and asset lookups (asset_lookup.h) are namespace-level
// structs that MainManager derives from, so MainManager::X names each of them.
class MainManager : public engine::Behaviour,
                    public engine::SingletonAccess<MainManager>,
                    public NameIds,
                    public Formats,
                    public AssetLookup {
public:
    // The shared records (game/records/records.h, game/records/map_records.h) under MainManager's name.
    using INameId = records::INameId;
    using ILvl = records::ILvl;
    using IPrice = records::IPrice;
    using Item = records::Item;
    using Resource = records::Resource;
    using Range = records::Range;
    using MaterialInfo = records::MaterialInfo;
    using Slots = records::Slots;
    using Upgradable = records::Upgradable;
    using Size = records::Size;
    using OutmapUnlocks = records::OutmapUnlocks;
    using OutmapInfo = records::OutmapInfo;
    using FishHelper = records::FishHelper;

    // A dictionary from name id to record, in list order; see records::ToDictionaryByNameId.
    template <class T>
    static OrderedDictionary<std::string, T> ToDictionaryByNameId(const std::vector<T>& list) {
        return records::ToDictionaryByNameId(list);
    }
    template <class T>
    static bool IsNullOrEmpty(const std::vector<T>* list) {
        return records::IsNullOrEmpty(list);
    }
    template <class T>
    static bool IsNullOrEmpty(const std::vector<T>& list) {
        return records::IsNullOrEmpty(list);
    }

    // The texts of the tree's elements, in order.
    static std::vector<std::string> JSONNodeArrayToList(const engine::JsonNode& node);
    // A child of `parent` whose name equals `starts_with` (first choice) or begins with it; with a
    // depth other than 1 the children are searched the same way, in order, with depth - 1. A
    // depth of 0 or less searches the whole subtree.
    static engine::Transform* FindChild(std::string_view starts_with, const engine::Transform* parent,
                                        int depth);
    static engine::Vector3 VectorSetZ(engine::Vector3 v, float z) { return {v.x, v.y, z}; }

    // The settings and client-state records (game/records/settings.h).
    using NeighbourSettings = records::NeighbourSettings;
    using SettingsValues = records::SettingsValues;
    using Settings = records::Settings;
    using Config = records::Config;
    using UserInfo = records::UserInfo;

    // The object's size on the tile grid: the configured size (animals by "animal_" + subtype),
    // else a size by type word.
    engine::Vector2Int GetSize(std::string_view name_id) const;
    // The name ids of the catalogue's products that unlock at the level, in catalogue order.
    std::vector<std::string> GetProductsUnlocked(int level) const;
    // The unlock requirements of an outmap building: the record its own object holds, else that of
    // the fishing spot standing under its fixed map id, else the configuration's unlock table; null
    // when none has one.
    const records::UnlockInfo* OutmapUnlockInfo(std::string_view name_id) const;

    // Fills the grid-size table anew from the configured list; the first size of a name id wins.
    void SetSizes(const std::vector<Size>& sizes);

    // The catalogue and the player's state built from the start-up replies; defined in
    // game/core/catalogue.h.
    using Info = CatalogueInfo;
    using Data = CatalogueData;

    // A calendar date and time of day (the server's date from the configuration reply).
    struct DateTime {
        int year = 1970;
        int month = 1;  // 1..12
        int day = 1;    // 1..31
        int hour = 0;
        int minute = 0;
        int second = 0;

        // "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss" or "yyyy-MM-dd"; nullopt for anything else
        // (a date that does not exist included).
        static std::optional<DateTime> Parse(std::string_view text);
        // The device's local date and time now.
        static DateTime LocalNow();
        // "yyyy-MM-dd".
        std::string DateText() const;
        bool operator==(const DateTime&) const = default;
    };

    // Which farm is shown.
    enum class Visiting { None = 0, Player = 1, Friend = 2 };

    static constexpr int VERSION_CODE = 119;
    static constexpr const char* VERSION_CODE_URL = "119";
    static constexpr const char* BUNDLE_PACK_VERSION = "116";
    // Units the start-up's counted steps add to the loading bar: 11 in the request chain, 6 in
    // the initialisation.
    static constexpr int LOADING_UNITS = 17;
    static constexpr int CHAIN_LOADING_UNITS = 11;
    static constexpr int INITIALIZE_LOADING_UNITS = 6;
    // A release version from which the update window blocks the game.
    static constexpr int RELEASE_VERSION_BLOCKING = 120;

    // --- start-up state --------------------------------------------------------------------------

    // True from scene start until the initialisation starts the managers; while true, level-up
    // events, sounds and the pause restart are suppressed.
    bool isLoading = false;
    // Set at the very end of the initialisation task.
    bool isInited = false;
    // False until the start-up has ended (OnEndInitialize).
    bool isInitialized() const { return m_Initialized; }

    // The server's date: the configuration reply's "date_format", or the device's local now.
    DateTime startTime;
    // The server's settings record; a record of defaults until "Settings/get" arrives.
    Settings settings;
    // The player's client-side state; never empty: defaults until the stored text is read.
    UserInfo myUserInfo;

    // The loading bar: its value, its maximum (the two shares below) and the line under it. The
    // loading screen's widgets show these values when the scene has them.
    float loadingProgressValue = 0;
    float loadingProgressExceptAssets = static_cast<float>(LOADING_UNITS);
    float loadingProgressForAssets = 3;
    bool loadingProgressShown = false;
    std::string loadingProgressText;
    // Real seconds the bar's minimum fill held the start-up after the bundles were complete (the
    // shown share still filling); set when the share is shown full.
    double loadingFillHeldSeconds = 0;
    // The readable uid and the version text of the loading screen.
    std::string uidText;
    bool uidTextShown = false;
    std::string versionText;
    // The loading screen's uid input field; stored under the device key "uid" at the end of the
    // initialisation.
    std::string uidInputField;
    // The loading screen's widgets (scene references, each may be absent), which show the values
    // above: the bar, the line under it, the uid text and the version text.
    engine::Ref<FillUIBehaviour> loadingProgressSlider;
    engine::Ref<engine::Text> loadingProgressTextUI;
    engine::Ref<engine::Text> uidTextUI;
    engine::Ref<engine::Text> versionTextUI;

    // The farm shown (another player's while visiting).
    Visiting visiting = Visiting::None;
    std::string visiting_uid;
    bool visitingSomebody() const { return visiting != Visiting::None; }
    // The visit handlers (the wiring's visiting.cpp): the reply of a visit ("UserData",
    // "FriendProfile", "Territories") rebuilds the visited farm; the own data reply rebuilds the
    // player's farm when the visit ends. The caller of a visit sets `visiting` and
    // `visiting_uid` before sending it.
    void StartVisitingPlayerHandler(const engine::JsonNode& reply);
    void CancellVisitingPlayerHandler(const engine::JsonNode& reply);
    // The visit's bonus for spending the last help energy, from the visit reply's "bonus": the
    // item, then an element whose count is the experience. Empty at home.
    std::vector<Item> visitingRewards;
    // The gate of every help action on a map object (the map's try_use.cpp). True on the own farm
    // and, with ignoreEnergy, on a neighbour's; on a neighbour's farm otherwise it spends one help
    // energy (the last one pays the visit's bonus) and refuses with a dialog when none is left; on
    // another player's farm it always refuses with a dialog. A refusal changes nothing.
    bool TryUse(const BaseMapObjectBehaviour* mapObject, bool ignoreEnergy);

    // --- shared events (raised by ProfileManager and StoreManager) ------------------------------
    engine::Event<> OnXpChanged;
    // The new level; not raised while loading.
    engine::Event<int> OnLeveledUp;
    // After every add of an item that is not "xp": name id and count.
    engine::Event<const std::string&, int> OnInventoryAdded;
    // After every take: name id and count.
    engine::Event<const std::string&, int> OnInventoryTaken;
    // A placed object was removed or sold: its map id.
    engine::Event<std::uint64_t> OnRemove;
    // A placed object was dropped by the player: its map id and bottom tile, and whether it is
    // mirrored when the drop changed its rotation (MapObjectBehaviour::MovingEnd).
    engine::Event<std::uint64_t, int, int> OnMoved;
    engine::Event<std::uint64_t, int, int, bool> OnRotated;
    // A farm animal changed its age: its name id and the new age (an AnimalBehaviour::Age).
    engine::Event<const std::string&, int> OnAnimalGrowed;
    // Each step of the start-up as it completes ("identity", "user check: registered" or "user
    // check: new player", "registration" only when one was sent, "configuration", ...,
    // "initialisation", then "update window", "terms window" or "end of start-up"), for those
    // who report the start-up's progress. Static: a restart's new manager raises it as well.
    static inline engine::Event<std::string_view> OnStartupStep;

    // --- lookup tables filled by the catalogue hand-out (SetInfo) -------------------------------
    // Defined in catalogue.h with the records they hold; read throughout the client.
    using Tables = CatalogueTables;
    const Tables& tables() const { return *m_Tables; }
    Tables& tables() { return *m_Tables; }

    // --- static state (kept across a restart) ---------------------------------------------------

    // The loaded main and start asset bundles; a restart reuses them (the asset lookups read them).
    static inline std::shared_ptr<engine::AssetBundle> m_StaticAssetBundle;
    static inline std::shared_ptr<engine::AssetBundle> m_StaticAssetBundleStart;
    // Kept across a restart: the window transitions read and set it.
    static inline bool block_curtain_hide = false;

    // --- operations -----------------------------------------------------------------------------

    MainManager();
    ~MainManager() override;

    // Scene start (Awake): runs the start-up's scene start (StartUpAwake) through the scene's
    // StartUpPort (the game scene's GameStartUp); a scene without one stays as it was built.
    void Awake() override;
    // The start-up's scene start, in the wiring (startup.cpp): the links left, culture, built-in texts,
    // loading screen, identity.
    void StartUpAwake();

    // The continuation once uid and uhash are known: the uid text, the chat socket, the user
    // check and the two bundle downloads.
    void BeginStart();

    // The request chain's handlers, in order; each takes its request's reply.
    void OnUserChecked(const engine::JsonNode& reply);
    void OnUserRegistered(const engine::JsonNode& reply);
    void OnServerConfigLoaded(const engine::JsonNode& reply);
    void OnServerLocalizationLoaded(const engine::JsonNode& reply);
    void OnServerDataLoaded(const engine::JsonNode& reply);
    void OnServerInfoLoaded(const engine::JsonNode& reply);
    void OnServerInventoryLoaded(const engine::JsonNode& reply);
    void OnServerQuestsLoaded(const engine::JsonNode& reply);
    void OnServerAchievementsLoaded(const engine::JsonNode& reply);
    void OnLoadChef(const engine::JsonNode& reply);
    void OnLoadSalesman(const engine::JsonNode& reply);
    // The offers and the bank from the data reply.
    void InitializeBankAndOffers();

    // Adds one unit to the loading bar.
    void IncLoadingProgress();

    // Bundle callbacks: the download's progress, and the loaded bundle (progress 1).
    void OnLoadAssetBundleProgress(float progress);
    void OnLoadAssetBundleStartProgress(float progress);
    void OnLoadAssetBundle(std::shared_ptr<engine::AssetBundle> bundle);
    void OnLoadAssetBundleStart(std::shared_ptr<engine::AssetBundle> bundle);

    // Starts the frame-stepped initialisation on this component.
    void Initialize();
    // Ends the start-up: hides the start window, starts the ambience, sets isInitialized.
    void OnEndInitialize();

    // The catalogue hand-out, the player's state hand-out and the grid sizes and shadows.
    void SetInfo(Info info);
    void SetData(const Data& data);
    void SetConfig(const Config& config);
    // Re-sorts the map after a full rebuild of the farm.
    void SortAll();

    // Reloads the scene (the whole start-up runs again; static state survives).
    static void RestartGame();
    // Leaves the game, as the back key's dialog asks. A phone sends the app to the background; the
    // desktop has no background to go to, so the frame loop ends after this frame, as closing the
    // window does, and the app shuts down cleanly.
    static void QuitGame();

    // A uid of exactly 10 characters with "-" after its fifth; any other uid unchanged.
    static std::string GetReadableUID(std::string_view uid);
    // The code with one digit per place and points between the places: three places, or four
    // with isLong; digits beyond the places go to the first place (1234 gives 12.3.4).
    static std::string VersionString(int code, bool isLong);

    // Invokes the action once after `seconds` of scaled game time.
    static engine::Task DelayedInvoke(std::function<void()> action, float seconds);
    // Invokes the action after `frames` end-of-frame points; 0 invokes it at the first step.
    static engine::Task DelayedInvoke(std::function<void()> action, int frames);

    // The stored reply trees; they live from their step to the end of the initialisation.
    const engine::JsonNode& configReply() const { return m_JSONNodeConfig; }
    const engine::JsonNode& dataReply() const { return m_JSONNodeData; }
    const engine::JsonNode& infoReply() const { return m_JSONNodeInfo; }
    const engine::JsonNode& inventoryReply() const { return m_JSONNodeInventory; }
    const engine::JsonNode& questsReply() const { return m_JSONNodeQuests; }
    const engine::JsonNode& achievementsReply() const { return m_JSONNodeAchievements; }
    const engine::JsonNode& chefReply() const { return m_JSONNodeChef; }
    const engine::JsonNode& salesmanReply() const { return m_JSONNodeSalesman; }

    // The downloads' progress and the shares shown on the bar, 0 to 1.
    float assetBundleProgress() const { return m_AssetBundleProgress; }
    float assetBundleStartProgress() const { return m_AssetBundleStartProgress; }
    float assetBundleProgressUI() const { return m_AssetBundleProgressUI; }
    float assetBundleStartProgressUI() const { return m_AssetBundleStartProgressUI; }

    // The shadow placement of decorations and auto-buildings, by client name id.
    records::Shadows shadows;

    // The HUD social button's position at start; restored when the player comes back home.
    engine::Vector2 m_SocialButtonDefaultPosition{};
    // The user check found a new player and the registration request went out.
    bool m_RegistrationSent = false;

private:
    engine::Task InitializeTask();
    // Installs the links through which the server client reads the game core.
    static void InstallServerLinks();
    // False (logged) when a chain reply is a reported failure or no object: the chain stops.
    // Otherwise the step is raised, as `label` when one is given.
    static bool ChainReplyUsable(const engine::JsonNode& reply, std::string_view step,
                                 std::string_view label = {});
    // One frame of the bundle wait of the initialisation; true once the shown share is full.
    bool StepBundleWait(bool both, float baseValue);
    void SetLoadingText(std::string text);
    // Rebuilds the farm from a reply with isLoading set, then sorts it once.
    void RebuildFarm(const engine::JsonNode& reply, bool visitingFarm);
    // Shows the loading values on the loading screen's widgets.
    void UpdateLoadingScreen();

    bool m_Initialized = false;
    // Grid sizes by name id, from the configuration.
    std::map<std::string, engine::Vector2Int, std::less<>> m_Sizes;
    std::unique_ptr<Tables> m_Tables;

    engine::JsonNode m_JSONNodeConfig;
    engine::JsonNode m_JSONNodeData;
    engine::JsonNode m_JSONNodeInfo;
    engine::JsonNode m_JSONNodeInventory;
    engine::JsonNode m_JSONNodeQuests;
    engine::JsonNode m_JSONNodeAchievements;
    engine::JsonNode m_JSONNodeChef;
    engine::JsonNode m_JSONNodeSalesman;

    float m_AssetBundleProgress = 0;
    float m_AssetBundleStartProgress = 0;
    float m_AssetBundleProgressUI = 0;
    float m_AssetBundleStartProgressUI = 0;
    // Real time at which the bundle wait first found the downloads complete; below 0 before.
    double m_BundlesCompleteAt = -1;

    friend struct MainManagerTestAccess;
};

}  // namespace farm
