// The HUD in the real game scene against the local server: after the start-up its counters show
// the player's wallet as the server holds it, and a reward picked up on the map flies to its
// counter once the request that holds it has its reply.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/json/json.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/render/software_renderer.h"
#include "engine/ui/text.h"
#include "game/core/profile_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/net/www_manager.h"
#include "game/ui/count_ui_behaviour.h"
#include "tests/common/farm_session.h"

namespace {

using farm::HudUIBehaviour;
using farm::ProfileManager;
using farm_test::FarmSession;

// Gives the player of the session's world this wallet.
void SetWallet(const FarmSession& session) {
    const auto file = session.fixtures() / "data.json";
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "\"coins\": 500";
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), "\"coins\": 1234");
    for (const auto& [key, value] :
         {std::pair{"\"ruby\": 25", "\"ruby\": 37"}, {"\"exp\": 0", "\"exp\": 9"}}) {
        const std::size_t p = text.find(key);
        ASSERT_NE(p, std::string::npos) << key;
        text.replace(p, std::string(key).size(), value);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string TextOf(const engine::Ref<engine::Text>& text) {
    return text ? text->text() : std::string("(none)");
}

TEST(HudEndToEndTest, TheCountersShowTheServersWalletAndAPickupLandsOnItsCounterAfterTheReply) {
    FarmSession session;
    SetWallet(session);
    ASSERT_TRUE(session.Start());
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    ProfileManager* profile = ProfileManager::Singleton();
    ASSERT_TRUE(hud && profile);
    session.Wait(1.5f);  // counters that count settle

    EXPECT_EQ(profile->coins, 1234);
    EXPECT_EQ(hud->coinsCountUI->value(), 1234);
    EXPECT_EQ(TextOf(hud->coinsCountUI->text), "1 234");
    EXPECT_EQ(hud->rubiesCountUI->value(), 37);
    EXPECT_EQ(TextOf(hud->rubiesCountUI->text), "37");
    EXPECT_EQ(TextOf(hud->levelText), std::to_string(profile->level()));
    EXPECT_EQ(TextOf(hud->xpCountUI->text), "9/" + std::to_string(profile->cap));

    if (const char* shot = std::getenv("FARM_HUD_SHOT")) {
        auto renderer = std::make_shared<engine::SoftwareRenderer>();
        engine::RenderSystem::SetBackend(renderer);
        session.Frames(2);
        EXPECT_TRUE(engine::SaveScreenshot(*renderer, shot));
        engine::RenderSystem::SetBackend(nullptr);
    }

    // Coins picked up on the map wait for their request, then fly to the HUD and land there.
    const int before = hud->coinsCountUI->value();
    auto icons = profile->AddMap(session.WorldOf({640, 360}), 0, {{"coins", 40}}, true, false, false, false);
    ASSERT_FALSE(icons.empty());
    EXPECT_EQ(profile->coins, before + 40);
    farm::WWWManager::HoldIcons(icons);
    farm::WWWManager::Singleton()->SendUser();
    ASSERT_TRUE(session.RunUntilIdle());
    session.Wait(1.5f);
    EXPECT_EQ(hud->coinsCountUI->value(), before);  // still held
    farm::WWWManager::CallbackMoving(icons);
    EXPECT_TRUE(session.RunUntil([&] { return hud->coinsCountUI->value() == profile->coins; }, 20));
    EXPECT_EQ(TextOf(hud->coinsCountUI->text), "1 274");
}

}  // namespace
