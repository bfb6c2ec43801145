// The help gate of a visit: own farm, another player's farm, a neighbour's farm with help energy
// left, the last energy paying the visit's bonus, none left, and the flag that ignores energy.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "game/core/main_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/records/records.h"
#include "game/ui/received_ui_behaviour.h"
#include "tests/game/core/economy_fixture.h"

namespace farm {
namespace {

// Places one animal, configures a visit's rewards of 20 coins and 5 xp, and calls
// MainManager::TryUse under different visiting kinds and energies. The first test runs its rows on
// one shared scene, so the state a row depends on is set again before each call. The second spends
// the last point of energy and follows the reward from the profile to the closing of the popup.
class TryUseTest : public test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        hud->energyTextTMPro = engine::GameObject::Create("energy")->AddComponent<engine::Text>();
        message->descriptionText =
            engine::GameObject::Create("description", message->transform())->AddComponent<engine::Text>();
        reward = AddDormant<ReceivedUIBehaviour>("default_received");
        ui->rewardUI = reward;
        main->visitingRewards = {Item("coins", 20), Item("xp", 5)};
        object = Place("animal_chicken_white", 2002);
    }

    std::string Said() const { return message->descriptionText->text(); }

    ReceivedUIBehaviour* reward = nullptr;
    BaseMapObjectBehaviour* object = nullptr;
};

TEST_F(TryUseTest, EachFarmKindAndEnergyGivesItsAnswerAndARefusalChangesNothing) {
    using V = MainManager::Visiting;
    // Ignoring energy lifts only the energy check: a neighbour's farm at 0 then passes and stays
    // at 0, while another player's farm still refuses with 5 left.
    const struct {
        V visiting;
        int energy;
        bool ignoreEnergy;
        bool allowed;
        int energyAfter;
        const char* said;  // the dialog's text; "" when none is shown
    } cases[] = {
        {V::None, 0, false, true, 0, ""},
        {V::Player, 5, false, false, 5, "MAP OBJECT FLYUP TEXT CANT HELP TO NOT NEIGHBOR"},
        {V::Player, 5, true, false, 5, "MAP OBJECT FLYUP TEXT CANT HELP TO NOT NEIGHBOR"},
        {V::Friend, 3, false, true, 2, ""},
        {V::Friend, 0, false, false, 0, "MAP OBJECT FLYUP TEXT CANT HELP TO NEIGHBOR"},
        {V::Friend, 0, true, true, 0, ""},
    };
    for (const auto& c : cases) {
        main->visiting = c.visiting;
        hud->SetEnergy(c.energy);
        // The dialog keeps its last text, so without this the neighbour row with 3 energy would
        // still read the refusal of the row before it.
        message->descriptionText->SetText("");
        const int xp = profile->xp();
        EXPECT_EQ(main->TryUse(object, c.ignoreEnergy), c.allowed) << c.energy;
        EXPECT_EQ(hud->energy(), c.energyAfter) << c.energy;
        EXPECT_EQ(Said(), c.said) << c.energy;
        EXPECT_EQ(profile->xp(), xp) << "no bonus before the last energy";
    }
}

TEST_F(TryUseTest, TheLastHelpEnergyPaysTheBonusAndHoldsItsExperienceUntilThePopupCloses) {
    main->visiting = MainManager::Visiting::Friend;
    hud->SetEnergy(1);
    const int coins = profile->coins;
    const int xp = profile->xp();
    EXPECT_TRUE(main->TryUse(object, false));
    EXPECT_EQ(hud->energy(), 0);
    EXPECT_EQ(profile->coins, coins + 20);
    EXPECT_EQ(profile->xp(), xp + 5);
    EXPECT_EQ(hud->xpDec, 5) << "the counter holds the bonus back while the popup shows";
    // The profile got its 5 xp before this; closing only releases the counter's hold.
    reward->Close();
    EXPECT_EQ(hud->xpDec, 0);
    // The next help finds no energy.
    EXPECT_FALSE(main->TryUse(object, false));
    // The refused second call must not pay again, so the total stays at one bonus.
    EXPECT_EQ(profile->coins, coins + 20);
}

}  // namespace
}  // namespace farm
