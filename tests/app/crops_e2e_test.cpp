// Crops end to end: the real game scene against the local server. A tap on an empty field opens the
// shop, the picked seed is swiped over several fields, the crops grow, a harvest swipe collects
// them, and the server keeps each step across a restart; on the built-in neighbour's farm the
// guest harvests and fertilizes for help energy.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/json.hpp>

#include "engine/ui/selectable.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/farming/field_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/records/map_records.h"
#include "game/shop/shop_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "tests/common/farm_session.h"

namespace {

using farm::CameraManager;
using farm::FieldBehaviour;
using farm::HudUIBehaviour;
using farm::MainManager;
using farm::MapObjectsManager;
using farm_test::FarmSession;
using Slice = CameraManager::Slice;

// The starter world's four empty plots.
constexpr int EMPTY_PLOTS[] = {5, 6, 7, 8};
// Wheat grows this many seconds in the session's world.
constexpr int WHEAT_SECONDS = 2;

// The keys of a batch, in sorted order (the finger's path decides the order they were crossed in).
std::set<std::string> Keys(const std::optional<std::string>& ids) {
    std::set<std::string> out;
    std::stringstream list(ids.value_or(""));
    for (std::string id; std::getline(list, id, ',');) out.insert(id);
    return out;
}
const std::set<std::string> EMPTY_PLOT_KEYS = {"i_plot_5", "i_plot_6", "i_plot_7", "i_plot_8"};

std::uint64_t PlotId(int n) {
    return MapObjectsManager::MAP_ID_FREE_FIELD - 1 + static_cast<std::uint64_t>(n);
}

FieldBehaviour* Plot(int n) {
    return MapObjectsManager::Singleton()->GetMapObject<FieldBehaviour>(PlotId(n));
}

class CropsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every land patch open, so that the plots stand on open ground, and wheat that grows in
        // two seconds on both sides.
        Edit("data.json", [](boost::json::object& world) {
            boost::json::array lands;
            for (int n = 1; n <= 64; ++n) lands.push_back(n);
            world["Territories"] = lands;
        });
        Edit("shop.json", [](boost::json::object& shop) {
            for (boost::json::value& row : shop["ShopProducts"].as_array())
                if (row.as_object()["sname"] == "agro_wheat") row.as_object()["time_period"] = WHEAT_SECONDS;
        });
        ASSERT_TRUE(session.Start());
    }

    template <class F>
    void Edit(const char* file, F change) {
        const std::filesystem::path path = session.fixtures() / file;
        std::ifstream in(path);
        boost::json::value json = boost::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        change(json.as_object());
        std::ofstream(path) << boost::json::serialize(json);
    }

    // The screen points of the fields, with the camera centred between them.
    std::vector<engine::Vector2> PointsOf(const std::vector<FieldBehaviour*>& fields) {
        engine::Vector3 centre{0, 0, 0};
        for (FieldBehaviour* f : fields) centre = centre + f->transform()->position();
        session.Focus(centre * (1.0f / static_cast<float>(fields.size())));
        std::vector<engine::Vector2> out;
        for (FieldBehaviour* f : fields) out.push_back(session.ScreenOf(f->transform()->position()));
        return out;
    }
    // One finger down on the first point, across the others, and up.
    void Swipe(const std::vector<engine::Vector2>& points) {
        session.Down(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) session.DragTo(points[i], 4);
        session.Up(points.back());
    }
    std::vector<FieldBehaviour*> EmptyPlots() {
        std::vector<FieldBehaviour*> out;
        for (int n : EMPTY_PLOTS) out.push_back(Plot(n));
        return out;
    }

    FarmSession session;
};

TEST_F(CropsTest, TapPickASeedSwipeItGrowsHarvestAndTheServerKeepsEachStep) {
    std::vector<FieldBehaviour*> fields = EmptyPlots();
    for (FieldBehaviour* f : fields) ASSERT_TRUE(f && f->canPlant());
    std::vector<engine::Vector2> points = PointsOf(fields);

    // A tap on an empty field opens the shop.
    farm::UIManager* ui = farm::UIManager::Singleton();
    farm::ShopUIBehaviour* shop = ui->shopUI.Get();
    ASSERT_NE(shop, nullptr);
    session.Tap(points[0]);
    ASSERT_TRUE(
        session.RunUntil([&] { return shop->baseUI->isActive() && shop->baseUI->isInteractable(); }, 5));
    const farm::ShopUIBehaviour::Cell* wheat = nullptr;
    for (const auto& cell : shop->cells)
        if (cell.name_id == "agro_wheat") wheat = &cell;
    ASSERT_NE(wheat, nullptr);
    const engine::Vector3 at = wheat->button->transform()->position();
    session.Tap({at.x, at.y});
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    EXPECT_EQ(hud->selectedNameId(), std::optional<std::string>("agro_wheat"));
    EXPECT_EQ(CameraManager::Singleton()->slice(), Slice::Plant);
    ASSERT_TRUE(session.RunUntil([&] { return !shop->baseUI->isActive(); }, 5));

    // The seed swiped over the four fields: one planting request for all of them.
    const int coins = farm::ProfileManager::Singleton()->ItemCount("coins");
    session.ClearRequests();
    points = PointsOf(fields);
    Swipe(points);
    ASSERT_TRUE(session.RunUntilIdle());
    ASSERT_EQ(session.Sent("Shop/buy_seeds").size(), 1u);
    const std::string url = session.Sent("Shop/buy_seeds").front()->url;
    EXPECT_EQ(FarmSession::QueryField(url, "sname"), "agro_wheat");
    EXPECT_EQ(Keys(FarmSession::QueryField(url, "plot_ids")), EMPTY_PLOT_KEYS);
    for (FieldBehaviour* f : fields) EXPECT_TRUE(f->plant) << "planted at once";
    EXPECT_EQ(farm::ProfileManager::Singleton()->ItemCount("coins"), coins - 4);
    session.Shot("crops_planted.png");

    // The server kept the crops: the next run shows them growing.
    ASSERT_TRUE(session.Restart());
    fields = EmptyPlots();
    for (FieldBehaviour* f : fields) {
        ASSERT_TRUE(f->plant);
        EXPECT_EQ(f->plant->info.name_id, "agro_wheat");
    }

    // Ripe after the growth time; one harvest swipe collects all four with one request.
    session.Wait(WHEAT_SECONDS + 0.5f);
    for (FieldBehaviour* f : fields) ASSERT_TRUE(f->canHarvest());
    const int wheatBefore = farm::ProfileManager::Singleton()->ItemCount("agro_wheat");
    hud = HudUIBehaviour::Singleton();
    hud->SetSelectedNameId(std::string("harvest"));
    CameraManager::Singleton()->SetSlice(Slice::Collect);
    session.ClearRequests();
    points = PointsOf(fields);
    session.Down(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) session.DragTo(points[i], 4);
    session.Shot("crops_harvest_swipe.png");
    session.Up(points.back());
    ASSERT_TRUE(session.RunUntilIdle());
    ASSERT_EQ(session.Sent("Agrobatch/work").size(), 1u);
    EXPECT_EQ(Keys(FarmSession::QueryField(session.Sent("Agrobatch/work").front()->url, "ids")),
              EMPTY_PLOT_KEYS);
    for (FieldBehaviour* f : fields) EXPECT_TRUE(f->canPlant());
    EXPECT_EQ(farm::ProfileManager::Singleton()->ItemCount("agro_wheat"), wheatBefore + 4);

    ASSERT_TRUE(session.Restart());
    for (FieldBehaviour* f : EmptyPlots()) EXPECT_TRUE(f->canPlant()) << "harvested on the server too";
    EXPECT_EQ(farm::ProfileManager::Singleton()->ItemCount("agro_wheat"), wheatBefore + 4);
}

TEST_F(CropsTest, AGuestHarvestsAndFertilizesTheNeighboursFieldsForHelpEnergy) {
    ASSERT_TRUE(session.VisitNeighbour());
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    const int energy = hud->energy();
    ASSERT_GT(energy, 2);

    // Every planted field of the visited farm is ripe at load.
    std::vector<FieldBehaviour*> ripe = {Plot(1), Plot(2)};
    for (FieldBehaviour* f : ripe) {
        ASSERT_TRUE(f && f->plant);
        EXPECT_EQ(f->plant->ts, 1);
        EXPECT_TRUE(f->canHarvest());
    }
    const int wheat = farm::ProfileManager::Singleton()->ItemCount("agro_wheat");
    const int xp = farm::ProfileManager::Singleton()->xp();
    hud->SetSelectedNameId(std::string("harvest"));
    CameraManager::Singleton()->SetSlice(Slice::Collect);
    session.ClearRequests();
    Swipe(PointsOf(ripe));
    ASSERT_TRUE(session.RunUntilIdle());
    ASSERT_EQ(session.Sent("Guest/save_friend_help").size(), 1u);
    const std::string url = session.Sent("Guest/save_friend_help").front()->url;
    EXPECT_EQ(Keys(FarmSession::QueryField(url, "object_ids")),
              (std::set<std::string>{"i_plot_1", "i_plot_2"}));
    EXPECT_EQ(FarmSession::QueryField(url, "friend_id"), "Sam");
    EXPECT_EQ(hud->energy(), energy - 2);
    EXPECT_EQ(farm::ProfileManager::Singleton()->ItemCount("agro_wheat"), wheat) << "no goods for a guest";
    EXPECT_GT(farm::ProfileManager::Singleton()->xp(), xp);
    for (FieldBehaviour* f : ripe) EXPECT_TRUE(f->canPlant()) << "stays empty for the rest of the visit";

    // A tap on an empty field fertilizes it once, for one more unit of energy.
    FieldBehaviour* empty = Plot(5);
    ASSERT_TRUE(empty && empty->canPlant() && !empty->fertilized());
    session.ClearRequests();
    const std::vector<engine::Vector2> at = PointsOf({empty});
    session.Tap(at.front());
    EXPECT_TRUE(empty->fertilized());
    EXPECT_EQ(hud->energy(), energy - 3);
    // The tap's work joins the batch its own release has already sent; the next release takes it.
    session.Tap(at.front());
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_EQ(hud->energy(), energy - 3) << "a fertilized field is skipped";
    ASSERT_EQ(session.Sent("Guest/save_friend_help").size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(session.Sent("Guest/save_friend_help").front()->url, "object_ids"),
              "i_plot_5");
    EXPECT_EQ(MainManager::Singleton()->visiting, MainManager::Visiting::Friend) << "no error recovery";
}

}  // namespace
