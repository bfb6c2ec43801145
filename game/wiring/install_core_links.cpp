// The core's questions to the layers above it answered (CoreLinks, game/core/core_links.h): each
// answer looks its manager up when it is asked, as a direct call would.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "game/core/core_links.h"
#include "game/core/main_manager.h"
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
#include "game/wiring/game_scene.h"

namespace farm {

// Every answer is a lambda that captures nothing, so none keeps a pointer to a manager that a
// restart destroys. Answers come in two kinds. Some test their manager and fall back to a neutral
// value (0, false, nullptr, nullopt) or do nothing. Others, mostly in the groups that have a
// present answer, dereference the singleton directly, so their caller must have asked present
// first. Keep to the kind of the group when adding an answer.
void InstallCoreLinks() {
    CoreLinks& links = coreLinks;

    links.assets.salesmanCurrencyIcon = []() -> std::shared_ptr<const engine::Sprite> {
        MapObjectsManager* map = MapObjectsManager::Singleton();
        SalesmanBehaviour* salesman = map ? map->salesmanBehaviour.Get() : nullptr;
        // The data is tested apart from the salesman, because the object can stand on the map
        // before it has any.
        return salesman && salesman->m_Data ? salesman->m_Data->currency_icon : nullptr;
    };
    links.assets.loadIcon = [](const std::string& file, WWWManager::TextureCallback callback) {
        WWWManager* www = WWWManager::Singleton();
        // False means the callback was dropped here and will not run. True says only that the
        // request was passed on, not that a picture was loaded.
        if (www == nullptr) return false;
        www->LoadIcon(file, std::move(callback));
        return true;
    };

    // The return type is written out because the two returns differ in type. Having no data gives
    // nullopt, which a caller can tell from an empty text.
    links.texts.salesmanCurrencyText = []() -> std::optional<std::string> {
        const MapObjectsManager* map = MapObjectsManager::Singleton();
        const SalesmanBehaviour* salesman = map ? map->salesmanBehaviour.Get() : nullptr;
        if (salesman == nullptr || !salesman->m_Data) return std::nullopt;
        return salesman->m_Data->currency_localization;
    };
    links.texts.languageTitleKey = [](std::string_view sname) -> std::optional<std::string> {
        // A static lookup, so this answer needs no manager; an unknown sname gives nullopt.
        const CoopHouseBehaviour::Language* language = CoopHouseBehaviour::GetBySname(sname);
        if (language == nullptr) return std::nullopt;
        return language->localeTitle;
    };

    links.limits.unlockedLands = []() -> long long {
        const MapObjectsManager* map = MapObjectsManager::Singleton();
        return map ? map->unlockedLandsCount : 0;
    };
    // Gives 0 both when there is no map and when the house is not on it, so a caller cannot tell
    // the two apart.
    links.limits.animalHouseSlots = [](std::string_view house) {
        const MapObjectsManager* map = MapObjectsManager::Singleton();
        const AnimalHouseBehaviour* onMap = map ? map->GetMapObject<AnimalHouseBehaviour>(house) : nullptr;
        return onMap ? onMap->slots() : 0;
    };
    links.limits.placedCount = [](std::string_view name_id) {
        const MapObjectsManager* map = MapObjectsManager::Singleton();
        if (map == nullptr) return 0;
        // The name is shortened first, because the tree test and both counts work on the short
        // form. A name that then starts with TYPE_TREE goes to GetNonChopTreesCount, any other to
        // the general count. No return type is written, so each return here must have the type of
        // the plain 0 above, int.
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
    // The result tells the caller whether a HUD took the flight over; on false nothing was started
    // here.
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

    // Guards this group: the answers from itemCount to fullStorage use the manager without a test,
    // so call them only after this has returned true in the same scene.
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
    // The exception in this group: the lookup is static and works without a storages manager. Only
    // -1 means neither store, so a number of 0 still answers true.
    links.storages.inSiloOrBarn = [](std::string_view name_id) {
        return StoragesManager::GetSiloBarnNumber(name_id) != -1;
    };

    // Buy, remove, sendUser and lastRequestId below all rely on this having been asked first.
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
    // Returned by value: the caller gets the id as it stands at this call, and requests sent later
    // do not change its copy.
    links.server.lastRequestId = [] { return WWWManager::Singleton()->lastRequestId; };

    // The other HUD answers of this group have no test of their own. The flights group above does
    // test for the HUD, since it offers no present answer.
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

    // Needed before spawnPickup only; the other answers of this group that use a manager test for
    // it themselves.
    links.farm.mapPresent = [] { return MapObjectsManager::Singleton() != nullptr; };
    links.farm.spawnPickup = [](const std::string& name_id, int count, engine::Vector2 at, int order,
                                bool isQueue, float startDelay) {
        return MapObjectsManager::Singleton()->InstateMoving(name_id, count, at, order, isQueue, startDelay);
    };
    // Passes the name on as given, without the shortening and the separate tree count of
    // limits.placedCount, so the two can differ for the same name.
    links.farm.ownedCount = [](std::string_view name_id) {
        const MapObjectsManager* map = MapObjectsManager::Singleton();
        return map ? map->GetMapObjectsCount(name_id) : 0;
    };
    // Sets a flag that stays on the map until something writes it again, so a caller that passes
    // true must see to it that false follows. Without a map the call has no effect.
    links.farm.placingFromInventory = [](bool inventory) {
        if (MapObjectsManager* map = MapObjectsManager::Singleton()) map->isInventory = inventory;
    };
    // mapObject must not be null; only its base behaviour may be missing, which gives nullopt. The
    // pair holds copies, so it stays valid after the object is destroyed.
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
    // Checks the dialog as well as the manager. showBuyResources dereferences both, so it may be
    // called only after this has returned true; windows.present alone is not enough for it.
    links.windows.hasBuyResources = [] {
        const UIManager* ui = UIManager::Singleton();
        return ui != nullptr && ui->buyResourcesUI.Get() != nullptr;
    };
    links.windows.showBuyResources = [](const std::string& header, const std::string& description,
                                        const std::vector<records::Item>& missing) {
        UIManager* ui = UIManager::Singleton();
        BuyResourcesUIBehaviour* dialog = ui->buyResourcesUI.Get();
        // The content is set before Show, so that the dialog opens with this call's items and not
        // with those of the call before. Show finds a window by its object's name, hence the name
        // taken from the dialog.
        dialog->Set(header, description, missing, {}, {}, false, "", true);
        ui->Show(dialog->gameObject()->name);
    };
    links.windows.showBuyConsumables = [](std::string_view name_id) {
        UIManager* ui = UIManager::Singleton();
        // The manager must exist, but a missing window is tolerated and nothing opens. The name is
        // stored before Show, so that the window already has it when it opens.
        if (BuyConsumablesUIBehaviour* window = ui->buyConsumablesUI.Get()) {
            window->name_id = std::string(name_id);
            ui->Show(window->gameObject()->name);
        }
    };
    // Only hands the storage to the dialog, with no Show call here, unlike the two answers above.
    // A missing manager or dialog makes it a no-op.
    links.windows.showStorageFull = [](StorageEntity* storage) {
        UIManager* ui = UIManager::Singleton();
        if (MessageDialogUIBehaviour* dialog = ui ? ui->messageDialogUI.Get() : nullptr)
            dialog->SetStorageEntity(storage);
    };
    links.windows.heldLevelUpRewards = []() -> std::optional<std::vector<records::Item>> {
        UIManager* ui = UIManager::Singleton();
        const LevelUpUIBehaviour* levelUp = ui ? ui->levelUpUI.Get() : nullptr;
        // Rewards count as held only while isNeedToBlock is set: a window that has rewards but a
        // cleared flag gives nullopt. The caller receives a copy of the list.
        if (levelUp == nullptr || !levelUp->isNeedToBlock || !levelUp->rewards) return std::nullopt;
        return *levelUp->rewards;
    };
    links.windows.stoneInstant = [](std::string_view name_id) -> std::optional<int> {
        const UIManager* ui = UIManager::Singleton();
        const TossUIBehaviour* toss = ui ? ui->tossUI.Get() : nullptr;
        if (toss == nullptr || !toss->m_Data) return std::nullopt;
        // Every name other than the small stone gets the big stone's value, so ask only for the
        // two stones.
        return name_id == NameIds::NAME_ID_STONE_SMALL ? toss->m_Data->stone_small_instant
                                                       : toss->m_Data->stone_big_instant;
    };

    // Leads to the same method as GameStartUp::StartUp. The manager is passed in, so no lookup is
    // needed.
    links.startUp.awake = [](MainManager& main) { main.StartUpAwake(); };

    links.cover.interfaceReady = [] {
        const UIManager* ui = UIManager::Singleton();
        // A manager that exists but is not initialised yet counts as not ready; the start-up
        // initialises it in step 7.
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
    // Shows and hides with 0, whereas MainManager::OnEndInitialize hides with -1.
    links.cover.startScreen = [](bool shown) {
        UIManager* ui = UIManager::Singleton();
        if (ui == nullptr) return;
        if (shown)
            ui->ShowStartUI(0);
        else
            ui->HideStartUI(0);
    };
}

}  // namespace farm
