/*
 * Checks how the game reads meaning out of name ids such as "animal_cow_white", and what it looks
 * up with them. The first tests call static helpers that split, classify and rebuild ids and need
 * no scene. The rest create a main manager, fill its tables and ask for sizes, products and unlock
 * records. Several lookups fall back in steps, from a configured or owned value to a rule or
 * table, so the tests fill one source at a time to show which one wins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/farming/fishing_spot_behaviour.h"
#include "game/farming/outmap_mine_behaviour.h"
#include "game/farming/product_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/orders/helicopter_behaviour.h"
#include "game/progression/unlock_ui_behaviour.h"
#include "game/social/coop_house_behaviour.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

using M = MainManager;

TEST(NamesTest, SplitAndBuild) {
    struct Case {
        const char* id;
        const char* type;
        const char* sub;
    };
    // The underscore separates the words: the first is the type and the second the sub type, and
    // further words are ignored. An empty word stays empty and is not skipped, so "a__b" has the
    // sub type "" rather than "b".
    for (const Case& c : {Case{"storage", "storage", ""}, Case{"storage_barn", "storage", "barn"},
                          Case{"animal_cow_white", "animal", "cow"}, Case{"", "", ""}, Case{"_x", "", "x"},
                          Case{"a__b", "a", ""}}) {
        EXPECT_EQ(M::GetNameType(c.id), c.type) << c.id;
        EXPECT_EQ(M::GetSubNameType(c.id), c.sub) << c.id;
    }
    EXPECT_EQ(M::GetNameIndex("chest_12"), 12);
    EXPECT_EQ(M::GetNameIndex("grass_0"), 0);
    EXPECT_EQ(M::GetNameId("chest", 12), "chest_12");
    EXPECT_EQ(M::GetNameIndex(M::GetNameId("grass", 63)), 63);
}

// Zero is also the proper index of "grass_0", so the result alone can't show a bad id; the log
// line is the sole sign. The capture is made anew for each id so that every count starts from
// none.
TEST(NamesTest, IndexOfAnIdWithoutOneIsZeroAndLogged) {
    for (const char* id : {"chest_", "chest", "chest_x1", ""}) {
        test::LogCapture log;
        EXPECT_EQ(M::GetNameIndex(id), 0) << id;
        EXPECT_EQ(log.lines.size(), 1u) << id;
    }
}

TEST(NamesTest, CompareAndClassify) {
    EXPECT_TRUE(M::IsNameType("decorationtile_snow", {"decoration"}));  // a prefix test
    EXPECT_FALSE(M::IsNameType("fence_white", {"decoration", "tree"}));
    EXPECT_TRUE(M::StringEquals("b", {"a", "b"}));
    EXPECT_FALSE(M::StringEquals("ab", {"a", "b"}));
    // An empty short id matches any name id, so it works as "no filter".
    EXPECT_TRUE(M::IsShortNameIdEqual("", "agro_rice"));
    EXPECT_TRUE(M::IsShortNameIdEqual("agro", "agro_rice"));
    EXPECT_FALSE(M::IsShortNameIdEqual("tree", "agro_rice"));

    // The type word is compared whole. "decorationtile" and "fence" are in the set, but
    // "decorations" is not, although it begins with "decoration".
    EXPECT_TRUE(M::IsAnyDecoration("decorationtile_snow"));
    EXPECT_TRUE(M::IsAnyDecoration("fence_long_white"));
    EXPECT_FALSE(M::IsAnyDecoration("production_feed_mill"));
    EXPECT_FALSE(M::IsAnyDecoration("decorations_x"));  // the type word, not a prefix

    struct Case {
        const char* id;
        bool currency, topPanel, consumable;
    };
    // The classes are independent of each other: "xp" is shown in the top panel without being a
    // currency, and "cv_point" is a currency that isn't shown there. A shared ending proves
    // nothing, as "toss_point" is neither.
    for (const Case& c : {Case{"xp", false, true, false}, Case{"cv_point", true, false, false},
                          Case{"coins", true, true, false}, Case{"gold_token", true, true, false},
                          Case{"flag_violet", true, false, false}, Case{"toss_point", false, false, false},
                          Case{"lvl", false, false, false}, Case{"material_fertilizer", false, false, true},
                          Case{"material_wood", false, false, false}}) {
        EXPECT_EQ(M::IsCurrency(c.id), c.currency) << c.id;
        EXPECT_EQ(M::IsTopPanelItem(c.id), c.topPanel) << c.id;
        EXPECT_EQ(M::IsConsumable(c.id), c.consumable) << c.id;
    }
}

TEST(NamesTest, RelatedNameIds) {
    // The old type word is cut off by its length and the new one put in front: "fruit_apple" loses
    // five characters and "_apple" follows "tree".
    EXPECT_EQ(M::GetTreeNameId("fruit_apple"), "tree_apple");
    EXPECT_EQ(M::GetAnimalHouseNameId("rareanimal_horse"), "animalhouse_horse");
    EXPECT_EQ(M::GetRareAnimalNameId("animalhouse_horse"), "rareanimal_horse");
    // Ids shorter than the type word they should begin with keep nothing after it.
    EXPECT_EQ(M::GetTreeNameId("fru"), "tree");
    EXPECT_EQ(M::GetAnimalHouseNameId(""), "animalhouse");
    EXPECT_EQ(M::GetRareAnimalNameId("animal"), "rareanimal");
}

TEST(NamesTest, StringSplit) {
    using V = std::vector<std::string>;
    // When the length divides evenly, an empty piece follows the last full one: "abcd" by 2 gives
    // three pieces, but "abc" by 2 gives two. Callers that count pieces must allow for it.
    EXPECT_EQ(M::StringSplit("abcd", 2), (V{"ab", "cd", ""}));
    EXPECT_EQ(M::StringSplit("abc", 2), (V{"ab", "c"}));
    EXPECT_EQ(M::StringSplit("", 3), (V{""}));
    EXPECT_EQ(M::StringSplit("abc", 5), (V{"abc"}));
    test::LogCapture log;
    // A size of zero or less could never move through the text, so the whole text comes back as
    // one piece, with one log line per call.
    EXPECT_EQ(M::StringSplit("abc", 0), (V{"abc"}));
    EXPECT_EQ(M::StringSplit("abc", -2), (V{"abc"}));
    EXPECT_EQ(log.lines.size(), 2u);
}

class SizeTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        m_Main = AddDormant<MainManager>("MainManager");
    }
    MainManager* m_Main = nullptr;
};

TEST_F(SizeTest, ConfiguredSizesThenTypeWordRules) {
    // The silo is listed twice on purpose, and the later {9, 9} must not replace the first size.
    m_Main->SetSizes({{"animal_cow", {3, 2}},
                      {"storage_silo", {3, 3}},
                      {"storage_silo", {9, 9}},
                      {"outmap_truck", {5, 1}}});
    struct Case {
        const char* id;
        engine::Vector2Int size;
    };
    // A configured size is tried first, then a rule for the type word. Animals are looked up by
    // their first two words, so "animal_cow_white_adult" finds {3, 2}, while the chicken has no
    // entry and gets {2, 2}. An outmap name without a configured size gets {0, 0}, as do ids of
    // things with no footprint, such as "recipe_bread".
    for (const Case& c : {
             Case{"animal_cow_white", {3, 2}},  // looked up as animal_cow
             Case{"animal_cow_white_adult", {3, 2}},
             Case{"animal_chicken_white", {2, 2}},
             Case{"storage_silo", {3, 3}},  // the first size of a name id wins
             Case{"storage_barn", {4, 4}},
             Case{"outmap_truck", {5, 1}},
             Case{"outmap_mine", {0, 0}},
             Case{"production_bakery", {4, 4}},
             Case{"autobuilding_pagoda", {4, 4}},
             Case{"animalhouse_horse", {4, 4}},
             Case{"grass_5", {8, 8}},
             Case{"fence_long_white", {1, 3}},
             Case{"fence_white", {1, 2}},
             Case{"visitor", {1, 1}},
             Case{"decorationtile_snow", {2, 2}},
             Case{"tree_apple", {2, 2}},
             Case{"hurdle_stone", {2, 2}},
             Case{"chest_3", {2, 2}},
             Case{"rareanimal_horse", {2, 2}},
             Case{"field", {2, 2}},
             Case{"animal", {2, 2}},
             Case{"agro_rice", {0, 0}},
             Case{"recipe_bread", {0, 0}},
             Case{"", {0, 0}},
         }) {
        EXPECT_EQ(m_Main->GetSize(c.id), c.size) << c.id;
    }
    EXPECT_EQ(M::RotatedSize({1, 3}), engine::Vector2Int(3, 1));

    m_Main->SetSizes({});  // a new configuration replaces the table
    // With the table emptied, the cow falls back from {3, 2} to the rule for animals.
    EXPECT_EQ(m_Main->GetSize("animal_cow_white"), engine::Vector2Int(2, 2));
}

TEST_F(SizeTest, ProductsUnlockedAtALevelInCatalogueOrder) {
    for (const auto& [name, lvl] : std::vector<std::pair<const char*, int>>{
             {"recipe_bread", 2}, {"recipe_cheese", 5}, {"recipe_butter", 2}}) {
        ProductBehaviour::Info product;
        product.name_id = name;
        product.lvl = lvl;
        m_Main->tables().products_info.Add(name, product);
    }
    EXPECT_EQ(m_Main->GetProductsUnlocked(2), (std::vector<std::string>{"recipe_bread", "recipe_butter"}));
    // The level must match exactly: level 3 gives nothing, although two products open at level 2.
    EXPECT_TRUE(m_Main->GetProductsUnlocked(3).empty());
}

TEST_F(SizeTest, OutmapUnlockInfoFromOwnerThenFishingSpotThenTable) {
    UnlockUIBehaviour::Info table;
    table.lvl = 11;
    m_Main->tables().outmap_unlocks_info.Add("outmap_chef", table);
    // The same local record is reused after being added. The chef still answers 11 further down,
    // so the table keeps its own copy.
    table.lvl = 99;
    m_Main->tables().outmap_unlocks_info.Add("outmap_mine", table);
    m_Main->tables().outmap_unlocks_info.Add("outmap_fishing_spot_small", table);

    // Without the owners on the map, the table answers.
    EXPECT_EQ(m_Main->OutmapUnlockInfo("outmap_chef")->lvl, 11);
    EXPECT_EQ(m_Main->OutmapUnlockInfo("outmap_mine")->lvl, 99);
    // An id without any record gives a null pointer, so callers have to test the result before
    // reading a level.
    EXPECT_EQ(m_Main->OutmapUnlockInfo("decoration_bench"), nullptr);
    EXPECT_EQ(m_Main->OutmapUnlockInfo("outmap_market_stand"), nullptr);

    auto* map = AddDormant<MapObjectsManager>("MapObjectsManager");
    auto* mine = AddDormant<OutmapMineBehaviour>("mine");
    mine->info.unlock.lvl = 7;
    map->mine = engine::Ref<OutmapMineBehaviour>(mine);
    auto* spot = AddDormant<FishingSpotBehaviour>("spot");
    spot->info.unlock.lvl = 4;
    // Fishing spots are kept by map id, not by name, so the name is turned into its id first.
    map->fishingSpotBehaviours[MapObjectsManager::GetMapId("outmap_fishing_spot_small")] =
        engine::Ref<FishingSpotBehaviour>(spot);
    auto* house = AddDormant<CoopHouseBehaviour>("coop");
    map->coopHouseBehaviour = engine::Ref<CoopHouseBehaviour>(house);
    // The helicopter's record is static and answers without any helicopter on the map. It outlives
    // the test, which is why it is reset on the last line.
    HelicopterBehaviour::info.unlock.lvl = 13;

    EXPECT_EQ(m_Main->OutmapUnlockInfo("outmap_mine")->lvl, 7);  // the owner's record wins
    EXPECT_EQ(m_Main->OutmapUnlockInfo("outmap_fishing_spot_small")->lvl, 4);
    EXPECT_EQ(m_Main->OutmapUnlockInfo("outmap_helicopter")->lvl, 13);
    // The house is on the map at this point, so the null comes from its record and not from a
    // missing owner.
    EXPECT_EQ(m_Main->OutmapUnlockInfo("outmap_coop_house"), nullptr);  // its record has no unlock yet
    HelicopterBehaviour::info = {};
}

TEST_F(SizeTest, UISizeAddsTheParentOnStretchedAxes) {
    engine::RectTransform* root = engine::CreateUIRect("root");
    root->SetSizeDelta({800, 600});
    engine::RectTransform* row = engine::CreateUIRect("row", root);
    // The anchors span 0 to 1 across and meet at 0.5 vertically. The width is therefore the
    // parent's plus the delta, 800 - 20 = 780, while the height is the delta itself, 50.
    row->Set({0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {}, {-20, 50});  // stretches horizontally
    engine::RectTransform* cell = engine::CreateUIRect("cell", row);
    cell->StretchToParent();
    cell->SetSizeDelta({-10, -10});
    engine::RectTransform* icon = engine::CreateUIRect("icon", cell);
    icon->SetSizeDelta({32, 32});

    EXPECT_EQ(M::GetUISize(root), engine::Vector2(800, 600));
    EXPECT_EQ(M::GetUISize(row), engine::Vector2(780, 50));
    // Stretched sizes add up through the chain: 780 - 10 = 770 and 50 - 10 = 40. Using the row's
    // raw delta of -20 as its width would give a negative size.
    EXPECT_EQ(M::GetUISize(cell), engine::Vector2(770, 40));
    EXPECT_EQ(M::GetUISize(icon), engine::Vector2(32, 32));

    engine::RectTransform* orphan = engine::CreateUIRect("orphan");
    orphan->StretchToParent();
    orphan->SetSizeDelta({5, 6});
    // A stretched rect without a parent has nothing to add, so its delta is the size. A null rect
    // gives a zero size.
    EXPECT_EQ(M::GetUISize(orphan), engine::Vector2(5, 6));
    EXPECT_EQ(M::GetUISize(nullptr), engine::Vector2());
}

}  // namespace
}  // namespace farm
