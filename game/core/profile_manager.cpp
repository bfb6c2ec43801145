#include "game/core/profile_manager.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/log.h"
#include "game/core/drops.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/moving_object_behaviour.h"
#include "game/core/records.h"
#include "game/farming/storages_manager.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/progression/level_up_ui_behaviour.h"
#include "game/progression/quests_manager.h"
#include "game/shop/bank_ui_behaviour.h"
#include "game/shop/buy_consumables_ui_behaviour.h"
#include "game/shop/buy_resources_ui_behaviour.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"

namespace farm {

namespace {

// The integer under `key`, or none when the key is absent (or holds the JSON null).
std::optional<int> Read(const engine::JsonNode& parent, std::string_view key) {
    if (!parent.Has(key)) return std::nullopt;
    return parent[key].AsInt();
}

bool IsToken(std::string_view name_id) {
    return MainManager::StringEquals(name_id,
                                     {MainManager::NAME_ID_TOKEN_WHITE, MainManager::NAME_ID_TOKEN_GREEN,
                                      MainManager::NAME_ID_TOKEN_YELLOW, MainManager::NAME_ID_TOKEN_BLUE,
                                      MainManager::NAME_ID_TOKEN_GOLD});
}

StoragesManager* Storages() {
    StoragesManager* storages = StoragesManager::Singleton();
    if (storages == nullptr) engine::Log::Error("ProfileManager: the scene has no StoragesManager");
    return storages;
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
    flag_violet = Read(flags, MainManager::NAME_ID_HELICOPTER_PINK_FLAG);
    flag_blue = Read(flags, MainManager::NAME_ID_HELICOPTER_BLUE_FLAG);
    if (lvl) {
        const engine::JsonNode bonus = profile["level_bonus"][std::to_string(*lvl)][std::to_string(*lvl + 1)];
        if (!bonus.IsNone() && !bonus.IsNull()) rewards = Item::ParserArray(bonus, "name", "count");
    }
}

// --- experience and level -----------------------------------------------------------------------

void ProfileManager::SetXp(int value) {
    if (value == m_Xp) return;
    m_Xp = value;
    if (MainManager* main = MainManager::Singleton()) main->OnXpChanged.Invoke();
}

void ProfileManager::SetLevel(int value) {
    if (value == m_Level) return;
    m_Level = value;
    MainManager* main = MainManager::Singleton();
    if (main != nullptr && !main->isLoading) main->OnLeveledUp.Invoke(value);
}

int ProfileManager::xpLeft() const {
    return std::max(cap - m_Xp, 0);
}

void ProfileManager::SetData(const Data& data) {
    if (data.xp) SetXp(*data.xp);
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
    if (data.rewards && rewards.find(m_Level) == rewards.end()) rewards.emplace(m_Level, *data.rewards);

    // A level-up window that holds its rewards back adds them when the player closes it; until
    // then they stay out of the wallet, also when a snapshot already counts them.
    UIManager* ui = UIManager::Singleton();
    LevelUpUIBehaviour* levelUp = ui ? ui->levelUpUI.Get() : nullptr;
    if (levelUp != nullptr && levelUp->isNeedToBlock && levelUp->rewards) TakeItems(*levelUp->rewards);
}

void ProfileManager::UpdateData(const engine::JsonNode& reply) {
    const double ts = reply["current_ts"].AsDouble();
    if (ts <= m_Ts) return;
    const engine::JsonNode profile = reply["profile"];
    if (!profile.IsObject()) {
        engine::Log::Debug("ProfileManager.UpdateData: a newer reply without a profile leaves the wallet");
        return;
    }
    m_Ts = ts;
    SetData(Data(profile, reply["request_id"]));
}

void ProfileManager::AdvanceTs(double ts) {
    if (ts > m_Ts) m_Ts = ts;
}

double ProfileManager::SentRequestId(double requestId) {
    const std::string text = WWWManager::RequestIdText(requestId);
    double sent = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), sent);
    if (error != std::errc() || end != text.data() + text.size()) {
        engine::Log::Warning("ProfileManager: request id text does not read back: ", text);
        return requestId;
    }
    return sent;
}

void ProfileManager::RecordRubySpend() {
    const WWWManager* www = WWWManager::Singleton();
    if (www == nullptr) {
        engine::Log::Error("ProfileManager.RecordRubySpend: the scene has no WWWManager");
        return;
    }
    lastRubyRequestId = SentRequestId(www->lastRequestId);
}

// --- counters -----------------------------------------------------------------------------------

int* ProfileManager::Counter(std::string_view name_id) {
    return const_cast<int*>(static_cast<const ProfileManager*>(this)->Counter(name_id));
}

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
    const StoragesManager* storages = Storages();
    return storages ? storages->ItemCount(name_id) : 0;
}

bool ProfileManager::HasItem(std::string_view name_id, int count) const {
    if (const int* counter = Counter(name_id)) return count <= *counter;
    const StoragesManager* storages = Storages();
    return storages != nullptr && storages->HasItem(name_id, count);
}

bool ProfileManager::HasItems(const std::vector<Item>& items) const {
    return std::all_of(items.begin(), items.end(), [this](const Item& item) { return HasItem(item); });
}

bool ProfileManager::HasStartWith(std::string_view name_id, int count) const {
    if (const int* counter = Counter(name_id)) return count <= *counter;
    const StoragesManager* storages = Storages();
    return storages != nullptr && storages->HasStartWith(name_id, count);
}

std::optional<MainManager::Item> ProfileManager::NeedItem(std::string_view name_id, int count) const {
    const long long missing = static_cast<long long>(count) - ItemCount(name_id);
    if (missing <= 0) return std::nullopt;
    return Item(std::string(name_id), static_cast<int>(std::min<long long>(missing, INT32_MAX)));
}

std::vector<MainManager::Item> ProfileManager::NeedItems(const std::vector<Item>& items) const {
    std::vector<Item> out;
    for (const Item& item : items)
        if (std::optional<Item> missing = NeedItem(item)) out.push_back(std::move(*missing));
    return out;
}

// --- changes ------------------------------------------------------------------------------------

void ProfileManager::AddItem(std::string_view name_id, int count) {
    if (name_id == MainManager::NAME_ID_XP) {
        SetXp(m_Xp + count);
        return;
    }
    if (int* counter = Counter(name_id)) {
        *counter += count;
        if (IsToken(name_id)) TrySetUserHasTokens();
    } else if (StoragesManager* storages = Storages()) {
        storages->AddItem(name_id, count);
    }
    if (MainManager* main = MainManager::Singleton())
        main->OnInventoryAdded.Invoke(std::string(name_id), count);
}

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
    AddItems(drops, 0);
    return drops;
}

void ProfileManager::TakeItem(std::string_view name_id, int count) {
    if (int* counter = Counter(name_id)) {
        *counter -= count;
    } else if (StoragesManager* storages = Storages()) {
        storages->RemoveItem(name_id, count);
    }
    if (MainManager* main = MainManager::Singleton())
        main->OnInventoryTaken.Invoke(std::string(name_id), count);
}

void ProfileManager::TakeItems(const std::vector<Item>& items) {
    for (const Item& item : items) TakeItem(item.name_id, item.count);
}

bool ProfileManager::TryTakeItem(std::string_view name_id, int count, bool ui) {
    const std::optional<Item> missing = NeedItem(name_id, count);
    if (!missing) {
        TakeItem(name_id, count);
        return true;
    }
    if (!ui) return false;
    UIManager* uiManager = UIManager::Singleton();
    if (uiManager == nullptr) {
        engine::Log::Error("ProfileManager.TryTakeItem: the scene has no UIManager");
        return false;
    }
    if (name_id == MainManager::NAME_ID_COIN || name_id == MainManager::NAME_ID_RUBY) {
        if (BankUIBehaviour* bank = uiManager->bankUI.Get()) bank->Show(name_id);
    } else if (MainManager::IsConsumable(name_id)) {
        const QuestsManager* quests = QuestsManager::Singleton();
        const bool questUsesIt =
            quests != nullptr &&
            ((quests->isTaskAgroFertilizeActive && name_id == MainManager::NAME_ID_FERTILIZER) ||
             (quests->isTaskAgroSpeedUpActive && name_id == MainManager::NAME_ID_SPEED_GROW));
        if (questUsesIt) {
            if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) hud->SetSelectedNameId(std::nullopt);
            if (CameraManager* camera = CameraManager::Singleton()) camera->PointerUpHandler();
        } else if (BuyConsumablesUIBehaviour* window = uiManager->buyConsumablesUI.Get()) {
            window->name_id = std::string(name_id);
            uiManager->Show(window->gameObject()->name);
        }
    } else if (BuyResourcesUIBehaviour* dialog = uiManager->buyResourcesUI.Get()) {
        const LocalizationManager* texts = LocalizationManager::Singleton();
        const std::string header = texts ? texts->GetText(name_id).value_or("") : std::string(name_id);
        const std::string description =
            texts ? texts->GetText("BUY_RESOURCE_WINDOW_DESC", header).value_or("") : std::string();
        dialog->Set(header, description, {*missing}, {}, {}, false, "", true);
        uiManager->Show(dialog->gameObject()->name);
    }
    return false;
}

StorageEntity* ProfileManager::FullStorage(const std::vector<Item>& items) const {
    StoragesManager* storages = Storages();
    if (storages == nullptr) return nullptr;
    long long totals[4] = {0, 0, 0, 0};
    for (const Item& item : items) {
        if (MainManager::IsCurrency(item.name_id)) continue;
        const int n = StoragesManager::GetStorageNumber(item.name_id);
        StorageEntity& storage = storages->storages[static_cast<std::size_t>(n)];
        const long long needed = totals[n] + item.count;
        if (!storage.HasPlaces(needed)) return &storage;
        totals[n] = needed;
    }
    return nullptr;
}

bool ProfileManager::HasPlaces(const std::vector<Item>& items, bool ui) const {
    StorageEntity* full = FullStorage(items);
    if (full == nullptr) return true;
    if (ui) {
        UIManager* uiManager = UIManager::Singleton();
        if (MessageDialogUIBehaviour* dialog = uiManager ? uiManager->messageDialogUI.Get() : nullptr)
            dialog->SetStorageEntity(full);
    }
    return false;
}

// --- grants at a map point ----------------------------------------------------------------------

ProfileManager::Movings ProfileManager::AddMap(engine::Vector3 position, int xp,
                                               const std::vector<Item>& items, bool isQueue, bool noAddItems,
                                               bool noAddXp, bool isDelayXP) {
    Movings pickups;
    MainManager* main = MainManager::Singleton();
    MapObjectsManager* map = MapObjectsManager::Singleton();
    if (map == nullptr)
        engine::Log::Error("ProfileManager.AddMap: the scene has no MapObjectsManager; no pickups");
    const bool friendFarm = main != nullptr && main->visiting == MainManager::Visiting::Friend;
    const engine::Vector2 at{position.x, position.y};
    auto spawn = [&](const std::string& name, int count, int order, float startDelay) {
        if (map == nullptr) return;
        if (MovingObjectBehaviour* pickup = map->InstateMoving(name, count, at, order, isQueue, startDelay))
            pickups.emplace_back(pickup);
    };

    if (xp != 0) {
        if (!noAddXp) SetXp(m_Xp + (friendFarm ? main->settings.neighbour.drop_xp : xp));
        const bool delayed = isDelayXP && !items.empty() && !friendFarm;
        spawn(MainManager::NAME_ID_XP, friendFarm ? 1 : xp, 0, delayed ? xpDropStartDelay : 0);
    }
    if (items.empty() || friendFarm) return pickups;

    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    const int orderShift = xp != 0 ? 1 : 0;
    for (const Item& item : items) {
        const bool coinLike = item.name_id == MainManager::NAME_ID_COIN ||
                              item.name_id == MainManager::NAME_ID_AIR_BALLOON_POINT;
        const bool currency = MainManager::IsCurrency(item.name_id);
        const int n = coinLike ? Drops::GetCurrencyCount(item.count) : item.count;
        for (int j = 1; j <= n; ++j) {
            const bool last = j == n;
            int carried = 0;
            if (coinLike)
                carried = last ? item.count : 0;
            else
                carried = last ? item.count - (n - 1) * (item.count / n) : item.count / n;
            const int order =
                (isQueue && currency) ? orderShift : (coinLike && last ? 0 : j - 1) + orderShift;
            spawn(item.name_id, carried, order, 0);
        }
        if (!currency && hud != nullptr) {
            hud->AnnounceToCapacity(item.name_id);
        }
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
    return AddMap(position, xp, GetDrops(resources, drop_number, add), true, false, false, false);
}

// --- start and recovery -------------------------------------------------------------------------

void ProfileManager::Initialize() {
    if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) hud->UpdateValues();
    if (tokensYellow > 0 || tokensGreen > 0 || tokensBlue > 0 || tokensWhite > 0 || tokensGold > 0)
        TrySetUserHasTokens();
}

void ProfileManager::TrySetUserHasTokens() {
    MainManager* main = MainManager::Singleton();
    if (main == nullptr || main->myUserInfo.has_tokens) return;
    main->myUserInfo.has_tokens = true;
    if (WWWManager* www = WWWManager::Singleton())
        www->SendUser();
    else
        engine::Log::Error(
            "ProfileManager.TrySetUserHasTokens: the scene has no WWWManager; the flag is not uploaded");
    if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) hud->UpdateTopPanelsVisibility();
}

}  // namespace farm
