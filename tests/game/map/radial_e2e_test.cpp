// The item menu in the real game scene against the local server: a tap on a ripe field opens the
// menu over it, the harvest item dragged out of the ring and over the other ripe fields collects
// every one of them, and the whole swipe goes out as one request that the server keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/render/software_renderer.h"
#include "game/farming/field_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/ui/input_range_ui_behaviour.h"
#include "tests/common/farm_session.h"

namespace {

using farm::FieldBehaviour;
using farm::HudUIBehaviour;
using farm::RadialUIBehaviour;
using farm_test::FarmSession;

// Ripens the crops of the starter world's planted plots 1, 2 and 4 (plot 3 keeps growing).
void RipenPlots(const FarmSession& session) {
    const auto file = session.fixtures() / "data.json";
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* plot : {"\"i_plot_2\"", "\"i_plot_4\""}) {
        const std::size_t at = text.find(plot);
        ASSERT_NE(at, std::string::npos) << plot;
        const std::size_t ts = text.find("\"ts\": ", at);
        const std::size_t end = text.find(',', ts);
        text.replace(ts, end - ts, "\"ts\": -30");
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The ripe fields of the farm, by their map ids.
std::vector<FieldBehaviour*> RipeFields() {
    std::vector<FieldBehaviour*> out;
    for (FieldBehaviour* field : engine::FindObjectsOfType<FieldBehaviour>())
        if (field->canHarvest()) out.push_back(field);
    return out;
}

void Shot(FarmSession& session, const char* name) {
    const char* dir = std::getenv("FARM_SHOTS");
    if (dir == nullptr) return;
    auto renderer = std::make_shared<engine::SoftwareRenderer>();
    engine::RenderSystem::SetBackend(renderer);
    session.Frames(2);
    EXPECT_TRUE(engine::SaveScreenshot(*renderer, std::string(dir) + "/" + name));
    engine::RenderSystem::SetBackend(nullptr);
}

TEST(RadialEndToEndTest, TheHarvestItemDraggedOverRipeFieldsCollectsThemAllInOneRequest) {
    FarmSession session;
    RipenPlots(session);
    ASSERT_TRUE(session.Start());
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    ASSERT_TRUE(hud && hud->radialUIBehaviour);
    RadialUIBehaviour* radial = hud->radialUIBehaviour.Get();
    std::vector<FieldBehaviour*> ripe = RipeFields();
    ASSERT_EQ(ripe.size(), 3u);

    // A tap on the first ripe field opens the menu over it with the harvest item.
    const std::optional<engine::Vector2> first = session.TapPointOf(ripe[0]->gameObject());
    ASSERT_TRUE(first);
    session.Tap(*first);
    session.Frames(2);
    ASSERT_NE(radial->click(), nullptr);
    farm::DragDropElementUIBehaviour* harvest = radial->GetElementByNameId("harvest");
    ASSERT_NE(harvest, nullptr);
    Shot(session, "radial_menu.png");

    // The finger takes the harvest item out of the ring and swipes it over the other ripe fields.
    std::vector<engine::Vector2> points;
    for (FieldBehaviour* field : ripe) points.push_back(session.ScreenOf(field->transform()->position()));
    const engine::Vector3 at = harvest->transform()->position();
    session.ClearRequests();
    session.Down({at.x, at.y});
    session.DragTo(points[0], 6);
    EXPECT_EQ(farm::CameraManager::Singleton()->slice(), farm::CameraManager::Slice::Collect);
    EXPECT_EQ(radial->click(), nullptr) << "the drop closes the menu";
    for (size_t i = 1; i < points.size(); ++i) session.DragTo(points[i], 6);
    Shot(session, "swipe.png");
    session.Up(points.back());
    ASSERT_TRUE(session.RunUntilIdle());

    EXPECT_TRUE(RipeFields().empty());
    const auto sent = session.Sent("Agrobatch/work");
    ASSERT_EQ(sent.size(), 1u) << "one request for the whole swipe";
    const std::string ids = FarmSession::QueryField(sent[0]->url, "ids").value_or("");
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ',') + 1, 3) << ids;

    // The server kept the harvest: after a restart no field is ripe.
    ASSERT_TRUE(session.Restart());
    EXPECT_TRUE(RipeFields().empty());
}

}  // namespace
