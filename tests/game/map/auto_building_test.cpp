// Auto-buildings from their real template: the ready mark and the collection follow the product's
// time, a move and another farm; the reply's product or experience is granted; and a building
// whose lifetime is over asks once, at a calm moment, before it is sold and removed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/http/url.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/bindings.h"
#include "game/core/main_manager.h"
#include "game/core/time_manager.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/progression/tutorial_manager.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/shop/daily_bonus_5day_ui_behaviour.h"
#include "game/wiring/game_scene.h"
#include "tests/game/core/economy_fixture.h"

namespace farm {
namespace {

using engine::ScriptedHttpRule;
using test::EconomyTest;
using test::Json;

// The clock's start in seconds. The times below are written as offsets from it, so T - 1 is just
// over and T + 100 is still to come.
constexpr double T = 1714564800;
// The number by which the game knows the building. Requests carry the server's own id, which SetUp
// enters for this number.
constexpr std::uint64_t LAB = 10007;
constexpr const char* LAB_NAME = "autobuilding_speed_grow_lab";

// Starts from a calm moment: start-up finished, no tutorial, no visit and the daily bonus ready.
// Each test then changes the one condition it is about.
class AutoBuildingTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The resource root and the template types have to be in place before Lab, which builds
        // its object from a template by name.
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        engine::RegisterEngineTemplateTypes();
        RegisterMapKindTemplateTypes();
        time = AddDormant<TimeManager>("time");
        tutorial = AddDormant<TutorialManager>("tutorial");
        // The clock is synchronised in milliseconds. The cast to an integer matters, because
        // std::to_string on a double would append six decimals.
        time->SyncTime(Json("{\"start_ms\": " + std::to_string(static_cast<long long>(T * 1000)) + "}"));
        main->isInited = true;
        // A static flag, so it is set here whatever value an earlier test left in it.
        DailyBonus5DayUIBehaviour::isDailyBonusInited = true;
        www->map_id_server_id[LAB] = "building_speed_grow_lab_1";
    }

    // A building of the shop's record with that lifetime, loaded with its next product due at
    // `ts`, placed at build_ts.
    AutoBuildingBehaviour* Lab(double lifeTime, double ts, double buildTs, std::uint64_t mapId = LAB,
                               const char* nameId = LAB_NAME) {
        // The shop's record is added under the name before the object is made and given its data,
        // and that is where the lifetime and the product come from. A lifetime of 0 means a
        // building for good.
        AutoBuildingBehaviour::Info info;
        info.name_id = nameId;
        info.lifeTime = lifeTime;
        info.productItem = records::Item("material_speedgrow", 1);
        store->autoBuildingRandoms_info.Add(nameId, info);
        MapObjectBehaviour* placement = MapObjectBehaviour::Instantiate(nameId);
        EXPECT_NE(placement, nullptr);
        // The ASSERT macros return without a value and so cannot be used in a function that
        // returns a pointer. Failures are noted with EXPECT, and the callers assert on the null
        // result.
        auto* building = placement ? placement->GetComponent<AutoBuildingBehaviour>() : nullptr;
        EXPECT_NE(building, nullptr);
        if (building == nullptr) return nullptr;
        // A picture (the start bundle's are not loaded here), so the mark can take its place.
        if (BaseMapObjectBehaviour* base = placement->baseMapObjectBehaviour.Get())
            if (engine::SpriteRenderer* sprite = base->spriteRenderer.Get())
                sprite->SetSprite(MainManager::LoadSpriteMap("storage_silo"));
        records::MapObjectData tile;
        tile.map_id = mapId;
        tile.name_id = nameId;
        building->SetData(records::AutoBuildingData(tile, ts, buildTs));
        // A few frames let the building update itself, so the mark and the remaining time are
        // ready when a test reads them.
        Frame(3);
        return building;
    }
    // A building that has no mark object counts as not showing one.
    static bool MarkShown(const AutoBuildingBehaviour& b) { return b.readyMark && b.readyMark->activeSelf(); }
    double Now() const { return time->currentTime(); }

    TimeManager* time = nullptr;
    TutorialManager* tutorial = nullptr;
};

TEST_F(AutoBuildingTest, TheMarkAndTheCollectionFollowTheProductsTimeAMoveAndAnotherFarm) {
    AutoBuildingBehaviour* lab = Lab(0, T + 100, T - 10);
    ASSERT_NE(lab, nullptr);
    EXPECT_FALSE(lab->canCollect());
    EXPECT_FALSE(MarkShown(*lab));
    // The tolerance of a second covers the frames that Lab has already run on the clock.
    EXPECT_NEAR(lab->produceLeftTime, 100, 1);
    const engine::Vector3 mark = lab->readyMark->transform()->localPosition();
    EXPECT_NEAR(mark.x, -0.2f, 1e-5f) << "this kind's mark sits by hand, whatever its outline";
    EXPECT_NEAR(mark.y, 4.9f, 1e-5f);

    // The due time is moved into the past instead of running 100 seconds of frames. One frame is
    // still needed for the mark to follow.
    lab->produceTs = T - 1;
    Frame();
    EXPECT_TRUE(lab->canCollect());
    EXPECT_TRUE(MarkShown(*lab));

    MapObjectBehaviour* placement = lab->GetComponent<MapObjectBehaviour>();
    placement->m_Moving = true;
    Frame();
    EXPECT_FALSE(lab->canCollect()) << "not while it is carried";
    EXPECT_FALSE(MarkShown(*lab));
    placement->m_Moving = false;

    main->visiting = MainManager::Visiting::Friend;
    // No frame runs after the change, so canCollect has to look at the visit itself when it is
    // called and not at a result kept from the last update.
    EXPECT_FALSE(lab->canCollect()) << "not on another farm";
    main->visiting = MainManager::Visiting::None;

    // The due time is still in the past here, so the request under way is the one thing that makes
    // canCollect false.
    lab->Collect();
    EXPECT_TRUE(lab->collecting());
    EXPECT_FALSE(lab->canCollect()) << "a second tap does nothing while the request is out";
    EXPECT_EQ(Commands(), (std::vector<std::string>{"Crafting/collectAutoProduce"}));
    // The request names the building by the server's id and not by its map number, 10007.
    EXPECT_NE(http.Requests().at(0).url.find("building_id=building_speed_grow_lab_1"), std::string::npos);
}

TEST_F(AutoBuildingTest, TheReplyGrantsTheProductOrTheExperienceAndAFailureKeepsTheTime) {
    AutoBuildingBehaviour* lab = Lab(0, T - 1, T - 10);
    ASSERT_NE(lab, nullptr);
    struct Case {
        const char* reply;
        int xp, speedgrow;
        double nextTs;  // 0: unchanged
    };
    // The cases run in order on the same building. The first reply moves the due time to
    // 1714568400, which is T + 3600, and the two failures at the end must leave the 1714571000 set
    // by the third.
    const Case cases[] = {
        {R"({"Element": {"ts": 1714568400}, "Drop": [{"material": "material_speedgrow", "count": 2}]})", 0, 2,
         1714568400},
        {R"({"Element": {"ts": 1714570000}, "Drop": [{"material": "exp", "count": 5}, {"material": "coins", "count": 9}]})",
         5, 0, 1714570000},
        {R"({"Element": {"ts": 1714571000}, "Drop": [{"material": "-", "count": 1}]})", 0, 0, 1714571000},
        {"", 0, 0, 0},                      // no tree
        {R"({"status": false})", 0, 0, 0},  // no collection result
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Earlier cases have already granted items and experience, so the gain is measured as a
        // difference from here.
        const int xp = profile->xp();
        const int speedgrow = profile->ItemCount("material_speedgrow");
        const double before = lab->produceTs;
        lab->Collect();
        // The reply is handed over directly, so the outcome does not hang on a scripted server or
        // on whether the product was due. A reply that fails must also end the collecting state,
        // or the building could not be collected again.
        lab->OnCollect(Json(c.reply));
        EXPECT_FALSE(lab->collecting());
        EXPECT_EQ(profile->xp() - xp, c.xp);
        EXPECT_EQ(profile->ItemCount("material_speedgrow") - speedgrow, c.speedgrow);
        EXPECT_DOUBLE_EQ(lab->produceTs, c.nextTs > 0 ? c.nextTs : before);
    }
    // The second reply lists 9 coins after its experience; none of them may arrive.
    EXPECT_EQ(profile->ItemCount("coins"), 0) << "only the first drop counts";
}

TEST_F(AutoBuildingTest, ABuildingForGoodNeverAsksAndAnExpiredOneAsksOnceAtACalmMoment) {
    // Placed 1e7 seconds ago, nearly 116 days, yet with lifetime 0 it gets no end. The removeTs of
    // 0 has to be read as "none", since as a time it would be long past.
    AutoBuildingBehaviour* forGood = Lab(0, T + 100, T - 1e7);
    ASSERT_NE(forGood, nullptr);
    EXPECT_EQ(forGood->removeTs, 0);
    Frame(2);
    EXPECT_FALSE(forGood->removing());

    // Placed an hour and a minute ago with a lifetime of an hour: over before the load.
    main->isInited = false;
    // The second building needs a server id of its own, which the removal request below is built
    // from.
    www->map_id_server_id[LAB + 1] = "building_fertilizer_lab_1";
    // The end is the placing time plus the lifetime: T - 3660 + 3600 = T - 60. Start-up is marked
    // unfinished beforehand because Lab runs frames itself, in which the expired building would
    // otherwise ask.
    AutoBuildingBehaviour* lab = Lab(3600, T + 100, T - 3660, LAB + 1, "autobuilding_fertilizer_lab");
    ASSERT_NE(lab, nullptr);
    EXPECT_NEAR(lab->removeTs, T - 60, 1e-6);
    // Sets one obstacle, gives the building two frames to ask, and clears the obstacle again. No
    // frame may run between one reset and the next set, because in that gap nothing would hold the
    // question back.
    const auto holdsBack = [&](const char* what, auto set, auto reset) {
        SCOPED_TRACE(what);
        set();
        Frame(2);
        EXPECT_FALSE(lab->removing());
        reset();
    };
    // This has to be the first case: start-up is already unfinished, so there is nothing to set,
    // and its reset lifts the state for the cases that follow.
    holdsBack(
        "start-up not finished", [] {}, [&] { main->isInited = true; });
    holdsBack(
        "a farm loading", [&] { main->isLoading = true; }, [&] { main->isLoading = false; });
    holdsBack(
        "a tutorial", [&] { tutorial->m_IsTutorial = true; }, [&] { tutorial->m_IsTutorial = false; });
    holdsBack(
        "the daily bonus not ready", [] { DailyBonus5DayUIBehaviour::isDailyBonusInited = false; },
        [] { DailyBonus5DayUIBehaviour::isDailyBonusInited = true; });
    holdsBack(
        "another farm", [&] { main->visiting = MainManager::Visiting::Friend; },
        [&] { main->visiting = MainManager::Visiting::None; });

    // The first frame without an obstacle, and the question comes at once.
    Frame();
    EXPECT_TRUE(lab->removing());
    ASSERT_TRUE(message->HideCallback);
    // The callback is kept aside and the dialog's field emptied. If the building asked again in
    // the next five frames, the field would be filled once more.
    const auto onClose = message->HideCallback;
    message->HideCallback = {};
    Frame(5);
    EXPECT_FALSE(message->HideCallback) << "the dialog shows only once";

    // The reference notices when the building is destroyed, whereas the plain pointer must not be
    // used after that.
    const engine::Ref<AutoBuildingBehaviour> still(lab);
    onClose();
    Frame();
    EXPECT_FALSE(still.Get()) << "closing it removes the building";
    // The exact list shows that a single request went out, and that none was sent for the building
    // for good.
    ASSERT_EQ(Commands(), (std::vector<std::string>{"Map/remove/building_fertilizer_lab_1"}));
    EXPECT_NE(http.Requests().back().url.find("sell_item=1"), std::string::npos);
    EXPECT_FALSE(forGood->removing());
}

}  // namespace
}  // namespace farm
