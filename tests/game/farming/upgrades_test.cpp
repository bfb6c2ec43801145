// The level component, the silo's and barn's capacities and upgrade, and the flag upgrades of
// production kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/main_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/storage_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/farming/upgradable_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/records/farming_records.h"
#include "game/records/records.h"
#include "game/records/statics.h"
#include "tests/game/core/economy_fixture.h"

namespace farm {
namespace {

using test::EconomyTest;

// Three rows: 50 to start, then 25 and 25; level 1 costs wood x3 only ("-" ends the list), level 2
// nails x2 and wood x1.
constexpr const char* SILO_ROWS = R"([
    {"inc": 50},
    {"inc": 25, "material_1": "material_wood", "count_1": 3, "material_2": "-", "count_2": 9,
     "material_3": "material_nail", "count_3": 9},
    {"inc": 25, "material_1": "material_nail", "count_1": 2, "material_2": "material_wood", "count_2": 1,
     "material_3": "-"}])";

// The entry at index n is the price of going from level n to n + 1, so three entries describe
// levels 0 to 3. A level with no entry, past the end or negative, gives an empty list and no next
// upgrade.
TEST(UpgradableBehaviourTest, TheNextPriceFollowsTheLevelAndThereIsNoneAtTheLast) {
    engine::GameObject* object = engine::GameObject::Create("building");
    auto* levels = object->AddComponent<UpgradableBehaviour>();
    levels->info = {UpgradableBehaviour::Info({{"material_wood", 1}}),
                    UpgradableBehaviour::Info({{"material_nail", 2}}),
                    UpgradableBehaviour::Info({{"material_bolt", 3}})};
    const struct {
        int lvl;
        const char* next;  // "" when no step is left
    } cases[] = {{0, "material_wood"}, {2, "material_bolt"}, {3, ""}, {7, ""}, {-1, ""}};
    for (const auto& c : cases) {
        // The price is looked up again for the level just set: 2 finds the bolts, the last entry,
        // while 3 is already one past it.
        levels->SetLvl(c.lvl);
        const std::vector<records::Item>& price = levels->upgradeItems();
        EXPECT_EQ(levels->HasNextUpgrade(), *c.next != 0) << c.lvl;
        // Calling front() on an empty vector is undefined, so an empty price is turned into ""
        // before it is compared.
        EXPECT_EQ(price.empty() ? std::string() : price.front().name_id, c.next) << c.lvl;
    }
    levels->SetLvl(1);
    int called = 0;
    // The callback runs inside the call, since the count is checked right after it with no frame
    // in between.
    levels->MakeUpgrade([&] {
        ++called;
        EXPECT_EQ(levels->lvl(), 2) << "the level rises before the callback";
    });
    EXPECT_EQ(called, 1);
    // The callback is optional. This step goes from 2 to 3, the last level, which leaves no price.
    levels->MakeUpgrade();
    EXPECT_EQ(levels->lvl(), 3);
    EXPECT_TRUE(levels->upgradeItems().empty());
    // This test has no fixture to clear a scene, so it destroys its own object.
    engine::Destroy(object);
}

// Row 0 only gives the starting room, so three rows make three increases but two prices:
// upgrades[0] comes from row 1 and upgrades[1] from row 2. In row 1 the "-" in the second slot
// ends the list, and the nails x9 in the third slot must not appear.
TEST(StorageInfoTest, RowsGiveTheAddedCapacitiesAndEachLevelsMaterialsUpToTheFirstDash) {
    const StorageBehaviour::Info info("storage_silo", engine::JsonNode::Parse(SILO_ROWS));
    EXPECT_EQ(info.increase_upgrades, (std::vector<int>{50, 25, 25}));
    ASSERT_EQ(info.upgrades.size(), 2u);
    EXPECT_EQ(info.upgrades[0].items, (std::vector<records::Item>{{"material_wood", 3}}));
    EXPECT_EQ(info.upgrades[1].items,
              (std::vector<records::Item>{{"material_nail", 2}, {"material_wood", 1}}));

    // The capacity is the sum of the increases up to and including the level: 50, then 50 + 25 =
    // 75, then 75 + 25 = 100. Levels beyond the last row add nothing, so level 5 still gives 100.
    const struct {
        int level, capacity, next;
    } cases[] = {{0, 50, 75}, {1, 75, 100}, {2, 100, 100}, {5, 100, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(StorageBehaviour::CalculateCapacity(info, c.level), c.capacity) << c.level;
        EXPECT_EQ(StorageBehaviour::CalculateCapacity(info, c.level + 1), c.next) << c.level;
    }
    // Without rows the sum would be 0, a storage that holds nothing, so the empty case has its own
    // value.
    EXPECT_EQ(StorageBehaviour::CalculateCapacity(StorageBehaviour::Info(), 0), StorageEntity::NO_LIMIT)
        << "a storage without rows keeps no limit";
}

// Puts storage buildings on the map of the economy fixture. The building component only computes
// and shows; the figures it changes live in the storages manager, and the tests read them there.
class StorageBuildingTest : public EconomyTest {
protected:
    // The storage component goes on the object that Place made and is linked to its map component
    // by hand before the rows are given. Callers use upgradableBehaviour straight afterwards, so
    // it has to be set by the time this returns.
    StorageBehaviour* Building(const std::string& nameId, std::uint64_t mapId, const char* rows) {
        BaseMapObjectBehaviour* base = Place(nameId, mapId);
        auto* building = base->gameObject()->AddComponent<StorageBehaviour>();
        building->mapObjectBehaviour = base;
        building->SetInfo(StorageBehaviour::Info(nameId, engine::JsonNode::Parse(rows)));
        return building;
    }
    // Returns a reference to the manager's own entry, so what a test reads is the state after the
    // latest UpdateCapacity and not a copy.
    StorageEntity& Silo() { return storages->storages[StoragesManager::SILO]; }
};

TEST_F(StorageBuildingTest, TheOwnLevelSetsTheCapacityAndIsRememberedForVisits) {
    StorageBehaviour* silo = Building("storage_silo", 201, SILO_ROWS);
    // A new level is followed by UpdateCapacity here, which carries it over to the storage entry:
    // level 1 gives 50 + 25 = 75.
    silo->upgradableBehaviour->SetLvl(1);
    silo->UpdateCapacity();
    EXPECT_EQ(Silo().capacity, 75);
    EXPECT_EQ(Silo().currentMapCapacity, 75);
    // The dictionary is keyed by the map id, the 201 passed to Building above.
    EXPECT_EQ(StorageEntity::userCapacityDictionary.at(201), 75);
    EXPECT_EQ(silo->upgradableBehaviour->upgradeItems(),
              (std::vector<records::Item>{{"material_nail", 2}, {"material_wood", 1}}));

    // A friend's silo two levels up: its capacity is the map's, the player's own room stays.
    main->visiting = MainManager::Visiting::Friend;
    // Level 2 would give 50 + 25 + 25 = 100. While visiting, that figure may only reach
    // currentMapCapacity; writing it to capacity would change the player's own limit.
    silo->upgradableBehaviour->SetLvl(2);
    silo->UpdateCapacity();
    EXPECT_EQ(Silo().currentMapCapacity, 100);
    EXPECT_EQ(Silo().capacity, 75);
    silo->SetFill();
    EXPECT_FLOAT_EQ(silo->fill(), 0.5f) << "a visited silo shows half full";

    // Back at home and at level 0 the room is 50 again, so 10 wheat fill 10 / 50 = 0.2. SetFill is
    // not called here: adding the item has to refresh the fill.
    main->visiting = MainManager::Visiting::None;
    silo->upgradableBehaviour->SetLvl(0);
    silo->UpdateCapacity();
    profile->AddItem("agro_wheat", 10);
    EXPECT_FLOAT_EQ(silo->fill(), 0.2f) << "the fill follows every add";
    // Now 100 wheat lie in a room for 50, which would be 2.0, so the fill is capped at 1. The add
    // itself is not refused.
    profile->AddItem("agro_wheat", 90);
    EXPECT_FLOAT_EQ(silo->fill(), 1.0f) << "past its capacity the picture stays full";
}

TEST_F(StorageBuildingTest, AnUpgradeSendsItsCommandAndRaisesTheCapacity) {
    // The barn can use the silo's rows because the storage entry it changes is chosen by its name
    // id and not by the rows.
    StorageBehaviour* barn = Building("storage_barn", 202, SILO_ROWS);
    barn->UpdateCapacity();
    // Drops what was requested while setting up, so the list read below starts with the upgrades.
    http.ClearRequests();
    // The plain upgrade comes first because the ruby id, once set, could no longer show that this
    // call left it alone.
    barn->MakeUpgrade(false);
    EXPECT_EQ(profile->lastRubyRequestId, 0) << "a plain upgrade spends no rubies";
    barn->MakeUpgrade(true);
    EXPECT_GT(profile->lastRubyRequestId, 0) << "the merged purchase is marked as a ruby spend";
    Frame(3);
    const std::vector<std::string> sent = Commands();
    // Each command is searched for by itself, so the check depends neither on their order nor on
    // other commands between them.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "Sklad/upgrade"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "Sklad/buy_and_upgrade"), sent.end());
    // Two upgrades from level 0 reach level 2, the last one: 50 + 25 + 25 = 100.
    EXPECT_EQ(barn->level(), 2);
    EXPECT_EQ(storages->storages[StoragesManager::BARN].capacity, 100);
    EXPECT_EQ(barn->nextCapacity(), 100) << "the last level offers no more room";
    EXPECT_TRUE(barn->upgradableBehaviour->upgradeItems().empty());
}

// --- flag upgrades of production kinds ------------------------------------------------------------

class ProductionUpgradesTest : public EconomyTest {
protected:
    // The list of owned flags is a static member and outlives the fixture, so without this reset
    // one test's purchases would show up as owned in the next.
    void TearDown() override {
        ResetGameStatics();
        BaseProductionBehaviour::jsonUpgradedList = engine::JsonNode();
        EconomyTest::TearDown();
    }
};

TEST_F(ProductionUpgradesTest, PercentagesPricesAndOwnershipComeFromTheirThreeSources) {
    // The percentages come from the settings as text, and "20%" has to arrive as the number 20.
    // The prices come from the kind's own record and the ownership from the farm data's list.
    ProductionUpgrades::InitStaticValues(engine::JsonNode::Parse(
        R"({"production_upgrades_improves": {"coins": "10%", "xp": "15%", "time": "20%", "other": "5%"}})"));
    EXPECT_DOUBLE_EQ(ProductionUpgrades::StaticInfo(UpgradeInfoType::Time).upgradeValue, 20);
    EXPECT_DOUBLE_EQ(ProductionUpgrades::StaticInfo(UpgradeInfoType::Experience).upgradeValue, 15);
    // 20 percent of 900 is 180, which leaves 720.
    EXPECT_EQ(ProductionUpgrades::ReducedTime(900, 20), 720);

    // The blue flag is the price of the time upgrade. The green one belongs to none of the
    // upgrades, so a single entry is made from two keys.
    UpgradeInfo onlyTime("bakery", engine::JsonNode::Parse(R"({"flag_blue": 4, "flag_green": 2})"));
    ASSERT_EQ(onlyTime.upgradeInfo.size(), 1u);
    const UpgradeInfoItem& time = onlyTime.upgradeInfo.at(UpgradeInfoType::Time);
    EXPECT_EQ(time.cost, records::Item("flag_blue", 4));
    EXPECT_EQ(time.staticInfo.typeSname, "time");

    // This record has to offer coins and experience, because the results of Find are dereferenced
    // below without a check.
    UpgradeInfo all("dairy",
                    engine::JsonNode::Parse(R"({"flag_yellow": 1, "flag_violet": 2, "flag_blue": 3})"));
    BaseProductionBehaviour::jsonUpgradedList =
        engine::JsonNode::Parse(R"({"dairy": {"coins": 0, "xp": 2}})");
    // Ownership is read from the list under the kind's name at this call, so the list must be
    // filled first. The missing "time" key counts as not owned, just like a 0.
    all.ResetData();
    EXPECT_FALSE(all.Find(UpgradeInfoType::Coins)->isUpgraded) << "a count of 0 is not owned";
    EXPECT_TRUE(all.Find(UpgradeInfoType::Experience)->isUpgraded);
    EXPECT_FALSE(all.TimeUpgraded());
}

TEST_F(ProductionUpgradesTest, ABoughtFlagIsSentAndStaysOwnedWhenTheRecordIsResetAgain) {
    UpgradeInfo kind("dairy", engine::JsonNode::Parse(R"({"flag_blue": 3})"));
    // The list has no entry for the dairy at this point, so nothing is owned.
    kind.ResetData();
    ASSERT_FALSE(kind.TimeUpgraded());
    http.ClearRequests();
    kind.Upgrade(UpgradeInfoType::Time);
    kind.Upgrade(UpgradeInfoType::Coins);  // not offered: ignored
    Frame(3);
    // Two calls but one command: the coins upgrade, for which the record has no price, sent
    // nothing.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"Crafting/upgrade"}));
    EXPECT_TRUE(kind.TimeUpgraded());
    kind.ResetData();  // a further building of the kind is given the record
    EXPECT_TRUE(kind.TimeUpgraded()) << "the purchase is in the farm data's list too";
}

}  // namespace
}  // namespace farm
