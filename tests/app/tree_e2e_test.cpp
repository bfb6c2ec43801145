// Fruit trees end to end: the real game scene against the local server. The player harvests the
// starter world's ripe apple tree with a harvest swipe, and the next run of the client finds the
// harvest kept by the server; on the built-in neighbour's farm a guest harvests the neighbour's
// tree as a friend's help.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/core/profile_manager.h"
#include "game/farming/storages_manager.h"
#include "game/farming/tree_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/records/map_records.h"
#include "tests/common/farm_session.h"

namespace {

using farm::CameraManager;
using farm::HudUIBehaviour;
using farm::MapObjectsManager;
using farm::TreeBehaviour;
using farm_test::FarmSession;

// Gives a tree only when the map holds exactly one apple tree, so neither a missing tree nor a
// leftover from a farm shown before goes unnoticed. Call it again after a restart or a visit,
// since the objects are rebuilt.
TreeBehaviour* TheTree() {
    MapObjectsManager* map = MapObjectsManager::Singleton();
    if (map == nullptr) return nullptr;
    const std::vector<TreeBehaviour*> trees = map->GetMapObjects<TreeBehaviour>("tree_apple");
    return trees.size() == 1 ? trees.front() : nullptr;
}

// The harvest swipe over the tree: the harvest item carried in swipe mode Collect, the finger
// down on the tree and lifted again.
::testing::AssertionResult HarvestSwipe(FarmSession& session, TreeBehaviour* tree) {
    // Found first because the search moves the camera; the point stays right for the press that
    // follows.
    const std::optional<engine::Vector2> at = session.TapPointOf(tree->gameObject());
    if (!at) return ::testing::AssertionFailure() << "no point of the tree can be tapped";
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    CameraManager* camera = CameraManager::Singleton();
    if (hud == nullptr || camera == nullptr) return ::testing::AssertionFailure() << "no HUD or camera";
    // The item and the mode are set directly, without dragging the tool out of the toolbar. Both
    // must be in place before the finger goes down, or the press would not be a harvest.
    hud->SetSelectedNameId("harvest");
    camera->SetSlice(CameraManager::Slice::Collect);
    session.Down(*at);
    // Keeps the finger on the tree for two more frames, so the swipe has time to act before the
    // release ends it.
    session.Frames(2);
    session.Up(*at);
    // The harvest is sent to the server on its own time; waiting here lets callers read the
    // requests and restart without cutting one off.
    if (!session.RunUntilIdle()) return ::testing::AssertionFailure() << "requests still in flight";
    return ::testing::AssertionSuccess();
}

TEST(TreeEndToEnd, TheRipeAppleTreeIsHarvestedBySwipeAndTheHarvestIsKeptAfterARestart) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    session.Frames(2);
    TreeBehaviour* tree = TheTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->canHarvest()) << "the starter world's apple tree is ripe";
    ASSERT_EQ(tree->harvests, 0);
    farm::StoragesManager* storages = farm::StoragesManager::Singleton();
    ASSERT_NE(storages, nullptr);
    // The count before the harvest; one harvest adds two apples, so 4 would become 6.
    const int apples = storages->ItemCount("fruit_apple");

    session.ClearRequests();
    ASSERT_TRUE(HarvestSwipe(session, tree));
    EXPECT_EQ(tree->harvests, 1);
    EXPECT_TRUE(tree->canSpeedUp()) << "the next fruit blossoms";
    EXPECT_EQ(storages->ItemCount("fruit_apple"), apples + 2);
    const auto sent = session.Sent("Treebatch/work");
    ASSERT_EQ(sent.size(), 1u) << "one request for the swipe";
    EXPECT_EQ(FarmSession::QueryField(sent[0]->url, "ids"), "i_tree_1");

    ASSERT_TRUE(session.Restart());
    session.Frames(2);
    // The old pointer belongs to the scene the restart took down. What the new tree shows was
    // loaded from the server, not kept in memory.
    tree = TheTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->harvests, 1) << "the server kept the harvest";
    EXPECT_FALSE(tree->canHarvest()) << "the next fruit is still growing";
    EXPECT_EQ(tree->blossomsLeft(), 2);
    EXPECT_EQ(farm::StoragesManager::Singleton()->ItemCount("fruit_apple"), apples + 2)
        << "the apples are in the silo";
}

TEST(TreeEndToEnd, AGuestHarvestsTheNeighboursTreeAsAFriendsHelp) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    // The map now holds the neighbour's objects, so TheTree finds the neighbour's tree from here
    // on.
    ASSERT_TRUE(session.VisitNeighbour());

    TreeBehaviour* tree = TheTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->canHarvest()) << "every fruit of a visited farm is ripe";
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    const int energy = hud->energy();
    // With no energy left there would be nothing to spend, and the check for one less would prove
    // nothing.
    ASSERT_GT(energy, 0);
    farm::StoragesManager* storages = farm::StoragesManager::Singleton();
    const int apples = storages->ItemCount("fruit_apple");

    session.ClearRequests();
    ASSERT_TRUE(HarvestSwipe(session, tree));
    EXPECT_EQ(hud->energy(), energy - 1) << "one help energy";
    EXPECT_EQ(storages->ItemCount("fruit_apple"), apples) << "no goods for the guest";
    EXPECT_FALSE(tree->canHarvest());
    // Two seconds of game time, in which a fruit that is ripe at once or after a moment would show
    // up.
    session.Wait(2);
    EXPECT_FALSE(tree->canHarvest()) << "the next fruit never ripens during the visit";
    const auto sent = session.Sent("Guest/save_friend_help");
    ASSERT_EQ(sent.size(), 1u);
    // The player's own tree has the same server key, so it is the friend's id in the next check
    // that tells whose tree was harvested.
    EXPECT_EQ(FarmSession::QueryField(sent[0]->url, "object_ids"), "i_tree_1");
    EXPECT_EQ(FarmSession::QueryField(sent[0]->url, "friend_id"), "Sam");
    // The own farm's harvest command must not go out as well, or the server would credit the
    // guest's own tree.
    EXPECT_TRUE(session.Sent("Treebatch/work").empty());
}

}  // namespace
