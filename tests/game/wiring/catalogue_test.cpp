// The catalogue and player-state records, their hand-out and the re-sort after a full rebuild.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/fishing_spot_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/grass_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/orders/helicopter_behaviour.h"
#include "game/progression/achievements_manager.h"
#include "game/progression/quests_manager.h"
#include "game/records/records.h"
#include "game/records/settings.h"
#include "game/social/coop_house_behaviour.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

using test::Fixture;
using test::Json;

// Builds the catalogue and player-state records from JSON replies, hands them to the managers and
// checks what arrives there. SetUp makes the managers on one object and loads the fixture replies,
// which a test may replace before Catalogue() turns them into an Info. SetInfo, SetConfig and
// SetData then carry the records on, though some checks need only the record's constructor. Spots
// must exist before PreInitialize, which indexes them by map id, and that index must be filled
// before SetInfo can give a spot its record.
class CatalogueTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        auto* go = engine::GameObject::Create("managers");
        map = go->AddComponent<MapObjectsManager>();
        profile = go->AddComponent<ProfileManager>();
        go->AddComponent<StoragesManager>();
        go->AddComponent<StoreManager>();
        achievements = go->AddComponent<AchievementsManager>();
        go->AddComponent<QuestsManager>();
        main = go->AddComponent<MainManager>();
        // Tests start in the loading state; those that need a finished start-up clear the flag
        // themselves.
        main->isLoading = true;
        // Only the inner object is kept: Info takes the settings without their wrapper, as the
        // tests that replace config also supply them.
        config = Fixture("settings.json")["settings"];
        shop = Fixture("shop.json");
        data = Fixture("data.json");
        quests = Fixture("tasks.json");
        achievementsReply = Fixture("achievements.json");
    }
    // Reads the members as they stand at the call, so a test that replaces config or shop must do
    // so first.
    MainManager::Info Catalogue() const {
        return MainManager::Info(config, shop, data, quests, achievementsReply);
    }

    // A fishing spot on the map with the given fixed map id.
    void AddFishingSpot(std::uint64_t mapId) {
        auto* go = engine::GameObject::Create("spot");
        go->AddComponent<BaseMapObjectBehaviour>()->map_id = mapId;
        go->AddComponent<FishingSpotBehaviour>();
    }

    // Borrowed pointers: the "managers" object holds the components.
    MainManager* main = nullptr;
    MapObjectsManager* map = nullptr;
    ProfileManager* profile = nullptr;
    AchievementsManager* achievements = nullptr;
    engine::JsonNode config, shop, data, quests, achievementsReply;
};

// The registry indexes the scene's fishing spots as a search of the scene's behaviours meets
// them: inactive ones included, those queued for destruction or outside the scene left out, and
// of two with one map id the later in hierarchy order, whatever order they were made in.
TEST_F(CatalogueTest, TheFishingSpotsIndexedAreTheScenesInHierarchyOrder) {
    // Both roots are made before any spot, which fixes their hierarchy order whatever order the
    // spots follow.
    engine::GameObject* first = engine::GameObject::Create("first root");
    engine::GameObject* second = engine::GameObject::Create("second root");
    const auto spot = [](std::uint64_t mapId, engine::GameObject* parent) {
        auto* go = engine::GameObject::Create("spot", parent ? parent->transform() : nullptr);
        go->AddComponent<BaseMapObjectBehaviour>()->map_id = mapId;
        return go->AddComponent<FishingSpotBehaviour>();
    };
    // Made first but met last, since its root stands second. An index that kept the most recently
    // made spot would keep the other 19 and fail the pointer check below.
    FishingSpotBehaviour* later = spot(19, second);
    spot(19, first);
    spot(16, first);
    // Makes 16 inactive through its parent. No other spot has that id, so finding 16 in the index
    // shows that inactive spots count.
    first->SetActive(false);
    spot(15, nullptr);
    // An object's own spot comes before its children's: the child's, met last, is the one kept.
    FishingSpotBehaviour* child = spot(13, spot(13, nullptr)->gameObject());
    engine::Destroy(spot(17, nullptr)->gameObject());
    // A child added under a root already queued for destruction is not queued itself.
    engine::GameObject* doomed = engine::GameObject::Create("doomed root");
    engine::Destroy(doomed);
    // Id 14 is absent from the expected list, so the search has to leave out everything below a
    // queued root, not only the objects queued themselves.
    spot(14, doomed);
    engine::GameObject* held = engine::GameObject::Create("held");
    spot(18, held);
    // Holding the detached tree keeps spot 18 alive to the end of the test, so it is missing from
    // the index for being outside the scene, not for being destroyed.
    const std::unique_ptr<engine::GameObject> detached = engine::Scene::Current().DetachRoot(held);
    // A map id of 0 counts as none: the spot is not indexed and causes the single warning expected
    // below.
    spot(0, nullptr);

    test::LogCapture warnings;
    map->PreInitialize();
    std::vector<std::uint64_t> ids;
    // The spots are met as 19, 16, 19, 15, 13, 13, yet the ids are expected ascending, so the
    // check also relies on the registry iterating by id.
    for (const auto& [id, ref] : map->fishingSpotBehaviours) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{13, 15, 16, 19}));
    EXPECT_EQ(map->fishingSpotBehaviours.at(19).Get(), later);
    EXPECT_EQ(map->fishingSpotBehaviours.at(13).Get(), child);
    EXPECT_EQ(
        warnings.lines,
        (std::vector<std::string>{"MapObjectsManager.PreInitialize: a fishing spot without its map id"}));
}

TEST_F(CatalogueTest, StarterWorldBuildsEveryPartOfTheCatalogue) {
    const MainManager::Info info = Catalogue();
    EXPECT_EQ(info.outmap_fishing_spots.size(), 5u);
    EXPECT_EQ(info.outmap_market_stand.unlock.lvl, 7);
    EXPECT_EQ(info.outmap_fisherman_box.slots.slots_start, 2);
    EXPECT_EQ(info.outmap_mine.tools, (std::vector<std::string>{"recipe_dynomite", "recipe_axe"}));
    EXPECT_EQ(info.outmap_helicopter.unlock.lvl, 19);
    EXPECT_EQ(info.storages.size(), 2u);
    EXPECT_EQ(info.storages[0].name_id, "storage_barn");
    EXPECT_EQ(info.products.size(), 9u);
    EXPECT_EQ(info.hurdles_info.size(), 2u);
    EXPECT_EQ(info.hurdles_location.size(), 7u);
    EXPECT_EQ(info.hurdles_location[1].name_id, "hurdle_2");
    EXPECT_EQ(info.chests_location.size(), 4u);
    EXPECT_TRUE(info.chests_location[1].r);
    ASSERT_EQ(info.lands_info.size(), 8u);
    // The two ids of a land are not the same number: here territory 4 goes with land_5.
    EXPECT_EQ(info.lands_info[0].territory_id, 4);
    EXPECT_EQ(info.lands_info[0].server_id, "land_5");
    EXPECT_FALSE(info.achievements.empty());
    EXPECT_EQ(info.animals_drop_time.size(), 2u);
}

TEST_F(CatalogueTest, MissingRecordsGiveDefaults) {
    // A configuration without the helicopter's record still gives the helicopter a record.
    const MainManager::Info info(Json(R"({"limits": 5, "grounds": {"g": ["a", 2]}})"), {}, {}, {}, {});
    EXPECT_EQ(info.outmap_helicopter.unlock.lvl, 0);
    EXPECT_TRUE(info.outmap_fishing_spots.empty());
    EXPECT_TRUE(info.products.empty());
    ASSERT_EQ(info.grounds.size(), 1u);
    // A number inside a list of strings is kept as its text, so 2 becomes "2".
    EXPECT_EQ(*info.grounds.Find("g"), (std::vector<std::string>{"a", "2"}));

    // The record is static, so it is first set to a value no default has; reading 0 afterwards
    // proves that SetInfo overwrote it.
    HelicopterBehaviour::info.unlock.lvl = 99;
    main->SetInfo(info);
    EXPECT_EQ(HelicopterBehaviour::info.unlock.lvl, 0);
}

TEST_F(CatalogueTest, HandOutFillsTheLookupTables) {
    config = Json(R"({
      "currency_instant": {"green_token": 3, "gold_token": 0},
      "outmap_fishing_spots": [
        {"name_id": "outmap_fishing_spot_beginner", "fishes": [{"name_id": "material_fish_perch", "probability": 30}]},
        {"name_id": "outmap_fishing_spot_small", "fishes": [{"name_id": "material_fish_perch", "probability": 50},
                                                            {"name_id": "material_fish_carp", "probability": 10}]}]})");
    shop = Json(R"({"recipes": [
        {"building_sname": "building_bakery", "sname": "recipe_bread", "recipe": [{"name": "agro_wheat", "count": 3}]},
        {"building_sname": "building_bakery", "sname": "recipe_corn_bread",
         "recipe": [{"name": "agro_corn", "count": 2}, {"name": "agro_wheat", "count": 1}]},
        {"building_sname": "building_dairy", "sname": "recipe_butter", "recipe": [{"name": "agro_wheat", "count": 1}]},
        {"building_sname": "building_dairy", "sname": "recipe_butter", "recipe": []}]})");
    AddFishingSpot(15);
    AddFishingSpot(16);
    map->PreInitialize();
    test::LogCapture warnings;
    main->SetInfo(Catalogue());
    const MainManager::Tables& t = main->tables();

    // Both spots offer perch, at 30 and at 50, but the table holds one object per material. The
    // small spot, with the higher figure and the later place in the list, is the one expected.
    EXPECT_EQ(*t.materials_objects.Find("material_fish_perch"), "outmap_fishing_spot_small");
    EXPECT_EQ(*t.materials_objects.Find("material_fish_carp"), "outmap_fishing_spot_small");
    EXPECT_EQ(map->fishingSpotBehaviours.at(15)->info.name_id, "outmap_fishing_spot_beginner");

    // The recipes turned round: each ingredient lists the products that use it, in shop order.
    // Butter appears once, as its repeated record has an empty recipe.
    EXPECT_EQ(*t.consume_products.Find("agro_wheat"),
              (std::vector<std::string>{"recipe_bread", "recipe_corn_bread", "recipe_butter"}));
    EXPECT_EQ(*t.consume_products.Find("agro_corn"), (std::vector<std::string>{"recipe_corn_bread"}));
    ASSERT_EQ(t.buildings_products.size(), 2u);
    // The bakery's list is read as the first entry, so this depends on the table iterating the
    // bakery ahead of the dairy.
    EXPECT_EQ(t.buildings_products.begin()->second,
              (std::vector<std::string>{"recipe_bread", "recipe_corn_bread"}));

    // A price of 3 becomes a list of one item, 3 ruby. A price of 0 makes no entry at all, so the
    // lookup gives null and not an empty list.
    ASSERT_NE(t.currency_instant.Find("green_token"), nullptr);
    EXPECT_EQ(*t.currency_instant.Find("green_token"), (std::vector<MainManager::Item>{{"ruby", 3}}));
    EXPECT_EQ(t.currency_instant.Find("gold_token"), nullptr);

    // A repeated product keeps its first record, with one error line.
    EXPECT_EQ(t.products_info.size(), 3u);
    // The first butter record has one ingredient and the second none, so a size of 1 tells which
    // was kept.
    EXPECT_EQ(t.products_info.Find("recipe_butter")->consume.size(), 1u);
    int repeated = 0;
    // Adds 1 for each line naming the product, so unrelated warnings do not disturb the count.
    for (const auto& line : warnings.lines) repeated += line.find("recipe_butter") != std::string::npos;
    EXPECT_EQ(repeated, 1);
}

TEST_F(CatalogueTest, ConfigKeepsTheFirstSizeOfANameAndFilesShadows) {
    MainManager::Config cfg;
    // The sizes differ on both axes, so taking the later entry or swapping x and y would show.
    cfg.sizes = {{"decoration_bench", {2, 1}}, {"decoration_bench", {5, 5}}};
    cfg.shadows.decorations.push_back({"decoration_bench", "bench_shadow", 1, 1, 0, 0, 0, ""});
    main->SetConfig(cfg);
    EXPECT_EQ(main->GetSize("decoration_bench").x, 2);
    EXPECT_EQ(main->GetSize("decoration_bench").y, 1);
    ASSERT_NE(main->shadows.Find("decoration_bench"), nullptr);
    EXPECT_EQ(main->shadows.Find("decoration_bench")->shadow_name, "bench_shadow");
}

TEST_F(CatalogueTest, PlayerStateHandOutLeavesAchievementsAloneWithoutTheirReply) {
    // A known progress of 7 is planted so that an untouched list can be told from a cleared or
    // reloaded one.
    achievements->SetData({AchievementEntity::Data{"ach_1", 7, 2}});
    // An empty node as the last reply leaves the optional unset, which SetData takes as "no
    // change" and not as an empty list. The wallet and the map are still loaded from the other
    // replies.
    const MainManager::Data withoutAchievements(data, Fixture("sklad.json"), quests, engine::JsonNode());
    EXPECT_FALSE(withoutAchievements.achievements.has_value());
    main->SetData(withoutAchievements);
    ASSERT_EQ(achievements->data.size(), 1u);
    EXPECT_EQ(achievements->data[0].progress, 7);
    EXPECT_EQ(profile->coins, 500);
    EXPECT_EQ(map->dataLoads, 1);

    main->SetData(MainManager::Data(data, Fixture("sklad.json"), quests, achievementsReply));
    // With a reply present the planted entry is replaced, not added to: the count equals that of
    // the reply's list.
    EXPECT_EQ(achievements->data.size(), achievementsReply["list"].Count());
    EXPECT_EQ(MainManager::Data().profile.has_value(), false);
}

TEST_F(CatalogueTest, ARebuiltWalletIsNotOverwrittenByALateReplyToAnEarlierRequest) {
    // The recovery's data reply is newer than any reply to a request sent before it.
    main->isLoading = false;
    auto recovery = test::Json(R"({"current_ts": 5000, "profile": {"coins": 900, "ruby": 40, "level": 3}})");
    main->SetData(MainManager::Data(recovery, {}, {}, {}));
    EXPECT_EQ(profile->coins, 900);
    // The reply's current_ts becomes the profile's own, and later replies are measured against it.
    EXPECT_EQ(profile->ts(), 5000);
    // 4990 is older than 5000, so the whole reply is dropped, rubies as well as coins.
    profile->UpdateData(
        test::Json(R"({"current_ts": 4990, "profile": {"coins": 100, "ruby": 1, "level": 3}})"));
    EXPECT_EQ(profile->coins, 900);
    EXPECT_EQ(profile->rubies, 40);
    // 5001 is newer and is applied, although it carries only the coins.
    profile->UpdateData(test::Json(R"({"current_ts": 5001, "profile": {"coins": 950}})"));
    EXPECT_EQ(profile->coins, 950);
}

TEST_F(CatalogueTest, CoopMembershipIsRefreshedFromTheDataReplyWhenTheFarmHasAHouse) {
    auto* house = engine::GameObject::Create("coop")->AddComponent<CoopHouseBehaviour>();
    // The house must be registered on the map before the Data is built, since the constructor
    // looks for it.
    map->coopHouseBehaviour = house;
    // The record is thrown away and SetData is never called: building it from the reply is itself
    // what refreshes the membership.
    MainManager::Data(Json(R"({"profile": {"coop": {"coop_id": "77"}}})"), {}, {}, {});
    ASSERT_TRUE(house->data.has_value());
    EXPECT_EQ(house->data->coopId, "77");
}

TEST_F(CatalogueTest, SortAllOrdersBuildingsAndSortsEveryLandPatchOnceLoaded) {
    auto building = [&](float x, float y) {
        auto* go = engine::GameObject::Create("building");
        go->transform()->SetPosition({x, y, 0});
        return go->AddComponent<BaseProductionBehaviour>();
    };
    auto* a = building(2, 0);
    auto* b = building(1, 1);
    auto* c = building(1, 5);
    // Listed in the reverse of the expected order. b and c share x = 1, so y decides between them,
    // 5 before 1; a has the largest x and the lowest y and comes last.
    map->sortedBaseProductionBehaviours = {a, b, c};
    auto* land = engine::GameObject::Create("grass_7")->AddComponent<GrassBehaviour>();

    main->SortAll();  // while loading the map's own sorts do nothing
    EXPECT_EQ(map->sortCount, 0);
    EXPECT_EQ(map->checkFencesCount, 0);
    main->isLoading = false;
    main->SortAll();
    EXPECT_EQ(map->sortCount, 1);
    EXPECT_EQ(map->checkFencesCount, 1);
    // The patch is sorted by both calls, even the one made while loading, whereas the map's own
    // sort and fence check ran only in the second.
    EXPECT_EQ(land->sortCount, 2);
    ASSERT_EQ(map->sortedBaseProductionBehaviours.size(), 3u);
    EXPECT_EQ(map->sortedBaseProductionBehaviours[0].Get(), c);
    EXPECT_EQ(map->sortedBaseProductionBehaviours[1].Get(), b);
    EXPECT_EQ(map->sortedBaseProductionBehaviours[2].Get(), a);
}

}  // namespace
}  // namespace farm
