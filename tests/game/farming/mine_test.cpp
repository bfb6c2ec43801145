// The mine and the fisherman box: a mining's finds arrive after both its digging clip and its
// reply, every mining keeps its own finds whatever order the replies come in, a failed request
// grants nothing and holds nothing back, the mine's look follows its unlocked state, and the box
// shows its flags exactly while unlocked and takes its kind's flag upgrades.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/anim_assets.h"
#include "engine/assets/resources.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/main_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/fisherman_box_behaviour.h"
#include "game/farming/outmap_mine_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/records/farming_records.h"
#include "game/records/names.h"
#include "tests/game/core/economy_fixture.h"

namespace farm {
namespace {

using engine::ScriptedHttpRule;
using test::EconomyTest;

constexpr const char* AXE = "recipe_axe";
constexpr const char* TAPE = "material_tape";
constexpr const char* BOLT = "material_bolt";
// The digging clip lasts 1.2 s: 72 frames of the manual clock.
constexpr int CLIP_FRAMES = 72;

std::string Finds(const char* material, int count) {
    return std::string(R"({"status": true, "Drop": [{"material": ")") + material + R"(", "count": )" +
           std::to_string(count) + "}]}";
}

class MineTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        http.ClearRules();
        engine::GameObject* root = engine::GameObject::Create("outmap_mine");
        engine::GameObject* node = engine::GameObject::Create("Object", root->transform());
        base = node->AddComponent<BaseMapObjectBehaviour>();
        base->map_id = MapObjectsManager::MAP_ID_MINE;
        base->name_id = "outmap_mine";
        base->spriteRenderer = node->AddComponent<engine::SpriteRenderer>();
        auto* animator = node->AddComponent<engine::Animator>();
        animator->SetController(
            engine::Resources::Load<engine::RuntimeAnimatorController>("Controllers/mine"));
        base->animator = animator;
        mine = node->AddComponent<OutmapMineBehaviour>();
        mine->baseMapObjectBehaviour = base;
        mine->info.tools = {"recipe_dynomite", AXE};
        map->mine = mine;
        profile->AddItem(AXE, 5);
    }

    // The next mining request is answered with `body` after `frames` frames.
    void Answer(const std::string& body, int frames) {
        http.AddRule(ScriptedHttpRule::Reply("Crafting%2Fmine", body).DelayFrames(frames).Times(1));
    }
    int Mined() const {
        int n = 0;
        for (const std::string& c : Commands()) n += c == "Crafting/mine";
        return n;
    }

    BaseMapObjectBehaviour* base = nullptr;
    OutmapMineBehaviour* mine = nullptr;
};

TEST_F(MineTest, TheFindsComeWhenBothTheClipHasEndedAndTheReplyIsIn) {
    EXPECT_NEAR(base->GetClipLength(OutmapMineBehaviour::ANIMATION_CLIP_MINE), 1.2f, 1e-4f);

    // The reply first: the finds wait for the clip.
    Answer(Finds(TAPE, 1), 5);
    mine->StartMine({AXE, 1});
    EXPECT_EQ(profile->ItemCount(AXE), 4) << "the tool is taken at once";
    Frame(20);
    EXPECT_TRUE(mine->isMineResponseGot);
    EXPECT_EQ(profile->ItemCount(TAPE), 0) << "the clip still runs";
    Frame(CLIP_FRAMES);
    EXPECT_EQ(profile->ItemCount(TAPE), 1);

    // The clip first: the finds come with the reply.
    Answer(Finds(TAPE, 2), CLIP_FRAMES + 30);
    mine->StartMine({AXE, 1});
    Frame(CLIP_FRAMES + 5);
    EXPECT_TRUE(mine->isMineAnimationEnd);
    EXPECT_EQ(profile->ItemCount(TAPE), 1);
    Frame(40);
    EXPECT_EQ(profile->ItemCount(TAPE), 3);
    EXPECT_EQ(Mined(), 2);
}

TEST_F(MineTest, ASecondToolDuringTheWaitOrAMissingToolSendsNothing) {
    Answer(Finds(TAPE, 1), 200);
    mine->StartMine({AXE, 1});
    Frame(10);
    mine->StartMine({AXE, 1});
    EXPECT_EQ(profile->ItemCount(AXE), 4) << "the second tool is not taken";
    EXPECT_EQ(Mined(), 1);

    Frame(300);
    mine->StartMine({"recipe_dynomite", 1});
    EXPECT_EQ(buyResources->setCount, 1) << "the offer to buy the missing tool";
    EXPECT_EQ(Mined(), 1);
    EXPECT_FALSE(mine->isWaitMineResponse);
}

// The fault this guards: with one find list, a later mining's reply that came back before the
// earlier finds were granted overwrote them, and they were lost.
TEST_F(MineTest, EveryMiningKeepsItsOwnFindsWhateverOrderTheRepliesComeIn) {
    Answer(Finds(TAPE, 1), CLIP_FRAMES + 40);  // the first reply, late: during the second clip
    Answer(Finds(BOLT, 2), 10);                // the second reply, early: before the first
    mine->StartMine({AXE, 1});
    Frame(CLIP_FRAMES + 1);
    ASSERT_TRUE(mine->isMineAnimationEnd);
    mine->StartMine({AXE, 1});
    ASSERT_EQ(Mined(), 2);

    Frame(50);
    EXPECT_EQ(mine->pendingRequests(), 0) << "both replies are in";
    EXPECT_EQ(mine->heldFinds(), 2u) << "both wait for the running clip";
    EXPECT_EQ(profile->ItemCount(TAPE) + profile->ItemCount(BOLT), 0);
    Frame(30);
    EXPECT_EQ(profile->ItemCount(TAPE), 1);
    EXPECT_EQ(profile->ItemCount(BOLT), 2);
    EXPECT_EQ(mine->heldFinds(), 0u);
}

TEST_F(MineTest, AFailedMiningGrantsNothingAndHoldsNothingBack) {
    Answer("not a reply", 5);  // no tree: a failure the error window reports
    Answer(Finds(BOLT, 2), 20);
    mine->StartMine({AXE, 1});
    Frame(CLIP_FRAMES + 1);
    EXPECT_EQ(profile->ItemCount(AXE), 4) << "the tool stays spent";
    EXPECT_FALSE(mine->isMineResponseGot);
    EXPECT_EQ(mine->heldFinds(), 0u);

    mine->StartMine({AXE, 1});
    Frame(CLIP_FRAMES + 1);
    EXPECT_EQ(profile->ItemCount(BOLT), 2) << "the next mining pays out as usual";
    EXPECT_EQ(mine->pendingRequests(), 0);
}

TEST_F(MineTest, TheLookFollowsTheUnlockedStateAndIsNotRedoneWhenUnchanged) {
    mine->ResetMapObjectState();
    EXPECT_EQ(mine->lastSkinName, OutmapMineBehaviour::SKIN_DEFAULT);
    map->Unlock(MapObjectsManager::MAP_ID_MINE, true, false);  // resets the mine itself
    EXPECT_EQ(mine->lastSkinName, OutmapMineBehaviour::SKIN_UNLOCKED);
    const int changes = mine->skinChanges;
    mine->isWaitMineResponse = true;
    mine->ResetMapObjectState();
    EXPECT_EQ(mine->skinChanges, changes) << "the same skin is not applied again";
    EXPECT_FALSE(mine->isWaitMineResponse) << "a farm load clears the wait";
}

TEST_F(MineTest, TheFishermanBoxShowsItsFlagsOnlyUnlockedAndTakesItsKindsUpgrades) {
    engine::GameObject* node = engine::GameObject::Create("outmap_fisherman_box");
    auto* box = node->AddComponent<FishermanBoxBehaviour>();
    auto* queue = node->AddComponent<BaseProductionBehaviour>();
    box->productionFlags = engine::GameObject::Create("flags", node->transform());
    queue->flags = box->productionFlags;
    records::ProductionInfo record;
    record.name_id = NameIds::NAME_ID_FISHERMAN_BOX;
    record.upgradeInfo = std::make_shared<BaseProductionBehaviour::UpgradeInfo>();
    store->productions_info.Add(record.name_id, record);

    box->CheckState();
    EXPECT_FALSE(box->productionFlags->activeSelf());
    EXPECT_EQ(queue->upgradeInfo(), record.upgradeInfo);
    map->Unlock(MapObjectsManager::MAP_ID_FISHERMAN_BOX, true, false);
    map->fishermanBoxBehaviour = box;
    box->CheckState();
    EXPECT_TRUE(box->productionFlags->activeSelf());
}

// Unlocked in play (the fishing tutorial's unlock), the box joins the production list, shows its
// flags, brings the beginner's spot without a request of its own and tells the server once; the
// next farm load only records it.
TEST_F(MineTest, TheFishermanBoxUnlockedInPlayJoinsTheQueuesAndTellsTheServerOnce) {
    engine::GameObject* node = engine::GameObject::Create("outmap_fisherman_box");
    auto* boxBase = node->AddComponent<BaseMapObjectBehaviour>();
    boxBase->map_id = MapObjectsManager::MAP_ID_FISHERMAN_BOX;
    boxBase->name_id = MainManager::NAME_ID_FISHERMAN_BOX;
    auto* box = node->AddComponent<FishermanBoxBehaviour>();
    box->baseMapObjectBehaviour = boxBase;
    auto* queue = node->AddComponent<BaseProductionBehaviour>();
    box->productionFlags = engine::GameObject::Create("flags", node->transform());
    box->productionFlags->SetActive(false);
    queue->flags = box->productionFlags;
    map->fishermanBoxBehaviour = box;
    const auto listed = [&] {
        return std::count_if(map->sortedBaseProductionBehaviours.begin(),
                             map->sortedBaseProductionBehaviours.end(),
                             [&](const auto& ref) { return ref.Get() == queue; });
    };

    map->Unlock(MapObjectsManager::MAP_ID_FISHERMAN_BOX, false, true);
    EXPECT_EQ(Commands(), std::vector<std::string>{"Fishing/unlock"}) << "no fishing-spot request";
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_NE(http.Requests()[0].url.find("by_ruby=1"), std::string::npos) << "paid with rubies";
    EXPECT_NE(profile->lastRubyRequestId, 0) << "the ruby spend is tied to its request";
    EXPECT_TRUE(map->IsUnlocked(MapObjectsManager::MAP_ID_FISHERMAN_BOX));
    EXPECT_TRUE(map->IsUnlocked(MapObjectsManager::MAP_ID_FISHING_SPOT_BEGINNER));
    EXPECT_TRUE(box->productionFlags->activeSelf());
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(boxBase->completeEffects, 1);

    map->Unlock(MapObjectsManager::MAP_ID_FISHERMAN_BOX, true, false);
    EXPECT_EQ(http.Requests().size(), 1u) << "a load sends nothing";
    EXPECT_EQ(boxBase->completeEffects, 1);
    EXPECT_EQ(listed(), 1) << "listed once";
}

}  // namespace
}  // namespace farm
