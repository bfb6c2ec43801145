// Every shipped world against the art the build made: each kind its catalogue, farm, inventory
// and chests name, and each fixed object of the client, finds the pictures, clips, template and
// sounds the game looks it up by. A lookup that would end in the placeholder picture or in
// silence fails the test, which names every one that is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/runtime/bindings.h"
#include "game/core/game_scene.h"
#include "game/core/main_manager.h"
#include "game/core/store_manager.h"
#include "game/farming/animal_name_records.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

namespace fs = std::filesystem;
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

class WorldArtTest : public test::SceneTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        engine::Audio::SetResourceRoot(FARM_RESOURCE_DIR);
        engine::InstallEngineBindings();
        RegisterMapKindTemplateTypes();
        MainManager::m_StaticAssetBundleStart =
            engine::AssetBundle::LoadFromFile(fs::path(FARM_BUNDLE_DIR) / "assetsbundlestart");
        MainManager::m_StaticAssetBundle =
            engine::AssetBundle::LoadFromFile(fs::path(FARM_BUNDLE_DIR) / "assetsbundle");
        ASSERT_TRUE(MainManager::m_StaticAssetBundleStart && MainManager::m_StaticAssetBundle);
    }
    void TearDown() override {
        engine::Audio::SetResourceRoot("resources");
        SceneTest::TearDown();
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

INSTANTIATE_TEST_SUITE_P(ShippedWorlds, WorldArtTest, ::testing::Values("starter", "full", "large"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
}  // namespace farm
