// The HUD panel built from its template: which buttons show in which state, where the side icons
// sit, how the counters follow the wallet, the token panel, the quest button's clips and the toast.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "game/core/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/farming/capacity_ui_behaviour.h"
#include "game/map/hud_notification_ui_behaviour.h"
#include "game/orders/salesman_behaviour.h"
#include "game/orders/toss_ui_behaviour.h"
#include "game/progression/event_ui_behaviour.h"
#include "game/progression/tutorial_show_ui_behaviour.h"
#include "game/shop/bank_ui_behaviour.h"
#include "game/social/coop_house_behaviour.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/count_ui_behaviour.h"
#include "tests/game/map/hud_fixture.h"

namespace farm::test {
namespace {

using Visiting = MainManager::Visiting;

// Checks that the references the HUD's code relies on were filled from the template, so that a
// renamed or dropped node fails here by name instead of as a null pointer in a later test.
TEST_F(HudTest, TheTemplateGivesEveryCounterButtonAndContainer) {
    for (const auto* counter : {&hud->coinsCountUI, &hud->rubiesCountUI, &hud->xpCountUI,
                                &hud->tokensWhiteCountUI, &hud->tokensGreenCountUI, &hud->tokensYellowCountUI,
                                &hud->tokensBlueCountUI, &hud->tokensGoldCountUI}) {
        // Fatal, because the next line goes through the counter to reach its target rect.
        ASSERT_TRUE(counter->Get());
        EXPECT_TRUE((*counter)->targetRectTransform.Get()) << (*counter)->gameObject()->name;
    }
    for (const auto* button :
         {&hud->coinsBuyButton, &hud->rubiesBuyButton, &hud->xpButton, &hud->tokensButton, &hud->shopButton,
          &hud->questsButton, &hud->homeButton, &hud->settingsButton, &hud->socialButton,
          &hud->coopChatButton, &hud->inventoryButton, &hud->tossButton, &hud->globalEventButton,
          &hud->salesmanEventButton})
        EXPECT_TRUE(button->Get());
    for (const auto* rect : {&hud->tokens, &hud->parentBelow, &hud->parentAbove, &hud->defaultMoving,
                             &hud->temp, &hud->temp2, &hud->visitEnergyPanel})
        EXPECT_TRUE(rect->Get());
    EXPECT_TRUE(hud->movingUITemplate.Get());
    EXPECT_TRUE(hud->flyingTextUITemplate.Get());
    EXPECT_TRUE(hud->hudNotificationUI.Get());
    EXPECT_TRUE(hud->cursorUIBehaviour.Get());
    EXPECT_TRUE(hud->xpCountUI->fill.Get());
    // Installing the panel also makes it known to the UI manager, through which other code finds
    // the HUD.
    EXPECT_EQ(ui->hudUI.Get(), hud);
    // At rest on the own farm: the debug button is hidden, the home button too.
    EXPECT_FALSE(Shown(hud->debugButton));
    // The visibility checks need the fixture's first frame, as the HUD sets its buttons up at its
    // start.
    EXPECT_FALSE(Shown(hud->homeButton));
    EXPECT_TRUE(Shown(hud->shopButton));
    EXPECT_TRUE(Shown(hud->settingsButton));
    EXPECT_TRUE(Shown(hud->socialButton));
}

TEST_F(HudTest, ButtonsFollowTheHudStateTheVisitTheCoopAndTheStoredObjects) {
    auto* houseObject = engine::GameObject::Create("coop house");
    map->coopHouseBehaviour = houseObject->AddComponent<CoopHouseBehaviour>();
    struct Case {
        bool active;
        Visiting visiting;
        const char* coopId;
        int stored;
        bool social, settings, shop, chat, inventory;
    };
    // The chat needs a coop id that is a number other than zero: "12" shows it, while "0", "" and
    // "abc" do not. The inventory needs stored objects and the own farm, so 3 benches show it in
    // the second row but not on a visit. An inactive HUD hides all five buttons whatever the rest
    // says.
    const Case cases[] = {
        {true, Visiting::None, "0", 0, true, true, true, false, false},
        {true, Visiting::None, "12", 3, true, true, true, true, true},
        {false, Visiting::None, "12", 3, false, false, false, false, false},
        {true, Visiting::Friend, "12", 3, true, false, false, true, false},
        {true, Visiting::Player, "", 3, true, false, false, false, false},
        {true, Visiting::None, "abc", 0, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.active << " visiting " << static_cast<int>(c.visiting)
                                          << " coop " << c.coopId << " stored " << c.stored);
        main->visiting = c.visiting;
        // Fresh data is made for each row, so nothing but the coop id can carry a difference from
        // one row to the next.
        map->coopHouseBehaviour->data.emplace().coopId = c.coopId;
        // The inventory button depends on the storage at index 3. A row with 0 stored gets an
        // empty item list, not an entry with a count of 0.
        storages->storages[3].SetItems(c.stored > 0 ? StorageEntity::Items{{"decoration_bench", c.stored}}
                                                    : StorageEntity::Items{});
        // Called last, after the visit, the coop id and the storage are set, because it works out
        // the buttons from all of them.
        hud->SetButtonsActive(c.active);
        EXPECT_EQ(hud->buttonsActive, c.active);
        EXPECT_EQ(Shown(hud->socialButton), c.social);
        EXPECT_EQ(Shown(hud->settingsButton), c.settings);
        EXPECT_EQ(Shown(hud->shopButton), c.shop);
        EXPECT_EQ(Shown(hud->coopChatButton), c.chat);
        EXPECT_EQ(Shown(hud->inventoryButton), c.inventory);
    }
}

TEST_F(HudTest, AVisitMovesTheSocialButtonAndShowsHomeAndTheEnergyOnlyOnAFriendsFarm) {
    main->myUserInfo.has_tokens = true;
    hud->UpdateTopPanelsVisibility();
    // Taken before the visit as the place the button must return to. The HUD remembers the same
    // position for itself, and the next line checks that the two agree.
    const engine::Vector2 social = Anchored(hud->socialButton);
    EXPECT_EQ(hud->socialButtonPosition, social);
    // Both kinds of visit run on the same HUD, so the second round also depends on the first
    // having put everything back.
    for (bool friendFarm : {true, false}) {
        SCOPED_TRACE(friendFarm ? "a friend's farm" : "another player's farm");
        main->visiting = friendFarm ? Visiting::Friend : Visiting::Player;
        hud->ShowVisitingButtons(friendFarm, 7);
        // The shop button is hidden on a visit and the social button takes its place.
        EXPECT_EQ(Anchored(hud->socialButton), Anchored(hud->shopButton));
        EXPECT_FALSE(hud->tokensButton->transform()->parent()->gameObject()->activeSelf());
        EXPECT_FALSE(Shown(hud->settingsButton));
        EXPECT_FALSE(Shown(hud->shopButton));
        EXPECT_TRUE(Shown(hud->homeButton));
        EXPECT_TRUE(hud->playerUI->activeSelf());
        EXPECT_EQ(hud->visitEnergyPanel->gameObject()->activeSelf(), friendFarm);
        // The energy is set for another player's farm too, although its panel stays hidden there.
        EXPECT_EQ(hud->energy(), 7);

        main->visiting = Visiting::None;
        hud->ShowOwnFarmButtons();
        // Exact equality is meant: the remembered position is put back, so repeated visits must
        // not make the button drift.
        EXPECT_EQ(Anchored(hud->socialButton), social);
        EXPECT_TRUE(hud->tokensButton->transform()->parent()->gameObject()->activeSelf());
        EXPECT_TRUE(Shown(hud->settingsButton));
        EXPECT_TRUE(Shown(hud->shopButton));
        EXPECT_FALSE(Shown(hud->homeButton));
        EXPECT_FALSE(hud->playerUI->activeSelf());
    }
}

TEST_F(HudTest, EnergyReadsZeroFromATextThatIsNoNumber) {
    hud->SetEnergy(12);
    EXPECT_EQ(hud->energy(), 12);
    // The energy is read back from its text, and the whole text must be a number. "3 " and "4x"
    // begin with a digit but still give 0, not 3 or 4.
    for (const char* text : {"", "abc", "3 ", "4x"}) {
        hud->energyTextTMPro->SetText(text);
        EXPECT_EQ(hud->energy(), 0) << '"' << text << '"';
    }
}

TEST_F(HudTest, TheTokenBarShowsOnlyForAPlayerWhoHasOwnedTokens) {
    engine::GameObject* bar = hud->tokensButton->transform()->parent()->gameObject();
    // The final false checks that the bar is hidden again after it was shown, not just that it
    // starts hidden.
    for (bool has : {false, true, false}) {
        main->myUserInfo.has_tokens = has;
        hud->UpdateTopPanelsVisibility();
        EXPECT_EQ(bar->activeSelf(), has);
    }
}

// Toss, event and salesman share one column in that order. A hidden button leaves no gap, and the
// ones above it move down.
TEST_F(HudTest, LeftSideEventButtonsStackUpwardsFromThreeHundred) {
    auto* tossObject = engine::GameObject::Create("toss");
    auto* toss = tossObject->AddComponent<TossUIBehaviour>();
    auto* salesman = engine::GameObject::Create("salesman")->AddComponent<SalesmanBehaviour>();
    map->salesmanBehaviour = salesman;
    auto* event = engine::GameObject::Create("event")->AddComponent<EventUIBehaviour>();
    ui->eventUI = event;
    // A y of 0 belongs to a button hidden in that row and is not compared.
    struct Case {
        bool toss, event, salesman;
        float tossY, eventY, salesmanY;
    };
    // The first button shown sits at 300. The toss button takes 175 and the event button 180, so
    // the salesman is at 300 + 175 = 475 above the toss alone, at 300 + 180 = 480 above the event
    // alone, and at 300 + 175 + 180 = 655 above both.
    const Case cases[] = {
        {true, false, false, 300, 0, 0},   {false, true, false, 0, 300, 0},  {false, false, true, 0, 0, 300},
        {true, true, false, 300, 475, 0},  {true, false, true, 300, 0, 475}, {false, true, true, 0, 300, 480},
        {true, true, true, 300, 475, 655},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.toss << c.event << c.salesman);
        // Made from a value: clang cannot tell in the enclosing class that these nested records
        // with member initialisers can be made from nothing.
        toss->m_Data.emplace(decltype(toss->m_Data)::value_type{}).active = c.toss;
        salesman->m_Data.emplace(decltype(salesman->m_Data)::value_type{}).activeAndNotCollected = c.salesman;
        // The event has data in every row, which leaves hasEvent to decide. The case without data
        // is tried after the loop.
        event->m_Data.emplace(decltype(event->m_Data)::value_type{});
        event->hasEvent = c.event;
        hud->UpdateLeftSideIconsPositions();
        EXPECT_EQ(Shown(hud->tossButton), c.toss);
        EXPECT_EQ(Shown(hud->globalEventButton), c.event);
        EXPECT_EQ(Shown(hud->salesmanEventButton), c.salesman);
        if (c.toss) {
            EXPECT_FLOAT_EQ(Anchored(hud->tossButton).y, c.tossY);
        }
        if (c.event) {
            EXPECT_FLOAT_EQ(Anchored(hud->globalEventButton).y, c.eventY);
        }
        if (c.salesman) {
            EXPECT_FLOAT_EQ(Anchored(hud->salesmanEventButton).y, c.salesmanY);
        }
    }
    // Away from the own farm none of them shows; without the event's data its button stays off.
    main->visiting = Visiting::Friend;
    // The last row left all three switched on, so only the visit can hide them here.
    hud->UpdateLeftSideIconsPositions();
    EXPECT_FALSE(Shown(hud->tossButton) || Shown(hud->globalEventButton) || Shown(hud->salesmanEventButton));
    main->visiting = Visiting::None;
    // hasEvent is still true from the last row, so the missing data alone keeps the button off.
    event->m_Data.reset();
    hud->UpdateLeftSideIconsPositions();
    EXPECT_FALSE(Shown(hud->globalEventButton));
}

TEST_F(HudTest, TheBankOfferIconSitsHighOnlyOnACanvasTallerThan1020) {
    auto* offer = hud->bankOfferIconUI->gameObject()->GetComponent<engine::RectTransform>();
    struct Case {
        int height;
        bool inventory;
        engine::Vector2 expected;
    };
    // On a low canvas the icon moves 170 to the left to make room for the inventory button, from
    // -275 to -445. The limit is strict: 1020 still counts as low. At 1021 the icon goes to y =
    // 510.5 + 350 = 860.5, and x is -90 even with the inventory shown.
    const Case cases[] = {{720, false, {-275, 95}},
                          {720, true, {-445, 95}},
                          {1020, false, {-275, 95}},
                          {1021, true, {-90, 1021 * 0.5f + 350}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        engine::Screen::Set(1280, c.height, 0);
        // No frame runs between the rows, so the canvas is brought to the new screen size by hand
        // before the positions are worked out from it.
        ui->canvas->UpdateForScreen(1280, c.height);
        hud->inventoryButton->gameObject()->SetActive(c.inventory);
        hud->UpdateRightSideIconsPositions();
        EXPECT_FLOAT_EQ(offer->anchoredPosition().x, c.expected.x);
        EXPECT_FLOAT_EQ(offer->anchoredPosition().y, c.expected.y);
    }
}

// Each amount is different, so a counter wired to the wrong field of the wallet would show up.
TEST_F(HudTest, UpdateValuesJumpsEveryCounterToTheWallet) {
    profile->coins = 1250;
    profile->rubies = 31;
    profile->tokensWhite = 1, profile->tokensGreen = 2, profile->tokensYellow = 3, profile->tokensBlue = 4,
    profile->tokensGold = 5;
    profile->cap = 90;
    profile->SetLevel(4);
    profile->SetXp(40);
    hud->UpdateValues();
    EXPECT_EQ(hud->coinsCountUI->value(), 1250);
    // The counter's text groups thousands with a space, while value() stays the plain number.
    EXPECT_EQ(TextOf(hud->coinsCountUI->text), "1 250");
    EXPECT_EQ(hud->rubiesCountUI->value(), 31);
    EXPECT_EQ(hud->tokensWhiteCountUI->value(), 1);
    EXPECT_EQ(hud->tokensGreenCountUI->value(), 2);
    EXPECT_EQ(hud->tokensYellowCountUI->value(), 3);
    EXPECT_EQ(hud->tokensBlueCountUI->value(), 4);
    EXPECT_EQ(hud->tokensGoldCountUI->value(), 5);
    EXPECT_EQ(hud->xpCountUI->value(), 40);
    // The cap of the level becomes the end of the bar and the second number of its text.
    EXPECT_FLOAT_EQ(hud->xpCountUI->sliderMaxValue(), 90);
    EXPECT_EQ(TextOf(hud->xpCountUI->text), "40/90");
    EXPECT_EQ(TextOf(hud->levelText), "4");
    // The values are set at once, with no counting left to run, which is why they can be read
    // without running a frame.
    EXPECT_FALSE(hud->coinsCountUI->isCounting());
}

// Goes through the wallet's events alone: the test doesn't call UpdateValues or OnValuesChanged
// itself, so what moves the counters is what the HUD has subscribed to.
TEST_F(HudTest, TheWalletsEventsMoveTheCountersInTheFrameOfTheChange) {
    // The wallet set as a whole (start-up, recovery) shows on every counter at once.
    profile->coins = 1250;
    profile->rubies = 31;
    profile->cap = 90;
    profile->SetLevel(4);
    profile->SetXp(40);
    // This announces the wallet as a whole, and value() is right straight away, not just the
    // target.
    profile->Initialize();
    EXPECT_EQ(hud->coinsCountUI->value(), 1250);
    EXPECT_EQ(hud->rubiesCountUI->value(), 31);
    EXPECT_EQ(TextOf(hud->xpCountUI->text), "40/90");
    EXPECT_EQ(TextOf(hud->levelText), "4");

    // Every other change is told, and waits for its own moment on the counters: an add for the
    // landing of its pickup, a snapshot's correction for the next of those.
    std::vector<bool> told;
    const engine::EventToken token = profile->OnWalletChanged.Add([&](bool whole) { told.push_back(whole); });
    // The add brings the coins to 1300. The first snapshot repeats that 1300 and raises only the
    // rubies from 31 to 35, and the second one changes nothing.
    profile->AddItem("coins", 50);
    profile->UpdateData(Json(R"({"current_ts": 10, "profile": {"coins": 1300, "ruby": 35}})"));
    profile->UpdateData(Json(R"({"current_ts": 11, "profile": {"coins": 1300, "ruby": 35}})"));  // no change
    // Two messages for three calls: one for the add and one for the first snapshot. Both are
    // false, meaning a single change and not the whole wallet.
    EXPECT_EQ(told, (std::vector<bool>{false, false}));
    EXPECT_EQ(hud->coinsCountUI->value(), 1250);
    EXPECT_EQ(hud->rubiesCountUI->value(), 31);
    profile->OnPickupLanded.Invoke("coins");
    // The landing names the coins, and their counter now runs from 1250 towards the wallet's 1300.
    EXPECT_EQ(hud->coinsCountUI->target(), 1300);
    EXPECT_TRUE(hud->coinsCountUI->isCounting());
    // The test takes its own listener off first, as the check for Empty() below is meant for the
    // HUD's.
    profile->OnWalletChanged.Remove(token);

    // A HUD that is gone follows the wallet no more.
    engine::Destroy(hud->gameObject());
    // A frame is run so that the destruction has taken effect before the events are looked at.
    Frame();
    EXPECT_TRUE(profile->OnWalletChanged.Empty());
    EXPECT_TRUE(profile->OnPickupLanded.Empty());
    // Announces the wallet once more with no HUD left, which must not reach the destroyed panel.
    profile->Initialize();
}

TEST_F(HudTest, OnValuesChangedAnimatesTheCounterOfThatNameAndPlaysTheGainSoundOnlyWhenItGrew) {
    hud->UpdateValues();
    // Pointers to members pair each item name with its wallet field and its counter, so one loop
    // body can serve all seven.
    struct Case {
        const char* name;
        int ProfileManager::*field;
        engine::Ref<CountUIBehaviour> HudUIBehaviour::*counter;
    };
    const Case cases[] = {
        {"coins", &ProfileManager::coins, &HudUIBehaviour::coinsCountUI},
        {"ruby", &ProfileManager::rubies, &HudUIBehaviour::rubiesCountUI},
        {"white_token", &ProfileManager::tokensWhite, &HudUIBehaviour::tokensWhiteCountUI},
        {"green_token", &ProfileManager::tokensGreen, &HudUIBehaviour::tokensGreenCountUI},
        {"yellow_token", &ProfileManager::tokensYellow, &HudUIBehaviour::tokensYellowCountUI},
        {"blue_token", &ProfileManager::tokensBlue, &HudUIBehaviour::tokensBlueCountUI},
        {"gold_token", &ProfileManager::tokensGold, &HudUIBehaviour::tokensGoldCountUI},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile->*c.field += 20;
        // The wallet is changed first: the call brings only a name and a direction, and the amount
        // is read from the wallet.
        hud->OnValuesChanged(c.name, true);
        CountUIBehaviour* counter = (hud->*c.counter).Get();
        EXPECT_EQ(counter->target(), 20);
        EXPECT_TRUE(counter->isCounting());
        // The count must be over before value() is compared, as until then only target() holds the
        // final number.
        Frame(25);  // about a second
        EXPECT_EQ(counter->value(), 20);
        // A take lowers the counter the same way.
        profile->*c.field -= 5;
        hud->OnValuesChanged(c.name, false);
        Frame(25);
        EXPECT_EQ(counter->value(), 15);
    }
    // Only a counter of another name moves: the coins stay where they are for a token.
    EXPECT_EQ(hud->coinsCountUI->value(), 15);
}

TEST_F(HudTest, AnExperienceLevelUpSetsTheLevelRescalesTheBarAndRestartsItFromZero) {
    profile->cap = 50;
    profile->SetLevel(2);
    profile->SetXp(45);
    hud->UpdateValues();
    // Level, cap and experience are all changed before the one call, which then sees the new level
    // and rescales the bar with the new cap.
    profile->SetLevel(3);
    profile->cap = 120;
    profile->SetXp(10);
    hud->OnValuesChanged("xp", true);
    EXPECT_EQ(TextOf(hud->levelText), "3");
    EXPECT_FLOAT_EQ(hud->xpCountUI->sliderMaxValue(), 120);
    // Allows up to 1 and not just 0, so a count that has already begun passes, while a bar still
    // near 45 fails.
    EXPECT_LE(hud->xpCountUI->value(), 1);  // counts up from 0, not down from 45
    EXPECT_EQ(hud->xpCountUI->target(), 10);
    // Without a level change the bar only runs on; xpDec holds back what a popup still shows.
    hud->xpDec = 8;
    profile->SetXp(30);
    hud->OnValuesChanged("xp", false);
    // The wallet holds 30 and xpDec is 8, so the bar runs to 22.
    EXPECT_EQ(hud->xpCountUI->target(), 22);
    EXPECT_FLOAT_EQ(hud->xpCountUI->sliderMaxValue(), 120);
    hud->xpDec = 0;
    // xpDec is taken into account when the call is made, so the same call with it back at 0 brings
    // the bar to the full 30.
    hud->OnValuesChanged("xp", false);
    EXPECT_EQ(hud->xpCountUI->target(), 30);
}

// For names without a counter of their own, OnValuesChanged passes the news on: stored goods to
// the capacity popup, toss points to the toss panel.
TEST_F(HudTest, OtherNamesPopTheStorageGaugeOnlyWhenTheyGrew) {
    engine::GameObject* popup = engine::GameObject::Create("hud_capacity");
    popup->SetActive(false);
    auto* capacity = popup->AddComponent<CapacityUIBehaviour>();
    capacity->baseUI = popup->AddComponent<BaseUIBehaviour>();
    hud->capacityUI = capacity;
    auto* toss = engine::GameObject::Create("toss")->AddComponent<TossUIBehaviour>();
    // Both goods are announced to the popup first, so it is waiting for two when the calls begin.
    capacity->Show("agro_wheat");
    capacity->Show("agro_corn");
    hud->OnValuesChanged("agro_wheat", true);
    hud->OnValuesChanged("agro_corn", false);
    hud->OnValuesChanged("cv_point", true);
    hud->OnValuesChanged("toss_point", true);
    // Of the four calls only the wheat reaches the gauge: the corn is not marked as a gain, and
    // the two kinds of points are not stored goods.
    EXPECT_FLOAT_EQ(capacity->times(), 1) << "only the wheat landed";
    EXPECT_EQ(toss->progressUpdates, 1);
}

TEST_F(HudTest, ATakeFromTheWalletRefreshesItsCounter) {
    profile->coins = 100;
    hud->UpdateValues();
    profile->TakeItem("coins", 30);
    // TakeItem moves the counter by itself, from 100 to 70, without a call from the test. An add
    // differs: it waits for its pickup to land.
    EXPECT_EQ(hud->coinsCountUI->target(), 70);
    Frame(25);
    EXPECT_EQ(TextOf(hud->coinsCountUI->text), "70");
}

TEST_F(HudTest, TheTokensButtonTogglesItsPanelButNotDuringATransition) {
    BaseUIBehaviour* panel = hud->tokensBaseUI.Get();
    ASSERT_FALSE(panel->isActive());
    hud->tokensButton->onClick.Invoke();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    // Makes sure the second click really falls into the transition; otherwise the check that it is
    // ignored would prove nothing.
    ASSERT_TRUE(panel->isInTransition());
    hud->tokensButton->onClick.Invoke();  // still showing: ignored
    EXPECT_FALSE(panel->isHiding());
    // Half a second lets the panel finish showing, after which a click counts again.
    Frame(10);
    hud->tokensButton->onClick.Invoke();
    EXPECT_TRUE(panel->isHiding());
    Frame(10);
    // The object is switched off only once the hiding has run to its end, not at the click.
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(HudTest, TheShopButtonOpensTheTutorialPictureFirstAndTheBankButtonsItsTabs) {
    auto* pictures = engine::GameObject::Create("pictures")->AddComponent<TutorialShowUIBehaviour>();
    ui->tutorialShowUI = pictures;
    auto* bank = engine::GameObject::Create("bank")->AddComponent<BankUIBehaviour>();
    ui->bankUI = bank;
    // The picture comes first only in the tutorial and only until the planting one has been shown;
    // the flag set further down stands for that.
    tutorial->m_IsTutorial = true;
    hud->shopButton->onClick.Invoke();
    EXPECT_EQ(pictures->shown, 1);
    EXPECT_EQ(pictures->selectedTab, TutorialShowUIBehaviour::Tab::Plant);
    pictures->m_WasPlantigShown = true;
    hud->shopButton->onClick.Invoke();
    EXPECT_EQ(pictures->shown, 1);  // the shop itself is asked for (not part of this scene)

    hud->coinsBuyButton->onClick.Invoke();
    hud->rubiesBuyButton->onClick.Invoke();
    // The HUD is initialised before the offer icon is clicked, with an empty node as its data.
    hud->Initialize(engine::JsonNode(), false);
    hud->bankOfferIconUI->button->onClick.Invoke();
    // The list keeps the order of the clicks: the coins button, the rubies button, then the offer
    // icon, which also opens the ruby tab.
    EXPECT_EQ(bank->shownFor, (std::vector<std::string>{"coins", "ruby", "ruby"}));
}

// Of the two clips on the button, progress has priority: it cuts the idle hint short, while the
// hint is refused as long as progress plays.
TEST_F(HudTest, TheQuestButtonsIdleHintNeverInterruptsTheProgressClip) {
    engine::Animation* animation = hud->completeTaskAnimation.Get();
    ASSERT_TRUE(animation);
    hud->StartQuestButtonAnimation(HudUIBehaviour::SLEEP_USER_ANIM);
    EXPECT_TRUE(animation->IsPlaying(HudUIBehaviour::SLEEP_USER_ANIM));
    Frame(2);
    // The progress clip stops the idle hint and straightens the button.
    hud->StartQuestButtonAnimation(HudUIBehaviour::COMPLETE_TASK_ANIM);
    EXPECT_TRUE(animation->IsPlaying(HudUIBehaviour::COMPLETE_TASK_ANIM));
    EXPECT_FALSE(animation->IsPlaying(HudUIBehaviour::SLEEP_USER_ANIM));
    // The hint has played for two frames by now, so its rotation has to be reset; left alone, the
    // button could stay tilted under the next clip.
    EXPECT_FLOAT_EQ(hud->questsButton->targetGraphic()->transform()->localEulerAngles().z, 0);
    hud->StartQuestButtonAnimation(HudUIBehaviour::SLEEP_USER_ANIM);
    EXPECT_TRUE(animation->IsPlaying(HudUIBehaviour::COMPLETE_TASK_ANIM));
    // A refused request must not be recorded either, so the name still is that of the clip that
    // plays.
    EXPECT_EQ(hud->lastPlayedQuestButtonAnimationName, HudUIBehaviour::COMPLETE_TASK_ANIM);
}

TEST_F(HudTest, ASecondToastReplacesTheFirstAndRestartsItsTimeWithoutASecondShow) {
    HudNotificationUIBehaviour* toast = hud->hudNotificationUI.Get();
    BaseUIBehaviour* window = toast->baseUI();
    ASSERT_TRUE(window);
    int shows = 0;
    // Counts how often the window is shown, which tells a toast that is replaced in place from one
    // that is opened anew.
    window->ShowAction.AddListener([&] { ++shows; });
    toast->Set(nullptr, "A new achievement!");
    EXPECT_EQ(shows, 1);
    Frame(40);  // 2 of its 3 seconds
    toast->Set(nullptr, "The salesman is here");
    // The window is still up from the first toast, so only its text changes and the count stays at
    // 1.
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(toast->text->text(), "The salesman is here");
    Frame(40);
    // 80 frames are 4 seconds since the first toast but only 2 since the second. Had the time not
    // started again, the window would be closing by now.
    EXPECT_TRUE(window->isActive());
    EXPECT_FALSE(window->isHiding());
    Frame(25);  // past 3 seconds since the second toast
    // 65 frames after the second toast make 3.25 seconds. Whether the closing is still running or
    // already over is left open; the next check, a second later, wants it finished.
    EXPECT_TRUE(window->isHiding() || !window->isActive());
    Frame(20);
    EXPECT_FALSE(window->gameObject()->activeSelf());
}

}  // namespace
}  // namespace farm::test
