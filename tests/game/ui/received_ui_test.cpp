// The reward popups built from their templates: the start-up parking, filling, the flight of the
// icons on close and the hides that follow.

#include <cstdint>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/draw.h"
#include "engine/ui/image.h"
#include "game/shop/bank_manager.h"
#include "game/shop/rate_the_game_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/received_ui_behaviour.h"
#include "game/ui/widget_template_types.h"
#include "game/ui/window_template_types.h"
#include "window_fixture.h"

namespace {

using farm::ReceivedUIBehaviour;
using farm::records::Item;
using Trigger = farm::RateTheGameUIBehaviour::TriggerType;

// Brings up both popups from their templates for each test and counts how often each one fires
// HideAction. The raw pointers hold only until the next TearDown, so a test that sets up again
// must read the members afresh.
class ReceivedUITest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        managers->AddComponent<farm::BankManager>();  // the shop's rate-the-game answers
        farm::RegisterWindowTemplateTypes();
        farm::RegisterWidgetTemplateTypes();
        engine::Resources::SetRoot(FARM_BUILTIN_DIR);
        for (const char* name : {farm::UIManager::REWARD_UI_NAME, farm::UIManager::EXCHANGE_UI_NAME}) {
            auto source = engine::Resources::Load<engine::Template>(std::string("Templates/ui/") + name);
            ASSERT_TRUE(source) << name;
            source->Instantiate(canvas->transform());
        }
        InitializeWindows();
        ASSERT_TRUE(ui->rewardUI);
        ASSERT_TRUE(ui->exchangeUI);
        reward = ui->rewardUI.Get();
        exchange = ui->exchangeUI.Get();
        // Keyed by address: a test that sets up again may get popups at the addresses of the
        // ones it tore down, so the counts start afresh with every set-up.
        hides.clear();
        // The lambda copies popup because the loop variable is gone by the time the action fires.
        // It also uses this, so the fixture has to outlive the popups.
        for (ReceivedUIBehaviour* popup : {reward, exchange})
            popup->baseUI->HideAction.AddListener([this, popup] { ++hides[popup]; });
    }
    // The items the popup's cells show, in cell order ("-" for a hidden cell).
    static std::vector<std::string> Shown(const ReceivedUIBehaviour* popup) {
        std::vector<std::string> out;
        for (const auto& ref : popup->elements()) {
            const farm::ItemCountElementUIBehaviour* cell = ref.Get();
            // A cell counts as shown only when it is active and holds an item. The number is the
            // item's own count, whatever the label says, so 50 coins read "coins 50".
            out.push_back(cell->gameObject()->activeSelf() && cell->item()
                              ? cell->item()->name_id + " " + std::to_string(cell->item()->count)
                              : "-");
        }
        return out;
    }
    // Fills the popup without a picture and with plus counts, then runs frames until it accepts
    // input. False means it was still not interactable when the limit of 30 ran out, so callers
    // assert on the result before clicking.
    bool OpenAndWaitClickable(ReceivedUIBehaviour* popup, const std::vector<Item>& items,
                              std::function<void()> onBack = {}, Trigger trigger = Trigger::None) {
        popup->Set(items, "Chest", "You found", "Take", nullptr, true, std::move(onBack), trigger);
        return FramesUntil([popup] { return popup->baseUI->isInteractable(); }, 30);
    }
    // Fires the button's event directly, without pointer input, so two calls in a row reach the
    // popup with no frame between them.
    static void ClickBack(const ReceivedUIBehaviour* popup) { popup->baseUI->backButton->onClick.Invoke(); }

    ReceivedUIBehaviour* reward = nullptr;
    ReceivedUIBehaviour* exchange = nullptr;
    std::map<const ReceivedUIBehaviour*, int> hides;
};

TEST_F(ReceivedUITest, StartUpParksThePlaceholdersInvisiblyForThreeSecondsUnlessASetComesFirst) {
    // The message is built only when the check fails, so front() is never called on an empty log.
    EXPECT_TRUE(Logged().empty()) << Logged().front();
    for (ReceivedUIBehaviour* popup : {reward, exchange}) {
        EXPECT_EQ(Shown(popup),
                  (std::vector<std::string>{"ruby 0", "coins 0", "material_fertilizer 0", "-"}));
        EXPECT_TRUE(popup->isNeedHideAfterInit);
        EXPECT_TRUE(popup->baseUI->isActive());
        EXPECT_FALSE(popup->baseUI->isInteractable());
    }
    Frame(10);  // 1 s
    // Comes 1 s after start-up, within the three seconds, so it has to cancel the pending hide of
    // this popup while the reward popup keeps its own.
    exchange->Set({Item("coins", 5)}, "", "", "", nullptr, false, {}, Trigger::None);
    Frame(25);  // 3.5 s
    EXPECT_FALSE(reward->baseUI->isActive());
    EXPECT_TRUE(exchange->baseUI->isActive());
    EXPECT_TRUE(exchange->baseUI->isInteractable());
}

TEST_F(ReceivedUITest, SetWritesTheTextsFillsTheCellsAndQueuesTheRewardPopup) {
    const std::vector<Item> six = {Item("coins", 1),     Item("ruby", 2),       Item("xp", 3),
                                   Item("agro_corn", 4), Item("agro_wheat", 5), Item("agro_pea", 6)};
    reward->Set(six, "Chest", "You found", "Take", nullptr, true, {}, Trigger::AfterChest);
    // Six items meet four cells: the first four are kept in order, and the other two leave only
    // the logged warning.
    EXPECT_EQ(Shown(reward), (std::vector<std::string>{"coins 1", "ruby 2", "xp 3", "agro_corn 4"}));
    bool warned = false;
    for (const std::string& line : Logged())
        warned |= line.find("the rest are not shown") != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_EQ(reward->headerText->text(), "Chest");
    EXPECT_EQ(reward->descriptionText->text(), "You found");
    EXPECT_EQ(reward->buttonText->text(), "Take");
    EXPECT_FALSE(reward->image->gameObject()->activeSelf());
    EXPECT_EQ(reward->elements()[0]->countText->text(), farm::MainManager::AddPlus(1));
    EXPECT_EQ(Showing(), farm::UIManager::REWARD_UI_NAME);

    auto texture = engine::Texture::Create(2, 2, std::vector<std::uint8_t>(16, 255));
    // Fills the popup again without closing it: the three unused cells must hide, the picture must
    // come back, and false switches the label from AddPlus to AddX.
    reward->Set({Item("agro_corn", 7)}, "A", "B", "C", texture, false, {}, Trigger::None);
    EXPECT_EQ(Shown(reward), (std::vector<std::string>{"agro_corn 7", "-", "-", "-"}));
    EXPECT_TRUE(reward->image->gameObject()->activeSelf());
    EXPECT_EQ(reward->image->texture(), texture);
    EXPECT_EQ(reward->elements()[0]->countText->text(), farm::MainManager::AddX(7));
}

TEST_F(ReceivedUITest, CloseFliesEachIconOnceWithPlusCountsForTopPanelItemsThenAsksForARating) {
    ASSERT_TRUE(
        OpenAndWaitClickable(reward, {Item("coins", 50), Item("agro_wheat", 3)}, {}, Trigger::AfterChest));
    ClickBack(reward);
    ClickBack(reward);  // a second close of the same showing does nothing
    ASSERT_EQ(hud->flights.size(), 2u);
    const std::vector<std::pair<std::string, std::string>> expected = {{"coins", "+50"}, {"agro_wheat", ""}};
    // Flights follow cell order, and each starts at the icon of its own cell. Coins carry a count;
    // wheat flies with an empty text.
    for (size_t i = 0; i < expected.size(); ++i) {
        const farm::HudUIBehaviour::Flight& f = hud->flights[i];
        EXPECT_EQ(f.name_id, expected[i].first);
        EXPECT_EQ(f.text, expected[i].second);
        EXPECT_EQ(f.from.Get(), reward->elements()[i]->itemImage->GetComponent<engine::RectTransform>());
        EXPECT_TRUE(f.isAbove);
        EXPECT_FALSE(f.hasSpread);
        EXPECT_FALSE(f.withSize);
        EXPECT_FLOAT_EQ(f.spreadSize, 100);
    }
    // The rating path holds the tutorials for a second, then hides and asks with the trigger.
    EXPECT_EQ(tutorial->pauseLock, 1);
    Frame(5);
    EXPECT_EQ(hides[reward], 0);
    // 0.5 s plus 0.6 s is 1.1 s, just past the one-second hold. By then the lock is released, the
    // hide has fired and the rating has been asked for.
    Frame(6);
    EXPECT_EQ(hides[reward], 1);
    EXPECT_EQ(tutorial->pauseLock, 0);
    EXPECT_EQ(farm::RateTheGameUIBehaviour::checked, std::vector<Trigger>{Trigger::AfterChest});
    // HideAction has already fired, but the popup may stay active a little longer, so its
    // deactivation gets a wait of its own.
    EXPECT_TRUE(FramesUntil([&] { return !reward->baseUI->isActive(); }, 20));
    EXPECT_EQ(Showing(), "-");
}

TEST_F(ReceivedUITest, ABackActionOrAShownRatingHidesAfterTheShortDelayWithoutAsking) {
    for (bool withBack : {true, false}) {
        SCOPED_TRACE(withBack ? "with a back action" : "the rating already shown");
        // The second pass again expects exactly one hide and one flight, so it has to start from
        // new popups and counts.
        TearDown();
        SetUp();
        // Written in both passes, so each reaches the short delay for one reason alone: first a
        // back action with no shown rating, then the reverse.
        farm::RateTheGameUIBehaviour::isShown = !withBack;
        int backs = 0;
        std::function<void()> onBack;
        if (withBack) onBack = [&] { ++backs; };
        ASSERT_TRUE(OpenAndWaitClickable(reward, {Item("ruby", 4)}, onBack, Trigger::AfterChest));
        ClickBack(reward);
        ClickBack(reward);
        EXPECT_EQ(backs, withBack ? 1 : 0);
        EXPECT_EQ(tutorial->pauseLock, 0);
        Frame(6);
        EXPECT_EQ(hides[reward], 0);
        Frame(2);  // past 0.7 s
        EXPECT_EQ(hides[reward], 1);
        // Two more seconds outlast the one-second hold of the rating path, so a late request would
        // be noticed.
        Frame(20);
        EXPECT_TRUE(farm::RateTheGameUIBehaviour::checked.empty());
        EXPECT_EQ(hud->flights.size(), 1u);
    }
}

TEST_F(ReceivedUITest, TheExchangePopupShowsOutsideTheQueuesAndHidesAtOnceOnlyOnce) {
    int backs = 0;
    ASSERT_TRUE(
        OpenAndWaitClickable(exchange, {Item("white_token", 2), Item("green_token", 1)}, [&] { ++backs; }));
    EXPECT_EQ(Showing(), "-");
    ClickBack(exchange);
    EXPECT_TRUE(exchange->baseUI->isHiding());
    EXPECT_EQ(backs, 1);
    ASSERT_EQ(hud->flights.size(), 2u);
    EXPECT_EQ(hud->flights[0].text, "+2");
    // Hiding began within the click itself; these 2 s let it finish and would expose a second
    // HideAction.
    Frame(20);
    EXPECT_EQ(hides[exchange], 1);
    EXPECT_FALSE(exchange->baseUI->isActive());
    EXPECT_TRUE(farm::RateTheGameUIBehaviour::checked.empty());
}

}  // namespace
