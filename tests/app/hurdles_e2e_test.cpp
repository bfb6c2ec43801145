// Hurdles, chests and friend-help avatars end to end: the real game scene against the local
// server. On the starter world the player clears the stump beside the barn by dragging the axe
// out of the item menu onto it, and opens the chest next to it; the server's bonus arrives, and
// the next run of the client finds both gone and the rewards kept. A friend's help waiting on a
// ripe field shows its avatar over the field; accepting it harvests the field with the help, and
// the next run shows no avatar.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/profile_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/chest_behaviour.h"
#include "game/map/cut_down_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/hurdle_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/net/www_manager.h"
#include "game/shop/rate_the_game_ui_behaviour.h"
#include "game/social/help_ui_behaviour.h"
#include "game/ui/input_range_ui_behaviour.h"
#include "game/ui/received_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "tests/common/farm_session.h"

namespace {

using farm::MapObjectsManager;
using farm::ProfileManager;
using farm_test::FarmSession;

// The starter world's hurdle and chest on the land that is open from the start.
constexpr std::uint64_t STUMP = MapObjectsManager::MAP_ID_HURDLES + 6;
constexpr std::uint64_t CHEST = MapObjectsManager::MAP_ID_CHESTS + 3;

TEST(HurdlesEndToEnd, AStumpIsClearedWithTheAxeAndAChestOpensAndBothStayGoneAfterARestart) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    session.Frames(2);
    MapObjectsManager* map = MapObjectsManager::Singleton();
    farm::HudUIBehaviour* hud = farm::HudUIBehaviour::Singleton();
    ProfileManager* profile = ProfileManager::Singleton();
    ASSERT_TRUE(map && hud && profile && hud->radialUIBehaviour);
    auto* stump = map->GetMapObject<farm::HurdleBehaviour>(STUMP);
    ASSERT_NE(stump, nullptr);
    ASSERT_EQ(stump->info().name_id, "hurdle_1");
    ASSERT_TRUE(map->GetBaseMapObject(STUMP)->isInteractable()) << "it stands on open land";
    ASSERT_EQ(profile->ItemCount("recipe_axe"), 1);
    const int wood = profile->ItemCount("material_wood");

    // A tap opens the item menu with the axe; the axe dragged onto the stump clears it.
    const std::optional<engine::Vector2> at = session.TapPointOf(stump->gameObject());
    ASSERT_TRUE(at);
    session.Tap(*at);
    session.Frames(2);
    farm::RadialUIBehaviour* radial = hud->radialUIBehaviour.Get();
    ASSERT_NE(radial->click(), nullptr);
    farm::DragDropElementUIBehaviour* axe = radial->GetElementByNameId("recipe_axe");
    ASSERT_NE(axe, nullptr);
    const engine::Vector3 from = axe->transform()->position();
    session.ClearRequests();
    session.Down({from.x, from.y});
    session.DragTo(*at, 6);
    session.Up(*at);
    EXPECT_EQ(profile->ItemCount("recipe_axe"), 0) << "the axe is used up";
    EXPECT_EQ(profile->ItemCount("material_wood"), wood + 2) << "the stump's wood";
    ASSERT_NE(map->GetMapObject<farm::HurdleBehaviour>(STUMP), nullptr) << "it falls before it goes";
    EXPECT_TRUE(stump->cutDownBehaviour->isFalling());
    ASSERT_TRUE(session.RunUntilIdle());
    const auto cleared = session.Sent("Map/clear_hurdles");
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(cleared[0]->url, "hurdles_map_id"), "6");
    EXPECT_EQ(FarmSession::QueryField(cleared[0]->url, "hurdles_type_id"), "1");
    session.Wait(4);
    EXPECT_EQ(map->GetMapObject(STUMP), nullptr) << "felled and gone";
    EXPECT_TRUE(map->IsRemoved(STUMP));

    // The chest: one tap, one request; the server's bonus is given and shown.
    auto* chest = map->GetMapObject<farm::ChestBehaviour>(CHEST);
    ASSERT_NE(chest, nullptr);
    const int coins = profile->coins;
    const int rubies = profile->ItemCount("ruby");
    const int bolts = profile->ItemCount("material_bolt");
    const std::optional<engine::Vector2> chestAt = session.TapPointOf(chest->gameObject());
    ASSERT_TRUE(chestAt);
    session.ClearRequests();
    session.Tap(*chestAt);
    session.Tap(*chestAt);
    ASSERT_TRUE(session.RunUntilIdle());
    const auto opened = session.Sent("Map/open_chest");
    ASSERT_EQ(opened.size(), 1u) << "a double tap sends one request";
    EXPECT_EQ(FarmSession::QueryField(opened[0]->url, "chest_id"), "3");
    EXPECT_EQ(profile->coins, coins + 50);
    EXPECT_EQ(profile->ItemCount("ruby"), rubies + 1);
    EXPECT_EQ(profile->ItemCount("material_bolt"), bolts + 1);
    farm::UIManager* ui = farm::UIManager::Singleton();
    ASSERT_TRUE(ui && ui->rewardUI);
    EXPECT_EQ(ui->rewardUI->triggerType, farm::RateTheGameUIBehaviour::TriggerType::AfterChest);
    session.Frames(2);
    EXPECT_EQ(map->GetMapObject(CHEST), nullptr);

    // The next run: the server lists both, so neither is made again, and the rewards are kept.
    ASSERT_TRUE(session.Restart());
    session.Frames(2);
    map = MapObjectsManager::Singleton();
    profile = ProfileManager::Singleton();
    EXPECT_EQ(map->GetMapObject(STUMP), nullptr);
    EXPECT_TRUE(map->IsRemoved(STUMP));
    EXPECT_EQ(map->GetMapObject(CHEST), nullptr);
    EXPECT_TRUE(map->IsOpened(CHEST));
    EXPECT_NE(map->GetMapObject(MapObjectsManager::MAP_ID_HURDLES), nullptr) << "the other hurdles stay";
    EXPECT_EQ(profile->ItemCount("material_wood"), wood + 2);
    EXPECT_EQ(profile->ItemCount("recipe_axe"), 0);
    EXPECT_EQ(profile->coins, coins + 50);
    EXPECT_EQ(profile->ItemCount("ruby"), rubies + 1);
    EXPECT_EQ(profile->ItemCount("material_bolt"), bolts + 1);
}

// The starter world with Sam's help waiting on the ripe field "i_plot_1".
void AddSamsHelp(const FarmSession& session) {
    const auto file = session.fixtures() / "data.json";
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.rfind('}');
    ASSERT_NE(at, std::string::npos);
    text.insert(at, R"(, "friend_help": [{"object_id": "i_plot_1", "key": "Sam_i_plot_1", "uid": "Sam"}])");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A tap on a button of the interface at its place on the screen.
void Press(FarmSession& session, const engine::Ref<engine::Button>& button) {
    ASSERT_TRUE(button);
    const engine::Vector3 at = button->transform()->position();
    session.Tap({at.x, at.y});
    session.Frames(2);
}

TEST(HurdlesEndToEnd, AFriendsHelpShowsItsAvatarOverTheFieldAndAcceptingItHarvestsTheField) {
    FarmSession session;
    AddSamsHelp(session);
    ASSERT_TRUE(session.Start());
    session.Frames(2);
    farm::HudUIBehaviour* hud = farm::HudUIBehaviour::Singleton();
    const std::uint64_t plot = farm::WWWManager::Singleton()->GetClientMapId("i_plot_1");
    ASSERT_NE(plot, 0u);
    farm::HelpUIBehaviour* avatar = hud->GetHelpUIBehaviour(plot);
    ASSERT_NE(avatar, nullptr) << "Sam's help has its avatar";
    EXPECT_EQ(avatar->m_AvaText->text(), "Sam");
    EXPECT_EQ(hud->m_HelpMapIds, (std::vector<std::uint64_t>{plot}));
    const farm::BaseMapObjectBehaviour* field = MapObjectsManager::Singleton()->GetBaseMapObject(plot);
    EXPECT_GT(avatar->transform()->position().y, field->uiPositionTransform().y) << "over the field";

    // The avatar's tap offers the choice; accepting harvests the field with Sam's help.
    session.Focus(field->transform()->position());
    Press(session, avatar->avaButton);
    ASSERT_TRUE(avatar->choiceOpen());
    const int wheat = ProfileManager::Singleton()->ItemCount("agro_wheat");
    session.ClearRequests();
    Press(session, avatar->acceptButton);
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_EQ(hud->GetHelpUIBehaviour(plot), nullptr) << "the accepted help's avatar is gone";
    EXPECT_TRUE(hud->m_HelpMapIds.empty());
    EXPECT_GT(ProfileManager::Singleton()->ItemCount("agro_wheat"), wheat);
    const auto sent = session.Sent("Agrobatch/work");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(sent[0]->url, "use_friend_help"), "1");
    EXPECT_EQ(FarmSession::QueryField(sent[0]->url, "object_id"), "Sam_i_plot_1");

    // The server used the help up: the next run shows no avatar.
    ASSERT_TRUE(session.Restart());
    session.Frames(2);
    EXPECT_TRUE(farm::HudUIBehaviour::Singleton()->m_HelpMapIds.empty());
}

}  // namespace
