// The farm end to end: the real game scene against the local server, driven by injected pointer
// input through the camera, as a player's finger (or the desktop's mouse) drives it.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/input.h"
#include "game/core/main_manager.h"
#include "game/map/camera_manager.h"
#include "game/net/www_manager.h"
#include "tests/common/farm_session.h"

namespace {

using farm::CameraManager;
using farm::MainManager;
using farm_test::FarmSession;

TEST(FarmSessionTest, StartsOnTheFarmTurnsPointerInputIntoTapsAndRestartsAgainstTheSameServer) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    CameraManager* camera = CameraManager::Singleton();
    ASSERT_NE(camera, nullptr);
    int clicks = 0;
    camera->OnClick.Add([&] { ++clicks; });

    // A tap on the meadow is a click under the floor's collider; a long press and a drag past the
    // threshold are not.
    const engine::Vector2 centre{640, 360};
    session.Tap(centre);
    EXPECT_EQ(clicks, 1);
    session.LongPress(centre, 0.5f);
    session.DragTo({centre.x + 200, centre.y}, 6);
    EXPECT_EQ(camera->drag, CameraManager::Drag::Camera);
    session.Up({centre.x + 200, centre.y});
    EXPECT_EQ(clicks, 1);

    // The next run of the client finds the same player on the same server.
    const std::string uid = farm::WWWManager::Singleton()->myUID;
    session.ClearRequests();
    ASSERT_TRUE(session.Restart());
    EXPECT_TRUE(MainManager::Singleton()->isInitialized());
    EXPECT_EQ(farm::WWWManager::Singleton()->myUID, uid);
    const auto commands = session.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "register"), 0);
    EXPECT_NE(std::find(commands.begin(), commands.end(), "data"), commands.end());
}

}  // namespace
