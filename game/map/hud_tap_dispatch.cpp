// The tap dispatch of the HUD: what a plain tap on the farm opens or does, what a carried item
// does to the object under the finger, the carried item itself, the back key and the idle hint.
//
// Every branch ends in a window opened by name, in an operation of the tapped object's own
// component, in a floating text over the object, or in nothing. The tags of the kinds built above
// the map (fields, trees, animals, storages, production buildings, ...) are answered by the
// farming's port (game/map/farming_port.h), in the same place of the order; the out-of-map
// buildings whose owners sit above the map ask those owners through their ports. The kinds and
// windows that are still stand-ins are reached by name or through their ports: the branch is
// taken, logged and recorded in lastTapAction, and the stand-in records what it was asked.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/port.h"
#include "engine/render/collider.h"
#include "engine/ui/rect_transform.h"
#include "game/core/catalogue.h"
#include "game/core/farm_state.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/tutorial_face.h"
#include "game/map/air_balloon_port.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/coop_event_port.h"
#include "game/map/coop_house_port.h"
#include "game/map/cursor_ui_behaviour.h"
#include "game/map/farming_port.h"
#include "game/map/fortune_wheel_port.h"
#include "game/map/global_event_port.h"
#include "game/map/grass_behaviour.h"
#include "game/map/helicopter_port.h"
#include "game/map/hud_lookups.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/hurdle_behaviour.h"
#include "game/map/inventory_port.h"
#include "game/map/map_objects_manager.h"
#include "game/map/order_board_port.h"
#include "game/map/outmap_object.h"
#include "game/map/outmap_unlock_port.h"
#include "game/map/own_stand_port.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/map/ship_port.h"
#include "game/map/truck_port.h"
#include "game/map/tutorial_steps_port.h"
#include "game/map/unlock_window_port.h"
#include "game/map/visited_stand_port.h"
#include "game/net/www_manager.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {

using hud::AmongParentsChildren;
using hud::IsActive;
using hud::ShowWindow;

constexpr int FLYUP_FONT_SIZE = 42;
constexpr int DIALOG_FONT_SIZE = MessageDialogUIBehaviour::DEFAULT_DESC_FONT_SIZE;
constexpr const char* QUEST_BUTTON_SLEEP_CLIP = "hud_ui_quests_button_sleep_user";

bool Tutorial() {
    const TutorialFace* tutorial = TutorialFace::Singleton();
    return tutorial && tutorial->m_IsTutorial;
}

// The map object of a tapped collider: the first visual component on the collider's parent or
// below it, else the one on the collider's own object.
BaseMapObjectBehaviour* MapObjectOf(engine::GameObject* tapped, bool includeInactive = false) {
    if (engine::Transform* parent = tapped->transform()->parent())
        return parent->gameObject()->GetComponentInChildren<BaseMapObjectBehaviour>(includeInactive);
    return tapped->GetComponent<BaseMapObjectBehaviour>();
}

// A short floating text over the map object, refused while it already carries one.
void FlyUp(BaseMapObjectBehaviour* over, const std::string& text) {
    MapObjectsManager* registry = MapObjectsManager::Singleton();
    if (registry && over) registry->InstateFlying(text, over->gameObject(), FLYUP_FONT_SIZE);
}

// A fly-up of the text of `key` (with its arguments); what the tap reached is named by the key.
template <class... A>
std::string FlyUpOf(BaseMapObjectBehaviour* over, const char* key, const A&... args) {
    FlyUp(over, UIText(key, args...));
    return std::string("fly-up ") + key;
}

// Refreshes the inventory from the server, then runs `open` (after the reply or its time-out).
void AfterInventory(std::function<void()> open) {
    if (!engine::Port<InventoryPort>::Get().RefreshInventory(open)) open();
}

void ClearConstructionSelection() {
    engine::Port<FarmingPort>::Get().ClearConstructionSelection();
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
    GrassBehaviour* grass = AmongParentsChildren<GrassBehaviour>(tapped);
    UIManager* ui = UIManager::Singleton();
    UnlockWindowPort& window = engine::Port<UnlockWindowPort>::Get();
    const bool windowActive = window.UnlockWindowActive();
    if (grass != nullptr && object != nullptr && grass->canBeUnlocked() && !windowActive) {
        const MainManager* main = MainManager::Singleton();
        const GrassBehaviour::Info* land = main ? main->tables().lands_info.Find(static_cast<int>(
                                                      object->map_id - MapObjectsManager::MAP_ID_GRASS))
                                                : nullptr;
        if (land == nullptr) {
            engine::Log::Warning("HudUIBehaviour: land ", object->map_id, " has no land record; not offered");
            return "nothing: no land record";
        }
        const std::uint64_t mapId = object->map_id;
        engine::Ref<HudUIBehaviour> self(&hud);
        const bool filled = window.FillUnlockWindow(
            land->unlock, grass,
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
            land->title, UIText("UNLOCK_TERRITORY_DESC"), UIText("UNLOCK_TERRITORY_BUTTON"));
        if (!filled) {
            engine::Log::Info("HudUIBehaviour: the unlock window is not in the scene yet");
            return "land unlock";
        }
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
    UnlockWindowPort* window = engine::Port<UnlockWindowPort>::Find();
    if (ui == nullptr || UIManager::ObjectOf(ui->unlockUI.handle()) == nullptr || window == nullptr) {
        engine::Log::Info("HudUIBehaviour: the unlock window is not in the scene yet");
        return "unlock window";
    }
    if (window->UnlockWindowActive()) return "nothing: the unlock window is open";
    const std::uint64_t mapId = object.map_id;
    window->FillUnlockWindow(
        unlock, nullptr,
        [mapId](bool bought) {
            if (MapObjectsManager* registry = MapObjectsManager::Singleton())
                registry->Unlock(mapId, false, bought);
        },
        UIText(object.name_id), TextOrEmpty("UNLOCK_DESCRIPTION_" + object.name_id), UIText(button));
    ShowWindow(ui->unlockUI, "unlock");
    return "unlock window";
}

// --- the out-of-map buildings whose owners sit above the map --------------------------------------

// AirBalloonOrdersBehaviour::BalloonState and CoopHouseBehaviour::UserRoles, as their ports give them.
constexpr int BALLOON_ACTIVE = 1;
constexpr int BALLOON_HAS_BONUS = 3;
constexpr int BALLOON_WAIT_NEXT_ORDER = 5;
constexpr int COOP_ROLE_OWNER = 1;
constexpr int COOP_ROLE_DEPUTY = 2;

// The co-op event's building: the event's level, then the co-op house, then the event itself and
// the player's co-op are asked for, each with its own fly-up; past them the event's data is loaded
// and its window shown.
std::string TapCoopEvent(BaseMapObjectBehaviour* object) {
    const std::optional<int> level = engine::Port<CoopEventPort>::Get().CoopEventLevel();
    if (level && PlayerLevel() < *level) return FlyUpOf(object, "MAP_OBJECT_FLYUP_BLOCK_BY_LEVEL", *level);
    const MapObjectsManager* registry = MapObjectsManager::Singleton();
    const UnlockableOutmapObject* house =
        registry ? AsOutmap<UnlockableOutmapObject>(registry->coopHouseBehaviour) : nullptr;
    if (house == nullptr || !house->isUnlocked())
        return FlyUpOf(object, "MAP_OBJECT_FLYUP_UNLOCK_COOP_FIRST");
    if (!level) return FlyUpOf(object, "MAP_OBJECT_FLYUP_COOP_EVENT_WAIT_NEXT_EVENT");
    if (!engine::Port<CoopHousePort>::Get().InCoop())
        return FlyUpOf(object, "MAP_OBJECT_FLYUP_COOP_EVENT_WITHOUT_COOP");
    auto show = [] {
        if (UIManager* ui = UIManager::Singleton()) ShowWindow(ui->coopEventUI, "co-op event");
    };
    if (WWWManager* www = WWWManager::Singleton()) {
        www->PreloadCoopEventData(show);
        return "co-op event window after its data";
    }
    show();
    return "co-op event window";
}

// An order place whose vehicle may be back with its reward (the order board's truck, the
// helicopter): the reward is collected; otherwise its window after the inventory refresh, which a
// running tutorial opens only when `opensInTutorial` says so.
template <class W>
std::string CompleteOrOpen(const std::function<bool()>& canComplete, const std::function<void()>& complete,
                           const std::function<bool()>& opensInTutorial, engine::Ref<W> UIManager::*window,
                           const char* what) {
    if (canComplete()) {
        complete();
        return "complete the order";
    }
    if (Tutorial() && !opensInTutorial()) return "nothing: a tutorial runs";
    AfterInventory([window, what] {
        if (UIManager* ui = UIManager::Singleton()) ShowWindow(ui->*window, what);
    });
    return std::string(what) + " window after the inventory refresh";
}

// The ship's pier on the own farm: the window of where the ship is, unless it is open already.
std::string TapShipOrders() {
    UIManager* ui = UIManager::Singleton();
    if (ui == nullptr) return "nothing";
    const bool arrived = engine::Port<ShipPort>::Get().ShipArrived();
    if (arrived ? IsActive(ui->shipOrdersArrivedUI) : IsActive(ui->shipOrdersAwayUI))
        return "nothing: the ship window is open";
    AfterInventory([arrived] {
        UIManager* u = UIManager::Singleton();
        if (u == nullptr) return;
        if (arrived)
            ShowWindow(u->shipOrdersArrivedUI, "arrived ship");
        else
            ShowWindow(u->shipOrdersAwayUI, "ship away");
    });
    return arrived ? "arrived ship window after the inventory refresh"
                   : "ship away window after the inventory refresh";
}

// The ship's pier on a visited farm: only an arrived ship reacts, below the pier's level with a
// fly-up; a neighbour's ship opens its window, anyone else's says that only neighbours help.
std::string TapVisitedShipOrders(BaseMapObjectBehaviour* object, const records::UnlockInfo* unlock) {
    if (!engine::Port<ShipPort>::Get().ShipArrived()) return "nothing: the ship is away";
    const int lvl = unlock ? unlock->lvl : 1;
    if (PlayerLevel() < lvl) return FlyUpOf(object, "MAP_OBJECT_FLYUP_BLOCK_BY_LEVEL", lvl);
    UIManager* ui = UIManager::Singleton();
    if (ui == nullptr) return "nothing";
    const MainManager* main = MainManager::Singleton();
    if (main && main->visiting == MainManager::Visiting::Friend) {
        ShowWindow(ui->shipOrdersArrivedUI, "arrived ship");
        return "arrived ship window";
    }
    MessageDialogUIBehaviour* dialog = ui->messageDialogUI.Get();
    if (dialog == nullptr) return "not a neighbour's ship";
    dialog->SetBase("", UIText("MAP_OBJECT_FLYUP_TEXT_CANT_HELP_TO_NOT_NEIGHBOR"),
                    UIText("NOTIFICATION_WINDOW_BUTTON_OK"), "", "", {}, {}, {}, {}, false, nullptr, "",
                    false, DIALOG_FONT_SIZE, false);
    ShowWindow(ui->messageDialogUI, "message");
    return "not a neighbour's ship";
}

// The air balloon: a bonus brought back is collected; a balloon at the farm opens its window.
std::string TapAirBalloon() {
    AirBalloonPort& balloon = engine::Port<AirBalloonPort>::Get();
    const int state = balloon.BalloonStateNumber();
    if (state == BALLOON_HAS_BONUS) {
        balloon.CollectBalloonBonus();
        return "collect the bonus";
    }
    if (state != BALLOON_ACTIVE && state != BALLOON_WAIT_NEXT_ORDER) return "nothing";
    if (UIManager* ui = UIManager::Singleton()) ShowWindow(ui->airBalloonOrdersArrivedUI, "air balloon");
    return "air balloon window";
}

// The co-op house: its owner and deputies get the co-op's fresh data first.
std::string TapCoopHouse() {
    const CoopHousePort& house = engine::Port<CoopHousePort>::Get();
    auto show = [] {
        if (UIManager* ui = UIManager::Singleton()) ShowWindow(ui->coopUnlockedUIBehaviour, "co-op");
    };
    const int role = house.CoopRole();
    WWWManager* www = WWWManager::Singleton();
    if ((role == COOP_ROLE_OWNER || role == COOP_ROLE_DEPUTY) && www != nullptr) {
        www->preloadCoopData(house.CoopId(), show);
        return "co-op window after the co-op's data";
    }
    show();
    return "co-op window";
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
        if (!camera->isPointerOverUI) ClearConstructionSelection();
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
    FarmingPort& farming = engine::Port<FarmingPort>::Get();
    farming.BeforePlainTap(*this);
    BaseMapObjectBehaviour* object = MapObjectOf(tapped);
    if (object != nullptr &&
        std::find(m_HelpMapIds.begin(), m_HelpMapIds.end(), object->map_id) != m_HelpMapIds.end()) {
        Reached(tapped->tag, object, "left to the help avatar");
        return;
    }
    const std::string& tag = tapped->tag;
    const bool visiting = IsVisiting();

    // The farming's kinds answer their own tags.
    if (farming.PlainTap(*this, tapped, object)) return;
    if (tag == "Chest") {
        if (visiting) return Reached(tag, object, "nothing");
        if (MapObjectsManager* registry = MapObjectsManager::Singleton(); registry && object)
            registry->Open(object->map_id, false);
        return Reached(tag, object, "open chest");
    }
    if (tag == "Grass") return Reached(tag, object, ClickGrass(*this, tapped, object, visiting));
    if (tag == "AutoBuilding") {
        // canCollect is false on another farm, while moving and while a collection is out.
        AutoBuildingBehaviour* building = AmongParentsChildren<AutoBuildingBehaviour>(tapped);
        if (building == nullptr || !building->canCollect()) return Reached(tag, object, "nothing");
        building->Collect();
        return Reached(tag, object, "collect");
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

void HudUIBehaviour::ClickOutmap(engine::GameObject* tapped) {
    BaseMapObjectBehaviour* object = MapObjectOf(tapped, true);
    const std::string tag = tapped->tag;
    if (object == nullptr) return Reached(tag, nullptr, "nothing");
    const std::string& n = object->name_id;
    MapObjectsManager* registry = MapObjectsManager::Singleton();
    const records::UnlockInfo* unlock = engine::Port<OutmapUnlockPort>::Get().OutmapUnlockInfo(n);
    UIManager* ui = UIManager::Singleton();

    if (IsVisiting()) {
        if (n == "outmap_market_stand") {
            engine::Port<VisitedStandPort>::Get().VisitedStandOpening();
            AfterInventory([] {
                UIManager* ui = UIManager::Singleton();
                if (ui) ShowWindow(ui->marketStandPlayerUI, "visited market stand");
            });
            return Reached(tag, object, "visited market stand");
        }
        if (n == "outmap_ship_orders") return Reached(tag, object, TapVisitedShipOrders(object, unlock));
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
        spot = engine::Port<FarmingPort>::Get().IsFishingSpot(object->map_id);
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
        if (!engine::Port<FarmingPort>::Get().TapFishingSpot(*this, tapped, object, needsUnlock))
            Reached(tag, object, "nothing");
        return;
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
        if (n == "outmap_market_stand") engine::Port<OwnStandPort>::Get().OwnStandOpening();
        if (o.refreshFirst) {
            AfterInventory([show = o.show] {
                if (UIManager* u = UIManager::Singleton()) show(*u);
            });
        } else if (ui != nullptr) {
            o.show(*ui);
        }
        return Reached(tag, object, std::string(n) + " window");
    }
    if (n == "outmap_fisherman_box") {
        if (!engine::Port<FarmingPort>::Get().TapFishermanBox(*this, tapped, object))
            Reached(tag, object, "nothing: the fisherman box has no queue");
        return;
    }
    // The buildings whose owners decide (orders, events, co-op, the wheel).
    if (n == "outmap_coop_event") return Reached(tag, object, TapCoopEvent(object));
    if (n == "outmap_fortune_wheel") {
        // Only the wheel beside the tapped building takes the tap.
        FortuneWheelPort* wheel = AmongParentsChildren<FortuneWheelPort>(object->gameObject());
        if (wheel != nullptr) wheel->FortuneWheelTap();
        return Reached(tag, object, wheel != nullptr ? "fortune wheel" : "nothing: no fortune wheel");
    }
    if (n == "outmap_global_event") {
        if (GlobalEventPort& event = engine::Port<GlobalEventPort>::Get(); event.GlobalEventRuns()) {
            event.ShowGlobalEvent();
            return Reached(tag, object, "global event window");
        }
        return Reached(tag, object,
                       FlyUpOf(object, levelLow ? "MAP_WINDOW_LOCATION_BLOCK_TEXT"
                                                : "MAP_OBJECT_FLYUP_EVENT_WAIT_NEXT_EVENT"));
    }
    // The order board opens during the main tutorial that waits for it and the salesman's; the
    // helicopter's orders during none.
    if (n == "outmap_truck" || n == "outmap_orders_board")
        return Reached(
            tag, object,
            CompleteOrOpen([] { return engine::Port<TruckPort>::Get().TruckCanComplete(); },
                           [] { engine::Port<OrderBoardPort>::Get().CompleteBoardOrder(); },
                           [] { return engine::Port<TutorialStepsPort>::Get().OrderBoardOpensInTutorial(); },
                           &UIManager::orderBoardUI, "order board"));
    if (n == "outmap_ship_orders") return Reached(tag, object, TapShipOrders());
    if (n == "outmap_helicopter")
        return Reached(
            tag, object,
            CompleteOrOpen([] { return engine::Port<HelicopterPort>::Get().HelicopterCanComplete(); },
                           [] { engine::Port<HelicopterPort>::Get().CompleteHelicopterOrder(); },
                           [] { return false; }, &UIManager::helicopterOrdersUI, "helicopter orders"));
    if (n == "outmap_round_the_world") return Reached(tag, object, TapAirBalloon());
    if (n == "outmap_coop_house") return Reached(tag, object, TapCoopHouse());
    Reached(tag, object, "nothing");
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

    // The farming's kinds answer their own tags; a harvest swipe acts only on trees and fields.
    FarmingPort& farming = engine::Port<FarmingPort>::Get();
    if (tag == "Tree") {
        if (!farming.CarriedTap(*this, under, object, item, bound)) Reached(tag, object, "nothing");
        return;
    }
    if (camera != nullptr && camera->slice() == Slice::Collect) {
        if (!(tag == "Field" && bound && farming.CarriedTap(*this, under, object, item, bound)))
            Reached(tag, object, "nothing");
        return;
    }
    if (farming.CarriedTap(*this, under, object, item, bound)) return;
    if (tag == "Hurdle") {
        // Only the kind's first remove item clears it, and it is taken before the hurdle goes.
        const HurdleBehaviour* hurdle = AmongParentsChildren<HurdleBehaviour>(under);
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
        ClearConstructionSelection();
    }
    m_SelectedNameType = std::move(type);
    m_SelectedNameId = std::move(value);
}

}  // namespace farm
