// Land patches end to end: the real game scene against the local server. On the starter world the
// player taps the first locked patch beside the open land, confirms the unlock window, and the
// patch opens for its coins; the next run of the client finds it open. A patch that needs a higher
// level cannot be bought, and on the neighbour's farm a tap on a locked patch reaches nothing.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/render/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/localization_manager.h"
#include "game/core/profile_manager.h"
#include "game/map/grass_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/progression/unlock_ui_behaviour.h"
#include "game/ui/message_ui.h"
#include "game/ui/target_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "tests/common/farm_session.h"

namespace {

using farm::GrassBehaviour;
using farm::HudUIBehaviour;
using farm::MapObjectsManager;
using farm::UIManager;
using farm::UnlockUIBehaviour;
using farm_test::FarmSession;

GrassBehaviour* Patch(int k) {
    MapObjectsManager* map = MapObjectsManager::Singleton();
    farm::MapObjectBehaviour* placement =
        map ? map->GetMapObject(MapObjectsManager::MAP_ID_GRASS + k) : nullptr;
    return placement ? placement->GetComponent<GrassBehaviour>() : nullptr;
}

UnlockUIBehaviour* Window() {
    UIManager* ui = UIManager::Singleton();
    return ui ? ui->unlockUI.Get() : nullptr;
}

// Taps the patch where it is the topmost collider and lets the window open.
::testing::AssertionResult TapPatch(FarmSession& session, GrassBehaviour* patch) {
    if (patch == nullptr) return ::testing::AssertionFailure() << "no such patch";
    const std::optional<engine::Vector2> at = session.TapPointOf(patch->gameObject());
    if (!at) return ::testing::AssertionFailure() << "no point of the patch can be tapped";
    session.Tap(*at);
    session.Wait(0.5f);
    return ::testing::AssertionSuccess();
}

TEST(LandEndToEnd, APatchBoughtForItsCoinsIsStillOpenAfterARestart) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    session.Frames(2);
    farm::ProfileManager* profile = farm::ProfileManager::Singleton();
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->coins, 500);
    ASSERT_NE(Patch(4), nullptr) << "patch 4 is locked on the starter world";

    // Patch 5 needs level 3, which cannot be bought: the window shows it and offers nothing.
    ASSERT_TRUE(TapPatch(session, Patch(5)));
    UnlockUIBehaviour* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isActive());
    EXPECT_FALSE(window->canUnlock());
    EXPECT_FALSE(window->unlockButton()->interactable());
    // It says why, and its button looks closed: grey, not the green of a button that works.
    const farm::LocalizationManager* texts = farm::LocalizationManager::Singleton();
    EXPECT_EQ(window->descriptionText2->text(), texts->GetText("WINDOW_UNLOCK_NEED_LEVEL", 3).value_or("-"));
    const farm::TargetUIBehaviour* look = farm::TargetUIBehaviour::Of(window->unlockButton());
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->state(), farm::TargetUIBehaviour::State::Disabled);
    const engine::Color closed =
        window->unlockButton()->GetComponent<engine::Image>()->canvasRenderer()->GetColor();
    EXPECT_NEAR(closed.r, closed.g, 0.05f) << "grey";
    window->Back();
    session.Wait(0.5f);
    EXPECT_FALSE(window->isActive());

    // Patch 8 sells its missing level for rubies: the price stands beside the caption, not on it.
    ASSERT_TRUE(TapPatch(session, Patch(8)));
    ASSERT_TRUE(window->isActive());
    ASSERT_GT(window->m_RubyCount, 0);
    EXPECT_EQ(window->descriptionText2->text(), texts->GetText("WINDOW_UNLOCK_SLOT_DESC_2").value_or("-"));
    ASSERT_TRUE(window->buttonText2->gameObject()->activeInHierarchy());
    const auto span = [](const engine::Component* c) {
        engine::Vector3 corners[4];
        c->gameObject()->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        return std::pair<float, float>(corners[0].x, corners[2].x);
    };
    const auto [captionLeft, captionRight] = span(window->buttonText.Get());
    const auto [priceLeft, priceRight] = span(window->buttonText2.Get());
    const auto [rubyLeft, rubyRight] = span(window->buttonIcon.Get());
    EXPECT_LE(captionRight, priceLeft);
    EXPECT_LE(priceRight, rubyLeft);
    EXPECT_GT(captionRight - captionLeft, 120) << "the caption keeps room for its words";
    window->Back();
    session.Wait(0.5f);

    // Patch 4 costs 300 coins, which the player holds.
    ASSERT_TRUE(TapPatch(session, Patch(4)));
    ASSERT_TRUE(window->isActive());
    EXPECT_EQ(window->grassBehaviour.Get(), Patch(4));
    EXPECT_TRUE(Patch(4)->selected()) << "the patch is highlighted while the window is about it";
    ASSERT_TRUE(window->canUnlock());
    EXPECT_EQ(window->m_RubyCount, 0);
    session.ClearRequests();
    window->unlockButton()->onClick.Invoke();
    session.Wait(0.6f);
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_EQ(Patch(4), nullptr) << "the patch is gone";
    EXPECT_TRUE(MapObjectsManager::Singleton()->IsUnlocked(MapObjectsManager::MAP_ID_GRASS + 4));
    EXPECT_EQ(profile->coins, 200);
    const auto sent = session.Sent("Tasks/have_charge_batch");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(sent[0]->url, "quest_id"), "land_5");
    session.Wait(1.0f);
    UIManager* ui = UIManager::Singleton();
    ASSERT_NE(ui->landUnlockedUI.Get(), nullptr);
    EXPECT_TRUE(ui->landUnlockedUI->gameObject()->activeInHierarchy()) << "the land-unlocked dialog follows";

    ASSERT_TRUE(session.Restart());
    session.Frames(2);
    EXPECT_EQ(Patch(4), nullptr) << "the server kept the land";
    EXPECT_TRUE(MapObjectsManager::Singleton()->IsUnlocked(MapObjectsManager::MAP_ID_GRASS + 4));
    EXPECT_NE(Patch(5), nullptr);
    EXPECT_EQ(farm::ProfileManager::Singleton()->coins, 200);
}

TEST(LandEndToEnd, ALockedPatchOfTheNeighboursFarmIgnoresTaps) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.VisitNeighbour());

    // Patch 7 borders the neighbour's open land: on the own farm it would be offered.
    GrassBehaviour* patch = Patch(7);
    ASSERT_NE(patch, nullptr);
    ASSERT_TRUE(patch->canBeUnlocked());
    const engine::Collider2D* collider =
        patch->gameObject()->GetComponentInChildren<engine::Collider2D>(true);
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->enabled());
    session.Focus(collider->bounds().center);
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    const int clicks = hud->clicks;
    session.ClearRequests();
    session.TapWorld(collider->bounds().center);
    session.Wait(0.5f);
    EXPECT_GT(hud->clicks, clicks) << "the tap was a click";
    EXPECT_NE(hud->lastClickTag, "Grass");
    EXPECT_FALSE(Window()->isActive());
    EXPECT_FALSE(UIManager::Singleton()->messageDialogUI->gameObject()->activeInHierarchy());
    EXPECT_TRUE(session.Sent("Tasks/have_charge_batch").empty());
    EXPECT_TRUE(session.Sent("Tasks/buy_all").empty());
}

}  // namespace
