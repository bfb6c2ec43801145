// Production buildings end to end: buildings under construction in the real game scene against
// the local server, completed by a tap once their time is over or through their badge's ruby
// button before it, and still completed after the next start.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <boost/json.hpp>

#include "engine/render/collider.h"
#include "engine/ui/selectable.h"
#include "game/core/profile_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/production_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "tests/common/farm_session.h"

namespace {

using farm::HudUIBehaviour;
using farm::MapObjectsManager;
using farm::ProductionBehaviour;
using farm::ProductionBuildProgressUIBehaviour;
using farm_test::FarmSession;

// The starter world with two bakeries under construction on its open land: one in the growth
// lab's place whose time was over ten seconds before the player registered, and a second one with
// two hours left.
void AddConstructions(const std::filesystem::path& fixtures) {
    const std::filesystem::path file = fixtures / "data.json";
    std::ifstream in(file);
    boost::json::value data = boost::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    in.close();
    boost::json::object& main = data.at("map").at("main").as_object();
    const boost::json::object lab = main.at("building_speed_grow_lab_1").as_object();
    main.erase("building_speed_grow_lab_1");
    main["building_bakery_1"] = {{"sname", "building_bakery"}, {"x", lab.at("x")},
                                 {"y", lab.at("y")},           {"build_complete", 0},
                                 {"build_complete_ts", -10},   {"queue", boost::json::object()}};
    main["building_bakery_2"] = {{"sname", "building_bakery"},
                                 {"x", 1},
                                 {"y", 9},
                                 {"build_complete", 0},
                                 {"build_complete_ts", 7200},
                                 {"queue", boost::json::object()}};
    std::ofstream(file) << boost::json::serialize(data);
}

ProductionBehaviour* Building(const char* serverKey) {
    const std::uint64_t id = farm::WWWManager::Singleton()->GetClientMapId(serverKey);
    return id ? MapObjectsManager::Singleton()->GetMapObject<ProductionBehaviour>(id) : nullptr;
}

bool Listed(const ProductionBehaviour* building) {
    const auto& list = MapObjectsManager::Singleton()->sortedBaseProductionBehaviours;
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& ref) { return ref.Get() == building->baseProductionBehaviour(); });
}

std::size_t Count(const std::vector<std::string>& commands, const char* command) {
    return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), command));
}

TEST(ConstructionE2ETest, ConstructionsCompleteForFreeOrForRubiesAndStayCompletedAfterARestart) {
    FarmSession session;
    AddConstructions(session.fixtures());
    ASSERT_TRUE(session.Start());
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    ProductionBehaviour* first = Building("building_bakery_1");
    ProductionBehaviour* bakery = Building("building_bakery_2");
    ASSERT_TRUE(first && bakery);
    EXPECT_FALSE(first->isCompleted());
    EXPECT_FALSE(bakery->isCompleted());
    EXPECT_FALSE(Listed(bakery));
    EXPECT_EQ(bakery->buildTime, 600) << "a later copy builds for the kind's second time";
    EXPECT_EQ(first->buildTime, 0) << "the first copy builds for the kind's first time";
    ASSERT_NE(hud->GetProductionBuildProgressUIBehaviour(bakery->mapId()), nullptr);
    ASSERT_NE(hud->GetProductionBuildProgressUIBehaviour(first->mapId()), nullptr);
    const int rubies = farm::ProfileManager::Singleton()->ItemCount("ruby");

    // The first bakery's time is over: a tap completes it for free.
    std::optional<engine::Vector2> at = session.TapPointOf(first->gameObject());
    ASSERT_TRUE(at) << "the first bakery can be tapped";
    session.ClearRequests();
    session.Tap(*at);
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_EQ(hud->lastTapAction, "Production: construction finished");
    EXPECT_TRUE(first->isCompleted());
    EXPECT_TRUE(Listed(first));
    EXPECT_EQ(hud->GetProductionBuildProgressUIBehaviour(first->mapId()), nullptr);
    EXPECT_EQ(Count(session.Commands(), "Crafting/complete_build"), 1u);
    EXPECT_EQ(farm::ProfileManager::Singleton()->ItemCount("ruby"), rubies);

    // The second bakery has two hours left: a tap selects it, and its badge's ruby button finishes it for
    // 2 x 4 rubies.
    at = session.TapPointOf(bakery->gameObject());
    ASSERT_TRUE(at);
    session.Tap(*at);
    EXPECT_EQ(hud->lastTapAction, "Production: construction badge");
    EXPECT_EQ(ProductionBuildProgressUIBehaviour::selectedProductionBehaviour.Get(), bakery);
    session.Frames(2);
    ProductionBuildProgressUIBehaviour* badge = hud->GetProductionBuildProgressUIBehaviour(bakery->mapId());
    ASSERT_NE(badge, nullptr);
    ASSERT_TRUE(badge->speedupUI && badge->speedupUI->activeInHierarchy());
    EXPECT_EQ(badge->lastCost, 8);
    const engine::Vector3 button = badge->speedupButton->transform()->position();
    session.ClearRequests();
    session.Tap({button.x, button.y});
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_TRUE(bakery->isCompleted());
    EXPECT_TRUE(Listed(bakery));
    EXPECT_EQ(Count(session.Commands(), "Crafting/complete_build"), 1u);
    EXPECT_EQ(farm::ProfileManager::Singleton()->ItemCount("ruby"), rubies - 8);
    EXPECT_GT(farm::ProfileManager::Singleton()->lastRubyRequestId, 0);

    // The next run loads both as completed, with the rubies the server charged.
    ASSERT_TRUE(session.Restart());
    hud = HudUIBehaviour::Singleton();
    first = Building("building_bakery_1");
    bakery = Building("building_bakery_2");
    ASSERT_TRUE(first && bakery);
    EXPECT_TRUE(first->isCompleted());
    EXPECT_TRUE(bakery->isCompleted());
    EXPECT_TRUE(Listed(first) && Listed(bakery));
    EXPECT_TRUE(hud->productionBuildProgressMapIds().empty());
    EXPECT_EQ(farm::ProfileManager::Singleton()->ItemCount("ruby"), rubies - 8);
}

}  // namespace
