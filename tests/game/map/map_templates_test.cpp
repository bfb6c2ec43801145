// The map-object templates of every kind of the starter world, built with the art the build made:
// each instantiates with its kind's tag and parts, takes its map picture, rebuilds its tap
// collider from that picture and is drawn; every good has an icon and every sound the game plays
// has a clip; every kind of every shipped world finds what it is looked up by.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/audio/audio.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/render/software_renderer.h"
#include "engine/runtime/bindings.h"
#include "game/core/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/core/store_manager.h"
#include "game/farming/animal_behaviour.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/production_behaviour.h"
#include "game/farming/tree_behaviour.h"
#include "game/map/fence_behaviour.h"
#include "game/map/map_kinds.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/records/animal_name_records.h"
#include "game/wiring/game_scene.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::SpriteRenderer;

// What the template of one name type must hold.
struct Kind {
    const char* tag;
    bool shadow;
    std::vector<const char*> parts;  // paths below the component node that must exist
};

const std::map<std::string, Kind>& Kinds() {
    static const std::map<std::string, Kind> KINDS = {
        {"field", {"Field", false, {"Sprite", "Fertilized"}}},
        {"tree", {"Tree", true, {"Sprite", "Fertilized", "Shine"}}},
        {"animal",
         {"Animal", true, {"Sprite", "Skeleton", "Ground/Layer1/Ground1/Ground2", "FoodBubble/Food"}}},
        {"rareanimal", {"RareAnimal", true, {"Sprite", "Ground", "FoodBubble/Food"}}},
        {"production", {"Production", true, {"Sprite", "Skeleton", "Shield/Mark", "Producing"}}},
        {"storage", {"Storage", true, {"Sprite", "Skeleton"}}},
        {"animalhouse", {"AnimalHouse", true, {"Sprite"}}},
        {"autobuilding", {"AutoBuilding", true, {"Sprite", "ReadyMark/Mark", "Producing"}}},
        {"decoration", {"Decoration", true, {"Sprite"}}},
        {"decorationtile", {"Decoration", false, {"Sprite"}}},
        {"fence", {"Decoration", true, {"Part1", "Part2", "Part3"}}},
        {"hurdle", {"Hurdle", true, {"Sprite"}}},
        {"chest", {"Chest", true, {"Sprite"}}},
        {"grass", {"Grass", false, {"Sprite"}}},
        {"visitor", {"Visitor", false, {"Sprite", "Skeleton"}}},
    };
    return KINDS;
}

std::string TypeOf(const std::string& id) {
    return id.substr(0, id.find('_'));
}

class MapTemplatesTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        // As the game starts the engine: the template types and the properties clips animate.
        engine::InstallEngineBindings();
        RegisterMapKindTemplateTypes();
        MainManager::m_StaticAssetBundleStart =
            engine::AssetBundle::LoadFromFile(fs::path(FARM_BUNDLE_DIR) / "assetsbundlestart");
        MainManager::m_StaticAssetBundle =
            engine::AssetBundle::LoadFromFile(fs::path(FARM_BUNDLE_DIR) / "assetsbundle");
        ASSERT_TRUE(MainManager::m_StaticAssetBundleStart && MainManager::m_StaticAssetBundle);
    }

    // The client name ids the starter world places, and those of its catalogue, chests and
    // hurdles.
    static std::set<std::string> StarterNameIds() {
        std::set<std::string> ids;
        for (const auto& entry : test::Fixture("data.json")["map"]["main"])
            ids.insert(WWWManager::GetNameId_Client(entry.value["sname"].AsString()));
        for (const auto& row : test::Fixture("shop.json")["ShopProducts"])
            ids.insert(WWWManager::GetNameId_Client(row.value["sname"].AsString()));
        const engine::JsonNode chests = test::Fixture("data.json")["chests_and_hurdles"];
        for (const std::string& key : chests["conf_hurdles"].Keys()) ids.insert(key);
        for (const std::string& key : chests["conf_positions"].Keys()) ids.insert(key);
        return ids;
    }

    // Gives the object's picture to a renderer and rebuilds its tap collider from it, as the
    // kinds do once they know their name id.
    static void Show(SpriteRenderer* renderer, const std::string& picture) {
        ASSERT_TRUE(renderer) << picture;
        auto sprite = MainManager::LoadSpriteMap(picture);
        ASSERT_NE(sprite, MainManager::TestSprite()) << "no picture " << picture;
        renderer->SetSprite(sprite);
        auto* collider = renderer->gameObject()->GetComponent<engine::PolygonCollider2D>();
        ASSERT_TRUE(collider) << picture;
        collider->SetShapeFromSprite(sprite.get());
        EXPECT_GE(collider->points().size(), 3u) << picture;
    }

    // Builds the map object of one name id and checks its parts; null when the type has no
    // template of its own (out-of-map buildings stand in the scene).
    GameObject* Build(const std::string& id) {
        const std::string type = TypeOf(id);
        auto kind = Kinds().find(type);
        if (kind == Kinds().end()) return nullptr;
        auto t = MainManager::LoadTemplate(type);
        EXPECT_TRUE(t) << type;
        if (!t) return nullptr;
        GameObject* root = t->Instantiate();
        root->name = id;
        auto* placement = root->GetComponentInChildren<MapObjectBehaviour>(true);
        EXPECT_TRUE(placement) << id;
        if (!placement) return root;
        GameObject* node = placement->gameObject();
        EXPECT_EQ(node->tag, kind->second.tag) << id;
        auto* visual = node->GetComponent<BaseMapObjectBehaviour>();
        EXPECT_EQ(placement->baseMapObjectBehaviour.Get(), visual) << id;
        for (const char* part : kind->second.parts)
            EXPECT_TRUE(node->transform()->Find(part)) << id << ": " << part;
        EXPECT_TRUE(placement->selection && !placement->selection->gameObject()->activeInHierarchy()) << id;
        if (placement->selection) {
            // Carried, the footprint highlight is drawn: its holder node is shown with it.
            placement->SetSelected(true);
            EXPECT_TRUE(placement->selection->gameObject()->activeInHierarchy()) << id;
            placement->SetSelected(false);
            EXPECT_FALSE(placement->selection->gameObject()->activeInHierarchy()) << id;
        }
        EXPECT_EQ(static_cast<bool>(placement->shadow), kind->second.shadow) << id;
        if (placement->shadow) {
            EXPECT_EQ(placement->shadow->sortingLayerName(), "Shadows") << id;
            EXPECT_EQ(placement->shadow->sprite(), MainManager::LoadSpriteShadow("default")) << id;
        }
        // Hover and idle run on the shared controller; trees and hurdles have their own clips.
        if (visual->animator) {
            EXPECT_TRUE(visual->animator->runtimeAnimatorController()) << id;
        } else if (visual->animation) {
            EXPECT_TRUE(visual->animation->GetState("touch")) << id;
            EXPECT_TRUE(visual->animation->GetState("tree_fall_animation")) << id;
        } else {
            ADD_FAILURE() << id << " has neither an animator nor a clip player";
        }
        if (type == "field") {
            auto* field = node->GetComponent<FieldBehaviour>();
            EXPECT_TRUE(field->particleSystem && !field->particleSystem->isPlaying())
                << "fertilized only when asked";
            EXPECT_TRUE(field->plantTemplate);
        } else if (type == "fence") {
            auto* fence = node->GetComponent<FenceBehaviour>();
            EXPECT_EQ(fence->spriteRenderers.size(), 3u);
            for (std::size_t i = 0; i < fence->spriteRenderers.size(); ++i)
                Show(fence->spriteRenderers[i].Get(), id + "_" + std::to_string(i + 1));
        } else if (type == "animal" || type == "production" || type == "storage") {
            EXPECT_TRUE(visual->skeletonAnimation && visual->animatorFromSkeletonAsset) << id;
        }
        // The kind's picture: the field's and the land patch's are in their templates; a tree
        // starts at its first stage; a crop grows on a field from the field's crop template.
        if (type == "agro") return root;
        if (type == "field" || type == "grass") {
            EXPECT_TRUE(visual->spriteRenderer->sprite()) << id;
            if (auto* collider =
                    visual->spriteRenderer->gameObject()->GetComponent<engine::PolygonCollider2D>()) {
                EXPECT_GE(collider->points().size(), 3u) << "the collider took the template's picture";
            }
        } else if (type != "fence" && !(type == "visitor" && id == type)) {
            Show(visual->spriteRenderer.Get(), type == "tree" ? id + "_1" : id);
        }
        return root;
    }

    std::vector<std::string> m_Warnings;
};

TEST_F(MapTemplatesTest, EveryKindOfTheStarterWorldIsBuiltFromItsTemplateAndDrawn) {
    test::LogCapture log;
    std::set<std::string> ids = StarterNameIds();
    for (const auto& kind : Kinds()) {  // kinds the starter world does not place yet
        const std::string& type = kind.first;
        if (std::none_of(ids.begin(), ids.end(), [&](const std::string& id) { return TypeOf(id) == type; }))
            ids.insert(type);
    }

    // Lay the objects out in rows and draw them with the software renderer.
    engine::Screen::Set(1280, 720, 0);
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = std::string(engine::Camera::MAIN_CAMERA_TAG);
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(20);
    camera->SetBackgroundColor({0.45f, 0.7f, 0.35f, 1});
    auto renderer = std::make_shared<engine::SoftwareRenderer>();
    engine::RenderSystem::SetBackend(renderer);

    std::vector<std::pair<std::string, GameObject*>> built;
    std::set<std::string> types;
    for (const std::string& id : ids) {
        if (TypeOf(id) == "agro" || !Kinds().count(TypeOf(id))) continue;
        GameObject* root = Build(id);
        if (!root) continue;
        types.insert(TypeOf(id));
        built.emplace_back(id, root);
    }
    for (const auto& [type, kind] : Kinds()) EXPECT_TRUE(types.count(type)) << type << " was not built";

    // Wheat and corn on two fields, from the field's crop template; fruit on a tree.
    for (const char* crop : {"agro_wheat", "agro_corn"}) {
        GameObject* field = Build("field");
        auto* component = field->GetComponentInChildren<FieldBehaviour>(true);
        GameObject* plant = component->plantTemplate->Instantiate(component->transform());
        auto* behaviour = plant->GetComponent<PlantBehaviour>();
        ASSERT_TRUE(behaviour && behaviour->spriteRenderer && behaviour->shineOnGrow);
        Show(behaviour->spriteRenderer.Get(), std::string(crop) + "_3");
        built.emplace_back(crop, field);
    }

    // Rows from the top left, each object as wide as its picture.
    float x = -35, y = 18.5f, rowHeight = 0;
    for (const auto& [id, root] : built) {
        auto* visual = root->GetComponentInChildren<BaseMapObjectBehaviour>(true);
        const bool pictured = visual && visual->spriteRenderer && visual->spriteRenderer->sprite();
        const engine::Vector3 size =
            pictured ? visual->spriteRenderer->bounds().size() : engine::Vector3{2, 2, 0};
        if (x + size.x > 35) x = -35, y -= rowHeight + 0.4f, rowHeight = 0;
        root->transform()->SetPosition({x + size.x / 2, y - size.y / 2, 0});
        x += size.x + 0.3f;
        rowHeight = std::max(rowHeight, size.y);
    }
    engine::FrameLoop::RunFrames(1, 1.0f / 60);
    ASSERT_EQ(renderer->width(), 1280);
    // Every object covers pixels that are not the background around its position.
    for (const auto& [id, root] : built) {
        auto* visual = root->GetComponentInChildren<BaseMapObjectBehaviour>(true);
        if (!visual || !visual->spriteRenderer || !visual->spriteRenderer->sprite())
            continue;  // a visitor without a kind
        const engine::Vector3 at = camera->WorldToScreenPoint(root->transform()->position());
        int drawn = 0;
        for (int dy = -24; dy <= 24; dy += 3)
            for (int dx = -24; dx <= 24; dx += 3) {
                const int x = static_cast<int>(at.x) + dx,
                          y = renderer->height() - 1 - static_cast<int>(at.y) + dy;
                if (x < 0 || y < 0 || x >= renderer->width() || y >= renderer->height()) continue;
                const std::uint8_t* p =
                    &renderer->pixels()[static_cast<std::size_t>(y * renderer->width() + x) * 4];
                if (std::abs(p[0] - 115) + std::abs(p[1] - 179) + std::abs(p[2] - 89) > 30) ++drawn;
            }
        EXPECT_GT(drawn, 20) << id << " is not drawn";
    }
    if (const char* shot = std::getenv("FARM_MAP_OBJECTS_SHOT")) {
        EXPECT_TRUE(engine::SavePng(shot, renderer->pixels(), renderer->width(), renderer->height()));
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(MapTemplatesTest, EveryGoodHasAnIconAndEverySoundTheGamePlaysHasAClip) {
    std::set<std::string> goods = {"coins", "ruby", "xp"};
    for (const auto& row : test::Fixture("shop.json")["ShopProducts"]) {
        goods.insert(WWWManager::GetNameId_Client(row.value["sname"].AsString()));
        if (row.value.Has("fruit_sname")) goods.insert(row.value["fruit_sname"].AsString());
    }
    for (const auto& item : test::Fixture("sklad.json")) goods.insert(std::string(item.key));
    for (const std::string& id : goods) {
        if (id.empty() ||
            (id.find('_') == std::string::npos && !(id == "coins" || id == "ruby" || id == "xp")))
            continue;
        EXPECT_NE(MainManager::LoadSpriteIcon(id), MainManager::TestSprite()) << id;
    }

    engine::Audio::SetResourceRoot(FARM_RESOURCE_DIR);
    std::vector<std::string> sounds = {AudioManager::PLACED,
                                       AudioManager::UI_CLICK,
                                       AudioManager::UI_SHOW,
                                       AudioManager::TRUCK_HORN,
                                       AudioManager::TRUCK_ENGINE,
                                       AudioManager::FIREWORKS,
                                       AudioManager::TREE_FALL,
                                       AudioManager::SPREAD_COINS,
                                       AudioManager::ADD_XP,
                                       AudioManager::ADD_TO_INVENTORY,
                                       AudioManager::FISHING,
                                       AudioManager::TASK_COMPLETED,
                                       AudioManager::QUEST_COMPLETED,
                                       AudioManager::PRODUCTION_COMPLETED,
                                       AudioManager::LEVELED_UP,
                                       AudioManager::LAND_UNLOCKED,
                                       AudioManager::CHEST_OPENED,
                                       AudioManager::GROWED_UP_FAIR,
                                       AudioManager::ANIMAL_DROP_PRODUCT,
                                       AudioManager::PRODUCTION_DROP_PRODUCT,
                                       AudioManager::TOSS_THROW_STONE,
                                       AudioManager::TOSS_JAR_CRACK,
                                       AudioManager::TOSS_JAR_BREAK,
                                       AudioManager::GAME_START,
                                       "collected_agro",
                                       "collected_fruit",
                                       "added_coins",
                                       "used_material_fertilizer",
                                       "used_material_speedgrow",
                                       "used_material_speedfeed",
                                       "used_recipe_axe",
                                       "used_recipe_dynomite",
                                       "upgraded",
                                       "dealed",
                                       "ambience"};
    for (const std::string& id : StarterNameIds())
        if (TypeOf(id) == "animal" || TypeOf(id) == "rareanimal")
            sounds.push_back("animal_" +
                             id.substr(id.find('_') + 1, id.find('_', id.find('_') + 1) - id.find('_') - 1));
    for (const std::string& name : sounds) {
        auto clip = engine::Audio::LoadClip(name);
        EXPECT_TRUE(clip && clip->Length() > 0) << name;
    }
    engine::Audio::SetResourceRoot("resources");
}

// Every kind of map object is an entry of the kinds table that its subsystem registers: a name id
// of each resolves to the kind of its type, made from the template of that type; a type nobody
// registered is logged and makes nothing.
TEST_F(MapTemplatesTest, ANameIdOfEachKindResolvesToItsKindAndAnUnknownTypeMakesNone) {
    for (const auto& [type, kind] : Kinds()) {
        const std::string nameId = type + "_sample";
        const MapKind* found = MapKinds::Find(MapKinds::TypeOf(nameId));
        ASSERT_TRUE(found) << nameId;
        EXPECT_EQ(found->type, type);
        EXPECT_EQ(found->templateName, type);
    }
    EXPECT_EQ(MapKinds::Find("spaceship"), nullptr);
    test::LogCapture log;
    EXPECT_EQ(MapObjectBehaviour::Instantiate("spaceship_1"), nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{
                             "MapObjectBehaviour.Instantiate: no kind of map object for spaceship_1"});
}

TEST_F(MapTemplatesTest, InstantiateHandsOverTheCatalogueRecordOrWarnsWithoutOne) {
    auto* store = GameObject::Create("Store")->AddComponent<StoreManager>();
    store->productions_info.Add("production_workshop", {});
    store->decorations_info.Add("decoration_bench", {});
    test::LogCapture log;

    // A production missing from the catalogue: a warning and an object without record.
    MapObjectBehaviour* missing = MapObjectBehaviour::Instantiate("production_nowhere");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->baseMapObjectBehaviour->name_id, "");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("MapObjectBehaviour.Instantiate not found\nproduction_nowhere"),
              std::string::npos)
        << log.lines[0];

    // The workshop is made mirrored and completed.
    MapObjectBehaviour* workshop = MapObjectBehaviour::Instantiate("production_workshop");
    ASSERT_TRUE(workshop);
    EXPECT_EQ(workshop->baseMapObjectBehaviour->name_id, "production_workshop");
    EXPECT_TRUE(workshop->isRotated);
    EXPECT_LT(workshop->gameObject()->transform()->parent()->localScale().x, 0);
    EXPECT_EQ(workshop->GetComponent<ProductionBehaviour>()->buildCompletedTime(), 1);

    // Made, not placed: map id 0, no tiles marked.
    MapObjectBehaviour* bench = MapObjectBehaviour::Instantiate("decoration_bench");
    ASSERT_TRUE(bench);
    EXPECT_EQ(bench->gameObject()->transform()->parent()->gameObject()->name, "decoration_bench");
    EXPECT_EQ(bench->baseMapObjectBehaviour->name_id, "decoration_bench");
    EXPECT_EQ(bench->baseMapObjectBehaviour->map_id, 0u);
    EXPECT_FALSE(bench->marked());
    EXPECT_EQ(log.lines.size(), 1u);
}

using Age = records::AnimalNameIds::Age;

std::vector<std::string> Words(const std::string& id) {
    std::vector<std::string> words;
    std::size_t from = 0;
    for (std::size_t at; (at = id.find('_', from)) != std::string::npos; from = at + 1)
        words.push_back(id.substr(from, at - from));
    words.push_back(id.substr(from));
    return words;
}

// What the game looks one name id up by, and the lookups that came out empty.
class Lookups {
public:
    void Map(const std::string& name) {
        Check(MainManager::LoadSpriteMap(name) != MainManager::TestSprite(), "map picture " + name);
    }
    void Icon(const std::string& name) {
        Check(MainManager::LoadSpriteIcon(name) != MainManager::TestSprite(), "icon " + name);
    }
    void Template(const std::string& type) {
        Check(MainManager::LoadTemplate(type) != nullptr, "template " + type);
    }
    void Sound(const std::string& name) {
        const auto clip = engine::Audio::LoadClip(name);
        Check(clip && clip->Length() > 0, "sound " + name);
    }
    void Clip(const std::string& nameId, const char* clip) {
        Check(MainManager::LoadAnimation(nameId, clip) != nullptr, "clip " + nameId + "/" + clip);
    }

    // The lookups of one name id by its type word: its map picture or stages, its icon, its
    // template, the clips of an animal and the sounds of placing it and of its voice.
    void Kind(const std::string& id) {
        if (!m_Seen.insert(id).second) return;
        const std::vector<std::string> w = Words(id);
        const std::string& type = w[0];
        const auto stages = [&](int count) {
            for (int stage = 1; stage <= count; ++stage) Map(id + "_" + std::to_string(stage));
        };
        if (id == MainManager::NAME_ID_FIELD) return Template(id);
        if (type == "fruit" || type == "material" || type == "recipe" || type == "resource") return Icon(id);
        if (type == "outmap") return Map(id);
        if (type == "hurdle" || type == "chest") {
            Map(id);
            return Template(type);
        }
        if (type == "agro") {
            stages(3);
            Icon(id);
            return Sound("placed_agro");
        }
        Template(type);
        Icon(id);
        Sound("placed_" + type);
        if (type == "tree") return stages(4);
        if (type == "fence") return stages(3);
        Map(id);
        if (type == "animal" && w.size() >= 3) {
            Icon(records::AnimalNameIds::FullNameId(id, Age::Adult));  // the shop's cell
            for (Age age : {Age::Adult, Age::Fair})
                for (const char* clip : {"idle", "eat"})
                    Clip(records::AnimalNameIds::FullNameId(id, age), clip);
            Sound("animal_" + w[1]);
        } else if (type == "rareanimal") {
            for (const char* clip : {"idle", "eat"}) Clip(id, clip);
            Sound("animal_" + w[1]);
        }
    }

    const std::vector<std::string>& missing() const { return m_Missing; }
    std::size_t count() const { return m_Seen.size(); }

private:
    void Check(bool found, const std::string& what) {
        if (!found && m_Reported.insert(what).second) m_Missing.push_back(what);
    }
    std::set<std::string> m_Seen, m_Reported;
    std::vector<std::string> m_Missing;
};

// Every shipped world against the art the build made: each kind its catalogue, farm, inventory
// and chests name, and each fixed object of the client, finds the pictures, clips, template and
// sounds the game looks it up by. A lookup that would end in the placeholder picture or in
// silence fails the test, which names every one that is missing.
class WorldArtTest : public MapTemplatesTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MapTemplatesTest::SetUp();
        engine::Audio::SetResourceRoot(FARM_RESOURCE_DIR);
    }
    void TearDown() override {
        engine::Audio::SetResourceRoot("resources");
        MapTemplatesTest::TearDown();
    }

    static std::string Client(const engine::JsonNode& sname) {
        return WWWManager::GetNameId_Client(sname.AsString());
    }
};

TEST_P(WorldArtTest, EveryKindTheWorldNamesHasItsPicturesTemplateAndSounds) {
    const std::string world = GetParam();
    Lookups lookups;
    // The catalogue, read as the game reads it, and what its rows name: fruits, drops, recipes
    // and their goods, materials.
    const engine::JsonNode shop = test::Fixture("shop.json", world);
    ASSERT_TRUE(shop.IsObject()) << world;
    StoreManager* store = engine::GameObject::Create("Store")->AddComponent<StoreManager>();
    store->SetInfo(StoreManager::Info(shop["ShopProducts"]));
    for (const std::string& id : store->GetAllNameIds(false)) lookups.Kind(id);
    for (const auto& [id, info] : store->autoBuildingRandoms_info) lookups.Kind(id);
    for (const auto& row : shop["ShopProducts"]) {
        if (row.value.Has("fruit_sname")) lookups.Kind(Client(row.value["fruit_sname"]));
        for (const char* drops : {"drop_resource", "fair_drop_resource"})
            for (const auto& drop : row.value[drops])
                if (drop.value.Has("name")) lookups.Kind(Client(drop.value["name"]));
    }
    for (const auto& recipe : shop["recipes"]) {
        lookups.Kind(Client(recipe.value["sname"]));
        for (const auto& input : recipe.value["recipe"]) lookups.Kind(Client(input.value["name"]));
    }
    for (const auto& material : shop["materials"]) lookups.Kind(Client(material.value["sname"]));
    // The farm, its chests and hurdles, and the inventory.
    const engine::JsonNode data = test::Fixture("data.json", world);
    for (const auto& entry : data["map"]["main"]) lookups.Kind(Client(entry.value["sname"]));
    const engine::JsonNode chests = data["chests_and_hurdles"];
    for (const std::string& key : chests["conf_hurdles"].Keys()) lookups.Kind(key);
    for (const std::string& key : chests["conf_positions"].Keys()) lookups.Kind(key);
    for (const auto& item : test::Fixture("sklad.json", world)["items"])
        lookups.Kind(WWWManager::GetNameId_Client(std::string(item.key)));
    // The client's own fixed objects and currencies.
    for (const auto& [mapId, nameId] : MapObjectsManager::MAP_ID_NAME_ID()) lookups.Kind(nameId);
    for (const char* id : {MainManager::NAME_ID_FIELD, MainManager::NAME_ID_WORKSHOP,
                           MainManager::NAME_ID_SILO, MainManager::NAME_ID_BARN})
        lookups.Kind(id);
    for (const char* currency : {"coins", "ruby", "xp"}) lookups.Icon(currency);

    EXPECT_GT(lookups.count(), 20u) << world;
    std::string list;
    for (std::size_t i = 0; i < lookups.missing().size() && i < 40; ++i)
        list += "\n  " + lookups.missing()[i];
    EXPECT_TRUE(lookups.missing().empty())
        << world << ": " << lookups.missing().size() << " lookups find nothing:" << list;
}

// The stress world "large" is left out of the art (tools/CMakeLists.txt): its kinds show the
// placeholder.
INSTANTIATE_TEST_SUITE_P(ShippedWorlds, WorldArtTest, ::testing::Values("starter", "full"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
}  // namespace farm
