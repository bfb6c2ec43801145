// Fishing end to end on the starter world: the real game scene against the local server. The
// player taps the locked creek, unlocks it with the materials in the dialog, drops a lure on it
// from the item menu, gets the catch after the wait, speeds the cooling up for a ruby from the
// pop-up, and the next run of the client finds the spot open, the fish in the barn and the
// experience counted once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "game/core/profile_manager.h"
#include "game/farming/fishing_spot_behaviour.h"
#include "game/farming/fishing_ui_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/net/www_manager.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/input_range_ui_behaviour.h"
#include "game/ui/ruby_approve_behaviour.h"
#include "game/ui/ui_manager.h"
#include "tests/common/farm_session.h"

namespace {

using farm::FishingSpotBehaviour;
using farm::HudUIBehaviour;
using farm::MapObjectsManager;
using farm::ProfileManager;
using farm::StoragesManager;
using farm_test::FarmSession;

constexpr std::uint64_t CREEK = 16;

FishingSpotBehaviour* Creek() {
    MapObjectsManager* map = MapObjectsManager::Singleton();
    if (map == nullptr || map->fishingSpotBehaviours.count(CREEK) == 0) return nullptr;
    return map->fishingSpotBehaviours.at(CREEK).Get();
}

engine::Vector2 ScreenPointOf(const engine::Component* widget) {
    const engine::Vector3 at = widget->transform()->position();
    return {at.x, at.y};
}

int Held(const char* nameId) {
    const StoragesManager* storages = StoragesManager::Singleton();
    return storages ? storages->ItemCount(nameId) : -1;
}

TEST(FishingEndToEnd, ACreekIsUnlockedFishedAndSpedUpAndTheCatchIsKeptAfterARestart) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    session.Frames(2);
    farm::UIManager* ui = farm::UIManager::Singleton();
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    ProfileManager* profile = ProfileManager::Singleton();
    MapObjectsManager* map = MapObjectsManager::Singleton();
    FishingSpotBehaviour* creek = Creek();
    ASSERT_TRUE(ui && hud && profile && map && creek);
    ASSERT_FALSE(map->IsUnlocked(CREEK));
    ASSERT_TRUE(creek->leaves && creek->leaves->activeSelf()) << "leaves cover a locked spot";
    const int xp = profile->xp();
    const int rubies = profile->rubies;

    // Zoomed out, the item menu over the creek stays on the screen.
    farm::CameraManager* camera = farm::CameraManager::Singleton();
    ASSERT_NE(camera, nullptr);
    camera->SetOrthographicSize(camera->maxOrthographicSize());

    // The tap on the locked creek opens its unlock dialog; its button takes the materials.
    const std::optional<engine::Vector2> at = session.TapPointOf(creek->gameObject());
    ASSERT_TRUE(at);
    session.Tap(*at);
    farm::UnlockFishingSpotUIBehaviour* dialog = ui->unlockFishingSpotUI.Get();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(session.RunUntil([&] { return dialog->baseUI && dialog->baseUI->isActive(); }));
    EXPECT_TRUE(dialog->isActive);
    session.Wait(0.5f);
    session.ClearRequests();
    session.Tap(ScreenPointOf(dialog->unlockButton.Get()));
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_TRUE(map->IsUnlocked(CREEK));
    EXPECT_EQ(Held("material_plank"), 0);
    EXPECT_EQ(Held("material_nail"), 0);
    auto sent = session.Sent("Fishing/clear/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(sent[0]->url, "slot_id"), "2");
    session.Wait(1.5f);
    EXPECT_FALSE(creek->leaves->activeSelf()) << "the leaves have gone";

    // A tap on the open creek offers its lure; dropped on the creek it starts a catch.
    session.Tap(*at);
    session.Frames(2);
    farm::RadialUIBehaviour* radial = hud->radialUIBehaviour.Get();
    ASSERT_NE(radial, nullptr);
    ASSERT_NE(radial->click(), nullptr) << hud->lastTapAction;
    farm::DragDropElementUIBehaviour* lure = radial->GetElementByNameId("material_lure_small");
    ASSERT_NE(lure, nullptr) << "the item menu offers the creek's lure";
    ASSERT_TRUE(lure->gameObject()->activeInHierarchy());
    session.ClearRequests();
    session.Down(ScreenPointOf(lure));
    session.DragTo(*at, 6);
    session.Up(*at);
    EXPECT_TRUE(creek->isStartFishing);
    EXPECT_EQ(Held("material_lure_small"), 1);
    ASSERT_EQ(session.Sent("Fishing/catch/").size(), 1u);
    session.Wait(4.3f);
    // The catch bursting from the creek, the paper boat out for the cooling, seen from closer.
    if (std::getenv("FARM_SHOTS") != nullptr) {
        camera->SetOrthographicSize(5);
        session.Focus(creek->transform()->position());
        session.Shot("fishing_spot.png");
    }
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_FALSE(creek->isStartFishing);
    EXPECT_EQ(Held("material_fish_small"), 1);
    session.Wait(2.0f);
    EXPECT_EQ(profile->xp(), xp + 2) << "the catch's experience once";
    ASSERT_TRUE(creek->canSpeedUp());
    EXPECT_NEAR(creek->leftTime, 1200, 30);

    // The cooling creek's tap opens the speed-up pop-up; its confirmed tap pays one ruby.
    session.Tap(*at);
    farm::SpeedUpUIBehaviour* popup = hud->speedUpUI.Get();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->fishingSpotBehaviour(), creek);
    EXPECT_EQ(creek->rubies(), 1);
    session.ClearRequests();
    farm::RubyApproveBehaviour* approve = popup->rubyApproveBehaviour.Get();
    ASSERT_NE(approve, nullptr);
    for (int tap = 0; tap < 2 && popup->fishingSpotBehaviour() != nullptr; ++tap)
        session.Tap(ScreenPointOf(approve->button.Get()));
    sent = session.Sent("Fishing/speedup/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(sent[0]->url, "slot_id"), "2");
    EXPECT_EQ(profile->lastRubyRequestId,
              ProfileManager::SentRequestId(farm::WWWManager::Singleton()->lastRequestId));
    EXPECT_EQ(profile->rubies, rubies - 1);
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_EQ(profile->rubies, rubies - 1) << "the server took the same ruby";
    EXPECT_TRUE(creek->canFishing());

    // The next run finds the creek open and ready, the fish in the barn, the experience counted once.
    ASSERT_TRUE(session.Restart());
    session.Frames(2);
    creek = Creek();
    map = MapObjectsManager::Singleton();
    profile = ProfileManager::Singleton();
    ASSERT_TRUE(creek && map && profile);
    EXPECT_TRUE(map->IsUnlocked(CREEK));
    EXPECT_TRUE(creek->canFishing());
    EXPECT_EQ(Held("material_fish_small"), 1);
    EXPECT_EQ(Held("material_lure_small"), 1);
    EXPECT_EQ(profile->xp(), xp + 2);
    EXPECT_EQ(profile->rubies, rubies - 1);
}

}  // namespace
