// The feed mill's queue against the local server: a recipe queued, finished and collected, and the
// goods still there after a client restart. The workshop that stands on every farm is a production
// of the catalogue with its own recipes, queued like any other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/ui/count_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "tests/common/farm_session.h"

namespace {

using farm::BaseProductionBehaviour;
using farm::ProfileManager;

// Rewrites one fixture file of the session's world.
template <class Edit>
void EditFixture(const std::filesystem::path& file, Edit edit) {
    // Must run before the session starts if the edit is to be part of the world the test plays.
    // The edit changes the parsed root object in place, and a root that is not an object throws.
    std::ifstream in(file);
    boost::json::value value = boost::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    // The same path is opened for writing below, which truncates it, so reading has to be finished
    // by now.
    in.close();
    edit(value.as_object());
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the function returns.
    std::ofstream(file) << boost::json::serialize(value);
}

// The completed production building of that name id on the farm.
BaseProductionBehaviour* Production(const std::string& name_id) {
    // Entries whose reference is empty, or that have no map object behind them, are skipped. The
    // result is null when nothing matches, and it is a plain pointer, so callers look the building
    // up again after a restart.
    for (const auto& ref : farm::MapObjectsManager::Singleton()->sortedBaseProductionBehaviours) {
        BaseProductionBehaviour* queue = ref.Get();
        const farm::BaseMapObjectBehaviour* base = queue ? queue->baseMapObjectBehaviour.Get() : nullptr;
        if (base != nullptr && base->name_id == name_id) return queue;
    }
    return nullptr;
}

BaseProductionBehaviour* FeedMill() {
    return Production("production_feed_mill");
}

TEST(ProductionEndToEnd, AQueuedRecipeIsCollectedAndTheServerKeepsTheGoods) {
    farm_test::FarmSession session;
    // A player of level 2 (chicken feed opens there) and a recipe short enough to finish at once.
    EditFixture(session.fixtures() / "data.json",
                [](boost::json::object& world) { world["profile"].as_object()["level"] = 2; });
    // With a time of 3 the recipe is still running right after it is queued and is over once the
    // test has waited 4 seconds.
    EditFixture(session.fixtures() / "shop.json", [](boost::json::object& shop) {
        for (boost::json::value& recipe : shop["recipes"].as_array())
            if (recipe.as_object()["sname"] == "recipe_chicken_feed") recipe.as_object()["time"] = 3;
    });
    ASSERT_TRUE(session.Start());

    BaseProductionBehaviour* mill = FeedMill();
    ASSERT_NE(mill, nullptr);
    ProfileManager* profile = ProfileManager::Singleton();
    // Later checks are relative to these two counts, so the test does not depend on what the
    // starter inventory holds.
    const int feed = profile->ItemCount("recipe_chicken_feed");
    const int wheat = profile->ItemCount("agro_wheat");

    session.ClearRequests();
    mill->PlaceProduct("recipe_chicken_feed", false);
    // Checked before the requests have run: the client takes the two wheat at once and does not
    // wait for the server's answer.
    EXPECT_EQ(profile->ItemCount("agro_wheat"), wheat - 2);
    ASSERT_TRUE(session.RunUntilIdle());
    // The queueing has been answered, but the recipe's time has not passed, so there is nothing to
    // collect yet.
    EXPECT_FALSE(mill->canCollect());

    session.Wait(4);
    ASSERT_TRUE(mill->canCollect());
    EXPECT_TRUE(mill->TryCollect(-1, true));
    // The queue empties and the three portions of feed are counted at once, again ahead of the
    // server's answer.
    EXPECT_TRUE(mill->productBehaviours.empty());
    EXPECT_EQ(profile->ItemCount("recipe_chicken_feed"), feed + 3);
    ASSERT_TRUE(session.RunUntilIdle());
    // The whole list is compared, so an extra, repeated or reordered command since the requests
    // were cleared fails the test too.
    EXPECT_EQ(session.Commands(), (std::vector<std::string>{"Crafting/add_to_queue", "Crafting/collect"}));

    // The server took the ingredients at the queueing and gave the goods at the collection.
    ASSERT_TRUE(session.Restart());
    // The restart builds the client anew, so the profile and the mill are fetched again instead of
    // using the pointers from before. Equal counts now show that the server's state agrees with
    // what the client had worked out by itself.
    profile = ProfileManager::Singleton();
    EXPECT_EQ(profile->ItemCount("recipe_chicken_feed"), feed + 3);
    EXPECT_EQ(profile->ItemCount("agro_wheat"), wheat - 2);
    ASSERT_NE(FeedMill(), nullptr);
    EXPECT_TRUE(FeedMill()->productBehaviours.empty());
}

TEST(ProductionEndToEnd, TheStarterWorkshopIsACatalogueProductionWhoseToolRecipeIsQueued) {
    farm_test::FarmSession session;
    // Wood for the axe (the inventory holds the bolt).
    EditFixture(session.fixtures() / "sklad.json",
                [](boost::json::object& sklad) { sklad["items"].as_object()["material_wood"] = 1; });
    std::vector<std::string> warnings;
    // The sink writes into a local vector, and it is in place before the start so that warnings
    // raised while the scene loads are caught.
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
        if (level >= engine::LogLevel::Warning) warnings.emplace_back(line);
    });
    const bool started = session.Start();
    // Removed before the assertion, because a failed ASSERT leaves the test at once and the sink
    // would then still refer to the destroyed vector.
    engine::Log::SetSink({});
    ASSERT_TRUE(started);
    // Other warnings are tolerated; the start fails the test only over an object that could not be
    // instantiated.
    for (const std::string& line : warnings)
        EXPECT_EQ(line.find("Instantiate not found"), std::string::npos) << line;

    BaseProductionBehaviour* workshop = Production("production_workshop");
    ASSERT_NE(workshop, nullptr) << "the workshop stands on open land, completed";
    const std::vector<std::string>* recipes =
        farm::MainManager::Singleton()->tables().buildings_products.Find("production_workshop");
    ASSERT_NE(recipes, nullptr);
    // The comparison covers the order of the recipes as well as their names.
    EXPECT_EQ(*recipes, (std::vector<std::string>{"recipe_axe", "recipe_dynomite", "recipe_pruner"}));
    EXPECT_EQ(workshop->maxSlots(), 2 + 3);

    ProfileManager* profile = ProfileManager::Singleton();
    const int axes = profile->ItemCount("recipe_axe");
    session.ClearRequests();
    workshop->PlaceProduct("recipe_axe", false);
    // The fixture gave exactly one wood and the axe uses it up, so the count drops to 0 before any
    // reply arrives.
    EXPECT_EQ(profile->ItemCount("material_wood"), 0);
    ASSERT_TRUE(session.RunUntilIdle());
    const auto sent = session.Sent("Crafting/add_to_queue");
    ASSERT_EQ(sent.size(), 1u);
    // The request names the building by a different id from the one it was looked up with, so both
    // spellings have to stay in step with the server.
    EXPECT_EQ(farm_test::FarmSession::QueryField(sent[0]->url, "building_id"), "i_building_workshop");
    EXPECT_TRUE(farm::UIManager::Singleton()->errorReports.empty()) << "the server queued the axe";

    // The server took the wood and the bolt, and keeps the axe in the workshop's queue.
    ASSERT_TRUE(session.Restart());
    profile = ProfileManager::Singleton();
    EXPECT_EQ(profile->ItemCount("material_wood"), 0);
    EXPECT_EQ(profile->ItemCount("material_bolt"), 0);
    // The axe is queued but not collected: the ingredients are gone, the number of axes is
    // unchanged, and the one entry in the queue accounts for the difference.
    EXPECT_EQ(profile->ItemCount("recipe_axe"), axes);
    ASSERT_NE(Production("production_workshop"), nullptr);
    EXPECT_EQ(Production("production_workshop")->productBehaviours.size(), 1u);
}

TEST(ProductionEndToEnd, AFlyUpOverTheMillRisesOnTheInterfaceFromTheMillsPointOnTheScreen) {
    farm_test::FarmSession session;
    ASSERT_TRUE(session.Start());
    BaseProductionBehaviour* mill = FeedMill();
    ASSERT_NE(mill, nullptr);
    engine::GameObject* building = mill->baseMapObjectBehaviour->gameObject();
    farm::MapObjectsManager* map = farm::MapObjectsManager::Singleton();

    farm::FlyingTextBehaviour* flying = map->InstateFlying("Not yet", building, 42);
    ASSERT_NE(flying, nullptr) << "the map has a floating-text template";
    // The refusal is tied to the object: while the first text over this building lives, a second
    // call returns null and creates nothing.
    EXPECT_EQ(map->InstateFlying("Again", building, 42), nullptr) << "one text at a time over an object";
    ASSERT_NE(flying->GetComponentInParent<engine::Canvas>(), nullptr) << "drawn on the interface";
    ASSERT_NE(flying->textUI.Get(), nullptr);
    EXPECT_EQ(flying->textUI->text(), "Not yet");
    EXPECT_TRUE(flying->gameObject()->activeInHierarchy());
    // The building lives in world space and the text on the canvas, so the building's position is
    // projected through the main camera before the two are compared. The vertical tolerance is
    // wider, 8 against 2, because the text may already have moved.
    const engine::Vector3 screen =
        engine::Camera::main()->WorldToScreenPoint(building->transform()->position());
    const engine::Vector3 at = flying->transform()->position();
    EXPECT_NEAR(at.x, screen.x, 2);
    EXPECT_NEAR(at.y, screen.y, 8) << "starts at the mill, its rise begun";

    // It rises, fades and is gone; the mill may carry a text again.
    engine::Ref<farm::FlyingTextBehaviour> text(flying);
    // Holds the last height seen while the text was alive, since it cannot be asked afterwards.
    // Starting at 300, for example, it has to end above 320.
    float top = at.y;
    ASSERT_TRUE(session.RunUntil([&] {
        if (text) top = text->transform()->position().y;
        return !text;
    }));
    EXPECT_GT(top, at.y + 20) << "the text rose";
    // The same call that returned null above succeeds now, so the end of the text also frees the
    // building for the next one.
    EXPECT_NE(map->InstateFlying("Now", building, 42), nullptr);
}

}  // namespace
