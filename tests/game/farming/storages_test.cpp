/*
 * Runs the player's storages through server refreshes with scripted replies, then through the
 * wallet and the manager directly. In the refresh tests a reply arrives after a set number of
 * frames, and the callback count, the updating flag and the contents are read between frame steps.
 * In the others, goods go in and out through the profile, and the storage they land in is read
 * back from the manager. The four storages keep their addresses when their data is replaced, while
 * the capacities kept by building id sit in a static dictionary that lasts until the statics are
 * reset.
 */
#include "game/farming/storages_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "game/core/main_manager.h"
#include "game/orders/salesman_behaviour.h"
#include "game/records/records.h"
#include "game/records/statics.h"
#include "tests/game/core/economy_fixture.h"

namespace farm {
namespace {

using test::EconomyTest;

// The inventory refresh against scripted server replies.
class StoragesUpdateTest : public EconomyTest {
protected:
    // One silo good and one barn good are held before each update, so a test can tell replaced
    // contents from kept ones. Old rules are cleared to leave the replies to the test.
    void SetUp() override {
        EconomyTest::SetUp();
        http.ClearRules();
        storages->AddItem("agro_corn", 4);
        storages->AddItem("material_wood", 2);
    }
    // Each rule answers a single request, so a second request needs a second reply. The delay
    // counts frames, which lets a test look at the state while the request is open.
    void Reply(const std::string& body, int delayFrames = 1) {
        http.AddRule(engine::ScriptedHttpRule::Reply("get_sklad", body).DelayFrames(delayFrames).Times(1));
    }
    int Requests() const {
        int n = 0;
        for (const std::string& command : Commands()) n += command == "Sklad/get_sklad";
        return n;
    }
};

TEST_F(StoragesUpdateTest, AReplyReplacesTheStoragesAndCallsBackOnce) {
    Reply(R"({"items": {"agro_rice": 3, "agro_corn": 0, "material_snowflake": 5, "cv_point": 9,
                        "material_fertilizer": 2, "decoration_bench": 1, "material_nail": 7}})");
    int called = 0;
    storages->UpdateData([&] { ++called; });
    EXPECT_TRUE(storages->isDataUpdating());
    Frame(5);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(storages->isDataUpdating());
    EXPECT_EQ(storages->ItemCount("agro_rice"), 3);
    EXPECT_EQ(storages->ItemCount("agro_corn"), 0);
    EXPECT_EQ(storages->ItemCount("material_wood"), 0);
    EXPECT_EQ(storages->ItemCount("material_snowflake"), 0);
    EXPECT_EQ(storages->ItemCount("cv_point"), 0);
    EXPECT_EQ(storages->storages[StoragesManager::CONSUMABLES].items().at("material_fertilizer"), 2);
    EXPECT_EQ(storages->storages[StoragesManager::DECORATIONS].items().at("decoration_bench"), 1);
    // Only the 7 nails count here: the 2 wood held before are gone and the 5 snowflakes were not
    // added.
    EXPECT_EQ(storages->storages[StoragesManager::BARN].count(), 7);
    Frame(5);
    EXPECT_EQ(called, 1);
}

TEST_F(StoragesUpdateTest, ASecondCallWhileOneRunsIsDroppedWithItsCallback) {
    // Three frames of delay keep the first request open while the second call is made; after the
    // reply, that call would start an update of its own.
    Reply(R"({"items": {}})", 3);
    int first = 0, second = 0;
    storages->UpdateData([&] { ++first; });
    storages->UpdateData([&] { ++second; });
    Frame(10);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Requests(), 1);
}

// An error reply has no "items": the storages stay as they were. A reply that is no JSON ends
// the update too, so the next one runs and calls back.
TEST_F(StoragesUpdateTest, AnErrorReplyOrNoTreeKeepsTheStoragesAndFreesTheNextUpdate) {
    // Both bodies run against the same storages, so the second pass also relies on the first
    // having left the contents alone and the updating flag cleared. The callback fires in both
    // cases: it reports the end of the update, not its success.
    for (const char* body : {R"({"status": false, "error": 3})", "<html>gateway</html>"}) {
        Reply(body);
        int called = 0;
        storages->UpdateData([&] { ++called; });
        Frame(5);
        EXPECT_EQ(called, 1) << body;
        EXPECT_FALSE(storages->isDataUpdating()) << body;
        EXPECT_EQ(storages->ItemCount("agro_corn"), 4) << body;
        EXPECT_EQ(storages->ItemCount("material_wood"), 2) << body;
    }
    // The handler given no tree at all (a reply that is no JSON).
    Reply(R"({"items": {}})", 100);
    // The reply is 100 frames away, so the callback seen after one frame comes from the handler
    // being called by hand with an empty node.
    int none = 0;
    storages->UpdateData([&] { ++none; });
    storages->UpdateDataHandler(engine::JsonNode());
    Frame();
    EXPECT_EQ(none, 1);
    EXPECT_EQ(storages->ItemCount("agro_corn"), 4);
    http.ClearRules();

    Reply(R"({"items": {"agro_corn": 1}})");
    int called = 0;
    storages->UpdateData([&] { ++called; });
    Frame(5);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(storages->ItemCount("agro_corn"), 1);
}

TEST_F(StoragesUpdateTest, ASlowReplyCallsBackAtTenSecondsAndIsAppliedLater) {
    Reply(R"({"items": {"agro_corn": 9}})", 606);  // 10.1 s
    Reply(R"({"items": {"agro_corn": 9}})");       // the transport's own retry, if it makes one
    int called = 0;
    storages->UpdateData([&] { ++called; });
    // At 60 frames a second the 10 second limit falls at frame 600. Frame 590 is before it, frame
    // 602 just after it, and the reply due at frame 606 is still out, so the callback runs with
    // corn at 4. By frame 612 the reply has come and corn is 9.
    Frame(590);
    EXPECT_EQ(called, 0);
    Frame(12);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(storages->ItemCount("agro_corn"), 4) << "the callback sees the old contents";
    EXPECT_TRUE(storages->isDataUpdating()) << "still waiting for the reply";
    // The time limit releases the callback but not the update itself, so this call is dropped
    // although the first caller has already been answered.
    storages->UpdateData([&] { ++called; });
    Frame(10);
    EXPECT_EQ(storages->ItemCount("agro_corn"), 9);
    EXPECT_EQ(called, 1) << "the call made while the first ran was dropped";
    EXPECT_FALSE(storages->isDataUpdating());
}

// The player's four storages behind the wallet.
class StoragesTest : public EconomyTest {
protected:
    StorageEntity& Storage(int number) { return storages->storages[static_cast<std::size_t>(number)]; }
    // A silo or barn building registered on the map under its fixed map id.
    StorageBehaviour* Building(const std::string& nameId, std::uint64_t mapId) {
        return Place(nameId, mapId)->gameObject()->AddComponent<StorageBehaviour>();
    }
};

// Each case takes the totals of the four storages, adds 7 of one name and checks that just the
// expected storage grew by 7; for a wallet counter none may grow. Taking 3 back leaves 4 of each
// name for the prefix check at the end.
TEST_F(StoragesTest, TheWalletRoutesEveryGoodByItsTypeAndKeepsItsCountersToItself) {
    struct Case {
        const char* name;
        int storage;     // -1: a wallet counter
        int siloOrBarn;  // GetSiloBarnNumber
    };
    const Case cases[] = {
        {"agro_rice", 0, 0},
        {"fruit_apple", 0, 0},
        {"material_wood", 1, 1},
        {"recipe_axe", 1, 1},
        {"resource_bread", 1, 1},
        {"nail", 1, 1},  // no "_": its own type, which no rule names
        {"material_fertilizer", 2, -1},
        {"material_speedgrow", 2, -1},
        {"material_speedfeed", 2, -1},
        {"decoration_bench", 3, -1},
        {"decorationtile_path", 3, -1},
        {"fence_long_1", 3, -1},
        {"production_feed_mill", 3, -1},
        {"animal_cow_white_adult", 3, -1},
        {"rareanimal_panda", 3, -1},
        {"animalhouse_panda", 3, -1},
        {"autobuilding_beehive", 3, -1},
        {"coins", -1, -1},
        {"ruby", -1, -1},
        {"cv_point", -1, -1},
        {"flag_blue", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Items before;
        for (int n = 0; n < StoragesManager::STORAGES_COUNT; ++n)
            before.emplace_back(std::to_string(n), static_cast<int>(Storage(n).count()));
        const int held = profile->ItemCount(c.name);
        profile->AddItem(c.name, 7);
        EXPECT_EQ(profile->ItemCount(c.name), held + 7);
        EXPECT_TRUE(profile->HasItem(c.name, held + 7));
        EXPECT_FALSE(profile->HasItem(c.name, held + 8));
        for (int n = 0; n < StoragesManager::STORAGES_COUNT; ++n)
            EXPECT_EQ(Storage(n).count(),
                      before[static_cast<std::size_t>(n)].count + (n == c.storage ? 7 : 0))
                << "storage " << n;
        if (c.storage >= 0) {
            EXPECT_EQ(Storage(c.storage).ItemCount(c.name), 7);
        }
        profile->TakeItem(c.name, 3);
        EXPECT_EQ(profile->ItemCount(c.name), held + 4);
        EXPECT_EQ(StoragesManager::GetSiloBarnNumber(c.name), c.siloOrBarn);
    }
    for (const char* name : {"xp", "lvl"}) EXPECT_EQ(StoragesManager::GetSiloBarnNumber(name), -1) << name;
    // A prefix is counted in the storage the prefix itself goes to: "material_" is a barn prefix, so
    // the consumables are not in its sum.
    EXPECT_EQ(storages->StartWithCount("material_"), 4) << "material_wood only";
    // The bound is inclusive: 4 held satisfies 4 and fails 5. The three consumables hold 4 each as
    // well, so a sum by name over all storages would give 16.
    EXPECT_TRUE(profile->HasStartWith("material_", 4));
    EXPECT_FALSE(profile->HasStartWith("material_", 5));
}

TEST_F(StoragesTest, RoomIsCheckedAgainstTheCapacityButAddsAreNeverRefused) {
    StorageEntity& silo = Storage(StoragesManager::SILO);
    silo.capacity = 50;
    profile->AddItem("agro_rice", 48);
    // 48 + 2 = 50 fits a capacity of 50, 48 + 3 = 51 does not. Adding INT_MAX to 48 in int would
    // overflow, so the comparison has to be made without such a sum.
    EXPECT_TRUE(silo.HasPlaces(2)) << "filled exactly to the capacity";
    EXPECT_FALSE(silo.HasPlaces(3));
    EXPECT_FALSE(silo.HasPlaces(INT_MAX)) << "no count wraps past the capacity";
    EXPECT_TRUE(storages->HasPlaces("agro_corn", 2));
    EXPECT_FALSE(profile->HasPlaces(Item{"fruit_apple", 3}, false));
    // Two drops of 3 against 2 units of room: the second is tested with the first's 3 added.
    silo.capacity = 53;
    // Each drop alone would fit, 48 + 3 = 51 of 53, but both make 54. The result is the address of
    // the full storage itself, not a copy.
    EXPECT_EQ(profile->FullStorage(Items{{"agro_corn", 3}, {"agro_rice", 3}}), &silo);

    profile->AddItem("agro_corn", 10);  // a reward: stored past the capacity
    EXPECT_EQ(silo.count(), 58);
    EXPECT_EQ(profile->ItemCount("agro_corn"), 10);
    EXPECT_FALSE(silo.HasPlaces(0));

    // The consumables and the inventory have no limit, and nothing in them counts against the silo
    // or the barn.
    storages->Initialize();
    profile->AddItem("material_fertilizer", 2000000000);
    profile->AddItem("decoration_bench", 5);
    EXPECT_TRUE(Storage(StoragesManager::CONSUMABLES).HasPlaces(100000000));
    EXPECT_TRUE(Storage(StoragesManager::DECORATIONS).HasPlaces(1));
    EXPECT_EQ(Storage(StoragesManager::BARN).count(), 0);
}

TEST_F(StoragesTest, TakesWithoutCheckingAndTheSortedViewIsSharedUntilTheNextChange) {
    StorageEntity& silo = Storage(StoragesManager::SILO);
    profile->AddItem("agro_corn", 4);
    profile->AddItem("agro_rice", 9);
    profile->AddItem("fruit_apple", 6);
    // The order is by count, highest first: 9, 6, 4. The reference points at a list the storage
    // keeps, so it is not read again after the next change.
    const std::vector<std::string>& sorted = silo.sortedNameIds();
    EXPECT_EQ(sorted, (std::vector<std::string>{"agro_rice", "fruit_apple", "agro_corn"}));
    EXPECT_EQ(&silo.sortedNameIds(), &sorted) << "one list between two changes";

    profile->TakeItem("agro_corn", 4);  // exactly what is held: the name goes
    EXPECT_EQ(silo.ItemCount("agro_corn"), 0);
    EXPECT_FALSE(silo.items().contains("agro_corn"));
    EXPECT_EQ(silo.sortedNameIds(), (std::vector<std::string>{"agro_rice", "fruit_apple"}));

    // With none held, 0 - 2 is stored as -2. HasItem without a count is true for this negative
    // count and false for 0, and the debt also lowers the total to 13 and sorts last.
    profile->TakeItem("agro_wheat", 2);  // not held: the rest is kept, negative
    EXPECT_EQ(silo.ItemCount("agro_wheat"), -2);
    EXPECT_TRUE(silo.HasItem("agro_wheat"));
    EXPECT_EQ(silo.count(), 9 + 6 - 2);
    EXPECT_EQ(silo.sortedNameIds().back(), "agro_wheat");
    profile->AddItem("agro_wheat", 2);
    EXPECT_FALSE(silo.HasItem("agro_wheat")) << "a count of 0 from an add stays, but is not held";
    EXPECT_EQ(silo.count(), 15);
}

TEST_F(StoragesTest, ADataSetReplacesTheStoragesWholeAndDataGivesThemBack) {
    Storage(StoragesManager::SILO).capacity = 50;
    Storage(StoragesManager::BARN).currentMapCapacity = 70;
    StorageEntity::userCapacityDictionary[201] = 50;
    profile->AddItem("agro_corn", 4);
    const StorageEntity* silo = &Storage(StoragesManager::SILO);

    // Reply order within a list; two server names of one client name are one entry.
    const StoragesManager::Data inventory(test::Json(
        R"({"items": {"material_nail": 2, "agro_wheat": 3, "decoration_bench": 1, "agro_rice": 0,
                      "agro_carrot": 5, "material_speedgrow": 4, "cv_point": 8}})"));
    // agro_rice came with 0 and makes no entry, so two are left. ASSERT stops the test here
    // because the next lines index into the list.
    ASSERT_EQ(inventory.silo.size(), 2u);
    EXPECT_EQ(inventory.silo[0].name_id, "agro_wheat");
    EXPECT_EQ(inventory.silo[1].name_id, "agro_carrot");
    {
        // Both board order ids are the one board's client name: one entry at the first's place.
        StoragesManager::Data merged(test::Json(
            R"({"items": {"boardorder_a": 2, "agro_wheat": 3, "boardorder_b": 4, "agro_carrot": 5}})"));
        // The four lists are joined, so the check holds whichever list the board entry is put in.
        // 2 + 4 give 6 in one entry; with wheat and carrot that makes three.
        std::vector<std::string> all;
        for (std::size_t n = 0; n < 4; ++n)
            for (const Item& item : merged[n]) all.push_back(item.name_id + "=" + std::to_string(item.count));
        EXPECT_EQ(std::count(all.begin(), all.end(), "outmap_orders_board=6"), 1)
            << ::testing::PrintToString(all);
        EXPECT_EQ(all.size(), 3u) << ::testing::PrintToString(all);
        EXPECT_EQ(merged.silo.front().name_id, "agro_wheat");
    }
    storages->SetData(inventory);

    // SetData has to fill the entities in place: code that kept a pointer to the silo goes on
    // reading its current contents.
    EXPECT_EQ(&Storage(StoragesManager::SILO), silo) << "a kept entity reads the new one";
    for (int n = 0; n < StoragesManager::STORAGES_COUNT; ++n) {
        EXPECT_EQ(Storage(n).capacity, StorageEntity::NO_LIMIT) << n;
        EXPECT_EQ(Storage(n).currentMapCapacity, StorageEntity::NO_LIMIT) << n;
    }
    EXPECT_EQ(StorageEntity::userCapacityDictionary, (std::map<std::uint64_t, int>{{201, 50}}))
        << "the own capacities are kept";
    EXPECT_EQ(storages->ItemCount("agro_corn"), 0);
    EXPECT_EQ(Storage(StoragesManager::SILO).count(), 8);
    EXPECT_EQ(Storage(StoragesManager::CONSUMABLES).count(), 4);

    const StoragesManager::Data back = storages->data();
    const auto names = [](const std::vector<Item>& items) {
        std::vector<std::string> out;
        for (const Item& item : items) out.push_back(item.name_id + "=" + std::to_string(item.count));
        return out;
    };
    // The reply had wheat before carrot, and the data read back has carrot first: reply order does
    // not survive the storages, so the two lists cannot be compared entry by entry.
    EXPECT_EQ(names(back.silo), (std::vector<std::string>{"agro_carrot=5", "agro_wheat=3"}));
    EXPECT_EQ(names(back.barn), (std::vector<std::string>{"material_nail=2"}));
    EXPECT_EQ(names(back.consumables), (std::vector<std::string>{"material_speedgrow=4"}));
    EXPECT_EQ(names(back.decorations), (std::vector<std::string>{"decoration_bench=1"}));

    ResetGameStatics();
    EXPECT_TRUE(StorageEntity::userCapacityDictionary.empty()) << "one reset for the tests";
}

TEST_F(StoragesTest, TheSiloAndBarnAreTheBuildingsOnTheMapAndGoodsFlyToThemOnTheOwnFarmOnly) {
    StorageBehaviour* silo = Building("storage_silo", 201);
    StorageBehaviour* barn = Building("storage_barn", 202);
    auto* salesman = engine::GameObject::Create("outmap_salesman")->AddComponent<SalesmanBehaviour>();
    map->salesmanBehaviour = salesman;

    EXPECT_EQ(Storage(StoragesManager::SILO).storageBehaviour(), silo);
    EXPECT_EQ(Storage(StoragesManager::BARN).storageBehaviour(), barn);
    EXPECT_EQ(Storage(StoragesManager::CONSUMABLES).storageBehaviour(), nullptr);
    EXPECT_EQ(Storage(StoragesManager::DECORATIONS).storageBehaviour(), nullptr);
    // The lookup depends on the entity being one of the manager's own four, so a copy with the
    // same contents finds no building.
    const StorageEntity copy = Storage(StoragesManager::SILO);
    EXPECT_EQ(copy.storageBehaviour(), nullptr) << "not one of the player's storages";

    silo->SetInfo(StorageBehaviour::Info("storage_silo", engine::JsonNode::Parse(R"([{"inc": 40}])")));
    barn->SetInfo(StorageBehaviour::Info("storage_barn", engine::JsonNode::Parse(R"([{"inc": 60}])")));
    // The handler is called directly, without a request. The buildings get their info first, since
    // the new storages take 40 and 60 from them when the reply is applied.
    storages->UpdateDataHandler(test::Json(R"({"items": {"agro_rice": 1}})"));
    EXPECT_EQ(Storage(StoragesManager::SILO).capacity, 40)
        << "the new storages take their buildings' capacities";
    EXPECT_EQ(Storage(StoragesManager::BARN).capacity, 60);

    EXPECT_EQ(storages->TryGetTarget("agro_rice"), silo->transform());
    EXPECT_EQ(storages->TryGetTarget("material_nail"), barn->transform());
    EXPECT_EQ(storages->TryGetTarget("material_fertilizer"), nullptr);
    EXPECT_EQ(storages->TryGetTarget("cv_point"), salesman->transform());
    main->visiting = MainManager::Visiting::Friend;
    EXPECT_EQ(storages->TryGetTarget("agro_rice"), nullptr);
    EXPECT_EQ(storages->TryGetTarget("cv_point"), salesman->transform());
}

}  // namespace
}  // namespace farm
