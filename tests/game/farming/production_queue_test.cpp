// The production queue: its saved records, finish times with and without the Time flag, the
// queue order, one product finishing per frame, collection by room, speed-ups, slot unlocks and
// the fisherman box's reloads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/http/url.h"
#include "game/core/catalogue.h"
#include "game/core/time_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/fisherman_box_behaviour.h"
#include "game/farming/product_behaviour.h"
#include "game/farming/upgradable_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/records/farming_records.h"
#include "game/records/records.h"
#include "tests/game/core/economy_fixture.h"

namespace farm {
namespace {

using test::EconomyTest;
using test::Json;

// The server time in whole seconds at which a test starts. Expected finish times are written as
// offsets from it, so T + 180 reads as 180 seconds after the start.
constexpr double T = 1714564800;
// The map id given to the buildings made by Mill. SetUp ties it to a server id, and that server id
// is what requests carry as building_id.
constexpr std::uint64_t MILL = 10001;

// Runs a real production queue against a manual clock, a small recipe table and scripted HTTP.
// Tests move time with SetNow or Frame, then compare three views of the same action: the queue's
// own state, the requests sent and the values collected in changes.
class ProductionQueueTest : public EconomyTest {
protected:
    // The clock has to be synced before a product is queued, because finish times are counted from
    // it. The four recipes differ in duration and speed-up price so that a mixed-up product shows
    // in the numbers.
    void SetUp() override {
        EconomyTest::SetUp();
        time = AddDormant<TimeManager>("time");
        SetNow(T);
        Recipe("recipe_chicken_feed", 60, {{"agro_wheat", 2}}, 2);
        Recipe("recipe_cow_feed", 120, {{"agro_corn", 1}}, 3);
        Recipe("recipe_pig_feed", 30, {}, 4);
        Recipe("recipe_big", 1200, {}, 9);
        www->map_id_server_id[MILL] = "i_building_feedmill";
        profile->AddItem("agro_wheat", 10);
        profile->AddItem("agro_corn", 10);
        profile->AddItem("ruby", 100);
    }

    // Server time now (the manual clock runs on by one frame's time per frame).
    void SetNow(double seconds) {
        // The cast drops fractions below a millisecond and makes to_string print a plain integer.
        // Times set from a computed double can therefore be off by up to 1 ms, which is why checks
        // after such a jump allow 1e-3.
        time->SyncTime(
            Json("{\"start_ms\": " + std::to_string(static_cast<long long>(seconds * 1000)) + "}"));
    }
    double Now() const { return time->currentTime(); }

    // Each recipe yields 3 items per product, so two collected products add 6 to the stock. The
    // building name has to match the one Mill uses.
    void Recipe(const std::string& name, int seconds, std::vector<records::Item> consume, int speedUp) {
        ProductBehaviour::Info recipe;
        recipe.name_id = name;
        recipe.building_name_id = "production_feedmill";
        recipe.count = 3;
        recipe.time = seconds;
        recipe.xp = 1;
        recipe.consume = std::move(consume);
        recipe.speed_up = {{"ruby", speedUp}};
        main->tables().products_info.Add(name, recipe);
    }

    // A building with slots_start 2 and three extra slots priced 5, 10 and 20 rubies.
    BaseProductionBehaviour* Mill(int slotsStart = 2) {
        // The component sits on a child of the building's root. Tests that build several mills
        // destroy the parent of the queue's transform, which takes the whole building away and not
        // just the inner node.
        engine::GameObject* root = engine::GameObject::Create("production_feedmill");
        engine::GameObject* object = engine::GameObject::Create("Object", root->transform());
        auto* base = object->AddComponent<BaseMapObjectBehaviour>();
        base->name_id = "production_feedmill";
        base->map_id = MILL;
        auto* queue = object->AddComponent<BaseProductionBehaviour>();
        queue->SetInfo(records::Slots(slotsStart, {{{"ruby", 5}}, {{"ruby", 10}}, {{"ruby", 20}}}));
        // The listener writes to the fixture, so values from several mills and from the set-up
        // steps add up in one list. A test that checks an exact sequence after queueing clears it
        // first.
        queue->OnChanged.Add([this](bool speedUp) { changes.push_back(speedUp); });
        return queue;
    }

    // The value of a field of the request sent n-th (the query is percent-encoded).
    std::string Field(std::size_t n, const std::string& name) const {
        const std::string& url = http.Requests().at(n).url;
        // The leading ampersand keeps a name from matching the tail of a longer one, but it also
        // means the query's first field is not found.
        const std::string key = "&" + name + "=";
        const std::size_t at = url.find(key);
        // A marker instead of an empty string, so a test can tell a field that was not sent from
        // one sent empty.
        if (at == std::string::npos) return "<none>";
        const std::size_t end = url.find('&', at + key.size());
        return engine::UrlDecode(
            url.substr(at + key.size(), end == std::string::npos ? end : end - at - key.size()));
    }

    // Slot numbers in queue order. A slot number stays with its product while its position
    // changes, so this list shows both the order and which product is where.
    static std::vector<int> Slots(const BaseProductionBehaviour& queue) {
        std::vector<int> out;
        for (const auto& product : queue.productBehaviours) out.push_back(product->slot);
        return out;
    }

    TimeManager* time = nullptr;
    std::vector<bool> changes;
};

TEST(ProductionQueueRecordsTest, TheSavedQueueSkipsUnsetTimesAndKeysWithoutASlotDigit) {
    // Only q1 and q4 survive: q2 has a zero time, q3 has no time and "slot" has no digit in its
    // key.
    const engine::JsonNode entry = Json(R"({"id": "mill_2", "queue": {
        "q1": {"ts": 1000.5, "sname": "recipe_a"}, "q2": {"ts": 0, "sname": "recipe_b"},
        "q3": {"sname": "recipe_c"}, "slot": {"ts": 5, "sname": "recipe_d"}, "q4": {"ts": 2000, "sname": "recipe_e"}}})");
    const engine::JsonNode unlocked =
        Json(R"({"i_mill": {"slot_3": 1, "slot_4": 1}, "mill_2": {"slot_3": 1}})");

    const BaseProductionBehaviour::Data data(entry, unlocked, "i_mill");
    // The level is the number of unlocked slots listed under the given key: two for i_mill. With
    // an empty key the entry's own id, mill_2, is looked up and gives one, and with no record at
    // all the level is 0.
    EXPECT_EQ(data.lvl, 2);
    ASSERT_EQ(data.queue.size(), 2u);
    EXPECT_EQ(data.queue[0].name_id, "recipe_a");
    EXPECT_DOUBLE_EQ(data.queue[0].ts, 1000.5);
    EXPECT_EQ(data.queue[0].slot, 1);
    // The slot comes from the digit in the key, not from the position: q4 is second in the list
    // but keeps slot 4.
    EXPECT_EQ(data.queue[1].slot, 4);
    EXPECT_EQ(BaseProductionBehaviour::Data(entry, unlocked, "").lvl, 1) << "no key given: the entry's id";
    EXPECT_EQ(BaseProductionBehaviour::Data(entry, Json("{}"), "i_mill").lvl, 0);
}

TEST_F(ProductionQueueTest, RecipesQueuedOnAnIdleBuildingFinishOneAfterAnotherFromNow) {
    BaseProductionBehaviour* mill = Mill(3);
    EXPECT_FALSE(mill->isProducing());
    mill->PlaceProduct("recipe_chicken_feed", false);
    mill->PlaceProduct("recipe_cow_feed", false);
    // The true argument marks ingredients bought with rubies. It changes the command to
    // buy_and_start and records a ruby request id; this recipe consumes nothing, so the item
    // counts below come from the first two alone.
    mill->PlaceProduct("recipe_pig_feed", true);

    ASSERT_EQ(mill->productBehaviours.size(), 3u);
    EXPECT_NEAR(mill->productBehaviours[0]->ts, T + 60, 1e-6);
    // Each product starts when the one before it ends: 60, then 60 + 120 = 180, then 180 + 30 =
    // 210.
    EXPECT_NEAR(mill->productBehaviours[1]->ts, T + 180, 1e-6);
    EXPECT_NEAR(mill->productBehaviours[2]->ts, T + 210, 1e-6);
    EXPECT_NEAR(mill->ts_FinishAll(), T + 210, 1e-6);
    EXPECT_EQ(mill->productBehaviours[0]->info().name_id, "recipe_chicken_feed");
    EXPECT_EQ(Slots(*mill), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(mill->isProducing());
    EXPECT_FALSE(mill->hasFreeSlots());
    EXPECT_EQ(profile->ItemCount("agro_wheat"), 8) << "the ingredients are taken when queued";
    EXPECT_EQ(profile->ItemCount("agro_corn"), 9);
    EXPECT_EQ(changes, (std::vector<bool>{false, false, false}));

    EXPECT_EQ(Commands(), (std::vector<std::string>{"Crafting/add_to_queue", "Crafting/add_to_queue",
                                                    "Crafting/buy_and_start"}));
    EXPECT_EQ(Field(0, "building_id"), "i_building_feedmill");
    EXPECT_EQ(Field(0, "recipe_sname"), "recipe_chicken_feed");
    EXPECT_GT(profile->lastRubyRequestId, 0) << "ingredients bought with rubies are a ruby spend";

    // A recipe the catalogue does not hold queues and sends nothing.
    mill->ResetFinishAllProductsTime();
    // The queue was emptied just before, so a lack of free slots cannot be the reason the recipe
    // is refused.
    mill->PlaceProduct("recipe_unknown", false);
    EXPECT_TRUE(mill->productBehaviours.empty());
    EXPECT_EQ(http.Requests().size(), 3u);
}

TEST_F(ProductionQueueTest, TheTimeFlagShortensProductsQueuedAfterItWasBought) {
    // Expected times are the recipe's seconds less the percentage: 1200 less 35% is 780, and 30
    // less 10% is 27. The first case has no improvement set and keeps the full 1200.
    const struct {
        const char* improves;  // the configuration's "time" member; nullptr: the flag is not owned
        const char* recipe;
        long long seconds;
    } cases[] = {
        {nullptr, "recipe_big", 1200}, {"35%", "recipe_big", 780},  // 0.01 as a double would give 779
        {"30%", "recipe_big", 840},    {"20%", "recipe_big", 960}, {"10%", "recipe_pig_feed", 27},
    };
    for (const auto& c : cases) {
        // The improvement values and the list of owned flags are static and shared by all
        // buildings, so each case has to set both again or it would run with the previous case's
        // percentage.
        ProductionUpgrades::upgradeTypeStaticValuesDict.clear();
        if (c.improves)
            BaseProductionBehaviour::InitStaticValues(
                Json(std::string(R"({"production_upgrades_improves": {"time": ")") + c.improves + "\"}}"));
        BaseProductionBehaviour::jsonUpgradedList = Json(
            c.improves ? R"({"building_feedmill": {"time": 1}})" : R"({"building_feedmill": {"time": 0}})");
        BaseProductionBehaviour* mill = Mill();
        mill->SetUpgradeInfo(std::make_shared<UpgradeInfo>("building_feedmill", Json(R"({"flag_blue": 5})")));
        EXPECT_EQ(mill->ProductionTime(*main->tables().products_info.Find(c.recipe)), c.seconds)
            << c.improves;
        mill->PlaceProduct(c.recipe, false);
        // Checks the queued product as well as ProductionTime, so that queueing cannot use a
        // different duration from the one the building reports.
        EXPECT_NEAR(mill->productBehaviours.at(0)->ts, T + static_cast<double>(c.seconds), 1e-6)
            << c.improves;
        engine::Destroy(mill->transform()->parent()->gameObject());
    }

    // Bought during the run: products already queued keep their times, the next one is shorter.
    ProductionUpgrades::upgradeTypeStaticValuesDict.clear();
    BaseProductionBehaviour::InitStaticValues(Json(R"({"production_upgrades_improves": {"time": "30%"}})"));
    BaseProductionBehaviour::jsonUpgradedList = Json("{}");
    auto kind = std::make_shared<UpgradeInfo>("building_feedmill", Json(R"({"flag_blue": 5})"));
    BaseProductionBehaviour* mill = Mill();
    mill->SetUpgradeInfo(kind);
    mill->PlaceProduct("recipe_big", false);
    // The upgrade is made on the shared kind object, not on the mill. The mill sees it because it
    // holds the same object, and it applies only to products queued from here on.
    kind->Upgrade(UpgradeInfoType::Time);
    mill->PlaceProduct("recipe_big", false);
    EXPECT_NEAR(mill->productBehaviours.at(0)->ts, T + 1200, 1e-6);
    // The second product still waits for the full first run: 1200 seconds, then 1200 less 30% =
    // 840, which ends 2040 seconds after T.
    EXPECT_NEAR(mill->productBehaviours.at(1)->ts, T + 1200 + 840, 1e-6);
}

TEST_F(ProductionQueueTest, ALoadedQueueSortsUnfinishedByFinishTimeThenTheFinishedOnes) {
    // Finished products go behind the running ones, whose earliest finish comes first. The order
    // is not a stable sort: with 2 and 3 equal and 4 earlier, the result is 4, 3, 2, as if 4 and 2
    // had changed places, where a stable sort would give 4, 2, 3.
    const struct {
        const char* name;
        std::vector<ProductBehaviour::Data> saved;  // slot numbers name the products
        std::vector<int> order;
        bool producing;
    } cases[] = {
        {"finished first",
         {{"recipe_pig_feed", T - 10, 1}, {"recipe_pig_feed", T + 50, 2}, {"recipe_pig_feed", T + 40, 3}},
         {3, 2, 1},
         true},
        {"equal times keep their order",
         {{"recipe_pig_feed", T + 50, 2}, {"recipe_pig_feed", T + 50, 3}},
         {2, 3},
         true},
        {"an earlier one passes equal ones",
         {{"recipe_pig_feed", T + 50, 2}, {"recipe_pig_feed", T + 50, 3}, {"recipe_pig_feed", T + 40, 4}},
         {4, 3, 2},
         true},
        {"every product due: idle",
         {{"recipe_pig_feed", T - 5, 1}, {"recipe_pig_feed", T - 1, 2}},
         {1, 2},
         false},
        {"an unknown recipe is dropped",
         {{"recipe_unknown", T + 5, 1}, {"recipe_pig_feed", T + 9, 2}},
         {2},
         true},
    };
    for (const auto& c : cases) {
        BaseProductionBehaviour* mill = Mill(5);
        BaseProductionBehaviour::Data data;
        data.lvl = 1;
        data.queue = c.saved;
        mill->SetData(data);
        EXPECT_EQ(Slots(*mill), c.order) << c.name;
        EXPECT_EQ(mill->isProducing(), c.producing) << c.name;
        // Five slots to start plus one unlocked by the level. The dropped recipe and the finished
        // products do not change this number.
        EXPECT_EQ(mill->slots(), 6) << c.name;
        engine::Destroy(mill->transform()->parent()->gameObject());
    }

    // Slots 1 and 3 queued: the next product takes slot 2, then 4.
    BaseProductionBehaviour* mill = Mill(5);
    BaseProductionBehaviour::Data data;
    data.queue = {{"recipe_pig_feed", T + 50, 1}, {"recipe_pig_feed", T + 60, 3}};
    mill->SetData(data);
    // The lowest unused number is taken, so the gap between 1 and 3 is filled before 4 is used.
    EXPECT_EQ(mill->slotNumber(), 2);
    mill->PlaceProduct("recipe_pig_feed", false);
    mill->PlaceProduct("recipe_pig_feed", false);
    // A new product goes to the end of the queue whatever its slot number, so slot 2 stands after
    // slot 3.
    EXPECT_EQ(Slots(*mill), (std::vector<int>{1, 3, 2, 4}));
    // The last saved product ends at T + 60 and this recipe takes 30 seconds.
    EXPECT_NEAR(mill->productBehaviours[2]->ts, T + 90, 1e-6) << "queued after the last saved product";
}

TEST_F(ProductionQueueTest, ProductsDueTogetherFinishInConsecutiveFrames) {
    BaseProductionBehaviour* mill = Mill(3);
    for (int i = 0; i < 3; ++i) mill->PlaceProduct("recipe_pig_feed", false);
    changes.clear();
    Frame(1);
    // The head was queued at T and takes 30 seconds; one frame has passed.
    EXPECT_NEAR(mill->leftTime, 30 - DT, 1e-3);
    EXPECT_TRUE(changes.empty());

    // The three products were due at T + 30, T + 60 and T + 90, so all are overdue at once.
    SetNow(T + 500);
    std::vector<int> finished;
    // The fourth frame shows that the count stops at three and that no further change is reported.
    for (int frame = 0; frame < 4; ++frame) {
        Frame(1);
        finished.push_back(static_cast<int>(mill->drops().size()));
    }
    EXPECT_EQ(finished, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_EQ(changes, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(mill->isProducing());
    EXPECT_FALSE(mill->canSpeedUp());
    EXPECT_EQ(mill->drops(), (std::vector<records::Item>(3, {"recipe_pig_feed", 3})))
        << "one entry per product, not merged";
}

TEST_F(ProductionQueueTest, AReadyProductJumpsOnlyInTheFirstFrameAfterAWholeNumberOfIntervals) {
    // The interval is in seconds. A jump may start only within a short window after a whole number
    // of intervals since the last one, so the clock steps below are chosen to fall inside or
    // outside that window.
    main->settings.product_jump_animation_interval = 10;
    BaseProductionBehaviour* mill = Mill();
    mill->PlaceProduct("recipe_pig_feed", false);
    SetNow(T + 30);
    Frame(1);
    ASSERT_EQ(mill->drops().size(), 1u);
    EXPECT_FALSE(mill->isProductJumping) << "it finished in this frame's production step";
    Frame(1);
    ASSERT_TRUE(mill->isProductJumping) << "the first frame after it finished";
    const double start = mill->productJumpLastTime;
    EXPECT_NEAR(start, T + 30 + 2 * DT, 1e-3);

    Frame(40);
    EXPECT_FALSE(mill->isProductJumping);
    const engine::Transform* icon = mill->productBehaviours[0]->transform();
    // The icon must come back to its resting scale and height when the jump ends, or repeated
    // jumps would leave it displaced.
    EXPECT_EQ(icon->localScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_EQ(icon->localPosition(), (engine::Vector3{0, 0.25f, 0}));

    SetNow(start + 10.5);  // past the 0.1 s window after one interval: skipped
    Frame(1);
    // A missed chance does not move the last jump time. Intervals are still counted from the old
    // start, which is why 20.02 seconds after it falls just past the second interval and starts a
    // jump.
    EXPECT_EQ(mill->productJumpLastTime, start);
    SetNow(start + 20.02);  // the next chance, a whole interval later
    Frame(1);
    EXPECT_TRUE(mill->isProductJumping);
    EXPECT_NEAR(mill->productJumpLastTime, start + 20.02 + DT, 1e-3);
}

TEST_F(ProductionQueueTest, CollectingDeliversOnlyWhereTheStorageHasRoom) {
    // Two products of 3 items need 6 places. With 5 free, one product would fit, yet neither is
    // collected: delivery is all or nothing.
    const struct {
        const char* name;
        int room;  // the barn's free room
        bool fromMap;
        bool handled;
        std::vector<std::string> sent;
        int left;  // products still queued
    } cases[] = {
        {"room from the map", 100, true, true, {"Crafting/collect"}, 0},
        {"room from the window", 100, false, true, {"Crafting/collect"}, 0},
        {"full from the map: the dialog", 5, true, true, {}, 2},
        {"full from the window: the fly-up", 5, false, false, {}, 2},
    };
    for (const auto& c : cases) {
        BaseProductionBehaviour* mill = Mill();
        mill->PlaceProduct("recipe_pig_feed", false);
        mill->PlaceProduct("recipe_pig_feed", false);
        SetNow(T + 100);
        // Two frames, because only one product finishes per frame.
        Frame(2);
        ASSERT_EQ(mill->drops().size(), 2u) << c.name;
        StorageEntity& barn = storages->storages[StoragesManager::BARN];
        // The room is set relative to what the barn holds now, since earlier cases have already
        // delivered items into it.
        barn.capacity = static_cast<int>(barn.count()) + c.room;
        http.ClearRequests();
        const int before = profile->ItemCount("recipe_pig_feed");

        // With a full barn the result depends on where the tap came from: from the map it counts
        // as handled, from the window it does not.
        EXPECT_EQ(mill->TryCollect(-1, c.fromMap), c.handled) << c.name;
        EXPECT_EQ(Commands(), c.sent) << c.name;
        EXPECT_EQ(mill->productBehaviours.size(), static_cast<std::size_t>(c.left)) << c.name;
        EXPECT_EQ(profile->ItemCount("recipe_pig_feed"), before + (c.left == 0 ? 6 : 0)) << c.name;
        engine::Destroy(mill->transform()->parent()->gameObject());
        // The clock goes back for the next case. Left at T + 100, its products would end at T +
        // 130 and later and would not be finished when the case sets T + 100 again.
        SetNow(T);
    }

    // Nothing finished: nothing collected or sent, and the tap is not handled.
    BaseProductionBehaviour* mill = Mill();
    mill->PlaceProduct("recipe_pig_feed", false);
    http.ClearRequests();
    // Coming from the map is not enough to count as handled; something must be finished.
    EXPECT_FALSE(mill->TryCollect(-1, true));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ProductionQueueTest, ASpeedUpFinishesTheHeadAndMovesTheLaterOnesEarlierByTheSameTime) {
    BaseProductionBehaviour* mill = Mill(3);
    mill->PlaceProduct("recipe_chicken_feed", false);  // T+60, slot 1
    mill->PlaceProduct("recipe_cow_feed", false);      // T+180, slot 2
    SetNow(T + 20);
    EXPECT_EQ(mill->speedUpPrice(), (std::vector<records::Item>{{"ruby", 2}}));
    http.ClearRequests();
    changes.clear();
    mill->SpeedUp();

    ASSERT_EQ(mill->productBehaviours.size(), 1u) << "the sped-up product is collected with it";
    // At T + 20 the head had 40 seconds left, so the next product moves from T + 180 to T + 140,
    // and the queue's end moves with it.
    EXPECT_NEAR(mill->productBehaviours[0]->ts, T + 140, 1e-3);
    EXPECT_NEAR(mill->ts_FinishAll(), T + 140, 1e-3);
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
    ASSERT_EQ(Commands(), (std::vector<std::string>{"Crafting/speedup_recipe"}));
    EXPECT_EQ(Field(0, "slot_id"), "q1");
    EXPECT_EQ(Field(0, "collect"), "1");
    EXPECT_EQ(profile->lastRubyRequestId, ProfileManager::SentRequestId(www->lastRequestId));
    EXPECT_EQ(profile->ItemCount("recipe_chicken_feed"), 3);

    // Due exactly now: nothing moves. With a full barn the product stays and the speed-up still goes,
    // without collection.
    SetNow(mill->productBehaviours[0]->ts);
    StorageEntity& barn = storages->storages[StoragesManager::BARN];
    // No free room at all, so the finished product cannot be collected.
    barn.capacity = static_cast<int>(barn.count());
    http.ClearRequests();
    // Cleared so that the check at the end proves this speed-up set the id and not the earlier
    // one.
    profile->lastRubyRequestId = 0;
    mill->SpeedUp();
    ASSERT_EQ(mill->productBehaviours.size(), 1u);
    EXPECT_TRUE(mill->productBehaviours[0]->isProduced());
    EXPECT_NEAR(mill->productBehaviours[0]->ts, T + 140, 1e-3);
    ASSERT_EQ(Commands(), (std::vector<std::string>{"Crafting/speedup_recipe"}));
    // The product is now the head of the queue but is still addressed by its own slot, 2.
    EXPECT_EQ(Field(0, "slot_id"), "q2");
    // Without collection the field is left out altogether, not sent as 0.
    EXPECT_EQ(Field(0, "collect"), "<none>");
    EXPECT_GT(profile->lastRubyRequestId, 0);
}

TEST_F(ProductionQueueTest, UnlockingASlotSendsItsAbsoluteNumberAndTakesTheNextStepsFirstItem) {
    BaseProductionBehaviour* mill = Mill(2);
    // Replaces the second step's price with two items. Only the first, 300 coins, is used as the
    // price; the rubies behind it are ignored.
    mill->upgradableBehaviour->info[1] = UpgradableBehaviour::Info({{"coins", 300}, {"ruby", 9}});
    EXPECT_EQ(mill->unlockPrice(), (records::Item{"ruby", 5}));
    mill->MakeUpgrade();
    EXPECT_EQ(mill->slots(), 3);
    EXPECT_EQ(Field(0, "slot_id"), "slot_3") << "2 slots to start: the first extra slot is the third";
    EXPECT_EQ(profile->lastRubyRequestId, ProfileManager::SentRequestId(www->lastRequestId));
    EXPECT_EQ(changes, (std::vector<bool>{false}));

    EXPECT_EQ(mill->unlockPrice(), (records::Item{"coins", 300}))
        << "the item itself, not rubies of its count";
    profile->lastRubyRequestId = 0;
    mill->MakeUpgrade();
    EXPECT_EQ(Field(1, "slot_id"), "slot_4");
    EXPECT_EQ(profile->lastRubyRequestId, 0) << "a price in coins is no ruby spend";
    mill->MakeUpgrade();
    // Two slots to start plus three steps make 5, which is also the maximum, so no price is left
    // to show.
    EXPECT_EQ(mill->slots(), 5);
    EXPECT_EQ(mill->maxSlots(), 5);
    EXPECT_FALSE(mill->unlockPrice());
    mill->MakeUpgrade();
    EXPECT_EQ(mill->slots(), 5) << "no step left: nothing unlocked";
    // Three unlocks sent three requests; the fourth call sent nothing.
    EXPECT_EQ(Commands().size(), 3u);
}

TEST_F(ProductionQueueTest, TheFishermanBoxReloadsExactlyTheSavedQueue) {
    engine::GameObject* object = engine::GameObject::Create("outmap_fisherman_box");
    auto* base = object->AddComponent<BaseMapObjectBehaviour>();
    base->map_id = 12;
    auto* box = object->AddComponent<FishermanBoxBehaviour>();
    auto* queue = object->AddComponent<BaseProductionBehaviour>();
    records::OutmapInfo info;
    info.slots = records::Slots(2, {{{"ruby", 5}}});
    box->SetInfo(info);
    // Two slots to start and one extra step. The box has passed its slot record on to the queue
    // component on the same object.
    EXPECT_EQ(queue->maxSlots(), 3);

    const engine::JsonNode entry =
        Json(R"({"queue": {"q1": {"ts": 1714564900, "sname": "recipe_pig_feed"}}})");
    const FishermanBoxBehaviour::Data saved(entry, Json(R"({"i_outmap_fisherman_box": {"slot_3": 1}})"),
                                            "i_outmap_fisherman_box");
    box->SetData(saved);
    // Queued in play and absent from the saved data, so the second load must remove it instead of
    // adding the saved product to it.
    queue->PlaceProduct("recipe_pig_feed", false);
    ASSERT_EQ(queue->productBehaviours.size(), 2u);
    box->SetData(saved);
    Frame(1);
    ASSERT_EQ(queue->productBehaviours.size(), 1u) << "the earlier load's products are gone";
    EXPECT_EQ(queue->productBehaviours[0]->slot, 1);
    // Still 2 + 1 after two loads: the unlocked slot is set from the saved data, not added again.
    EXPECT_EQ(queue->slots(), 3);
    // Counts inactive components too, so a product object left over from the earlier load would be
    // found even if hidden.
    EXPECT_EQ(object->GetComponentsInChildren<ProductBehaviour>(true).size(), 1u);

    queue->ResetFinishAllProductsTime();
    EXPECT_TRUE(queue->productBehaviours.empty());
    EXPECT_FALSE(queue->isProducing());
    EXPECT_EQ(queue->ts_FinishAll(), 0);
}

}  // namespace
}  // namespace farm
