/*
 * Checks how the records nested in MainManager are read from JSON, grouped, compared and looked
 * up. Input is mostly a JSON literal passed through Json, and results are often compared as whole
 * vectors, so order counts as much as content. Records are filled in two ways: the parsers filter
 * elements and may rename them, while engine::FromJson takes keys and names as they stand. The
 * icon cache that Item construction fills is static, so the test on it erases its keys first. The
 * last test builds a small object tree to pin down the match order and depth limit of FindChild.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/json/record.h"
#include "game/core/main_manager.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

using Item = MainManager::Item;
using farm::test::Json;

TEST(ItemTest, ParserToArrayMapsTheNameAndDropsTheNothingMark) {
    // The name "-" means no item, so the result is empty although the count is 3.
    EXPECT_TRUE(Item::ParserToArray(Json(R"({"name": "-", "count": 3})")).empty());
    EXPECT_EQ(Item::ParserToArray(Json(R"({"name": "coins", "count": 3})")),
              std::vector<Item>{Item("coins", 3)});
    // Server names become client names; custom keys are honoured.
    EXPECT_EQ(Item::ParserToArray(Json(R"({"sname": "exp", "n": 5})"), "sname", "n"),
              std::vector<Item>{Item("xp", 5)});
}

// Of the four elements one survives: an empty name, the "-" mark and an absent name each drop
// theirs, whatever the count.
TEST(ItemTest, ParserArraySkipsNamelessAndNothingElements) {
    const std::vector<Item> expected{Item("a", 1)};
    EXPECT_EQ(Item::ParserArray(Json(R"([{"name": "a", "count": 1}, {"name": "", "count": 2},
                                         {"name": "-", "count": 5}, {"count": 7}])")),
              expected);
    // The values of an object are elements too.
    EXPECT_EQ(Item::ParserArray(Json(R"({"k1": {"name": "a", "count": 1}, "k2": {"count": 7}})")), expected);
    EXPECT_TRUE(Item::ParserArray(Json(R"({"name": "a"})")).empty());  // values that are no objects
    // A default-constructed node gives an empty list, so a caller can pass on a key that was not
    // there.
    EXPECT_TRUE(Item::ParserArray(engine::JsonNode()).empty());
}

// "c" and "b" both have count 2 and keep their input order, giving a, c, b. An unstable sort, or a
// tie broken by name, could give a, b, c.
TEST(ItemTest, ParserArraySortsStablyWithAComparison) {
    const auto byCount = [](const Item& a, const Item& b) { return a.count < b.count; };
    const auto items = Item::ParserArray(Json(R"([{"name": "c", "count": 2}, {"name": "a", "count": 1},
                                                  {"name": "b", "count": 2}])"),
                                         Item::DEFAULT_N, Item::DEFAULT_C, byCount);
    EXPECT_EQ(items, (std::vector<Item>{Item("a", 1), Item("c", 2), Item("b", 2)}));
}

// Each key becomes a name and its value the count. The text "3" is read as the number 3, "y" falls
// out for its 0, and "exp" is not turned into "xp" as the other parsers do.
TEST(ItemTest, ParserFieldValueKeepsKeyOrderAndSkipsZeros) {
    EXPECT_EQ(Item::ParserFieldValue(Json(R"({"x": 2, "y": 0, "z": 5, "exp": "3"})")),
              (std::vector<Item>{Item("x", 2), Item("z", 5), Item("exp", 3)}));  // keys as they stand
    EXPECT_TRUE(Item::ParserFieldValue(Json("[1, 2]")).empty());
}

// Grouping works in place: the two "a" entries add up to 1 + 3 = 4 at the position of the first,
// and "b" keeps its place after it.
TEST(ItemTest, GroupToArrayAndSplit) {
    std::vector<Item> items{Item("a", 1), Item("b", 2), Item("a", 3)};
    Item::GroupByNameId(items);
    EXPECT_EQ(items, (std::vector<Item>{Item("a", 4), Item("b", 2)}));

    EXPECT_EQ(Item::ToArray({"p", "q"}, 7), (std::vector<Item>{Item("p", 7), Item("q", 7)}));

    // The output vectors start with old content to show that Split replaces it instead of
    // appending.
    std::vector<std::string> names{"stale"};
    std::vector<int> counts{9};
    Item::Split(items, names, counts);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(counts, (std::vector<int>{4, 2}));
}

TEST(ItemTest, ConstructionEntersTheIconCache) {
    // The cache outlives a single test, and items built elsewhere in the process may already have
    // entered "xp". Without the erase the counts below could pass on an old entry.
    auto& icons = MainManager::BaseItem::itemDictionary;
    icons.erase("recipe_icon_test");
    icons.erase("xp");
    // The temporary is built for its side effect alone; its cache entry must outlast it.
    Item("recipe_icon_test", 1);
    Item(Json(R"({"name": "exp", "count": 2})"));
    ASSERT_EQ(icons.count("recipe_icon_test"), 1u);
    EXPECT_EQ(icons.count("xp"), 1u);  // under the client name id
    // The address is kept so that a second construction with another count can be shown to leave
    // the same entry object in place, not an equal new one.
    const MainManager::BaseItem* entry = icons.at("recipe_icon_test").get();
    Item("recipe_icon_test", 5);
    EXPECT_EQ(icons.at("recipe_icon_test").get(), entry);  // an entry is created once
}

// The round trip keeps "exp" in both directions, and the two-argument constructor does not map it
// either. Only the JSON parsers translate server names.
TEST(ItemTest, MapsWholeAsNameIdAndCountWithoutNameMapping) {
    Item item;
    ASSERT_TRUE(engine::FromJson(R"({"name_id": "exp", "count": 4})", item));
    EXPECT_EQ(item, Item("exp", 4));
    EXPECT_EQ(engine::ToJson(item), R"({"name_id":"exp","count":4})");
}

// The third item repeats "a", so the entry keeps count 1, not 3, and the repeat yields exactly one
// log line. The capture has to exist before the call to see it.
TEST(RecordsTest, ToDictionaryByNameIdKeepsTheFirstAndLogsRepeats) {
    test::LogCapture log;
    const auto dict =
        MainManager::ToDictionaryByNameId(std::vector<Item>{Item("a", 1), Item("b", 2), Item("a", 3)});
    ASSERT_EQ(dict.size(), 2u);
    EXPECT_EQ(dict.Find(std::string("a"))->count, 1);
    EXPECT_EQ(dict.begin()->first, "a");  // insertion order
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Уже содержит a");
}

// A row needs both a material name and a material_sell key. The nail lacks the key and the recipe
// is no material, so both are dropped. The tape stays because its key is present, though the "-"
// mark leaves its instant list empty.
TEST(RecordsTest, MaterialInfoParseArrayKeepsSoldMaterialsOnly) {
    const auto materials = MainManager::MaterialInfo::ParseArray(Json(R"([
        {"sname": "material_bolt", "cost_from": 10, "cost_to": 40, "material_sell": {"name": "ruby", "count": 3}},
        {"sname": "material_nail", "cost_from": 1, "cost_to": 2},
        {"sname": "recipe_bread", "material_sell": {"name": "ruby", "count": 1}},
        {"sname": "material_tape", "material_sell": {"name": "-", "count": 1}}])"));
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0].name_id, "material_bolt");
    EXPECT_EQ(materials[0].market, MainManager::Range(10, 40));
    EXPECT_EQ(materials[0].instant, std::vector<Item>{Item("ruby", 3)});
    EXPECT_EQ(materials[1].name_id, "material_tape");
    EXPECT_TRUE(materials[1].instant.empty());
}

TEST(RecordsTest, ResourceRangeAndSlots) {
    const auto rows = MainManager::Resource::ParserToArray(
        Json(R"({"name": "fruit_apple", "count": 2, "interval": -1})"), true);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name_id, "fruit_apple");
    EXPECT_EQ(rows[0].count, 2);
    // A negative interval is passed through, not clamped to zero.
    EXPECT_EQ(rows[0].interval, -1);
    EXPECT_TRUE(rows[0].isChance);

    EXPECT_EQ(MainManager::Range(Json(R"({"from": 3, "to": 9})")), MainManager::Range(3, 9));

    const MainManager::Slots slots(2, {{Item("ruby", 5)}, {Item("ruby", 10), Item("coins", 1)}});
    // Each upgrade adds one slot however many items it lists: 2 at the start + 2 upgrades = 4.
    // With no upgrades the start value is the maximum.
    EXPECT_EQ(slots.maxSlots(), 4);
    EXPECT_EQ(slots.upgrades[1].items.size(), 2u);
    EXPECT_EQ(MainManager::Slots(3, {}).maxSlots(), 3);
}

// The expected numbers come from the fixture, so a change to settings.json must be matched here.
// The second part shows that an element without an unlock object is still kept, with its level at
// 0.
TEST(RecordsTest, ConfigurationRecordsMapWhole) {
    const engine::JsonNode config = test::Fixture("settings.json")["settings"];
    MainManager::OutmapInfo box;
    ASSERT_TRUE(engine::FromJson(config["outmap_fisherman_box"], box));
    EXPECT_EQ(box.unlock.lvl, 10);
    EXPECT_EQ(box.slots.slots_start, 2);
    ASSERT_EQ(box.slots.upgrades.size(), 2u);
    EXPECT_EQ(box.slots.upgrades[1].items, std::vector<Item>{Item("ruby", 10)});
    EXPECT_EQ(box.slots.maxSlots(), 4);

    const auto unlocks = MainManager::OutmapUnlocks::ParseArray(
        Json(R"([{"name_id": "outmap_chef", "unlock": {"lvl": 11, "items": [{"name_id": "coins", "count": 5}],
                                                       "unlocks": [1, 2]}}, {"name_id": "outmap_truck"}])"));
    ASSERT_EQ(unlocks.size(), 2u);
    EXPECT_EQ(unlocks[0].GetNameId(), "outmap_chef");
    EXPECT_EQ(unlocks[0].unlock.lvl, 11);
    EXPECT_EQ(unlocks[0].unlock.items, std::vector<Item>{Item("coins", 5)});
    EXPECT_EQ(unlocks[0].unlock.unlocks, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(unlocks[1].unlock.lvl, 0);
}

TEST(RecordsTest, UpgradableLevelFromStorageLevelOrBoughtSlots) {
    const engine::JsonNode unlockSlot = Json(R"({"2105": [1, 2, 3]})");
    struct Case {
        const char* entry;
        int lvl;
    };
    // A storage takes its level from conf, counted from zero, so level 3 gives 2. An animal house
    // takes the number of entries under its id in unlockSlot, so 2105 with [1, 2, 3] gives 3. A
    // missing level, an unlisted id or an absent conf gives 0.
    for (const Case& c : {
             Case{R"({"sname": "building_silo", "x": 18, "y": 24, "conf": {"level": 3}})", 2},
             Case{R"({"sname": "building_barn", "conf": {}})", 0},
             Case{R"({"sname": "animalhouse_horse", "id": 2105})", 3},
             Case{R"({"sname": "animalhouse_horse", "id": 77})", 0},
             Case{R"({"sname": "building_bakery"})", 0},
         }) {
        const MainManager::Upgradable up(Json(c.entry), unlockSlot, 42);
        EXPECT_EQ(up.lvl, c.lvl) << c.entry;
        EXPECT_EQ(up.tile.map_id, 42u);
    }
    // The tile does not keep the server's name: building_silo is stored as storage_silo.
    EXPECT_EQ(MainManager::Upgradable(Json(R"({"sname": "building_silo"})"), unlockSlot, 201).tile.name_id,
              "storage_silo");
}

TEST(RecordsTest, FishHelperOrdersLargerIntervalFirst) {
    std::vector<MainManager::FishHelper> fish{
        {"spot_a", "fish_x", 30}, {"spot_b", "fish_x", 50}, {"spot_c", "fish_y", 30}};
    // Interval 50 moves to the front. The two fish at 30 tie, and the stable sort leaves spot_a
    // ahead of spot_c.
    std::stable_sort(fish.begin(), fish.end(), MainManager::FishHelper::Compare);
    EXPECT_EQ(fish[0].spot_name_id, "spot_b");
    EXPECT_EQ(fish[1].spot_name_id, "spot_a");
    // Equal intervals must compare false both ways, because std::stable_sort requires a strict
    // weak ordering.
    EXPECT_FALSE(MainManager::FishHelper::Compare(fish[1], fish[2]));
    EXPECT_FALSE(MainManager::FishHelper::Compare(fish[2], fish[1]));
}

TEST(RecordsTest, JsonArrayToListAndNullOrEmpty) {
    // Elements that are not strings are converted to their text instead of being skipped.
    EXPECT_EQ(MainManager::JSONNodeArrayToList(Json(R"(["a", 2, true])")),
              (std::vector<std::string>{"a", "2", "true"}));
    // The cast gives the null a vector type, which a bare nullptr lacks.
    EXPECT_TRUE(MainManager::IsNullOrEmpty(static_cast<const std::vector<int>*>(nullptr)));
    EXPECT_TRUE(MainManager::IsNullOrEmpty(std::vector<int>{}));
    EXPECT_FALSE(MainManager::IsNullOrEmpty(std::vector<int>{1}));
    EXPECT_EQ(MainManager::VectorSetZ({1, 2, 3}, 9), engine::Vector3(1, 2, 9));
}

class FindChildTest : public test::SceneTest {
protected:
    static engine::GameObject* Child(const char* name, engine::GameObject* parent) {
        return engine::GameObject::Create(name, parent->transform());
    }
};

TEST_F(FindChildTest, ExactNameFirstThenPrefixThenDeeper) {
    engine::GameObject* root = engine::GameObject::Create("root");
    // Created before the exact match on purpose: a scan that took the first name starting with
    // "Slot" would return this one.
    engine::GameObject* prefixed = Child("Slot_1", root);
    engine::GameObject* exact = Child("Slot", root);
    engine::GameObject* panel = Child("Panel", root);
    engine::GameObject* deep = Child("Button", Child("Inner", panel));

    EXPECT_EQ(MainManager::FindChild("Slot", root->transform(), 1), exact->transform());
    EXPECT_EQ(MainManager::FindChild("Slot_", root->transform(), 1), prefixed->transform());
    // Button sits three levels down (Panel, Inner, Button), so depths 1 and 2 miss it and 3 finds
    // it. Depth 0 sets no limit.
    EXPECT_EQ(MainManager::FindChild("Button", root->transform(), 1), nullptr);
    EXPECT_EQ(MainManager::FindChild("Button", root->transform(), 2), nullptr);
    EXPECT_EQ(MainManager::FindChild("Button", root->transform(), 3), deep->transform());
    EXPECT_EQ(MainManager::FindChild("Button", root->transform(), 0), deep->transform());
    EXPECT_EQ(MainManager::FindChild("Missing", root->transform(), 0), nullptr);
    EXPECT_EQ(MainManager::FindChild("Slot", nullptr, 0), nullptr);
}

}  // namespace
}  // namespace farm
