// How map objects look: the painted ground with its tile grid, the sorting layers and orders of an
// object's renderers (carried, at rest, shadows), the footprint highlight, the shadow sprites and
// the configuration's shadow table, the grass overlay, the lightness highlight and hover clip
// while a finger rests on an object, and the tap collider rebuilt from the drawn picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/render_assets.h"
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
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/records/map_records.h"
#include "game/wiring/game_scene.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector2Int;

// Builds real map objects from the start bundle and the resource folder, then reads back what
// their renderers, colliders and transforms hold. SetUp creates the managers before any test
// places an object, and Placed turns a name id, map id, tile and rotation into a record handed to
// SetData. Only the floor test needs drawn pixels: it calls Camera to install the software
// renderer, runs a frame and samples colours with Pixel. The resource root and the render backend
// are shared static state, so TearDown resets both.
class VisualTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        engine::RegisterEngineTemplateTypes();
        RegisterMapKindTemplateTypes();
        MainManager::m_StaticAssetBundleStart =
            engine::AssetBundle::LoadFromFile(fs::path(FARM_BUNDLE_DIR) / "assetsbundlestart");
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // bundle and on the managers created below.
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
        // SetUp points the root at the shipped resources and the balloon test moves it to a
        // temporary folder; neither may leak into the next test.
        engine::Resources::SetRoot("resources");
        SceneTest::TearDown();
    }

    MapObjectBehaviour* Placed(const std::string& nameId, std::uint64_t mapId, Vector2Int at,
                               bool rotated = false) {
        MapObjectBehaviour* object = MapObjectBehaviour::Instantiate(nameId);
        // EXPECT is used because ASSERT needs a function that returns void; a failed build gives
        // the caller null instead.
        EXPECT_TRUE(object) << nameId;
        if (!object) return nullptr;
        MapObjectBehaviour::Data data;
        data.map_id = mapId;
        data.name_id = nameId;
        data.x = at.x;
        data.y = at.y;
        data.r = rotated;
        // The whole record is applied in one call, so position, rotation and any hand-over to a
        // land patch have happened by the time Placed returns.
        object->SetData(data);
        return object;
    }

    // The software renderer behind a main camera looking at `centre`.
    std::shared_ptr<engine::SoftwareRenderer> Camera(engine::Vector2 centre, float size) {
        engine::Screen::Set(1280, 720, 0);
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->tag = std::string(engine::Camera::MAIN_CAMERA_TAG);
        // The camera stands at z -10 and the world points sampled by Pixel lie at z 0.
        cameraObject->transform()->SetPosition({centre.x, centre.y, -10});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(size);
        camera->SetBackgroundColor({0, 0, 0, 1});
        auto renderer = std::make_shared<engine::SoftwareRenderer>();
        // The backend is static and outlives the camera object; the returned pointer lets the test
        // read the same renderer's pixels after a frame.
        engine::RenderSystem::SetBackend(renderer);
        return renderer;
    }
    // The drawn colour at a world point.
    static engine::Color Pixel(const engine::SoftwareRenderer& r, const engine::Camera& camera,
                               engine::Vector2 world) {
        // The world point must lie inside the camera's view, because the pixel index is computed
        // from it without clamping.
        const engine::Vector3 at = camera.WorldToScreenPoint({world.x, world.y, 0});
        // Screen y counts from the bottom and pixel rows from the top, so y is mirrored: in a
        // picture 720 rows high, screen y 0 is row 719.
        const int x = static_cast<int>(at.x), y = r.height() - 1 - static_cast<int>(at.y);
        // Each pixel takes four bytes, hence the factor 4; the fourth is skipped and the returned
        // colour is given an alpha of 1.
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
    // The sum runs from 0 for black to 3 for white and leaves alpha out.
    return c.r + c.g + c.b;
}

TEST_F(VisualTest, TheFloorPaintsTheTileGridOverThePlayableAreaAndMeadowAroundIt) {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    BuildFloorImages(floor);
    auto renderer = Camera({0, 0}, 6);
    // The pixels are read only after a frame has run with the floor, the camera and the backend
    // all in place.
    engine::FrameLoop::RunFrames(1, DT);
    // Setting this environment variable to a path saves the drawn floor as a PNG for a look by
    // eye; when it is unset, nothing is written.
    if (const char* shot = std::getenv("FARM_FLOOR_SHOT")) {
        EXPECT_TRUE(engine::SavePng(shot, renderer->pixels(), renderer->width(), renderer->height()));
    }
    // Tile centres are grass; the point between two tiles lies on the grid's groove, darker.
    const engine::Vector3 centre = TerrainManager::GetPosition(Vector2Int{2, 1});
    const engine::Vector3 next = TerrainManager::GetPosition(Vector2Int{3, 1});
    const engine::Vector2 edge{(centre.x + next.x) / 2, (centre.y + next.y) / 2};
    const engine::Color inside = Pixel(*renderer, *camera, {centre.x, centre.y});
    const engine::Color groove = Pixel(*renderer, *camera, edge);
    // The camera's background is black, so a point left unpainted would give 0 for both channels
    // and fail here.
    EXPECT_GT(inside.g, inside.r);
    // The margin of 0.05 is about 13 steps of one 8-bit channel, so a mere rounding difference
    // does not pass for a groove.
    EXPECT_LT(Brightness(groove), Brightness(inside) - 0.05f);
    // Neighbouring tiles alternate in lightness, so the grid reads at any zoom.
    const engine::Color neighbour = Pixel(*renderer, *camera, {next.x, next.y});
    // Tiles 2,1 and 3,1 differ by one step on one axis. Only a difference is required, not which
    // of the two is lighter.
    EXPECT_NE(Brightness(neighbour), Brightness(inside));
}

// The renderers of one object and the layer each lies on.
std::vector<std::pair<std::string, std::string>> Layers(const MapObjectBehaviour& object) {
    // The search starts at the parent of the object's node, so renderers that sit beside that node
    // are listed along with those below it. The object must therefore have a parent.
    std::vector<std::pair<std::string, std::string>> layers;
    for (auto* r :
         object.transform()->parent()->gameObject()->GetComponentsInChildren<engine::RendererComponent>(true))
        layers.emplace_back(r->gameObject()->name, r->sortingLayerName());
    return layers;
}

TEST_F(VisualTest, ACarriedObjectDrawsOnSkyWithEveryEffectAndItsShadowsStayOnShadows) {
    MapObjectBehaviour* bakery = Placed("production_bakery", 10001, {0, 0});
    ASSERT_TRUE(bakery);
    GameObject* node = bakery->gameObject();
    // Two more effects beside the template's, and an effect that lies on the shadow layer.
    for (const char* name : {"Steam", "Sparks", "Dust"}) {
        // These effects are added after the object was placed, so a list of renderers gathered at
        // placement would miss them and leave them on the wrong layer.
        auto* effect = GameObject::Create(name, node->transform())->AddComponent<engine::ParticleSystem>();
        // Dust is on the shadow layer before the carry starts. It must stay there both on the way
        // up and on the way down.
        if (std::string(name) == "Dust") effect->SetSortingLayerName("Shadows");
    }
    auto* mesh = GameObject::Create("Mesh", node->transform())->AddComponent<engine::MeshRenderer>();
    int raised = 0;
    // Counts the notifications: one for the start of the move and one for its end make the 2
    // expected below.
    bakery->OnUpdateSortingLayer = [&] { ++raised; };

    const auto expect = [&](const char* layer) {
        for (const auto& [name, drawn] : Layers(*bakery)) {
            // The two names that must not follow the object are expected on the shadow layer in
            // both phases; every other renderer must be on the layer passed in.
            const bool shadowLayer = name == "Shadow" || name == "Dust";
            EXPECT_EQ(drawn, shadowLayer ? "Shadows" : layer) << name;
        }
    };
    bakery->MovingStart();
    expect("Sky");
    EXPECT_EQ(mesh->sortingLayerName(), "Sky");
    bakery->MovingEnd(true, true);
    expect("Default");
    EXPECT_EQ(raised, 2);

    // The order reaches every renderer, shadows included.
    bakery->SetSortingOrder(7);
    for (auto* r :
         node->transform()->parent()->gameObject()->GetComponentsInChildren<engine::RendererComponent>(true))
        EXPECT_EQ(r->sortingOrder(), 7) << r->gameObject()->name;
    EXPECT_EQ(bakery->sortingOrder(), 7);

    // A decoration tile returns to its own layer.
    MapObjectBehaviour* path = Placed("decorationtile_path", 10002, {5, 5});
    ASSERT_TRUE(path);
    path->MovingStart();
    EXPECT_EQ(path->sortingLayerName(), "Sky");
    path->MovingEnd(true, true);
    // The resting layer depends on the kind: the bakery came back to Default, while this tile must
    // come back to its own layer.
    EXPECT_EQ(path->sortingLayerName(), "DecorationTile");
}

TEST_F(VisualTest, ShadowsFollowTheKindAndTheRotation) {
    const auto shadowOf = [](MapObjectBehaviour* o) { return o->shadow->sprite(); };
    // A building with its own shadow and a mirrored one shows the mirrored one, flipped.
    MapObjectBehaviour* bakery = Placed("production_bakery", 10001, {0, 0});
    EXPECT_EQ(shadowOf(bakery), MainManager::LoadSpriteShadow("production_bakery"));
    EXPECT_FALSE(bakery->IsDefaultShadow());
    // Turning the object after it was placed must swap the picture and set the flip; the chicken
    // below gets its rotation from the record instead.
    bakery->SetRotated(true);
    EXPECT_EQ(shadowOf(bakery), MainManager::LoadSpriteShadowRotated("production_bakery"));
    EXPECT_TRUE(bakery->shadow->flipX());
    bakery->SetRotated(false);
    EXPECT_EQ(shadowOf(bakery), MainManager::LoadSpriteShadow("production_bakery"));
    // Turning back has to undo both changes. The plain picture with the flip left on would be
    // drawn mirrored.
    EXPECT_FALSE(bakery->shadow->flipX());

    // An animal shows the shared default shadow, flipped when mirrored, under its centre.
    MapObjectBehaviour* chicken = Placed("animal_chicken_white", 10002, {6, 0}, true);
    EXPECT_TRUE(chicken->IsDefaultShadow());
    EXPECT_EQ(shadowOf(chicken), MapObjectBehaviour::ShadowDefaultStatic());
    EXPECT_TRUE(chicken->shadow->flipX());
    EXPECT_EQ(chicken->shadow->transform()->localPosition(), (engine::Vector3{0, 0, 0}));

    // A chest's shadow: beside it, scaled 3 and turned 15 degrees, mirrored with it.
    for (const bool mirrored : {false, true}) {
        // The bool counts as 0 or 1, so the two chests get the distinct map ids 10003 and 10004.
        MapObjectBehaviour* chest = Placed("chest_1", 10003 + mirrored, {12, 0}, mirrored);
        chest->UpdateShadowScale();
        const engine::Transform* t = chest->shadow->transform();
        // Only the x offset changes sign with mirroring; the height of 0.5, the scale of 3 and the
        // turn of 15 degrees are the same for both chests.
        EXPECT_EQ(t->localPosition(), (engine::Vector3{mirrored ? 0.3f : -0.3f, 0.5f, 0}));
        EXPECT_EQ(t->localScale(), (engine::Vector3{3, 3, 1}));
        EXPECT_EQ(t->localEulerAngles().z, 15);
    }
}

TEST_F(VisualTest, TheShadowTableKeepsTheFirstEntryOfANameIdInEachList) {
    records::Shadows table;
    // The same name id appears twice in this list and once in the next. The scales 2, 9 and 4 tell
    // which row a lookup returned: 2 is the first decoration row, 4 the automatic building's.
    table.decorations = {{"decoration_haystack", "", 2, 1.5f, 0.1f, -0.2f, 5, ""},
                         {"decoration_haystack", "", 9, 9, 9, 9, 9, ""}};
    table.auto_buildings = {{"decoration_haystack", "", 4, 4, 0, 0, 0, ""}};
    table.Reparse();
    main->shadows = table;
    // The manager holds its own copy of the table, and the lookups below go to that copy after it
    // has been parsed.
    main->shadows.Reparse();
    ASSERT_TRUE(main->shadows.FindDecoration("decoration_haystack"));
    EXPECT_EQ(main->shadows.FindDecoration("decoration_haystack")->scale_x, 2);
    EXPECT_EQ(main->shadows.decorations[0].client_name_id, "decoration_haystack");
    EXPECT_EQ(main->shadows.FindAutoBuilding("decoration_haystack")->scale_x, 4);

    MapObjectBehaviour* haystack = Placed("decoration_haystack", 10001, {0, 0});
    // The haystack is a decoration, so it takes the first decoration row: scale 2 by 1.5, offset
    // 0.1 and -0.2, turn 5. Neither the duplicate's 9 nor the other list's 4 may show up.
    haystack->UpdateShadowScale();
    const engine::Transform* t = haystack->shadow->transform();
    EXPECT_EQ(t->localScale(), (engine::Vector3{2, 1.5f, 1}));
    EXPECT_EQ(t->localPosition(), (engine::Vector3{0.1f, -0.2f, 0}));
    EXPECT_EQ(t->localEulerAngles().z, 5);
}

TEST_F(VisualTest, TheHighlightCoversTheFootprintInTileUnits) {
    MapObjectBehaviour* bakery = Placed("production_bakery", 10001, {0, 0});
    // The corner tiles below are worked out from this size: with 4 tiles a side starting at 0, the
    // last index is 3.
    ASSERT_EQ(bakery->m_Size, (Vector2Int{4, 4}));
    EXPECT_EQ(bakery->selection->size(), (engine::Vector2{4, 4}));
    EXPECT_EQ(bakery->selection->color(), MapObjectBehaviour::SELECTION_COLOR_MOVABLE);
    // Its drawn box is the footprint's: from the left corner of the left tile to the right corner
    // of the right tile, from the bottom tile's bottom corner to the top tile's top corner.
    const engine::Bounds box = bakery->selection->bounds();
    const engine::Vector3 bottom = TerrainManager::GetPosition(Vector2Int{0, 0});
    const engine::Vector3 top = TerrainManager::GetPosition(Vector2Int{3, 3});
    // A tile reaches 0.5 up and down from its centre and 1 to the left and right, so the box lies
    // that much outside the outermost tile centres.
    EXPECT_NEAR(box.min().y, bottom.y - 0.5f, 1e-3);
    EXPECT_NEAR(box.max().y, top.y + 0.5f, 1e-3);
    EXPECT_NEAR(box.min().x, TerrainManager::GetPosition(Vector2Int{0, 3}).x - 1, 1e-3);
    EXPECT_NEAR(box.max().x, TerrainManager::GetPosition(Vector2Int{3, 0}).x + 1, 1e-3);
}

TEST_F(VisualTest, AFingerOnTheObjectLightensItAndPlaysTheHoverUnlessMuted) {
    struct Case {
        bool muteHighlight, muteAnimation;
    };
    // Muting the highlight and muting the animation are independent: each is switched on alone to
    // show that the other effect still happens.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "muteHighlight " << c.muteHighlight << " muteAnimation " << c.muteAnimation);
        MapObjectBehaviour* chicken = Placed("animal_chicken_white", 10001, {0, 0});
        BaseMapObjectBehaviour* visual = chicken->baseMapObjectBehaviour.Get();
        visual->muteHighlight = c.muteHighlight;
        visual->muteAnimation = c.muteAnimation;
        // The mesh joins after placement, so the highlight has to reach renderers that were not
        // there when the object was built.
        auto* mesh = GameObject::Create("Mesh", chicken->transform())->AddComponent<engine::MeshRenderer>();
        int entered = 0, exited = 0;
        visual->OnMouseEnterAction.Add([&] { ++entered; });
        visual->OnMouseExitAction.Add([&] { ++exited; });
        Frame(1);
        visual->OnTouchEnter();
        EXPECT_TRUE(visual->isMouseOver);
        // With the highlight muted, the lightness must stay at 0 even though the finger counts as
        // being over the object.
        const float lit = c.muteHighlight ? 0 : BaseMapObjectBehaviour::LIGHTNESS_MAX;
        EXPECT_FLOAT_EQ(visual->spriteRenderer->GetMaterialFloat("_Lightness"), lit);
        // A mesh takes its lightness through the alpha of a colour property, a sprite through a
        // plain float; both must carry the same value.
        EXPECT_FLOAT_EQ(mesh->GetMaterialColor("_LightnessColor").a, lit);
        // Renderers on the shadow layer (the shadow, the animal's ground) never lighten.
        EXPECT_FLOAT_EQ(chicken->shadow->GetMaterialFloat("_Lightness"), 0);
        // The animator gets a frame to move into its new state before the state's name is read.
        Frame(1);
        const bool hovering = visual->animator->GetCurrentAnimatorStateInfo(0).IsName("hover");
        EXPECT_EQ(hovering, !c.muteAnimation);
        visual->OnTouchExit();
        EXPECT_FALSE(visual->isMouseOver);
        // Leaving puts the lightness back to 0 at once, with no frame in between.
        EXPECT_FLOAT_EQ(visual->spriteRenderer->GetMaterialFloat("_Lightness"), 0);
        // The enter and exit actions fire exactly once in every case, so muting the visuals does
        // not mute the listeners.
        EXPECT_EQ(entered, 1);
        EXPECT_EQ(exited, 1);
        // The next case places a chicken with the same map id on the same tile, so this one has to
        // be gone first.
        chicken->Remove();
        Frame(1);
    }
}

TEST_F(VisualTest, TheTapColliderTakesTheDrawnPictureAndFollowsTheInteractableSwitch) {
    MapObjectBehaviour* haystack = Placed("decoration_haystack", 10001, {0, 0});
    BaseMapObjectBehaviour* visual = haystack->baseMapObjectBehaviour.Get();
    auto* collider = visual->spriteRenderer->gameObject()->GetComponent<engine::PolygonCollider2D>();
    ASSERT_TRUE(collider);
    int rebuilt = 0;
    visual->OnResetColliderAfterUpdateAnimationsAction = [&] { ++rebuilt; };
    Frame(4);  // created, then the rebuild two frames after the clips are set
    // Exactly one rebuild is expected in the four frames; the comparison with the outline below is
    // made only after it.
    EXPECT_EQ(rebuilt, 1);
    // The tap shape is the outline of the sprite being shown, so it has to be rebuilt when the
    // picture changes.
    EXPECT_EQ(collider->points(), visual->spriteRenderer->sprite()->Outline());
    // A tap on the picture hits the object's collider.
    const engine::Vector3 centre = visual->spriteRenderer->bounds().center;
    // The hit must be this very collider, not just any collider under the point.
    EXPECT_EQ(engine::Physics2D::OverlapPoint({centre.x, centre.y}).colliderPtr(), collider);

    visual->SetInteractable(false);
    EXPECT_FALSE(visual->isInteractable());
    // The same world point that hit a moment ago now finds nothing: an object that is not
    // interactable is out of reach of taps, though it is still in the scene.
    EXPECT_FALSE(engine::Physics2D::OverlapPoint({centre.x, centre.y}));
    visual->SetInteractable(true);
    EXPECT_TRUE(visual->isInteractable());

    EXPECT_TRUE(collider->enabled());
}

TEST_F(VisualTest, TheAirBalloonTakesThePictureOfItsTypesFolderAndElseThePlaceholder) {
    // Builds the object by hand instead of through Placed. The name id and the sprite renderer are
    // set before InitializeContent, which picks the sprite from the name id and puts it on the
    // renderer.
    const auto balloon = [] {
        GameObject* root = GameObject::Create("outmap_round_the_world");
        GameObject* node = GameObject::Create("Object", root->transform());
        auto* visual = node->AddComponent<BaseMapObjectBehaviour>();
        visual->name_id = "outmap_round_the_world";
        visual->spriteRenderer = node->AddComponent<SpriteRenderer>();
        visual->InitializeContent();
        return visual->spriteRenderer->sprite();
    };
    const auto drawn = balloon();
    ASSERT_TRUE(drawn);
    // The folder is the first word of the name id: outmap_round_the_world is looked up under
    // Images/outmap.
    EXPECT_EQ(drawn, engine::Resources::Load<engine::Sprite>("Images/outmap/outmap_round_the_world"));
    EXPECT_NE(drawn, MainManager::TestSprite());

    // Built-in resources without the balloon's picture (and no bundle): the placeholder.
    const fs::path root = fs::temp_directory_path() / "balloon_resources";
    fs::create_directories(root / "Images");
    // A 2 by 2 picture of four bytes a pixel needs 16 bytes. It is the placeholder, and the only
    // picture this test writes to the temporary root.
    ASSERT_TRUE(engine::SavePng(root / "Images" / "test.png", std::vector<std::uint8_t>(16, 255), 2, 2));
    engine::Resources::SetRoot(root);
    // The bundle is dropped as well, so that it cannot supply the balloon's picture; SetUp loads
    // it again for the next test.
    MainManager::m_StaticAssetBundleStart = nullptr;
    const auto placeholder = balloon();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder, MainManager::TestSprite());
}

TEST_F(VisualTest, ObjectsOnLockedLandGetTheGrassOverlayAndLeaveTapsAndTheSort) {
    MapObjectBehaviour* chicken = Placed("animal_chicken_white", 10001, {0, 0});
    chicken->TryAddGrassSpriteRender();
    SpriteRenderer* overlay = chicken->m_GrassSpriteRenderer.Get();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->gameObject()->name, "GrasSpriteRender");
    EXPECT_EQ(overlay->sprite(), MainManager::LoadSpriteGrass("animal_chicken_white"));
    EXPECT_EQ(overlay->transform()->localPosition(), (engine::Vector3{-0.05f, 0.15f, -0.01f}));
    EXPECT_EQ(overlay->transform()->localScale(), (engine::Vector3{1.25f, 1.25f, 1}));
    chicken->TryAddGrassSpriteRender();  // one overlay only
    // A fresh chicken without an overlay serves as the measure, so the number of renderers in the
    // template need not be known here. Two add calls must leave exactly one more than it has.
    EXPECT_EQ(chicken->gameObject()->GetComponentsInChildren<SpriteRenderer>(true).size(),
              Placed("animal_chicken_white", 10002, {6, 0})
                      ->gameObject()
                      ->GetComponentsInChildren<SpriteRenderer>(true)
                      .size() +
                  1);
    chicken->TryRemoveGrassSpriteRender();
    // After removal the reference reads as empty, so a test on it tells whether an overlay exists.
    EXPECT_FALSE(chicken->m_GrassSpriteRenderer);

    // Every chest takes the chests' grass, whatever its name id.
    MapObjectBehaviour* chest = Placed("chest_7", 10003, {12, 0});
    chest->TryAddGrassSpriteRender();
    ASSERT_TRUE(chest->m_GrassSpriteRenderer);
    // The chest is chest_7, yet the sprite is looked up under the bare type word.
    EXPECT_EQ(chest->m_GrassSpriteRenderer->sprite(), MainManager::LoadSpriteGrass("chest"));

    // A record that puts an object on a locked land patch hands it to the patch; a patch itself
    // is never handed over.
    MapObjectBehaviour* land = Placed("grass_5", 305, {16, 0});
    ASSERT_TRUE(land);
    // The patch has to be in place before the animal, because the hand-over is decided while the
    // animal's record is applied.
    EXPECT_FALSE(land->ignoreSorting);
    MapObjectBehaviour* buried = Placed("animal_chicken_white", 10004, {18, 2});
    // Tile 18,2 lies two tiles in from the patch's origin at 16,0 on both axes. Placing the animal
    // there is enough: the test makes no call of its own to switch off sorting and taps or to add
    // the grass.
    EXPECT_TRUE(buried->ignoreSorting);
    EXPECT_FALSE(buried->baseMapObjectBehaviour->isInteractable());
    EXPECT_TRUE(buried->m_GrassSpriteRenderer);
}

}  // namespace
}  // namespace farm
