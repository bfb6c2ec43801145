/*
 * Gives statics of four classes values a fresh process would not have, calls ResetGameStatics once
 * and expects them empty, false or zero again. A static added to the reset is covered here only if
 * it is both set before the call and checked after it.
 */
#include "game/records/statics.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_writer.h"
#include "game/core/main_manager.h"
#include "game/net/www_manager.h"
#include "game/shop/ad_manager.h"
#include "game/shop/rate_the_game_ui_behaviour.h"

namespace farm {
namespace {

// The statics a restart keeps, in a source and beside a header's class alike, are back to a fresh
// process's after one call.
TEST(GameStatics, OneResetClearsWhatARestartKeeps) {
    engine::BundleWriter writer("assetsbundle");
    writer.Add("assets/assetsbundle/texts/hello.txt", engine::AssetType::Text, "hello");
    MainManager::m_StaticAssetBundle = engine::AssetBundle::LoadFromMemory(*writer.ToBytes(), "assetsbundle");
    // Without a loaded bundle the check after the reset would pass for the wrong reason.
    ASSERT_TRUE(MainManager::m_StaticAssetBundle);
    MainManager::block_curtain_hide = true;
    int steps = 0;
    // The handler holds a reference to a local, so it must not stay registered after this test.
    MainManager::OnStartupStep.Add([&steps](std::string_view) { ++steps; });
    WWWManager::Configure("https://farm.example/", "abcdefghij0123456789");
    WWWManager::core.currentTime = [] { return 5.0; };
    AdManager::showAdConsentCount = 3;
    RateTheGameUIBehaviour::checked.push_back(RateTheGameUIBehaviour::TriggerType::AfterChest);

    ResetGameStatics();

    EXPECT_FALSE(MainManager::m_StaticAssetBundle);
    EXPECT_FALSE(MainManager::block_curtain_hide);
    // Invoking the event is the probe: a handler that survived would raise steps to 1.
    MainManager::OnStartupStep.Invoke("identity");
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(WWWManager::URL_BASE(), "");
    EXPECT_FALSE(WWWManager::core.currentTime);
    EXPECT_EQ(AdManager::showAdConsentCount, 0);
    EXPECT_TRUE(RateTheGameUIBehaviour::checked.empty());
}

}  // namespace
}  // namespace farm
