// The tap dispatch: which branch a plain tap and a carried item take, by the tapped object's tag,
// its state and whether another farm is shown; and the planting tasks that a swipe of seeds
// counts, which end the swipe when one completes.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/http/scripted_http_client.h"
#include "engine/http/url.h"
#include "game/coopevents/coop_event_behaviour.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/farming_hud.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/production_behaviour.h"
#include "game/farming/tree_behaviour.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/cursor_ui_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/orders/air_balloon_orders_behaviour.h"
#include "game/orders/helicopter_behaviour.h"
#include "game/orders/market_stand_left_ui_behaviour.h"
#include "game/orders/market_stand_player_ui_behaviour.h"
#include "game/orders/newspaper_ui_behaviour.h"
#include "game/orders/order_board_behaviour.h"
#include "game/orders/ship_behaviour.h"
#include "game/orders/ship_orders_behaviour.h"
#include "game/orders/truck_behaviour.h"
#include "game/progression/event_ui_behaviour.h"
#include "game/progression/quests_manager.h"
#include "game/progression/tutorial_manager.h"
#include "game/records/map_records.h"
#include "game/shop/outmap_fortune_wheel_behaviour.h"
#include "game/social/coop_house_behaviour.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

using Slice = CameraManager::Slice;

class TapDispatchTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        main = AddDormant<MainManager>("main");
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        registry = managers->AddComponent<MapObjectsManager>();
        hud = managers->AddComponent<HudUIBehaviour>();
        camera = engine::GameObject::Create("Main Camera")->AddComponent<CameraManager>();
        engine::GameObject* cursorObject = engine::GameObject::Create("Cursor");
        hud->cursorUIBehaviour = cursorObject->AddComponent<CursorUIBehaviour>();
    }

    // A map object as its template builds it: a root and a component node with the tag and the
    // visual component; `extra` adds the kind's component to the node.
    engine::GameObject* Object(const std::string& tag, const std::string& nameId, std::uint64_t mapId,
                               const std::function<void(engine::GameObject*)>& extra = {}) {
        engine::GameObject* root = engine::GameObject::Create(nameId);
        engine::GameObject* node = engine::GameObject::Create("object", root->transform());
        node->tag = tag;
        auto* base = node->AddComponent<BaseMapObjectBehaviour>();
        base->name_id = nameId;
        base->map_id = mapId;
        if (extra) extra(node);
        return node;
    }
    static void Field(engine::GameObject* node) { node->AddComponent<FieldBehaviour>(); }
    static void PlantedField(engine::GameObject* node) {
        auto* field = node->AddComponent<FieldBehaviour>();
        field->plant = engine::GameObject::Create("plant", node->transform())->AddComponent<PlantBehaviour>();
    }
    // A tree of three harvests with a ripe fruit.
    static void RipeTree(engine::GameObject* node) {
        auto* tree = node->AddComponent<TreeBehaviour>();
        TreeBehaviour::Info info;
        info.name_id = "tree_apple";
        info.harvests = 3;
        info.time = 3600;
        tree->SetInfo(info);
        tree->Plant(1, 1);
        tree->fruit->Grow(2);
    }
    static void Building(engine::GameObject* node) {
        node->AddComponent<ProductionBehaviour>()->SetCompleted(true);
    }
    static void Producing(engine::GameObject* node) {
        node->AddComponent<AutoBuildingBehaviour>()->produceTs = 2000000000;
    }
    static void UnderConstruction(engine::GameObject* node) {
        node->AddComponent<ProductionBehaviour>()->SetBuildCompletedTime(2000000000);
    }

    std::string Tap(engine::GameObject* tapped) {
        hud->lastTapAction.clear();
        hud->SetClickDefault(tapped);
        return hud->lastTapAction;
    }
    std::string Carry(const std::string& item, engine::GameObject* under, Slice slice = Slice::None,
                      const std::string& sliceTag = "") {
        hud->SetSelectedNameId(item);
        camera->m_Slice = slice;
        camera->sliceTag = sliceTag;
        hud->lastTapAction.clear();
        hud->SetClickSelected(under);
        return hud->lastTapAction;
    }

    MainManager* main = nullptr;
    MapObjectsManager* registry = nullptr;
    HudUIBehaviour* hud = nullptr;
    CameraManager* camera = nullptr;
};

TEST_F(TapDispatchTest, APlainTapTakesTheBranchOfItsTagOnTheOwnFarmAndOnAVisitedOne) {
    using Extra = std::function<void(engine::GameObject*)>;
    struct Row {
        const char* tag;
        const char* nameId;
        Extra extra;
        const char* own;
        const char* visiting;
    };
    const std::vector<Row> rows = {
        // No help energy in this scene: a guest's fertilizing is refused (tests/game/farming).
        {"Field", "field", Field, "Field: shop", "Field: nothing: no help energy"},
        {"Field", "field", PlantedField, "Field: nothing", "Field: nothing"},
        {"Storage", "storage_barn", {}, "Storage: storage window", "Storage: nothing"},
        {"Chest", "chest_0", {}, "Chest: open chest", "Chest: nothing"},
        // A patch that borders no open land: the note on the own farm, nothing on a visited one.
        {"Grass", "grass_9", {}, "Grass: unavailable land", "Grass: nothing"},
        {"Production", "production_bakery", Building,
         "Production: production window after the inventory refresh", "Production: nothing"},
        {"Production", "production_bakery", UnderConstruction, "Production: construction badge",
         "Production: nothing"},
        // A building whose product is not due offers nothing (its collection: mine_e2e_test.cpp).
        {"AutoBuilding", "autobuilding_hive", Producing, "AutoBuilding: nothing", "AutoBuilding: nothing"},
        {"AnimalHouse",
         "animalhouse_pig",
         {},
         "AnimalHouse: nothing: no house or window",
         "AnimalHouse: nothing"},
        {"Visitor",
         "visitor_1",
         {},
         "Visitor: visitor window after the inventory refresh",
         "Visitor: visitor window after the inventory refresh"},
        {"Outmap", "outmap_newspaper", {}, "Outmap: outmap_newspaper window", "Outmap: nothing"},
        {"Outmap",
         "outmap_market_stand",
         {},
         "Outmap: outmap_market_stand window",
         "Outmap: visited market stand"},
        {"Outmap",
         "outmap_helicopter",
         {},
         "Outmap: helicopter orders window after the inventory refresh",
         "Outmap: nothing"},
        {"Outmap", "outmap_unknown", {}, "Outmap: nothing", "Outmap: nothing"},
        {"Decoration", "decoration_bench", {}, "Decoration: nothing", "Decoration: nothing"},
        {"Tree", "tree_apple", {}, "Tree: nothing", "Tree: nothing"},
    };
    std::uint64_t mapId = 10001;
    for (const Row& row : rows) {
        for (const bool visiting : {false, true}) {
            SCOPED_TRACE(std::string(row.nameId) + (visiting ? " visiting" : " own"));
            main->visiting = visiting ? MainManager::Visiting::Friend : MainManager::Visiting::None;
            ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = nullptr;
            engine::GameObject* node = Object(row.tag, row.nameId, ++mapId, row.extra);
            EXPECT_EQ(Tap(node), visiting ? row.visiting : row.own);
        }
    }
    main->visiting = MainManager::Visiting::None;
    EXPECT_EQ(Tap(nullptr), "") << "a tap on nothing reaches nothing";

    // A building under construction becomes the selected one, whose badge offers the speed-up.
    engine::GameObject* site = Object("Production", "production_bakery", 20001, UnderConstruction);
    Tap(site);
    EXPECT_EQ(ProductionBuildProgressUIBehaviour::selectedProductionBehaviour.Get(),
              site->GetComponent<ProductionBehaviour>());
    // A chest tapped on the own farm is opened.
    Tap(Object("Chest", "chest_1", 502));
    EXPECT_TRUE(registry->IsOpened(502));
}

// The out-of-map buildings whose owners sit above the map, on the own farm at level 5, each in the
// states of its owner that its rule reads. The owners are the stand-ins; what they were asked is
// checked beside the branch taken.
// A scene without the components above the map (the farming's answers, the out-of-map unlocks,
// the orders' and the co-op's owners): every tap still reaches a branch, the one the missing
// subsystem's null answer leads to, and the inventory refresh it would wait for is skipped.
TEST_F(TapDispatchTest, WithoutTheSubsystemsAboveTheMapEveryTapTakesTheBranchOfTheirNullAnswers) {
    engine::Destroy(engine::FindObjectOfType<FarmingHudBehaviour>(true)->gameObject());
    Frame();
    ASSERT_EQ(engine::FindObjectOfType<FarmingHudBehaviour>(true), nullptr);
    using Extra = std::function<void(engine::GameObject*)>;
    struct Row {
        const char* tag;
        const char* nameId;
        Extra extra;
        const char* carried;  // carried instead of a plain tap
        const char* reached;
    };
    const std::vector<Row> rows = {
        {"Field", "field", Field, nullptr, "Field: nothing"},
        {"Storage", "storage_barn", {}, nullptr, "Storage: nothing"},
        {"Production", "production_bakery", Building, nullptr, "Production: nothing"},
        {"AnimalHouse", "animalhouse_pig", {}, nullptr, "AnimalHouse: nothing"},
        {"Visitor", "visitor_1", {}, nullptr, "Visitor: visitor window after the inventory refresh"},
        {"Outmap", "outmap_fisherman_box", {}, nullptr, "Outmap: nothing: the fisherman box has no queue"},
        {"Outmap", "outmap_fortune_wheel", {}, nullptr, "Outmap: nothing: no fortune wheel"},
        {"Outmap",
         "outmap_helicopter",
         {},
         nullptr,
         "Outmap: helicopter orders window after the inventory refresh"},
        {"Outmap",
         "outmap_orders_board",
         {},
         nullptr,
         "Outmap: order board window after the inventory refresh"},
        {"Outmap", "outmap_round_the_world", {}, nullptr, "Outmap: nothing"},
        {"Outmap", "outmap_coop_house", {}, nullptr, "Outmap: co-op window"},
        {"Outmap",
         "outmap_global_event",
         {},
         nullptr,
         "Outmap: fly-up MAP_OBJECT_FLYUP_EVENT_WAIT_NEXT_EVENT"},
        {"Field", "field", PlantedField, "material_fertilizer", "Field: nothing"},
        {"Tree", "tree_apple", RipeTree, "material_fertilizer", "Tree: nothing"},
        {"Animal", "animal_cow", {}, "food_cow", "Animal: nothing"},
    };
    std::uint64_t mapId = 30001;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.nameId) + (row.carried ? " carrying " + std::string(row.carried) : ""));
        engine::GameObject* node = Object(row.tag, row.nameId, ++mapId, row.extra);
        EXPECT_EQ(row.carried ? Carry(row.carried, node) : Tap(node), row.reached);
        hud->SetSelectedNameId(std::nullopt);
    }
}

TEST_F(TapDispatchTest, AnOutmapBuildingOfTheOrdersEventsWheelOrCoOpTakesTheBranchOfItsOwnersState) {
    // The preloads' replies come a frame after their requests.
    engine::ScriptedHttpClient http;
    http.AddRule(engine::ScriptedHttpRule::Reply("*", R"({"coop": {}})"));
    engine::HttpClient::SetCurrent(&http);
    const engine::EventToken pump =
        engine::FrameLoop::AddHook(engine::FramePhase::Pump, [&http] { http.Poll(); });
    engine::GameObject* managers = engine::GameObject::Create("Owners");
    managers->AddComponent<WWWManager>();
    auto* profile = AddDormant<ProfileManager>("profile");
    profile->SetLevel(5);
    auto* ui = AddDormant<UIManager>("ui");
    auto* tutorial = AddDormant<TutorialManager>("tutorial");
    auto* event = engine::GameObject::Create("event")->AddComponent<EventUIBehaviour>();
    ui->eventUI = event;
    registry->truckBehaviour = engine::GameObject::Create("truck")->AddComponent<TruckBehaviour>();
    registry->orderBoardBehaviour = managers->AddComponent<OrderBoardBehaviour>();
    registry->helicopter = engine::GameObject::Create("helicopter")->AddComponent<HelicopterBehaviour>();
    registry->shipBehaviour = engine::GameObject::Create("ship")->AddComponent<ShipBehaviour>();
    registry->airBalloon = engine::GameObject::Create("balloon")->AddComponent<AirBalloonOrdersBehaviour>();
    registry->coopHouseBehaviour = engine::GameObject::Create("house")->AddComponent<CoopHouseBehaviour>();
    registry->coopEventBehaviour = engine::GameObject::Create("board")->AddComponent<CoopEventBehaviour>();
    TruckBehaviour& truck = *registry->truckBehaviour;
    HelicopterBehaviour& helicopter = *registry->helicopter;
    AirBalloonOrdersBehaviour& balloon = *registry->airBalloon;
    CoopHouseBehaviour& house = *registry->coopHouseBehaviour;
    CoopEventBehaviour& coopEvent = *registry->coopEventBehaviour;
    using Balloon = AirBalloonOrdersBehaviour::BalloonState;
    using Role = CoopHouseBehaviour::UserRoles;
    using Type = TutorialManager::TutorialType;
    const auto coopEventAt = [&](int level) { coopEvent.data.emplace().level = level; };
    const auto inCoop = [&](Role role) {
        house.data.emplace().coopId = "12";
        house.data->currentCoop.emplace().id = "12";
        house.data->currentRole = CoopHouseBehaviour::UserRole{role};
    };
    const auto tutorialRuns = [&](Type type, bool waitsForBoard) {
        tutorial->m_IsTutorial = true;
        tutorial->currentTutorialType = type;
        tutorial->isWaitOpenOrderBoardAtMainTutorial = waitsForBoard;
    };
    // Every row starts from owners that hold nothing.
    const auto reset = [&] {
        truck.backWithReward = false;
        helicopter.backWithReward = false;
        registry->shipBehaviour->m_HasArrived = false;
        balloon.balloonState = Balloon::Locked;
        house.SetUnlocked(false);
        house.data.reset();
        coopEvent.data.reset();
        event->m_Data.reset();
        tutorial->m_IsTutorial = false;
        tutorial->currentTutorialType = Type::MainTutorial;
        tutorial->isWaitOpenOrderBoardAtMainTutorial = false;
        main->tables().outmap_unlocks_info = {};
    };
    struct Row {
        const char* nameId;
        std::function<void()> state;
        const char* reached;
    };
    const std::vector<Row> rows = {
        // The co-op event: its level, the co-op house, the event, the player's co-op, in this order.
        {"outmap_coop_event", [] {}, "fly-up MAP_OBJECT_FLYUP_UNLOCK_COOP_FIRST"},
        {"outmap_coop_event", [&] { coopEventAt(9); }, "fly-up MAP_OBJECT_FLYUP_BLOCK_BY_LEVEL"},
        {"outmap_coop_event", [&] { house.SetUnlocked(true); },
         "fly-up MAP_OBJECT_FLYUP_COOP_EVENT_WAIT_NEXT_EVENT"},
        {"outmap_coop_event",
         [&] {
             house.SetUnlocked(true);
             coopEventAt(5);
         },
         "fly-up MAP_OBJECT_FLYUP_COOP_EVENT_WITHOUT_COOP"},
        {"outmap_coop_event",
         [&] {
             house.SetUnlocked(true);
             coopEventAt(5);
             inCoop(Role::Member);
         },
         "co-op event window after its data"},
        // The global event: its window while it runs, else a fly-up that tells the level apart.
        {"outmap_global_event", [] {}, "fly-up MAP_OBJECT_FLYUP_EVENT_WAIT_NEXT_EVENT"},
        {"outmap_global_event", [&] { event->m_Data.emplace().active = false; },
         "fly-up MAP_OBJECT_FLYUP_EVENT_WAIT_NEXT_EVENT"},
        {"outmap_global_event",
         [&] {
             records::UnlockInfo at9;
             at9.lvl = 9;
             main->tables().outmap_unlocks_info.Add("outmap_global_event", at9);
         },
         "fly-up MAP_WINDOW_LOCATION_BLOCK_TEXT"},
        {"outmap_global_event", [&] { event->m_Data.emplace().active = true; }, "global event window"},
        // The order board and its truck.
        {"outmap_truck", [] {}, "order board window after the inventory refresh"},
        {"outmap_orders_board", [&] { truck.backWithReward = true; }, "complete the order"},
        {"outmap_truck", [&] { tutorialRuns(Type::MainTutorial, false); }, "nothing: a tutorial runs"},
        {"outmap_orders_board", [&] { tutorialRuns(Type::MainTutorial, true); },
         "order board window after the inventory refresh"},
        {"outmap_truck", [&] { tutorialRuns(Type::SalesmanTutorial, false); },
         "order board window after the inventory refresh"},
        {"outmap_truck", [&] { tutorialRuns(Type::ChefTutorial, true); }, "nothing: a tutorial runs"},
        {"outmap_truck",
         [&] {
             tutorialRuns(Type::ChefTutorial, false);
             truck.backWithReward = true;
         },
         "complete the order"},
        // The helicopter.
        {"outmap_helicopter", [] {}, "helicopter orders window after the inventory refresh"},
        {"outmap_helicopter", [&] { helicopter.backWithReward = true; }, "complete the order"},
        {"outmap_helicopter", [&] { tutorialRuns(Type::SalesmanTutorial, false); },
         "nothing: a tutorial runs"},
        {"outmap_helicopter",
         [&] {
             tutorialRuns(Type::MainTutorial, true);
             helicopter.backWithReward = true;
         },
         "complete the order"},
        // The ship's pier: the window of where the ship is.
        {"outmap_ship_orders", [] {}, "ship away window after the inventory refresh"},
        {"outmap_ship_orders", [&] { registry->shipBehaviour->m_HasArrived = true; },
         "arrived ship window after the inventory refresh"},
        // The air balloon, in each of its states.
        {"outmap_round_the_world", [] {}, "nothing"},
        {"outmap_round_the_world", [&] { balloon.balloonState = Balloon::Active; }, "air balloon window"},
        {"outmap_round_the_world", [&] { balloon.balloonState = Balloon::Away; }, "nothing"},
        {"outmap_round_the_world", [&] { balloon.balloonState = Balloon::HasBonus; }, "collect the bonus"},
        {"outmap_round_the_world", [&] { balloon.balloonState = Balloon::WaitBonusResponse; }, "nothing"},
        {"outmap_round_the_world", [&] { balloon.balloonState = Balloon::WaitNextOrder; },
         "air balloon window"},
        // The co-op house: its owner and deputies wait for the co-op's data.
        {"outmap_coop_house", [] {}, "co-op window"},
        {"outmap_coop_house", [&] { inCoop(Role::Member); }, "co-op window"},
        {"outmap_coop_house", [&] { inCoop(Role::Owner); }, "co-op window after the co-op's data"},
        {"outmap_coop_house", [&] { inCoop(Role::Deputy); }, "co-op window after the co-op's data"},
        // The fortune wheel's building without its wheel.
        {"outmap_fortune_wheel", [] {}, "nothing: no fortune wheel"},
    };
    for (const Row& row : rows) {
        const std::uint64_t mapId = MapObjectsManager::GetMapId(row.nameId);
        reset();
        row.state();
        const int completions = registry->orderBoardBehaviour->completeOrderCount +
                                helicopter.completeOrderCount + balloon.collectBonusCount + event->showCount;
        const std::size_t sent = http.Requests().size();
        SCOPED_TRACE(std::string(row.nameId) + " reaching " + row.reached);
        EXPECT_EQ(Tap(Object("Outmap", row.nameId, mapId)), std::string("Outmap: ") + row.reached);
        const std::string reached = row.reached;
        const bool completes = reached == "complete the order" || reached == "collect the bonus" ||
                               reached == "global event window";
        EXPECT_EQ(registry->orderBoardBehaviour->completeOrderCount + helicopter.completeOrderCount +
                      balloon.collectBonusCount + event->showCount,
                  completions + (completes ? 1 : 0))
            << "the owner is asked exactly when the branch says so";
        const bool preloads = reached.find("after its data") != std::string::npos ||
                              reached.find("after the co-op's data") != std::string::npos;
        EXPECT_EQ(http.Requests().size(), sent + (preloads ? 1 : 0));
        engine::FrameLoop::RunFrames(3, 0.1f);  // the preload's reply, then its window
    }
    // The owner's preload asks for the player's co-op by its id.
    ASSERT_FALSE(http.Requests().empty());
    const std::string last = engine::UrlDecode(http.Requests().back().url);
    EXPECT_NE(last.find("url_path=Coop/get_info"), std::string::npos) << last;
    EXPECT_NE(last.find("coop_id=12"), std::string::npos) << last;

    // The wheel's building hands the tap to the wheel beside its map object.
    reset();
    engine::GameObject* wheelNode =
        Object("Outmap", "outmap_fortune_wheel", MapObjectsManager::MAP_ID_FORTUNE_WHEEL,
               [](engine::GameObject* node) { node->AddComponent<OutmapFortuneWheelBehaviour>(); });
    EXPECT_EQ(Tap(wheelNode), "Outmap: fortune wheel");
    EXPECT_EQ(wheelNode->GetComponent<OutmapFortuneWheelBehaviour>()->handleClickCount, 1);
    engine::FrameLoop::RemoveHook(engine::FramePhase::Pump, pump);
    engine::HttpClient::SetCurrent(nullptr);
}

// A visited farm's buildings: the stand opens the visited player's stand, the ship reacts only
// while it is at the pier and at its level, on a neighbour's farm with its window and on anyone
// else's with the note that only neighbours help; nothing else reacts, not even a truck that is
// back with its reward.
TEST_F(TapDispatchTest, OnAVisitedFarmOnlyTheStandAndAnArrivedShipReact) {
    auto* profile = AddDormant<ProfileManager>("profile");
    profile->SetLevel(5);
    auto* ui = AddDormant<UIManager>("ui");
    auto* dialogObject = engine::GameObject::Create("default_message");
    dialogObject->SetActive(false);
    ui->messageDialogUI = dialogObject->AddComponent<MessageDialogUIBehaviour>();
    registry->shipBehaviour = engine::GameObject::Create("ship")->AddComponent<ShipBehaviour>();
    registry->truckBehaviour = engine::GameObject::Create("truck")->AddComponent<TruckBehaviour>();
    registry->truckBehaviour->backWithReward = true;
    registry->shipOrdersBehaviour = engine::GameObject::Create("pier")->AddComponent<ShipOrdersBehaviour>();
    registry->shipOrdersBehaviour->info.unlock.lvl = 4;
    using Visiting = MainManager::Visiting;
    struct Row {
        const char* nameId;
        Visiting visiting;
        bool arrived;
        int level;
        const char* reached;
    };
    const std::vector<Row> rows = {
        {"outmap_market_stand", Visiting::Player, false, 5, "visited market stand"},
        {"outmap_ship_orders", Visiting::Friend, false, 5, "nothing: the ship is away"},
        {"outmap_ship_orders", Visiting::Friend, true, 3, "fly-up MAP_OBJECT_FLYUP_BLOCK_BY_LEVEL"},
        {"outmap_ship_orders", Visiting::Player, true, 3, "fly-up MAP_OBJECT_FLYUP_BLOCK_BY_LEVEL"},
        {"outmap_ship_orders", Visiting::Friend, true, 4, "arrived ship window"},
        {"outmap_ship_orders", Visiting::Player, true, 5, "not a neighbour's ship"},
        {"outmap_truck", Visiting::Friend, true, 5, "nothing"},
        {"outmap_helicopter", Visiting::Friend, true, 5, "nothing"},
        {"outmap_coop_event", Visiting::Friend, true, 5, "nothing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.nameId) + " reaching " + row.reached);
        main->visiting = row.visiting;
        registry->shipBehaviour->m_HasArrived = row.arrived;
        profile->SetLevel(row.level);
        EXPECT_EQ(Tap(Object("Outmap", row.nameId, MapObjectsManager::GetMapId(row.nameId))),
                  std::string("Outmap: ") + row.reached);
    }
    main->visiting = Visiting::None;
}

// The market stands' windows learn how they are opened: the own stand's refreshes the storages'
// view, a visited player's stand shows the visited farm's entry, not one from the newspaper.
TEST_F(TapDispatchTest, TheMarketStandsWindowsAreToldHowTheyOpen) {
    auto* ui = AddDormant<UIManager>("ui");
    auto* own = engine::GameObject::Create("own stand")->AddComponent<MarketStandLeftUIBehaviour>();
    auto* visited = engine::GameObject::Create("visited stand")->AddComponent<MarketStandPlayerUIBehaviour>();
    ui->marketStandLeftUI = own;
    ui->marketStandPlayerUI = visited;
    visited->fromNewspaper = true;
    NewspaperUIBehaviour::Data::visitingData = {"77", "Ann", "avatar_3"};
    const std::uint64_t stand = MapObjectsManager::MAP_ID_MARKET_STAND;

    EXPECT_EQ(Tap(Object("Outmap", "outmap_market_stand", stand)), "Outmap: outmap_market_stand window");
    EXPECT_TRUE(own->startUpdatingStorageData);
    EXPECT_FALSE(visited->data());

    main->visiting = MainManager::Visiting::Friend;
    EXPECT_EQ(Tap(Object("Outmap", "outmap_market_stand", stand)), "Outmap: visited market stand");
    ASSERT_TRUE(visited->data());
    EXPECT_EQ(visited->data()->uid, "77");
    EXPECT_EQ(visited->data()->name, "Ann");
    EXPECT_FALSE(visited->fromNewspaper);
    main->visiting = MainManager::Visiting::None;
}

TEST_F(TapDispatchTest, TheFishermanBoxOffersNothingLockedAndItsWindowOnceUnlocked) {
    engine::GameObject* box =
        Object("Outmap", "outmap_fisherman_box", MapObjectsManager::MAP_ID_FISHERMAN_BOX,
               [](engine::GameObject* node) { node->AddComponent<BaseProductionBehaviour>(); });
    EXPECT_EQ(Tap(box), "Outmap: nothing: the fisherman box is locked");
    registry->Unlock(MapObjectsManager::MAP_ID_FISHERMAN_BOX, true, false);
    EXPECT_EQ(Tap(box), "Outmap: fisherman box window") << "nothing to collect: its window";
}

TEST_F(TapDispatchTest, AnObjectWithAHelpAvatarIsLeftToTheAvatar) {
    engine::GameObject* field = Object("Field", "field", 10005, Field);
    hud->m_HelpMapIds = {10005};
    EXPECT_EQ(Tap(field), "Field: left to the help avatar");
    EXPECT_EQ(Carry("agro_wheat", field), "Field: left to the help avatar");
    hud->m_HelpMapIds.clear();
    EXPECT_EQ(Tap(field), "Field: shop");
}

TEST_F(TapDispatchTest, ACarriedItemActsOnItsTagsAndASwipeStaysOnTheTagItStartedOn) {
    engine::GameObject* empty = Object("Field", "field", 10001, Field);
    engine::GameObject* planted = Object("Field", "field", 10002, PlantedField);
    engine::GameObject* tree = Object("Tree", "tree_apple", 10003, RipeTree);
    engine::GameObject* cow = Object("Animal", "animal_cow_white", 10004);
    engine::GameObject* hurdle = Object("Hurdle", "hurdle_1", 701);
    engine::GameObject* bench = Object("Decoration", "decoration_bench", 10005);
    struct Row {
        const char* item;
        engine::GameObject* under;
        Slice slice;
        const char* sliceTag;
        const char* reached;
    };
    // What a carried item does to a field itself is in tests/game/farming/field_test.cpp; here
    // only the tag binding of fields.
    const std::vector<Row> rows = {
        {"harvest", tree, Slice::Collect, "", "Tree: harvest"},
        // A harvest that started on fields skips trees, and one that started on trees skips fields.
        {"harvest", tree, Slice::Collect, "Field", "Tree: nothing"},
        {"harvest", planted, Slice::Collect, "Tree", "Field: nothing"},
        {"harvest", cow, Slice::Collect, "", "Animal: nothing"},
        // The harvest above left a growing fruit; no fertilizer is held here.
        {"material_fertilizer", tree, Slice::Fertilize, "Tree", "Tree: fertilize refused: none held"},
        // Bound to another tag, a fertilizer falls through to the planting test.
        {"material_fertilizer", empty, Slice::Fertilize, "Tree", "Field: nothing"},
        {"material_speedgrow", planted, Slice::SpeedUp, "Tree", "Field: nothing"},
        {"agro_wheat", planted, Slice::Plant, "", "Field: nothing"},
        // An object tagged "Animal" without an animal component is fed nothing (the feeding
        // itself is the animals' test's).
        {"material_speedfeed", cow, Slice::None, "", "Animal: nothing"},
        {"product_feed_cow", cow, Slice::None, "", "Animal: nothing"},
        // A hurdle without its kind is cleared by nothing (the clearing is the hurdles' test).
        {"recipe_axe", hurdle, Slice::None, "", "Hurdle: nothing"},
        {"agro_wheat", bench, Slice::Plant, "", "Decoration: nothing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.item) + " on " + row.under->tag + " bound to '" + row.sliceTag + "'");
        EXPECT_EQ(Carry(row.item, row.under, row.slice, row.sliceTag), row.reached);
        EXPECT_EQ(hud->selectedNameId(), std::optional<std::string>(row.item)) << "still carried";
    }
    // The axe is dropped after every use on a tree, also when the tree cannot be chopped.
    EXPECT_EQ(Carry("recipe_axe", tree), "Tree: chop refused");
    EXPECT_EQ(hud->selectedNameId(), std::nullopt);
    // Nothing under the finger: nothing happens and the item stays.
    EXPECT_EQ(Carry("agro_wheat", nullptr), "");
    EXPECT_EQ(hud->selectedNameId(), std::optional<std::string>("agro_wheat"));
}

TEST_F(TapDispatchTest, ACarriedItemRidesTheCursorAndOnlyBuildingTypesArePlaced) {
    for (const char* type : {"agro", "material", "recipe", "harvest"})
        EXPECT_FALSE(HudUIBehaviour::SelectedBuilding(type)) << type;
    for (const char* type : {"decoration", "production", "animal", "field", "tree", "fence"})
        EXPECT_TRUE(HudUIBehaviour::SelectedBuilding(type)) << type;

    hud->SetSelectedNameId("material_fertilizer");
    EXPECT_EQ(hud->selectedNameType(), std::optional<std::string>("material"));
    EXPECT_EQ(hud->cursorUIBehaviour->selectedNameId(), std::optional<std::string>("material_fertilizer"));
    hud->SetSelectedNameId("harvest");
    EXPECT_EQ(hud->selectedNameType(), std::optional<std::string>("harvest"));
    EXPECT_EQ(hud->cursorUIBehaviour->selectedNameId(), std::optional<std::string>("harvest"));
    hud->SetSelectedNameId(std::nullopt);
    EXPECT_EQ(hud->selectedNameId(), std::nullopt);
    EXPECT_EQ(hud->selectedNameType(), std::nullopt);
    EXPECT_EQ(hud->cursorUIBehaviour->selectedNameId(), std::nullopt);
    EXPECT_FALSE(hud->cursorUIBehaviour->gameObject()->activeSelf());
}

TEST_F(TapDispatchTest, APlantedSeedCountsIntoTheOpenPlantingTasksOfItsSeedUntilOneCompletes) {
    using Quest = QuestsManager::Quest;
    using Task = QuestsManager::Task;
    auto* quests = engine::GameObject::Create("quests")->AddComponent<QuestsManager>();
    const Task wheat{"plant", "agro_wheat", 0, 3};
    struct Row {
        const char* name;
        std::vector<Quest> quests;
        bool completed;
        std::vector<int> progressAfter;  // every task's, in quest and task order
    };
    const std::vector<Row> rows = {
        {"no task", {}, false, {}},
        {"another seed and another kind",
         {{1, {{"plant", "agro_corn", 0, 1}, {"harvest", "agro_wheat", 0, 1}}}},
         false,
         {0, 0}},
        {"an open task", {{1, {wheat}}}, false, {1}},
        {"a completing task", {{1, {{"plant", "agro_wheat", 1, 2}}}}, true, {2}},
        // Every open task of the seed gains, in quests and tasks met in order.
        {"two open tasks", {{1, {wheat}}, {2, {wheat}}}, false, {1, 1}},
        {"the second task completes", {{1, {wheat, {"plant", "agro_wheat", 4, 5}}}}, true, {1, 5}},
        // The first completion stops the count: a later task of the seed keeps its progress.
        {"the first task completes", {{1, {{"plant", "agro_wheat", 1, 2}}}, {2, {wheat}}}, true, {2, 0}},
        {"a completed task is skipped",
         {{1, {{"plant", "agro_wheat", 2, 2}, {"plant", "agro_wheat", 0, 1}}}},
         true,
         {2, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        quests->mainScrollRectQuests = row.quests;
        EXPECT_EQ(quests->BreakPlanting("agro_wheat"), row.completed);
        std::vector<int> progress;
        for (const Quest& quest : quests->mainScrollRectQuests)
            for (const Task& task : quest.tasks) progress.push_back(task.progress);
        EXPECT_EQ(progress, row.progressAfter);
    }
}

TEST_F(TapDispatchTest, ASwipeOfSeedsEndsWhenItsPlantingCompletesAPlantingTask) {
    engine::GameObject* managers = engine::GameObject::Create("Planting");
    auto* quests = managers->AddComponent<QuestsManager>();
    auto* store = managers->AddComponent<StoreManager>();
    managers->AddComponent<WWWManager>();
    PlantBehaviour::Info seed;
    seed.name_id = "agro_wheat";
    seed.time = 120;
    store->plants_info.Add(seed.name_id, seed);
    quests->mainScrollRectQuests = {{1, {{"plant", "agro_wheat", 0, 2}}}};
    // Fields as their template lays them out, with the placement component a planting reports.
    std::vector<engine::GameObject*> fields;
    for (std::uint64_t id = 10001; id <= 10003; ++id)
        fields.push_back(Object("Field", "field", id, [](engine::GameObject* node) {
            node->AddComponent<MapObjectBehaviour>()->baseMapObjectBehaviour =
                node->GetComponent<BaseMapObjectBehaviour>();
            node->AddComponent<FieldBehaviour>();
        }));
    hud->SetSelectedNameId(std::string("agro_wheat"));
    camera->SetSlice(Slice::Plant);
    hud->SetClickSelected(fields[0]);
    EXPECT_EQ(camera->slice(), Slice::Plant) << "the task is not complete yet";
    hud->lastTapAction.clear();
    hud->SetClickSelected(fields[1]);
    EXPECT_EQ(hud->lastTapAction, "Field: plant agro_wheat");
    EXPECT_EQ(camera->slice(), Slice::None) << "the completing planting ends the swipe";
    EXPECT_EQ(hud->selectedNameId(), std::nullopt);
    hud->SetClickSelected(fields[2]);
    EXPECT_TRUE(fields[2]->GetComponent<FieldBehaviour>()->canPlant()) << "nothing is planted after it";
}

}  // namespace
}  // namespace farm
