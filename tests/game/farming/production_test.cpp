// Production buildings: the catalogue and saved records, construction times, the free and the
// paid completion, the build-progress badge and the HUD's badges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/runtime/bindings.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/time_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/production_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/records/records.h"
#include "game/ui/widget_template_types.h"
#include "game/wiring/game_scene.h"
#include "tests/game/core/economy_fixture.h"

namespace farm {
namespace {

using test::EconomyTest;

// A kind whose first copy builds in 60 s and every later one in an hour; "cost3" ends the steps.
constexpr const char* BAKERY = R"({
    "type": "buildings", "sub_category": "Production", "sname": "building_bakery",
    "cost": {"name": "coins", "count": 200, "level": 3},
    "cost2": {"name": "coins", "count": 800, "level": 12},
    "cost3": {"name": "-"},
    "cost4": {"name": "coins", "count": 5000, "level": 20},
    "require_material": [{"id": "material_plank", "count": 2}, {"id": "material_nail", "count": 1}],
    "construction_time": [60, 3600],
    "slot_start": 2,
    "slot_conf": {"slot_1": [{"name": "ruby", "count": 5}], "slot_2": [{"name": "-", "count": 1},
                  {"name": "ruby", "count": 10}], "slot_3": [{"name": "ruby", "count": 20}]},
    "upgrades": {"flag_blue": 5}})";

// The fixture record has a counterexample for each reading rule: "cost4" is a valid step placed
// after the "-" step, and "slot_2" puts a "-" item before its real price. The sname
// "building_bakery" must come out as the name id "production_bakery", which the catalogue and the
// saved tiles share.
TEST(ProductionInfoTest, TheRecordReadsStepsTimesSlotsAndTheKindsFlags) {
    const ProductionBehaviour::Info info(engine::JsonNode::Parse(BAKERY));
    EXPECT_EQ(info.name_id, "production_bakery");
    ASSERT_EQ(info.costs.size(), 2u) << "a step named \"-\" ends the list; later steps are not read";
    EXPECT_EQ(info.costs[1].cost, (std::vector<records::Item>{{"coins", 800}}));
    // Level and price come from the first cost step (level 3, 200 coins), not from the second
    // (level 12, 800 coins).
    EXPECT_EQ(info.GetLvl(), 3);
    EXPECT_EQ(info.GetPrice(), (std::vector<records::Item>{{"coins", 200}}));
    EXPECT_EQ(info.complete_materials,
              (std::vector<records::Item>{{"material_plank", 2}, {"material_nail", 1}}));
    EXPECT_EQ(info.build_time_first, 60);
    EXPECT_EQ(info.build_time, 3600);
    EXPECT_EQ(info.slots.slots_start, 2);
    ASSERT_EQ(info.slots.upgrades.size(), 3u);
    // The maximum is the starting slots plus one for each priced upgrade: 2 + 3 = 5.
    EXPECT_EQ(info.slots.maxSlots(), 5);
    EXPECT_EQ(info.slots.upgrades[1].items, (std::vector<records::Item>{{"ruby", 10}})) << "\"-\" skipped";
    ASSERT_TRUE(info.upgradeInfo);
    EXPECT_EQ(info.upgradeInfo->sname, "building_bakery") << "the server's name, as sent";
    EXPECT_EQ(info.upgradeInfo->upgradeInfo.size(), 1u);

    // Every copy of the record holds the one flag record of its kind.
    const ProductionBehaviour::Info copy = info;
    EXPECT_EQ(copy.upgradeInfo.get(), info.upgradeInfo.get());

    // The two times are taken together or not at all: "[60]" leaves even the first time at 0, as
    // do an empty list and a plain string. These records also have no cost, so the level falls
    // back to 0 and the price to an empty list.
    for (const char* times : {R"([])", R"([60])", R"("60")"}) {
        const ProductionBehaviour::Info other(engine::JsonNode::Parse(
            std::string(R"({"sname": "building_dairy", "construction_time": )") + times + "}"));
        EXPECT_EQ(other.build_time_first, 0) << times;
        EXPECT_EQ(other.build_time, 0) << times;
        EXPECT_TRUE(other.costs.empty());
        EXPECT_EQ(other.GetLvl(), 0);
        EXPECT_TRUE(other.GetPrice().empty());
    }
}

TEST(ProductionDataTest, TheSavedRecordKnowsItsConstructionAndWhetherItIsTheFirstCopy) {
    const engine::JsonNode entry = engine::JsonNode::Parse(
        R"({"sname": "building_bakery", "x": 5, "y": 11, "build_complete": 0, "build_complete_ts": 1714568400.7})");
    // The saved entry is the same in all five cases, so the key alone decides whether the copy is
    // the first. A key without a number counts as copy 1. "building_bakery_10" guards against a
    // test that merely looks for the beginning "building_bakery_1".
    const struct {
        const char* key;
        bool first;
    } cases[] = {{"building_bakery", true},
                 {"building_bakery_1", true},
                 {"building_bakery_2", false},
                 {"i_building_bakery", false},
                 {"building_bakery_10", false}};
    for (const auto& c : cases) {
        const ProductionBehaviour::Data data(entry, engine::JsonNode(), 10004, c.key);
        EXPECT_EQ(data.isFirst, c.first) << c.key;
        EXPECT_FALSE(data.completed);
        // The fraction of the saved timestamp is cut off, not rounded: 1714568400.7 becomes
        // 1714568400.
        EXPECT_EQ(data.buildCompletedTime, 1714568400);
        // The entry holds no map id, so this one comes from the constructor's argument, while the
        // name id below is made from the entry's sname.
        EXPECT_EQ(data.tile.map_id, 10004u);
        EXPECT_EQ(data.tile.name_id, "production_bakery");
    }
    // An entry without "build_complete_ts" is accepted too; "build_complete" alone marks the
    // building as finished.
    EXPECT_TRUE(ProductionBehaviour::Data(
                    engine::JsonNode::Parse(R"({"sname": "building_bakery", "build_complete": 1})"),
                    engine::JsonNode(), 10005, "building_bakery_1")
                    .completed);
}

TEST(BuildProgressPriceTest, EveryStartedHourOfWholeSecondsCostsTheHourPrice) {
    // The time left is first cut to whole seconds, then rounded up to hours, then multiplied by
    // the hour price. 3601 s is two started hours, 2 x 4 = 8; 7200.5 s is cut to 7200, exactly two
    // hours, so also 8; 0.99 s is cut to 0 and costs nothing. Negative time costs 0 as well, so an
    // overdue construction never gets a negative price.
    const struct {
        double left;
        int price;
    } cases[] = {{3600, 4}, {3601, 8}, {1, 4}, {0.99, 0}, {0, 0}, {-5, 0}, {7200.5, 8}, {86400, 96}};
    for (const auto& c : cases)
        EXPECT_EQ(ProductionBuildProgressUIBehaviour::Price(c.left, 4), c.price) << c.left;
}

// Fixture for the constructions: it holds a settable server clock, the bakery's record and a
// canvas for the badges. Tests make buildings with Building(), move time with SetNow() and check
// the result in three places: the HUD's badges, the map registry and the commands sent.
class ProductionBuildingTest : public EconomyTest {
protected:
    void SetUp() override {
        // The inherited members used below, such as main, store and hud, are touched only after
        // the base fixture has set itself up.
        EconomyTest::SetUp();
        // The resource root and the template types have to be in place before the HUD makes its
        // first badge, because a badge is built from its template.
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        engine::RegisterEngineTemplateTypes();
        RegisterWidgetTemplateTypes();
        RegisterMapKindTemplateTypes();
        time = AddDormant<TimeManager>("time");
        SetNow(NOW);
        // Four rubies per started hour; the badge prices of 8 and 4 expected in the tests follow
        // from this value.
        main->settings.production_build_hour_cost = 4;
        info = ProductionBehaviour::Info(engine::JsonNode::Parse(BAKERY));
        store->productions_info.Add(info.name_id, info);
        canvas = engine::GameObject::Create("badges");
        canvas->AddComponent<engine::RectTransform>();
        hud->parentProductionBuildProgressUIBehaviours = canvas->GetComponent<engine::RectTransform>();
    }

    void SetNow(double serverSeconds) {
        // SyncTime takes milliseconds in JSON. std::to_string writes a double in fixed notation,
        // so a number this large does not turn into exponent form.
        time->SyncTime(
            engine::JsonNode::Parse("{\"start_ms\": " + std::to_string(serverSeconds * 1000) + "}"));
    }

    // A building of the kind as the farm load makes it: the four components of its template on
    // one node under a root named by its name id, its record handed over, then its saved record.
    ProductionBehaviour* Building(std::uint64_t mapId, bool completed, double endsAt,
                                  const std::string& key) {
        auto* root = engine::GameObject::Create(info.name_id);
        auto* node = engine::GameObject::Create("Object");
        node->transform()->SetParent(root->transform());
        node->tag = "Production";
        auto* placement = node->AddComponent<MapObjectBehaviour>();
        auto* base = node->AddComponent<BaseMapObjectBehaviour>();
        placement->baseMapObjectBehaviour = base;
        node->AddComponent<BaseProductionBehaviour>();
        auto* building = node->AddComponent<ProductionBehaviour>();
        // buildTime needs both calls: the record brings the two construction times, and the saved
        // data says, through the key, whether the copy is the first.
        building->SetInfo(info);
        // The sname is the same for every copy, so two buildings made here differ in their map id,
        // key, completion mark and end time.
        const std::string entry = R"({"sname": "building_bakery", "x": 2, "y": 2, "build_complete": )" +
                                  std::string(completed ? "1" : "0") + R"(, "build_complete_ts": )" +
                                  std::to_string(endsAt) + "}";
        building->SetData(
            ProductionBehaviour::Data(engine::JsonNode::Parse(entry), engine::JsonNode(), mapId, key));
        // The server id stored for this map id is the same key that decided above whether the copy
        // is the first one.
        www->map_id_server_id[mapId] = key;
        return building;
    }

    // The registry refers to the BaseProductionBehaviour on the node, not to the
    // ProductionBehaviour, so the comparison goes through the building's own reference to it.
    // Building() adds nothing to this list; a building found there was registered by the code
    // under test.
    static bool Listed(const MapObjectsManager& registry, const ProductionBehaviour* building) {
        const auto& list = registry.sortedBaseProductionBehaviours;
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& ref) { return ref.Get() == building->baseProductionBehaviour(); });
    }

    // Counts exact matches, so an expected 1 also fails when a command is sent twice.
    std::size_t Sent(const std::string& command) const {
        const std::vector<std::string> sent = Commands();
        return static_cast<std::size_t>(std::count(sent.begin(), sent.end(), command));
    }

    // The tests state their times relative to this moment. It is a whole number of seconds and
    // fits a 32-bit int, so the casts in the expectations lose nothing.
    static constexpr double NOW = 1714564800;
    TimeManager* time = nullptr;
    ProductionBehaviour::Info info;
    engine::GameObject* canvas = nullptr;
};

TEST_F(ProductionBuildingTest, EachCopyCountsDownItsOwnConstructionTimeAndStaysStillUntilCompleted) {
    ProductionBehaviour* first = Building(10001, false, NOW + 30, "building_bakery_1");
    ProductionBehaviour* second = Building(10002, false, NOW + 1800, "building_bakery_2");
    EXPECT_EQ(first->buildTime, 60);
    EXPECT_EQ(second->buildTime, 3600);
    // The end is the saved one and not now plus the build time: this copy takes 3600 s in all but
    // has 1800 s left.
    EXPECT_EQ(second->buildCompletedTime(), static_cast<int>(NOW) + 1800);
    second->CheckIsFirst(true);  // a purchase reply says what the copy is
    EXPECT_EQ(second->buildTime, 60);
    second->CheckIsFirst(false);

    EXPECT_FALSE(second->isCompleted());
    const BaseMapObjectBehaviour* base = second->baseMapObjectBehaviour();
    EXPECT_FALSE(base->hideSpriteBySkeletonAnimation) << "the placement picture stays while it is built";
    EXPECT_EQ(base->name_id, "production_bakery");

    ProductionBehaviour* built = Building(10003, true, NOW - 10, "building_bakery_3");
    EXPECT_TRUE(built->isCompleted());
    EXPECT_TRUE(built->baseMapObjectBehaviour()->hideSpriteBySkeletonAnimation);
}

TEST_F(ProductionBuildingTest, ATapAfterTheTimeCompletesForFreeAndBeforeItOnlySelects) {
    ProductionBehaviour* early = Building(10001, false, NOW + 600, "building_bakery_1");
    ProductionBehaviour* due = Building(10002, false, NOW - 1, "building_bakery_2");
    // Two lists work together here: this one holds the map ids from the load, and the HUD makes
    // the badges from it in the same order.
    hud->productionBuildProgresDataList = {10001, 10002};
    hud->InstantiateProductionBuildProgressUIBehaviours();
    ASSERT_EQ(hud->productionBuildProgressMapIds(), (std::vector<std::uint64_t>{10001, 10002}));
    profile->AddItem("ruby", 50);
    http.ClearRequests();

    hud->SetClickDefault(early->gameObject());
    EXPECT_EQ(ProductionBuildProgressUIBehaviour::selectedProductionBehaviour.Get(), early);
    EXPECT_FALSE(early->isCompleted());

    hud->SetClickDefault(due->gameObject());
    // The checks come a few frames after the tap, so the completion does not have to be finished
    // within the click itself.
    Frame(3);
    EXPECT_TRUE(due->isCompleted());
    EXPECT_EQ(Sent("Crafting/complete_build"), 1u);
    // Fifty rubies were there to be spent, so the unchanged count shows the free path and not a
    // lack of money.
    EXPECT_EQ(profile->ItemCount("ruby"), 50) << "no rubies for a construction whose time is over";
    EXPECT_EQ(profile->lastRubyRequestId, 0) << "a free completion is no ruby spend";
    // Completing moves the end time from the saved NOW - 1 to the moment of the tap.
    EXPECT_EQ(due->buildCompletedTime(), static_cast<int>(NOW));
    EXPECT_TRUE(Listed(*map, due));
    EXPECT_FALSE(Listed(*map, early));
    // Completion moves the building from one side to the other: its badge goes and it enters the
    // registry, while the unfinished one keeps its badge and stays unregistered.
    EXPECT_EQ(hud->productionBuildProgressMapIds(), (std::vector<std::uint64_t>{10001}));
    EXPECT_EQ(hud->productionBuildProgresDataList.size(), 2u) << "the load's records stay";
    EXPECT_EQ(hud->GetProductionBuildProgressUIBehaviour(10002), nullptr);
}

TEST_F(ProductionBuildingTest, TheBadgeSellsTheRestOfTheTimePerStartedHourAndMarksTheSpend) {
    ProductionBehaviour* building = Building(10001, false, NOW + 5400, "building_bakery_2");
    hud->AddNewProductionBuildProgressUIBehaviour(10001);
    hud->AddNewProductionBuildProgressUIBehaviour(10001);
    ASSERT_EQ(hud->productionBuildProgressUIBehaviours().size(), 1u) << "one badge per building";
    ProductionBuildProgressUIBehaviour* badge = hud->GetProductionBuildProgressUIBehaviour(10001);
    ASSERT_NE(badge, nullptr);
    ASSERT_TRUE(badge->speedupUI && badge->readyUI && badge->progressUI && badge->speedupButtonCostText)
        << "the badge comes from its template";
    EXPECT_EQ(badge->titleText->text(), "production bakery") << "the name id's text (a missing key here)";
    // 5400 s is an hour and a half, so two started hours: 2 x 4 = 8.
    EXPECT_EQ(badge->lastCost, 8);
    EXPECT_EQ(badge->speedupButtonCostText->text(), "8");
    EXPECT_FALSE(badge->speedupUI->activeSelf()) << "only the selected building offers the speed-up";

    // The selection is one static reference for all badges. It is set directly here, so the badge
    // has to be refreshed before it shows the speed-up.
    ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = building;
    badge->Refresh();
    EXPECT_TRUE(badge->speedupUI->activeSelf());

    // Short of rubies: the bank opens, the selection goes, nothing is sent.
    profile->AddItem("ruby", 7);
    http.ClearRequests();
    // Seven rubies against a price of 8, one short.
    badge->speedupButton->onClick.Invoke();
    Frame(2);
    EXPECT_FALSE(building->isCompleted());
    EXPECT_EQ(ProductionBuildProgressUIBehaviour::selectedProductionBehaviour.Get(), nullptr);
    EXPECT_EQ(Sent("Crafting/complete_build"), 0u);
    EXPECT_EQ(profile->ItemCount("ruby"), 7);

    // Now the player has exactly the price, which must be enough. The failed attempt cleared the
    // selection, so it is set again before the second click.
    profile->AddItem("ruby", 1);
    ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = building;
    badge->Refresh();
    badge->speedupButton->onClick.Invoke();
    // Read before any frame has run: the spend is marked when the request goes out, not when its
    // reply arrives.
    EXPECT_GT(profile->lastRubyRequestId, 0) << "the paid completion is the last ruby spend";
    EXPECT_EQ(profile->lastRubyRequestId, ProfileManager::SentRequestId(www->lastRequestId));
    Frame(3);
    EXPECT_EQ(profile->ItemCount("ruby"), 0);
    EXPECT_EQ(Sent("Crafting/complete_build"), 1u);
    EXPECT_TRUE(building->isCompleted());
    EXPECT_TRUE(Listed(*map, building));
    EXPECT_EQ(hud->GetProductionBuildProgressUIBehaviour(10001), nullptr);
}

TEST_F(ProductionBuildingTest, AtTheEndTheBadgeWaitsForThePlayerWithTheReadyMark) {
    ProductionBehaviour* building = Building(10001, false, NOW + 2, "building_bakery_2");
    hud->AddNewProductionBuildProgressUIBehaviour(10001);
    ProductionBuildProgressUIBehaviour* badge = hud->GetProductionBuildProgressUIBehaviour(10001);
    ASSERT_TRUE(badge && badge->readyUI && badge->unlockButton);
    ProductionBuildProgressUIBehaviour::selectedProductionBehaviour = building;
    badge->Refresh();
    // Two seconds left still count as a started hour, hence 4.
    ASSERT_EQ(badge->lastCost, 4);

    http.ClearRequests();
    badge->unlockButton->onClick.Invoke();  // before the end: only the selection goes
    EXPECT_EQ(ProductionBuildProgressUIBehaviour::selectedProductionBehaviour.Get(), nullptr);

    // The clock now stands exactly on the end time, and that already counts as over.
    SetNow(NOW + 2);
    badge->Refresh();
    EXPECT_TRUE(badge->readyUI->activeSelf());
    EXPECT_FALSE(badge->progressUI->activeSelf());
    EXPECT_FALSE(badge->speedupUI->activeSelf());
    EXPECT_EQ(badge->lastCost, 4) << "the price is not updated once the time is up";
    Frame(3);
    EXPECT_FALSE(building->isCompleted()) << "a construction never completes by itself";
    EXPECT_EQ(Sent("Crafting/complete_build"), 0u);

    // The click above dropped the selection and nothing has set it since, so completing a finished
    // construction from its badge needs no selected building.
    badge->unlockButton->onClick.Invoke();
    Frame(3);
    EXPECT_TRUE(building->isCompleted());
    EXPECT_EQ(Sent("Crafting/complete_build"), 1u);
}

TEST_F(ProductionBuildingTest, BadgesAreMadeForRegisteredBuildingsOnlyAndGoWithAVisit) {
    Building(10001, false, NOW + 600, "building_bakery_1");
    Building(10002, false, NOW + 600, "building_bakery_2");
    hud->productionBuildProgresDataList = {10001, 10009, 10002};  // 10009: sold since the load
    hud->InstantiateProductionBuildProgressUIBehaviours();
    // 10009 has no building on the map, so it gets no badge, and the others keep the order of the
    // load's list.
    EXPECT_EQ(hud->productionBuildProgressMapIds(), (std::vector<std::uint64_t>{10001, 10002}));

    ProductionBuildProgressUIBehaviour* badge = hud->GetProductionBuildProgressUIBehaviour(10001);
    ASSERT_NE(badge, nullptr);
    badge->Remove();  // removed, then made again from its record
    ASSERT_NE(hud->GetProductionBuildProgressUIBehaviour(10001), nullptr);
    // The old badge has been removed, so its pointer is only compared from here on and must not be
    // dereferenced.
    EXPECT_NE(hud->GetProductionBuildProgressUIBehaviour(10001), badge);

    // Unlike a single badge's Remove(), this makes no replacements. The load's list is left alone,
    // which is why the next call can build both badges again without a new load.
    hud->RemoveProductionBuildProgressUIBehaviours();
    EXPECT_TRUE(hud->productionBuildProgressMapIds().empty());
    EXPECT_EQ(hud->GetProductionBuildProgressUIBehaviour(10001), nullptr);
    hud->InstantiateProductionBuildProgressUIBehaviours();  // the return home
    EXPECT_EQ(hud->productionBuildProgressMapIds().size(), 2u);
}

}  // namespace
}  // namespace farm
