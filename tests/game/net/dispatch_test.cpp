// The reply dispatcher's owners and order, and the purchase, placement and planting handlers.

#include "engine/core/log.h"
#include "engine/render/collider.h"
#include "game/coopevents/coop_event_behaviour.h"
#include "game/core/moving_object_behaviour.h"
#include "game/farming/farming_template_types.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/production_behaviour.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/progression/achievements_manager.h"
#include "game/progression/quests_manager.h"
#include "game/shop/outmap_fortune_wheel_behaviour.h"
#include "game/social/coop_house_behaviour.h"
#include "net_fixture.h"

namespace {

using engine::JsonNode;
using farm::WWWManager;

class DispatchTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The HUD makes a purchased building's badge from the type the farming registers.
        farm::RegisterFarmingTemplateTypes();
        auto* root = engine::GameObject::Create("owners");
        quests = root->AddComponent<farm::QuestsManager>();
        achievements = root->AddComponent<farm::AchievementsManager>();
        map = root->AddComponent<farm::MapObjectsManager>();
        hud = root->AddComponent<farm::HudUIBehaviour>();
        house = engine::GameObject::Create("coop house")->AddComponent<farm::CoopHouseBehaviour>();
        board = engine::GameObject::Create("coop event")->AddComponent<farm::CoopEventBehaviour>();
        board->data.emplace();
        map->coopHouseBehaviour = house;
        map->coopEventBehaviour = board;
        // Profile updates go through a replaceable hook, so the recorder writes its own entry into
        // order and keeps the reply for closer checks.
        WWWManager::core.updateProfile = [this](const JsonNode& r) {
            order.push_back("ProfileManager.UpdateData");
            profileUpdates.push_back(r);
        };
        // The wheel state is static, so a value from an earlier test would otherwise still be
        // there.
        farm::OutmapFortuneWheelBehaviour::lastWheelState = {};
        // The sequence is read from log lines, so the level has to let debug lines through; at a
        // higher level they would be missing from order.
        engine::Log::SetLevel(engine::LogLevel::Debug);
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) {
            for (const char* owner :
                 {"QuestsManager", "AchievementsManager", "MapObjectsManager", "CoopHouseBehaviour",
                  "CoopEventBehaviour", "OutmapFortuneWheelBehaviour"}) {
                // rfind with position 0 matches only at the start of the line, so a line that
                // merely mentions an owner further on is not counted.
                if (line.rfind(owner, 0) == 0) order.emplace_back(line);
            }
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed first; lines logged during the base
        // clean-up then no longer reach order.
        engine::Log::SetSink({});
        engine::Log::SetLevel(engine::LogLevel::Info);
        NetTest::TearDown();
    }

    farm::QuestsManager* quests = nullptr;
    farm::AchievementsManager* achievements = nullptr;
    farm::MapObjectsManager* map = nullptr;
    farm::HudUIBehaviour* hud = nullptr;
    farm::CoopHouseBehaviour* house = nullptr;
    farm::CoopEventBehaviour* board = nullptr;
    std::vector<std::string> order;
    std::vector<JsonNode> profileUpdates;
};

// Events are handled in array order, not grouped by quest: quest 1, quest 2, then quest 1 again.
// The wheel comes after the profile although its data lies inside "profile". The false status and
// the error text in the reply do not hold anything back, so filtering errors is not the
// dispatcher's job.
TEST_F(DispatchTest, EveryOwnerGetsItsPartInOrder) {
    WWWManager::CallbackBase(JsonNode::Parse(R"({
        "Events": [{"quest_id": 1, "task_id": "a", "current_progress": 3},
                   {"quest_id": 2, "task_id": "b", "current_progress": 1},
                   {"quest_id": 1, "task_id": "c", "current_progress": 7}],
        "Achievement_bonus": [{"sname": "farmer_1"}],
        "profile": {"neighbors": [{"id": "n1"}], "coop": {"coop_id": 9}, "fortune_wheel": {"spins": 2}},
        "coop_events": [{"result": {"id": 4}}],
        "current_ts": 100, "request_id": 99, "status": false, "error": "still dispatched"})"));
    EXPECT_EQ(order, (std::vector<std::string>{
                         "QuestsManager.UpdateTask quest 1 task a progress 3",
                         "QuestsManager.UpdateTask quest 2 task b progress 1",
                         "QuestsManager.UpdateTask quest 1 task c progress 7",
                         "AchievementsManager.UpdateAchievement farmer_1",
                         "MapObjectsManager.UpdateVisitors 1 offers",
                         "CoopHouseBehaviour.UpdateProfileData coop 9",
                         "CoopEventBehaviour.UpdateProfileData",
                         "ProfileManager.UpdateData",
                         "OutmapFortuneWheelBehaviour.UpdateProfileData",
                     }));
    ASSERT_EQ(profileUpdates.size(), 1u);
    // request_id lies outside "profile", so finding it here shows that the hook receives the whole
    // reply and not just that part.
    EXPECT_EQ(profileUpdates[0]["request_id"].AsInt(), 99);
}

// An empty node and a parsed null stop before any owner, the profile included. "\n1" parses to the
// plain number 1, which has no keys: the owners that depend on a key are skipped, and only the
// profile update runs.
TEST_F(DispatchTest, NoTreeReachesNoOwnerAndAPlainValueReadsAsNoKeys) {
    WWWManager::CallbackBase(JsonNode());
    WWWManager::CallbackBase(JsonNode::Parse("null"));
    EXPECT_TRUE(order.empty());
    WWWManager::CallbackBase(JsonNode::Parse("\n1"));
    EXPECT_EQ(order, (std::vector<std::string>{"ProfileManager.UpdateData"}));
    EXPECT_TRUE(quests->taskUpdates.empty());
    EXPECT_TRUE(achievements->completed.empty());
}

// Holding sets endMove to false and releasing sets it to true. Releasing an empty list in between
// must leave the held icons alone, so a reply can free only the icons passed with it.
TEST_F(DispatchTest, MovingIconsAreHeldAndReleased) {
    auto* a = engine::GameObject::Create("a")->AddComponent<farm::MovingObjectBehaviour>();
    auto* b = engine::GameObject::Create("b")->AddComponent<farm::MovingObjectBehaviour>();
    const WWWManager::Movings icons{a, b};
    WWWManager::HoldIcons(icons);
    EXPECT_FALSE(a->endMove);
    EXPECT_FALSE(b->endMove);
    WWWManager::CallbackMoving({});
    EXPECT_FALSE(a->endMove);
    WWWManager::CallbackMoving(icons);
    EXPECT_TRUE(a->endMove);
    EXPECT_TRUE(b->endMove);
}

TEST_F(DispatchTest, PurchaseReplyBindsTheObjectAndUpdatesItsKind) {
    // The base for the removal time checked further down: 1000 plus a life time of 60 gives 1060.
    serverTime = 1000;
    // A production building, first of its kind.
    auto* mill = engine::GameObject::Create("mill");
    mill->tag = "Production";
    auto* millBase = mill->AddComponent<farm::BaseMapObjectBehaviour>();
    mill->AddComponent<engine::PolygonCollider2D>();
    auto* production = mill->AddComponent<farm::ProductionBehaviour>();
    farm::ProductionBehaviour::Info millInfo;
    // The two build times are far apart, so the check for 60 shows that the first copy took
    // build_time_first and not 3600.
    millInfo.build_time_first = 60;
    millInfo.build_time = 3600;
    production->SetInfo(millInfo);
    millBase->map_id = 10001;
    map->Register(millBase);
    // Puts the object in the state of one waiting for its reply; the handler has to make it
    // interactable again.
    millBase->SetInteractable(false);
    www->CallbackBuy(JsonNode::Parse(R"({"Product":{"id":"building_feedmill_1","sname":"building_feedmill",
                                          "build_complete_ts":5000}})"),
                     millBase);
    // The link between map id and server id is checked in both directions, because later commands
    // need the one and replies the other.
    EXPECT_EQ(www->ServerId(10001), "building_feedmill_1");
    EXPECT_EQ(www->GetClientMapId("building_feedmill_1"), 10001u);
    EXPECT_EQ(production->buildCompletedTime(), 5000);
    EXPECT_EQ(production->buildTime, 60) << "the first copy's construction time";
    ASSERT_NE(hud->GetProductionBuildProgressUIBehaviour(10001), nullptr);
    EXPECT_EQ(hud->GetProductionBuildProgressUIBehaviour(10001)->productionBehaviour(), production);
    EXPECT_EQ(farm::ProductionBuildProgressUIBehaviour::selectedProductionBehaviour.Get(), production);
    EXPECT_TRUE(millBase->isInteractable());

    // An auto-building with a life time; its component sits on an inactive child.
    auto* statue = engine::GameObject::Create("statue");
    statue->tag = "AutoBuilding";
    auto* statueBase = statue->AddComponent<farm::BaseMapObjectBehaviour>();
    statueBase->map_id = 10002;
    auto* child = engine::GameObject::Create("visual", statue->transform());
    auto* building = child->AddComponent<farm::AutoBuildingBehaviour>();
    // With the component on an inactive child, the handler's search has to include inactive
    // objects, or both times below would stay unset.
    child->SetActive(false);
    building->info.lifeTime = 60;
    www->CallbackBuy(JsonNode::Parse(R"({"Product":{"id":"77","ts":1234.5}})"), statueBase);
    EXPECT_EQ(building->produceTs, 1234.5);
    // Counted from the server time, 1000 + 60, and not from the reply's ts, which would give
    // 1294.5.
    EXPECT_EQ(building->removeTs, 1060);

    // A reply without "Product": no server id, but the object takes taps again.
    auto* bench = engine::GameObject::Create("bench")->AddComponent<farm::BaseMapObjectBehaviour>();
    bench->gameObject()->AddComponent<engine::PolygonCollider2D>();
    bench->map_id = 10003;
    bench->SetInteractable(false);
    www->CallbackBuy(JsonNode::Parse(R"({"status":true})"), bench);
    // Has to come before the indexing below, because operator[] on a missing key would insert an
    // empty entry and make the next check pass by itself. The entry exists but holds no value, and
    // ServerId turns that into an empty string.
    ASSERT_TRUE(www->map_id_server_id.count(10003));
    EXPECT_FALSE(www->map_id_server_id[10003].has_value());
    EXPECT_EQ(www->ServerId(10003), "");
    EXPECT_TRUE(bench->isInteractable());
}

// The four names in the reply cover the cases: p1 gets both drops, p2 has a field but no plant,
// "gone" matches no object, and p3 sends empty strings. A skipped entry must not stop those after
// it.
TEST_F(DispatchTest, PlantingReplyGivesDropsToThePlantsItNamesThatStillExist) {
    // Builds a field with or without a plant and enters its server id directly, as an earlier
    // purchase reply would have done. The handler needs that link to get from "p1" in the reply to
    // map id 401.
    auto makeField = [&](std::uint64_t mapId, const char* serverId, bool withPlant) {
        auto* go = engine::GameObject::Create("field");
        auto* base = go->AddComponent<farm::BaseMapObjectBehaviour>();
        base->map_id = mapId;
        auto* field = go->AddComponent<farm::FieldBehaviour>();
        if (withPlant) field->plant = go->AddComponent<farm::PlantBehaviour>();
        map->Register(base);
        www->map_id_server_id[mapId] = std::string(serverId);
        return field;
    };
    farm::FieldBehaviour* planted = makeField(401, "p1", true);
    farm::FieldBehaviour* bare = makeField(402, "p2", false);
    farm::FieldBehaviour* quiet = makeField(403, "p3", true);
    // Set beforehand so that an empty "rdrop" overwriting it would be noticed.
    quiet->plant->rm = "before";
    www->CallbackBuy_Plants(JsonNode::Parse(R"({"plot":{
        "p1": {"rdrop": "gem", "tdrop": "toss_point"},
        "p2": {"rdrop": "gem"},
        "gone": {"rdrop": "gem"},
        "p3": {"rdrop": "", "tdrop": ""}}})"));
    // The reply's "rdrop" is stored in rm, while "tdrop" keeps its name.
    EXPECT_EQ(planted->plant->rm, "gem");
    EXPECT_EQ(planted->plant->tdrop, "toss_point");
    // The handler fills existing plants and must not create one for a bare field.
    EXPECT_FALSE(bare->plant);
    EXPECT_EQ(quiet->plant->rm, "before");
    EXPECT_EQ(profileUpdates.size(), 1u);  // then the shared dispatcher
}

}  // namespace
