/*
 * Drives the item cells of the UI through their public fields and button events, and reads back
 * texts, visibility and calls. The first group puts cells on a bare canvas and checks how a count
 * cell and a requirement cell present an item against the profile. The second puts cells under a
 * shown window, with a price table and recorded HTTP requests, and follows a purchase through
 * payment, the bank and the ruby confirmation. In both groups a cell is built inactive and gets
 * its parts first, and SetItem then shows it. Fields such as colorFill, split, show and instant
 * are set before the SetItem that is to use them.
 */
#include "game/ui/item_elements.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/progression/tutorial_manager.h"
#include "tests/game/ui/widget_fixture.h"

namespace {

using farm::ItemCountElementUIBehaviour;
using farm::ItemProgressElementUIBehaviour;
using farm::records::Item;

// Fixture for cells that need no window. It supplies the profile, where held amounts and the level
// come from, and the tutorial manager, which records the names that help was shown for.
class ItemElementsTest : public WidgetTest {
protected:
    // The base fixture comes first, then the managers and the canvas, so a cell made by a test
    // finds them in place.
    void SetUp() override {
        WidgetTest::SetUp();
        profile = engine::GameObject::Create("Profile")->AddComponent<farm::ProfileManager>();
        tutorial = engine::GameObject::Create("Tutorial")->AddComponent<farm::TutorialManager>();
        canvas = MakeCanvas();
    }
    // A requirement cell built inactive, so that its wiring runs when it is first shown.
    ItemProgressElementUIBehaviour* MakeProgress() {
        engine::RectTransform* root = MakeRect(canvas, "cell", {120, 160});
        // Switched off before the component is added: an active object would be wired while the
        // pointers below are still empty.
        root->gameObject()->SetActive(false);
        auto* c = root->gameObject()->AddComponent<ItemProgressElementUIBehaviour>();
        c->itemImage = MakeRect(root, "icon")->gameObject()->AddComponent<engine::Image>();
        c->countText = MakeRect(root, "count")->gameObject()->AddComponent<engine::Text>();
        c->mark = MakeRect(root, "mark")->gameObject();
        c->buyButton = MakeRect(root, "buy")->gameObject()->AddComponent<engine::Button>();
        c->useButton = MakeRect(root, "use")->gameObject()->AddComponent<engine::Button>();
        c->itemButton = MakeRect(root, "item")->gameObject()->AddComponent<engine::Button>();
        return c;
    }
    // Raw pointers to objects created anew in SetUp; the test reads them and does not delete them.
    farm::ProfileManager* profile = nullptr;
    farm::TutorialManager* tutorial = nullptr;
    engine::RectTransform* canvas = nullptr;
};

TEST_F(ItemElementsTest, MissingRequirementShowsHaveOverNeedAndTheBuyButton) {
    profile->AddItem("green_token", 3);
    ItemProgressElementUIBehaviour* c = MakeProgress();
    c->colorFill = ItemProgressElementUIBehaviour::ColorFill::Missing;
    // Three held against five needed. SetItem composes the text, works out the shortage and picks
    // the button in one call.
    c->SetItem(Item("green_token", 5));
    // With Missing only the held number is coloured; the slash and the needed number stay outside
    // the tag.
    EXPECT_EQ(c->countText->text(), "<color=red>3</color>/5");
    ASSERT_TRUE(c->needItem.has_value());
    EXPECT_EQ(c->needItem->name_id, "green_token");
    // needItem carries the shortage and not the whole requirement: 5 - 3 = 2.
    EXPECT_EQ(c->needItem->count, 2);
    EXPECT_TRUE(c->buyButton->gameObject()->activeSelf());
    EXPECT_FALSE(c->useButton->gameObject()->activeSelf());
    EXPECT_FALSE(c->mark->activeSelf());
    // The cell was built inactive, so SetItem itself must have switched it on.
    EXPECT_TRUE(c->gameObject()->activeSelf());
}

TEST_F(ItemElementsTest, MetRequirementShowsTheMarkAndTheUseButton) {
    profile->AddItem("green_token", 7);
    ItemProgressElementUIBehaviour* c = MakeProgress();
    // Full puts the colour tag around the whole text once the requirement is met, unlike Missing
    // above.
    c->colorFill = ItemProgressElementUIBehaviour::ColorFill::Full;
    c->SetItem(Item("green_token", 5));
    EXPECT_EQ(c->countText->text(), "<color=lime>7/5</color>");
    // Seven held cover the five needed, so no shortage is stored, and the buy button has nothing
    // to offer.
    EXPECT_FALSE(c->needItem.has_value());
    EXPECT_TRUE(c->mark->activeSelf());
    EXPECT_TRUE(c->useButton->gameObject()->activeSelf());
    EXPECT_FALSE(c->buyButton->gameObject()->activeSelf());
    // An absent item hides the whole cell, not just its parts.
    c->SetItem(std::nullopt);
    EXPECT_FALSE(c->gameObject()->activeSelf());
}

TEST_F(ItemElementsTest, LevelRequirementAndLongTextsBreakAfterTheSlash) {
    // For the name "lvl" the held number is the profile's level, so no item is added for the first
    // half of this test.
    profile->SetLevel(10);
    ItemProgressElementUIBehaviour* c = MakeProgress();
    // Asks for guidance, so that the refusal checked below comes from the item's name and not from
    // this switch being off.
    c->show = true;
    c->SetItem(Item("lvl", 12));
    // No colour tag appears although 10 is less than 12, because colorFill was left at its
    // default.
    EXPECT_EQ(c->countText->text(), "10/12");
    EXPECT_FALSE(c->canShow());  // a level is never guided to
    profile->AddItem("green_token", 12000);
    c->split = true;
    c->SetItem(Item("green_token", 15000));
    // The expected numbers come from the same helper that the cell uses for grouping digits, so
    // the test checks the line break without fixing the separator.
    const std::string have = farm::MainManager::SplitBy3(12000), need = farm::MainManager::SplitBy3(15000);
    EXPECT_EQ(c->countText->text(), have + "/\n" + need);
}

TEST_F(ItemElementsTest, CurrenciesNeverGuideAndAHintPressIsNoTap) {
    // The streamed name tells which currency failed, as the loop shares one check.
    for (const char* name : {"coins", "ruby", "envelop"}) EXPECT_FALSE(farm::CanGuideTo(name)) << name;
    EXPECT_TRUE(farm::CanGuideTo("decoration_bench"));
    engine::RectTransform* root = MakeRect(canvas, "cell");
    root->gameObject()->SetActive(false);
    auto* cell = root->gameObject()->AddComponent<ItemCountElementUIBehaviour>();
    cell->itemImage = MakeRect(root, "icon")->gameObject()->AddComponent<engine::Image>();
    cell->countText = MakeRect(root, "count")->gameObject()->AddComponent<engine::Text>();
    cell->itemButton = MakeRect(root, "item")->gameObject()->AddComponent<engine::Button>();
    // Guidance needs both this switch and a name that CanGuideTo accepts: the ruby below fails on
    // the second condition, the bench passes both.
    cell->show = true;
    cell->SetItem(Item("ruby", 30));
    EXPECT_FALSE(cell->canShow());
    EXPECT_EQ(cell->countText->text(), farm::MainManager::AddX(30));
    // Switches the count's format from AddX to AddPlus. It takes effect at the next SetItem, which
    // composes the text again.
    cell->plusses = true;
    cell->SetItem(Item("decoration_bench", 2));
    EXPECT_EQ(cell->countText->text(), farm::MainManager::AddPlus(2));
    EXPECT_TRUE(cell->canShow());
    int clicks = 0;
    cell->OnClick = [&] { ++clicks; };
    // Stands for the long press that opens the tooltip. It leaves a mark which makes the cell
    // swallow the next click.
    cell->OnHintShowHandler();
    cell->itemButton->onClick.Invoke();  // the release of the press that showed the tooltip
    EXPECT_EQ(clicks, 0);
    // The swallowed click must reach neither OnClick nor the tutorial's help.
    EXPECT_TRUE(tutorial->helpShownFor.empty());
    // The mark is used up by one click, so this second one counts as a real tap.
    cell->itemButton->onClick.Invoke();
    EXPECT_EQ(clicks, 1);
    // Exactly one entry: the help came from the second click alone.
    EXPECT_EQ(tutorial->helpShownFor, (std::vector<std::string>{"decoration_bench"}));
}

}  // namespace

// --- cells inside windows: buying, the ruby confirmation and the icons -------------------------------

#include "engine/assets/template.h"
#include "engine/core/scene.h"
#include "game/core/catalogue.h"
#include "game/core/localization_manager.h"
#include "game/core/store_manager.h"
#include "game/net/www_manager.h"
#include "game/records/records.h"
#include "game/shop/bank_manager.h"
#include "game/shop/bank_ui_behaviour.h"
#include "game/ui/count_ui_behaviour.h"
#include "game/ui/ruby_approve_behaviour.h"
#include "game/ui/widget_template_types.h"
#include "game/ui/window_template_types.h"
#include "window_fixture.h"

namespace {

using farm::ItemCountElementUIBehaviour;
using farm::ItemProgressElementUIBehaviour;
using farm::records::Item;

// Fixture for cells inside an open window. It is needed because a purchase closes the current
// window, may open the bank and sends a request, none of which a bare canvas can show.
class ItemCellWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        profile = managers->AddComponent<farm::ProfileManager>();
        store = managers->AddComponent<farm::StoreManager>();
        bankManager = managers->AddComponent<farm::BankManager>();
        // The instant price is 3 rubies for one green_token. The sums in the tests below rest on
        // it: two tokens cost 6, four cost 12.
        main->tables().currency_instant.Add("green_token", {Item("ruby", 3)});
        // A fixed clock keeps the requests independent of the time at which the test runs.
        farm::WWWManager::core.currentTime = [] { return 1700000000123.0; };
        bank = engine::GameObject::Create("bank")->AddComponent<farm::BankUIBehaviour>();
        // The bank is handed to the UI manager before the windows are initialized, and its
        // shownFor list then tells which item it was opened for.
        ui->bankUI = bank;
        MakeWindow("default_shop");
        InitializeWindows();
        ui->Show("default_shop");
        // Waits for the show transition to end, so that a later isHiding can only come from the
        // purchase.
        FramesUntil([&] { return ui->GetBaseUI("default_shop")->isInteractable(); });
    }
    engine::Button* MakeButton(engine::RectTransform* parent, const std::string& name) {
        return engine::CreateUIRect(name, parent)->gameObject()->AddComponent<engine::Button>();
    }
    // A cell under the shown window, built inactive so that its wiring runs when it is shown.
    template <class Cell>
    Cell* MakeCell(bool withConfirmation) {
        engine::RectTransform* root =
            engine::CreateUIRect("cell", ui->GetBaseUI("default_shop")->rectTransform());
        root->gameObject()->SetActive(false);
        auto* c = root->gameObject()->AddComponent<Cell>();
        c->itemImage = engine::CreateUIRect("icon", root)->gameObject()->AddComponent<engine::Image>();
        c->buyText = engine::CreateUIRect("price", root)->gameObject()->AddComponent<engine::Text>();
        c->buyButton = MakeButton(root, "buy");
        // The confirmation component sits on the cell's own object while its button is a separate
        // child. A test can point that button elsewhere before the first SetItem.
        if (withConfirmation) {
            auto* approve = root->gameObject()->AddComponent<farm::RubyApproveBehaviour>();
            approve->button = MakeButton(root, "buyRubies");
            c->rubyApproveBehaviour = approve;
        }
        return c;
    }
    // The purchases sent (a first token also uploads the client state, which is not counted).
    int SentBuys() const {
        // Counts by a piece of the URL, in its encoded form, so that other requests recorded by
        // the fixture do not disturb the sum.
        int n = 0;
        for (const engine::HttpRequest& r : http.Requests())
            n += r.url.find("url_path=Material%2Fbuy_tokens") != std::string::npos ? 1 : 0;
        return n;
    }
    farm::ProfileManager* profile = nullptr;
    farm::StoreManager* store = nullptr;
    farm::BankManager* bankManager = nullptr;
    farm::BankUIBehaviour* bank = nullptr;
};

TEST_F(ItemCellWindowTest, AnInstantBuyPaysOrOpensTheBankAndClosesTheCurrentWindowEitherWay) {
    for (bool affordable : {true, false}) {
        SCOPED_TRACE(affordable ? "affordable" : "too few rubies");
        // Each pass needs a fresh scene, since a purchase leaves a closing window, spent rubies
        // and sent requests behind. The framework has already run SetUp once and will run TearDown
        // after the last pass, so the pair is called in this order to stay balanced.
        TearDown();
        SetUp();
        // The price is 6: ten rubies cover it and leave 4, five are one short and must stay
        // untouched.
        profile->AddItem("ruby", affordable ? 10 : 5);
        auto* cell = MakeCell<ItemCountElementUIBehaviour>(false);
        cell->instant = true;
        int bought = 0;
        cell->OnBuy = [&] { ++bought; };
        cell->SetItem(Item("green_token", 2));
        // Two tokens at 3 rubies each. An instant cell prices the whole amount, whatever the
        // profile already holds.
        EXPECT_EQ(cell->rubies(), 6);
        EXPECT_EQ(cell->buyText->text(), "6");
        cell->buyButton->onClick.Invoke();
        // OnBuy reports a completed purchase, so it stays silent when the bank opens instead.
        EXPECT_EQ(bought, affordable ? 1 : 0);
        EXPECT_EQ(profile->ItemCount("ruby"), affordable ? 4 : 5);
        EXPECT_EQ(profile->ItemCount("green_token"), affordable ? 2 : 0);
        EXPECT_EQ(SentBuys(), affordable ? 1 : 0);
        // The id becomes non-zero only when rubies are really spent.
        EXPECT_EQ(profile->lastRubyRequestId != 0, affordable);
        EXPECT_EQ(bank->shownFor, affordable ? std::vector<std::string>{} : std::vector<std::string>{"ruby"});
        // The curtain is held only on the way to the bank, where another window follows the
        // closing one.
        EXPECT_EQ(farm::MainManager::block_curtain_hide, !affordable);
        EXPECT_TRUE(ui->GetBaseUI("default_shop")->isHiding());
    }
}

TEST_F(ItemCellWindowTest, TheRubyConfirmationBuysOnlyOnItsSecondTapWhileTheSettingIsOn) {
    // Enough for both passes, which spend 12 rubies each.
    profile->AddItem("ruby", 100);
    profile->AddItem("green_token", 1);
    for (bool approve : {true, false}) {
        SCOPED_TRACE(approve ? "confirmation on" : "confirmation off");
        main->myUserInfo.ruby_approve = approve;
        auto* cell = MakeCell<ItemProgressElementUIBehaviour>(true);
        int bought = 0;
        cell->OnBuy = [&] { ++bought; };
        // One token is held, so four are missing and the price is 4 * 3 = 12, not the 15 of the
        // whole requirement.
        cell->SetItem(Item("green_token", 5));
        engine::Button* confirm = cell->rubyApproveBehaviour->button.Get();
        EXPECT_TRUE(confirm->gameObject()->activeSelf());
        EXPECT_EQ(cell->rubyCount(), 12);
        // With the setting on, this tap only arms the confirmation; with it off, the same tap buys
        // at once.
        confirm->onClick.Invoke();
        EXPECT_EQ(bought, approve ? 0 : 1);
        EXPECT_EQ(cell->rubyApproveBehaviour->isArmed(), approve);
        if (approve) {
            confirm->onClick.Invoke();
            EXPECT_EQ(bought, 1);
            // The purchase disarms it, so a further tap would have to start from the first step
            // again.
            EXPECT_FALSE(cell->rubyApproveBehaviour->isArmed());
        }
        EXPECT_EQ(profile->ItemCount("green_token"), 5);
        // Met now: the buy buttons hide; the switch of the whole cell covers the confirmation too.
        EXPECT_FALSE(confirm->gameObject()->activeSelf());
        cell->SetActive(true);
        EXPECT_TRUE(confirm->gameObject()->activeSelf());
        cell->SetActive(false);
        EXPECT_FALSE(confirm->gameObject()->activeSelf());
        // Back from five tokens to one, so the next pass misses four again and meets the same
        // price.
        profile->TakeItem("green_token", 4);
    }
}

TEST_F(ItemCellWindowTest, TheFirstTapRaisesTheConfirmationTextWhichTheSecondTapRemoves) {
    // The template below names its components by type, so these types must be known before it is
    // turned into objects.
    farm::RegisterWindowTemplateTypes();
    farm::RegisterWidgetTemplateTypes();
    main->myUserInfo.ruby_approve = true;
    // The list is static and outlives a test, so entries left by an earlier one are dropped first.
    farm::FlyingTextBehaviour::flyings.clear();
    auto* cell = MakeCell<ItemProgressElementUIBehaviour>(true);
    farm::RubyApproveBehaviour* approve = cell->rubyApproveBehaviour.Get();
    approve->flyingTextTemplate = engine::Template::Parse(
        R"({"name": "approve_text", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"fontSize": 30}},
            {"type": "FlyingTextBehaviour", "fields": {"textUI": ".", "time": 5}}]})");
    ASSERT_TRUE(approve->flyingTextTemplate);
    cell->SetItem(Item("green_token", 5));
    int firstTaps = 0;
    // Called after SetItem, because showing the cell gives the confirmation its own callbacks. The
    // purchase is replaced by an empty action, and the third callback counts first taps.
    approve->Initialize([] {}, {}, [&] { ++firstTaps; });
    approve->button->onClick.Invoke();
    EXPECT_EQ(firstTaps, 1);
    // Flying texts are listed by the instance id of the button's object, which lets the second tap
    // find the text that the first one raised.
    const std::int64_t owner = approve->button->gameObject()->GetInstanceID();
    EXPECT_EQ(farm::FlyingTextBehaviour::flyings, std::vector<std::int64_t>{owner});
    // The search starts at the button's parent, since the text is placed there and not inside the
    // button.
    auto* text = approve->button->transform()
                     ->parent()
                     ->gameObject()
                     ->GetComponentInChildren<farm::FlyingTextBehaviour>();
    ASSERT_NE(text, nullptr);
    // No translation is loaded in this scene, so the text falls back to the placeholder for the
    // missing key.
    EXPECT_EQ(text->textUI->text(), farm::LocalizationManager::MissingText("RUBY_APPROVE_TEXT"));
    // The size comes from the template, which shows that the text was built from it.
    EXPECT_EQ(text->textUI->fontSize(), 30);
    approve->button->onClick.Invoke();
    EXPECT_TRUE(farm::FlyingTextBehaviour::flyings.empty());
}

TEST_F(ItemCellWindowTest, AConfirmationOnTheBuyButtonItselfNeverBuysTwiceForOneTap) {
    profile->AddItem("ruby", 100);
    main->myUserInfo.ruby_approve = true;
    auto* cell = MakeCell<ItemCountElementUIBehaviour>(true);
    // Both roles share one button, so the plain buy and the confirmation could each react to a
    // tap. The sharing is set up before SetItem, while nothing is wired yet.
    cell->rubyApproveBehaviour->button = cell->buyButton;
    cell->instant = true;
    int bought = 0;
    cell->OnBuy = [&] { ++bought; };
    cell->SetItem(Item("green_token", 1));
    // The first tap may only arm. If the plain buy were wired too, bought would already be 1 here.
    cell->buyButton->onClick.Invoke();
    EXPECT_EQ(bought, 0);
    cell->buyButton->onClick.Invoke();
    EXPECT_EQ(bought, 1);
    // One token at 3 rubies leaves 97; a double purchase on the second tap would leave 94.
    EXPECT_EQ(profile->ItemCount("ruby"), 97);
}

TEST_F(ItemCellWindowTest, RubyPackIconsPacksAndTheFlightIcon) {
    // The position in this list gives the icon's number, counted from one: 1000 is third and so
    // gives ruby_3. For 1200 the distances are 1100, 700, 200 and 1300.
    bankManager->rubyPackCounts = {100, 500, 1000, 2500};
    auto* cell = MakeCell<ItemCountElementUIBehaviour>(false);
    cell->extendedRubiesIcons = true;
    struct Case {
        Item item;
        const char* icon;
    } const cases[] = {
        {Item("ruby", 1200), "ruby_3"},  // nearest to 1000
        {Item("ruby", 300), "ruby_1"},   // 100 and 500 tie: the first
        {Item("coins", 1200), "coins"},  // only rubies take a pack's icon
    };
    // One cell is reused for all rows, so an icon kept from the row before would show up as a
    // failure.
    for (const Case& c : cases) {
        cell->SetItem(c.item);
        EXPECT_EQ(cell->iconNameId(), c.icon) << c.item.name_id << " " << c.item.count;
    }
    // Without known packs there is no nearest one, and the plain ruby icon is used instead of an
    // index into an empty list.
    bankManager->rubyPackCounts.clear();
    cell->SetItem(Item("ruby", 1200));
    EXPECT_EQ(cell->iconNameId(), "ruby");

    farm::StoreManager::ResourcePack pack;
    pack.name_id = "pack_tokens_10";
    pack.resource = Item("green_token", 10);
    cell->SetResourcePack(pack);
    // The cell's name is the pack's, while its icon is that of the resource inside the pack.
    EXPECT_EQ(cell->nameId(), "pack_tokens_10");
    ASSERT_TRUE(cell->icon().has_value());
    EXPECT_EQ(cell->icon()->name_id, "green_token");
    // The icon also carries the rectangle of the cell's image, the place on screen where a flying
    // icon starts.
    EXPECT_EQ(cell->icon()->rectTransform.Get(), cell->itemImage->GetComponent<engine::RectTransform>());
    cell->SetItem(Item("green_token", 1));  // a reused cell forgets the pack
    EXPECT_EQ(cell->nameId(), "green_token");
    // Clearing the item must clear the icon as well, or a hidden cell would still offer one.
    cell->SetItem(std::nullopt);
    EXPECT_FALSE(cell->icon().has_value());
}

}  // namespace
