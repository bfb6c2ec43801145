// Fruit trees: harvests to withering by the drop row, fertilizer and speed-up, the level-up flag,
// chopping, asking friends, a friend's help records, the guest's rules on a visited farm, and the
// tree's saved record.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/http/url.h"
#include "engine/ui/text.h"
#include "game/core/main_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/tree_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/cut_down_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/net/www_manager.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/records/social_records.h"
#include "game/social/coop_house_behaviour.h"
#include "tests/game/core/economy_fixture.h"

namespace farm {
namespace {

using test::EconomyTest;
using test::QueryField;
using Slice = CameraManager::Slice;

// KEY is the server's name for the tree and TREE_ID its id on the map; commands carry the first,
// the registry uses the second, and www->map_id_server_id joins them.
constexpr const char* KEY = "i_tree_1";
constexpr std::uint64_t TREE_ID = 10001;

// Sets up a level 5 player with a synced clock and builds trees by hand. The trees share one map
// id, so a test drops or chops one before it makes the next. Taps go through Carry, and batched
// commands reach Sent only after EndSwipe.
class TreeTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        time = AddDormant<TimeManager>("time");
        time->SyncTime(test::Json(R"({"start_ms": 1714564800000})"));
        profile->SetLevel(5);
        main->settings.neighbour.drop_xp = 7;
        // Both callbacks read main when they are called, so a test can start or end a visit in the
        // middle and the next command follows it.
        WWWManager::core.visiting = [this] { return main->visitingSomebody(); };
        WWWManager::core.visitingUid = [this] { return main->visiting_uid; };
        engine::GameObject* energy = engine::GameObject::Create("energy");
        hud->energyTextTMPro = energy->AddComponent<engine::Text>();
    }

    // The rewards are all different, 2 experience for a harvest, 3 for a chop and 7 for helping a
    // neighbour, so a check on experience shows which one was paid. interval is the drop row of
    // the fruit; the wood has interval 1.
    static TreeBehaviour::Info Apple(int harvests, int interval) {
        TreeBehaviour::Info info;
        info.name_id = "tree_apple";
        info.harvests = harvests;
        info.time = 3600;
        info.xp = 2;
        info.chop_xp = 3;
        info.drop_resources = {records::Resource("fruit_apple", 2, interval, false)};
        info.chop_resources = {records::Resource("material_wood", 1, 1, false)};
        return info;
    }

    // A tree as its template lays it out: a root named by the name id and the tagged node with the
    // placement, visual and tree components; registered under TREE_ID with the server key KEY.
    TreeBehaviour* MakeTree(const TreeBehaviour::Info& info, const std::string& key = KEY) {
        engine::GameObject* root = engine::GameObject::Create(info.name_id);
        engine::GameObject* node = engine::GameObject::Create("Object", root->transform());
        node->tag = "Tree";
        auto* base = node->AddComponent<BaseMapObjectBehaviour>();
        base->name_id = info.name_id;
        base->map_id = TREE_ID;
        auto* placement = node->AddComponent<MapObjectBehaviour>();
        placement->baseMapObjectBehaviour = base;
        map->Register(base);
        // A chop erases this entry and each new tree writes it again, which lets a second tree in
        // the same test be chopped under the same key.
        www->map_id_server_id[TREE_ID] = key;
        auto* tree = node->AddComponent<TreeBehaviour>();
        tree->SetInfo(info);
        return tree;
    }
    TreeBehaviour* Withered(const TreeBehaviour::Info& info, const std::string& key = KEY) {
        TreeBehaviour* tree = MakeTree(info, key);
        // With harvests already at the limit the planted tree has no blossoms left, so it is
        // withered and can be chopped without playing through its harvests.
        tree->harvests = info.harvests;
        tree->Plant(0, 0);
        return tree;
    }
    double Now() const { return time->currentTime(); }
    // The tree leaves the registry and the scene.
    void Drop(TreeBehaviour* tree) {
        // The registry is cleared first, while the node's components still exist. The node hangs
        // under a root, so the parent is destroyed to take the whole tree away.
        map->UnregisterMapObjectBehaviour(tree->mapObjectBehaviour());
        engine::Destroy(tree->transform()->parent()->gameObject());
        engine::FrameLoop::RunFrames(1, 1.0f / 30);
    }

    // The carried item over the tree, as the dispatch applies it.
    std::string Carry(const std::string& item, TreeBehaviour* tree, Slice slice) {
        // lastTapAction is emptied before the tap, so the returned text can only come from this
        // one; an empty result means that no action was recorded.
        hud->SetSelectedNameId(item);
        camera->m_Slice = slice;
        camera->sliceTag.clear();
        hud->lastTapAction.clear();
        hud->SetClickSelected(tree->gameObject());
        return hud->lastTapAction;
    }
    // The swipe ends: the batches go out.
    void EndSwipe() {
        www->SliceHandler();
        engine::FrameLoop::RunFrames(2, 1.0f / 30);
    }
    std::vector<std::string> Sent() const { return Commands(); }
    std::string LastUrl() const {
        return http.Requests().empty() ? std::string() : http.Requests().back().url;
    }

    TimeManager* time = nullptr;
};

TEST_F(TreeTest, HarvestsCountToWitheringAndTheDropRowDecidesEachHarvestsFruit) {
    struct Row {
        int interval;
        std::vector<int> fruit;  // fruit of harvests 1 to 5
    };
    // Counting harvests from 0, a row with interval n > 0 drops when the number divides by n: for
    // 3 these are 0 and 3, the first and fourth harvest. -1 drops each time, and 0, which cannot
    // be a divisor, drops at the first harvest alone.
    const Row rows[] = {{1, {2, 2, 2, 2, 2}},
                        {-1, {2, 2, 2, 2, 2}},
                        {2, {2, 0, 2, 0, 2}},
                        {3, {2, 0, 0, 2, 0}},
                        {0, {2, 0, 0, 0, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE("interval " + std::to_string(row.interval));
        storages->RemoveItem("fruit_apple", storages->ItemCount("fruit_apple"));
        http.ClearRequests();
        TreeBehaviour* tree = MakeTree(Apple(5, row.interval));
        tree->Plant(0, 0);
        const int xp = profile->xp();
        for (int k = 0; k < 5; ++k) {
            ASSERT_FALSE(tree->isWithered());
            EXPECT_EQ(tree->blossomsLeft(), 5 - k);
            EXPECT_FALSE(tree->canHarvest()) << "blossom first";
            // Ripeness is decided inside Grow from the time passed in, so the clock need not move:
            // 3601 is one second past the 3600 a fruit takes.
            tree->fruit->Grow(Now() + 3601);
            ASSERT_TRUE(tree->canHarvest());
            const int before = storages->ItemCount("fruit_apple");
            EXPECT_EQ(Carry("harvest", tree, Slice::Collect), "Tree: harvest");
            EXPECT_EQ(storages->ItemCount("fruit_apple") - before, row.fruit[k]) << "harvest " << k + 1;
        }
        EXPECT_EQ(tree->harvests, 5);
        EXPECT_TRUE(tree->isWithered());
        EXPECT_TRUE(tree->canChop());
        EXPECT_FALSE(tree->canHarvest());
        EXPECT_FALSE(tree->canBlossom());
        EXPECT_EQ(tree->blossomsLeft(), 0);
        EXPECT_TRUE(tree->baseMapObjectBehaviour()->muteAnimation) << "a withered tree stays muted";
        // Experience does not depend on the drop row: 5 harvests at 2 give 10 even for interval 0,
        // where only one of them yields fruit.
        EXPECT_EQ(profile->xp() - xp, 5 * 2);
        // A ripe-less withered tree takes no more harvests.
        EXPECT_EQ(Carry("harvest", tree, Slice::Collect), "Tree: nothing");
        EndSwipe();
        ASSERT_EQ(Sent(), std::vector<std::string>{"Treebatch/work"}) << "one batch for the swipe";
        // The ids repeat, one per harvest, because a list of distinct ids would lose four of the
        // five harvests.
        EXPECT_EQ(QueryField(LastUrl(), "ids"), "i_tree_1,i_tree_1,i_tree_1,i_tree_1,i_tree_1");
        Drop(tree);
    }
}

TEST_F(TreeTest, AFertilizedHarvestYieldsOneMoreWhenTheRowDropsAndFertilizingLastsOneHarvest) {
    TreeBehaviour* tree = MakeTree(Apple(3, 2));
    tree->Plant(0, 0);
    profile->AddItem("material_fertilizer", 2);
    // Harvest 1 drops, 2 + 1 = 3. Harvest 2 does not drop, and the fertilizer adds nothing to 0,
    // yet it is used up.
    const std::vector<int> expected = {3, 0};  // the second harvest's row does not drop
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(tree->canFertilize());
        EXPECT_EQ(Carry("material_fertilizer", tree, Slice::Fertilize), "Tree: fertilize");
        EXPECT_TRUE(tree->fertilized());
        EXPECT_FALSE(tree->canFertilize()) << "once per fruit";
        tree->fruit->Grow(Now() + 3601);
        const int before = storages->ItemCount("fruit_apple");
        tree->Collect(nullptr);
        EXPECT_EQ(storages->ItemCount("fruit_apple") - before, expected[k]);
        EXPECT_FALSE(tree->fertilized()) << "the harvest ends the fertilizer";
    }
    EXPECT_EQ(profile->ItemCount("material_fertilizer"), 0);
    EXPECT_EQ(Carry("material_fertilizer", tree, Slice::Fertilize), "Tree: fertilize refused: none held");
    EndSwipe();
    // Two uses of each action go out as one batch per kind, and work comes before fertilize
    // although the fertilizing was done first.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Treebatch/work", "Treebatch/fertilize"}));
}

TEST_F(TreeTest, SpeedUpAndALevelUpRipenAtNowAndTheLevelUpsHarvestSaysSo) {
    TreeBehaviour* tree = MakeTree(Apple(3, 1));
    // The ripening time lies 1e6 seconds ahead, so the fruit is ripe below only through the
    // speed-up. A level of 0 makes the tree take the player's own, 5.
    tree->Plant(Now() + 1e6, 0);
    ASSERT_EQ(tree->fruit->plvl, 5);
    profile->AddItem("material_speedgrow", 1);
    EXPECT_EQ(Carry("material_speedgrow", tree, Slice::SpeedUp), "Tree: speed up");
    EXPECT_TRUE(tree->canHarvest());
    EXPECT_NEAR(tree->fruit->ts, Now(), 1.0) << "a fruit grown early is grown now";
    tree->Collect(nullptr);
    EndSwipe();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Treebatch/work", "Treebatch/speed_up"}));
    EXPECT_EQ(QueryField(http.Requests()[0].url, "collect_by_level"), std::nullopt);

    // The next fruit started at level 5: at level 5 the pass leaves it, at 6 it is ripe at once.
    http.ClearRequests();
    ASSERT_TRUE(tree->canSpeedUp());
    // The fruit remembers the level it was started at, and the pass compares the player's level
    // with it: 5 against 5 does nothing, 6 against 5 ripens it. The harvest batch then carries the
    // flag.
    EXPECT_FALSE(tree->TrySpeedUpByLvlUp());
    profile->SetLevel(6);
    EXPECT_TRUE(tree->TrySpeedUpByLvlUp());
    EXPECT_TRUE(tree->canHarvest());
    EXPECT_NEAR(tree->fruit->ts, Now(), 1.0);
    EXPECT_FALSE(tree->TrySpeedUpByLvlUp()) << "a grown fruit is left alone";
    EXPECT_TRUE(http.Requests().empty()) << "the level-up sends nothing by itself";
    tree->Collect(nullptr);
    EndSwipe();
    ASSERT_EQ(Sent(), std::vector<std::string>{"Treebatch/work"});
    EXPECT_EQ(QueryField(LastUrl(), "collect_by_level"), "1");
}

TEST_F(TreeTest, TheOwnerChopsAWitheredTreeWithOneAxeOrWithTheFriendsChopForNone) {
    TreeBehaviour* tree = Withered(Apple(3, 1));
    engine::Ref<TreeBehaviour> ref(tree);
    // No axe held: refused, nothing sent, the axe dropped all the same.
    EXPECT_EQ(Carry("recipe_axe", tree, Slice::None), "Tree: chop refused");
    EXPECT_EQ(hud->selectedNameId(), std::nullopt);
    EXPECT_TRUE(http.Requests().empty());

    profile->AddItem("recipe_axe", 1);
    const int xp = profile->xp();
    EXPECT_EQ(Carry("recipe_axe", tree, Slice::None), "Tree: chop");
    EXPECT_EQ(profile->ItemCount("recipe_axe"), 0);
    EXPECT_EQ(profile->ItemCount("material_wood"), 1);
    EXPECT_EQ(profile->xp() - xp, 3);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Tree/remove/i_tree_1"});
    EXPECT_EQ(www->ServerId(TREE_ID), "") << "the key is forgotten at once";
    EXPECT_TRUE(tree->mapObjectBehaviour()->inRemove);
    EXPECT_FALSE(tree->baseMapObjectBehaviour()->isInteractable());
    // 120 frames at 1/30 s are 4 s, enough for the fall to end; until then the tree object is
    // still there with inRemove set.
    engine::FrameLoop::RunFrames(120, 1.0f / 30);
    EXPECT_FALSE(ref) << "removed when the fall has ended";

    // A tree a friend has chopped: the axe does nothing; the friend's chop gives the wood.
    http.ClearRequests();
    TreeBehaviour* helped = Withered(Apple(3, 1));
    // A helper's uid marks the tree as already chopped by a friend, so the owner's axe is refused
    // and kept. The chop is finished through the record the tree makes of it: the wood goes from 1
    // to 2 and the one axe stays.
    helped->helperUid = "friend_9";
    profile->AddItem("recipe_axe", 1);
    EXPECT_EQ(Carry("recipe_axe", helped, Slice::None), "Tree: chop refused");
    EXPECT_EQ(profile->ItemCount("recipe_axe"), 1);
    const std::optional<TreeBehaviour::HelpData> record = helped->helperRecord();
    ASSERT_TRUE(record);
    helped->AcceptHelp(*record);
    EXPECT_EQ(profile->ItemCount("recipe_axe"), 1) << "no axe for the friend's chop";
    EXPECT_EQ(profile->ItemCount("material_wood"), 2);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Tree/remove/i_tree_1"});
}

TEST_F(TreeTest, AHelpRecordIsUsedOnlyWhenItsKeyIsOneOfThePlayersOwn) {
    struct Row {
        const char* name;
        const char* recordKey;
        bool visiting;
        const char* sent;  // "" when nothing is sent
    };
    const Row rows[] = {
        {"the tree's own key", KEY, false, "Tree/remove/i_tree_1"},
        {"another player's key", "i_tree_77", false, ""},
        {"no key", "", false, ""},
        {"the own key while visiting", KEY, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        http.ClearRequests();
        TreeBehaviour* tree = Withered(Apple(3, 1));
        if (row.visiting) main->visiting = MainManager::Visiting::Friend;
        TreeBehaviour::HelpData help;
        // The map id is right in each row, so the key and the visit alone decide. A record with a
        // foreign key must not chop the tree that happens to have the same map id here.
        help.server_id = row.recordKey;
        help.key = "help_1";
        help.map_id = TREE_ID;
        help.userData.m_UID = "friend_9";
        test::LogCapture log;
        tree->Chop(&help);
        // The visit ends before the checks so that the cleanup and the next row run on the own
        // farm.
        main->visiting = MainManager::Visiting::None;
        if (*row.sent) {
            EXPECT_EQ(Sent(), std::vector<std::string>{row.sent});
            EXPECT_TRUE(tree->mapObjectBehaviour()->inRemove);
        } else {
            EXPECT_TRUE(http.Requests().empty());
            EXPECT_FALSE(tree->mapObjectBehaviour()->inRemove) << "the tree stays";
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find("dropped"), std::string::npos) << log.lines[0];
        }
        Drop(tree);
    }
}

TEST_F(TreeTest, OnlySafeKeysGoIntoTheTreesCommandPaths) {
    const struct {
        // The key becomes a part of the command path, so characters that would change the path or
        // add a query field, such as /, ? and &, stop both commands. Letters, digits, _ and -
        // pass.
        const char* key;
        bool sent;
    } rows[] = {
        {"i_tree_1", true}, {"tree-2_B", true}, {"a/../b", false}, {"x?y=1", false}, {"k&uid=2", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        http.ClearRequests();
        TreeBehaviour* tree = Withered(Apple(3, 1), row.key);
        tree->AskFriends();
        // No axe is held here and the remove command still goes out: Chop itself does not ask for
        // an axe, the tap with the axe does.
        tree->Chop(nullptr);
        if (row.sent) {
            EXPECT_EQ(Sent(), (std::vector<std::string>{std::string("Tree/ask_friends_to_remove/") + row.key,
                                                        std::string("Tree/remove/") + row.key}));
        } else {
            EXPECT_TRUE(http.Requests().empty());
        }
        Drop(tree);
    }
}

TEST_F(TreeTest, AskingFriendsShowsTheShieldTellsTheCoopAndTheChopEndsIt) {
    auto* house = engine::GameObject::Create("coop")->AddComponent<CoopHouseBehaviour>();
    house->data.emplace();
    house->data->coopId = "12";
    map->coopHouseBehaviour = house;
    TreeBehaviour* tree = Withered(Apple(3, 1));
    tree->AskFriends();
    EXPECT_TRUE(tree->help());
    EXPECT_TRUE(tree->helpShieldShown);
    EXPECT_TRUE(map->hasHelpShields());
    tree->UpdateShield(true);
    EXPECT_FALSE(tree->helpShieldShown) << "hidden while the radial menu is on the tree";
    tree->UpdateShield();
    engine::FrameLoop::RunFrames(2, 1.0f / 30);
    ASSERT_EQ(Sent(), (std::vector<std::string>{"Tree/ask_friends_to_remove/i_tree_1", "Coop/chat_send"}));
    const std::string separator = CoopHouseBehaviour::MESSAGE_SEPARATOR;
    // The chat text is a key between two separators rather than a readable sentence. The system
    // field must be absent, not empty.
    EXPECT_EQ(QueryField(http.Requests()[1].url, "message"), separator + "help_tree_remove" + separator);
    EXPECT_EQ(QueryField(http.Requests()[1].url, "system"), std::nullopt);

    profile->AddItem("recipe_axe", 1);
    EXPECT_EQ(Carry("recipe_axe", tree, Slice::None), "Tree: chop");
    EXPECT_FALSE(tree->help());
    EXPECT_FALSE(tree->helpShieldShown);
}

TEST_F(TreeTest, AGuestHarvestsForHelpEnergyAndChopsOnlyWhenAskedWithoutAxeOrReward) {
    main->visiting = MainManager::Visiting::Friend;
    main->visiting_uid = "neighbour";
    hud->SetEnergy(2);
    TreeBehaviour* tree = MakeTree(Apple(3, 1));
    TreeBehaviour::Data record;
    record.map_id = TREE_ID;
    record.name_id = "tree_apple";
    // The ripening time is 1e6 seconds ahead and the level equals the player's, so neither time
    // nor a level-up can explain the ripe fruit; the visit does.
    record.ts = Now() + 1e6;
    record.plvl = 5;
    tree->SetData(record);
    tree->fruit->Grow(Now());
    ASSERT_TRUE(tree->canHarvest()) << "every fruit is ripe at load on a visited farm";

    const int xp = profile->xp();
    EXPECT_EQ(Carry("harvest", tree, Slice::Collect), "Tree: harvest");
    EXPECT_EQ(hud->energy(), 1);
    EXPECT_EQ(storages->ItemCount("fruit_apple"), 0) << "no goods for the guest";
    EXPECT_EQ(profile->xp() - xp, 7) << "the neighbour experience";
    // The next ripening time is the largest double, so Grow finds no time late enough, not even
    // 1e9 seconds on. That is why the withered case below uses MakeGrown.
    EXPECT_EQ(tree->fruit->ts, std::numeric_limits<double>::max());
    tree->fruit->Grow(Now() + 1e9);
    EXPECT_FALSE(tree->canHarvest()) << "the guest's next fruit never ripens during the visit";
    EndSwipe();
    ASSERT_EQ(Sent(), std::vector<std::string>{"Guest/save_friend_help"});
    EXPECT_EQ(QueryField(LastUrl(), "object_ids"), KEY);
    EXPECT_EQ(QueryField(LastUrl(), "friend_id"), "neighbour");

    // A withered tree whose owner did not ask: the axe does nothing.
    http.ClearRequests();
    tree->harvests = 3;
    tree->fruit->MakeGrown();
    tree->Collect(nullptr);
    ASSERT_TRUE(tree->isWithered());
    EXPECT_FALSE(tree->canChop());
    EXPECT_EQ(Carry("recipe_axe", tree, Slice::None), "Tree: chop refused");
    // Asked: chopped with no axe held, no energy spent, no wood and no experience.
    tree->SetHelp(true);
    // Energy and experience are read again here because the collect above may have changed them.
    const int energy = hud->energy();
    const int xpBefore = profile->xp();
    http.ClearRequests();
    EXPECT_EQ(Carry("recipe_axe", tree, Slice::None), "Tree: chop");
    EXPECT_EQ(hud->energy(), energy);
    EXPECT_EQ(profile->xp(), xpBefore);
    EXPECT_EQ(profile->ItemCount("material_wood"), 0);
    // A guest's chop is a command of its own, not Tree/remove, and it names the owner in
    // friend_uid, where the harvest batch uses friend_id.
    ASSERT_EQ(Sent(), std::vector<std::string>{"Tree/help_remove_tree/i_tree_1"});
    EXPECT_EQ(QueryField(LastUrl(), "friend_uid"), "neighbour");
}

TEST_F(TreeTest, AGuestWithoutEnergyOrOnAStrangersFarmHarvestsNothing) {
    for (const auto visiting : {MainManager::Visiting::Friend, MainManager::Visiting::Player}) {
        main->visiting = visiting;
        hud->SetEnergy(0);
        TreeBehaviour* tree = MakeTree(Apple(3, 1));
        // A ripening time of 1 lies far in the past, so the fruit is ripe and the refusal has
        // another cause than time. A refused harvest must leave both the ripe fruit and the count
        // as they were.
        tree->Plant(1, 5);
        tree->fruit->Grow(Now());
        EXPECT_EQ(Carry("harvest", tree, Slice::Collect), "Tree: harvest refused");
        EXPECT_TRUE(tree->canHarvest());
        EXPECT_EQ(tree->harvests, 0);
        Drop(tree);
    }
}

TEST_F(TreeTest, TheSavedRecordReadsHelpAndTheFriendsChopAndComesBackFromTheTree) {
    const struct {
        const char* entry;
        bool help;
        const char* helper;
        // The one help field has three readings: "1" means the owner has asked, another non-empty
        // text is the uid of the friend who has chopped, and an empty or missing one means
        // neither. No entry here sets both help and helperUid.
        bool fertilized;
    } rows[] = {
        {R"({"sname":"tree_apple","x":14,"y":1,"sub":2,"ts":123.5,"plvl":4,"fertilized":1})", false, "",
         true},
        {R"({"sname":"tree_apple","x":14,"y":1,"sub":3,"ts":0,"plvl":4,"help":"1"})", true, "", false},
        {R"({"sname":"tree_apple","x":14,"y":1,"sub":3,"ts":0,"plvl":4,"help":"friend_9"})", false,
         "friend_9", false},
        {R"({"sname":"tree_apple","x":14,"y":1,"sub":3,"ts":0,"plvl":4,"help":""})", false, "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        const TreeBehaviour::Data data(test::Json(row.entry), TREE_ID);
        EXPECT_EQ(data.map_id, TREE_ID);
        EXPECT_EQ(data.help, row.help);
        EXPECT_EQ(data.helperUid, row.helper);
        EXPECT_EQ(data.fertilized, row.fertilized);
        EXPECT_EQ(data.plvl, 4);
    }
    const TreeBehaviour::Data loaded(test::Json(rows[0].entry), TREE_ID);
    EXPECT_EQ(loaded.harvests, 2);
    EXPECT_EQ(loaded.ts, 123.5);
    TreeBehaviour* tree = MakeTree(Apple(3, 1));
    tree->SetData(loaded);
    // The tree has to give back what it was loaded with, or saving right after loading would
    // change the record.
    const TreeBehaviour::Data back = tree->data();
    EXPECT_EQ(back.harvests, 2);
    EXPECT_TRUE(back.fertilized);
    EXPECT_EQ(back.plvl, 4);
    EXPECT_EQ(back.ts, 123.5);
    tree->fruit->Grow(Now());
    EXPECT_TRUE(tree->canHarvest()) << "a fruit whose time has passed is ripe";
}

}  // namespace
}  // namespace farm
