#pragma once
// ProfileManager: the player's wallet (sixteen named counters), experience and level, and the
// one route through which every feature adds and takes items. "xp" is experience, the sixteen
// counter names stay here, every other name id goes to the storages.
//
// Server snapshots. A reply's "profile" replaces the wallet only when its "current_ts" is newer
// than the last one applied, and only for the keys the snapshot holds: a reply whose profile
// lacks a counter leaves that counter as it is, and a reply without "profile" changes nothing.
// The local ruby count stays when the reply answers a request sent before the last ruby spend.
//
// Events (declared on MainManager, raised only here, synchronously): OnXpChanged when the
// experience changes, OnLeveledUp with the new level when the level changes outside loading,
// OnInventoryAdded after every add that is not "xp", OnInventoryTaken after every take. Its own:
// OnWalletChanged and OnPickupLanded (below), which the HUD's counters follow.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/json/json.h"
#include "game/records/records.h"

namespace farm {

class MovingObjectBehaviour;
class StorageEntity;

class ProfileManager : public engine::Behaviour, public engine::SingletonAccess<ProfileManager> {
public:
    using Item = records::Item;
    using Resource = records::Resource;
    // The pickups of a grant, as the requests that report the action hold them.
    using Movings = std::vector<engine::Ref<MovingObjectBehaviour>>;

    // One profile snapshot read from a reply. A field is empty when the snapshot does not hold
    // its key; applying the snapshot leaves such fields of the wallet unchanged.
    struct Data {
        std::optional<int> xp;                 // "exp"
        std::optional<int> lvl;                // "level"
        std::optional<int> cap;                // "exp_max"
        std::optional<int> coins;              // "coins"
        std::optional<int> rubies;             // "ruby", or the local count (see the ruby rule)
        std::optional<int> trophies;           // "rank_points"
        std::optional<int> tokens_white;       // "tokens" "white_token"
        std::optional<int> tokens_green;       // "tokens" "green_token"
        std::optional<int> tokens_yellow;      // "tokens" "yellow_token"
        std::optional<int> tokens_blue;        // "tokens" "blue_token"
        std::optional<int> tokens_gold;        // "tokens" "gold_token"
        std::optional<int> envelopes;          // "parcel_points"
        std::optional<int> flag_yellow;        // "flags" "flag_yellow"
        std::optional<int> flag_violet;        // "flags" "flag_violet"
        std::optional<int> flag_blue;          // "flags" "flag_blue"
        std::optional<int> stones_small;       // "toss_event" "stones" "small"
        std::optional<int> stones_big;         // "toss_event" "stones" "big"
        std::optional<int> balloon_gem;        // "balloon_gem"
        std::optional<int> salesman_currency;  // "cv_event" "points"
        // "level_bonus" [level] [level + 1]: the items granted on reaching the next level.
        std::optional<std::vector<Item>> rewards;

        Data() = default;
        // Reads a "profile" object with the reply's "request_id" node. Ruby rule: when the
        // request id is present and less than ProfileManager.lastRubyRequestId, `rubies` is the
        // current local count (the reply answers a request sent before the last ruby spend).
        Data(const engine::JsonNode& profile, const engine::JsonNode& requestId);
    };

    // The names of the sixteen counters are exactly MainManager::IsCurrency's.
    int coins = 0;
    int rubies = 0;
    int trophies = 0;
    int tokensYellow = 0;
    int tokensGreen = 0;
    int tokensBlue = 0;
    int tokensWhite = 0;
    int tokensGold = 0;
    int envelopes = 0;
    int ballonGem = 0;
    int stonesSmall = 0;
    int stonesBig = 0;
    int salesmanCurrency = 0;
    int helicopterYellowFlag = 0;
    int helicopterPinkFlag = 0;
    int helicopterBlueFlag = 0;
    // Experience at which the next level is reached.
    int cap = 0;
    // For a level L, the items granted on reaching L + 1. Entries are added, never replaced.
    std::map<int, std::vector<Item>> rewards;
    // The request id of the last request that spent rubies, exactly as it was sent.
    double lastRubyRequestId = 0;
    // Start delay of the experience pickup when items drop with it (a scene setting).
    float xpDropStartDelay = 0;

    // --- events ---------------------------------------------------------------------------------
    // Raised after the coins, the rubies or the experience changed (a snapshot applied, an add, a
    // take), with false, once per change; and by Initialize, with true: the wallet stands as a
    // whole, to be shown afresh (start-up, recovery). Synchronous, so a listener shows the value in
    // the frame of the change.
    engine::Event<bool> OnWalletChanged;
    // Raised when a pickup of the item reached its storage building (MovingObjectBehaviour): what
    // shows the item's count moves on to the wallet's.
    engine::Event<const std::string&> OnPickupLanded;

    // --- experience and level -------------------------------------------------------------------
    int xp() const { return m_Xp; }
    // Stores a different value and raises OnXpChanged; the same value does nothing.
    void SetXp(int value);
    int level() const { return m_Level; }
    // Stores a different value and, unless MainManager.isLoading, raises OnLeveledUp.
    void SetLevel(int value);
    // cap - xp, never below 0.
    int xpLeft() const;

    // --- snapshots ------------------------------------------------------------------------------
    // Applies a snapshot: xp, level (its handlers run before the counters change), cap and the
    // counters it holds, the level's rewards when none are kept yet, then takes back the rewards
    // a blocking level-up window holds. No inventory event.
    void SetData(const Data& data);
    // Reconciles the wallet with a reply: applies its "profile" when its "current_ts" is newer
    // than the last applied.
    void UpdateData(const engine::JsonNode& reply);
    // The "current_ts" of the last reply snapshot applied; only grows.
    double ts() const { return m_Ts; }
    // Moves the snapshot time forward to `ts` (never back): after a recovery rebuilt the wallet
    // from a fresh data reply, replies to requests sent before it are older than the wallet.
    void AdvanceTs(double ts);
    // Records the request just built (WWWManager.lastRequestId) as the last ruby spend, taking
    // the id as the request carried it, so that the spend's own reply compares equal.
    void RecordRubySpend();
    // The id a request carries for `requestId`, read back as a number.
    static double SentRequestId(double requestId);

    // --- queries --------------------------------------------------------------------------------
    int ItemCount(std::string_view name_id) const;
    int ItemCount(const Item& item) const { return ItemCount(item.name_id); }
    bool HasItem(std::string_view name_id, int count) const;
    bool HasItem(const Item& item) const { return HasItem(item.name_id, item.count); }
    bool HasItems(const std::vector<Item>& items) const;
    bool HasStartWith(std::string_view name_id, int count) const;
    std::optional<Item> NeedItem(std::string_view name_id, int count) const;
    std::optional<Item> NeedItem(const Item& item) const { return NeedItem(item.name_id, item.count); }
    // The missing part of each element, in order; empty means affordable.
    std::vector<Item> NeedItems(const std::vector<Item>& items) const;

    // --- changes --------------------------------------------------------------------------------
    void AddItem(std::string_view name_id, int count);
    void AddItem(const Item& item) { AddItem(item.name_id, item.count); }
    void AddItems(const std::vector<Item>& items, int add);
    void AddItemsIgnoreNull(const std::vector<const Item*>& items, int add);
    // The drops of a drop table at this drop number, added with add 0 and returned.
    std::vector<Item> AddItems(const std::vector<Resource>& resources, int drop_number, int add);
    // Takes without looking at what is held: a counter may go below 0.
    void TakeItem(std::string_view name_id, int count);
    void TakeItem(const Item& item) { TakeItem(item.name_id, item.count); }
    void TakeItems(const std::vector<Item>& items);
    // Takes when enough is held; otherwise, with ui, offers a way to get the missing items.
    bool TryTakeItem(std::string_view name_id, int count, bool ui);
    bool TryTakeItem(const Item& item, bool ui) { return TryTakeItem(item.name_id, item.count, ui); }
    // The first storage without room for the items; currencies are skipped.
    StorageEntity* FullStorage(const std::vector<Item>& items) const;
    StorageEntity* FullStorage(const Item& item) const { return FullStorage(std::vector<Item>{item}); }
    bool HasPlaces(const std::vector<Item>& items, bool ui) const;
    bool HasPlaces(const Item& item, bool ui) const { return HasPlaces(std::vector<Item>{item}, ui); }

    // Grants experience and items at a map point and spawns their pickups; returns them in
    // creation order (experience first). Only x and y of the position are used.
    Movings AddMap(engine::Vector3 position, int xp, const std::vector<Item>& items, bool isQueue,
                   bool noAddItems, bool noAddXp, bool isDelayXP);
    Movings AddMap(engine::Vector3 position, int xp, const Item& item);
    Movings AddMap(engine::Vector3 position, int xp, const std::vector<Resource>& resources, int drop_number,
                   int add);

    // At the end of start-up and after a recovery: raises OnWalletChanged(true), so that the HUD
    // shows the whole wallet, then marks the tokens seen
    // when any token counter is above 0.
    void Initialize();
    // Sets MainManager.myUserInfo.has_tokens once, uploads the client state and shows the tokens
    // panel.
    void TrySetUserHasTokens();

    // --- drops (drops.cpp) ----------------------------------------------------------------------
    // The items that drop at this drop number: a chance row when U(1, 101) < interval, any other
    // row when drop_number is a multiple of interval; each with count + add, in table order.
    static std::vector<Item> GetDrops(const std::vector<Resource>& resources, int drop_number, int add);
    // drop_number % interval == 0; an interval of 0 drops only at drop number 0.
    static bool IsDropInterval(int drop_number, int interval);
    // U(1, 101) < interval.
    static bool IsDropChance(int interval);

private:
    // The counter of one of the sixteen names; nullptr for any other name.
    int* Counter(std::string_view name_id);
    const int* Counter(std::string_view name_id) const;

    double m_Ts = 0;
    // SetData raises OnWalletChanged once for the snapshot, not once more for its experience.
    bool m_ApplyingSnapshot = false;
    int m_Xp = 0;
    int m_Level = 0;
};

}  // namespace farm
