// Hurdles and chests on the map, made from the real templates: which carried item clears a hurdle
// and how it goes (felled or in smoke) with what it gives and sends; the farm load skipping what
// the server lists as cleared or opened; and a chest that is opened once however often it is
// tapped, with its bonus, its reward window and a failed request that leaves it closed until the
// farm is built again.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/http/url.h"
#include "engine/runtime/bindings.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/map/chest_behaviour.h"
#include "game/map/cut_down_behaviour.h"
#include "game/map/hurdle_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/terrain_manager.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/shop/rate_the_game_ui_behaviour.h"
#include "game/ui/received_ui_behaviour.h"
#include "game/wiring/game_scene.h"
#include "tests/game/core/economy_fixture.h"

namespace farm {
namespace {

using test::QueryField;
using Trigger = RateTheGameUIBehaviour::TriggerType;

records::HurdleInfo Kind(const std::string& nameId, std::optional<records::Item> tool, records::Item drop) {
    records::HurdleInfo info;
    info.name_id = nameId;
    if (tool) info.remove_items = {*tool};
    info.drop_items = {std::move(drop)};
    return info;
}

class HurdlesTest : public test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        engine::RegisterEngineTemplateTypes();
        RegisterMapKindTemplateTypes();
        terrain = engine::GameObject::Create("terrain")->AddComponent<TerrainManager>();
        terrain->Initialize();
        map->player_objects = engine::GameObject::Create("player_objects")->transform();
        map->static_objects = engine::GameObject::Create("static_objects")->transform();
        map->temp_objects = engine::GameObject::Create("temp_objects")->transform();
        reward = AddDormant<ReceivedUIBehaviour>("default_received");
        ui->rewardUI = reward;

        // Four kinds (the last one has no remove item) at four places of the open land, and three
        // chests there.
        MainManager::Tables& tables = main->tables();
        tables.hurdles_info.Add(
            "hurdle_1", Kind("hurdle_1", records::Item("recipe_axe", 1), records::Item("material_wood", 2)));
        tables.hurdles_info.Add(
            "hurdle_2", Kind("hurdle_2", records::Item("recipe_dynomite", 2), records::Item("coins", 30)));
        tables.hurdles_info.Add("hurdle_3", Kind("hurdle_3", records::Item("recipe_pruner", 1),
                                                 records::Item("material_wood", 1)));
        tables.hurdles_info.Add("hurdle_4", Kind("hurdle_4", std::nullopt, records::Item("coins", 5)));
        for (int p = 0; p < 4; ++p) {
            records::HurdleLocation place;
            place.name_id = "hurdle_" + std::to_string(p + 1);
            place.x = -30 + 3 * p;
            place.y = 18;
            tables.hurdles_location.push_back(place);
        }
        for (int i = 0; i < 3; ++i) tables.chests_location.push_back({i, i == 1, -30 + 3 * i, 24});
    }

    HurdleBehaviour* Hurdle(std::uint64_t mapId) { return map->GetMapObject<HurdleBehaviour>(mapId); }
    ChestBehaviour* Chest(std::uint64_t mapId) { return map->GetMapObject<ChestBehaviour>(mapId); }
    // The tapped collider of a registered object (the template's tagged sprite node).
    engine::GameObject* Collider(std::uint64_t mapId) {
        MapObjectBehaviour* placement = map->GetMapObject(mapId);
        auto* collider =
            placement ? placement->GetComponentInChildren<engine::PolygonCollider2D>(true) : nullptr;
        return collider ? collider->gameObject() : nullptr;
    }
    std::string Carry(const std::string& item, std::uint64_t mapId) {
        hud->SetSelectedNameId(item);
        hud->lastTapAction.clear();
        hud->SetClickSelected(Collider(mapId));
        return hud->lastTapAction;
    }
    std::string Tap(std::uint64_t mapId) {
        hud->lastTapAction.clear();
        hud->SetClickDefault(Collider(mapId));
        return hud->lastTapAction;
    }
    std::vector<const engine::HttpRequest*> Sent(const std::string& path) const {
        std::vector<const engine::HttpRequest*> out;
        for (const engine::HttpRequest& request : http.Requests())
            if (QueryField(request.url, "url_path") == path) out.push_back(&request);
        return out;
    }
    void Frames(int count) { engine::FrameLoop::RunFrames(count, 1.0f / 30.0f); }
    // The chest replies first, then any other command is acknowledged.
    void ChestReplies(const engine::ScriptedHttpRule& rule) {
        http.ClearRules();
        http.AddRule(rule);
        http.AddRule(engine::ScriptedHttpRule::Reply("over_http.php", R"({"status": true})"));
    }

    TerrainManager* terrain = nullptr;
    ReceivedUIBehaviour* reward = nullptr;
};

TEST_F(HurdlesTest, OnlyTheKindsToolClearsAHurdleAndOnlyTheAxeAndThePrunerFellIt) {
    map->GenerateHurdles();
    ASSERT_NE(Hurdle(701), nullptr);
    EXPECT_EQ(map->GetBaseMapObject(701)->name_id, "hurdle_1");
    EXPECT_EQ(map->GetMapObject(704)->bottomIndexes(), (engine::Vector2Int{-21, 18}));

    struct Row {
        const char* item;
        std::uint64_t mapId;
        int held;
        const char* reached;
        bool cleared;
        bool falls;
        const char* drop;
        int dropCount;
    };
    const Row rows[] = {
        // Another item than the kind's, or a kind without a remove item: nothing happens.
        {"recipe_dynomite", 701, 5, "Hurdle: nothing", false, false, "", 0},
        {"recipe_axe", 704, 5, "Hurdle: nothing", false, false, "", 0},
        // The kind's tool, held too few: refused, nothing taken or sent.
        {"recipe_dynomite", 702, 1, "Hurdle: clear refused: recipe_dynomite not held", false, false, "", 0},
        {"recipe_axe", 701, 1, "Hurdle: clear with recipe_axe", true, true, "material_wood", 2},
        {"recipe_dynomite", 702, 2, "Hurdle: clear with recipe_dynomite", true, false, "coins", 30},
        {"recipe_pruner", 703, 1, "Hurdle: clear with recipe_pruner", true, true, "material_wood", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.item) + " on " + std::to_string(row.mapId));
        http.ClearRequests();
        profile->AddItem(row.item, row.held - profile->ItemCount(row.item));
        const int dropBefore = row.dropCount ? profile->ItemCount(row.drop) : 0;
        HurdleBehaviour* hurdle = Hurdle(row.mapId);
        ASSERT_NE(hurdle, nullptr);
        const std::string kind = hurdle->info().name_id;

        EXPECT_EQ(Carry(row.item, row.mapId), row.reached);
        EXPECT_EQ(map->IsRemoved(row.mapId), row.cleared);
        if (!row.cleared) {
            EXPECT_EQ(profile->ItemCount(row.item), row.held) << "nothing taken";
            EXPECT_TRUE(http.Requests().empty()) << "nothing sent";
            EXPECT_NE(Hurdle(row.mapId), nullptr);
            continue;
        }
        EXPECT_EQ(profile->ItemCount(row.item), 0) << "the tool is used up";
        EXPECT_EQ(profile->ItemCount(row.drop) - dropBefore, row.dropCount) << "the drops are given at once";
        const auto sent = Sent("Map/clear_hurdles");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(QueryField(sent[0]->url, "hurdles_map_id"), std::to_string(row.mapId - 701));
        EXPECT_EQ(QueryField(sent[0]->url, "hurdles_type_id"), kind.substr(kind.rfind('_') + 1));
        if (row.falls) {
            // Felled: it takes no taps at once and leaves the map after the fall.
            ASSERT_NE(Hurdle(row.mapId), nullptr);
            EXPECT_TRUE(hurdle->cutDownBehaviour->isFalling());
            EXPECT_TRUE(map->GetMapObject(row.mapId)->inRemove);
            EXPECT_FALSE(map->GetBaseMapObject(row.mapId)->isInteractable());
            Frames(150);
        } else {
            Frames(1);
        }
        EXPECT_EQ(map->GetMapObject(row.mapId), nullptr) << "the hurdle has left the map";
    }
}

TEST_F(HurdlesTest, TheLoadSkipsClearedHurdlesAndOpenedChestsAndBuildsTheRest) {
    MapObjectsManager::Data data;
    data.static_objects.removed_hurdles = {703};
    data.static_objects.opened_chests = {502};
    map->SetData(data);
    for (std::uint64_t id : {701, 702, 704}) EXPECT_NE(Hurdle(id), nullptr) << id;
    EXPECT_EQ(map->GetMapObject(703), nullptr) << "the hurdle at position 2 is cleared";
    EXPECT_TRUE(map->IsRemoved(703));
    EXPECT_NE(Chest(501), nullptr);
    EXPECT_EQ(Chest(502), nullptr);
    EXPECT_NE(Chest(503), nullptr);
    EXPECT_EQ(http.Requests().size(), 0u) << "a load sends nothing";
    EXPECT_EQ(map->GetBaseMapObject(503)->name_id, "chest_2");
}

TEST_F(HurdlesTest, AChestIsOpenedOnceAndItsBonusIsGivenAndShown) {
    // The bonus lacks "ruby": it still makes three items, the rubies 0.
    ChestReplies(engine::ScriptedHttpRule::Reply(
        "*open_chest*",
        R"({"status": true, "bonus": {"coins": 40, "material": {"name": "material_bolt", "count": 1}}})"));
    map->GenerateChests();
    EXPECT_TRUE(map->GetMapObject(502)->isRotated) << "its corner is \"left\"";
    EXPECT_FALSE(map->GetMapObject(501)->isRotated);
    EXPECT_EQ(ChestBehaviour::BonusItems(test::Json(R"({"coins": 40})")),
              (std::vector<records::Item>{{"ruby", 0}, {"coins", 40}, {"", 0}}));

    const int coins = profile->coins;
    const int rubies = profile->ItemCount("ruby");
    ChestBehaviour* chest = Chest(501);
    ASSERT_NE(chest, nullptr);
    // A double tap: the second finds the chest taking no taps and the id listed, and sends nothing.
    EXPECT_EQ(Tap(501), "Chest: open chest");
    EXPECT_FALSE(map->GetBaseMapObject(501)->isInteractable());
    map->Open(501, false);
    chest->Open();
    EXPECT_EQ(Sent("Map/open_chest").size(), 1u);
    EXPECT_EQ(QueryField(Sent("Map/open_chest")[0]->url, "chest_id"), "0");
    EXPECT_EQ(std::count(map->m_OpenedChests.begin(), map->m_OpenedChests.end(), 501u), 1);
    Frames(3);
    EXPECT_EQ(profile->coins, coins + 40);
    EXPECT_EQ(profile->ItemCount("ruby"), rubies);
    EXPECT_EQ(profile->ItemCount("material_bolt"), 1);
    EXPECT_EQ(reward->triggerType, Trigger::AfterChest);
    EXPECT_EQ(map->GetMapObject(501), nullptr) << "the chest has left the map";

    // The chest with map id 502 passes the first-chest trigger.
    map->Open(502, false);
    Frames(3);
    EXPECT_EQ(reward->triggerType, Trigger::AfterFirstChest);
    EXPECT_EQ(profile->ItemCount("material_bolt"), 2);
    EXPECT_EQ(Sent("Map/open_chest").size(), 2u);
}

TEST_F(HurdlesTest, AFailedOpeningLeavesTheChestClosedAndUntappableUntilTheFarmIsBuiltAgain) {
    const struct {
        const char* what;
        engine::ScriptedHttpRule rule;
    } failures[] = {
        {"no connection", engine::ScriptedHttpRule::Fail("*open_chest*", "Couldn't connect to server")},
        {"refused", engine::ScriptedHttpRule::Reply("*open_chest*", R"({"status": false})")},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        ChestReplies(failure.rule);
        http.ClearRequests();
        map->SetData({});
        ASSERT_NE(Chest(501), nullptr);
        const int coins = profile->coins;
        const std::size_t errors = ui->errorReports.size();

        EXPECT_EQ(Tap(501), "Chest: open chest");
        Frames(3);
        EXPECT_GT(ui->errorReports.size(), errors) << "the failure is reported";
        EXPECT_EQ(profile->coins, coins) << "nothing given";
        EXPECT_EQ(reward->triggerType, Trigger::None) << "no reward window";
        ASSERT_NE(Chest(501), nullptr) << "the chest stays on the map";
        EXPECT_FALSE(map->GetBaseMapObject(501)->isInteractable());
        // Tapping again sends nothing: the id is listed and the chest asked once.
        map->Open(501, false);
        Chest(501)->Open();
        EXPECT_EQ(Sent("Map/open_chest").size(), 1u);
    }
    // The recovery's load makes the chest again from the server's record, closed and tappable.
    map->SetData({});
    ASSERT_NE(Chest(501), nullptr);
    EXPECT_TRUE(map->GetBaseMapObject(501)->isInteractable());
    EXPECT_FALSE(map->IsOpened(501));
    EXPECT_FALSE(Chest(501)->isRequested());
}

}  // namespace
}  // namespace farm
