// The mine and an auto-building in the real game scene against the local server: a tool dragged
// from the item menu onto the unlocked mine is spent and its finds reach the barn once the
// digging is over; a tap on a ready auto-building collects its product; after a restart the
// server's inventory agrees and the building waits for its next product.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/game_object.h"
#include "game/core/profile_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/outmap_mine_behaviour.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/ui/input_range_ui_behaviour.h"
#include "tests/common/farm_session.h"

namespace {

using farm::AutoBuildingBehaviour;
using farm::MapObjectsManager;
using farm::ProfileManager;
using farm_test::FarmSession;

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}
void Replace(std::string& text, const std::string& from, const std::string& to, std::size_t after = 0) {
    const std::size_t at = text.find(from, after);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The session's world: the mine opened (and usable from level 1), and in the bakery's place a
// growth lab placed ten minutes ago whose product has been ready for ten seconds.
void OpenMineAndPlaceLab(const FarmSession& session) {
    std::string data = Read(session.fixtures() / "data.json");
    const std::size_t bakery = data.find("\"building_bakery_1\": {");
    ASSERT_NE(bakery, std::string::npos);
    const std::size_t end = data.find("\n   }", bakery);  // the entry's own closing brace
    data.replace(
        bakery, end - bakery,
        "\"building_speed_grow_lab_1\": {\"sname\": \"building_speed_grow_lab\", \"x\": 5, \"y\": 11, "
        "\"ts\": -10, \"build_ts\": -600");
    Replace(data, "\"i_outmap_mine\": {", "\"i_outmap_mine\": {\"build_complete\": 1, ");
    Write(session.fixtures() / "data.json", data);
    std::string settings = Read(session.fixtures() / "settings.json");
    Replace(settings, "\"lvl\": 16", "\"lvl\": 1", settings.find("\"outmap_mine\""));
    Write(session.fixtures() / "settings.json", settings);
}

int Count(const char* name) {
    const ProfileManager* profile = ProfileManager::Singleton();
    return profile ? profile->ItemCount(name) : -1;
}

AutoBuildingBehaviour* Lab() {
    for (AutoBuildingBehaviour* b : engine::FindObjectsOfType<AutoBuildingBehaviour>())
        if (b->info.name_id == "autobuilding_speed_grow_lab") return b;
    return nullptr;
}

TEST(MineEndToEndTest, AToolDroppedOnTheMineAndAReadyLabPayOutAndTheServerKeepsBoth) {
    FarmSession session;
    OpenMineAndPlaceLab(session);
    ASSERT_TRUE(session.Start());
    MapObjectsManager* map = MapObjectsManager::Singleton();
    ASSERT_TRUE(map && map->mine);
    farm::OutmapMineBehaviour* mine = map->mine.Get();
    EXPECT_TRUE(map->IsUnlocked(MapObjectsManager::MAP_ID_MINE));
    EXPECT_EQ(mine->lastSkinName, farm::OutmapMineBehaviour::SKIN_UNLOCKED);
    const int axes = Count("recipe_axe");
    const int tapes = Count("material_tape");
    const int speedgrow = Count("material_speedgrow");
    ASSERT_EQ(axes, 1);

    // A tap on the mine opens the item menu with its tools.
    farm::RadialUIBehaviour* radial = farm::HudUIBehaviour::Singleton()->radialUIBehaviour.Get();
    ASSERT_NE(radial, nullptr);
    std::optional<engine::Vector2> minePoint = session.TapPointOf(mine->gameObject());
    ASSERT_TRUE(minePoint);
    // The menu opens above the mine: the camera first brings the mine into the screen's lower half.
    session.Focus(session.WorldOf({minePoint->x, minePoint->y + 220}));
    minePoint = engine::Vector2{minePoint->x, minePoint->y - 220};
    session.Tap(*minePoint);
    session.Frames(2);
    ASSERT_NE(radial->click(), nullptr);
    farm::DragDropElementUIBehaviour* axe = radial->GetElementByNameId("recipe_axe");
    ASSERT_NE(axe, nullptr);
    ASSERT_NE(radial->GetElementByNameId("recipe_dynomite"), nullptr);
    session.Shot("mine.png");

    // The axe dragged out of the ring is spent at once; the finds come after the digging.
    session.ClearRequests();
    const engine::Vector3 at = axe->transform()->position();
    session.Down({at.x, at.y});
    session.DragTo(*minePoint, 6);
    session.Up(*minePoint);
    EXPECT_EQ(radial->click(), nullptr) << "the drop closes the menu";
    ASSERT_EQ(session.Sent("Crafting/mine").size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(session.Sent("Crafting/mine")[0]->url, "tool"), "recipe_axe");
    EXPECT_EQ(Count("recipe_axe"), axes - 1);
    ASSERT_TRUE(session.RunUntilIdle());
    session.Wait(1.5f);
    EXPECT_TRUE(mine->isMineAnimationEnd);
    EXPECT_EQ(Count("material_tape"), tapes + 1);

    // The lab is ready: a tap collects its product and the next one is hours away.
    AutoBuildingBehaviour* lab = Lab();
    ASSERT_NE(lab, nullptr);
    EXPECT_TRUE(lab->canCollect());
    EXPECT_TRUE(lab->readyMark && lab->readyMark->activeSelf());
    const std::optional<engine::Vector2> labPoint = session.TapPointOf(lab->gameObject());
    ASSERT_TRUE(labPoint);
    session.Tap(*labPoint);
    ASSERT_EQ(session.Sent("Crafting/collectAutoProduce").size(), 1u);
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_EQ(Count("material_speedgrow"), speedgrow + 1);
    EXPECT_FALSE(lab->canCollect());
    const double now = farm::TimeManager::Singleton()->currentTime();
    EXPECT_GT(lab->produceTs, now + 3600);

    // The server kept all of it.
    ASSERT_TRUE(session.Restart());
    EXPECT_EQ(Count("recipe_axe"), axes - 1);
    EXPECT_EQ(Count("material_tape"), tapes + 1);
    EXPECT_EQ(Count("material_speedgrow"), speedgrow + 1);
    ASSERT_NE(Lab(), nullptr);
    EXPECT_FALSE(Lab()->canCollect());
    EXPECT_EQ(MapObjectsManager::Singleton()->mine->lastSkinName, farm::OutmapMineBehaviour::SKIN_UNLOCKED);
}

}  // namespace
