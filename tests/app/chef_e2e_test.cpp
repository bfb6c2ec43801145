// The chef on the starter world against the local server, driven by taps: the chef's window opens
// after the inventory reloads, the first order is served with the player's own wheat, the other two
// with a missing good bought for rubies, the last one pays the final reward and the chef leaves;
// the goods, the wallet and the chef's departure are still so after a restart.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/profile_manager.h"
#include "game/farming/chef_behaviour.h"
#include "game/farming/chef_ui_behaviour.h"
#include "game/net/www_manager.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"
#include "tests/common/farm_session.h"

namespace {

using farm::ChefBehaviour;
using farm::ProfileManager;
using farm_test::FarmSession;

engine::Vector2 ScreenOf(const engine::Component* c) {
    const engine::Vector3 p = c->transform()->position();
    return {p.x, p.y};
}

bool Shown(const farm::BaseUIBehaviour* window) {
    return window != nullptr && window->isActive() && window->isInteractable();
}

TEST(ChefEndToEnd, ThreeOrdersAreServedTheFinalRewardIsPaidAndTheChefHasLeftAfterARestart) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    ChefBehaviour* chef = ChefBehaviour::Find();
    farm::UIManager* ui = farm::UIManager::Singleton();
    ProfileManager* profile = ProfileManager::Singleton();
    ASSERT_TRUE(chef && ui && profile && ui->chefUI);
    farm::ChefUIBehaviour* window = ui->chefUI.Get();
    ASSERT_TRUE(chef->isIdle());
    ASSERT_TRUE(chef->chefObject()->activeInHierarchy());
    EXPECT_TRUE(chef->readyMark->activeSelf()) << "the barn holds the wheat of the first order";
    const int coins = profile->coins;
    const int rubies = profile->rubies;
    const int wheat = profile->ItemCount("agro_wheat");

    // A tap on the chef reloads the inventory, then the window opens on the order that can be served.
    const std::optional<engine::Vector2> at = session.TapPointOf(chef->chefObject());
    ASSERT_TRUE(at);
    session.ClearRequests();
    session.Tap(*at);
    ASSERT_TRUE(session.RunUntil([&] { return Shown(window->baseUI.Get()); }, 20));
    EXPECT_FALSE(session.Sent("Sklad/get_sklad").empty());
    ASSERT_EQ(window->selectedElement(), window->elements()[0].Get());
    EXPECT_EQ(window->rubies(), 0);

    session.Tap(ScreenOf(window->completeButton()));
    ASSERT_TRUE(session.RunUntil([&] { return !session.Sent("Chef/completesub").empty(); }, 5));
    EXPECT_EQ(profile->ItemCount("agro_wheat"), wheat - 3);
    EXPECT_TRUE(chef->IsCapShown(1));
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_EQ(profile->coins, coins + 20);

    // The eggs lack one: the price shows on the button and the good is bought with the order.
    ASSERT_EQ(window->selectedElement(), window->elements()[1].Get());
    const int eggPrice = window->rubies();
    EXPECT_GT(eggPrice, 0);
    session.Wait(0.5f);
    session.Shot("chef_window.png");
    session.Tap(ScreenOf(window->completeButton()));
    ASSERT_TRUE(session.RunUntil([&] { return !session.Sent("Chef/buy_and_completesub").empty(); }, 5));
    EXPECT_EQ(profile->lastRubyRequestId,
              ProfileManager::SentRequestId(farm::WWWManager::Singleton()->lastRequestId));
    ASSERT_TRUE(session.RunUntilIdle());

    // The last order: the window closes, the final reward (80 coins, a bonus of 20 coins and a
    // ruby) is paid, the chef's words show and, once read, the chef walks off.
    ASSERT_EQ(window->selectedElement(), window->elements()[2].Get());
    const int feedPrice = window->rubies();
    session.Tap(ScreenOf(window->completeButton()));
    EXPECT_EQ(chef->state(), ChefBehaviour::State::Dissapper);
    farm::MessageDialogUIBehaviour* words = ui->messageDialogUI.Get();
    ASSERT_NE(words, nullptr);
    // The words and the walk take their frames: the session's usual bound, which holds on a
    // machine busy with every other test.
    ASSERT_TRUE(session.RunUntil([&] { return Shown(words->baseUI.Get()); }));
    EXPECT_FALSE(window->baseUI->isActive());
    EXPECT_TRUE(chef->data()->isGotBonus);
    session.Tap(ScreenOf(words->defaultButton.Get()));
    ASSERT_TRUE(session.RunUntil([&] { return chef->state() == ChefBehaviour::State::None; }));
    EXPECT_FALSE(chef->chefObject()->activeSelf());
    ASSERT_TRUE(session.RunUntilIdle());
    const int paid = coins + 20 + 30 + 40 + 100;
    EXPECT_EQ(profile->coins, paid);
    EXPECT_EQ(profile->rubies, rubies - eggPrice - feedPrice + 1);

    ASSERT_TRUE(session.Restart());
    profile = ProfileManager::Singleton();
    chef = ChefBehaviour::Find();
    ASSERT_NE(chef, nullptr);
    EXPECT_EQ(profile->coins, paid);
    EXPECT_EQ(profile->rubies, rubies - eggPrice - feedPrice + 1);
    EXPECT_EQ(profile->ItemCount("agro_wheat"), wheat - 3);
    EXPECT_EQ(profile->ItemCount("material_egg"), 0);
    EXPECT_EQ(chef->state(), ChefBehaviour::State::None) << "the chef has finished for the day";
    EXPECT_FALSE(chef->chefObject()->activeSelf());
}

}  // namespace
