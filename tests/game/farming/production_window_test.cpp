// The production window from its template: the slot buttons' table, the slot unlock's price, the
// shown production time, the recipe chosen at the opening, the walk through the farm's buildings,
// dropping the ingredients and buying the missing ones; and the storage dialogs' templates.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/product_behaviour.h"
#include "game/farming/production_ui_behaviour.h"
#include "game/farming/storage_upgrade_ui_behaviour.h"
#include "game/farming/upgradable_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/progression/tutorial_manager.h"
#include "game/records/farming_records.h"
#include "game/records/records.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/input_range_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/ruby_approve_behaviour.h"
#include "game/ui/ui_texts.h"
#include "game/wiring/game_scene.h"
#include "tests/game/core/economy_fixture.h"
#include "tests/game/farming/window_fixture.h"

namespace farm {
namespace {

using test::EconomyTest;

// Two feed-mill recipes (the second opens at level 4) and a bakery recipe of eggs.
constexpr const char* RECIPES = R"([
  {"building_sname": "building_feedmill", "sname": "recipe_chicken_feed", "product_count": 3, "time": 300,
   "level": 1, "exp_reward": 1, "recipe": [{"name": "material_egg", "count": 2}, {"name": "material_milk", "count": 1}],
   "speedupcost": 2},
  {"building_sname": "building_feedmill", "sname": "recipe_cow_feed", "product_count": 1, "time": 7,
   "level": 4, "exp_reward": 2, "recipe": [{"name": "material_milk", "count": 1}], "speedupcost": 3},
  {"building_sname": "building_bakery", "sname": "recipe_bread", "product_count": 1, "time": 60,
   "level": 1, "recipe": [{"name": "material_egg", "count": 1}, {"name": "material_milk", "count": 1},
                          {"name": "material_bolt", "count": 1}, {"name": "material_nail", "count": 1}],
   "speedupcost": 1}])";

// Fixture for the production window: it fills the recipe and material tables, gives the player
// level 2, 25 rubies and 100 coins, and installs the windows from their templates. Tests put
// buildings on the map with Building(), hand one to the window and read the slot buttons, texts
// and sent commands. The expected balances all start from these amounts.
class ProductionWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        RegisterMapKindTemplateTypes();  // the queued products' template
        // Collecting starts before the windows are installed, so that warnings from building their
        // templates are caught for the first test.
        CollectWarnings();
        tutorial = engine::GameObject::Create("tutorial")->AddComponent<TutorialManager>();

        MainManager::Tables& tables = main->tables();
        // Each recipe goes into two tables: its record under its own name id, and that name id
        // into its building's list. The list keeps the order of the JSON, and a building's
        // remembered recipe number is an index into it.
        for (const ProductBehaviour::Info& recipe :
             ProductBehaviour::Info::ParseArray(engine::JsonNode::Parse(RECIPES))) {
            tables.products_info.Add(recipe.name_id, recipe);
            std::vector<std::string>* list = tables.buildings_products.Find(recipe.building_name_id);
            // The first recipe of a building makes its list. It is looked up again after the Add
            // because the push below must reach the list stored in the table.
            if (list == nullptr) {
                tables.buildings_products.Add(recipe.building_name_id, {});
                list = tables.buildings_products.Find(recipe.building_name_id);
            }
            list->push_back(recipe.name_id);
        }
        for (const char* good : {"material_egg", "material_milk"}) {
            MainManager::MaterialInfo material;
            material.name_id = good;
            // Three rubies for one missing egg or milk; the price of buying the missing
            // ingredients is built from this.
            material.instant = {Item("ruby", 3)};
            tables.materials_info.Add(good, material);
        }
        // Level 2 lies between the two feed-mill recipes: chicken feed (level 1) is open and cow
        // feed (level 4) is locked until a test raises the level.
        profile->SetLevel(2);
        profile->AddItem("ruby", 25);
        profile->AddItem("coins", 100);

        InstallFarmingWindows(*ui, MakeCanvas());
        window = ui->productionUI.Get();
        ASSERT_NE(window, nullptr);
        // The tests of this fixture use the window without calling Show(), so the initialisation
        // is asked for here.
        window->GetComponent<BaseUIBehaviour>()->CheckIsInitialized();
    }

    // A production building as the farm makes it: root, component node with the visual
    // component, the queue and its level component; slots_start 2 and three extra slots.
    BaseProductionBehaviour* Building(const std::string& nameId, std::uint64_t mapId, float x = 0,
                                      std::vector<std::vector<Item>> prices = {
                                          {Item("ruby", 5)}, {Item("ruby", 10)}, {Item("ruby", 20)}}) {
        engine::GameObject* root = engine::GameObject::Create(nameId);
        root->transform()->SetPosition({x, 0, 0});
        engine::GameObject* node = engine::GameObject::Create("Object", root->transform());
        auto* base = node->AddComponent<BaseMapObjectBehaviour>();
        base->name_id = nameId;
        base->map_id = mapId;
        node->AddComponent<UpgradableBehaviour>();
        auto* queue = node->AddComponent<BaseProductionBehaviour>();
        // Two slots to start with, plus one extra for each price list; each inner list is the full
        // price of one slot. With the default prices the queue can grow to five.
        queue->SetInfo(records::Slots(2, prices));
        www->map_id_server_id[mapId] = "i_" + nameId;
        // The registry's list is filled by hand, so its order is the order in which a test creates
        // its buildings.
        map->sortedBaseProductionBehaviours.emplace_back(queue);
        return queue;
    }

    // Slots are numbered from 0, so with two starting slots the first one for sale is Slot(2).
    ProductionElementUIBehaviour2* Slot(int n) const { return window->GetSlot(n); }
    bool Shown(const ProductionElementUIBehaviour2* slot) const { return slot->gameObject()->activeSelf(); }
    // A text missing from the template gives "(none)", which makes a comparison fail with a
    // readable message instead of following an empty reference.
    std::string Text(const engine::Ref<engine::Text>& text) const { return text ? text->text() : "(none)"; }

    TutorialManager* tutorial = nullptr;
    ProductionUIBehaviour* window = nullptr;
};

TEST_F(ProductionWindowTest, TheWindowTemplatesBuildCleanlyAndReachTheWindowManager) {
    // Only warnings that mention "Template" fail the test; others are let through.
    for (const std::string& line : warnings) EXPECT_EQ(line.find("Template"), std::string::npos) << line;
    // Four cells are enough for the bread recipe's four ingredients, and six slot buttons cover
    // the five slots of the default building.
    EXPECT_EQ(window->elementCount(), 4);
    EXPECT_EQ(window->slotCount(), 6);
    ASSERT_TRUE(window->mainScrollRect);
    EXPECT_TRUE(window->rubyApproveBehaviour);
    ASSERT_TRUE(ui->storageUpgradeUIBehaviour);
    EXPECT_EQ(ui->storageUpgradeUIBehaviour->m_Elements.size(), 3u);
    EXPECT_TRUE(ui->storageUpgradeUIBehaviour->baseUI);
    ASSERT_TRUE(ui->storageUpgradeCompleteUIBehaviour);
    EXPECT_TRUE(ui->storageUpgradeCompleteUIBehaviour->m_OkButtonText);
    // rfind with position 0 looks only at the start of the name, so this checks for the prefix
    // "default_" and not for the word somewhere inside.
    for (engine::GameObject* w : {window->gameObject(), ui->storageUpgradeUIBehaviour->gameObject(),
                                  ui->storageUpgradeCompleteUIBehaviour->gameObject()})
        EXPECT_EQ(w->name.rfind("default_", 0), 0u) << w->name << " must name the default queue";
}

// s unlocked slots below the maximum show s + 1 buttons, the last one locked with the next price;
// with every slot unlocked exactly s buttons and none locked.
TEST_F(ProductionWindowTest, SlotButtonsShowTheQueueAndTheNextLockedSlot) {
    BaseProductionBehaviour* mill = Building("production_feed_mill", 10001);
    // The building starts with two slots. With none unlocked, 2 + 1 locked = 3 buttons at 5
    // rubies; with one, 3 + 1 = 4 buttons at 10; with all three, 5 buttons and nothing left to
    // sell.
    const struct {
        int unlocked;
        int shown;
        int lockedPrice;  // -1: no locked button
    } cases[] = {{0, 3, 5}, {1, 4, 10}, {3, 5, -1}};
    for (const auto& c : cases) {
        // The level of the upgradable component is the number of extra slots unlocked. Handing the
        // same building to the window again makes it read the new count.
        mill->upgradableBehaviour->SetLvl(c.unlocked);
        window->SetBaseProductionBehaviour(mill);
        int shown = 0;
        for (int n = 0; n < window->slotCount(); ++n) {
            if (!Shown(Slot(n))) continue;
            ++shown;
            // The locked button comes right after the usable ones, at index 2 + unlocked. With all
            // three unlocked that index is 5, whose button is hidden, so no shown button may be
            // locked.
            EXPECT_EQ(Slot(n)->isLocked(), n == 2 + c.unlocked) << c.unlocked << " slot " << n;
        }
        EXPECT_EQ(shown, c.shown) << c.unlocked;
        if (c.lockedPrice >= 0) {
            ProductionElementUIBehaviour2* locked = Slot(2 + c.unlocked);
            EXPECT_EQ(locked->price(), Item("ruby", c.lockedPrice));
            EXPECT_EQ(Text(locked->buttonText), std::to_string(c.lockedPrice));
            EXPECT_TRUE(locked->button()->gameObject()->activeSelf());
        }
        EXPECT_FALSE(Slot(0)->button()->gameObject()->activeSelf()) << "an empty slot offers nothing to pay";
    }
}

// The unlock price is the first item of the next slot's price list: a slot priced in coins takes
// coins, not that many rubies.
TEST_F(ProductionWindowTest, UnlockingASlotTakesTheFirstItemOfItsPriceWhateverItIs) {
    // The first price list names two items, which shows that the second one, the ruby, is neither
    // asked for nor taken.
    BaseProductionBehaviour* mill = Building("production_feed_mill", 10001, 0,
                                             {{Item("coins", 40), Item("ruby", 1)}, {Item("ruby", 10)}});
    window->SetBaseProductionBehaviour(mill);
    ProductionElementUIBehaviour2* locked = Slot(2);
    ASSERT_TRUE(locked->isLocked());
    EXPECT_EQ(locked->price(), Item("coins", 40));
    locked->button()->onClick.Invoke();
    // 100 coins less the 40 of the price.
    EXPECT_EQ(profile->coins, 60);
    EXPECT_EQ(profile->rubies, 25) << "no rubies are taken for a coin price";
    EXPECT_EQ(mill->slots(), 3);
    EXPECT_EQ(Commands(), std::vector<std::string>{"Crafting/unlock_slot"});
    EXPECT_EQ(profile->lastRubyRequestId, 0) << "a coin price is no ruby spend";
    EXPECT_TRUE(Shown(Slot(3))) << "the next slot is offered";
    EXPECT_EQ(Slot(3)->price(), Item("ruby", 10));

    Slot(3)->button()->onClick.Invoke();
    // 25 - 10 = 15. This building has two price lists, so the second unlock brings it to its
    // maximum of four slots, and the button at index 4 has nothing to offer.
    EXPECT_EQ(profile->rubies, 15);
    EXPECT_EQ(profile->lastRubyRequestId, www->lastRequestId) << "the ruby unlock is a ruby spend";
    EXPECT_FALSE(Shown(Slot(4))) << "every slot is unlocked: no locked button";

    // Short of the price: nothing is sent, the window hides.
    mill->upgradableBehaviour->SetLvl(0);
    // The 60 coins left after the first unlock are taken away, so the 40-coin price cannot be met.
    // Setting the level back to 0 has put that slot up for sale again.
    profile->TakeItem("coins", 60);
    window->SetBaseProductionBehaviour(mill);
    Slot(2)->button()->onClick.Invoke();
    // The two commands are the earlier unlocks; the refused click adds none.
    EXPECT_EQ(Commands().size(), 2u);
    EXPECT_EQ(mill->slots(), 2);
}

TEST_F(ProductionWindowTest, TheHeadProductsSpeedUpIsPaidAndFreeDuringATutorial) {
    BaseProductionBehaviour* mill = Building("production_feed_mill", 10001);
    // Four eggs and two milk are exactly two rounds of chicken feed, at two eggs and one milk
    // each.
    profile->AddItem("material_egg", 4);
    profile->AddItem("material_milk", 2);
    window->SetBaseProductionBehaviour(mill);
    mill->PlaceProduct("recipe_chicken_feed", false);
    mill->PlaceProduct("recipe_chicken_feed", false);
    ASSERT_TRUE(Slot(0)->hasTimer());
    EXPECT_FALSE(Slot(1)->hasTimer()) << "only the product in production counts down";
    EXPECT_EQ(Slot(0)->rubies(), 2);
    tutorial->m_IsTutorial = true;
    // The price on the button is worked out when the slots are refreshed, so a change of the
    // tutorial flag shows only after this call.
    window->RefreshSlots();
    EXPECT_EQ(Slot(0)->rubies(), 0) << "a tutorial's speed-up is free";
    http.ClearRequests();
    Slot(0)->button()->onClick.Invoke();
    EXPECT_EQ(profile->rubies, 25);
    ASSERT_FALSE(Commands().empty());
    // Free of charge does not mean local: the speed-up is still sent to the server.
    EXPECT_EQ(Commands().front(), "Crafting/speedup_recipe");
    tutorial->m_IsTutorial = false;
    window->RefreshSlots();
    // The free speed-up finished the first product, so the second moved to the head of the queue
    // and slot 0 now sells its time at the recipe's normal price.
    EXPECT_EQ(Slot(0)->rubies(), 2) << "the second product is now in production";
    Slot(0)->button()->onClick.Invoke();
    EXPECT_EQ(profile->rubies, 23);
}

TEST_F(ProductionWindowTest, TheShownTimeTakesTheOwnedTimeFlagTruncatedAndALockedRecipeItsLevel) {
    // The improvement values and the list of owned upgrades are static, shared by all production
    // buildings. The owned list is keyed by the server's name "building_feedmill", the same name
    // the mill's UpgradeInfo is given below.
    ProductionUpgrades::InitStaticValues(
        engine::JsonNode::Parse(R"({"production_upgrades_improves": {"time": "10%"}})"));
    BaseProductionBehaviour::jsonUpgradedList =
        engine::JsonNode::Parse(R"({"building_feedmill": {"time": 1}})");
    BaseProductionBehaviour* mill = Building("production_feed_mill", 10001);
    mill->SetUpgradeInfo(std::make_shared<UpgradeInfo>(
        "building_feedmill", engine::JsonNode::Parse(R"({"flag_yellow": 3, "flag_blue": 5})")));
    profile->SetLevel(4);
    window->SetBaseProductionBehaviour(mill);
    // The owned flag takes 10% off: 300 s becomes 270 s, and 7 s becomes 6.3 s, which is cut to 6.
    // The short recipe is there to tell cutting from leaving the fraction in.
    const struct {
        const char* recipe;
        double seconds;
    } cases[] = {{"recipe_chicken_feed", 270}, {"recipe_cow_feed", 6}};
    for (const auto& c : cases) {
        window->SetProduct(*main->tables().products_info.Find(c.recipe));
        // The expected text is made with MainManager's formatter, so what is tested is the number
        // of seconds and not the wording.
        EXPECT_EQ(Text(window->descText), MainManager::SecondsAuto2MaxNoLeadingZeroes(c.seconds)) << c.recipe;
    }
    // The mill's record offers a yellow and a blue flag, but only Time is owned, so just the blue
    // one lights up.
    EXPECT_TRUE(window->flagBlue->gameObject()->activeSelf()) << "the owned Time flag is marked";
    EXPECT_FALSE(window->flagYellow->gameObject()->activeSelf());
    // Back below level 4, the same line of the window shows the level the recipe needs in place of
    // its production time.
    profile->SetLevel(2);
    window->SetProduct(*main->tables().products_info.Find("recipe_cow_feed"));
    EXPECT_EQ(Text(window->descText), UIText("PRODUCTION_WINDOW_LEVEL_TEXT", 4));
    EXPECT_FALSE(window->hasLvl());
}

TEST_F(ProductionWindowTest, TheOpeningSelectsTheSearchedRecipeElseTheRememberedOneAndClearsTheSearch) {
    BaseProductionBehaviour* mill = Building("production_feed_mill", 10001);
    // The remembered number is an index into the building's recipe list, so 1 means cow feed.
    mill->uiProductNumber = 1;
    window->search_name_id = "recipe_bread";  // the bakery's, not the mill's
    window->SetBaseProductionBehaviour(mill);
    ASSERT_TRUE(window->product());
    // Cow feed needs level 4 and the player has level 2: a locked recipe can still be the selected
    // one.
    EXPECT_EQ(window->product()->name_id, "recipe_cow_feed");
    // The search is used up by one opening even when it names a recipe this building does not
    // have; otherwise it would decide a later opening of another building.
    EXPECT_FALSE(window->search_name_id);
    EXPECT_EQ(window->mainScrollRectNameIds,
              (std::vector<std::string>{"recipe_chicken_feed", "recipe_cow_feed"}));

    // Taking the building away first makes the next call a fresh opening, in which the recipe is
    // chosen anew.
    window->SetBaseProductionBehaviour(nullptr);
    window->search_name_id = "recipe_chicken_feed";
    window->SetBaseProductionBehaviour(mill);
    EXPECT_EQ(window->product()->name_id, "recipe_chicken_feed");
    // A recipe found by the search also becomes the remembered one, replacing the 1 set above.
    EXPECT_EQ(mill->uiProductNumber, 0);
    EXPECT_FALSE(window->flagYellow->gameObject()->activeSelf()) << "no upgrade record: no flags";

    mill->uiProductNumber = 9;  // more than the kind has now
    window->SetBaseProductionBehaviour(nullptr);
    window->SetBaseProductionBehaviour(mill);
    // A remembered number past the end of the list falls back to the first recipe instead of
    // reading outside it.
    EXPECT_EQ(window->product()->name_id, "recipe_chicken_feed");
}

// The buildings are created from left to right, so their order in the registry and their order on
// the map agree. The walk starts at the last one: forward wraps to the first, back wraps to the
// last again, and one more step back reaches the middle.
TEST_F(ProductionWindowTest, MoveWalksTheFarmsProductionBuildingsAndWrapsAtBothEnds) {
    BaseProductionBehaviour* a = Building("production_feed_mill", 10001, -5);
    BaseProductionBehaviour* b = Building("production_bakery", 10002, 0);
    BaseProductionBehaviour* c = Building("production_feed_mill", 10003, 5);
    window->SetBaseProductionBehaviour(c);
    window->Move(true);
    EXPECT_EQ(window->baseProductionBehaviour(), a);
    window->Move(false);
    EXPECT_EQ(window->baseProductionBehaviour(), c);
    window->Move(false);
    EXPECT_EQ(window->baseProductionBehaviour(), b);
    // Moving to another building also rebuilds the recipe list, here the bakery's single recipe.
    EXPECT_EQ(window->mainScrollRectNameIds, std::vector<std::string>{"recipe_bread"});
}

TEST_F(ProductionWindowTest, AFourIngredientRecipeKeepsThePanelWhereItWasAndFewerLiftIt) {
    // The lift has to be set before the building is handed over, since the panel is placed when a
    // recipe is shown.
    window->productsOffsetY = 30;
    BaseProductionBehaviour* bakery = Building("production_bakery", 10002);
    window->SetBaseProductionBehaviour(bakery);
    ASSERT_NE(window->productsPanel(), nullptr);
    const engine::Vector2 home = window->productsPanelDefaultPosition();
    // Bread is the bakery's only recipe and fills all four cells, so the panel stays at its
    // default position.
    EXPECT_EQ(window->productsPanel()->anchoredPosition(), home);
    EXPECT_TRUE(window->GetElementByNumber(3)->gameObject()->activeSelf());
    window->SetProduct(*main->tables().products_info.Find("recipe_chicken_feed"));
    // Chicken feed has two ingredients, so the panel moves up by the full offset of 30 from its
    // default position, and the cells from index 2 on are empty.
    EXPECT_EQ(window->productsPanel()->anchoredPosition(), (home + engine::Vector2{0, 30}));
    EXPECT_FALSE(window->GetElementByNumber(2)->gameObject()->activeSelf())
        << "a cell without ingredient hides";
}

// Adds a shown window with an open feed mill, and drives it with pointer events through the input
// system instead of calling its handlers. Drag() is the whole gesture, including the arrival of
// the flying goods that follows an accepted drop.
class ProductionDropTest : public ProductionWindowTest {
protected:
    void SetUp() override {
        ProductionWindowTest::SetUp();
        mill = Building("production_feed_mill", 10001);
        window->baseUI->Show();
        window->SetBaseProductionBehaviour(mill);
        // Twenty frames of 0.05 s give the opening one second of game time before a test reads
        // positions from the window.
        Frames(20);
    }
    static void Frames(int n) { engine::FrameLoop::RunFrames(n, 0.05f); }
    engine::Vector2 ScreenOf(const engine::Component* c) const {
        const engine::Vector3 p = c->transform()->position();
        return {p.x, p.y};
    }
    // Drags the first ingredient cell to the drop area (or a point beside the window) and lets go.
    void Drag(bool ontoDropArea) {
        DragDropElementUIBehaviour* cell = window->GetDragByNumber(0);
        const engine::Vector2 from = ScreenOf(cell);
        const engine::Vector2 to =
            ontoDropArea ? ScreenOf(cell->dropArea.Get()) : engine::Vector2{from.x, from.y + 300};
        // Flights already under way are counted first, so that only those started by this drop are
        // landed below.
        const std::size_t before = hud->flights.size();
        engine::Input::PointerDown(0, from);
        Frames(1);
        // The pointer travels in eight equal steps with a frame after each, so the drag is seen as
        // a movement. The last step, 8/8, ends exactly on the target before the release.
        for (int i = 1; i <= 8; ++i) {
            engine::Input::PointerMove(0, from + (to - from) * (static_cast<float>(i) / 8));
            Frames(1);
        }
        engine::Input::PointerUp(0, to);
        Frames(10);
        // The scene's HUD has no panel and makes no icons: the first cell's flight lands here.
        std::vector<std::function<void()>> arrivals;
        // Each callback is moved out of its flight, leaving an empty one behind, so it cannot run
        // a second time. They are run after the loop because an arrival may start new flights and
        // change the list being walked.
        for (std::size_t i = before; i < hud->flights.size(); ++i)
            if (hud->flights[i].callback) arrivals.push_back(std::exchange(hud->flights[i].callback, {}));
        for (const auto& arrived : arrivals) arrived();
        Frames(1);
    }
    BaseProductionBehaviour* mill = nullptr;
};

TEST_F(ProductionDropTest, ADropOnTheQueueStartsTheRecipeAndEveryRefusedDropSpendsNothing) {
    // Missing milk: refused.
    profile->AddItem("material_egg", 2);
    // The window compares the recipe with the stock when it is refreshed. The two eggs are enough,
    // the milk is missing, so the missing panel takes the place of the arrow.
    window->RefreshProduct();
    EXPECT_TRUE(window->missingPanel->activeSelf());
    EXPECT_FALSE(window->arrow->activeSelf());
    Drag(true);
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(mill->productBehaviours.empty());

    profile->AddItem("material_milk", 1);
    window->RefreshProduct();
    EXPECT_FALSE(window->missingPanel->activeSelf());
    EXPECT_TRUE(window->arrow->activeSelf());
    Drag(false);  // let go beside the queue
    EXPECT_TRUE(Commands().empty());

    Drag(true);
    EXPECT_EQ(Commands(), std::vector<std::string>{"Crafting/add_to_queue"});
    ASSERT_EQ(mill->productBehaviours.size(), 1u);
    // One round used up exactly what the player had: two eggs and one milk.
    EXPECT_EQ(profile->ItemCount("material_egg"), 0);
    EXPECT_EQ(profile->ItemCount("material_milk"), 0);
    // The start of the recipe is complete once the flight has landed; the window must then be
    // ready for the next drop.
    EXPECT_FALSE(window->isPlacing());
    EXPECT_TRUE(Slot(0)->hasTimer());
    EXPECT_NE(http.Requests().back().url.find("recipe_sname=recipe_chicken_feed"), std::string::npos);

    // A full queue: the drop is refused with the fly-up and nothing is spent.
    profile->AddItem("material_egg", 4);
    profile->AddItem("material_milk", 2);
    // This fills the second and last slot and uses two eggs and one milk. As much again remains,
    // enough for another round, so the refusal that follows can come only from the full queue.
    mill->PlaceProduct("recipe_chicken_feed", false);
    http.ClearRequests();
    window->RefreshProduct();
    Drag(true);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(profile->ItemCount("material_egg"), 2);
    EXPECT_FALSE(window->hasEmptySlot());
}

TEST_F(ProductionDropTest, BuyingTheMissingIngredientsPaysTheirRubiesAndQueuesAsABoughtStart) {
    profile->AddItem("material_egg", 1);  // one egg and the milk missing: 2 x 3 rubies
    window->RefreshProduct();
    EXPECT_EQ(window->rubies(), 6);
    EXPECT_EQ(Text(window->buyText), "6");
    window->rubyApproveBehaviour->button->onClick.Invoke();
    Frames(30);
    // 25 rubies less the 6 for one egg and one milk.
    EXPECT_EQ(profile->rubies, 19);
    // Purchase and start are one command; no separate "Crafting/add_to_queue" follows.
    EXPECT_EQ(Commands(), std::vector<std::string>{"Crafting/buy_and_start"});
    EXPECT_EQ(profile->lastRubyRequestId, www->lastRequestId);
    ASSERT_EQ(mill->productBehaviours.size(), 1u);
    EXPECT_EQ(profile->ItemCount("material_egg"), 0) << "the bought goods went into the recipe";
    EXPECT_FALSE(window->isPlacing());

    // Too few rubies: nothing is bought or sent and the window hides.
    profile->TakeItem("ruby", 19);
    // The stock is empty now, so the full recipe is missing: three goods at 3 rubies each, 9 in
    // all, against a balance of 0.
    window->RefreshProduct();
    http.ClearRequests();
    window->rubyApproveBehaviour->button->onClick.Invoke();
    Frames(5);
    EXPECT_TRUE(Commands().empty());
    // The queue still has a free slot, so it is the lack of rubies that stops the start here.
    EXPECT_EQ(mill->productBehaviours.size(), 1u);
}

}  // namespace
}  // namespace farm
