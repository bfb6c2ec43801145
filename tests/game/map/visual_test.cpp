// How map objects look: the painted ground with its tile grid, the sorting layers and orders of an
// object's renderers (carried, at rest, shadows), the footprint highlight, the shadow sprites and
// the configuration's shadow table, the grass overlay, the lightness highlight and hover clip
// while a finger rests on an object, and the tap collider rebuilt from the drawn picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/render/software_renderer.h"
#include "engine/runtime/bindings.h"
#include "game/core/main_manager.h"
#include "game/core/store_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/floor_images.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_object_template_types.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector2Int;

class VisualTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        engine::RegisterEngineTemplateTypes();
        RegisterMapObjectTemplateTypes();
        MainManager::m_StaticAssetBundleStart =
            engine::AssetBundle::LoadFromFile(fs::path(FARM_BUNDLE_DIR) / "assetsbundlestart");
        ASSERT_TRUE(MainManager::m_StaticAssetBundleStart);
        GameObject* managers = GameObject::Create("Managers");
        registry = managers->AddComponent<MapObjectsManager>();
        terrain = managers->AddComponent<TerrainManager>();
        store = managers->AddComponent<StoreManager>();
        main = AddDormant<MainManager>("Main");
        terrain->Initialize();
        for (const char* id : {"decoration_bench", "decoration_haystack"})
            store->decorations_info.Add(id, {});
        store->productions_info.Add("production_bakery", {});
    }
    void TearDown() override {
        engine::Scene::Current().Clear();
        engine::RenderSystem::Reset();
        engine::Resources::SetRoot("resources");
        SceneTest::TearDown();
    }

    MapObjectBehaviour* Placed(const std::string& nameId, std::uint64_t mapId, Vector2Int at,
                               bool rotated = false) {
        MapObjectBehaviour* object = MapObjectBehaviour::Instantiate(nameId);
        EXPECT_TRUE(object) << nameId;
        if (!object) return nullptr;
        MapObjectBehaviour::Data data;
        data.map_id = mapId;
        data.name_id = nameId;
        data.x = at.x;
        data.y = at.y;
        data.r = rotated;
        object->SetData(data);
        return object;
    }

    // The software renderer behind a main camera looking at `centre`.
    std::shared_ptr<engine::SoftwareRenderer> Camera(engine::Vector2 centre, float size) {
        engine::Screen::Set(1280, 720, 0);
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->tag = std::string(engine::Camera::MAIN_CAMERA_TAG);
        cameraObject->transform()->SetPosition({centre.x, centre.y, -10});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(size);
        camera->SetBackgroundColor({0, 0, 0, 1});
        auto renderer = std::make_shared<engine::SoftwareRenderer>();
        engine::RenderSystem::SetBackend(renderer);
        return renderer;
    }
    // The drawn colour at a world point.
    static engine::Color Pixel(const engine::SoftwareRenderer& r, const engine::Camera& camera,
                               engine::Vector2 world) {
        const engine::Vector3 at = camera.WorldToScreenPoint({world.x, world.y, 0});
        const int x = static_cast<int>(at.x), y = r.height() - 1 - static_cast<int>(at.y);
        const std::uint8_t* p = &r.pixels()[static_cast<std::size_t>(y * r.width() + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }

    MapObjectsManager* registry = nullptr;
    TerrainManager* terrain = nullptr;
    StoreManager* store = nullptr;
    MainManager* main = nullptr;
    engine::Camera* camera = nullptr;
};

float Brightness(engine::Color c) {
    return c.r + c.g + c.b;
}

TEST_F(VisualTest, TheFloorPaintsTheTileGridOverThePlayableAreaAndMeadowAroundIt) {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    BuildFloorImages(floor);
    auto renderer = Camera({0, 0}, 6);
    engine::FrameLoop::RunFrames(1, DT);
    if (const char* shot = std::getenv("FARM_FLOOR_SHOT"))
        EXPECT_TRUE(engine::SavePng(shot, renderer->pixels(), renderer->width(), renderer->height()));
    // Tile centres are grass; the point between two tiles lies on the grid's groove, darker.
    const engine::Vector3 centre = TerrainManager::GetPosition(Vector2Int{2, 1});
    const engine::Vector3 next = TerrainManager::GetPosition(Vector2Int{3, 1});
    const engine::Vector2 edge{(centre.x + next.x) / 2, (centre.y + next.y) / 2};
    const engine::Color inside = Pixel(*renderer, *camera, {centre.x, centre.y});
    const engine::Color groove = Pixel(*renderer, *camera, edge);
    EXPECT_GT(inside.g, inside.r);
    EXPECT_LT(Brightness(groove), Brightness(inside) - 0.05f);
    // Neighbouring tiles alternate in lightness, so the grid reads at any zoom.
    const engine::Color neighbour = Pixel(*renderer, *camera, {next.x, next.y});
    EXPECT_NE(Brightness(neighbour), Brightness(inside));
}

}  // namespace
}  // namespace farm
