// The tap dispatch of the HUD: what a plain tap on the farm opens or does, what a carried item
// does to the object under the finger, the carried item itself, the back key and the idle hint.
//
// Every branch ends in a window opened by name, in an operation of the tapped object's own
// component, in a floating text over the object, or in nothing. The kinds and windows that are
// still stand-ins are reached by name: the branch is taken, logged and recorded in
// lastTapAction, and does nothing more until the kind or window is built.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/render/collider.h"
#include "engine/ui/rect_transform.h"
#include "game/core/catalogue.h"
#include "game/core/farm_state.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/records.h"
#include "game/core/store_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/animal_behaviour.h"
#include "game/farming/animal_house_behaviour.h"
#include "game/farming/animal_house_ui_behaviour.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/fishing_spot_behaviour.h"
#include "game/farming/fishing_ui_behaviour.h"
#include "game/farming/production_behaviour.h"
#include "game/farming/production_ui_behaviour.h"
#include "game/farming/storage_behaviour.h"
#include "game/farming/storage_ui_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/farming/tree_behaviour.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/cursor_ui_behaviour.h"
#include "game/map/grass_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/hurdle_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/map_records.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/progression/quests_manager.h"
#include "game/progression/tutorial_manager.h"
#include "game/progression/unlock_ui_behaviour.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {

constexpr int FLYUP_FONT_SIZE = 42;
constexpr int DIALOG_FONT_SIZE = MessageDialogUIBehaviour::DEFAULT_DESC_FONT_SIZE;
constexpr const char* QUEST_BUTTON_SLEEP_CLIP = "hud_ui_quests_button_sleep_user";
constexpr const char* MATERIAL_FERTILIZER = "material_fertilizer";
constexpr const char* MATERIAL_SPEEDGROW = "material_speedgrow";

bool Tutorial() {
    const TutorialManager* tutorial = TutorialManager::Singleton();
    return tutorial && tutorial->m_IsTutorial;
}

// The map object of a tapped collider: the first visual component on the collider's parent or
// below it, else the one on the collider's own object.
BaseMapObjectBehaviour* MapObjectOf(engine::GameObject* tapped, bool includeInactive = false) {
    if (engine::Transform* parent = tapped->transform()->parent())
        return parent->gameObject()->GetComponentInChildren<BaseMapObjectBehaviour>(includeInactive);
    return tapped->GetComponent<BaseMapObjectBehaviour>();
}

// A kind's component found on the tapped object's parent or below it.
template <class T>
T* OnParent(engine::GameObject* tapped) {
    engine::Transform* parent = tapped->transform()->parent();
    return (parent ? parent->gameObject() : tapped)->GetComponentInChildren<T>(true);
}

template <class T>
bool IsActive(const engine::Ref<T>& window) {
    const engine::GameObject* object = UIManager::ObjectOf(window.handle());
    return object != nullptr && object->activeInHierarchy();
}

// Requests the window by its name; a window the scene does not have yet is logged.
template <class T>
bool ShowWindow(const engine::Ref<T>& window, const char* what) {
    UIManager* ui = UIManager::Singleton();
    const std::string name = UIManager::NameOf(window);
    if (ui == nullptr || name.empty()) {
        engine::Log::Info("HudUIBehaviour: the ", what, " window is not in the scene yet");
        return false;
    }
    ui->Show(name);
    return true;
}

// A short floating text over the map object, refused while it already carries one.
void FlyUp(BaseMapObjectBehaviour* over, const std::string& text) {
    MapObjectsManager* registry = MapObjectsManager::Singleton();
    if (registry && over) registry->InstateFlying(text, over->gameObject(), FLYUP_FONT_SIZE);
}

// Refreshes the inventory from the server, then runs `open` (after the reply or its time-out).
void AfterInventory(std::function<void()> open) {
    if (StoragesManager* storages = StoragesManager::Singleton())
        storages->UpdateData(std::move(open));
    else
        open();
}

int PlayerLevel() {
    const ProfileManager* profile = ProfileManager::Singleton();
    return profile ? profile->level() : 1;
}

// --- land patches and feature unlocks ------------------------------------------------------------

constexpr float LAND_UNLOCK_DELAY = 0.4f;

// The localized text of a key, or an empty text when the table has none for it.
std::string TextOrEmpty(const std::string& key) {
    const LocalizationManager* texts = LocalizationManager::Singleton();
    const std::optional<std::string> text = texts ? texts->GetText(key) : std::nullopt;
    return text && *text != LocalizationManager::MissingText(key) ? *text : std::string();
}

// A tap on a locked land patch: the unlock window when the patch borders open land (on any farm;
// a visited farm's patches take no taps at all), else, on the own farm, the note that the land
// cannot be bought yet. What the tap reached is returned.
std::string ClickGrass(HudUIBehaviour& hud, engine::GameObject* tapped, const BaseMapObjectBehaviour* object,
                       bool visiting) {
    GrassBehaviour* grass = OnParent<GrassBehaviour>(tapped);
    UIManager* ui = UIManager::Singleton();
    UnlockUIBehaviour* window = ui ? ui->unlockUI.Get() : nullptr;
    if (grass != nullptr && object != nullptr && grass->canBeUnlocked() && !(window && window->isActive())) {
        const MainManager* main = MainManager::Singleton();
        const GrassBehaviour::Info* land = main ? main->tables().lands_info.Find(static_cast<int>(
                                                      object->map_id - MapObjectsManager::MAP_ID_GRASS))
                                                : nullptr;
        if (land == nullptr) {
            engine::Log::Warning("HudUIBehaviour: land ", object->map_id, " has no land record; not offered");
            return "nothing: no land record";
        }
        if (window == nullptr) {
            engine::Log::Info("HudUIBehaviour: the unlock window is not in the scene yet");
            return "land unlock";
        }
        const std::uint64_t mapId = object->map_id;
        engine::Ref<HudUIBehaviour> self(&hud);
        window->grassBehaviour = grass;
        window->Set(
            land->unlock,
            [self, mapId](bool bought) {
                // The window's hide comes first; the patch opens a moment later.
                HudUIBehaviour* h = self.Get();
                auto unlock = [mapId, bought] {
                    if (MapObjectsManager* registry = MapObjectsManager::Singleton())
                        registry->Unlock(mapId, false, bought);
                };
                if (h != nullptr && h->gameObject()->activeInHierarchy())
                    h->StartCoroutine(MainManager::DelayedInvoke(unlock, LAND_UNLOCK_DELAY), "LandUnlock");
                else
                    unlock();
            },
            {}, land->title, UIText("UNLOCK_TERRITORY_DESC"), UIText("UNLOCK_TERRITORY_BUTTON"));
        ShowWindow(ui->unlockUI, "unlock");
        return "land unlock";
    }
    if (visiting) return "nothing";
    MessageDialogUIBehaviour* dialog = ui ? ui->messageDialogUI.Get() : nullptr;
    if (dialog == nullptr) return "unavailable land";
    if (IsActive(ui->messageDialogUI)) return "nothing: the message dialog is open";
    dialog->SetBase(UIText("UNAVAILABLE_TERRITORY_TITLE"), UIText("UNAVAILABLE_TERRITORY_DESC"), "", "", "",
                    {}, {}, {}, {}, false, nullptr, "", true, DIALOG_FONT_SIZE, false);
    ShowWindow(ui->messageDialogUI, "message");
    return "unavailable land";
}

// The unlock window for a locked out-of-map feature: its requirements, its name as header and its
// own description (empty when the texts have none); confirming unlocks it at once.
std::string ShowFeatureUnlock(const BaseMapObjectBehaviour& object, const records::UnlockInfo& unlock,
                              const char* button) {
    UIManager* ui = UIManager::Singleton();
    UnlockUIBehaviour* window = ui ? ui->unlockUI.Get() : nullptr;
    if (window == nullptr) {
        engine::Log::Info("HudUIBehaviour: the unlock window is not in the scene yet");
        return "unlock window";
    }
    if (window->isActive()) return "nothing: the unlock window is open";
    const std::uint64_t mapId = object.map_id;
    window->grassBehaviour = {};
    window->Set(
        unlock,
        [mapId](bool bought) {
            if (MapObjectsManager* registry = MapObjectsManager::Singleton())
                registry->Unlock(mapId, false, bought);
        },
        {}, UIText(object.name_id), TextOrEmpty("UNLOCK_DESCRIPTION_" + object.name_id), UIText(button));
    ShowWindow(ui->unlockUI, "unlock");
    return "unlock window";
}

}  // namespace

bool HudUIBehaviour::SelectedBuilding(std::string_view nameType) {
    return nameType != "agro" && nameType != "material" && nameType != "recipe" && nameType != "harvest";
}

LocalizationManager* HudUIBehaviour::localization() const {
    return LocalizationManager::Singleton();
}

void HudUIBehaviour::Reached(std::string_view tag, const BaseMapObjectBehaviour* object,
                             std::string_view what) {
    lastTapAction = std::string(tag) + ": " + std::string(what);
    engine::Log::Debug("HudUIBehaviour: ", object ? object->name_id : std::string("-"), " (",
                       object ? object->map_id : 0, ") ", lastTapAction);
}

// --- per frame -----------------------------------------------------------------------------------

void HudUIBehaviour::PostUpdate() {
    CameraManager* camera = CameraManager::Singleton();
    if (camera != nullptr && camera->isClick()) {
        const engine::Collider2D* collider = camera->hit.collider.Get();
        engine::GameObject* tapped =
            camera->isPointerOverUI || collider == nullptr ? nullptr : collider->gameObject();
        if (!camera->isPointerOverUI)
            ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = nullptr;
        lastClickTag = tapped ? tapped->tag : std::string();
        ++clicks;
        if (m_SelectedNameId) {
            SetClickSelected(tapped);
        } else {
            SetClickDefault(tapped);
            // The item menu opens over the same object, or closes.
            if (RadialUIBehaviour* radial = radialUIBehaviour.Get()) radial->SetClick(tapped);
        }
    }

    // The back key asks whether to leave, when no window is queued or shown and no tutorial runs.
    if (engine::Input::backKeyReleased()) {
        UIManager* ui = UIManager::Singleton();
        MessageDialogUIBehaviour* dialog = ui ? ui->messageDialogUI.Get() : nullptr;
        if (ui && ui->isInitialized() && ui->emptyAndNotShowing() && !Tutorial()) {
            if (dialog == nullptr) {
                engine::Log::Warning("HudUIBehaviour: no message dialog for the back key");
            } else {
                dialog->SetBase(
                    UIText("CLOSE_GAME_WINDOW_TITLE"), UIText("CLOSE_GAME_WINDOW_DESC"),
                    UIText("CLOSE_GAME_WINDOW_OK_BUTTON"), UIText("CLOSE_GAME_WINDOW_CANCEL_BUTTON"), "",
                    [] { MainManager::QuitGame(); }, {}, {}, {}, true, nullptr, "", true, DIALOG_FONT_SIZE,
                    false);
                ui->Show(UIManager::NameOf(ui->messageDialogUI));
            }
        }
    }

    // The build-progress badges follow their buildings.
    UpdatePositionsProductionBuildProgressUI();

    // The idle hint: after the configured seconds without a touch the quest button stirs once.
    const MainManager* main = MainManager::Singleton();
    const int interval = main ? main->settings.quest_button_sleep_user_animation_interval : 0;
    if (camera != nullptr && interval >= 1) {
        const double now = ServerNow();
        if (now > camera->lastTouchTime + interval) {
            camera->lastTouchTime = now;
            StartQuestButtonAnimation(QUEST_BUTTON_SLEEP_CLIP);
        }
    }
}

// --- the plain tap -------------------------------------------------------------------------------

void HudUIBehaviour::SetClickDefault(engine::GameObject* tapped) {
    if (tapped == nullptr) return;
    // Every tap closes the fishing speed-up pop-up (a cooling spot's tap opens it again).
    if (SpeedUpUIBehaviour* popup = speedUpUI.Get()) popup->SetFishingSpotBehaviour(nullptr);
    BaseMapObjectBehaviour* object = MapObjectOf(tapped);
    if (object != nullptr &&
        std::find(m_HelpMapIds.begin(), m_HelpMapIds.end(), object->map_id) != m_HelpMapIds.end()) {
        Reached(tapped->tag, object, "left to the help avatar");
        return;
    }
    const std::string& tag = tapped->tag;
    const bool visiting = IsVisiting();
    UIManager* ui = UIManager::Singleton();

    if (tag == "Field") {
        FieldBehaviour* field = FieldBehaviour::Of(tapped);
        if (field == nullptr || !field->canPlant()) return Reached(tag, object, "nothing");
        if (visiting) {
            // A guest fertilizes an empty field once, for one help energy.
            if (field->fertilized()) return Reached(tag, object, "nothing: already fertilized");
            MainManager* main = MainManager::Singleton();
            if (main == nullptr || !main->TryUse(object, false))
                return Reached(tag, object, "nothing: no help energy");
            field->Fertilize(nullptr);
            return Reached(tag, object, "fertilize with a friend's help");
        }
        if (ui && IsActive(ui->shopUI)) return Reached(tag, object, "nothing: the shop is open");
        if (ui) ShowWindow(ui->shopUI, "shop");
        return Reached(tag, object, "shop");
    }
    if (tag == "Storage") {
        if (visiting) return Reached(tag, object, "nothing");
        StorageUIBehaviour* window = ui ? ui->storageUI.Get() : nullptr;
        // The building component sits on the tapped picture or above it.
        StorageBehaviour* building = tapped->GetComponentInParent<StorageBehaviour>();
        if (window != nullptr && building != nullptr)
            window->Show(building);
        else
            engine::Log::Info(
                "HudUIBehaviour: the storage window or the building's storage is not in the scene");
        return Reached(tag, object, "storage window");
    }
    if (tag == "Chest") {
        if (visiting) return Reached(tag, object, "nothing");
        if (MapObjectsManager* registry = MapObjectsManager::Singleton(); registry && object)
            registry->Open(object->map_id, false);
        return Reached(tag, object, "open chest");
    }
    if (tag == "Grass") return Reached(tag, object, ClickGrass(*this, tapped, object, visiting));
    if (tag == "Production") {
        if (visiting) return Reached(tag, object, "nothing");
        return ClickProduction(tapped, object);
    }
    if (tag == "AutoBuilding") {
        // canCollect is false on another farm, while moving and while a collection is out.
        AutoBuildingBehaviour* building = OnParent<AutoBuildingBehaviour>(tapped);
        if (building == nullptr || !building->canCollect()) return Reached(tag, object, "nothing");
        building->Collect();
        return Reached(tag, object, "collect");
    }
    if (tag == "AnimalHouse") {
        if (visiting) return Reached(tag, object, "nothing");
        AnimalHouseBehaviour* house = OnParent<AnimalHouseBehaviour>(tapped);
        AnimalHouseUIBehaviour* window = ui ? ui->animalHouseUI.Get() : nullptr;
        if (house == nullptr || window == nullptr) return Reached(tag, object, "nothing: no house or window");
        window->Set(house);
        ShowWindow(ui->animalHouseUI, "animal house");
        return Reached(tag, object, "animal house window");
    }
    if (tag == "Visitor") {
        AfterInventory([] {
            UIManager* ui = UIManager::Singleton();
            if (ui) ShowWindow(ui->visitorUI, "visitor");
        });
        return Reached(tag, object, "visitor window after the inventory refresh");
    }
    if (tag == "Outmap") return ClickOutmap(tapped);
    Reached(tag, object, "nothing");
}

void HudUIBehaviour::ClickProduction(engine::GameObject* tapped, BaseMapObjectBehaviour* object) {
    ProductionBehaviour* production = OnParent<ProductionBehaviour>(tapped);
    if (production != nullptr && !production->isCompleted()) {
        // Under construction: its badge offers the speed-up; a construction whose time is over is
        // finished at once, for free.
        ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = production;
        if (ServerNow() >= production->buildCompletedTime()) {
            production->CompleteByRuby();
            return Reached(tapped->tag, object, "construction finished");
        }
        return Reached(tapped->tag, object, "construction badge");
    }
    // Finished products are collected first; otherwise the production window opens after the
    // inventory refresh.
    BaseProductionBehaviour* collecting = OnParent<BaseProductionBehaviour>(tapped);
    if (collecting != nullptr && collecting->TryCollect(-1, true))
        return Reached(tapped->tag, object, "collect");
    const engine::Ref<BaseProductionBehaviour> queue(collecting);
    AfterInventory([queue] {
        if (ProductionBehaviour::OpenProductionWindow(queue.Get())) return;
        UIManager* ui = UIManager::Singleton();
        ProductionUIBehaviour* window = ui ? ui->productionUI.Get() : nullptr;
        if (window != nullptr && queue.Get() != nullptr)
            window->SetBaseProductionBehaviour(queue.Get());  // it shows itself
        else if (ui)
            ShowWindow(ui->productionUI, "production");
    });
    Reached(tapped->tag, object, "production window after the inventory refresh");
}

void HudUIBehaviour::ClickOutmap(engine::GameObject* tapped) {
    BaseMapObjectBehaviour* object = MapObjectOf(tapped, true);
    const std::string tag = tapped->tag;
    if (object == nullptr) return Reached(tag, nullptr, "nothing");
    const std::string& n = object->name_id;
    const MainManager* main = MainManager::Singleton();
    MapObjectsManager* registry = MapObjectsManager::Singleton();
    const records::UnlockInfo* unlock = main ? main->OutmapUnlockInfo(n) : nullptr;
    UIManager* ui = UIManager::Singleton();

    if (IsVisiting()) {
        if (n == "outmap_market_stand") {
            AfterInventory([] {
                UIManager* ui = UIManager::Singleton();
                if (ui) ShowWindow(ui->marketStandPlayerUI, "visited market stand");
            });
            return Reached(tag, object, "visited market stand");
        }
        if (n == "outmap_ship_orders") return Reached(tag, object, "ship orders of the visited farm");
        return Reached(tag, object, "nothing");
    }

    const bool isMine = n == "outmap_mine";
    int lvl = 1;
    bool needsUnlock = false;
    bool spot = false;
    if (unlock != nullptr) {
        lvl = unlock->lvl;
        // A prerequisite building still locked is named before anything else.
        const std::vector<std::uint64_t> pending =
            registry ? registry->NeedUnlock(unlock->unlocks) : unlock->unlocks;
        if (!pending.empty()) {
            const std::string* first = MapObjectsManager::GetOutmapNameId(pending.front());
            FlyUp(object, UIText("MAP_OBJECT_FLYUP_UNLOCK", UIText(first ? *first : std::string())));
            return Reached(tag, object, "prerequisite locked");
        }
        spot = registry && registry->fishingSpotBehaviours.count(object->map_id) > 0 &&
               registry->fishingSpotBehaviours.at(object->map_id).Get() != nullptr;
        needsUnlock = !unlock->items.empty() && !(registry && registry->IsUnlocked(object->map_id));
    }
    if (needsUnlock && !isMine && !spot)
        return Reached(tag, object, ShowFeatureUnlock(*object, *unlock, "UNLOCK_FEATURE_BUTTON"));
    const bool levelLow = PlayerLevel() < lvl;
    if (levelLow && n != "outmap_global_event") {
        FlyUp(object, UIText("MAP_OBJECT_FLYUP_BLOCK_BY_LEVEL", lvl));
        return Reached(tag, object, "level too low");
    }
    if (spot) {
        FishingSpotBehaviour* fishing = registry->fishingSpotBehaviours.at(object->map_id).Get();
        if (needsUnlock) {
            // A locked spot opens its own unlock dialog; its unlock opens the spot at once.
            UnlockFishingSpotUIBehaviour* dialog = ui ? ui->unlockFishingSpotUI.Get() : nullptr;
            if (dialog == nullptr) {
                engine::Log::Warning("HudUIBehaviour: no fishing spot unlock dialog in the scene");
                return Reached(tag, object, "nothing: no fishing spot unlock dialog");
            }
            const std::uint64_t id = object->map_id;
            dialog->Set(fishing, [id](bool bought) {
                if (MapObjectsManager* map = MapObjectsManager::Singleton()) map->Unlock(id, false, bought);
            });
            ShowWindow(ui->unlockFishingSpotUI, "fishing spot unlock");
            return Reached(tag, object, "fishing spot unlock window");
        }
        if (fishing->canSpeedUp()) {
            if (SpeedUpUIBehaviour* popup = speedUpUI.Get()) popup->SetFishingSpotBehaviour(fishing);
            return Reached(tag, object, "fishing spot speed-up");
        }
        return Reached(tag, object, "nothing");
    }
    if (needsUnlock && isMine) {
        const std::string what = ShowFeatureUnlock(*object, *unlock, "CONSTRUCTION_WINDOW_BUTTON_CONSTRUCT");
        return Reached(tag, object, what == "unlock window" ? "construction window" : what);
    }

    // The buildings that open a window at once, and those that refresh the inventory first.
    struct Opens {
        const char* name_id;
        std::function<void(UIManager&)> show;
        bool refreshFirst;
    };
    const Opens opens[] = {
        {"outmap_animals_fair", [](UIManager& u) { ShowWindow(u.animalsFairUI, "animals fair"); }, false},
        {"outmap_chef", [](UIManager& u) { ShowWindow(u.chefUI, "chef"); }, true},
        {"outmap_market_stand", [](UIManager& u) { ShowWindow(u.marketStandLeftUI, "market stand"); }, true},
        {"outmap_newspaper", [](UIManager& u) { ShowWindow(u.newspaperUI, "newspaper"); }, false},
        {"outmap_helicopter_flags", [](UIManager& u) { ShowWindow(u.helicopterFlagCountUI, "flags"); },
         false},
        {"outmap_achievements", [](UIManager& u) { ShowWindow(u.achievementsUI, "achievements"); }, false},
        {"outmap_salesman", [](UIManager& u) { ShowWindow(u.salesmanUI, "salesman"); }, false},
        {"outmap_leaderboard", [](UIManager& u) { ShowWindow(u.LeaderboardUI, "leaderboard"); }, false},
        {"outmap_parcel", [](UIManager& u) { ShowWindow(u.parcelOpenUI, "parcel"); }, false},
        {"outmap_fishing", [](UIManager& u) { ShowWindow(u.fishingUI, "fishing"); }, false},
    };
    for (const Opens& o : opens) {
        if (n != o.name_id) continue;
        if (o.refreshFirst) {
            AfterInventory([show = o.show] {
                if (UIManager* u = UIManager::Singleton()) show(*u);
            });
        } else if (ui != nullptr) {
            o.show(*ui);
        }
        return Reached(tag, object, std::string(n) + " window");
    }
    if (n == "outmap_fisherman_box") return ClickFishermanBox(tapped, object);
    // The buildings whose own component decides (orders, events, co-op, the wheel).
    static const char* const DECIDE_THEMSELVES[] = {
        "outmap_coop_event", "outmap_fortune_wheel",   "outmap_global_event",
        "outmap_truck",      "outmap_orders_board",    "outmap_ship_orders",
        "outmap_helicopter", "outmap_round_the_world", "outmap_coop_house"};
    for (const char* own : DECIDE_THEMSELVES)
        if (n == own) return Reached(tag, object, std::string(n) + " handler");
    Reached(tag, object, "nothing");
}

void HudUIBehaviour::ClickFishermanBox(engine::GameObject* tapped, BaseMapObjectBehaviour* object) {
    const std::string& tag = tapped->tag;
    const MapObjectsManager* registry = MapObjectsManager::Singleton();
    // A locked box offers nothing beyond its unlock.
    if (registry == nullptr || !registry->IsUnlocked(MapObjectsManager::MAP_ID_FISHERMAN_BOX))
        return Reached(tag, object, "nothing: the fisherman box is locked");
    BaseProductionBehaviour* queue = OnParent<BaseProductionBehaviour>(tapped);
    if (queue == nullptr) return Reached(tag, object, "nothing: the fisherman box has no queue");
    if (queue->TryCollect(-1, true)) return Reached(tag, object, "collect");
    // The box's window opens at once; its goods come from fishing, not from the storages.
    if (!ProductionBehaviour::OpenProductionWindow(queue)) {
        UIManager* ui = UIManager::Singleton();
        if (ProductionUIBehaviour* window = ui ? ui->productionUI.Get() : nullptr)
            window->SetBaseProductionBehaviour(queue);  // it shows itself
        else if (ui)
            ShowWindow(ui->productionUI, "production");
    }
    Reached(tag, object, "fisherman box window");
}

// --- the carried item ----------------------------------------------------------------------------

void HudUIBehaviour::SetClickSelected(engine::GameObject* under) {
    if (under == nullptr || !m_SelectedNameId) return;
    BaseMapObjectBehaviour* object = MapObjectOf(under);
    if (object != nullptr &&
        std::find(m_HelpMapIds.begin(), m_HelpMapIds.end(), object->map_id) != m_HelpMapIds.end()) {
        Reached(under->tag, object, "left to the help avatar");
        return;
    }
    CameraManager* camera = CameraManager::Singleton();
    const std::string tag = under->tag;
    const std::string item = *m_SelectedNameId;
    // A swipe acts only on objects of the tag of the first object it acted on.
    const bool bound = camera == nullptr || camera->sliceTag.empty() || camera->sliceTag == tag;

    if (tag == "Tree") return ClickSelectedTree(under, object, bound);
    if (camera != nullptr && camera->slice() == Slice::Collect) {
        if (tag == "Field" && bound) return CollectField(under, object);
        return Reached(tag, object, "nothing");
    }
    if (tag == "Field") return CarryOntoField(under, object, item, bound);
    if (tag == "Animal") {
        // Animals are fed one at a time; the checks come before any change.
        AnimalBehaviour* kind = OnParent<AnimalBehaviour>(under);
        BaseAnimalBehaviour* animal = kind ? kind->baseAnimalBehaviour.Get() : nullptr;
        if (animal == nullptr) return Reached(tag, object, "nothing");
        ProfileManager* profile = ProfileManager::Singleton();
        if (item == "material_speedfeed") {
            if (!animal->canSpeedUp()) return Reached(tag, object, "nothing");
            if (profile == nullptr || !profile->HasPlaces(animal->drops(), true))
                return Reached(tag, object, "storage full");
            if (!profile->TryTakeItem(item, 1, true)) return Reached(tag, object, "no speed feed");
            animal->SpeedUp(nullptr);
            return Reached(tag, object, "speed up");
        }
        if (item != animal->food().name_id || !animal->canFeed()) return Reached(tag, object, "nothing");
        MainManager* main = MainManager::Singleton();
        if (main == nullptr || !main->TryUse(object, false)) return Reached(tag, object, "no help energy");
        if (!IsVisiting()) {
            if (profile == nullptr || !profile->HasPlaces(animal->drops(), true))
                return Reached(tag, object, "storage full");
            if (!profile->TryTakeItem(animal->food().item(), true)) return Reached(tag, object, "no food");
        }
        animal->Feed();
        return Reached(tag, object, "feed with " + item);
    }
    if (tag == "RareAnimal") {
        // No help energy and no room test; nothing on a visited farm, whose rare animals are
        // never fed (a speed-feeding there would spend the guest's item on the owner's animal).
        RareAnimalBehaviour* rare = OnParent<RareAnimalBehaviour>(under);
        BaseAnimalBehaviour* animal = rare ? rare->baseAnimalBehaviour() : nullptr;
        if (animal == nullptr || IsVisiting()) return Reached(tag, object, "nothing");
        ProfileManager* profile = ProfileManager::Singleton();
        if (item == "material_speedfeed") {
            if (!animal->canSpeedUp()) return Reached(tag, object, "nothing");
            if (profile == nullptr || !profile->TryTakeItem(item, 1, true))
                return Reached(tag, object, "no speed feed");
            animal->SpeedUp(nullptr);
            return Reached(tag, object, "speed up");
        }
        if (item != animal->food().name_id || !animal->canFeed()) return Reached(tag, object, "nothing");
        if (profile == nullptr || !profile->TryTakeItem(animal->food().item(), true))
            return Reached(tag, object, "no food");
        animal->Feed();
        return Reached(tag, object, "feed with " + item);
    }
    if (tag == "Hurdle") {
        // Only the kind's first remove item clears it, and it is taken before the hurdle goes.
        const HurdleBehaviour* hurdle = OnParent<HurdleBehaviour>(under);
        const records::Item* tool = hurdle ? hurdle->removeItem() : nullptr;
        if (tool == nullptr || tool->name_id != item || object == nullptr)
            return Reached(tag, object, "nothing");
        ProfileManager* profile = ProfileManager::Singleton();
        if (profile == nullptr || !profile->TryTakeItem(*tool, true))
            return Reached(tag, object, "clear refused: " + item + " not held");
        if (MapObjectsManager* registry = MapObjectsManager::Singleton())
            registry->Remove(object->map_id, false);
        return Reached(tag, object, "clear with " + item);
    }
    Reached(tag, object, "nothing");
}

void HudUIBehaviour::ClickSelectedTree(engine::GameObject* under, BaseMapObjectBehaviour* object,
                                       bool bound) {
    const std::string& tag = under->tag;
    const std::string item = m_SelectedNameId.value_or(std::string());
    TreeBehaviour* tree = OnParent<TreeBehaviour>(under);
    CameraManager* camera = CameraManager::Singleton();
    ProfileManager* profile = ProfileManager::Singleton();
    MainManager* main = MainManager::Singleton();
    const bool visiting = IsVisiting();
    if (tree == nullptr) return Reached(tag, object, "nothing");

    // A harvest swipe: help energy on a visited farm, room for the goods on the own one.
    if (camera != nullptr && camera->slice() == Slice::Collect) {
        if (!bound || !tree->canHarvest()) return Reached(tag, object, "nothing");
        if (main != nullptr && !main->TryUse(object, false)) return Reached(tag, object, "harvest refused");
        if (!visiting && profile != nullptr && !profile->HasPlaces(tree->drops(), true))
            return Reached(tag, object, "harvest refused: no room");
        tree->Collect(nullptr);
        camera->sliceTag = tag;
        return Reached(tag, object, "harvest");
    }
    // Speed-up and fertilizer take one item each; no help energy, also on a visited farm.
    if ((item == "material_fertilizer" || item == "material_speedgrow") && bound) {
        const bool fertilizer = item == "material_fertilizer";
        const char* what = fertilizer ? "fertilize" : "speed up";
        if (!(fertilizer ? tree->canFertilize() : tree->canSpeedUp())) return Reached(tag, object, "nothing");
        if (profile == nullptr || !profile->TryTakeItem(item, 1, true))
            return Reached(tag, object, std::string(what) + " refused: none held");
        if (fertilizer)
            tree->Fertilize(nullptr);
        else
            tree->SpeedUp(nullptr);
        if (camera != nullptr) camera->sliceTag = tag;
        return Reached(tag, object, what);
    }
    if (item == "recipe_axe") {
        // On a visited farm only a tree whose owner asked for help, with no axe and no energy; on
        // the own farm a withered tree no friend has chopped, for one axe. The axe is dropped after
        // every use, whether or not the tree was chopped.
        bool chopped = false;
        if (visiting) {
            chopped = tree->canChop() && main != nullptr && main->TryUse(object, true);
        } else {
            chopped = tree->isWithered() && tree->helperUid.empty() && profile != nullptr &&
                      profile->TryTakeItem(item, 1, true);
        }
        if (chopped) tree->Chop(nullptr);
        Reached(tag, object, chopped ? "chop" : "chop refused");
        SetSelectedNameId(std::nullopt);
        return;
    }
    Reached(tag, object, "nothing");
}

// --- the carried item on a field -------------------------------------------------------------

void HudUIBehaviour::CollectField(engine::GameObject* under, BaseMapObjectBehaviour* object) {
    const std::string& tag = under->tag;
    FieldBehaviour* field = FieldBehaviour::Of(under);
    if (field == nullptr || !field->canHarvest()) return Reached(tag, object, "nothing: not ripe");
    MainManager* main = MainManager::Singleton();
    if (main == nullptr || !main->TryUse(object, false))
        return Reached(tag, object, "nothing: no help energy");
    // On the own farm the crop must fit the silo; the extra drops are not counted.
    if (!IsVisiting()) {
        const ProfileManager* profile = ProfileManager::Singleton();
        if (profile != nullptr && !profile->HasPlaces(field->drops(), true))
            return Reached(tag, object, "nothing: the storage is full");
    }
    field->Collect(nullptr);
    if (CameraManager* camera = CameraManager::Singleton()) camera->sliceTag = tag;
    Reached(tag, object, "harvest");
}

void HudUIBehaviour::CarryOntoField(engine::GameObject* under, BaseMapObjectBehaviour* object,
                                    const std::string& item, bool bound) {
    const std::string& tag = under->tag;
    FieldBehaviour* field = FieldBehaviour::Of(under);
    CameraManager* camera = CameraManager::Singleton();
    if (field == nullptr) return Reached(tag, object, "nothing");
    ProfileManager* profile = ProfileManager::Singleton();
    if ((item == MATERIAL_FERTILIZER || item == MATERIAL_SPEEDGROW) && bound) {
        const bool fertilizer = item == MATERIAL_FERTILIZER;
        if (!(fertilizer ? field->canFertilize() : field->canSpeedUp()))
            return Reached(tag, object, "nothing: no growing crop");
        if (profile == nullptr || !profile->TryTakeItem(item, 1, true))
            return Reached(tag, object, "nothing: no " + item);
        fertilizer ? field->Fertilize(nullptr) : field->SpeedUp(nullptr);
        if (camera != nullptr) camera->sliceTag = tag;
        return Reached(tag, object, fertilizer ? "fertilize" : "speed up");
    }
    if (m_SelectedNameType != "agro" || !field->canPlant()) return Reached(tag, object, "nothing");
    StoreManager* store = StoreManager::Singleton();
    if (store == nullptr) return Reached(tag, object, "nothing: no shop");
    // A seed that cannot be paid is not planted (it would leave the wallet below zero and the
    // server would refuse the planting); the seed is dropped.
    if (!store->CanBuy(item).empty()) {
        SetSelectedNameId(std::nullopt);
        return Reached(tag, object, "nothing: " + item + " cannot be paid");
    }
    field->Plant(item, 0, "", "", 0);
    store->Buy(item, field->mapObjectBehaviour(), {}, false);
    Reached(tag, object, "plant " + item);
    // A planting that completes a planting task ends the swipe; the last affordable seed is
    // dropped.
    QuestsManager* quests = QuestsManager::Singleton();
    if (quests != nullptr && quests->BreakPlanting(item) && camera != nullptr) camera->PointerUpHandler();
    if (m_SelectedNameId && !store->CanBuy(item).empty()) SetSelectedNameId(std::nullopt);
}

void HudUIBehaviour::SetSelectedNameId(std::optional<std::string> value) {
    Record("selectedNameId " + value.value_or("none"));
    MapObjectsManager* registry = MapObjectsManager::Singleton();
    CursorUIBehaviour* cursor = cursorUIBehaviour.Get();
    // The carried item is dropped: an unplaced building leaves the map, an item the cursor.
    if (m_SelectedNameId) {
        if (SelectedBuilding(m_SelectedNameType.value_or(std::string()))) {
            if (registry) registry->RemoveNew();
        } else if (cursor) {
            cursor->SetSelectedNameId(std::nullopt);
        }
    }
    std::optional<std::string> type;
    if (value) {
        type = MainManager::GetNameType(*value);
        if (SelectedBuilding(*type)) {
            if (registry) registry->InstantiateNew(*value, *type);
        } else if (cursor) {
            cursor->SetSelectedNameId(value);
        }
        if (RadialUIBehaviour* radial = radialUIBehaviour.Get()) radial->SetClick(nullptr);
        ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = nullptr;
    }
    m_SelectedNameType = std::move(type);
    m_SelectedNameId = std::move(value);
}

}  // namespace farm
