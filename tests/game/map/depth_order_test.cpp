// The depth order made ahead: it answers the next sort only when that sort finds exactly the
// footprints it was made from, and that sort then gives the orders the pass gives.

#include "game/map/depth_order.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/main_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

using engine::Vector2Int;

// Footprints of several sizes, many touching or overlapping, in a fixed scattered order.
std::vector<DepthFootprint> Crowd(int count) {
    // A fixed seed gives the same crowd on every run, and a smaller count gives the first
    // footprints of a larger one. Bottoms fall in 0 to 11 on both axes and sizes in 1 to 4, so 40
    // of them on 144 tiles are bound to crowd.
    std::vector<DepthFootprint> out;
    std::uint32_t seed = 11;
    const auto next = [&seed](int range) {
        // Unsigned arithmetic wraps without undefined behaviour, and the high bits are used
        // because the low bits of such a generator repeat quickly. From seed 11 the first step
        // gives 3548745448, shifted right by 16 that is 54149, and 54149 % 12 makes the first
        // bottom.x 5.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(range));
    };
    for (int k = 0; k < count; ++k) {
        // Braces evaluate left to right, so x is drawn before y. Parentheses would leave that
        // order open and the crowd could differ between compilers.
        const Vector2Int bottom{next(12), next(12)};
        const Vector2Int size{1 + next(4), 1 + next(4)};
        out.push_back({bottom, TerrainManager::GetBasementTopIndexes(bottom, size)});
    }
    return out;
}

TEST(DepthOrderAheadTest, AnswersOnlyTheFootprintsItWasMadeFromAndOnlyOnce) {
    const std::vector<DepthFootprint> farm = Crowd(40);
    DepthOrderAhead::Make(farm);
    ASSERT_TRUE(DepthOrderAhead::held());
    const auto order = DepthOrderAhead::Take(farm);
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(*order, DepthOrder(farm));
    EXPECT_FALSE(DepthOrderAhead::held());
    EXPECT_FALSE(DepthOrderAhead::Take(farm).has_value()) << "it answers one sort";

    // Any difference between the farm it was made for and the farm found: nothing, and forgotten.
    const std::vector<std::pair<const char*, std::function<void(std::vector<DepthFootprint>&)>>> changes = {
        {"an object moved", [](auto& f) { f[17].bottom.x += 1; }},
        {"an object grown", [](auto& f) { f[3].top.x += 1; }},
        {"an object added", [](auto& f) { f.push_back(f.front()); }},
        {"an object removed", [](auto& f) { f.erase(f.begin() + 20); }},
        {"two objects in the other order", [](auto& f) { std::swap(f[5], f[6]); }},
    };
    for (const auto& [name, change] : changes) {
        // Each change works on its own copy, so the cases don't add up.
        std::vector<DepthFootprint> found = farm;
        change(found);
        // Guards the case itself: swapping entries 5 and 6, for example, would change nothing if
        // the two were equal.
        ASSERT_NE(found, farm) << name;
        // Made anew for each case, because a Take that finds a difference also drops what was
        // held.
        DepthOrderAhead::Make(farm);
        EXPECT_FALSE(DepthOrderAhead::Take(found).has_value()) << name;
        EXPECT_FALSE(DepthOrderAhead::held()) << name;
    }
}

// Runs the registry's real sort over objects placed from footprints, with the terrain initialized
// and the main manager on an inactive object.
class DepthOrderSortTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::GameObject* core = engine::GameObject::Create("Core");
        core->SetActive(false);
        core->AddComponent<MainManager>();
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        registry = managers->AddComponent<MapObjectsManager>();
        managers->AddComponent<TerrainManager>()->Initialize();
        registry->player_objects = engine::GameObject::Create("player_objects")->transform();
    }
    // Builds one object under player_objects, where SetUp has put the parent. The size and the
    // visual are wired first and SetData comes last, so the placement is complete when it receives
    // its tile.
    MapObjectBehaviour* Place(std::uint64_t mapId, const DepthFootprint& footprint) {
        engine::GameObject* root = engine::GameObject::Create("decoration", registry->player_objects.Get());
        engine::GameObject* node = engine::GameObject::Create("object", root->transform());
        auto* base = node->AddComponent<BaseMapObjectBehaviour>();
        base->spriteRenderer =
            engine::GameObject::Create("sprite", node->transform())->AddComponent<engine::SpriteRenderer>();
        auto* placement = node->AddComponent<MapObjectBehaviour>();
        placement->baseMapObjectBehaviour = base;
        // Both corners belong to the footprint, hence the + 1: bottom.x 4 and top.x 6 give a width
        // of 3.
        placement->m_Size = {footprint.top.x - footprint.bottom.x + 1,
                             footprint.top.y - footprint.bottom.y + 1};
        MapObjectBehaviour::Data data;
        data.map_id = mapId;
        data.name_id = "decoration_" + std::to_string(mapId);
        data.x = footprint.bottom.x;
        data.y = footprint.bottom.y;
        placement->SetData(data);
        return placement;
    }
    MapObjectsManager* registry = nullptr;
};

TEST_F(DepthOrderSortTest, TheSortTakesTheOrderMadeAheadForItsFarmAndGivesThePassesOrders) {
    const std::vector<DepthFootprint> farm = Crowd(30);
    std::vector<MapObjectBehaviour*> placed;
    // placed[k] stands on farm[k], so an index from DepthOrder picks the footprint and its object
    // alike. If order[0] is 7, placed[7] must get sorting order 0.
    for (std::size_t k = 0; k < farm.size(); ++k) placed.push_back(Place(20001 + k, farm[k]));
    const std::vector<std::uint32_t> order = DepthOrder(farm);

    // Made after the last placement and right before Sort, so nothing done while placing can use
    // it up.
    DepthOrderAhead::Make(farm);
    registry->Sort();
    EXPECT_FALSE(DepthOrderAhead::held()) << "the sort took it";
    for (std::size_t p = 0; p < order.size(); ++p)
        EXPECT_EQ(placed[order[p]]->sortingOrder(), static_cast<int>(p));

    // Made for another farm, it is passed over and the pass sorts the farm found.
    std::vector<DepthFootprint> other = farm;
    other[4].bottom.y -= 1;
    // Positions start at 0, so -1 marks an object the second sort has not numbered. Without this
    // the orders left by the first sort would satisfy the checks below.
    for (MapObjectBehaviour* placement : placed) placement->SetSortingOrder(-1);
    DepthOrderAhead::Make(other);
    registry->Sort();
    // A refused order is dropped as well, so held() turns false here just as it does after a
    // match.
    EXPECT_FALSE(DepthOrderAhead::held());
    for (std::size_t p = 0; p < order.size(); ++p)
        EXPECT_EQ(placed[order[p]]->sortingOrder(), static_cast<int>(p));
}

}  // namespace
}  // namespace farm
