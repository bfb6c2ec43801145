// Asset lookup across the built-in resources and the two bundles, the sprite caches, the bundle
// download with its version cache, remote icons, and the limits on pictures fetched by address.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core_test_util.h"
#include "engine/anim/clip.h"
#include "engine/assets/anim_assets.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_pump.h"
#include "engine/assets/bundle_cache.h"
#include "engine/assets/bundle_writer.h"
#include "engine/assets/render_assets.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/held_effects.h"
#include "engine/http/scripted_http_client.h"
#include "engine/render/draw.h"
#include "engine/render/png.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/core/assets_ahead.h"
#include "game/core/main_manager.h"
#include "game/core/store_manager.h"
#include "game/farming/kind_assets_ahead.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/orders/salesman_behaviour.h"
#include "game/records/map_records.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/preloader_ui_behaviour.h"
#include "game/ui/ui_manager.h"

namespace farm {
namespace {

namespace fs = std::filesystem;

// A w x h picture of one colour, as PNG bytes.
std::string Png(int w, int h, std::uint8_t red) {
    // Green, blue and alpha stay 255 and the loop sets each pixel's first byte. Png(2, 2, 10)
    // fills 2 * 2 * 4 = 16 bytes and writes 10 at offsets 0, 4, 8 and 12.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 255);
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
    // SavePng writes to a path, so the bytes take a detour through a file. The process id in its
    // name keeps test processes that run side by side from overwriting each other's picture.
    const fs::path file =
        fs::temp_directory_path() / ("farm-core-png-" + std::to_string(::getpid()) + ".png");
    engine::SavePng(file, rgba, w, h);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    fs::remove(file);
    return bytes;
}

// The red channel tells the stores apart: 10 built-in, 20 start bundle, 30 main bundle.
std::uint8_t Red(const MainManager::SpritePtr& sprite) {
    // Reads the first pixel. 0 stands for no sprite or no texture, so the pictures made in these
    // tests use reds from 1 up.
    return sprite && sprite->texture() ? sprite->texture()->rgba()[0] : 0;
}

// Gives each test a resource root of its own in a fresh directory, holding just the placeholder
// picture. Tests add files with WriteFile and fill the two static bundle pointers of MainManager
// themselves.
class AssetsTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/farm-core-assets-XXXXXX";
        dir = mkdtemp(pattern);
        engine::Resources::SetRoot(dir / "resources");
        // The placeholder has red 1, so a result of 1 below means that no store had the name.
        WriteFile("resources/Images/test.png", Png(2, 2, 1));
    }
    void TearDown() override {
        // The scene goes first, while the files its objects were loaded from still exist.
        SceneTest::TearDown();
        fs::remove_all(dir);
    }
    void WriteFile(const std::string& relative, const std::string& bytes) {
        const fs::path file = dir / relative;
        fs::create_directories(file.parent_path());
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // when the call returns.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Builds a bundle in memory, without touching the disk. A non-empty sheet is expected to be 4
    // x 2 pixels and is cut into two 2 x 2 sprites: "storage_barn" on the left, "bench" on the
    // right. An empty one adds no sheet.
    static std::shared_ptr<engine::AssetBundle> Bundle(
        const std::string& name, const std::vector<std::pair<std::string, std::string>>& pngs,
        const std::string& sheet = {}) {
        engine::BundleWriter writer(name);
        for (const auto& [path, bytes] : pngs) writer.Add(path, engine::AssetType::Texture, bytes);
        if (!sheet.empty())
            writer.Add("assets/" + name + "/images/mapobjects/sheet.png", engine::AssetType::SpriteSheet,
                       sheet, test::Json(R"({"sprites": [{"name": "storage_barn", "rect": [0, 0, 2, 2]},
                                                  {"name": "bench", "rect": [2, 0, 2, 2]}]})"));
        return engine::AssetBundle::LoadFromMemory(*writer.ToBytes(), name);
    }

    fs::path dir;
};

// The names overlap on purpose: coins is in the resources and the start bundle, ruby in both
// bundles, agro_wheat in the main bundle alone. The red that comes back names the store that won.
TEST_F(AssetsTest, BuiltInWinsThenTheStartBundleThenTheMainBundle) {
    WriteFile("resources/Images/Icons/coins.png", Png(2, 2, 10));
    MainManager::m_StaticAssetBundleStart =
        Bundle("assetsbundlestart", {{"assets/assetsbundlestart/images/icons/coins.png", Png(2, 2, 20)},
                                     {"assets/assetsbundlestart/images/icons/ruby.png", Png(2, 2, 20)}});
    MainManager::m_StaticAssetBundle =
        Bundle("assetsbundle", {{"assets/assetsbundle/images/icons/ruby.png", Png(2, 2, 30)},
                                {"assets/assetsbundle/images/icons/agro_wheat.png", Png(2, 2, 30)},
                                {"assets/assetsbundle/images/outmaps/outmap_mine.png", Png(2, 2, 30)}});

    EXPECT_EQ(Red(MainManager::LoadSpriteIcon("coins")), 10);
    EXPECT_EQ(Red(MainManager::LoadSpriteIcon("ruby")), 20);
    EXPECT_EQ(Red(MainManager::LoadSpriteIcon("agro_wheat")), 30);
    EXPECT_EQ(Red(MainManager::LoadSpriteIcon("nothing")), 1) << "the placeholder";
    EXPECT_EQ(Red(MainManager::LoadSpriteIcon("")), 1);
    // The last argument chooses the answer to a miss: false gives the placeholder, true gives
    // null, as the next two lines show.
    EXPECT_EQ(Red(MainManager::LoadSpriteOutmap("outmap_mine", false)), 30);
    EXPECT_EQ(Red(MainManager::LoadSpriteOutmap("outmap_none", false)), 1);
    EXPECT_EQ(MainManager::LoadSpriteOutmap("outmap_none", true), nullptr);
    // Characters differ from icons: an unknown name gives null, and just the empty name gives the
    // placeholder.
    EXPECT_EQ(MainManager::LoadSpriteCharacter("nobody"), nullptr);
    EXPECT_EQ(Red(MainManager::LoadSpriteCharacter("")), 1);
    // The resource file is coins.png, so "Coins" does not match it there. Lower-cased it matches
    // the start bundle's path, hence 20 and not 10.
    EXPECT_EQ(Red(MainManager::LoadSpriteBase("Coins", "Icons", false)), 20)
        << "the bundle path of LoadSpriteBase is lower-cased";
    EXPECT_EQ(MainManager::LoadSpriteBase("none", "Icons", true), nullptr);
}

// Spreads the clips over the stores, each with a length of its own, so the length tells which file
// was read: 2 and 1.5 from the resources, 0.5 from the start bundle, 4 from the main bundle.
TEST_F(AssetsTest, ClipsAreTypedAssetsOfTheThreeStores) {
    WriteFile("resources/Animations/animal_cow_white_adult/idle.anim", R"({"length": 2})");
    WriteFile("resources/Skeletons/animals/animal_cow/eat.anim", R"({"length": 1.5})");
    engine::BundleWriter start("assetsbundlestart");
    start.Add("assets/assetsbundlestart/animations/animal_cow_white_adult/hover.anim",
              engine::AssetType::Clip, R"({"length": 0.5})");
    MainManager::m_StaticAssetBundleStart =
        engine::AssetBundle::LoadFromMemory(*start.ToBytes(), "assetsbundlestart");
    engine::BundleWriter main("assetsbundle");
    main.Add("assets/assetsbundle/skeletons/productions/production_bakery/production.anim",
             engine::AssetType::Clip, R"({"length": 4})");
    MainManager::m_StaticAssetBundle = engine::AssetBundle::LoadFromMemory(*main.ToBytes(), "assetsbundle");

    engine::GameObject* host = engine::GameObject::Create("main");
    host->SetActive(false);  // no start-up: only the lookups are asked
    const MainManager* manager = host->AddComponent<MainManager>();
    auto idle = manager->LoadAnimation("animal_cow_white_adult", "idle");
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->name, "idle");
    EXPECT_FLOAT_EQ(idle->length(), 2);
    ASSERT_TRUE(manager->LoadAnimation("animal_cow_white_adult", "hover"));
    EXPECT_FLOAT_EQ(manager->LoadAnimation("animal_cow_white_adult", "hover")->length(), 0.5f);
    // No store has this clip. The answer is an empty pointer; clips have no placeholder as
    // pictures do.
    EXPECT_FALSE(manager->LoadAnimation("animal_cow_white_adult", "walk"));
    // The first argument is the singular kind, while the folders are plural: "animal" is found
    // under skeletons/animals and "production" under skeletons/productions.
    ASSERT_TRUE(manager->LoadSkeletonAnimation("animal", "animal_cow", "eat"));
    EXPECT_FLOAT_EQ(manager->LoadSkeletonAnimation("animal", "animal_cow", "eat")->length(), 1.5f);
    ASSERT_TRUE(manager->LoadSkeletonAnimation("production", "production_bakery", "production"));
    EXPECT_FLOAT_EQ(manager->LoadSkeletonAnimation("production", "production_bakery", "production")->length(),
                    4);
}

// No file or bundle here holds cv_point, so red 77 can come only from the salesman's data. The
// lookup is static and gets just a name, so it has to reach the salesman through the scene objects
// linked below.
TEST_F(AssetsTest, SalesmanCurrencyIconComesFromTheRunningEvent) {
    auto* map = engine::GameObject::Create("map")->AddComponent<MapObjectsManager>();
    auto* salesman = engine::GameObject::Create("salesman")->AddComponent<SalesmanBehaviour>();
    map->salesmanBehaviour = salesman;
    salesman->m_Data.emplace();
    // Both Png temporaries live until the end of the full expression, so the pointer stays valid
    // during Decode. The two calls yield the same bytes, so the size of one fits the data of the
    // other.
    salesman->m_Data->currency_icon = engine::Sprite::Create(engine::Texture::Decode(
        reinterpret_cast<const std::uint8_t*>(Png(2, 2, 77).data()), Png(2, 2, 77).size()));
    EXPECT_EQ(Red(MainManager::LoadSpriteIcon("cv_point")), 77);
}

TEST_F(AssetsTest, MapCacheTakesTheStartBundleSheetsAndOnlyThem) {
    // A built-in sheet names its sprites; the start bundle's sheet replaces one of them.
    WriteFile("resources/Images/MapObjects/farm.png", Png(4, 2, 10));
    // The file beside the picture cuts it into named sprites; a rect is x, y, width, height. The
    // left half becomes storage_barn and the right half well.
    WriteFile(
        "resources/Images/MapObjects/farm.png.meta.json",
        R"({"sprites": [{"name": "storage_barn", "rect": [0, 0, 2, 2]}, {"name": "well", "rect": [2, 0, 2, 2]}]})");
    MainManager::m_StaticAssetBundleStart = Bundle("assetsbundlestart", {}, Png(4, 2, 20));
    MainManager::m_StaticAssetBundle =
        Bundle("assetsbundle", {{"assets/assetsbundle/images/mapobjects/silo.png", Png(2, 2, 30)}});

    // The start bundle's sheet holds storage_barn and bench. So storage_barn turns from 10 to 20,
    // well keeps the built-in 10, and bench exists just because of the bundle.
    EXPECT_EQ(Red(MainManager::LoadSpriteMap("storage_barn")), 20);
    EXPECT_EQ(Red(MainManager::LoadSpriteMap("well")), 10);
    EXPECT_EQ(Red(MainManager::LoadSpriteMap("bench")), 20);
    EXPECT_EQ(Red(MainManager::LoadSpriteMap("silo")), 1) << "the main bundle takes no part";
    // A grass miss gives null, where a map picture miss gives the placeholder.
    EXPECT_EQ(MainManager::LoadSpriteGrass("grass_9"), nullptr);
}

// The map pictures, the icons, the clips and the placeholder are answered from what the stores gave before,
// until the stores change: another root, a bundle replaced, dropped or loaded anew, a picture
// nobody holds any more.
TEST_F(AssetsTest, RememberedLookupsFollowTheStores) {
    // The second root repeats the names with other reds: well goes from 10 to 40, the placeholder
    // from 1 to 2, and agro_wheat from a miss to 50.
    WriteFile("resources/Images/MapObjects/well.png", Png(2, 2, 10));
    WriteFile("other/Images/MapObjects/well.png", Png(2, 2, 40));
    WriteFile("other/Images/test.png", Png(2, 2, 2));
    WriteFile("other/Images/Icons/agro_wheat.png", Png(2, 2, 50));
    // Each call makes a new bundle with the same name and path, and clip("0.5") stores {"length":
    // 0.5}. So the lookups can tell the bundles apart just by their being different objects.
    const auto clip = [](const char* length) {
        engine::BundleWriter writer("assetsbundlestart");
        writer.Add("assets/assetsbundlestart/animations/animal_cow/hover.anim", engine::AssetType::Clip,
                   std::string(R"({"length": )") + length + "}");
        return engine::AssetBundle::LoadFromMemory(*writer.ToBytes(), "assetsbundlestart");
    };
    // 0 stands for a miss; no clip below has that length.
    const auto hoverLength = [] {
        auto hover = MainManager::LoadAnimation("animal_cow", "hover");
        return hover ? hover->length() : 0.0f;
    };

    // Also plants a remembered miss, which the bundle set on the next line has to overturn.
    EXPECT_EQ(hoverLength(), 0) << "no bundle yet";
    MainManager::m_StaticAssetBundleStart = clip("0.5");
    EXPECT_FLOAT_EQ(hoverLength(), 0.5f) << "a bundle loaded after a miss";
    MainManager::m_StaticAssetBundleStart = clip("2");
    EXPECT_FLOAT_EQ(hoverLength(), 2) << "a bundle replaced";
    MainManager::m_StaticAssetBundleStart.reset();
    EXPECT_EQ(hoverLength(), 0) << "the bundle dropped";
    // The allocator may give this bundle the address of the dropped one, so a comparison of
    // addresses alone could take them for the same store. A stale answer would show as 2, from the
    // old clip, or 0, from the miss just before.
    MainManager::m_StaticAssetBundleStart = clip("3");
    EXPECT_FLOAT_EQ(hoverLength(), 3) << "another bundle, perhaps where the dropped one lay";

    EXPECT_EQ(Red(MainManager::LoadSpriteMap("well")), 10);
    // Compares pointers: a miss gives the very object that TestSprite() returns. These two lines
    // also leave misses in memory that the change of root below must clear.
    EXPECT_EQ(MainManager::LoadSpriteMap("nothing"), MainManager::TestSprite());
    EXPECT_EQ(MainManager::LoadSpriteIcon("agro_wheat"), MainManager::TestSprite());
    // Nobody holds the picture: the stores forget it and the next lookup is the stores' new one.
    engine::Resources::UnloadUnusedAssets();
    // The variable keeps the picture held, so the direct load on the next line should meet the
    // same object. An answer remembered from before the unload would be a different one.
    const auto again = MainManager::LoadSpriteMap("well");
    EXPECT_EQ(again, engine::Resources::Load<engine::Sprite>("Images/MapObjects/well"));

    engine::Resources::SetRoot(dir / "other");
    EXPECT_EQ(Red(MainManager::LoadSpriteMap("well")), 40) << "another root";
    EXPECT_EQ(Red(MainManager::TestSprite()), 2);
    EXPECT_EQ(Red(MainManager::LoadSpriteIcon("agro_wheat")), 50);
    // The remembered miss has to give the new root's placeholder and not the one from the old
    // root.
    EXPECT_EQ(MainManager::LoadSpriteMap("nothing"), MainManager::TestSprite());
}

// A lookup made ahead gives later asks what the stores gave it; the lines it logged are written at
// the first ask made without a look-ahead, where the lookup would have written them (a cache built
// ahead: at the first map or land picture that the built-in pictures miss, at the first shadow), and a line
// of an answer that went with its stores waits for the next ask of its name.
TEST_F(AssetsTest, LookupsMadeAheadLogAtTheirFirstAsk) {
    WriteFile("resources/Images/MapObjects/well.png", Png(2, 2, 10));
    // These files exist but do not decode. broken and cracked are asked by name; cracked_sheet,
    // torn and worn are not, so their lines appear only when a cache over their whole folder is
    // built.
    WriteFile("resources/Images/MapObjects/broken.png", "no picture");
    WriteFile("resources/Images/MapObjects/cracked_sheet.png", "no picture");
    WriteFile("resources/Images/Icons/cracked.png", "no picture");
    WriteFile("resources/Images/Shadows/torn.png", "no picture");
    WriteFile("resources/Images/Grasses/worn.png", "no picture");
    MainManager::m_StaticAssetBundleStart = Bundle("assetsbundlestart", {}, Png(4, 2, 20));
    test::LogCapture log;
    MainManager::SpritePtr well, bench;
    {
        // While this object lives, lookups count as made ahead and their log lines are held back.
        // The inner scope ends that before the checks.
        const LookupsAhead ahead;
        well = MainManager::LoadSpriteMap("well");
        MainManager::LoadSpriteMap("broken");
        // bench is no built-in picture, so this ask builds the map cache and thereby reads
        // cracked_sheet.
        bench = MainManager::LoadSpriteMap("bench");
        MainManager::LoadSpriteIcon("cracked");
        // Neither this name nor "meadow" exists anywhere. The asks serve to build the shadow and
        // grass caches, which read torn and worn.
        MainManager::LoadSpriteShadow("default");
        MainManager::LoadSpriteGrass("meadow");
    }
    EXPECT_EQ(log.lines, std::vector<std::string>{});
    EXPECT_EQ(Red(bench), 20);

    EXPECT_EQ(MainManager::LoadSpriteMap("well"), well);
    EXPECT_EQ(log.lines, std::vector<std::string>{}) << "a built-in picture does not build the cache";
    // The first real ask of broken writes its own two lines. As it misses the built-in pictures,
    // it also goes on to the map cache, whose two held lines about cracked_sheet follow.
    EXPECT_EQ(MainManager::LoadSpriteMap("broken"), MainManager::TestSprite());
    // Each unreadable file gives two lines, naming it.
    const auto names = [&] {
        std::vector<std::string> out;
        // Takes the first file name that a line contains. cracked_sheet is tried before cracked,
        // because the shorter name is part of the longer one and would claim its lines.
        for (const std::string& line : log.lines)
            for (const char* file : {"cracked_sheet", "broken", "cracked", "torn", "worn"})
                if (line.find(file) != std::string::npos) {
                    out.emplace_back(file);
                    break;
                }
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"broken", "broken", "cracked_sheet", "cracked_sheet"}));
    // The same object as the one given ahead, so the cache was not built a second time.
    EXPECT_EQ(MainManager::LoadSpriteMap("bench"), bench);
    MainManager::LoadSpriteMap("broken");
    EXPECT_EQ(log.lines.size(), 4u) << "each line once";

    // Changes the stores before cracked was ever asked for real. The remembered answer goes, but
    // its two lines must still come at the next ask, and just once: the second ask below adds
    // nothing.
    MainManager::m_StaticAssetBundle = Bundle("assetsbundle", {});
    EXPECT_EQ(MainManager::LoadSpriteIcon("cracked"), MainManager::TestSprite());
    MainManager::LoadSpriteIcon("cracked");
    // Compares the whole log each time, which also shows that earlier lines are not written again.
    EXPECT_EQ(names(), (std::vector<std::string>{"broken", "broken", "cracked_sheet", "cracked_sheet",
                                                 "cracked", "cracked"}));
    // The picture is in no store, so the answer is null. The ask still writes the lines about torn
    // held since the shadow cache was built ahead; the grass ask below does the same for worn.
    EXPECT_EQ(MainManager::LoadSpriteShadow("default"), nullptr);
    MainManager::LoadSpriteShadow("default");
    EXPECT_EQ(names(), (std::vector<std::string>{"broken", "broken", "cracked_sheet", "cracked_sheet",
                                                 "cracked", "cracked", "torn", "torn"}));
    EXPECT_EQ(MainManager::LoadSpriteGrass("meadow"), nullptr);
    MainManager::LoadSpriteGrass("meadow");
    EXPECT_EQ(names(), (std::vector<std::string>{"broken", "broken", "cracked_sheet", "cracked_sheet",
                                                 "cracked", "cracked", "torn", "torn", "worn", "worn"}));
}

// The remembered answers of a farm's worth of names (the seeds' icons), short and longer than an
// answer holds in place: each is the stores' own picture however far the table grew after it was given, and
// each unreadable picture's lines are written once, at its first ask, also after its stores changed.
TEST_F(AssetsTest, ManyRememberedNamesKeepTheirAnswersAndLines) {
    const std::string longName = "decoration_with_a_name_longer_than_an_answer_holds_";
    std::vector<std::string> names;
    for (int i = 0; i < 150; ++i) {
        // Odd numbers get the long name and even ones the short: tree_0, then the long name ending
        // in 1, then tree_2.
        names.push_back((i % 2 ? longName : "tree_") + std::to_string(i));
        WriteFile("resources/Images/Icons/" + names.back() + ".png", Png(2, 2, 10));
    }
    // One short name and two long ones, each with a different fate below: the first is asked once,
    // the second twice, and the third not until the stores have changed.
    const std::vector<std::string> broken = {"broken_1", longName + "broken_2", longName + "broken_3"};
    for (const std::string& name : broken) WriteFile("resources/Images/Icons/" + name + ".png", "x");
    test::LogCapture log;
    {
        const LookupsAhead ahead;
        // The unreadable ones first: their lines wait through every growth of the table.
        for (const std::string& name : broken) MainManager::LoadSpriteIcon(name);
        for (const std::string& name : names) MainManager::LoadSpriteIcon(name);
    }
    EXPECT_EQ(log.lines, std::vector<std::string>{});
    const auto mentions = [&](const std::string& name) {
        int count = 0;
        // Including .png counts one line per unreadable file, although two are logged: the
        // expected count is 1 here, against the two entries per file that the test before this one
        // finds by bare name.
        for (const std::string& line : log.lines)
            if (line.find(name + ".png") != std::string::npos) ++count;
        return count;
    };
    for (const std::string& name : names) {
        // Loads straight from the resources and then compares pointers. The null check comes
        // first, so two empty answers cannot pass as equal.
        auto held = engine::Resources::Load<engine::Sprite>("Images/Icons/" + name);
        ASSERT_NE(held, nullptr) << name;
        EXPECT_EQ(MainManager::LoadSpriteIcon(name), held) << name;
    }
    EXPECT_EQ(MainManager::LoadSpriteIcon(broken[0]), MainManager::TestSprite());
    EXPECT_EQ(MainManager::LoadSpriteIcon(broken[1]), MainManager::TestSprite());
    MainManager::LoadSpriteIcon(broken[1]);
    EXPECT_EQ(mentions(broken[0]), 1);
    EXPECT_EQ(mentions(broken[1]), 1) << "each line once";
    EXPECT_EQ(mentions(broken[2]), 0) << "not asked yet";
    // The stores change: the waiting lines wait for the next ask of their name.
    MainManager::m_StaticAssetBundleStart = Bundle("assetsbundlestart", {});
    // names[1] is a long, readable name. Asking it first lets the lookups notice the changed
    // stores while broken[2] still has a line waiting, and that line must neither be lost nor
    // written for another name.
    EXPECT_EQ(MainManager::LoadSpriteIcon(names[1]),
              engine::Resources::Load<engine::Sprite>("Images/Icons/" + names[1]));
    EXPECT_EQ(mentions(broken[2]), 0);
    MainManager::LoadSpriteIcon(broken[2]);
    EXPECT_EQ(mentions(broken[2]), 1) << "the waiting line, once";
}

// The kinds' lookups wait for the start bundle: the map pictures' cache built without it would
// never hold the bundle's pictures.
TEST_F(AssetsTest, KindLookupsAheadWaitForTheStartBundle) {
    // Two kinds in all, one tree and one plant, which the step counts below rely on.
    StoreManager::Info catalogue;
    catalogue.trees.emplace_back().name_id = "bench";
    catalogue.plants.emplace_back().name_id = "agro_wheat";
    KindAssetsAhead ahead(catalogue, {});
    // A budget of 10 would cover both kinds, yet the answer is false: without the start bundle the
    // work cannot finish.
    EXPECT_FALSE(ahead.Step(10));
    MainManager::m_StaticAssetBundleStart = Bundle("assetsbundlestart", {}, Png(4, 2, 20));
    // With a budget of 1, the first step leaves one of the two kinds over and returns false; the
    // second finishes and returns true.
    EXPECT_FALSE(ahead.Step(1));
    EXPECT_TRUE(ahead.Step(1));
    // bench lies in the bundle's sheet alone, so 20 shows that the map cache was built with the
    // bundle present. Built too early, it would give the placeholder's 1.
    EXPECT_EQ(Red(MainManager::LoadSpriteMap("bench")), 20);
}

TEST_F(AssetsTest, ShadowsGroundsAndTextsOfTheStartBundle) {
    // The rotated shadow of x is looked up as x_r. There is no plain x.png, so the unrotated
    // lookup gives null instead of falling back to this picture.
    WriteFile("resources/Images/Shadows/x_r.png", Png(2, 2, 10));
    WriteFile("resources/Images/Grounds/sand.png", Png(2, 2, 10));
    EXPECT_EQ(Red(MainManager::LoadSpriteShadowRotated("x")), 10);
    EXPECT_EQ(MainManager::LoadSpriteShadow("x"), nullptr);
    EXPECT_EQ(Red(MainManager::LoadSpriteGround("sand")), 10);

    auto* main = engine::GameObject::Create("main")->AddComponent<MainManager>();
    EXPECT_EQ(main->LoadTextAsset("configs/wheel", ".txt"), nullptr) << "no start bundle";
    engine::BundleWriter writer("assetsbundlestart");
    // The path says assetsbundle although this is the start bundle; LoadTextAsset looks under that
    // folder here.
    writer.Add("assets/assetsbundle/configs/wheel.txt", engine::AssetType::Text, "spin");
    MainManager::m_StaticAssetBundleStart = engine::AssetBundle::LoadFromMemory(*writer.ToBytes(), "start");
    // Finds configs/wheel.txt in spite of the capitals, so the path is lower-cased before the
    // lookup.
    const auto text = main->LoadTextAsset("Configs/Wheel", ".txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "spin");
}

TEST_F(AssetsTest, LoadingScreenShowsTheEnglishLogoAtEveryShowOfItsWindow) {
    WriteFile("resources/Images/Logo/ENGLISH.png", Png(2, 2, 42));
    auto* window = engine::GameObject::Create("default_start");
    auto* base = window->AddComponent<BaseUIBehaviour>();
    auto* preloader = window->AddComponent<PreloaderUIBehaviour>();
    auto* logo = engine::GameObject::Create("logo", window->transform());
    preloader->logo = logo->AddComponent<engine::Image>();
    // Starts hidden, so its being active later can only come from the show action.
    logo->SetActive(false);

    // Links the preloader to its window. From here on, the window's ShowAction sets the logo's
    // picture and turns it on.
    preloader->Initialize(base);
    EXPECT_EQ(preloader->baseUI.Get(), base);
    base->ShowAction.Invoke();
    EXPECT_TRUE(logo->activeSelf());
    EXPECT_EQ(Red(preloader->logo->sprite()), 42);
    // Hides the logo again by hand: the second show must bring it back, which a handler that runs
    // only once would not do.
    logo->SetActive(false);
    base->ShowAction.Invoke();
    EXPECT_TRUE(logo->activeSelf());
}

TEST_F(AssetsTest, TemplatesLoadAtTheEndOfTheFrameAndOnlyFoundOnesCallBack) {
    // One template lies in the resources, one in the main bundle, and event_none in neither.
    WriteFile("resources/Templates/default_shop.json", R"({"name": "default_shop"})");
    engine::BundleWriter writer("assetsbundle");
    writer.Add("assets/assetsbundle/templates/note_reward.json", engine::AssetType::Template,
               R"({"name": "r"})");
    MainManager::m_StaticAssetBundle = engine::AssetBundle::LoadFromMemory(*writer.ToBytes(), "main");
    auto* host = engine::GameObject::Create("host")->AddComponent<engine::Behaviour>();
    std::vector<std::string> found;
    // An empty answer is recorded as "null", so a callback made for event_none would show up in
    // the list instead of passing unnoticed.
    auto record = [&](const std::shared_ptr<const engine::Template>& t) {
        found.push_back(t ? t->name() : "null");
    };
    for (const char* name : {"default_shop", "note_reward", "event_none"})
        host->StartCoroutine(MainManager::LoadTemplateAsync(name, record, "ignored"));
    EXPECT_TRUE(found.empty()) << "looked up at the end of the frame";
    // One frame is enough for all three coroutines. The two found templates call back in the order
    // in which they were started.
    Frame();
    EXPECT_EQ(found, (std::vector<std::string>{"default_shop", "note_reward"}));
}

// With no second argument the name alone decides. The workshop is excluded but the bakery is not,
// so production_ as such does not exclude a name.
TEST(AssetBundleExclusions, ByTypeWordAndList) {
    EXPECT_TRUE(MainManager::IsAssetBundleExclusion("outmap_mine", std::nullopt));
    EXPECT_TRUE(MainManager::IsAssetBundleExclusion("storage_barn", std::nullopt));
    EXPECT_TRUE(MainManager::IsAssetBundleExclusion("production_workshop", std::nullopt));
    EXPECT_FALSE(MainManager::IsAssetBundleExclusion("production_bakery", std::nullopt));
    // The same bakery as on the line before, now with a type given: "outmap" excludes it whatever
    // its name says.
    EXPECT_TRUE(MainManager::IsAssetBundleExclusion("production_bakery", std::string_view("outmap")));
    // Skeletons follow rules of their own. Among the animals the cow is excluded and the sheep is
    // not, so here too the whole name counts and not just its first word.
    EXPECT_TRUE(MainManager::IsAssetBundleExclusionSkeleton("decoration_bench", std::nullopt));
    EXPECT_TRUE(MainManager::IsAssetBundleExclusionSkeleton("animal_cow", std::nullopt));
    EXPECT_FALSE(MainManager::IsAssetBundleExclusionSkeleton("animal_sheep", std::nullopt));
    EXPECT_FALSE(MainManager::IsAssetBundleExclusionSkeleton("production_bakery", std::nullopt));
}

// Items built under a hold enter the icon registry only when the held effects are made, in the
// order they were made among the held lines (a run of items between two lines enters between
// them); effects that are never made leave the registry alone.
TEST_F(AssetsTest, ItemsBuiltUnderAHoldRegisterTheirIconWhenTheHeldEffectsAreMade) {
    const auto& icons = MainManager::BaseItem::itemDictionary;
    std::vector<std::string> lines;
    engine::Log::SetSink([&](engine::LogLevel, std::string_view line) {
        // Notes which icons the registry holds at the moment a line is written. That turns the
        // order of lines and registrations into text that can be compared.
        lines.push_back(std::string(line) + (icons.contains("held_coin") ? " +coin" : "") +
                        (icons.contains("held_bar") ? " +bar" : ""));
    });
    // Registered outside any hold, so it enters at once. The pointer kept below proves later that
    // the held axe did not replace this entry.
    MainManager::BaseItem::GetBaseItem("held_axe");
    const MainManager::BaseItem* axe = icons.at("held_axe").get();
    engine::HeldEffects kept, dropped;
    {
        engine::HeldEffects::Hold hold(kept);
        engine::Log::Warning("before");
        // Covers three cases between two lines: a new name, the same name again, and a name
        // registered earlier.
        const MainManager::Item coin("held_coin", 1), again("held_coin", 2), axeAgain("held_axe", 1);
        engine::Log::Warning("after");
        const MainManager::Item bar("held_bar", 1);
        {
            // The innermost hold takes the effects, so gem goes to dropped, which is never
            // applied. When this scope ends, barAgain goes to kept again.
            engine::HeldEffects::Hold inner(dropped);
            const MainManager::Item gem("held_gem", 1);
        }
        const MainManager::Item barAgain("held_bar", 3);
        engine::Log::Warning("last");
    }
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(icons.contains("held_coin"));
    EXPECT_FALSE(icons.contains("held_gem"));
    // Replays in order: "before" while neither icon is there, then coin, "after", bar and "last".
    // The suffixes expected below follow from that.
    kept.Apply();
    // Removes the sink, which refers to locals of this test.
    engine::Log::SetSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{"before", "after +coin", "last +coin +bar"}));
    EXPECT_EQ(icons.at("held_coin")->name_id, "held_coin");
    EXPECT_EQ(icons.at("held_bar")->server_name_id, records::ServerCore::GetNameId_Server("held_bar"));
    EXPECT_EQ(icons.at("held_axe").get(), axe) << "an entry registered before stays";
    EXPECT_FALSE(icons.contains("held_gem"));
    EXPECT_TRUE(kept.empty());
}

// --- downloads ----------------------------------------------------------------------------------

class DownloadTest : public AssetsTest {
protected:
    static constexpr const char* BASE = "https://farm.example/";
    void SetUp() override {
        AssetsTest::SetUp();
        // Requests go to a scripted client, so no test here touches the network. Its rules map an
        // address to a reply or a failure.
        engine::HttpClient::SetCurrent(&http);
        // Polls the client once in each frame, so transfers advance as the test runs frames.
        m_Pump = engine::FrameLoop::AddHook(engine::FramePhase::Pump,
                                            [] { engine::HttpClient::Current().Poll(); });
        WWWManager::Configure(BASE, "abcdefghij0123456789");
        // Lies under dir, so the base TearDown deletes it with the rest. WWWManager gets a plain
        // pointer; the fixture stays the owner.
        cache = std::make_unique<engine::BundleCache>(dir / "bundles");
        WWWManager::bundleCache = cache.get();
        auto* go = engine::GameObject::Create("managers");
        www = go->AddComponent<WWWManager>();
        ui = go->AddComponent<UIManager>();
    }
    void TearDown() override {
        // The hook goes before the scene does, and its token is what identifies it.
        engine::FrameLoop::RemoveHook(engine::FramePhase::Pump, m_Pump);
        AssetsTest::TearDown();
    }
    std::string BundleBytes(const std::string& name) {
        engine::BundleWriter writer(name);
        writer.Add("assets/" + name + "/texts/a.txt", engine::AssetType::Text, "a");
        return *writer.ToBytes();
    }
    int Sent(std::string_view part) const {
        int n = 0;
        // Adds 1 for each request whose address contains the part. "assetsbundlestart" does not
        // match versionstart.txt, so bundle and version requests can be counted apart.
        for (const auto& request : http.Requests()) n += request.url.find(part) != std::string::npos;
        return n;
    }

    engine::ScriptedHttpClient http;
    std::unique_ptr<engine::BundleCache> cache;
    WWWManager* www = nullptr;
    UIManager* ui = nullptr;

private:
    engine::EventToken m_Pump = 0;
};

TEST_F(DownloadTest, BundleComesInTheVersionItsTextNamesAndOnlyThatVersionStaysCached) {
    const std::string base = std::string(BASE) + "file_assets/test/platforms/Android/116/";
    // The line break after the number must not spoil the parse: version 17 is expected in the
    // cache.
    http.AddRule(engine::ScriptedHttpRule::Reply(base + "versionstart.txt", "17\n"));
    http.AddRule(engine::ScriptedHttpRule::Reply(base + "assetsbundlestart", BundleBytes("assetsbundlestart"))
                     .DelayFrames(3));
    // An older copy is in the cache already.
    fs::create_directories(cache->CachedFile("assetsbundlestart", 3).parent_path());
    // The older copy is a readable bundle, so its version number alone makes it out of date. After
    // the load the cache must list 17 and no longer 3.
    std::ofstream(cache->CachedFile("assetsbundlestart", 3), std::ios::binary)
        << BundleBytes("assetsbundlestart");

    std::shared_ptr<engine::AssetBundle> got;
    std::vector<float> progress;
    www->LoadAssetBundle([&](std::shared_ptr<engine::AssetBundle> b) { got = std::move(b); },
                         [&](float p) { progress.push_back(p); }, "start");
    ASSERT_TRUE(engine::FrameLoop::RunUntil([&] { return got != nullptr; }, 60, DT));
    EXPECT_EQ(got->name(), "assetsbundlestart");
    EXPECT_EQ(cache->CachedVersions("assetsbundlestart"), (std::vector<std::uint32_t>{17}));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(ui->errorReports.empty());

    // The same version again comes from the cache without a download.
    got.reset();
    // Forgets the first round's requests, so the count below covers the second load alone. It
    // looks at the bundle's address only; the version text may well be fetched again.
    http.ClearRequests();
    www->LoadAssetBundle([&](std::shared_ptr<engine::AssetBundle> b) { got = std::move(b); }, {}, "start");
    ASSERT_TRUE(engine::FrameLoop::RunUntil([&] { return got != nullptr; }, 60, DT));
    EXPECT_EQ(Sent("assetsbundlestart"), 0);
}

TEST_F(DownloadTest, AVersionTextThatIsNoNumberLoadsVersionZeroAndSaysSo) {
    const std::string base = std::string(BASE) + "file_assets/test/platforms/Android/116/";
    // Contains digits but does not begin with one. It counts as no number and gives version 0, not
    // 17.
    http.AddRule(engine::ScriptedHttpRule::Reply(base + "versionstart.txt", "v17 (beta)"));
    http.AddRule(
        engine::ScriptedHttpRule::Reply(base + "assetsbundlestart", BundleBytes("assetsbundlestart")));
    std::vector<std::string> lines;
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
        if (level >= engine::LogLevel::Warning) lines.emplace_back(line);
    });
    std::shared_ptr<engine::AssetBundle> got;
    www->LoadAssetBundle([&](std::shared_ptr<engine::AssetBundle> b) { got = std::move(b); }, {}, "start");
    // Keeps the result so that the sink can be removed before the ASSERT. A failing ASSERT returns
    // at once and would leave a sink that refers to dead locals.
    const bool loaded = engine::FrameLoop::RunUntil([&] { return got != nullptr; }, 60, DT);
    engine::Log::SetSink({});
    ASSERT_TRUE(loaded);
    // Version 0 is cached like any other version as long as the bytes are a real bundle.
    EXPECT_EQ(cache->CachedVersions("assetsbundlestart"), (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(ui->errorReports.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("versionstart.txt holds no number (\"v17 (beta)\")"), std::string::npos)
        << lines[0];
}

TEST_F(DownloadTest, AFailedTransferOpensTheErrorWindowAndNeverCallsBack) {
    const std::string base = std::string(BASE) + "file_assets/test/platforms/Android/116/";
    // The two loads fail at different steps. The main bundle's version text cannot be fetched at
    // all; the start bundle gets as far as its file, whose bytes are no bundle.
    http.AddRule(engine::ScriptedHttpRule::Fail(base + "version.txt", "Couldn't connect to server"));
    http.AddRule(engine::ScriptedHttpRule::Reply(base + "versionstart.txt", "not a number"));
    http.AddRule(engine::ScriptedHttpRule::Reply(base + "assetsbundlestart", "no bundle"));
    bool called = false;
    // The last argument is appended to both file names: "" asks for version.txt, "start" for
    // versionstart.txt and assetsbundlestart.
    www->LoadAssetBundle([&](auto) { called = true; }, {}, "");
    www->LoadAssetBundle([&](auto) { called = true; }, {}, "start");
    Frame(20);
    EXPECT_FALSE(called);
    ASSERT_EQ(ui->errorReports.size(), 2u);
    EXPECT_EQ(ui->errorReports[0].code, UIManager::ErrorCode::Internet);
    // The reported address tells which step failed: the version text for the first load, the
    // bundle file for the second.
    EXPECT_EQ(ui->errorReports[0].url, base + "version.txt");
    EXPECT_EQ(ui->errorReports[1].url, base + "assetsbundlestart");
    EXPECT_TRUE(cache->CachedVersions("assetsbundlestart").empty())
        << "unreadable version text: version 0, never kept";
}

TEST_F(DownloadTest, IconsDownloadOnceForEveryImageWaitingForThem) {
    // The delay keeps the download running while the three calls below arrive, so they have to
    // share it.
    http.AddRule(engine::ScriptedHttpRule::Reply(std::string(BASE) + "assets/coins.png", Png(2, 2, 55))
                     .DelayFrames(2));
    auto* canvas = engine::GameObject::Create("images");
    auto* first = engine::GameObject::Create("a", canvas->transform())->AddComponent<engine::RawImage>();
    auto* second = engine::GameObject::Create("b", canvas->transform())->AddComponent<engine::RawImage>();
    int firstCalls = 0, secondCalls = 0;
    MainManager::BaseItem& coins = MainManager::BaseItem::GetBaseItem("coins");
    coins.SetBaseItem(first, [&] { ++firstCalls; });
    coins.SetBaseItem(second, [&] { ++secondCalls; });
    // The same image a second time. The list stays at two entries, so an image that already waits
    // is not added again.
    coins.SetBaseItem(second, {});
    EXPECT_EQ(coins.goodAvatarList.size(), 2u);
    Frame(6);
    EXPECT_EQ(Sent("assets/coins.png"), 1);
    ASSERT_NE(first->texture(), nullptr);
    EXPECT_EQ(first->texture()->rgba()[0], 55);
    // Compares pointers: both images show one shared texture, not two decoded copies.
    EXPECT_EQ(second->texture(), first->texture());
    EXPECT_EQ(firstCalls, 1) << "the callback of the call that started the download";
    EXPECT_EQ(secondCalls, 0);
    EXPECT_TRUE(coins.goodAvatarList.empty());

    // Loaded once: later calls show it at once.
    coins.SetBaseItem(second, [&] { ++secondCalls; });
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(Sent("assets/coins.png"), 1);
}

TEST_F(DownloadTest, AFailedIconCanBeDownloadedAgain) {
    // Times(1) uses this rule up after one request; the second request then falls to the reply
    // below.
    http.AddRule(engine::ScriptedHttpRule::Fail(std::string(BASE) + "assets/ruby.png", "timeout").Times(1));
    http.AddRule(engine::ScriptedHttpRule::Reply(std::string(BASE) + "assets/ruby.png", Png(2, 2, 66)));
    MainManager::BaseItem& ruby = MainManager::BaseItem::GetBaseItem("ruby");
    // Passes no image and no callback, so the call serves just to fetch the icon.
    ruby.SetBaseItem(nullptr, {});
    Frame(3);
    // The mark of a running download must be cleared after a failure too, or the next call would
    // wait for a transfer that is already over.
    EXPECT_FALSE(ruby.isOnLoadInfo);
    EXPECT_EQ(ruby.m_DefaultIcon, nullptr);
    ruby.SetBaseItem(nullptr, {});
    Frame(3);
    ASSERT_NE(ruby.m_DefaultIcon, nullptr);
    EXPECT_EQ(Sent("assets/ruby.png"), 2);
}

TEST_F(DownloadTest, PicturesByAddressAreHttpOnlySizeCappedAndTimeBounded) {
    // Addresses from other players' stored state: only http and https are fetched.
    for (const char* url :
         {"file:///etc/passwd", "ftp://farm.example/a.png", "javascript:alert(1)", "https://",
          "http:/farm.example/a.png", "https://farm.example/a b.png", "avatar.png"}) {
        int calls = 0;
        // Starts as a real texture, so that finding null afterwards proves the callback delivered
        // it.
        std::shared_ptr<const engine::Texture> got = engine::Texture::Create(1, 1, {1, 2, 3, 4});
        www->LoadTexture(url, [&](std::shared_ptr<const engine::Texture> t) {
            ++calls;
            got = std::move(t);
        });
        // No frame has run, so a refused address is answered from within the call, and exactly
        // once.
        EXPECT_EQ(calls, 1) << url;
        EXPECT_EQ(got, nullptr) << url;
    }
    EXPECT_TRUE(http.Requests().empty());

    // A body over the cap fails the transfer.
    http.AddRule(engine::ScriptedHttpRule::Reply("https://cdn.example/big.png",
                                                 std::string(WWWManager::TEXTURE_MAX_BYTES + 1, 'x')));
    // A transfer that does not end within the time limit is cancelled.
    http.AddRule(
        engine::ScriptedHttpRule::Reply("https://cdn.example/slow.png", Png(2, 2, 9)).DelayFrames(100000));
    // The scheme is accepted in capitals as well.
    http.AddRule(engine::ScriptedHttpRule::Reply("HTTPS://cdn.example/ok.png", Png(2, 2, 9)));
    std::vector<std::string> results;
    auto record = [&](const char* name) {
        return [&results, name](std::shared_ptr<const engine::Texture> t) {
            results.push_back(std::string(name) + (t ? " picture" : " none"));
        };
    };
    www->LoadTexture("https://cdn.example/big.png", record("big"));
    www->LoadTexture("https://cdn.example/slow.png", record("slow"));
    www->LoadTexture("HTTPS://cdn.example/ok.png", record("ok"));
    Frame(3);
    // slow is still under way after three frames, so the list has no entry for it yet.
    EXPECT_EQ(results, (std::vector<std::string>{"big none", "ok picture"}));
    // Runs a little longer than the limit in steps of a quarter second. A limit of 10 s, say,
    // would give 10 / 0.25 + 4 = 44 frames, or 11 s.
    engine::FrameLoop::RunFrames(static_cast<int>(WWWManager::TEXTURE_TIME_LIMIT / 0.25) + 4, 0.25f);
    EXPECT_EQ(results, (std::vector<std::string>{"big none", "ok picture", "slow none"}));
    EXPECT_EQ(http.ActiveCount(), 0u) << "the slow transfer was cancelled";
}

TEST_F(DownloadTest, IconKeysThatCouldLeaveTheAssetsFolderAreRefused) {
    // Covers parent folders at the start, in the middle and alone, backslashes, a query, and dots
    // written as percent codes. Each key is answered with null at once, before a request is made.
    for (const char* key :
         {"../uid.php", "a/../../b.png", "..", "x\\..\\y.png", "a.png?x=1", "%2e%2e/a.png"}) {
        bool none = false;
        www->LoadIcon(key, [&](std::shared_ptr<const engine::Texture> t) { none = (t == nullptr); });
        EXPECT_TRUE(none) << key;
    }
    EXPECT_TRUE(http.Requests().empty());
    // A leading slash is allowed and kept: "assets/" followed by "/offers/a.png" gives the double
    // slash in this address.
    http.AddRule(engine::ScriptedHttpRule::Reply(std::string(BASE) + "assets//offers/a.png", Png(2, 2, 3)));
    bool got = false;
    www->LoadIcon("/offers/a.png", [&](std::shared_ptr<const engine::Texture> t) { got = t != nullptr; });
    Frame(3);
    EXPECT_TRUE(got);
}

}  // namespace
}  // namespace farm
