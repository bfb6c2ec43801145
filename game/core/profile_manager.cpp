/*
 * Holds the player's wallet and level, merges server snapshots into them and applies local gains
 * and spends at once. A reply enters through UpdateData, which drops outdated ones, becomes a Data
 * whose absent values stay unset, and reaches the fields through SetData. Local changes go through
 * AddItem and TakeItem, where Counter finds the field of a currency and other items go to the
 * storages; gained experience has its own setter. RecordRubySpend marks a ruby spend, so that
 * replies to earlier requests cannot bring back the old count. AddMap joins a grant with the
 * pickups that show it.
 */
#include "game/core/profile_manager.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/log.h"
#include "engine/text/format.h"
#include "game/core/camera_port.h"
#include "game/core/drops.h"
#include "game/core/farm_map_port.h"
#include "game/core/hud_port.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/moving_object_behaviour.h"
#include "game/core/quest_tasks_port.h"
#include "game/core/server_port.h"
#include "game/core/storage_port.h"
#include "game/core/wallet_windows_port.h"
#include "game/records/records.h"

namespace farm {

namespace {

// The integer under `key`, or none when the key is absent (or holds the JSON null).
std::optional<int> Read(const engine::JsonNode& parent, std::string_view key) {
    // The optional keeps "not sent" apart from 0, which lets SetData leave a field alone instead
    // of clearing it.
    if (!parent.Has(key)) return std::nullopt;
    return parent[key].AsInt();
}

bool IsToken(std::string_view name_id) {
    return MainManager::StringEquals(name_id,
                                     {MainManager::NAME_ID_TOKEN_WHITE, MainManager::NAME_ID_TOKEN_GREEN,
                                      MainManager::NAME_ID_TOKEN_YELLOW, MainManager::NAME_ID_TOKEN_BLUE,
                                      MainManager::NAME_ID_TOKEN_GOLD});
}

// The storages; a scene without them is an error of the scene.
StoragePort* Storages() {
    if (StoragePort* storages = engine::Port<StoragePort>::Find()) return storages;
    engine::Log::Error("ProfileManager: the scene has no StoragesManager");
    return nullptr;
}

// Decides which changes raise OnWalletChanged. Counter has no field for experience, so in AddItem
// and TakeItem only coins and rubies pass this check.
bool IsWalletShown(std::string_view name_id) {
    return name_id == MainManager::NAME_ID_COIN || name_id == MainManager::NAME_ID_RUBY ||
           name_id == MainManager::NAME_ID_XP;
}

}  // namespace

// --- snapshot -----------------------------------------------------------------------------------

ProfileManager::Data::Data(const engine::JsonNode& profile, const engine::JsonNode& requestId) {
    xp = Read(profile, "exp");
    lvl = Read(profile, "level");
    cap = Read(profile, "exp_max");
    coins = Read(profile, "coins");
    rubies = Read(profile, "ruby");
    if (!requestId.IsNone() && !requestId.IsNull()) {
        const ProfileManager* profileManager = ProfileManager::Singleton();
        // A reply to a request older than the last recorded ruby spend may still carry the count
        // from before it, so the local count wins. The comparison is strict: the reply to the
        // spending request itself has an equal id, and its count is taken.
        if (profileManager != nullptr && requestId.AsDouble() < profileManager->lastRubyRequestId)
            rubies = profileManager->rubies;
    }
    trophies = Read(profile, "rank_points");
    const engine::JsonNode tokens = profile["tokens"];
    tokens_white = Read(tokens, MainManager::NAME_ID_TOKEN_WHITE);
    tokens_green = Read(tokens, MainManager::NAME_ID_TOKEN_GREEN);
    tokens_yellow = Read(tokens, MainManager::NAME_ID_TOKEN_YELLOW);
    tokens_blue = Read(tokens, MainManager::NAME_ID_TOKEN_BLUE);
    tokens_gold = Read(tokens, MainManager::NAME_ID_TOKEN_GOLD);
    envelopes = Read(profile, "parcel_points");
    balloon_gem = Read(profile, "balloon_gem");
    const engine::JsonNode stones = profile["toss_event"]["stones"];
    stones_small = Read(stones, "small");
    stones_big = Read(stones, "big");
    salesman_currency = Read(profile["cv_event"], "points");
    const engine::JsonNode flags = profile["flags"];
    flag_yellow = Read(flags, MainManager::NAME_ID_HELICOPTER_YELLOW_FLAG);
    // Pink and violet are one flag: the value read under the pink id is held as flag_violet and
    // ends up in helicopterPinkFlag.
    flag_violet = Read(flags, MainManager::NAME_ID_HELICOPTER_PINK_FLAG);
    flag_blue = Read(flags, MainManager::NAME_ID_HELICOPTER_BLUE_FLAG);
    if (lvl) {
        // The bonus sits under the current level and the next one: at level 7 it is read from "7",
        // then "8". Without a level in the snapshot there is no key to look under, and rewards
        // stay unset.
        const engine::JsonNode bonus = profile["level_bonus"][std::to_string(*lvl)][std::to_string(*lvl + 1)];
        if (!bonus.IsNone() && !bonus.IsNull()) rewards = Item::ParserArray(bonus, "name", "count");
    }
}

// --- experience and level -----------------------------------------------------------------------

void ProfileManager::SetXp(int value) {
    if (value == m_Xp) return;
    m_Xp = value;
    if (MainManager* main = MainManager::Singleton()) main->OnXpChanged.Invoke();
    // SetData holds this event back because coins and rubies are not copied yet when it sets the
    // experience; it raises the event itself at the end.
    if (!m_ApplyingSnapshot) OnWalletChanged.Invoke(false);
}

void ProfileManager::SetLevel(int value) {
    if (value == m_Level) return;
    m_Level = value;
    MainManager* main = MainManager::Singleton();
    // While the game is loading, the level is only being filled in, so it is not announced as a
    // level-up.
    if (main != nullptr && !main->isLoading) main->OnLeveledUp.Invoke(value);
}

int ProfileManager::xpLeft() const {
    // Never negative: with cap 100 and 130 experience the result is 0, not -30.
    return std::max(cap - m_Xp, 0);
}

// Copies what the snapshot contains and leaves the rest as it is. The three old values are kept so
// that the event at the end reflects the net change, after held rewards have been taken out again.
void ProfileManager::SetData(const Data& data) {
    const int coinsBefore = coins;
    const int rubiesBefore = rubies;
    const int xpBefore = m_Xp;
    m_ApplyingSnapshot = true;
    if (data.xp) SetXp(*data.xp);
    m_ApplyingSnapshot = false;
    // Must come before the rewards are stored below, since they are filed under m_Level.
    if (data.lvl) SetLevel(*data.lvl);
    auto take = [](int& field, const std::optional<int>& value) {
        if (value) field = *value;
    };
    take(cap, data.cap);
    take(coins, data.coins);
    take(rubies, data.rubies);
    take(trophies, data.trophies);
    take(tokensWhite, data.tokens_white);
    take(tokensGreen, data.tokens_green);
    take(tokensYellow, data.tokens_yellow);
    take(tokensBlue, data.tokens_blue);
    take(tokensGold, data.tokens_gold);
    take(envelopes, data.envelopes);
    take(ballonGem, data.balloon_gem);
    take(stonesSmall, data.stones_small);
    take(stonesBig, data.stones_big);
    take(salesmanCurrency, data.salesman_currency);
    take(helicopterYellowFlag, data.flag_yellow);
    take(helicopterPinkFlag, data.flag_violet);
    take(helicopterBlueFlag, data.flag_blue);
    // The first bonus seen for a level stays; later snapshots of the same level do not replace it.
    if (data.rewards && rewards.find(m_Level) == rewards.end()) rewards.emplace(m_Level, *data.rewards);

    // A level-up window that holds its rewards back adds them when the player closes it; until
    // then they stay out of the wallet, also when a snapshot already counts them.
    if (std::optional<std::vector<Item>> held = engine::Port<WalletWindowsPort>::Get().HeldLevelUpRewards())
        TakeItems(*held);
    // Only coins, rubies and experience count here; a change in trophies or tokens alone does not
    // raise the event.
    if (coins != coinsBefore || rubies != rubiesBefore || m_Xp != xpBefore) OnWalletChanged.Invoke(false);
}

void ProfileManager::UpdateData(const engine::JsonNode& reply) {
    const double ts = reply["current_ts"].AsDouble();
    // Replies can arrive out of order, so the timestamp decides. With m_Ts at 100, replies stamped
    // 90 or 100 are ignored and one stamped 101 goes on.
    if (ts <= m_Ts) return;
    const engine::JsonNode profile = reply["profile"];
    if (!profile.IsObject()) {
        engine::Log::Debug("ProfileManager.UpdateData: a newer reply without a profile leaves the wallet");
        return;
    }
    // Moved only for a reply that has a profile. Otherwise an older reply that does carry one,
    // arriving later, would be dropped and its wallet lost.
    m_Ts = ts;
    SetData(Data(profile, reply["request_id"]));
}

// Only moves forward. Afterwards UpdateData refuses snapshots stamped at or before this time.
void ProfileManager::AdvanceTs(double ts) {
    if (ts > m_Ts) m_Ts = ts;
}

// Gives the id as it reads after being sent as text. Fifteen digits can round a double:
// 1234567890.123454 becomes 1234567890.12345, which is smaller. Measured against the unrounded id,
// the reply to the spend itself would look older than the spend, and its ruby count would be
// discarded.
double ProfileManager::SentRequestId(double requestId) {
    // The text a request carries its id as (15 significant digits, as WWWManager::RequestIdText).
    const std::string text = engine::FormatGeneral(requestId, 15);
    double sent = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), sent);
    // The whole text must be consumed for the value to count; otherwise the unrounded id is used.
    if (error != std::errc() || end != text.data() + text.size()) {
        engine::Log::Warning("ProfileManager: request id text does not read back: ", text);
        return requestId;
    }
    return sent;
}

void ProfileManager::RecordRubySpend() {
    const ServerPort* server = engine::Port<ServerPort>::Find();
    if (server == nullptr) {
        engine::Log::Error("ProfileManager.RecordRubySpend: the scene has no WWWManager");
        return;
    }
    // Takes the latest request id, so the call belongs after the spending request has received its
    // id. Called earlier, it would record the request before it.
    lastRubyRequestId = SentRequestId(server->LastRequestId());
}

// --- counters -----------------------------------------------------------------------------------

int* ProfileManager::Counter(std::string_view name_id) {
    // Reuses the const lookup so that the list of ids exists once. Casting const away is allowed
    // because this overload runs on a non-const object.
    return const_cast<int*>(static_cast<const ProfileManager*>(this)->Counter(name_id));
}

// Null means "not a plain counter", and callers then turn to the storages. Experience has no
// entry, as it must pass through SetXp to raise its events. A new currency needs a case here, or
// it is handled as a stored item.
const int* ProfileManager::Counter(std::string_view name_id) const {
    if (name_id == MainManager::NAME_ID_COIN) return &coins;
    if (name_id == MainManager::NAME_ID_RUBY) return &rubies;
    if (name_id == MainManager::NAME_ID_TROPHIE) return &trophies;
    if (name_id == MainManager::NAME_ID_TOKEN_WHITE) return &tokensWhite;
    if (name_id == MainManager::NAME_ID_TOKEN_GREEN) return &tokensGreen;
    if (name_id == MainManager::NAME_ID_TOKEN_YELLOW) return &tokensYellow;
    if (name_id == MainManager::NAME_ID_TOKEN_BLUE) return &tokensBlue;
    if (name_id == MainManager::NAME_ID_TOKEN_GOLD) return &tokensGold;
    if (name_id == MainManager::NAME_ID_ENVELOP) return &envelopes;
    if (name_id == MainManager::NAME_ID_AIR_BALLOON_POINT) return &ballonGem;
    if (name_id == MainManager::NAME_ID_STONE_SMALL) return &stonesSmall;
    if (name_id == MainManager::NAME_ID_STONE_BIG) return &stonesBig;
    if (name_id == MainManager::NAME_ID_SALESMAN_CURRENCY) return &salesmanCurrency;
    if (name_id == MainManager::NAME_ID_HELICOPTER_YELLOW_FLAG) return &helicopterYellowFlag;
    if (name_id == MainManager::NAME_ID_HELICOPTER_PINK_FLAG) return &helicopterPinkFlag;
    if (name_id == MainManager::NAME_ID_HELICOPTER_BLUE_FLAG) return &helicopterBlueFlag;
    return nullptr;
}

// --- queries ------------------------------------------------------------------------------------

int ProfileManager::ItemCount(std::string_view name_id) const {
    if (const int* counter = Counter(name_id)) return *counter;
    const StoragePort* storages = Storages();
    // Without storages the item counts as 0, so callers see it as missing.
    return storages ? storages->ItemCount(name_id) : 0;
}

bool ProfileManager::HasItem(std::string_view name_id, int count) const {
    if (const int* counter = Counter(name_id)) return count <= *counter;
    const StoragePort* storages = Storages();
    return storages != nullptr && storages->HasItem(name_id, count);
}

// Checks each entry on its own: two entries of 5 coins both pass with 5 coins in the wallet, so
// repeated ids should be merged beforehand. An empty list passes.
bool ProfileManager::HasItems(const std::vector<Item>& items) const {
    return std::all_of(items.begin(), items.end(), [this](const Item& item) { return HasItem(item); });
}

bool ProfileManager::HasStartWith(std::string_view name_id, int count) const {
    if (const int* counter = Counter(name_id)) return count <= *counter;
    const StoragePort* storages = Storages();
    return storages != nullptr && storages->HasStartWith(name_id, count);
}

std::optional<MainManager::Item> ProfileManager::NeedItem(std::string_view name_id, int count) const {
    // Computed in long long because a negative balance can push the result past int: 2147483647
    // needed with -10 owned gives 2147483657, which is then cut to INT32_MAX. In the plain case,
    // 10 needed with 4 owned gives 6.
    const long long missing = static_cast<long long>(count) - ItemCount(name_id);
    if (missing <= 0) return std::nullopt;
    return Item(std::string(name_id), static_cast<int>(std::min<long long>(missing, INT32_MAX)));
}

std::vector<MainManager::Item> ProfileManager::NeedItems(const std::vector<Item>& items) const {
    std::vector<Item> out;
    // Only shortages are listed, so an empty result means that each entry, taken alone, is
    // covered.
    for (const Item& item : items)
        if (std::optional<Item> missing = NeedItem(item)) out.push_back(std::move(*missing));
    return out;
}

// --- changes ------------------------------------------------------------------------------------

void ProfileManager::AddItem(std::string_view name_id, int count) {
    // Experience leaves early: SetXp raises its events, and OnInventoryAdded does not fire for it.
    if (name_id == MainManager::NAME_ID_XP) {
        SetXp(m_Xp + count);
        return;
    }
    if (int* counter = Counter(name_id)) {
        *counter += count;
        if (IsToken(name_id)) TrySetUserHasTokens();
        if (IsWalletShown(name_id)) OnWalletChanged.Invoke(false);
    } else if (StoragePort* storages = Storages()) {
        storages->AddItem(name_id, count);
    }
    if (MainManager* main = MainManager::Singleton())
        main->OnInventoryAdded.Invoke(std::string(name_id), count);
}

// The extra amount goes onto each entry, not onto the sum: entries of 2 and 3 with add 1 grant 3
// and 4.
void ProfileManager::AddItems(const std::vector<Item>& items, int add) {
    for (const Item& item : items) AddItem(item.name_id, item.count + add);
}

void ProfileManager::AddItemsIgnoreNull(const std::vector<const Item*>& items, int add) {
    for (const Item* item : items)
        if (item != nullptr) AddItem(item->name_id, item->count + add);
}

std::vector<MainManager::Item> ProfileManager::AddItems(const std::vector<Resource>& resources,
                                                        int drop_number, int add) {
    std::vector<Item> drops = GetDrops(resources, drop_number, add);
    // The extra amount has already gone into GetDrops, so 0 is passed here to avoid adding it
    // twice.
    AddItems(drops, 0);
    return drops;
}

// Takes without looking at the balance. Callers that need the check use TryTakeItem, or ask
// HasItem first.
void ProfileManager::TakeItem(std::string_view name_id, int count) {
    if (int* counter = Counter(name_id)) {
        *counter -= count;
        if (IsWalletShown(name_id)) OnWalletChanged.Invoke(false);
    } else if (StoragePort* storages = Storages()) {
        storages->RemoveItem(name_id, count);
    }
    if (MainManager* main = MainManager::Singleton())
        main->OnInventoryTaken.Invoke(std::string(name_id), count);
}

void ProfileManager::TakeItems(const std::vector<Item>& items) {
    for (const Item& item : items) TakeItem(item.name_id, item.count);
}

// Takes the full count or nothing. With ui set, a shortage also leads to a reaction that depends
// on the item, but the result stays false: nothing is taken in this call, and the caller has to
// try again.
bool ProfileManager::TryTakeItem(std::string_view name_id, int count, bool ui) {
    const std::optional<Item> missing = NeedItem(name_id, count);
    if (!missing) {
        TakeItem(name_id, count);
        return true;
    }
    if (!ui) return false;
    WalletWindowsPort* windows = engine::Port<WalletWindowsPort>::Find();
    if (windows == nullptr) {
        engine::Log::Error("ProfileManager.TryTakeItem: the scene has no UIManager");
        return false;
    }
    if (name_id == MainManager::NAME_ID_COIN || name_id == MainManager::NAME_ID_RUBY) {
        windows->ShowBank(name_id);
    } else if (MainManager::IsConsumable(name_id)) {
        // Both tasks are read whichever the item, as one look at the quests.
        const QuestTasksPort& quests = engine::Port<QuestTasksPort>::Get();
        const bool fertilizeTask = quests.FertilizeTaskActive();
        const bool speedGrowTask = quests.SpeedGrowTaskActive();
        const bool questUsesIt = (fertilizeTask && name_id == MainManager::NAME_ID_FERTILIZER) ||
                                 (speedGrowTask && name_id == MainManager::NAME_ID_SPEED_GROW);
        // When an active quest task is about this very item, no purchase window opens; the HUD
        // selection is cleared and the camera gets a pointer-up instead.
        if (questUsesIt) {
            engine::Port<HudPort>::Get().SetSelectedNameId(std::nullopt);
            engine::Port<CameraPort>::Get().PointerUpHandler();
        } else {
            windows->ShowBuyConsumables(name_id);
        }
    } else if (windows->HasBuyResources()) {
        const LocalizationManager* texts = LocalizationManager::Singleton();
        // Without a localization manager the id itself serves as header; with one that has no text
        // for the id, the header is empty.
        const std::string header = texts ? texts->GetText(name_id).value_or("") : std::string(name_id);
        const std::string description =
            texts ? texts->GetText("BUY_RESOURCE_WINDOW_DESC", header).value_or("") : std::string();
        // Passes the missing amount, not the full need: 5 needed with 3 owned asks for 2.
        windows->ShowBuyResources(header, description, {*missing});
    }
    return false;
}

StorageEntity* ProfileManager::FullStorage(const std::vector<Item>& items) const {
    StoragePort* storages = Storages();
    return storages ? storages->FullStorage(items) : nullptr;
}

// The ui flag only decides whether the full storage is shown to the player; the answer is the same
// either way.
bool ProfileManager::HasPlaces(const std::vector<Item>& items, bool ui) const {
    StorageEntity* full = FullStorage(items);
    if (full == nullptr) return true;
    if (ui) engine::Port<WalletWindowsPort>::Get().ShowStorageFull(full);
    return false;
}

// --- grants at a map point ----------------------------------------------------------------------

ProfileManager::Movings ProfileManager::AddMap(engine::Vector3 position, int xp,
                                               const std::vector<Item>& items, bool isQueue, bool noAddItems,
                                               bool noAddXp, bool isDelayXP) {
    // Pickups and credit are independent: the wallet is credited within this call, without waiting
    // for an icon to land, and without a map the credit still happens. With noAddXp or noAddItems
    // set, the pickups appear but that credit is skipped.
    Movings pickups;
    MainManager* main = MainManager::Singleton();
    FarmMapPort* map = engine::Port<FarmMapPort>::Find();
    if (!map) engine::Log::Error("ProfileManager.AddMap: the scene has no MapObjectsManager; no pickups");
    const bool friendFarm = main != nullptr && main->visiting == MainManager::Visiting::Friend;
    const engine::Vector2 at{position.x, position.y};
    auto spawn = [&](const std::string& name, int count, int order, float startDelay) {
        if (!map) return;
        if (MovingObjectBehaviour* pickup = map->InstateMoving(name, count, at, order, isQueue, startDelay))
            pickups.emplace_back(pickup);
    };

    if (xp != 0) {
        // On a friend's farm the settings give the amount, and xp only matters by being non-zero.
        if (!noAddXp) SetXp(m_Xp + (friendFarm ? main->settings.neighbour.drop_xp : xp));
        // The experience pickup is held back only when item pickups go with it; alone it starts at
        // once.
        const bool delayed = isDelayXP && !items.empty() && !friendFarm;
        spawn(MainManager::NAME_ID_XP, friendFarm ? 1 : xp, 0, delayed ? xpDropStartDelay : 0);
    }
    // A friend's farm yields no items: they are neither shown nor added.
    if (items.empty() || friendFarm) return pickups;

    HudPort& hud = engine::Port<HudPort>::Get();
    // Order 0 belongs to the experience pickup, so item pickups move up by one when there is one.
    const int orderShift = xp != 0 ? 1 : 0;
    for (const Item& item : items) {
        const bool coinLike = item.name_id == MainManager::NAME_ID_COIN ||
                              item.name_id == MainManager::NAME_ID_AIR_BALLOON_POINT;
        const bool currency = MainManager::IsCurrency(item.name_id);
        // Coins and air balloon points get a number of icons derived from the amount, other items
        // one icon per piece. When n is 0 or less the loop does not run, so the division by n
        // below never meets 0.
        const int n = coinLike ? Drops::GetCurrencyCount(item.count) : item.count;
        for (int j = 1; j <= n; ++j) {
            const bool last = j == n;
            int carried = 0;
            // Only the last coin icon carries the amount; the rest get 0 and are the empty pickups
            // that just fade. 50 coins on 3 icons are split 0, 0, 50. For other items the last
            // icon takes what the earlier ones left, so the sum matches the count.
            if (coinLike)
                carried = last ? item.count : 0;
            else
                carried = last ? item.count - (n - 1) * (item.count / n) : item.count / n;
            // With an experience pickup and no queue, 3 coin icons get the orders 1, 2, 1, so the
            // one carrying the amount shares the first icon's order. In a queue a currency's icons
            // all get 1, while 3 pieces of another item get 1, 2, 3.
            const int order =
                (isQueue && currency) ? orderShift : (coinLike && last ? 0 : j - 1) + orderShift;
            spawn(item.name_id, carried, order, 0);
        }
        // Comes before AddItems below, so the storages still hold the old amount at this point.
        if (!currency) hud.AnnounceToCapacity(item.name_id);
    }
    if (!noAddItems) AddItems(items, 0);
    return pickups;
}

ProfileManager::Movings ProfileManager::AddMap(engine::Vector3 position, int xp, const Item& item) {
    return AddMap(position, xp, std::vector<Item>{item}, true, false, false, false);
}

ProfileManager::Movings ProfileManager::AddMap(engine::Vector3 position, int xp,
                                               const std::vector<Resource>& resources, int drop_number,
                                               int add) {
    // The drops are worked out once, so the items that fly out and the items added are the same
    // list.
    return AddMap(position, xp, GetDrops(resources, drop_number, add), true, false, false, false);
}

// --- start and recovery -------------------------------------------------------------------------

void ProfileManager::Initialize() {
    // The argument true sets this first call apart; the other places here that raise the event
    // pass false.
    OnWalletChanged.Invoke(true);
    // Tokens that came with a snapshot did not pass through AddItem, so the flag is brought up to
    // date here.
    if (tokensYellow > 0 || tokensGreen > 0 || tokensBlue > 0 || tokensWhite > 0 || tokensGold > 0)
        TrySetUserHasTokens();
}

void ProfileManager::TrySetUserHasTokens() {
    MainManager* main = MainManager::Singleton();
    // Once the flag is set, later calls end here, so repeated token gains do not upload the user
    // again.
    if (main == nullptr || main->myUserInfo.has_tokens) return;
    // Set before SendUser, which takes no arguments and so can only send what is already stored.
    main->myUserInfo.has_tokens = true;
    if (ServerPort* server = engine::Port<ServerPort>::Find())
        server->SendUser();
    else
        engine::Log::Error(
            "ProfileManager.TrySetUserHasTokens: the scene has no WWWManager; the flag is not uploaded");
    // Runs even when no server port was found, since the local flag has changed either way.
    engine::Port<HudPort>::Get().UpdateTopPanelsVisibility();
}

}  // namespace farm
