// MainManager: the singleton's helpers — restart, background, readable uid and version texts,
// delayed calls, the loading bar and the bundle callbacks.

#include "game/core/main_manager.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/core/catalogue.h"
#include "game/core/core_links.h"
#include "game/core/startup_pictures.h"
#include "game/core/statics.h"
#include "game/farming/animal_behaviour.h"
#include "game/farming/animal_house_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/orders/salesman_behaviour.h"
#include "game/orders/toss_ui_behaviour.h"
#include "game/progression/level_up_ui_behaviour.h"
#include "game/progression/quests_manager.h"
#include "game/shop/bank_ui_behaviour.h"
#include "game/shop/buy_consumables_ui_behaviour.h"
#include "game/shop/buy_resources_ui_behaviour.h"
#include "game/social/coop_house_behaviour.h"
#include "game/ui/fill_ui_behaviour.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"
#include "game/ui/window_faces.h"

namespace farm {

MainManager::MainManager() : m_Tables(std::make_unique<Tables>()) {}

MainManager::~MainManager() = default;

// --- the core's questions to the layers above it ------------------------------------------------

void InstallCoreLinks() {
    CoreLinks& links = coreLinks;

    links.assets.salesmanCurrencyIcon = []() -> std::shared_ptr<const engine::Sprite> {
        MapObjectsManager* map = MapObjectsManager::Singleton();
        SalesmanBehaviour* salesman = map ? map->salesmanBehaviour.Get() : nullptr;
        return salesman && salesman->m_Data ? salesman->m_Data->currency_icon : nullptr;
    };
    links.assets.loadIcon = [](const std::string& file, WWWManager::TextureCallback callback) {
        WWWManager* www = WWWManager::Singleton();
        if (www == nullptr) return false;
        www->LoadIcon(file, std::move(callback));
        return true;
    };

    links.texts.salesmanCurrencyText = []() -> std::optional<std::string> {
        const MapObjectsManager* map = MapObjectsManager::Singleton();
        const SalesmanBehaviour* salesman = map ? map->salesmanBehaviour.Get() : nullptr;
        if (salesman == nullptr || !salesman->m_Data) return std::nullopt;
        return salesman->m_Data->currency_localization;
    };
    links.texts.languageTitleKey = [](std::string_view sname) -> std::optional<std::string> {
        const CoopHouseBehaviour::Language* language = CoopHouseBehaviour::GetBySname(sname);
        if (language == nullptr) return std::nullopt;
        return language->localeTitle;
    };

    links.limits.unlockedLands = []() -> long long {
        const MapObjectsManager* map = MapObjectsManager::Singleton();
        return map ? map->unlockedLandsCount : 0;
    };
    links.limits.animalHouseSlots = [](std::string_view house) {
        const MapObjectsManager* map = MapObjectsManager::Singleton();
        const AnimalHouseBehaviour* onMap = map ? map->GetMapObject<AnimalHouseBehaviour>(house) : nullptr;
        return onMap ? onMap->slots() : 0;
    };
    links.limits.placedCount = [](std::string_view name_id) {
        const MapObjectsManager* map = MapObjectsManager::Singleton();
        if (map == nullptr) return 0;
        const std::string name = AnimalBehaviour::TryShortNameId(name_id);
        if (name.starts_with(NameIds::TYPE_TREE)) return map->GetNonChopTreesCount(name);
        return map->GetMapObjectsCount(name);
    };

    links.flights.storageTarget = [](std::string_view name_id) -> engine::Transform* {
        const StoragesManager* storages = StoragesManager::Singleton();
        return storages ? storages->TryGetTarget(name_id) : nullptr;
    };
    links.flights.valueArrived = [](std::string_view name_id) {
        if (HudUIBehaviour* hud = HudUIBehaviour::Singleton()) hud->OnValuesChanged(name_id, true);
    };
    links.flights.handOverToHud = [](const MovingUIBehaviour::Data& data, engine::Vector2 screen) {
        HudUIBehaviour* hud = HudUIBehaviour::Singleton();
        if (hud == nullptr) return false;
        hud->InstateMovingBaseWithoutRectTransform(data, screen);
        return true;
    };
    links.flights.canvas = []() -> engine::Canvas* {
        const UIManager* ui = UIManager::Singleton();
        return ui ? ui->canvas.Get() : nullptr;
    };

    links.storages.present = [] { return StoragesManager::Singleton() != nullptr; };
    links.storages.itemCount = [](std::string_view name_id) {
        return StoragesManager::Singleton()->ItemCount(name_id);
    };
    links.storages.hasItem = [](std::string_view name_id, int count) {
        return StoragesManager::Singleton()->HasItem(name_id, count);
    };
    links.storages.hasStartWith = [](std::string_view prefix, int count) {
        return StoragesManager::Singleton()->HasStartWith(prefix, count);
    };
    links.storages.add = [](std::string_view name_id, int count) {
        StoragesManager::Singleton()->AddItem(name_id, count);
    };
    links.storages.remove = [](std::string_view name_id, int count) {
        StoragesManager::Singleton()->RemoveItem(name_id, count);
    };
    links.storages.fullStorage = [](const std::vector<records::Item>& items) -> StorageEntity* {
        return StoragesManager::Singleton()->FullStorage(items);
    };
    links.storages.inSiloOrBarn = [](std::string_view name_id) {
        return StoragesManager::GetSiloBarnNumber(name_id) != -1;
    };

    links.server.present = [] { return WWWManager::Singleton() != nullptr; };
    links.server.buy = [](const std::string& name_id, MapObjectBehaviour* mapObject,
                          const CoreLinks::Movings& movings, bool inventory) {
        WWWManager::Singleton()->Buy(name_id, mapObject, movings, inventory);
    };
    links.server.remove = [](std::uint64_t map_id, const CoreLinks::Movings& movings, bool inventory,
                             bool plant) {
        WWWManager::Singleton()->Remove(map_id, movings, inventory, plant);
    };
    links.server.sendUser = [] { WWWManager::Singleton()->SendUser(); };
    links.server.lastRequestId = [] { return WWWManager::Singleton()->lastRequestId; };

    links.hud.present = [] { return HudUIBehaviour::Singleton() != nullptr; };
    links.hud.updateValues = [] { HudUIBehaviour::Singleton()->UpdateValues(); };
    links.hud.updateTopPanels = [] { HudUIBehaviour::Singleton()->UpdateTopPanelsVisibility(); };
    links.hud.select = [](std::optional<std::string> name_id) {
        HudUIBehaviour::Singleton()->SetSelectedNameId(std::move(name_id));
    };
    links.hud.announceToCapacity = [](std::string_view name_id) {
        HudUIBehaviour::Singleton()->AnnounceToCapacity(name_id);
    };
    links.hud.flyIcon = [](std::string_view name_id, engine::RectTransform* from) {
        HudUIBehaviour::Singleton()->InstateMovingWithSize(name_id, from, true, true);
    };

    links.farm.mapPresent = [] { return MapObjectsManager::Singleton() != nullptr; };
    links.farm.spawnPickup = [](const std::string& name_id, int count, engine::Vector2 at, int order,
                                bool isQueue, float startDelay) {
        return MapObjectsManager::Singleton()->InstateMoving(name_id, count, at, order, isQueue, startDelay);
    };
    links.farm.ownedCount = [](std::string_view name_id) {
        const MapObjectsManager* map = MapObjectsManager::Singleton();
        return map ? map->GetMapObjectsCount(name_id) : 0;
    };
    links.farm.placingFromInventory = [](bool inventory) {
        if (MapObjectsManager* map = MapObjectsManager::Singleton()) map->isInventory = inventory;
    };
    links.farm.placement =
        [](MapObjectBehaviour* mapObject) -> std::optional<std::pair<std::uint64_t, std::string>> {
        const BaseMapObjectBehaviour* base = mapObject->baseMapObjectBehaviour.Get();
        if (base == nullptr) return std::nullopt;
        return std::pair<std::uint64_t, std::string>(base->map_id, base->name_id);
    };
    links.farm.plantSlice = [] {
        if (CameraManager* camera = CameraManager::Singleton())
            camera->SetSlice(HudUIBehaviour::Slice::Plant);
    };
    links.farm.pointerUp = [] {
        if (CameraManager* camera = CameraManager::Singleton()) camera->PointerUpHandler();
    };
    links.farm.fertilizeTaskActive = [] {
        const QuestsManager* quests = QuestsManager::Singleton();
        return quests != nullptr && quests->isTaskAgroFertilizeActive;
    };
    links.farm.speedGrowTaskActive = [] {
        const QuestsManager* quests = QuestsManager::Singleton();
        return quests != nullptr && quests->isTaskAgroSpeedUpActive;
    };

    links.windows.present = [] { return UIManager::Singleton() != nullptr; };
    links.windows.showBank = [](std::string_view name_id) { ShowBankWindow(name_id); };
    links.windows.hasBuyResources = [] {
        const UIManager* ui = UIManager::Singleton();
        return ui != nullptr && ui->buyResourcesUI.Get() != nullptr;
    };
    links.windows.showBuyResources = [](const std::string& header, const std::string& description,
                                        const std::vector<records::Item>& missing) {
        UIManager* ui = UIManager::Singleton();
        BuyResourcesUIBehaviour* dialog = ui->buyResourcesUI.Get();
        dialog->Set(header, description, missing, {}, {}, false, "", true);
        ui->Show(dialog->gameObject()->name);
    };
    links.windows.showBuyConsumables = [](std::string_view name_id) {
        UIManager* ui = UIManager::Singleton();
        if (BuyConsumablesUIBehaviour* window = ui->buyConsumablesUI.Get()) {
            window->name_id = std::string(name_id);
            ui->Show(window->gameObject()->name);
        }
    };
    links.windows.showStorageFull = [](StorageEntity* storage) {
        UIManager* ui = UIManager::Singleton();
        if (MessageDialogUIBehaviour* dialog = ui ? ui->messageDialogUI.Get() : nullptr)
            dialog->SetStorageEntity(storage);
    };
    links.windows.heldLevelUpRewards = []() -> std::optional<std::vector<records::Item>> {
        UIManager* ui = UIManager::Singleton();
        const LevelUpUIBehaviour* levelUp = ui ? ui->levelUpUI.Get() : nullptr;
        if (levelUp == nullptr || !levelUp->isNeedToBlock || !levelUp->rewards) return std::nullopt;
        return *levelUp->rewards;
    };
    links.windows.stoneInstant = [](std::string_view name_id) -> std::optional<int> {
        const UIManager* ui = UIManager::Singleton();
        const TossUIBehaviour* toss = ui ? ui->tossUI.Get() : nullptr;
        if (toss == nullptr || !toss->m_Data) return std::nullopt;
        return name_id == NameIds::NAME_ID_STONE_SMALL ? toss->m_Data->stone_small_instant
                                                       : toss->m_Data->stone_big_instant;
    };

    links.cover.interfaceReady = [] {
        const UIManager* ui = UIManager::Singleton();
        return ui != nullptr && ui->isInitialized();
    };
    links.cover.termsShown = [] {
        const UIManager* ui = UIManager::Singleton();
        return ui != nullptr && ui->termsUIActive;
    };
    links.cover.rewardUpdateShown = [] {
        const UIManager* ui = UIManager::Singleton();
        return ui != nullptr && ui->updateRewardInfoActive;
    };
    links.cover.startScreen = [](bool shown) {
        UIManager* ui = UIManager::Singleton();
        if (ui == nullptr) return;
        if (shown)
            ui->ShowStartUI(0);
        else
            ui->HideStartUI(0);
    };
}

// --- date and time ----------------------------------------------------------------------------

namespace {

bool ReadNumber(std::string_view text, std::size_t pos, std::size_t digits, int& out) {
    if (pos + digits > text.size()) return false;
    for (std::size_t i = pos; i < pos + digits; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    std::from_chars(text.data() + pos, text.data() + pos + digits, out);
    return true;
}

int DaysInMonth(int year, int month) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : DAYS[month - 1];
}

}  // namespace

std::optional<MainManager::DateTime> MainManager::DateTime::Parse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    DateTime d;
    if (!ReadNumber(text, 0, 4, d.year) || text.size() < 10 || text[4] != '-' ||
        !ReadNumber(text, 5, 2, d.month) || text[7] != '-' || !ReadNumber(text, 8, 2, d.day))
        return std::nullopt;
    if (text.size() > 10) {
        if (text.size() != 19 || (text[10] != ' ' && text[10] != 'T') || !ReadNumber(text, 11, 2, d.hour) ||
            text[13] != ':' || !ReadNumber(text, 14, 2, d.minute) || text[16] != ':' ||
            !ReadNumber(text, 17, 2, d.second))
            return std::nullopt;
    }
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month) || d.hour > 23 ||
        d.minute > 59 || d.second > 59)
        return std::nullopt;
    return d;
}

MainManager::DateTime MainManager::DateTime::LocalNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string MainManager::DateTime::DateText() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

// --- static helpers ---------------------------------------------------------------------------

void MainManager::RestartGame() {
    engine::Log::Info("MainManager.RestartGame");
    engine::Scene::Current().RequestReload();
}

void MainManager::QuitGame() {
    engine::Log::Info("MainManager.QuitGame: the player leaves the game");
    engine::FrameLoop::RequestQuit();
}

std::string MainManager::GetReadableUID(std::string_view uid) {
    if (uid.size() != 10) return std::string(uid);
    std::string out(uid.substr(0, 5));
    out.push_back('-');
    out.append(uid.substr(5));
    return out;
}

std::string MainManager::VersionString(int code, bool isLong) {
    const int places = isLong ? 4 : 3;
    std::string digits = std::to_string(code < 0 ? -code : code);
    if (static_cast<int>(digits.size()) < places) digits.insert(0, places - digits.size(), '0');
    // The first place takes every digit beyond the others.
    const std::size_t head = digits.size() - (places - 1);
    std::string out = digits.substr(0, head);
    for (std::size_t i = head; i < digits.size(); ++i) {
        out.push_back('.');
        out.push_back(digits[i]);
    }
    return code < 0 ? "-" + out : out;
}

engine::Task MainManager::DelayedInvoke(std::function<void()> action, float seconds) {
    co_await engine::WaitSeconds(seconds);
    if (action) action();
}

engine::Task MainManager::DelayedInvoke(std::function<void()> action, int frames) {
    for (int i = 0; i < frames; ++i) co_await engine::EndOfFrame();
    if (action) action();
}

// --- loading bar and bundles ------------------------------------------------------------------

void MainManager::IncLoadingProgress() {
    loadingProgressValue += 1;
    UpdateLoadingScreen();
}

void MainManager::SetLoadingText(std::string text) {
    loadingProgressText = std::move(text);
    UpdateLoadingScreen();
}

void MainManager::UpdateLoadingScreen() {
    if (FillUIBehaviour* bar = loadingProgressSlider.Get()) {
        bar->maxValue = loadingProgressExceptAssets + loadingProgressForAssets;
        bar->SetValue(loadingProgressValue);
        bar->gameObject()->SetActive(loadingProgressShown);
    }
    if (engine::Text* line = loadingProgressTextUI.Get()) line->SetText(loadingProgressText);
    if (engine::Text* uid = uidTextUI.Get()) {
        uid->SetText(uidText);
        uid->gameObject()->SetActive(uidTextShown);
    }
    if (engine::Text* version = versionTextUI.Get()) version->SetText(versionText);
}

void MainManager::OnLoadAssetBundleProgress(float progress) {
    m_AssetBundleProgress = progress;
}

void MainManager::OnLoadAssetBundleStartProgress(float progress) {
    m_AssetBundleStartProgress = progress;
}

void MainManager::OnLoadAssetBundle(std::shared_ptr<engine::AssetBundle> bundle) {
    m_StaticAssetBundle = std::move(bundle);
    m_AssetBundleProgress = 1;
    OnStartupStep.Invoke("main bundle");
}

void MainManager::OnLoadAssetBundleStart(std::shared_ptr<engine::AssetBundle> bundle) {
    m_StaticAssetBundleStart = std::move(bundle);
    if (m_StaticAssetBundleStart) DecodeStartBundlePicturesAhead(*m_StaticAssetBundleStart);
    m_AssetBundleStartProgress = 1;
    OnStartupStep.Invoke("start bundle");
}

namespace {
const engine::RegisterReset mainReset(GameStatics(), "main manager", engine::ResetStage::State, [] {
    MainManager::OnStartupStep.Clear();
    MainManager::block_curtain_hide = false;
});
}  // namespace

// --- generic operations -------------------------------------------------------------------------

std::vector<std::string> MainManager::JSONNodeArrayToList(const engine::JsonNode& node) {
    std::vector<std::string> out;
    out.reserve(node.Count());
    for (const engine::JsonMember& element : node) out.push_back(element.value.AsString());
    return out;
}

engine::Transform* MainManager::FindChild(std::string_view starts_with, const engine::Transform* parent,
                                          int depth) {
    if (parent == nullptr) return nullptr;
    const int count = parent->childCount();
    engine::Transform* prefixed = nullptr;
    for (int i = 0; i < count; ++i) {
        engine::Transform* child = parent->GetChild(i);
        const std::string& name = child->gameObject()->name;
        if (name == starts_with) return child;
        if (prefixed == nullptr && name.starts_with(starts_with)) prefixed = child;
    }
    if (prefixed != nullptr || depth == 1) return prefixed;
    for (int i = 0; i < count; ++i)
        if (engine::Transform* found = FindChild(starts_with, parent->GetChild(i), depth - 1)) return found;
    return nullptr;
}

}  // namespace farm
