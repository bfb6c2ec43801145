// Farming, production and map commands: every builder as one row of the harness; the purchase
// and placement with its reply checks; seeds joining the planting batch; the map entries dropped
// by selling, storing and chopping; the chef's time-zone field.

#include <cstdlib>

#include "builders_harness.h"
#include "engine/platform/os.h"
#include "engine/render/collider.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/grass_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/tile_entity.h"
#include "game/net/www_manager.h"
#include "game/records/records.h"
#include "game/records/social_records.h"
#include "game/ui/ui_manager.h"

namespace {

using farm::WWWManager;
using Code = farm::UIManager::ErrorCode;

// Checks the farming, production, map and shop builders, first as rows for CheckAll and then in
// tests that run a command and look at what it leaves behind. Rows compare the query and the
// handling. The longer tests script a reply through http, call www, step frames where the reply
// matters, and read the results from ui, quests, icons and map_id_server_id. That map is the state
// most of them share: purchases fill it, builders read server ids from it, and removals erase from
// it. The helpers supply placed objects, a help record and the chef's date fields.
class FarmingBuildersTest : public BuilderTest {
protected:
    // The stub is assigned after the base set-up, so it is the one in force when a test starts.
    // The bakery is deliberately not square: only a 3 by 2 footprint lets the coordinate rows tell
    // a mirrored object from a plain one. Other names count as a single tile.
    void SetUp() override {
        BuilderTest::SetUp();
        WWWManager::core.gridSize = [](std::string_view nameId) {
            return nameId == "production_bakery" ? std::pair{3, 2} : std::pair{1, 1};
        };
    }

    // A placed map object standing on `tile`.
    farm::MapObjectBehaviour* Placed(std::uint64_t mapId, const std::string& nameId, engine::Vector2Int tile,
                                     bool rotated) {
        // The object is put together by hand, with the base behaviour created first because the
        // map behaviour is then pointed at it. The server id is not set here: a test that needs
        // one writes it to map_id_server_id under the same mapId.
        auto* object = engine::GameObject::Create(nameId);
        auto* base = object->AddComponent<farm::BaseMapObjectBehaviour>();
        object->AddComponent<engine::PolygonCollider2D>();  // what taps hit
        base->map_id = mapId;
        base->name_id = nameId;
        auto* placed = object->AddComponent<farm::MapObjectBehaviour>();
        placed->baseMapObjectBehaviour = base;
        tiles.push_back(std::make_unique<farm::TileEntity>());
        tiles.back()->indexes = tile;
        placed->tileEntity = tiles.back().get();
        placed->isRotated = rotated;
        return placed;
    }

    // Owns the tiles that placed objects point to with raw pointers, so they last as long as the
    // fixture. Holding them by unique_ptr matters: when the vector grows it moves the pointers and
    // not the tiles, so addresses given to earlier objects stay valid.
    std::vector<std::unique_ptr<farm::TileEntity>> tiles;
};

// The three values differ from one another, so a builder that put one in another's field would
// fail its row. The record is returned by value; callers keep it in a local because the builders
// take its address.
farm::HelpData Help() {
    farm::HelpData help;
    help.server_id = "helped_object_8";
    help.key = "help77";
    help.userData.m_UID = "friend9";
    return help;
}

// The dates the chef's commands send, as the device has them now.
Fields ChefDate() {
    // Year, month and day are taken from one reading of the clock, so they belong to the same day.
    const engine::LocalDateValue date = engine::Os::LocalDate();
    // The numbers are written without padding, so the fifth of March gives m=3 and d=5. The offset
    // is signed and counted in minutes.
    return {{"tz", std::to_string(engine::Os::UtcOffsetMinutes())},
            {"y", std::to_string(date.year)},
            {"m", std::to_string(date.month)},
            {"d", std::to_string(date.day)}};
}

// The first list is taken by value, so the caller's own list is not changed. The second follows it
// in order and repeated names are not merged, which puts the command's own fields ahead of the
// date fields.
Fields Concat(Fields a, const Fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(FarmingBuildersTest, ProductionCommands) {
    // Several expected values are made from the arguments. Queue slot 2 becomes "q2" when speeding
    // up, but slot 3 becomes "slot_3" when unlocking, and "storage_barn" is sent as "barn". In
    // SpeedUp_Production the icon pointer doubles as a switch: nullptr leaves out collect, while a
    // list adds collect=1 and is held until the reply. The bool of Complete_Production,
    // Start_Production and Upgrade_Storage picks the buying address over the plain one.
    CheckAll({
        {.name = "collect goods",
         .call = [](BuilderArgs& a) { a.www.Collect_Production(PRODUCTION, a.icons); },
         .query = {{"url_path", "Crafting/collect"}, {"building_id", "building_bakery_1"}},
         .holdsIcons = true},
        {.name = "collect an auto-building",
         .call = [](BuilderArgs& a) { a.www.Collect_AutoBuilding(PRODUCTION, a.action); },
         .query = {{"url_path", "Crafting/collectAutoProduce"}, {"building_id", "building_bakery_1"}},
         .handle2 = true,
         .handling = Handling::ActionThenBase},
        {.name = "speed up a queue slot",
         .call = [](BuilderArgs& a) { a.www.SpeedUp_Production(PRODUCTION, 2, nullptr); },
         .query = {{"url_path", "Crafting/speedup_recipe"},
                   {"building_id", "building_bakery_1"},
                   {"slot_id", "q2"}}},
        {.name = "speed up and collect at once",
         .call = [](BuilderArgs& a) { a.www.SpeedUp_Production(PRODUCTION, 2, &a.icons); },
         .query = {{"url_path", "Crafting/speedup_recipe"},
                   {"building_id", "building_bakery_1"},
                   {"slot_id", "q2"},
                   {"collect", "1"}},
         .holdsIcons = true},
        {.name = "complete a construction",
         .call = [](BuilderArgs& a) { a.www.Complete_Production(PRODUCTION, false); },
         .query = {{"url_path", "Crafting/complete_build"}, {"building_id", "building_bakery_1"}}},
        {.name = "buy a construction",
         .call = [](BuilderArgs& a) { a.www.Complete_Production(PRODUCTION, true); },
         .query = {{"url_path", "Crafting/buy_and_build"}, {"building_id", "building_bakery_1"}}},
        {.name = "complete a construction with rubies",
         .call = [](BuilderArgs& a) { a.www.Complete_ProductionByRuby(PRODUCTION); },
         .query = {{"url_path", "Crafting/complete_build"}, {"building_id", "building_bakery_1"}}},
        {.name = "queue a recipe",
         .call = [](BuilderArgs& a) { a.www.Start_Production(PRODUCTION, "recipe_bread", false); },
         .query = {{"url_path", "Crafting/add_to_queue"},
                   {"building_id", "building_bakery_1"},
                   {"recipe_sname", "recipe_bread"}}},
        {.name = "buy a recipe's goods and start",
         .call = [](BuilderArgs& a) { a.www.Start_Production(PRODUCTION, "recipe_bread", true); },
         .query = {{"url_path", "Crafting/buy_and_start"},
                   {"building_id", "building_bakery_1"},
                   {"recipe_sname", "recipe_bread"}}},
        {.name = "unlock a production slot",
         .call = [](BuilderArgs& a) { a.www.UnlockSlots_Production(PRODUCTION, 3); },
         .query = {{"url_path", "Crafting/unlock_slot"},
                   {"building_id", "building_bakery_1"},
                   {"slot_id", "slot_3"}}},
        {.name = "upgrade a building kind",
         .call = [](BuilderArgs& a) { a.www.Upgrade_Production("building_bakery", "time"); },
         .query = {{"url_path", "Crafting/upgrade"}, {"sname", "building_bakery"}, {"type", "time"}}},
        {.name = "dig in the mine",
         .call = [](BuilderArgs& a) { a.www.Start_Mine("material_pickaxe", a.action); },
         .query = {{"url_path", "Crafting/mine"}, {"tool", "material_pickaxe"}},
         .handle2 = true,
         .handling = Handling::ActionThenBase},
        {.name = "unlock an animal-house slot",
         .call = [](BuilderArgs& a) { a.www.Upgrade_AnimalHouse(PRODUCTION, 4); },
         .query = {{"url_path", "Rarebuildings/unlock_slot"},
                   {"building_id", "building_bakery_1"},
                   {"slot_id", "slot_4"}}},
        {.name = "upgrade the barn",
         .call = [](BuilderArgs& a) { a.www.Upgrade_Storage("storage_barn", false); },
         .query = {{"url_path", "Sklad/upgrade"}, {"storage_type", "barn"}}},
        {.name = "buy the silo's upgrade",
         .call = [](BuilderArgs& a) { a.www.Upgrade_Storage("storage_silo", true); },
         .query = {{"url_path", "Sklad/buy_and_upgrade"}, {"storage_type", "silo"}}},
    });
}

TEST_F(FarmingBuildersTest, AnimalAndTreeCommands) {
    // Here the object's server id is part of the path and not a field of its own. Visiting changes
    // the address as well as the fields: feeding moves to Guest/save_friend_help with the id in
    // object_ids and the host in friend_id, while chopping keeps the id in the path and names the
    // host in friend_uid.
    CheckAll({
        {.name = "speed up an animal",
         .call = [](BuilderArgs& a) { a.www.SpeedUp_Animal(ANIMAL, a.action, false, nullptr); },
         .query = {{"url_path", "Animals/work/animal_white_cow_3"}, {"speedfeed", "1"}},
         .handling = Handling::ActionThenBase},
        {.name = "speed up with a friend's help and goods waiting",
         .call =
             [](BuilderArgs& a) {
                 // A help record is used only for an object of the player's own table.
                 a.www.map_id_server_id[8] = "helped_object_8";
                 // The record's server_id equals the table entry set just above, so the record is
                 // used. The path then takes helped_object_8 in place of the cow's own id,
                 // friend_id takes m_UID, and object_id takes key.
                 const farm::HelpData help = Help();
                 // The help local lives until the call returns. With no action passed, the row
                 // leaves handling at its default, and the flag set to true is what adds
                 // is_drop=1.
                 a.www.SpeedUp_Animal(ANIMAL, nullptr, true, &help);
             },
         .query = {{"url_path", "Animals/work/helped_object_8"},
                   {"speedfeed", "1"},
                   {"use_friend_help", "1"},
                   {"friend_id", "friend9"},
                   {"object_id", "help77"},
                   {"is_drop", "1"}}},
        {.name = "feed an animal",
         .call = [](BuilderArgs& a) { a.www.Feed_Animal(ANIMAL, a.action, false, false); },
         .query = {{"url_path", "Animals/work/animal_white_cow_3"}},
         .handling = Handling::ActionThenBase},
        {.name = "feed after a level-up with goods waiting",
         .call = [](BuilderArgs& a) { a.www.Feed_Animal(ANIMAL, a.action, true, true); },
         .query = {{"url_path", "Animals/work/animal_white_cow_3"},
                   {"collect_by_level", "1"},
                   {"is_drop", "1"}},
         .handling = Handling::ActionThenBase},
        {.name = "feed on a friend's farm",
         .call = [](BuilderArgs& a) { a.www.Feed_Animal(ANIMAL, a.action, true, true); },
         .query = {{"url_path", "Guest/save_friend_help"},
                   {"object_ids", "animal_white_cow_3"},
                   {"friend_id", VISITED_UID},
                   {"collect_by_level", "1"},
                   {"is_drop", "1"}},
         .handling = Handling::ActionThenBase,
         .visiting = true},
        {.name = "chop a tree",
         .call = [](BuilderArgs& a) { a.www.Remove_Tree(TREE, a.icons, nullptr); },
         .query = {{"url_path", "Tree/remove/tree_apple_4"}},
         .holdsIcons = true},
        {.name = "chop the tree a friend's help names",
         .call =
             [](BuilderArgs& a) {
                 // Unlike the animal's speed-up, no table entry is prepared here and the path must
                 // still take the record's server_id instead of tree_apple_4. The friend's uid and
                 // the key are not sent.
                 const farm::HelpData help = Help();
                 a.www.Remove_Tree(TREE, a.icons, &help);
             },
         .query = {{"url_path", "Tree/remove/helped_object_8"}},
         .holdsIcons = true},
        {.name = "chop a tree on a friend's farm",
         .call = [](BuilderArgs& a) { a.www.Remove_Tree(TREE, a.icons, nullptr); },
         .query = {{"url_path", "Tree/help_remove_tree/tree_apple_4"}, {"friend_uid", VISITED_UID}},
         .holdsIcons = true,
         .visiting = true},
        {.name = "ask friends to chop",
         .call = [](BuilderArgs& a) { a.www.Help_Tree(TREE); },
         .query = {{"url_path", "Tree/ask_friends_to_remove/tree_apple_4"}}},
    });
}

TEST_F(FarmingBuildersTest, MapFishingAndChefCommands) {
    // A bakery (3 by 2 tiles) at tile (10, 5): server cell (32 - 5 - 2, 10 + 32); mirrored, its
    // height is 3.
    farm::MapObjectBehaviour* bakery = Placed(PRODUCTION, "production_bakery", {10, 5}, false);
    // Same map id and tile as the bakery above, so the only difference is the orientation. With a
    // height of 3 the x becomes 32 - 5 - 3 = 24 instead of 25, and y stays at 10 + 32 = 42.
    farm::MapObjectBehaviour* mirrored = Placed(PRODUCTION, "production_bakery", {10, 5}, true);
    // The first flag of Move decides whether corner is sent and the second gives its value, so a
    // plain move has no corner and turning back sends corner=0. Remove sends sell_item=0 when
    // storing and 1 when selling. Map ids are turned into the server's numbers: hurdle 701 gives
    // hurdles_map_id 0, with type 3 from the end of its name, and chest 503 gives chest_id 2. The
    // fishing paths that take a slot end in a slash, yet the slot travels in slot_id.
    CheckAll({
        {.name = "move without turning",
         .call = [bakery](BuilderArgs& a) { a.www.Move(bakery, false, false); },
         .query = {{"url_path", "Map/update/building_bakery_1"}, {"x", "25"}, {"y", "42"}}},
        {.name = "move and turn",
         .call = [mirrored](BuilderArgs& a) { a.www.Move(mirrored, true, true); },
         .query = {{"url_path", "Map/update/building_bakery_1"}, {"x", "24"}, {"y", "42"}, {"corner", "1"}}},
        {.name = "turn back",
         .call = [bakery](BuilderArgs& a) { a.www.Move(bakery, true, false); },
         .query = {{"url_path", "Map/update/building_bakery_1"}, {"x", "25"}, {"y", "42"}, {"corner", "0"}}},
        {.name = "sell",
         .call = [](BuilderArgs& a) { a.www.Remove(PRODUCTION, {}, false, false); },
         .query = {{"url_path", "Map/remove/building_bakery_1"}, {"sell_item", "1"}}},
        {.name = "store with icons",
         .call = [](BuilderArgs& a) { a.www.Remove(PRODUCTION, a.icons, true, false); },
         .query = {{"url_path", "Map/remove/building_bakery_1"}, {"sell_item", "0"}},
         .holdsIcons = true},
        {.name = "clear the first hurdle",
         .call = [](BuilderArgs& a) { a.www.Remove_Hurdle(701, "hurdle_stone_3", a.icons); },
         .query = {{"url_path", "Map/clear_hurdles"}, {"hurdles_map_id", "0"}, {"hurdles_type_id", "3"}},
         .holdsIcons = true},
        {.name = "open a chest",
         .call = [](BuilderArgs& a) { a.www.Remove_Chest(503, a.action); },
         .query = {{"url_path", "Map/open_chest"}, {"chest_id", "2"}},
         .handling = Handling::ActionThenBase},
        {.name = "unlock the fisherman's box",
         .call = [](BuilderArgs& a) { a.www.Unlock_FishermanBox(false); },
         .query = {{"url_path", "Fishing/unlock"}}},
        {.name = "unlock the fisherman's box with rubies",
         .call = [](BuilderArgs& a) { a.www.Unlock_FishermanBox(true); },
         .query = {{"url_path", "Fishing/unlock"}, {"by_ruby", "1"}}},
        {.name = "clear a fishing spot",
         .call = [](BuilderArgs& a) { a.www.Unlock_FishingSpot(FISHING_SPOT); },
         .query = {{"url_path", "Fishing/clear/"}, {"slot_id", "2"}}},
        {.name = "fish",
         .call = [](BuilderArgs& a) { a.www.Start_FishingSpot(FISHING_SPOT, a.action); },
         .query = {{"url_path", "Fishing/catch/"}, {"slot_id", "2"}},
         .handle2 = true,
         .handling = Handling::ActionThenBase},
        {.name = "fish without a callback",
         .call = [](BuilderArgs& a) { a.www.Start_FishingSpot(FISHING_SPOT); },
         .query = {{"url_path", "Fishing/catch/"}, {"slot_id", "2"}}},
        {.name = "speed up fishing",
         .call = [](BuilderArgs& a) { a.www.SpeedUp_FishingSpot(FISHING_SPOT); },
         .query = {{"url_path", "Fishing/speedup/"}, {"slot_id", "2"}}},
        {.name = "chef load",
         .call = [](BuilderArgs& a) { a.www.LoadChef(a.action); },
         .query = Concat({{"url_path", "Chef/get"}}, ChefDate()),
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "complete a chef order",
         .call = [](BuilderArgs& a) { a.www.Complete_Chef(3, false, a.action); },
         .query = Concat({{"url_path", "Chef/completesub"}, {"slot_id", "slot_3"}}, ChefDate()),
         .handle2 = true,
         .handling = Handling::BaseThenAction},
        {.name = "buy a chef order",
         .call = [](BuilderArgs& a) { a.www.Complete_Chef(3, true, nullptr); },
         .query = Concat({{"url_path", "Chef/buy_and_completesub"}, {"slot_id", "slot_3"}}, ChefDate()),
         .handle2 = true},
    });
}

TEST_F(FarmingBuildersTest, LandPatchIsBoughtThroughItsQuest) {
    // Kept inactive: only its catalogue tables are read.
    auto* holder = engine::GameObject::Create("main");
    // The holder is switched off before the component is added, so MainManager is never attached
    // to an active object.
    holder->SetActive(false);
    auto* main = holder->AddComponent<farm::MainManager>();
    farm::GrassBehaviour::Info land;
    land.server_id = "q_land_6";
    land.territory_id = 5;
    // The table key and territory_id are both 5, and the rows reach this entry from map id 306.
    // The quest_id they expect is the entry's server_id, so the land has to be in the table before
    // a builder runs.
    main->tables().lands_info.Add(5, land);
    // Both rows send the same quest, and the flag changes only the address.
    CheckAll({
        {.name = "with the quest's goods",
         .call = [](BuilderArgs& a) { a.www.Remove_Grass(306, false); },
         .query = {{"url_path", "Tasks/have_charge_batch"}, {"quest_id", "q_land_6"}}},
        {.name = "with rubies",
         .call = [](BuilderArgs& a) { a.www.Remove_Grass(306, true); },
         .query = {{"url_path", "Tasks/buy_all"}, {"quest_id", "q_land_6"}}},
    });
}

TEST_F(FarmingBuildersTest, GoodsBoughtForRubies) {
    using Items = std::vector<farm::MainManager::Item>;
    // Items is spelled out in the calls so that the list version of Buy is chosen over the one
    // that takes a name and a map object.
    CheckAll({
        {.name = "tokens: every item goes in the lists",
         .call =
             [](BuilderArgs& a) {
                 // The two lists pair up by position: gold_token goes with 2 and agro_wheat with
                 // 5. Both must therefore keep the caller's order.
                 a.www.Buy(Items{{"gold_token", 2}, {"agro_wheat", 5}});
             },
         .query = {{"url_path", "Material/buy_tokens"},
                   {"token_type", "gold_token,agro_wheat"},
                   {"amount", "2,5"}}},
        {.name = "toss stones: the first item alone",
         .call =
             [](BuilderArgs& a) {
                 // Only {"big", 3} reaches the query; the second item leaves no trace in it.
                 a.www.Buy(Items{{"big", 3}, {"small", 1}});
             },
         .query = {{"url_path", "Toss/buy_stones"}, {"stone_id", "big"}, {"count", "3"}}},
        {.name = "a material for oneself, as the client names it",
         .call =
             [](BuilderArgs& a) {
                 // The name goes into the path unchanged, whereas the shop purchases below
                 // translate theirs. The plank is not sent.
                 a.www.Buy(Items{{"material_nail", 4}, {"material_plank", 1}});
             },
         .query = {{"url_path", "Material/buyforyourself/material_nail"}, {"count", "4"}}},
    });
    // Nothing to buy sends nothing.
    http.ClearRequests();
    www->Buy(Items{});
    // Requests left by the rows were cleared just before the call, so an empty log speaks for the
    // empty list alone.
    EXPECT_TRUE(http.Requests().empty());
}

TEST_F(FarmingBuildersTest, PurchaseFields) {
    // A plot whose server cell is (12, -3).
    farm::MapObjectBehaviour* plot = Placed(10010, "field", {-35, 19}, false);
    // The plot above covers one tile, so its cell is 32 - 19 - 1 = 12 and -35 + 32 = -3, which
    // also covers a negative coordinate. This bakery is mirrored, so its height is 3 and its cell
    // is (32 - 5 - 3, 10 + 32) = (24, 42).
    farm::MapObjectBehaviour* bakery = Placed(10011, "production_bakery", {10, 5}, true);
    // One tile at the origin gives x = 32 - 0 - 1 = 31 and y = 0 + 32 = 32.
    farm::MapObjectBehaviour* cow = Placed(10012, "animal_cow_white", {0, 0}, false);
    // Rows that pass a map object need a reply with a Product, because a reply without one is
    // reported as Server_False.
    const std::string product = R"({"Product":{"id":"x_1","sname":"x"},"Events":[{"quest_id":7}]})";
    // Client names are translated for the shop: decoration_brown_chair becomes
    // decoration_chair_brown, and animal_cow_white_adult becomes animal_white_cow with adult=1. A
    // plot sends its cell as one "x:y" text and no name. Where an object is given, corner is
    // present and follows isRotated; without one the position is 0, 0 and corner is left out.
    CheckAll({
        {.name = "resource pack: the name alone",
         .call = [](BuilderArgs& a) { a.www.Buy("resource_coins_pack", nullptr, {}, false); },
         .query = {{"url_path", "Shop/buy_product"}, {"sname", "resource_coins_pack"}},
         .handle2 = true},
        {.name = "no map object: position 0, 0 and no corner",
         .call = [](BuilderArgs& a) { a.www.Buy("decoration_brown_chair", nullptr, {}, true); },
         .query = {{"url_path", "Shop/buy_product"},
                   {"sname", "decoration_chair_brown"},
                   {"x", "0"},
                   {"y", "0"},
                   {"from_sklad", "1"}},
         .handle2 = true},
        {.name = "a plot: coordinates and corner, no name",
         .call = [plot](BuilderArgs& a) { a.www.Buy("field", plot, {}, false); },
         .query = {{"url_path", "Shop/buy_plots"}, {"coords", "12:-3"}, {"corner", "0"}},
         .handle2 = true,
         .reply = product},
        {.name = "a mirrored building from the inventory, with icons",
         .call = [bakery](BuilderArgs& a) { a.www.Buy("production_bakery", bakery, a.icons, true); },
         .query = {{"url_path", "Shop/buy_product"},
                   {"sname", "building_bakery"},
                   {"x", "24"},
                   {"y", "42"},
                   {"from_sklad", "1"},
                   {"corner", "1"}},
         .handle2 = true,
         .holdsIcons = true,
         .reply = product},
        {.name = "an adult animal",
         .call = [cow](BuilderArgs& a) { a.www.Buy("animal_cow_white_adult", cow, {}, false); },
         .query = {{"url_path", "Shop/buy_product"},
                   {"sname", "animal_white_cow"},
                   {"x", "31"},
                   {"y", "32"},
                   {"adult", "1"},
                   {"corner", "0"}},
         .handle2 = true,
         .reply = product},
    });
}

TEST_F(FarmingBuildersTest, PurchaseReplyBindsTheObjectAndChecksTheReply) {
    struct Case {
        const char* name;
        const char* reply;
        std::vector<Code> reported;
        std::optional<std::string> serverId;  // the entry made for the object, if any
        // Separate from serverId because an entry can exist without an id: a reply that lacks a
        // product gives bound = true with serverId empty, so the map holds the key but no value.
        bool bound;
        bool dispatched;
    };
    // The replies fail at different depths. A product binds its id. A readable reply without a
    // product gives one report, yet the object is released and the events still go out. The text
    // "null" gives no tree to read, so two reports are expected, with nothing bound or dispatched.
    const std::vector<Case> cases = {
        {"product",
         R"({"Product":{"id":"decoration_bench_7"},"Events":[{"quest_id":1}]})",
         {},
         "decoration_bench_7",
         true,
         true},
        {"no product",
         R"({"status":true,"Events":[{"quest_id":1}]})",
         {Code::Server_False},
         std::nullopt,
         true,
         true},
        {"no tree", "null", {Code::Parse, Code::Parse}, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture, so rules, requests, reports, quest updates and the id map
        // are emptied first. Otherwise the counts and the index 0 lookups below would pick up
        // results of the case before.
        http.ClearRules();
        http.ClearRequests();
        ui->errorReports.clear();
        quests->taskUpdates.clear();
        www->map_id_server_id.clear();
        http.AddRule(engine::ScriptedHttpRule::Reply("*", c.reply));
        farm::MapObjectBehaviour* bench = Placed(10020, "decoration_bench", {1, 1}, false);
        www->Buy("decoration_bench", bench, icons, false);
        // Checked before a frame has passed: the object is locked as soon as the purchase is sent,
        // and not when the reply comes.
        EXPECT_FALSE(bench->baseMapObjectBehaviour->isInteractable());
        Frame(4);
        EXPECT_EQ(Errors(), c.reported);
        if (c.reported.size() == 1) {
            // The closure's report carries the address the builder signed, and the reply's text.
            EXPECT_EQ(QueryFields(ui->errorReports[0].url), QueryFields(http.Requests()[0].url));
            // The reported text must still parse and carry status true, which shows that
            // Server_False here comes from the absent product and not from the status.
            EXPECT_EQ(engine::JsonNode::Parse(ui->errorReports[0].text)["status"].AsBool(), true);
        }
        if (c.reported.size() == 2) {
            // Parse from the executor with the reply text, and from the closure with none.
            EXPECT_EQ(ui->errorReports[1].text, "");
        }
        // Looked up with count, since operator[] would create the entry whose absence is being
        // tested.
        EXPECT_EQ(www->map_id_server_id.count(10020), c.bound ? 1u : 0u);
        if (c.bound) {
            EXPECT_EQ(www->map_id_server_id[10020], c.serverId);
        }
        EXPECT_EQ(bench->baseMapObjectBehaviour->isInteractable(), c.bound);
        // Dispatch does not depend on the product: the second case has none and must still update
        // the quests once.
        EXPECT_EQ(quests->taskUpdates.size(), c.dispatched ? 1u : 0u);
        for (const auto& icon : icons) EXPECT_TRUE(icon.Get()->endMove);
    }
}

TEST_F(FarmingBuildersTest, ObjectGoneBeforeItsPurchaseReplyIsNotBound) {
    // The two-frame delay leaves room to destroy the object while its purchase is still waiting,
    // and the four frames stepped later are enough for the reply to arrive.
    http.AddRule(engine::ScriptedHttpRule::Reply(
                     "*", R"({"Product":{"id":"decoration_bench_7"},"Events":[{"quest_id":1}]})")
                     .DelayFrames(2));
    farm::MapObjectBehaviour* bench = Placed(10020, "decoration_bench", {1, 1}, false);
    www->Buy("decoration_bench", bench, icons, false);
    // The bench pointer is not used after this; what follows is read from the managers and the
    // icons.
    engine::Destroy(bench->gameObject());
    Frame(4);
    EXPECT_EQ(www->map_id_server_id.count(10020), 0u);
    // An object that has gone is an ordinary outcome, so nothing is reported even though the reply
    // can no longer be bound.
    EXPECT_TRUE(ui->errorReports.empty());
    EXPECT_EQ(quests->taskUpdates.size(), 1u) << "the reply is still dispatched";
    for (const auto& icon : icons) EXPECT_TRUE(icon.Get()->endMove);
}

TEST_F(FarmingBuildersTest, SeedJoinsThePlantingBatchAndSendsNothing) {
    // The plot needs its server id beforehand, because the batch names plots by that id in
    // plot_ids.
    www->map_id_server_id[10030] = "agro_plot_5";
    farm::MapObjectBehaviour* field = Placed(10030, "field", {2, 2}, false);
    // The flags are set to true first, so finding them still true after the purchase shows that
    // the seed left the icons alone.
    for (const auto& icon : icons) icon.Get()->endMove = true;
    www->Buy("agro_wheat", field, icons, false);
    EXPECT_TRUE(http.Requests().empty());
    for (const auto& icon : icons) EXPECT_TRUE(icon.Get()->endMove) << "a seed holds no icons";
    EXPECT_TRUE(field->baseMapObjectBehaviour->isInteractable());
    http.AddRule(engine::ScriptedHttpRule::Reply("*", R"({"plot":{}})"));
    // Buy only queued the seed. This call sends the batch, which is why the reply rule is added
    // just before it and exactly one request is expected after it.
    www->SliceHandler();
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_EQ(Field(http.Requests()[0].url, "url_path"), "Shop/buy_seeds");
    EXPECT_EQ(Field(http.Requests()[0].url, "sname"), "agro_wheat");
    EXPECT_EQ(Field(http.Requests()[0].url, "plot_ids"), "agro_plot_5");
}

TEST_F(FarmingBuildersTest, SellingStoringAndChoppingDropTheServerId) {
    struct Case {
        const char* name;
        std::function<void()> call;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"sell", [this] { www->Remove(PRODUCTION, {}, false, false); }, false},
        {"store", [this] { www->Remove(PRODUCTION, {}, true, false); }, false},
        {"remove a crop only", [this] { www->Remove(PRODUCTION, {}, false, true); }, true},
        {"chop", [this] { www->Remove_Tree(PRODUCTION, {}, nullptr); }, false},
        {"chop with a friend's help",
         [this] {
             const farm::HelpData help = Help();
             www->Remove_Tree(PRODUCTION, {}, &help);
         },
         false},
    };
    http.AddRule(engine::ScriptedHttpRule::Reply("*", "{}"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, since most of the calls erase it and the next case must
        // start with an entry to lose or keep.
        www->map_id_server_id[PRODUCTION] = "building_bakery_1";
        c.call();
        // No frame is stepped between the call and this check, so the entry must be gone when the
        // command returns, without waiting for a reply. Removing only the crop leaves the building
        // in place and so keeps its id.
        EXPECT_EQ(www->map_id_server_id.count(PRODUCTION), c.kept ? 1u : 0u);
    }
    // A second command on a dropped map id has no server id.
    http.ClearRequests();
    // The last case dropped the id, so the path is expected to end right after its slash.
    www->Help_Tree(PRODUCTION);
    EXPECT_EQ(Field(http.Requests()[0].url, "url_path"), "Tree/ask_friends_to_remove/");
}

TEST_F(FarmingBuildersTest, ChefTimeZoneFieldIsTheOffsetInMinutes) {
    const char* saved = std::getenv("TZ");
    // The text is copied because a later setenv may invalidate the pointer that getenv returned.
    // After that, saved serves only to tell whether the variable was set.
    const std::string restore = saved ? saved : "";
    // In a POSIX TZ string the sign is the reverse of the usual offset: IST-5:30 lies east of UTC
    // and gives 5 * 60 + 30 = 330, while EST5 lies west and gives -300. None of the zones has a
    // daylight-saving rule, so the results do not change with the date of the run.
    const std::vector<std::pair<const char*, const char*>> zones = {
        {"UTC0", "0"}, {"IST-5:30", "330"}, {"EST5", "-300"}, {"MSK-3", "180"}};
    http.AddRule(engine::ScriptedHttpRule::Reply("*", "{}"));
    for (const auto& [zone, tz] : zones) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again, so the new zone is in force before the builder asks
        // for the offset.
        tzset();
        // Keeps index 0 below pointing at the request for this zone.
        http.ClearRequests();
        www->Complete_Chef(0, false, nullptr);
        EXPECT_EQ(Field(http.Requests()[0].url, "tz"), tz);
    }
    // A variable that was unset is removed again and not left as an empty string, which is a
    // different state. The loop uses EXPECT, so a mismatch does not skip this clean-up.
    if (saved) {
        setenv("TZ", restore.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // The zone belongs to the whole process, so it is reloaded here too; otherwise later tests
    // could run with the last zone of the list.
    tzset();
}

}  // namespace
