// The feed mill's queue against the local server: a recipe queued, finished and collected, and the
// goods still there after a client restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <boost/json.hpp>

#include "game/core/profile_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "tests/common/farm_session.h"

namespace {

using farm::BaseProductionBehaviour;
using farm::ProfileManager;

// Rewrites one fixture file of the session's world.
template <class Edit>
void EditFixture(const std::filesystem::path& file, Edit edit) {
    std::ifstream in(file);
    boost::json::value value = boost::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    in.close();
    edit(value.as_object());
    std::ofstream(file) << boost::json::serialize(value);
}

BaseProductionBehaviour* FeedMill() {
    for (const auto& ref : farm::MapObjectsManager::Singleton()->sortedBaseProductionBehaviours) {
        BaseProductionBehaviour* queue = ref.Get();
        const farm::BaseMapObjectBehaviour* base = queue ? queue->baseMapObjectBehaviour.Get() : nullptr;
        if (base != nullptr && base->name_id == "production_feed_mill") return queue;
    }
    return nullptr;
}

TEST(ProductionEndToEnd, AQueuedRecipeIsCollectedAndTheServerKeepsTheGoods) {
    farm_test::FarmSession session;
    // A player of level 2 (chicken feed opens there) and a recipe short enough to finish at once.
    EditFixture(session.fixtures() / "data.json",
                [](boost::json::object& world) { world["profile"].as_object()["level"] = 2; });
    EditFixture(session.fixtures() / "shop.json", [](boost::json::object& shop) {
        for (boost::json::value& recipe : shop["recipes"].as_array())
            if (recipe.as_object()["sname"] == "recipe_chicken_feed") recipe.as_object()["time"] = 3;
    });
    ASSERT_TRUE(session.Start());

    BaseProductionBehaviour* mill = FeedMill();
    ASSERT_NE(mill, nullptr);
    ProfileManager* profile = ProfileManager::Singleton();
    const int feed = profile->ItemCount("recipe_chicken_feed");
    const int wheat = profile->ItemCount("agro_wheat");

    session.ClearRequests();
    mill->PlaceProduct("recipe_chicken_feed", false);
    EXPECT_EQ(profile->ItemCount("agro_wheat"), wheat - 2);
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_FALSE(mill->canCollect());

    session.Wait(4);
    ASSERT_TRUE(mill->canCollect());
    EXPECT_TRUE(mill->TryCollect(-1, true));
    EXPECT_TRUE(mill->productBehaviours.empty());
    EXPECT_EQ(profile->ItemCount("recipe_chicken_feed"), feed + 3);
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_EQ(session.Commands(), (std::vector<std::string>{"Crafting/add_to_queue", "Crafting/collect"}));

    // The server took the ingredients at the queueing and gave the goods at the collection.
    ASSERT_TRUE(session.Restart());
    profile = ProfileManager::Singleton();
    EXPECT_EQ(profile->ItemCount("recipe_chicken_feed"), feed + 3);
    EXPECT_EQ(profile->ItemCount("agro_wheat"), wheat - 2);
    ASSERT_NE(FeedMill(), nullptr);
    EXPECT_TRUE(FeedMill()->productBehaviours.empty());
}

}  // namespace
