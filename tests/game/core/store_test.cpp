// The shop catalogue: building it from "ShopProducts", its order, the price questions, and
// buying and selling.

#include <algorithm>
#include <string>
#include <vector>

#include "economy_fixture.h"
#include "game/core/catalogue.h"
#include "game/farming/product_behaviour.h"
#include "game/map/decoration_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/orders/toss_ui_behaviour.h"
#include "game/records/map_records.h"
#include "game/records/records.h"

namespace {

using farm::StoreManager;
using farm::test::Json;
using Item = farm::records::Item;
using Items = std::vector<Item>;

// A record with only a level and a price, for the ordering.
struct Priced {
    int lvl;
    Items price;
    int id;
    // Ordering needs just a level and a price, so this stand-alone record can go through the same
    // sort as catalogue records. The id is there for the tests to read back where each record
    // ended up.
    int GetLvl() const { return lvl; }
    const Items& GetPrice() const { return price; }
};

std::vector<int> Ids(const std::vector<Priced>& list) {
    std::vector<int> out;
    for (const Priced& p : list) out.push_back(p.id);
    return out;
}

TEST(StoreOrderTest, LevelThenPriceWithRubiesAndEmptyPricesLast) {
    // The level decides before any price is looked at: a ruby price at level 1 still comes before
    // an empty price at level 2.
    EXPECT_LT(StoreManager::Compare(1, {{"ruby", 1}}, 2, {}), 0);
    // Within one level the currency outranks the amount, so 5 rubies come after 900 coins.
    EXPECT_GT(StoreManager::Compare(3, {{"ruby", 5}}, 3, {{"coins", 900}}), 0);
    EXPECT_LT(StoreManager::Compare(3, {{"coins", 100}}, 3, {{"coins", 200}}), 0);
    EXPECT_LT(StoreManager::Compare(3, {{"coins", 1}}, 3, {}), 0);
    EXPECT_EQ(StoreManager::Compare(3, {}, 3, {}), 0);
    // Two different currencies, neither of them rubies, count as equal whatever their amounts: 500
    // coins against 1 gold token gives 0.
    EXPECT_EQ(StoreManager::Compare(3, {{"coins", 500}}, 3, {{"gold_token", 1}}), 0);

    // Expected order: id 2 is alone on level 1. On level 2 come coins 100 (4), coins 900 (3),
    // rubies 2 (5), rubies 5 (1) and last the record without a price (0).
    std::vector<Priced> list{{2, {}, 0},
                             {2, {{"ruby", 5}}, 1},
                             {1, {{"coins", 50}}, 2},
                             {2, {{"coins", 900}}, 3},
                             {2, {{"coins", 100}}, 4},
                             {2, {{"ruby", 2}}, 5}};
    StoreManager::SortByLvlAndPrice(list);
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 4, 3, 5, 1, 0}));
}

TEST(StoreOrderTest, AnOrderThatTheComparisonAloneCannotGiveIsStillConsistent) {
    // coins 100 and gold 50 compare equal, gold 50 and coins 50 too, yet coins 50 < coins 100: no
    // strict weak ordering. The sort must still put every pair the comparison orders in order.
    std::vector<Priced> list;
    const char* names[] = {"coins", "gold_token", "ruby", "white_token"};
    int id = 0;
    // Six rounds of four currencies give 24 records, alternating between levels 0 and 1. The
    // amount runs from 300 down to 4, so it stays positive: id 1 gives 7 % 9 = 7 and 300 - 259 =
    // 41. Braced initialisers are evaluated left to right, so the amount uses the id before id++
    // raises it.
    for (int round = 0; round < 6; ++round)
        for (const char* name : names) list.push_back({round % 2, {{name, 300 - 37 * ((id * 7) % 9)}}, id++});
    // One record without a price on level 0 has to land behind the priced ones of its level, yet
    // ahead of level 1.
    list.push_back({0, {}, id++});
    StoreManager::SortByLvlAndPrice(list);
    // Each pair is checked, not just neighbours, because the comparison is not transitive. In the
    // order coins 100, gold 50, coins 50 both neighbouring pairs compare equal, and the fault
    // shows up only between the first and the last.
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = i + 1; j < list.size(); ++j)
            EXPECT_LE(StoreManager::Compare(list[i], list[j]), 0)
                << "ids " << list[i].id << " and " << list[j].id;
    // Equal records keep their list order.
    std::vector<Priced> ties{{1, {{"coins", 5}}, 0}, {1, {{"coins", 5}}, 1}, {1, {{"coins", 5}}, 2}};
    StoreManager::SortByLvlAndPrice(ties);
    EXPECT_EQ(Ids(ties), (std::vector<int>{0, 1, 2}));
}

TEST(StoreOrderTest, ResourcePacksByResourceNameThenCost) {
    StoreManager::ResourcePack a(Json(R"({"sname": "resource_a", "cost": {"name": "ruby", "count": 9},
                                          "resource_name": "material_speedgrow", "resource_count": 3})"));
    StoreManager::ResourcePack b(Json(R"({"sname": "resource_b", "cost": {"name": "ruby", "count": 4},
                                          "resource_name": "material_speedgrow", "resource_count": 1})"));
    // A cost named "-" stands for no cost at all and needs no count; it becomes an empty list
    // rather than an item called "-".
    StoreManager::ResourcePack c(Json(R"({"sname": "resource_c", "cost": {"name": "-"},
                                          "resource_name": "material_fertilizer", "resource_count": 1})"));
    EXPECT_TRUE(c.cost.empty());
    // The resource name is compared first, so fertilizer precedes speedgrow even though its cost
    // is empty. With equal names the cost decides: 4 rubies come before 9.
    EXPECT_LT(StoreManager::ResourcePack::Compare(c, a), 0);
    EXPECT_LT(StoreManager::ResourcePack::Compare(b, a), 0);
    EXPECT_EQ(StoreManager::ResourcePack::Compare(a, a), 0);
}

// The catalogue's packs come out in a stable sort by Compare: names that differ only in case, in
// the class of a character (other, digit, letter) or in length, and equal keys that keep their
// catalogue order.
TEST(StoreOrderTest, TheCataloguesPacksAreAStableSortByTheirComparison) {
    // Some entries are exact duplicates, such as {"apple", 5} at 0 and 9 and {"apple", 2} at 2 and
    // 14. They are what shows whether the sort is stable.
    const std::vector<std::pair<std::string, int>> packs = {
        {"apple", 5}, {"Apple", 5}, {"apple", 2}, {"b", 1},  {"9b", 1}, {"_b", 1}, {"ab", 1},    {"a", 1},
        {"APPLE", 5}, {"apple", 5}, {"a1", 1},    {"a_", 1}, {"aB", 1}, {"Ab", 1}, {"apple", 2}, {"Z", 3},
    };
    // The catalogue is written as one JSON object with the indices as keys. Each pack gets its
    // index in its sname too, so that packs with equal sort keys can still be told apart by
    // name_id.
    std::string text = "{";
    for (std::size_t i = 0; i < packs.size(); ++i)
        text += std::string(i ? ", " : "") + "\"" + std::to_string(i) + R"(": {"sname": "pack)" +
                std::to_string(i) + R"(", "type": "resources", "visible": 1, "resource_name": ")" +
                packs[i].first + R"(", "resource_count": 1, "cost": {"name": "ruby", "count": )" +
                std::to_string(packs[i].second) + "}}";
    text += "}";
    const auto shop = Json(text);
    // The reference list is filled in the order of the parsed members, before any sorting, because
    // a stable sort is defined by the order it starts from.
    std::vector<StoreManager::ResourcePack> expected;
    for (const auto& member : shop) expected.emplace_back(member.value);
    ASSERT_EQ(expected.size(), packs.size());
    // All costs here are in rubies, so the unordered currency pairs of the test above do not arise
    // and the standard stable sort can serve as the reference.
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return StoreManager::ResourcePack::Compare(a, b) < 0;
    });
    const StoreManager::Info info(shop);
    // An assertion, since the loop below indexes both lists by the size of one of them.
    ASSERT_EQ(info.resourcepacks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(info.resourcepacks[i].name_id, expected[i].name_id) << i;
}

// Runs the store on a small catalogue with one or more entries of each kind these tests ask about,
// plus some that must not be filed. Many tests depend on the exact levels and amounts, so a change
// to an entry has to be followed through the tests below.
class StoreTest : public farm::test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The entries mix the notations the parser has to take: costs as name and count or as
        // {"coins1": 2000}, levels on the entry or inside a cost, and "-" for a missing cost. The
        // last three are left out of the lists: a building without a sub_category, an unfamiliar
        // type and an entry with no type.
        store->SetInfo(StoreManager::Info(Json(R"([
            {"type": "plants", "sname": "agro_wheat", "level": 1, "cost": {"name": "coins", "count": 1},
             "product_cost": {"from": 1, "to": 4}, "material_sell": {"name": "ruby", "count": 1}, "visible": 1},
            {"type": "trees", "sname": "tree_apple", "level": 9, "cost": {"name": "coins", "count": 40},
             "product_cost": {"from": 4, "to": 14}, "material_sell": {"name": "ruby", "count": 2},
             "increase_limit_levels": "9,11,13", "drop_resource": [{"count": 2, "interval": -1}],
             "fruit_sname": "fruit_apple", "visible": 1},
            {"type": "animals", "sname": "animal_white_cow", "level": 6, "cost": {"name": "coins", "count": 300},
             "drop_resource": [{"name": "material_milk", "count": 1, "interval": -1}], "visible": 1},
            {"type": "buildings", "sub_category": "Production", "sname": "building_feedmill",
             "cost": {"name": "coins", "count": 100, "level": 2}, "cost2": {"name": "coins", "count": 500, "level": 5},
             "cost3": {"name": "ruby", "count": 20, "level": 8}, "cost4": {"name": "-"}, "visible": 1},
            {"type": "buildings", "sub_category": "AutoBuilding", "sname": "building_speed_grow_lab", "level": 10,
             "cost": {"name": "ruby", "count": 30}, "settings": {"lifetime": 3600}, "visible": 1},
            {"type": "rarebuildings", "sname": "building_horse_house", "level": 15, "cost": {"coins1": 2000},
             "slot_start": 1, "slot_conf": {"slot_1": {"count": 500, "level": 16}}, "visible": 1},
            {"type": "rareanimals", "sname": "animal_rare_horse", "level": 15, "cost": {"coins1": 1000}, "visible": 1},
            {"type": "decorations", "sname": "decoration_bench", "level": 4, "cost": {"name": "coins", "count": 50},
             "hide": "no", "visible": 0},
            {"type": "decorations", "sname": "decoration_tile_snow", "level": 4, "cost": {"name": "coins", "count": 5},
             "hide": "yes", "visible": 1},
            {"type": "decorations", "sname": "decoration_fence_white_short", "level": 3,
             "cost": {"name": "coins", "count": 7}},
            {"type": "resources", "sname": "resource_speedgrow", "level": 1, "cost": {"name": "ruby", "count": 5},
             "resource_name": "material_speedgrow", "resource_count": 3, "visible": 1},
            {"type": "buildings", "sname": "building_mine", "level": 1},
            {"type": "seeds", "sname": "agro_mystery", "level": 1, "visible": 1},
            {"sname": "agro_untyped", "level": 1, "visible": 1}
        ])")));
    }
};

TEST_F(StoreTest, TheCatalogueFilesEveryKindAndNotesHiddenNames) {
    // The names are the game's own, not the snames: "animal_white_cow" becomes
    // "animal_cow_white_adult" and "building_feedmill" becomes "production_feed_mill". "field" is
    // listed without having an entry. Decorations come out sorted: the fence at level 3, then the
    // level 4 pair by price, 5 coins before 50.
    EXPECT_EQ(store->GetAllNameIds(true),
              (std::vector<std::string>{"field", "agro_wheat", "tree_apple", "animal_cow_white_adult",
                                        "production_feed_mill", "fence_white", "decorationtile_snow",
                                        "decoration_bench", "rareanimal_horse", "animalhouse_horse",
                                        "resource_speedgrow"}));
    // An explicit "hide" settles it: the bench says "no" and stays shown although "visible" is 0,
    // while the snow tile says "yes" and is hidden although "visible" is 1. The fence has neither
    // key and is hidden.
    EXPECT_EQ(store->hidden, (std::vector<std::string>{"decorationtile_snow", "fence_white"}));
    // The speed-grow lab has a table of its own and is not among the names listed above.
    EXPECT_TRUE(store->autoBuildingRandoms_info.ContainsKey("autobuilding_speed_grow_lab"));
    EXPECT_EQ(store->autoBuildingRandoms_info.Find("autobuilding_speed_grow_lab")->lifeTime, 3600);
    EXPECT_EQ(store->trees_info.Find("tree_apple")->increase_limit_lvls, (std::vector<int>{9, 11, 13}));
    // The tree's drop entry carries no name, so the drop takes its name from "fruit_sname".
    EXPECT_EQ(store->trees_info.Find("tree_apple")->drop_resources.front().name_id, "fruit_apple");
    // A house always has seven extra slots, whatever "slot_conf" lists.
    EXPECT_EQ(store->animalHouses_info.Find("animalhouse_horse")->slots.maxSlots(), 8);
    // The "coins1" notation ends up as an ordinary coins item of 1000, so callers need not know
    // about it.
    EXPECT_EQ(store->GetCostPrice("rareanimal_horse", false), (Items{{"coins", 1000}}));

    // The list is edited in place: hidden names go, the rest keep their order, and a null list is
    // accepted.
    std::vector<std::string> tab{"decoration_bench", "fence_white", "decorationtile_snow", "agro_wheat"};
    store->Hide(&tab);
    EXPECT_EQ(tab, (std::vector<std::string>{"decoration_bench", "agro_wheat"}));
    store->Hide(nullptr);
    // Asks for what opens exactly at level 4. Wheat, open since level 1, is left out, and so is
    // the snow tile, which has the right level but is hidden.
    EXPECT_EQ(store->GetUnlocked(4), (std::vector<std::string>{"decoration_bench"}));
}

TEST(StoreCatalogueTest, TheSandboxCatalogueIsFiledAndOrdered) {
    for (const char* world : {"starter", "large"}) {
        const StoreManager::Info info(farm::test::Fixture("shop.json", world)["ShopProducts"]);
        // The order checks below would pass trivially on empty lists, so some kinds are first
        // required to hold something.
        EXPECT_FALSE(info.plants.empty()) << world;
        EXPECT_FALSE(info.productions.empty()) << world;
        EXPECT_FALSE(info.resourcepacks.empty()) << world;
        // Checks neighbours only, a weaker test than the all-pairs one above: two records with one
        // of another currency between them are not compared with each other.
        auto ordered = [](const auto& list) {
            for (std::size_t i = 1; i < list.size(); ++i)
                if (StoreManager::Compare(list[i - 1], list[i]) > 0) return false;
            return true;
        };
        EXPECT_TRUE(ordered(info.plants)) << world;
        EXPECT_TRUE(ordered(info.trees)) << world;
        EXPECT_TRUE(ordered(info.animals)) << world;
        EXPECT_TRUE(ordered(info.productions)) << world;
        EXPECT_TRUE(ordered(info.decorations)) << world;
        for (std::size_t i = 1; i < info.resourcepacks.size(); ++i)
            EXPECT_LE(StoreManager::ResourcePack::Compare(info.resourcepacks[i - 1], info.resourcepacks[i]),
                      0);
    }
}

TEST_F(StoreTest, UnlockLevelsByType) {
    // Names need not match an entry directly. The fruit takes its tree's level 9, the cow is found
    // without its "_adult" ending, and the mill, which has no level of its own, uses the 2 inside
    // its first cost. The goat, the bolt and the empty name have no entry and fall back to level
    // 1.
    const std::vector<std::pair<const char*, int>> cases{
        {"agro_wheat", 1},
        {"tree_apple", 9},
        {"fruit_apple", 9},
        {"animal_cow_white", 6},
        {"animal_goat_white", 1},
        {"production_feed_mill", 2},
        {"decorationtile_snow", 4},
        {"fence_white", 3},
        {"resource_speedgrow", 1},
        {"rareanimal_horse", 15},
        {"animalhouse_horse", 15},
        {"material_bolt", 1},
        {"", 1},
    };
    for (const auto& [name, level] : cases) EXPECT_EQ(store->GetLevel(name), level) << name;
}

TEST_F(StoreTest, AProductionBuildingGetsDearerWithEachCopy) {
    // buy is the price of the next copy, placed the price of the copy put down last, and sell a
    // fifth of placed.
    struct Case {
        int onMap;
        Items buy;
        Items placed;
        Items sell;
    };
    // With two mills on the map the next is the third, at 20 rubies, while the last one placed was
    // the second, at 500 coins, and sells for 100. With five, the tiers have run out: "cost4" is
    // "-", so the price stays at the third tier, and a fifth of 20 rubies is 4.
    const std::vector<Case> cases{
        {0, {{"coins", 100}}, {{"coins", 100}}, {{"coins", 20}}},
        {2, {{"ruby", 20}}, {{"coins", 500}}, {{"coins", 100}}},
        {5, {{"ruby", 20}}, {{"ruby", 20}}, {{"ruby", 4}}},
    };
    std::uint64_t mapId = 1000;
    int placed = 0;
    for (const Case& c : cases) {
        // Mills stay on the map from one case to the next and only the difference is added, so the
        // cases must be listed with rising counts. The growing mapId gives each mill its own id.
        while (placed < c.onMap) {
            Place("production_feed_mill", mapId++);
            ++placed;
        }
        EXPECT_EQ(store->GetCostPrice("production_feed_mill", false), c.buy) << c.onMap << " on the map";
        EXPECT_EQ(store->GetCostPrice("production_feed_mill", true), c.placed) << c.onMap << " on the map";
        EXPECT_EQ(store->GetSellPrice("production_feed_mill"), c.sell) << c.onMap << " on the map";
    }
}

TEST_F(StoreTest, SellPricesRoundUpAFifthInSinglePrecision) {
    // Costs that are not multiples of five round up: 7 / 5 = 1.4 gives 2 and 11 / 5 = 2.2 gives 3.
    // The multiples guard the precision: 5 times 0.2f carried out in double is slightly above 1
    // and would round up to 2, whereas in float it is exactly 1.
    const std::vector<std::pair<int, int>> cases{{7, 2}, {10, 2}, {11, 3}, {1, 1},  {0, 0},
                                                 {5, 1}, {15, 3}, {20, 4}, {50, 10}};
    for (const auto& [cost, sell] : cases) {
        farm::StoreManager::Info info;
        farm::DecorationBehaviour::Info bench;
        bench.name_id = "decoration_bench";
        bench.cost = {{"coins", cost}};
        info.decorations.push_back(bench);
        // Each round replaces the whole catalogue, so the bench has just this round's cost. A cost
        // of 0 still yields a coins item with count 0, which is not the same as having no price.
        store->SetInfo(info);
        EXPECT_EQ(store->GetSellPrice("decoration_bench"), (Items{{"coins", sell}})) << "cost " << cost;
    }
    // Names without an entry give no value at all, so a caller has to test the result before using
    // it.
    EXPECT_FALSE(store->GetSellPrice("material_bolt").has_value());
    EXPECT_FALSE(store->GetCostPrice("decoration_unknown", false).has_value());
}

TEST_F(StoreTest, PricesOfOtherKinds) {
    EXPECT_EQ(store->GetCostPrice("animal_cow_white_adult", false), (Items{{"coins", 300}}));
    EXPECT_EQ(store->GetCostPrice("resource_speedgrow", false), (Items{{"ruby", 5}}));
    // The instant price of a crop is its "material_sell". A fruit has no entry of its own and is
    // answered from its tree, both for the 2 rubies here and for the market range of 4 to 14
    // below.
    EXPECT_EQ(store->GetInstantPrice("agro_wheat"), (Items{{"ruby", 1}}));
    EXPECT_EQ(store->GetInstantPrice("fruit_apple"), (Items{{"ruby", 2}}));
    EXPECT_EQ(store->GetMarketCostRange("fruit_apple"), (farm::records::Range{4, 14}));
    EXPECT_FALSE(store->GetInstantPrice("decoration_bench").has_value());
    EXPECT_FALSE(store->GetInstantPrice("coins").has_value()) << "a currency without a configured price";
    // Packs are looked up by the resource they contain, not by their own name.
    EXPECT_EQ(store->GetResourcePacks("material_speedgrow").size(), 1u);
    EXPECT_TRUE(store->GetResourcePacks("material_fertilizer").empty());
}

TEST_F(StoreTest, BuyingWithRubiesRecordsTheSpendAsSent) {
    // Three mills already stand on the map, so the next one costs the third tier's 20 rubies and
    // leaves 30 - 20 = 10.
    profile->rubies = 30;
    Place("production_feed_mill", 1000);
    Place("production_feed_mill", 1001);
    Place("production_feed_mill", 1002);
    // Fifteen digits keep five decimals here, so the id goes out as 1714564800.12345, a little
    // less than the clock's value. An id remembered at full precision would therefore be larger
    // than the one the reply echoes.
    serverTime = 1714564800.1234521;  // its 15-digit text rounds down
    store->Buy("production_feed_mill", nullptr, {}, false);
    EXPECT_EQ(profile->rubies, 10);
    ASSERT_EQ(Commands(), (std::vector<std::string>{"Shop/buy_product"}));
    const std::string& url = http.Requests().back().url;
    const std::size_t at = url.find("request_id=");
    ASSERT_NE(at, std::string::npos);
    // The 11 is the length of "request_id=". If no '&' follows, find returns npos, the count stays
    // huge and substr simply runs to the end of the url.
    const std::string sent = url.substr(at + 11, url.find('&', at) - at - 11);
    // The spend's own reply echoes the id it carried and takes the server's count.
    profile->UpdateData(Json(R"({"current_ts": 5, "request_id": )" + sent + R"(, "profile": {"ruby": 12}})"));
    // 12 is neither the starting 30 nor the locally computed 10, so it can have come only from the
    // reply.
    EXPECT_EQ(profile->rubies, 12);
}

TEST_F(StoreTest, BuyingFromTheInventoryTakesTheObjectItself) {
    profile->AddItem("decoration_bench", 2);
    store->Buy("decoration_bench", nullptr, {}, true);
    EXPECT_EQ(profile->ItemCount("decoration_bench"), 1);
    // Taking an object from the inventory spends no rubies, so no ruby request is noted for a
    // later reply to match.
    EXPECT_EQ(profile->lastRubyRequestId, 0);
}

TEST_F(StoreTest, SellingReportsTheRemovalAndStoresWhenAsked) {
    std::vector<std::uint64_t> removed;
    main->OnRemove.Add([&removed](std::uint64_t id) { removed.push_back(id); });
    auto* base = Place("decoration_bench", 1234);
    // The pieces are wired by hand: the map object points to its base behaviour, and id 1234 is
    // given the server id "77". The two ids must not be mixed up, as OnRemove reports the local
    // one and the command sent carries the server's.
    auto* mapObject = base->gameObject()->AddComponent<farm::MapObjectBehaviour>();
    mapObject->baseMapObjectBehaviour = base;
    www->map_id_server_id[1234] = std::string("77");
    store->Sell(mapObject, {}, true, false);
    EXPECT_EQ(removed, (std::vector<std::uint64_t>{1234}));
    EXPECT_EQ(Commands(), (std::vector<std::string>{"Map/remove/77"}));
    EXPECT_EQ(profile->ItemCount("decoration_bench"), 1);
}

TEST_F(StoreTest, TheShopsBuyAction) {
    // ends keeps counting through the whole test, so each expected value builds on the steps
    // before it.
    int ends = 0;
    const auto onEnd = [&ends] { ++ends; };

    // An affordable resource pack is bought and its resource added at once; OnEnd is not called.
    profile->rubies = 5;
    // The price of 5 rubies uses up the balance exactly, and the pack's resource_count of 3 is
    // what reaches the inventory.
    store->BuyBaseUI("resource_speedgrow", nullptr, onEnd, false);
    EXPECT_EQ(profile->rubies, 0);
    EXPECT_EQ(profile->ItemCount("material_speedgrow"), 3);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(hud->calls.back(), "InstateMovingWithSize material_speedgrow");

    // Missing only rubies: the bank, then OnEnd.
    store->BuyBaseUI("resource_speedgrow", nullptr, onEnd, false);
    // The same call as before now fails on price, because the first purchase left no rubies.
    EXPECT_EQ(bank->shownFor, (std::vector<std::string>{"ruby"}));
    EXPECT_EQ(ends, 1);

    // Affordable object: placing starts; a crop switches the camera to planting.
    profile->coins = 1;
    store->BuyBaseUI("agro_wheat", nullptr, onEnd, false);
    // One coin is just enough for wheat, so an exact balance counts as affordable.
    EXPECT_EQ(hud->selectedNameId(), std::optional<std::string>("agro_wheat"));
    EXPECT_EQ(camera->slice(), farm::HudUIBehaviour::Slice::Plant);
    EXPECT_EQ(ends, 2);

    // From the inventory, placing starts whatever the price.
    store->BuyBaseUI("tree_apple", nullptr, {}, true);
    // The tree costs 40 coins, more than the single coin given above. The callback is empty here,
    // so ends stays at 2.
    EXPECT_TRUE(map->isInventory);
    EXPECT_EQ(hud->selectedNameId(), std::optional<std::string>("tree_apple"));

    // Missing more than one kind: the buy-missing-items dialog.
    farm::StoreManager::Info info;
    farm::DecorationBehaviour::Info statue;
    statue.name_id = "decoration_statue";
    statue.cost = {{"coins", 10}, {"material_bolt", 2}};
    info.decorations.push_back(statue);
    // This replaces the whole catalogue; steps that need wheat, the tree or the resource pack have
    // to come before it.
    store->SetInfo(info);
    profile->coins = 0;
    store->BuyBaseUI("decoration_statue", nullptr, onEnd, false);
    EXPECT_EQ(buyResources->filled.items, (Items{{"coins", 10}, {"material_bolt", 2}}));
    EXPECT_EQ(ends, 3);
    // With the price still unmet, TryBuy refuses by returning false.
    EXPECT_FALSE(store->TryBuy("decoration_statue"));
}

}  // namespace

namespace {

// Prices here come from the main manager's tables, not from a shop catalogue, so the helpers add
// recipes and materials straight to those tables.
class InstantPriceTest : public farm::test::EconomyTest {
protected:
    void AddRecipe(const std::string& name, Items speedUp, Items consume) {
        farm::ProductBehaviour::Info recipe;
        recipe.name_id = name;
        recipe.speed_up = std::move(speedUp);
        recipe.consume = std::move(consume);
        main->tables().products_info.Add(name, recipe);
    }
    void AddMaterial(const std::string& name, int rubies) {
        farm::records::MaterialInfo material;
        material.name_id = name;
        material.instant = {{"ruby", rubies}};
        // The market range is the same for each material added; the range check below relies on
        // these two numbers.
        material.market = {3, 9};
        main->tables().materials_info.Add(name, material);
    }
};

TEST_F(InstantPriceTest, ARecipeCostsItsSpeedUpAndItsInputsInstantPrices) {
    AddMaterial("material_a", 1);
    AddRecipe("recipe_bread", {{"ruby", 2}}, {{"material_a", 3}});
    // The speed-up of 2 plus three inputs at 1 ruby each makes 5.
    EXPECT_EQ(store->GetInstantPrice("recipe_bread"), (Items{{"ruby", 5}}));
    // Nested recipes expand the same way; a token-priced input keeps its own name.
    main->tables().currency_instant.Add("gold_token", Items{{"ruby", 10}});
    AddRecipe("recipe_cake", {}, {{"recipe_bread", 2}, {"gold_token", 1}});
    // Two breads at 5 rubies and one token at 10 make 20; the empty speed-up adds nothing.
    EXPECT_EQ(store->GetInstantPrice("recipe_cake"), (Items{{"ruby", 20}}));
    EXPECT_EQ(store->GetInstantPrice("material_a"), (Items{{"ruby", 1}}));
    EXPECT_EQ(store->GetMarketCostRange("material_a"), (farm::records::Range{3, 9}));
}

TEST_F(InstantPriceTest, ARecipeCycleStopsWithALogLine) {
    // The capture has to exist before the price is asked for, or the log line about the cycle
    // would be missed.
    farm::test::LogCapture log;
    AddMaterial("material_a", 1);
    AddRecipe("recipe_x", {{"ruby", 1}}, {{"recipe_y", 1}, {"material_a", 2}});
    AddRecipe("recipe_y", {{"ruby", 4}}, {{"recipe_x", 1}});
    // Traced: recipe_x starts with its own 1, recipe_y adds 4 and skips recipe_x, which is already
    // being priced, and two of material_a add 2, so 1 + 4 + 2 = 7. Without the stop the two
    // recipes would expand each other forever.
    EXPECT_EQ(store->GetInstantPrice("recipe_x"), (Items{{"ruby", 7}}))
        << "the input that closes the cycle is left out";
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(InstantPriceTest, StonesArePricedByTheTossEvent) {
    auto* toss = AddDormant<farm::TossUIBehaviour>("event_toss");
    ui->tossUI = toss;
    // The event window exists but has no data, which must give no price rather than a price of
    // zero.
    EXPECT_FALSE(store->GetInstantPrice("small").has_value()) << "no event data yet";
    toss->m_Data = farm::TossUIBehaviour::Data{};
    toss->m_Data->stone_small_instant = 2;
    toss->m_Data->stone_big_instant = 6;
    EXPECT_EQ(store->GetInstantPrice("small"), (Items{{"ruby", 2}}));
    EXPECT_EQ(store->GetInstantPrice("big"), (Items{{"ruby", 6}}));
}

}  // namespace
