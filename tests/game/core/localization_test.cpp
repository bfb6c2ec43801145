/*
 * Checks how LocalizationManager picks a language, holds its text table and turns keys into shown
 * strings. Initialize replaces the table, falling back to the built-in English file when it gets
 * no usable object, whereas SetJsonNode adds to it and UpdateLang settles the language from the
 * stored choice, the system locale and the server's list. GetText and the functions for counts,
 * hints and achievements read that table, and a missing key shows as itself with spaces. The
 * resource root, device store and LC_ALL are shared by the whole process, so the fixture sets them
 * again for each of its tests.
 */
#include "game/core/localization_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/resources.h"
#include "engine/store/device_store.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/core/store_manager.h"
#include "game/farming/product_behaviour.h"
#include "game/farming/tree_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/orders/salesman_behaviour.h"
#include "game/records/records.h"
#include "game/social/coop_house_behaviour.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

using test::Json;

// Gives each test its own resource directory with a three-entry English table, so the expected
// strings do not depend on the texts the game ships.
class LocalizationTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's directory.
        m_Root = std::filesystem::temp_directory_path() / ("farm_texts_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Root / "Localizations");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything loads it.
        std::ofstream(m_Root / "Localizations" / "ENGLISH.json")
            << R"({"FARM_TITLE": "Farm", "TWO_LINES": "one<br/>two<br/>", "TIME_SECOND": "s"})";
        engine::Resources::SetRoot(m_Root);
        engine::DeviceStore::SetCurrent(engine::DeviceStore::OpenInMemory());
        // A fixed locale keeps the language of the machine that runs the tests from deciding the
        // results.
        SetSystemLanguage("en_US.UTF-8");
        m_Main = AddDormant<MainManager>("MainManager");
        m_Texts = AddDormant<LocalizationManager>("LocalizationManager");
    }
    void TearDown() override {
        SceneTest::TearDown();
        std::filesystem::remove_all(m_Root);
        ::unsetenv("LC_ALL");
    }
    // LC_ALL takes precedence over LANG and the single locale categories, so setting it alone is
    // enough. The 1 makes setenv overwrite an earlier value.
    static void SetSystemLanguage(const char* locale) { ::setenv("LC_ALL", locale, 1); }
    void ServerLanguages(std::vector<std::string> languages) {
        // The list lives in the main manager's settings, where the localization manager looks for
        // it, so it has to be in place before UpdateLang is called.
        m_Main->settings.languages = std::move(languages);
    }

    std::filesystem::path m_Root;
    MainManager* m_Main = nullptr;
    LocalizationManager* m_Texts = nullptr;
};

TEST_F(LocalizationTest, StartsWithTheBuiltInEnglishTextsWhateverTheStoredChoice) {
    engine::DeviceStore::Current().SetString(LocalizationManager::KEY, "GERMAN");
    SetSystemLanguage("de_DE.UTF-8");
    // A null node asks for the built-in table. The stored choice and the German locale have no
    // effect here, because they are weighed in UpdateLang, which this test does not call.
    m_Texts->Initialize(engine::JsonNode());
    EXPECT_EQ(m_Texts->langSname(), "ENGLISH");
    EXPECT_EQ(m_Texts->langIndex(), 0);
    EXPECT_EQ(m_Texts->GetText("FARM_TITLE"), "Farm");
    EXPECT_EQ(m_Texts->GetText("TWO_LINES"), "one\ntwo\n");
    // A key the table lacks shows as itself with spaces.
    EXPECT_EQ(m_Texts->GetText("FARM_NAME_WINDOW_TITLE"), "FARM NAME WINDOW TITLE");
}

TEST_F(LocalizationTest, LanguageChoiceFromTheServersList) {
    ServerLanguages({"ENGLISH", "GERMAN"});
    struct Case {
        const char* stored;  // nullptr: no stored choice
        const char* system;
        const char* chosen;
        int index;
    };
    // A stored choice that the server lists beats the system language. Without a stored choice the
    // locale decides if its language is listed, otherwise English is taken. The KLINGON row
    // expects English although the locale is German, so an unlisted stored choice does not lead on
    // to the system language.
    for (const Case& c :
         {Case{nullptr, "de_DE.UTF-8", "GERMAN", 1}, Case{nullptr, "fr_FR.UTF-8", "ENGLISH", 0},
          Case{"GERMAN", "en_GB.UTF-8", "GERMAN", 1}, Case{"KLINGON", "de_DE", "ENGLISH", 0},
          Case{nullptr, "C", "ENGLISH", 0}}) {
        engine::DeviceStore& store = engine::DeviceStore::Current();
        // The store is emptied for each row, so a choice left by an earlier row cannot pass for
        // this one's.
        store.DeleteAll();
        if (c.stored) store.SetString(LocalizationManager::KEY, c.stored);
        SetSystemLanguage(c.system);
        m_Texts->UpdateLang();
        EXPECT_EQ(m_Texts->langSname(), c.chosen) << c.system;
        EXPECT_EQ(m_Texts->langIndex(), c.index) << c.system;
    }
    EXPECT_EQ(m_Texts->lang_snames(), (std::vector<std::string>{"ENGLISH", "GERMAN"}));
    ServerLanguages({});
    // An empty server list does not mean no languages: the built-in list takes its place.
    EXPECT_EQ(m_Texts->lang_snames(), LocalizationManager::LOCAL_LANG_SNAMES);
}

TEST_F(LocalizationTest, ServerTextsReplaceTheTable) {
    m_Texts->Initialize(engine::JsonNode());
    // This second call shows that Initialize starts afresh instead of merging with the English
    // table loaded just before.
    m_Texts->Initialize(Json(
        R"({"GREETING": "Hello<br/>farmer", "COUNT": "{0} apples", "HINT": "x", "hint_seed": "Plant it"})"));
    EXPECT_EQ(m_Texts->GetText("FARM_TITLE"), "FARM TITLE");  // built-in keys the server lacks are gone
    EXPECT_EQ(m_Texts->GetText("GREETING"), "Hello\nfarmer");
    // GetHint puts "hint_" before the name and looks that key up. A missing hint therefore shows
    // the whole key, prefix included, as in "hint tree".
    EXPECT_EQ(m_Texts->GetHint("seed"), "Plant it");
    EXPECT_EQ(m_Texts->GetHint("tree"), "hint tree");

    // Adding keeps the texts already held.
    m_Texts->SetJsonNode(Json(R"({"GREETING": "Other", "NEW": "New"})"));
    // When both sides have a key the text already held wins, so the order in which tables are
    // added matters.
    EXPECT_EQ(m_Texts->GetText("GREETING"), "Hello\nfarmer");
    EXPECT_EQ(m_Texts->GetText("NEW"), "New");
}

TEST_F(LocalizationTest, TextsFormatOnlyThroughTheCompositeFormatter) {
    // Placeholders are numbered braces with an optional format: "{0:D3}" pads 7 to "007".
    m_Texts->Initialize(Json(R"({"COUNT": "{0} apples", "TWO": "{0} and {1}", "PRINTF": "%s%n%x %d {0}",
                                "BRACE": "broken {", "SPEC": "{0:D3}"})"));
    EXPECT_EQ(m_Texts->GetText("COUNT", 5), "5 apples");
    EXPECT_EQ(m_Texts->GetText("SPEC", 7), "007");
    // printf conversions in a server text are plain characters.
    EXPECT_EQ(m_Texts->GetText("PRINTF", "x"), "%s%n%x %d x");
    // The capture starts after the texts that format well, so the lines it holds come from the
    // failures below.
    test::LogCapture log;
    // A call without arguments is formatted as well, so a text with a placeholder gives nothing at
    // all rather than its raw braces. Callers have to handle the empty optional.
    EXPECT_EQ(m_Texts->GetText("COUNT"), std::nullopt);  // too few arguments
    EXPECT_EQ(m_Texts->GetText("TWO", 1), std::nullopt);
    EXPECT_EQ(m_Texts->GetText("BRACE", 1), std::nullopt);  // an unmatched brace
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("BRACE"), std::string::npos);  // the log names the text
}

// A count picks its form by the language's rule: English and most languages have one and other,
// French counts 0 as one, the Slavic rules have few and many, some languages have one form.
TEST(PluralCategoryTest, EachLanguagesRuleGivesTheCategoryOfACount) {
    struct Case {
        const char* language;
        long long count;
        std::string_view category;
    };
    // The sign is ignored, so -1 is "one", and an empty language name follows the English rule.
    // Russian goes by the last digits: 21 is "one" and 22 "few", but 11 and 12 are "many". Polish
    // keeps "one" for 1 itself, so 21 is "many" there. Japanese gives "other" even for 1.
    for (const Case& c :
         {Case{"ENGLISH", 0, "other"},  Case{"ENGLISH", 1, "one"},   Case{"ENGLISH", 2, "other"},
          Case{"ENGLISH", 11, "other"}, Case{"ENGLISH", -1, "one"},  Case{"", 1, "one"},
          Case{"GERMAN", 1, "one"},     Case{"GERMAN", 21, "other"}, Case{"FRENCH", 0, "one"},
          Case{"FRENCH", 1, "one"},     Case{"FRENCH", 2, "other"},  Case{"RUSSIAN", 1, "one"},
          Case{"RUSSIAN", 21, "one"},   Case{"RUSSIAN", 11, "many"}, Case{"RUSSIAN", 3, "few"},
          Case{"RUSSIAN", 22, "few"},   Case{"RUSSIAN", 12, "many"}, Case{"RUSSIAN", 5, "many"},
          Case{"RUSSIAN", 0, "many"},   Case{"POLISH", 1, "one"},    Case{"POLISH", 21, "many"},
          Case{"POLISH", 24, "few"},    Case{"CZECH", 4, "few"},     Case{"CZECH", 5, "other"},
          Case{"JAPANESE", 1, "other"}})
        EXPECT_EQ(LocalizationManager::PluralCategory(c.language, c.count), c.category)
            << c.language << " " << c.count;
}

TEST_F(LocalizationTest, CountsTakeTheFormOfTheirTextForTheCount) {
    // A form is stored under the key followed by '#' and the category. "material_wood" has no
    // forms, and "BROKEN#one" asks for a second argument that a count text does not get.
    m_Texts->Initialize(Json(R"({"coins": "Coins", "coins#one": "{0} Coin", "coins#other": "{0} Coins",
        "material_wood": "Wood", "SALE": "Sell for {0} coins?", "SALE#one": "Sell for {0} coin?",
        "SALE#other": "Sell for {0} coins?", "BROKEN#one": "{1} Coin", "BROKEN#other": "{0} Coins"})"));
    struct Case {
        const char* name_id;
        long long count;
        const char* text;
    };
    // With a form, the form supplies the whole string, count included. Without one the result is
    // the count, a space and the plain text, so 5 wood is "5 Wood". A name the table lacks
    // entirely is treated the same way, with its key shown with spaces.
    for (const Case& c : {Case{"coins", 1, "1 Coin"}, Case{"coins", 0, "0 Coins"},
                          Case{"coins", 12, "12 Coins"}, Case{"material_wood", 1, "1 Wood"},
                          Case{"material_wood", 5, "5 Wood"}, Case{"agro_kiwi", 2, "2 agro kiwi"}})
        EXPECT_EQ(m_Texts->GetCountText(c.name_id, c.count), c.text) << c.name_id << " " << c.count;
    // The first number picks the form and the arguments after it fill the placeholders, so the
    // count is passed twice when it is also to be shown.
    EXPECT_EQ(m_Texts->GetPluralText("SALE", 1, 1), "Sell for 1 coin?");
    EXPECT_EQ(m_Texts->GetPluralText("SALE", 3, 3), "Sell for 3 coins?");
    // A text without forms is its own for every count.
    EXPECT_EQ(m_Texts->GetPluralText("material_wood", 3), "Wood");
    {
        test::LogCapture log;
        // A form that exists but fails to format does not fall back to "#other"; the count is put
        // before the plain name instead.
        EXPECT_EQ(m_Texts->GetCountText("BROKEN", 1), "1 BROKEN") << "a form that does not format";
    }

    // A form the table lacks falls back to the other form: Russian's "few" here.
    ServerLanguages({"ENGLISH", "RUSSIAN"});
    engine::DeviceStore::Current().SetString(LocalizationManager::KEY, "RUSSIAN");
    // UpdateLang changes the plural rule but leaves the loaded table alone, so Russian counting
    // now works on the English forms.
    m_Texts->UpdateLang();
    ASSERT_EQ(m_Texts->langSname(), "RUSSIAN");
    // 3 is "few" in Russian and there is no "coins#few", so "coins#other" is used. 21 is "one",
    // which does exist, hence the singular "21 Coin".
    EXPECT_EQ(m_Texts->GetCountText("coins", 3), "3 Coins");
    EXPECT_EQ(m_Texts->GetCountText("coins", 21), "21 Coin");
}

TEST_F(LocalizationTest, TextsReplyWithoutTextsFallsBackToEnglish) {
    ServerLanguages({"ENGLISH", "GERMAN"});
    engine::DeviceStore::Current().SetString(LocalizationManager::KEY, "GERMAN");
    m_Texts->UpdateLang();
    ASSERT_EQ(m_Texts->langSname(), "GERMAN");
    test::LogCapture log;
    // The reply has no "locale" member, so Initialize gets an empty node. It loads the English
    // table but keeps the chosen language.
    m_Texts->Initialize(Json(R"({"status": true})")["locale"]);
    EXPECT_EQ(m_Texts->langSname(), "GERMAN");  // requests still ask for the chosen language
    EXPECT_EQ(m_Texts->GetText("FARM_TITLE"), "Farm");
    // One line is logged, so a reply without texts leaves a trace even though the player still
    // sees readable text.
    EXPECT_EQ(log.lines.size(), 1u);

    // A value that is no object is bad input too.
    m_Texts->Initialize(Json(R"({"locale": [1]})")["locale"]);
    EXPECT_EQ(m_Texts->GetText("FARM_TITLE"), "Farm");
}

TEST_F(LocalizationTest, MissingBuiltInTextsLeaveKeysShowing) {
    // The fallback file itself is taken away, which leaves Initialize with neither server texts
    // nor built-in ones.
    std::filesystem::remove(m_Root / "Localizations" / "ENGLISH.json");
    engine::Resources::SetRoot(m_Root);
    test::LogCapture log;
    m_Texts->Initialize(engine::JsonNode());
    // The table ends up empty rather than failing, and lookups go on working by showing their
    // keys.
    EXPECT_EQ(m_Texts->textCount(), 0u);
    EXPECT_EQ(m_Texts->GetText("FARM_TITLE"), "FARM TITLE");
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(LocalizationTest, AchievementDescriptions) {
    // The table has no entry for the cow, the pear tree or the cake, so the checks below also
    // cover names that have to come from somewhere else.
    m_Texts->Initialize(Json(R"({"agro_rice": "Rice", "ACHIEVEMENTS_WINDOW_NODE_AGRO_TEXT": "Harvest {0}",
        "ACHIEVEMENTS_WINDOW_NODE_ANIMAL_TEXT": "Collect goods from {0}",
        "ACHIEVEMENTS_WINDOW_NODE_FISH_TEXT": "Catch fish", "ACHIEVEMENTS_WINDOW_NODE_HARVEST": "Harvest anything",
        "ACHIEVEMENTS_WINDOW_NODE_TREE_TEXT": "Collect {0} from {1}", "fruit_apple": "Apples", "tree_apple": "Apple tree",
        "ACHIEVEMENTS_WINDOW_NODE_RECIPE_TEXT": "Make {0} in the {1}", "recipe_bread": "Bread",
        "production_bakery": "Bakery"})"));
    ProductBehaviour::Info bread;
    bread.name_id = "recipe_bread";
    bread.building_name_id = "production_bakery";
    // A recipe's text names its building too. That comes from the product table, where the
    // recipe's id leads to building_name_id, whose own text fills {1}.
    m_Main->tables().products_info.Add(bread.name_id, bread);
    auto* store = AddDormant<StoreManager>("StoreManager");
    TreeBehaviour::Info tree;
    tree.name_id = "tree_apple";
    // The fruit named in a tree's text is taken from what the catalogue says the tree drops, so
    // the tree has to be in the store's table before it is described.
    tree.drop_resources = {MainManager::Resource("fruit_apple", 1, -1, false)};
    store->trees_info.Add(tree.name_id, tree);
    // A type local to this test is accepted, so the function works with any record that has an
    // icon and a category.
    struct Info {
        std::string icon;
        std::string category;
    };
    // The category picks the sentence and the icon is the id of the thing named in it: "plants"
    // gives "Harvest {0}", and "agro_rice" reads "Rice".
    EXPECT_EQ(m_Texts->GetAchievementDescription(Info{"agro_rice", "plants"}), "Harvest Rice");
    // Nothing in the table names the cow. The name comes from the subtype in the id, with a
    // capital letter, and not from the key with spaces, which would read "animal cow".
    EXPECT_EQ(m_Texts->GetAchievementDescription(Info{"animal_cow", "animalgoods"}),
              "Collect goods from Cow");
    EXPECT_EQ(m_Texts->GetAchievementDescription(Info{"tree_apple", "trees"}),
              "Collect Apples from Apple tree");
    EXPECT_EQ(m_Texts->GetAchievementDescription(Info{"recipe_bread", "recipes"}),
              "Make Bread in the Bakery");
    {
        test::LogCapture log;  // a tree the catalogue lacks: no fruit name, logged
        // The missing fruit name is left empty, hence the two spaces, while the tree's own name
        // falls back to its key.
        EXPECT_EQ(m_Texts->GetAchievementDescription(Info{"tree_pear", "trees"}), "Collect  from tree pear");
        EXPECT_EQ(m_Texts->GetAchievementDescription(Info{"recipe_cake", "recipes"}),
                  "Make recipe cake in the ");
        // The pear tree and the cake log one line each, and neither stops the description from
        // being made.
        EXPECT_EQ(log.lines.size(), 2u);
    }
    EXPECT_EQ(m_Texts->GetAchievementDescription(Info{"fish_x", "fishing"}), "Catch fish");
    // For an activity the icon completes the key: "harvest" becomes
    // ACHIEVEMENTS_WINDOW_NODE_HARVEST. "swipe" has no such text, so its key shows with spaces.
    EXPECT_EQ(m_Texts->GetAchievementDescription(Info{"harvest", "activity"}), "Harvest anything");
    EXPECT_EQ(m_Texts->GetAchievementDescription(Info{"swipe", "activity"}),
              "ACHIEVEMENTS WINDOW NODE SWIPE");
    // An empty or unknown category gives nothing, which a caller can tell apart from an empty
    // description.
    EXPECT_EQ(m_Texts->GetAchievementDescription(Info{"agro_rice", ""}), std::nullopt);
    EXPECT_EQ(m_Texts->GetAchievementDescription(Info{"agro_rice", "other"}), std::nullopt);
}

TEST_F(LocalizationTest, SalesmanCurrencyAndLanguageTitles) {
    m_Texts->Initialize(Json(R"({"cv_point": "Points", "COOP_LANGUAGE_ENGLISH": "English"})"));
    // Without a running salesman event the table's text stands.
    EXPECT_EQ(m_Texts->GetText("cv_point"), "Points");
    auto* map = AddDormant<MapObjectsManager>("MapObjectsManager");
    auto* salesman = AddDormant<SalesmanBehaviour>("Salesman");
    // The manager reaches the running event through the map's reference to the salesman, so both
    // objects have to exist and be linked before the name can change.
    map->salesmanBehaviour = engine::Ref<SalesmanBehaviour>(salesman);
    // The event counts as running once this data is present. The next lookup of "cv_point" then
    // gives the event's currency name, without the table being loaded again.
    salesman->m_Data.emplace();
    salesman->m_Data->currency_localization = "Shells";
    EXPECT_EQ(m_Texts->GetText("cv_point"), "Shells");

    // The list pairs a language's name with the key of its title, and the title itself is then
    // read from the text table.
    CoopHouseBehaviour::languageList = {{"ENGLISH", "COOP_LANGUAGE_ENGLISH"}};
    m_Texts->Initialize(Json(R"({"COOP_LANGUAGE_ENGLISH": "English"})"));
    // langTitle is read after UpdateLang, once the table with the title is loaded.
    m_Texts->UpdateLang();
    EXPECT_EQ(m_Texts->langTitle(), "English");
    // German is not in the list, so its plain name is returned unchanged.
    EXPECT_EQ(m_Texts->GetLanguageTitle("GERMAN"), "GERMAN");
}

TEST(BuiltInTextsTest, TheShippedEnglishTableReads) {
    // The root points at the real resource directory here, because this test checks the shipped
    // table and not the fixture's small one.
    engine::Resources::SetRoot(FARM_RESOURCE_DIR);
    const auto asset = engine::Resources::Load<engine::TextAsset>("Localizations/ENGLISH");
    // This has to be a fatal check, since the asset is dereferenced right after it.
    ASSERT_TRUE(asset);
    const engine::JsonNode table = engine::JsonNode::Parse(asset->text);
    ASSERT_TRUE(table.IsObject());
    // These keys cover the units that the duration formats print. A missing one would show its key
    // in the middle of a time, as in "1TIME HOUR".
    for (const char* key : {"TIME_DAYS", "TIME_HOUR", "TIME_MINUTE", "TIME_SECOND", "PRELOADER_LAUNCH_TEXT",
                            "ERROR_WINDOW_TITLE"})
        EXPECT_TRUE(table.Has(key)) << key;
    // The root is shared by the whole process, so it is pointed away from the shipped directory
    // before other tests run.
    engine::Resources::SetRoot("resources");
}

}  // namespace
}  // namespace farm
