// The project's own resources and placeholder bundles, as the build made them.
#include "assets_fixture.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/render_assets.h"
#include "engine/assets/template.h"
#include "engine/render/render_template_types.h"
#include "engine/render/sprite_renderer.h"

namespace {

using engine::Resources;
using engine::Sprite;

// Works on the folders the build produced instead of the fixture's temporary one, so the build has
// to make them before these tests run.
class BuiltResourcesTest : public farm_test::AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        // Has to follow the base SetUp, which sets the root to the temporary folder and would
        // otherwise win.
        Resources::SetRoot(FARM_RESOURCE_DIR);
        // Templates name the sprite renderer by type, so the render types are registered before a
        // template is loaded.
        engine::RegisterRenderTemplateTypes();
    }
};

TEST_F(BuiltResourcesTest, ThePlaceholderSpriteTemplatesAndSoundsAreThere) {
    auto test = Resources::Load<Sprite>("Images/test");
    ASSERT_TRUE(test);
    EXPECT_EQ(test->rect().size(), engine::Vector2(64, 64));
    for (const char* icon : {"coins", "ruby", "xp"})
        EXPECT_TRUE(Resources::Load<Sprite>(std::string("Images/Icons/") + icon)) << icon;

    auto t = Resources::Load<engine::Template>("Templates/placeholder_map_object");
    ASSERT_TRUE(t);
    engine::GameObject* object = t->Instantiate();
    // The template's sprite has to be the one loaded above by name, not a second decoded copy.
    EXPECT_EQ(object->GetComponent<engine::SpriteRenderer>()->sprite(), test);
    EXPECT_TRUE(m_Warnings.empty()) << m_Warnings.front();

    for (const char* sound : {"ui_click", "ui_show", "fireworks"}) {
        const std::string wav = farm_test::ReadText(std::filesystem::path(FARM_RESOURCE_DIR) / "Audio" /
                                                    (std::string(sound) + ".wav"));
        // A WAV file starts with "RIFF", then four bytes of size, then "WAVE" at offset 8.
        EXPECT_EQ(wav.substr(0, 4), "RIFF") << sound;
        EXPECT_EQ(wav.substr(8, 4), "WAVE") << sound;
    }
}

TEST_F(BuiltResourcesTest, ThePlaceholderBundlesOpenWithTheirAssetsAndVersionTexts) {
    const std::filesystem::path dir = FARM_BUNDLE_DIR;
    auto start = engine::AssetBundle::LoadFromFile(dir / "assetsbundlestart");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->name(), "assetsbundlestart");
    // A grass overlay and a map picture of the farm's art, and a template that names a bundled
    // picture.
    auto chest = start->LoadAsset<Sprite>("assets/assetsbundlestart/images/grasses/chest.png");
    ASSERT_TRUE(chest);
    // The sprite's name is the file name without folder and extension.
    EXPECT_EQ(chest->name(), "chest");
    auto sample = start->LoadAsset<engine::Template>("assets/assetsbundlestart/templates/bundle_sample.json");
    ASSERT_TRUE(sample);
    // The picture named in the template is found in the bundle the template came from, and both
    // routes give the same sprite.
    EXPECT_EQ(sample->Instantiate()->GetComponent<engine::SpriteRenderer>()->sprite(),
              start->LoadAsset<Sprite>("assets/assetsbundlestart/images/mapobjects/field.png"));

    auto main = engine::AssetBundle::LoadFromFile(dir / "assetsbundle");
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->LoadAsset<Sprite>("assets/assetsbundle/images/characters/farmer.png"));
    // stoi throws when the text does not begin with a number, so a version text made of words
    // fails the test too.
    for (const char* version : {"versionstart.txt", "version.txt"})
        EXPECT_GE(std::stoi(farm_test::ReadText(dir / version)), 0) << version;
    EXPECT_TRUE(m_Warnings.empty()) << m_Warnings.front();
}

}  // namespace
