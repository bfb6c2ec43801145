#pragma once
// WWWManager: the server client. Signs every command, runs the request executors, classifies
// failures, dispatches replies, keeps the identity, the map-id-to-server-id table and the swipe
// batches.
//
// How a command builder is written (one method per command, declared below):
//   1. Build the field list, names and values alternating, raw texts (Wrap percent-encodes them):
//        Values values{FIELD_UID, myUID, FIELD_URL_PATH, "Crafting/collect",
//                      FIELD_BUILDING_ID, ServerId(map_id)};
//   2. Pick the executor and its flags: Request(...) forms 1-4 (one-shot), RequestReloadable(...)
//      forms 1-3 (retrying); a form body goes in the std::optional<engine::HttpFields> argument.
//   3. Compose the reply callback from the caller's action and the dispatchers, e.g.
//        Request([action](const engine::JsonNode& r) { action(r); CallbackBase(r); }, values);
//        Request(&WWWManager::CallbackBase, values);
//      A request without a callback passes nullptr: its reply is not read.
//   4. Hold flying icons: HoldIcons(array) before the request, and release them in the callback
//      whatever the reply: [array](const engine::JsonNode& r) { CallbackBase(r); CallbackMoving(array); }
//   5. The executor signs the first try before it returns, so `lastRequestId` is that request's id
//      right after the builder returns.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/http/http.h"
#include "engine/json/json.h"
#include "game/core/server_port.h"
#include "game/records/orders_records.h"
#include "game/records/records.h"
#include "game/records/social_records.h"
#include "game/records/www_records.h"

namespace engine {
class AssetBundle;
class BundleCache;
struct Texture;
}  // namespace engine

namespace farm {

class BaseMapObjectBehaviour;
class MapObjectBehaviour;
class MovingObjectBehaviour;
// A friend's help record used by an action.
using HelpData = records::HelpData;

class WWWManager : public engine::Behaviour,
                   public engine::SingletonAccess<WWWManager>,
                   public records::ServerCore,
                   public ServerPort {
public:
    // A command's fields: names and values alternating, all texts, in the order sent.
    using Values = std::vector<std::string>;
    // What an executor read: a tree, a plain value, or none (JsonNode::IsNone).
    using ReplyCallback = std::function<void(const engine::JsonNode&)>;
    // The body of an image transfer, or nullptr when the transfer failed. Decoding belongs to the
    // caller (the asset layer).
    using ImageCallback = std::function<void(const std::string* imageBytes)>;
    using Form = std::optional<engine::HttpFields>;
    using Movings = std::vector<engine::Ref<MovingObjectBehaviour>>;

    // What the server client reads from the game core (core, CoreLinks, RetrySettings) and the
    // coordinate mapping are ServerCore's (game/records/www_records.h).
    using ErrorCode = records::ErrorCode;

    // What Buy and Move send of a map object, and what its purchase reply binds, as the map reads
    // them off the object: its base component (the one CallbackBuy is handed) and that component's
    // handle, its map id and client name id, the indexes of the tile it stands on (none when it
    // stands on no tile) and whether it is rotated.
    struct Placement {
        BaseMapObjectBehaviour* base = nullptr;
        // The purchase reply binds `base` only while this handle resolves: a handle never resolves
        // to an object that took the slot later.
        engine::ObjectHandle handle;
        std::uint64_t map_id = 0;
        std::string name_id;
        std::optional<engine::Vector2Int> tile;
        bool isRotated = false;
    };

    // --- what the server client asks of the subsystems above it --------------------------------
    // Installed by the wiring's InstallSubsystemLinks when the main manager starts the
    // scene; each answers through the subsystem's manager of the moment. Unset, each does what
    // its comment says, and the request's own work goes on.
    struct SubsystemLinks {
        // The error window shows a failed request's report; false (and unset) when there is none
        // to show it: the report is then logged.
        std::function<bool(ErrorCode code, const std::string& url, std::string_view text,
                           std::string_view error)>
            showError;
        // Whether the level-up window is what the player sees; unset: false.
        std::function<bool()> levelUpShown;
        // The parts of a reply that CallbackBase hands out, each given the whole reply, in this
        // order (the profile, core.updateProfile, comes between coopEvent and fortuneWheel):
        // quest progress ("Events"), achievement bonuses, the map's visitors, the co-op house's
        // and the co-op event board's profile data, the fortune wheel's state. Unset: skipped.
        std::function<void(const engine::JsonNode&)> quests;
        std::function<void(const engine::JsonNode&)> achievements;
        std::function<void(const engine::JsonNode&)> visitors;
        std::function<void(const engine::JsonNode&)> coopHouse;
        std::function<void(const engine::JsonNode&)> coopEvent;
        std::function<void(const engine::JsonNode&)> fortuneWheel;
        // A bought or placed map object's kind takes its purchase reply's "Product": an
        // auto-building its production and removal times, a production building its build
        // completion time, whether it is the first of its kind and its build badge. Unset: skipped.
        std::function<void(BaseMapObjectBehaviour& object, const engine::JsonNode& product)> bought;
        // The server client names the map's objects but does not read them; the map answers.
        // What Buy and Move send of the map object they are given: none when it has no base
        // component (unset: none, so Buy and Move log it and send nothing). The map id of the base
        // component CallbackBuy binds (unset: CallbackBuy binds nothing). The base component takes
        // taps again, or stops taking them while its purchase runs (unset: skipped).
        std::function<std::optional<Placement>(MapObjectBehaviour& object)> placement;
        std::function<std::uint64_t(const BaseMapObjectBehaviour& object)> mapId;
        std::function<void(BaseMapObjectBehaviour& object, bool interactable)> interactable;
        // The planted field of that map id takes its harvest's extra drop and toss-event drop;
        // unset: skipped.
        std::function<void(std::uint64_t mapId, const std::string& rdrop, const std::string& tdrop)>
            plantDrops;
        // The co-op preloads' fresh data: the player's co-op record takes the reply's "coop", the
        // co-op event board its rankings. Unset: skipped.
        std::function<void(const engine::JsonNode& coop)> coopData;
        std::function<void(const engine::JsonNode& reply)> coopEventRankings;
        // The camera's swipe-end event; unset or null: there is no camera.
        std::function<engine::Event<>*()> sliceEnded;
        // The toss event's id while the event runs; unset or none: it does not.
        std::function<std::optional<std::string>()> tossEventId;
        // Whether the travelling salesman's event runs with goals not yet taken; unset: false.
        std::function<bool()> salesmanActive;
    };
    static inline SubsystemLinks subsystems;

    // --- deployment settings -------------------------------------------------------------------
    // The server's base address (ending in "/") and the request salt. Set once at start-up from the
    // app's settings; never in the source, never logged.
    static void Configure(std::string urlBase, std::string hashPrefix);
    static const std::string& URL_BASE() { return s_UrlBase; }
    // URL_BASE followed by "over_http.php".
    static const std::string& URL() { return s_Url; }

    // --- field names ---------------------------------------------------------------------------
    static constexpr const char* FIELD_UID = "uid";
    static constexpr const char* FIELD_UHASH = "uhash";
    static constexpr const char* REQUEST_ID = "request_id";
    static constexpr const char* FIELD_HASH = "hash";
    static constexpr const char* FIELD_URL_PATH = "url_path";
    static constexpr const char* FIELD_CHECK_REPEAT = "check_repeat";
    static constexpr const char* FIELD_IDS = "ids";
    static constexpr const char* FIELD_BUILDING_ID = "building_id";
    static constexpr const char* FIELD_SLOT_ID = "slot_id";
    static constexpr const char* FIELD_SNAME = "sname";
    static constexpr const char* FIELD_X = "x";
    static constexpr const char* FIELD_Y = "y";
    static constexpr const char* FIELD_FRIEND_ID = "friend_id";
    static constexpr const char* FIELD_FRIEND_UID = "friend_uid";
    static constexpr const char* FIELD_OBJECT_IDS = "object_ids";
    static constexpr const char* FIELD_QUEST_ID = "quest_id";
    static constexpr const char* FIELD_HELP_FLAG = "use_friend_help";
    static constexpr const char* FIELD_HELPER_UID = "friend_id";
    static constexpr const char* FIELD_HELP_KEY = "object_id";
    static constexpr const char* FIELD_EID = "eid";
    static constexpr const char* FIELD_LANGUAGE = "language";
    static constexpr const char* VALUE_HELP_FRIEND = "Guest/save_friend_help";
    static constexpr const char* SAM_UID = "Sam";
    static constexpr const char* KEY_UID = "key_uid";
    static constexpr const char* KEY_UHASH = "key_uhash";
    static constexpr const char* PLATFORM = "android";
    static constexpr const char* CLIENT_VERSION = "119";
    // The longest reply text the error-log upload carries.
    static constexpr std::size_t ERROR_LOG_RESPONSE_LIMIT = 2000;

    std::string myUID;
    // The request id of the query signed last: server seconds at signing.
    double lastRequestId = 0;
    double LastRequestId() const override { return lastRequestId; }

    // --- signing -------------------------------------------------------------------------------
    // The signed address of `values` (names and values alternating) for `url`: every name and
    // value percent-encoded, then request_id, uhash, lang, platform and version, then the digest.
    // Sets lastRequestId.
    std::string Wrap(const Values& values);
    std::string Wrap(const std::string& url, const Values& values);
    // The text of a request id: 15 significant digits, no exponent below 10^15.
    static std::string RequestIdText(double requestId);
    // The lower-case hex MD5 of `text` taken as 7-bit ASCII: each non-ASCII character (one UTF-8
    // sequence, or one stray byte) counts as one "?".
    static std::string Digest(std::string_view text);

    // --- executors -----------------------------------------------------------------------------
    // One-shot, forms 1 to 5. Forms 1-4 sign; form 5 sends a ready address unchanged.
    void Request(ReplyCallback callback, Values values);
    void Request(ReplyCallback callback, bool ignoreError, bool isHandleResponse2, Values values);
    void Request(ReplyCallback callback, Form form, bool ignoreError, bool isHandleResponse2, Values values);
    void Request(ReplyCallback callback, const std::string& url, Form form, bool ignoreError,
                 bool isHandleResponse2, Values values);
    void Request(ImageCallback imageCallback, ReplyCallback callback, std::string readyUrl, Form form,
                 bool ignoreError, bool isHandleResponse2);
    // Retrying, forms 1 to 3. Each try is signed anew.
    void RequestReloadable(ReplyCallback callback, Values values);
    void RequestReloadable(ReplyCallback callback, Form form, bool ignoreError, Values values);
    void RequestReloadable(ReplyCallback callback, const std::string& url, Form form, bool ignoreError,
                           bool needReload, Values values);

    // The reply text to read: from the first "{" on when it stands at position 2 or later.
    static std::string_view CleanReply(std::string_view text);
    // "\n1" → 1, "\n2" → 2, anything else 0.
    static int ReplyMarker(std::string_view rawText);
    // The transfer check: Internet for a failed transfer, Server_1/Server_2 for a marked reply
    // when isHandleResponse2 is set.
    void ErrorHandlerWebRequest(const engine::HttpResponse& response, const std::string& url,
                                bool isHandleResponse2);
    // The same with `text` read as the reply text (a view into the transfer's body: no copy).
    void ErrorHandlerWebRequest(const engine::HttpResponse& response, std::string_view text,
                                const std::string& url, bool isHandleResponse2);
    // The reply check: Parse for no tree (unless marked), Server_False, Server_Error.
    void ErrorHandlerJson(const engine::JsonNode& reply, const std::string& url, std::string_view text);
    // Uploads the error log: values are the error class name, the failed address, then name and
    // value pairs. The address loses its credentials and the reply text is capped.
    void SaveErrorLog(const Values& values);

    // The retry settings in force, with the fallbacks for values of 0 or less.
    static RetrySettings CurrentRetrySettings();

    // Completed-request table of the retrying executor.
    std::map<std::int32_t, std::shared_ptr<engine::HttpTransfer>> completedRequests;
    std::int32_t completedRequestCounter = 0;

    // --- reply dispatch ------------------------------------------------------------------------
    static void CallbackBase(const engine::JsonNode& reply);
    static void CallbackMoving(const Movings& icons);
    // Clears endMove on each icon (held until its request's reply).
    static void HoldIcons(const Movings& icons);
    void CallbackBuy(const engine::JsonNode& reply, BaseMapObjectBehaviour* mapObject);
    void CallbackBuy_Plants(const engine::JsonNode& reply);

    // --- identity, start-up and account commands ------------------------------------------------
    void LoadUID(std::function<void()> callback, std::optional<std::string> playGamesId = std::nullopt);
    void SaveUID(const std::string& uid, const std::string& uhash);
    void CheckUser(const std::string& uid, ReplyCallback callback);
    void RegisterUser(ReplyCallback callback);
    void LoadConfig(ReplyCallback callback);
    void LoadLocalization(ReplyCallback callback);
    void LoadData(ReplyCallback callback);
    void LoadInfo(ReplyCallback callback);
    void LoadInventory(ReplyCallback callback);
    void LoadQuests(ReplyCallback callback);
    void LoadAchievements(ReplyCallback callback);
    void SendUser() override;
    void SendNotifySettings(const std::string& value);
    void LinkFB(const std::string& socialId, ReplyCallback callback);
    void LinkGS(const std::string& gameServiceId, ReplyCallback callback);
    void LinkPN(const std::string& token);
    void ApplyDeepLink(const std::string& link, ReplyCallback callback);
    void GetProfile();

    // --- names and coordinates -----------------------------------------------------------------
    // The name id and coordinate mappings are ServerCore's (NAME_ID_SERVER_CLIENT,
    // GetNameId_Client, GetNameId_Server, GetCoordinates_Client, GetCoordinates_Server).
    static constexpr const char* HERO_NAME_ID[4] = {"jane", "sam", "lily", "emma"};
    std::uint64_t GetClientMapId(const std::string& serverId) const;
    // The server id of a map id; empty when the table has none (or none was known).
    std::string ServerId(std::uint64_t mapId) const;

    // Map id → server id; none when a purchase reply lacked the id.
    std::map<std::uint64_t, std::optional<std::string>> map_id_server_id;

    // --- swipe batching ------------------------------------------------------------------------
    // Creates the lists and subscribes SliceHandler to the camera's swipe end.
    void Initialize();
    void Collect_Field(std::uint64_t mapId, const Movings& icons, const HelpData* help, bool speedUpByLvlUp);
    void Collect_Tree(std::uint64_t mapId, const Movings& icons, const HelpData* help, bool speedUpByLvlUp);
    void SpeedUp_Field(std::uint64_t mapId, const HelpData* help);
    void SpeedUp_Tree(std::uint64_t mapId, const HelpData* help);
    void Fertilize_Field(std::uint64_t mapId, const HelpData* help);
    void Fertilize_Tree(std::uint64_t mapId, const HelpData* help);
    // The planting of one field, queued by the purchase builder.
    void QueuePlant(const std::string& seedNameId, std::uint64_t fieldMapId);
    void CollectFieldHandler(const HelpData* help);
    void CollectTreeHandler(const HelpData* help);
    void SpeedUpFieldHandler(const HelpData* help);
    void SpeedUpTreeHandler(const HelpData* help);
    void FertilizeFieldHandler(const HelpData* help);
    void FertilizeTreeHandler(const HelpData* help);
    void SliceHandlerBase(const std::string& path, std::vector<std::string>& ids, ReplyCallback callback,
                          const HelpData* help, const char* levelField);
    void SliceHandler();

    // --- co-op data polling --------------------------------------------------------------------
    void preloadCoopData(const std::string& coopId, std::function<void()> callback);
    void PreloadCoopEventData(std::function<void()> callback);
    void UpdateDataHandler(const engine::JsonNode& reply);
    void UpdateCoopEventDataHandler(const engine::JsonNode& reply);
    bool isCoopDataUpdating() const { return m_IsCoopDataUpdating; }
    bool isCoopEventDataUpdating() const { return m_IsCoopEventDataUpdating; }

    // --- the command builders of the game's actions ------------------------------------------
    // The command builders of the game's actions, one member function per command.
    // Every builder signs and starts one command (or, for the swipe work, queues it) and returns; the
    // first try is signed before it returns, so lastRequestId is that command's id right after. Names
    // and values are handed to Wrap raw: Wrap percent-encodes them, so typed texts (chat messages,
    // friend codes) are passed as the player typed them, never pre-escaped.
    //
    // Callbacks: an "action" runs with the reply before or after CallbackBase as each builder says; a
    // "callback" receives the reply alone. An empty action or callback is skipped. A builder that
    // takes flying icons holds them until its reply and then releases them, whatever the reply was.

    // --- farming, production and the map -------------------------------------------------------------

    // Buys or places an object. A seed ("agro" name id) joins the swipe's planting batch for the field
    // `mapObject` and sends nothing. Otherwise `mapObject` (or none, for goods and packs bought without
    // a map object) is made non-interactable until the reply binds it to its server id.
    void Buy(const std::string& name_id, MapObjectBehaviour* mapObject, const Movings& array,
             bool inventory) override;
    // Goods bought for rubies (the caller has already taken the rubies): tokens, toss stones or a
    // material for oneself; the first item decides which.
    void Buy(const std::vector<records::Item>& items);
    void Collect_Production(std::uint64_t map_id, const Movings& array);
    void Collect_AutoBuilding(std::uint64_t map_id, ReplyCallback action);
    // With `array` (the icons of goods collected at once) the command also collects.
    void SpeedUp_Production(std::uint64_t map_id, int slot, const Movings* array);
    void Complete_Production(std::uint64_t map_id, bool bought);
    void Complete_ProductionByRuby(std::uint64_t map_id);
    void Start_Production(std::uint64_t map_id, const std::string& recipe_name_id, bool bought);
    // `slot`: the number of the slot being opened (current slot count + 1).
    void UnlockSlots_Production(std::uint64_t map_id, int slot);
    void Upgrade_Production(const std::string& sname, const std::string& type);
    void Start_Mine(const std::string& tool_name_id, ReplyCallback action);
    void Upgrade_AnimalHouse(std::uint64_t map_id, int slot);
    void Upgrade_Storage(const std::string& name_id, bool bought);
    // With a help record, the help's object is sped up (its server id is the record's).
    void SpeedUp_Animal(std::uint64_t map_id, ReplyCallback action, bool isDrop, const HelpData* data);
    void Feed_Animal(std::uint64_t map_id, ReplyCallback action, bool isDrop, bool speedUpByLvlUp);
    // Drops the map id's server id once sent.
    void Remove_Tree(std::uint64_t map_id, const Movings& array, const HelpData* data);
    void Help_Tree(std::uint64_t map_id);
    void Move(MapObjectBehaviour* mapObject, bool isRotation, bool isRotated);
    // Sells the object, or stores it with `inventory`; drops its server id unless only the crop of a
    // field goes (`plant`).
    void Remove(std::uint64_t map_id, const Movings& array, bool inventory, bool plant) override;
    void Remove_Hurdle(std::uint64_t map_id, const std::string& name_id, const Movings& array);
    void Remove_Chest(std::uint64_t map_id, ReplyCallback action);
    void Remove_Grass(std::uint64_t map_id, bool bought);
    void Unlock_FishermanBox(bool bought);
    void Unlock_FishingSpot(std::uint64_t map_id);
    void Start_FishingSpot(std::uint64_t map_id, ReplyCallback action);
    void Start_FishingSpot(std::uint64_t map_id);
    void SpeedUp_FishingSpot(std::uint64_t map_id);
    void LoadChef(ReplyCallback callback);
    void Complete_Chef(int order_id, bool bought, ReplyCallback action);

    // --- orders and trade ----------------------------------------------------------------------------

    // Order board. Order numbers count from 0.
    void LoadOrdersBoard(ReplyCallback callback, bool tutorial, bool salesman);
    void Start_OrdersBoard(int order_id, bool bought);
    void Complete_OrdersBoard(int order_id, ReplyCallback action);
    void SpeedUp_OrdersBoard(int order_id);
    void Cancel_OrdersBoard(int order_id, ReplyCallback action);
    // Market stand and newspaper. `isPseudoSocket`: the periodic refresh of an open stand (one-shot).
    void LoadMarket(const std::string& uid, ReplyCallback callback, bool isPseudoSocket);
    void Buy_Newspaper(const std::string& uid, int order_id, bool throughtNewspaperAd);
    void Collect_MarketStand(int order_id);
    void SpeedUp_MarketStand(std::function<void()> action);
    // `slot`: the number of the slot being opened (current slot count + 1), sent as it is.
    void Upgrade_MarketStand(int slot);
    void Remove_MarketStand(int order_id);
    void Place_MarketStand(const records::MarketStandOrder& order);
    void Promote_MarketStand(const records::MarketStandOrder& order);
    void LoadNewspaper(ReplyCallback callback, bool afterVideo);
    void LoadNewspaperByVideo(ReplyCallback callback);
    void SpeedUp_Newspaper(std::function<void()> action);
    // Ship orders; while visiting they act on the visited farm.
    void LoadShipOrders(ReplyCallback callback);
    void Unlock_ShipOrders(bool bought);
    void Complete_ShipOrders(int order_id, bool bought);
    void Help_ShipOrders(int order_id);
    // Thanks the friends who helped (`thank_slots`: "slot_" + order id each) and then, whatever the
    // thanks reply was, sends the ship off.
    void Start_ShipOrders(std::function<void()> action, const std::vector<std::string>& thank_slots);
    void Update_ShipOrders(ReplyCallback action, bool speed_up);
    // Air balloon.
    void LoadBalloonOrders(ReplyCallback callback);
    void Unlock_AirBalloon(bool bought);
    void CompleteSubOrder_BalloonOrders(const std::string& slot_id, bool bought);
    void CompleteOrder_BalloonOrders(std::function<void()> action);
    void CollectBonus_BalloonOrders(ReplyCallback action);
    void Update_BalloonOrders(ReplyCallback action, bool speed_up);
    void CollectMilestoneBonus_BalloonOrders(const std::string& sname, ReplyCallback action);
    // Helicopter.
    void LoadHelicopterOrders(ReplyCallback callback);
    void Unlock_Helicopter(bool bought);
    void Start_HelicopterOrders(int order_id, bool bought);
    void Complete_HelicopterOrders(int order_id, ReplyCallback action);
    void Cancel_HelicopterOrders(int order_id, ReplyCallback action);
    void SpeedUp_HelicopterOrders(int order_id);
    // Visitors (`visitor_id`: the visitor's server id; `name_id` is not sent), parcels, the toss
    // event, the travelling salesman and the animals fair.
    void Deal_Visitor(const std::string& name_id, int visitor_id, const Movings& array, bool bought,
                      bool isTutorial);
    void Cancel_Visitor(const std::string& name_id, int visitor_id);
    void Collect_Parcel(ReplyCallback action, bool bought);
    void Collect_Parcel();
    void LoadToss(ReplyCallback callback);
    void Collect_TossBonus(const std::string& eid, int number);
    void Collect_TossBonusMain(const std::string& eid);
    void Throw_Stone(const std::string& eid, int number, const std::string& name_id, ReplyCallback callback);
    void LoadSalesman(ReplyCallback callback);
    void Collect_Salesman(const std::string& eid, int number);
    void Remove_Animal(std::uint64_t map_id, ReplyCallback action);

    // --- friends and co-ops --------------------------------------------------------------------------

    // Friends, community, mail, help and leaderboard. With no friends at all the friends load sends
    // nothing and calls back at once with no tree.
    void LoadNeighbors(const std::vector<std::string>& uids, const std::vector<std::string>& fb_uids,
                       ReplyCallback callback);
    void LoadCommunity(ReplyCallback callback);
    // `uid`: the code as typed (hyphens removed), not escaped.
    void FindUser(const std::string& uid, ReplyCallback callback);
    void SendInvite(const std::string& uid);
    void AcceptInvite(const std::string& uid);
    void DeclineInvite(const std::string& uid);
    void RemoveNeighbor(const std::string& uid);
    void LoadMail(ReplyCallback callback);
    void Cancel_Help(const HelpData& data);
    void LoadLeaderboard(ReplyCallback callback);
    // Co-ops. The typed texts of creation, editing and search travel in a form body.
    void LoadCoop(ReplyCallback callback);
    void Unlock_CoopHouse(bool bought);
    void Coop_Create(const std::string& title, const std::string& description, const std::string& type,
                     const std::string& language, const std::string& logo, int level, ReplyCallback callback);
    void Coop_SaveNewInfo(int coopId, const std::string& title, const std::string& description,
                          const std::string& type, const std::string& language, const std::string& logo,
                          int level, ReplyCallback callback);
    void Coop_GetData(const std::string& id, ReplyCallback callback);
    void Coop_List(ReplyCallback callback);
    void Coop_Search(const std::string& title, bool advanced, const std::string& language, int level,
                     bool neighbors, const std::vector<std::string>& uids, ReplyCallback callback);
    void Coop_Promote(int coopId, const std::string& userId, const std::string& role, ReplyCallback callback);
    void Coop_Kick(int coopId, const std::string& userId, const std::string& role, ReplyCallback callback);
    void Coop_JoinToCoop(int coopId, ReplyCallback callback);
    void Coop_LeaveCoop(int coopId, ReplyCallback callback);
    void Coop_RemoveCoop(int coopId, ReplyCallback callback);
    void Coop_AcceptInvite(int coopId, ReplyCallback callback);
    void Coop_DeclineInvite(int coopId, ReplyCallback callback);
    void Coop_SendInvite(int coopId, const std::string& userId, ReplyCallback callback);
    void Coop_AcceptRequestToJoin(int coopId, const std::string& userId, ReplyCallback callback);
    void Coop_DeclineRequestToJoin(int coopId, const std::string& userId, ReplyCallback callback);
    void Coop_RequestCreate(int coopId, const records::Item& item, int speedup, ReplyCallback callback);
    void Coop_RequestDonate(int coopId, const std::string& uid, const std::string& resourceName,
                            ReplyCallback callback);
    void Coop_RequestCollect(int coopId, ReplyCallback callback);
    void LoadLastChatMessages(ReplyCallback callback);
    // `message` as typed, or a command message; not escaped. Its reply is not read.
    void SendChatMessages(const std::string& message, bool systemMessage);

    // --- co-op events --------------------------------------------------------------------------------

    void CoopEvent_Get(ReplyCallback callback);
    void CoopEvent_StartParticipate(const std::string& eid, bool bought, ReplyCallback action);
    void CoopEvent_TakeTask(const std::string& eid, const std::string& taskId, ReplyCallback callback);
    void CoopEvent_CancelTask(const std::string& eid, const std::string& taskId, ReplyCallback callback);
    void CoopEvent_SpeedupCancelTime(ReplyCallback callback);
    void CoopEvent_RemoveTask(const std::string& eid, const std::string& taskId, ReplyCallback callback);
    void CoopEvent_SpeedupTask(const std::string& eid, const std::string& taskId, ReplyCallback callback);
    void CoopEvent_BuyNewTask(const std::string& eid, ReplyCallback callback);
    void CoopEvent_MilestoneGet(const std::string& eid, int index, const std::vector<std::string>& itemList,
                                ReplyCallback action);
    void CoopEvent_EventRankingRewardGet(const std::string& eid, ReplyCallback action);
    void CoopEvent_WorldRankingRewardGet(const std::string& eid, ReplyCallback callback);

    // --- progression, bonuses and fortune wheels -----------------------------------------------------

    void SpeedUp_Task(std::function<void()> action, int quest_id, const std::string& task_id);
    void Complete_Quest(int id);
    void Collect_QuestVideoReward(int id);
    void Complete_Achievement(const std::string& name_id);
    void Collect_UpdateReward();
    void LoadGlobalEvent(ReplyCallback callback);
    void Place_GlobalEvent(const std::string& eid, int count);
    // `number`: the personal bonus level's index from 0.
    void Collect_GlobalEvent(const std::string& eid, int number);
    void Complete_GlobalEvent(const std::string& eid);
    void LoadDailyBonus(ReplyCallback callback);
    void Collect_DailyBonus();
    void Collect_DailyBonus5Day();
    void FortuneWheel_Reward(ReplyCallback callback, bool ignoreTs);
    void FortuneWheel_Bonus(ReplyCallback callback);
    void FortuneWheel_Get(ReplyCallback callback);
    // Only the item's name id is sent.
    void BuyByVideo(const records::Item& item);

    // --- shared by the builders ----------------------------------------------------------------------

    // The texts joined by "," without spaces.
    static std::string JoinList(const std::vector<std::string>& list);
    // "uid" with myUID, then "url_path" with `path`.
    Values CommandFields(std::string path) const;
    // The server id of a map id for a command of `builder`; empty, with a warning, when the table has
    // none (the command then goes out without an id and the server's error starts the recovery).
    std::string CommandServerId(std::uint64_t map_id, const char* builder) const;
    // A server key may go into a command path only when it is made of ASCII letters, digits, "_"
    // and "-": anything else could change the path the server runs.
    static bool IsSafeServerKey(std::string_view key);
    // The server id of a map id for a command path of `builder` ("Map/update/" + key): as
    // CommandServerId, but nothing (with a log line naming the map id) for a key outside the safe
    // set; the builder then sends nothing.
    std::optional<std::string> CommandPathKey(std::uint64_t map_id, const char* builder) const;
    // Reply callbacks: the action first and then CallbackBase, or CallbackBase and then the action.
    static ReplyCallback ActionThenBase(ReplyCallback action);
    static ReplyCallback BaseThenAction(ReplyCallback action);
    static ReplyCallback BaseThenAction(std::function<void()> action);
    // CallbackBase, then the release of the held icons.
    static ReplyCallback BaseThenMoving(Movings icons);

    // --- asset downloads (www_assets.cpp) ----------------------------------------------------
    // The asset downloads of the game core (defined in game/core/assets.cpp): the two asset bundles,
    // the item icons and any picture by address.

    using BundleCallback = std::function<void(std::shared_ptr<engine::AssetBundle>)>;
    using ProgressCallback = std::function<void(float)>;
    // The picture, or null when the transfer failed; not called when the reply is no picture.
    using TextureCallback = std::function<void(std::shared_ptr<const engine::Texture>)>;

    // The bundles' folder under the server's base address, with the pack version.
    static std::string AssetBundlesBaseUrl();
    // Downloads the bundle "assetsbundle" + extra in the version its text "version" + extra + ".txt"
    // names, through the bundle cache. A failure of either transfer is reported to the error window
    // as Internet and the bundle callback never runs.
    void LoadAssetBundle(BundleCallback callback, ProgressCallback progress, const std::string& extra);
    // The server's "assets/" + key as a picture. A key that could leave that folder is refused.
    void LoadIcon(const std::string& key, TextureCallback callback);
    // LoadIcon, for the core's icons; always asked.
    bool RequestIcon(const std::string& file, TextureCallback callback) override {
        LoadIcon(file, std::move(callback));
        return true;
    }
    // Any http or https address as a picture (avatars come from other players' stored state): other
    // schemes are refused, a body over TEXTURE_MAX_BYTES or a transfer over TEXTURE_TIME_LIMIT
    // seconds fails it. Both give null.
    void LoadTexture(const std::string& url, TextureCallback callback);

    static constexpr std::size_t TEXTURE_MAX_BYTES = std::size_t{4} << 20;
    static constexpr double TEXTURE_TIME_LIMIT = 30.0;
    // The cache the bundles are kept in; null: engine::BundleCache::Default().
    static inline engine::BundleCache* bundleCache = nullptr;

private:
    engine::Task LoadAssetBundleTask(BundleCallback callback, ProgressCallback progress, std::string extra);
    engine::Task LoadTextureTask(std::string url, TextureCallback callback);

public:
    void OnDestroy() override;

private:
    // Harvests queued in this swipe, kept apart by their level flag so that each batch sends the
    // flag that is true of every harvest in it.
    struct HarvestBatch {
        std::vector<std::string> ids;
        Movings icons;
    };

    engine::Task OneShotTask(ImageCallback imageCallback, ReplyCallback callback, std::string url, Form form,
                             bool ignoreError, bool isHandleResponse2,
                             std::shared_ptr<engine::HttpTransfer> transfer);
    engine::Task ReloadableTask(std::int32_t number, ReplyCallback callback, std::string url, Form form,
                                bool ignoreError, bool needReload, Values values);
    // `readsTree`: the reply is read as a tree (HttpRequest::readsTree).
    engine::Task ReloadSubRequest(std::int32_t number, std::string url, Form form, Values values,
                                  bool readsTree);
    engine::Task SubRequest(std::int32_t number, int tryNumber, bool last, std::string url, Form form,
                            Values values, bool readsTree);
    // The slot of request `number` is filled, or was already read.
    bool SlotDone(std::int32_t number) const;
    engine::Task RequestLog(std::shared_ptr<engine::HttpTransfer> transfer);
    engine::Task PreloadTask(bool coopEvent, std::function<void()> callback);
    // `sendOnce`: the transport never re-sends it by itself (one-shot commands change state).
    // `readsTree`: the caller reads the reply as a JSON tree (see ReadReply).
    std::shared_ptr<engine::HttpTransfer> Send(const std::string& url, const Form& form, bool sendOnce,
                                               bool readsTree);
    void Report(ErrorCode code, const std::string& url, std::string_view text, std::string_view error);
    void QueueWork(std::vector<std::string>& ids, std::uint64_t mapId);
    void SendHarvest(const char* path, HarvestBatch& batch, const HelpData* help, const char* levelField);
    void QueueHarvest(bool tree, std::uint64_t mapId, const Movings& icons, const HelpData* help, bool byLvl);

    std::string m_MyUHash;

    HarvestBatch m_CollectField;
    HarvestBatch m_CollectFieldByLvl;
    HarvestBatch m_CollectTree;
    HarvestBatch m_CollectTreeByLvl;
    std::vector<std::string> m_SpeedUpFieldsServerIds;
    std::vector<std::string> m_SpeedUpTreeServerIds;
    std::vector<std::string> m_FertilizeFieldsServerIds;
    std::vector<std::string> m_FertilizeTreeServerIds;
    std::vector<std::string> m_BuyPlantServerIds;
    std::string m_BuyPlantNameId;
    std::uint64_t m_SliceToken = 0;

    bool m_IsCoopDataUpdating = false;
    bool m_IsCoopEventDataUpdating = false;

    static inline std::string s_UrlBase;
    static inline std::string s_Url;
    static inline std::string s_HashPrefix;

    friend struct WWWManagerTestAccess;
};

}  // namespace farm
