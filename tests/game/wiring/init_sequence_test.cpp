// The initialisation sequence, run end to end from scene start with the scripted transport and
// the stand-in windows: the new player's path to the terms window, the returning player's end of
// the start-up, the blocking update window, the loading units and the level-up subscriptions.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/anim/anim_template_types.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/decode_ahead.h"
#include "engine/assets/render_assets.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/collider.h"
#include "engine/render/render_template_types.h"
#include "engine/render/renderer_component.h"
#include "engine/services/push_service.h"
#include "engine/ui/text.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/farming/tree_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/template_copies.h"
#include "game/net/platform_hooks.h"
#include "game/orders/parcel_receive_ui_behaviour.h"
#include "game/records/farming_records.h"
#include "game/shop/outmap_fortune_wheel_behaviour.h"
#include "game/social/coop_unlocked_add_request_ui_behaviour.h"
#include "game/ui/fill_ui_behaviour.h"
#include "game/wiring/game_scene.h"
#include "tests/game/wiring/startup_fixture.h"

namespace farm {
namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Records that the start-up asked for the push token; never reports back.
class RecordingPush final : public engine::PushService {
public:
    void CheckDependencies(std::function<void(engine::DependencyStatus)>) override { ++checks; }
    void SetTokenHandler(std::function<void(std::string)>) override {}
    int checks = 0;
};

std::string PathOf(const engine::GameObject& object) {
    std::string path = object.name;
    for (const engine::Transform* t = object.transform()->parent(); t != nullptr; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

// The scene as the game and a player meet it: every object with its tag, active flag, position
// and components (kind, enabled, live), in hierarchy order; the live colliders in the order they
// came alive; the renderers' and the colliders' objects in the order they were made (it breaks
// ties of the drawing order and of taps).
struct SceneView {
    std::vector<std::string> objects;
    std::vector<std::string> colliders;
    std::vector<std::string> renderers;
    std::vector<std::string> made;  // the colliders' objects, in the order the colliders were made
};

// The objects of the components of type T, in the order the components were made.
template <class T>
std::vector<std::string> ByCreation() {
    std::vector<T*> found = engine::FindObjectsOfType<T>(true);
    std::sort(found.begin(), found.end(),
              [](const T* a, const T* b) { return a->sequence() < b->sequence(); });
    std::vector<std::string> paths;
    for (const T* component : found) paths.push_back(PathOf(*component->gameObject()));
    return paths;
}

SceneView ViewOfScene() {
    SceneView view;
    for (const auto& root : engine::Scene::Current().roots())
        root->Visit([&view](engine::GameObject& object) {
            const engine::Vector3 at = object.transform()->localPosition();
            std::string line = PathOf(object) + " [" + object.tag + "] " +
                               (object.activeSelf() ? "on" : "off") + " at " + std::to_string(at.x) + "," +
                               std::to_string(at.y) + "," + std::to_string(at.z);
            for (const auto& component : object.components()) {
                const engine::Component& made = *component;
                line += " " + engine::detail::ClassName(typeid(made));
                if (const auto* behaviour = dynamic_cast<const engine::Behaviour*>(component.get()))
                    line += std::string(behaviour->enabled() ? "+" : "-") +
                            (behaviour->isActiveAndEnabled() ? "live" : "");
            }
            view.objects.push_back(line);
            return true;
        });
    for (const engine::Collider2D* collider : engine::Collider2D::Active())
        view.colliders.push_back(PathOf(*collider->gameObject()));
    view.renderers = ByCreation<engine::RendererComponent>();
    view.made = ByCreation<engine::Collider2D>();
    return view;
}

// The objects and components alive outside the scene's trees.
std::size_t OutsideTheScene() {
    std::size_t inScene = 0;
    for (const auto& root : engine::Scene::Current().roots())
        root->Visit([&inScene](engine::GameObject& object) {
            inScene += 1 + object.components().size();
            return true;
        });
    return engine::Object::LiveCount() - inScene;
}

class InitSequenceTest : public test::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        PushNotifications::SetService(&push);
    }
    void TearDown() override {
        PushNotifications::SetService(nullptr);
        StartupTest::TearDown();
    }
    // The frame in which a logged line first appeared; -1 when it never did.
    int FrameOf(std::string_view line) const {
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].find(line) != std::string::npos) return logFrames[i];
        return -1;
    }
    void StartLogged() {
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) {
            log.emplace_back(line);
            logFrames.push_back(engine::Time::frameCount());
        });
        ScriptChain();
        Start();
    }
    // The farm's objects are made from the built-in map templates.
    static void UseMapTemplates() {
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        engine::RegisterRenderTemplateTypes();
        engine::RegisterAnimTemplateTypes();
        RegisterMapKindTemplateTypes();
    }
    // A field sown with rice, whose crop stands over a water overlay, and a tree that has given its
    // harvests and bears no fruit.
    void AddRiceAndAWitheredTree() {
        auto& farm = replies["data.json"].as_object()["map"].as_object()["main"].as_object();
        farm["i_plot_5"].as_object()["seed_sname"] = "agro_rice";
        farm["i_plot_5"].as_object()["ts"] = 30;
        farm["i_tree_2"] = boost::json::object{
            {"sname", "tree_cherry"}, {"x", 16}, {"y", 1}, {"sub", 3}, {"ts", 0}, {"plvl", 1},
            {"fertilized", 0}};
    }
    float FullBar() const { return main->loadingProgressExceptAssets + main->loadingProgressForAssets; }
    // A returning player's start-up run until ten frames into the loading bar's fill, the farm's
    // copies made by then.
    void RunIntoTheFill() {
        SetStoredUserInfo(R"({"main_tutorial": true, "accept_terms": true})");
        StartLogged();
        ASSERT_TRUE(
            engine::FrameLoop::RunUntil([this] { return FrameOf("MainManager.Initialize") >= 0; }, 200, DT));
        Frame(10);
        ASSERT_EQ(FrameOf("MapObjectsManager.PreInitialize"), -1) << "still filling";
    }

    RecordingPush push;
    std::vector<int> logFrames;
};

TEST_F(InitSequenceTest, NewPlayerWaitsForTheStartBundleAndReachesTheTermsWindow) {
    ConfigSettings()["release_update_reward"] = true;  // never for a player without the tutorial
    StartLogged();
    auto* screen = engine::GameObject::Create("loading_screen");
    auto* bar = engine::GameObject::Create("bar", screen->transform())->AddComponent<FillUIBehaviour>();
    auto* line = engine::GameObject::Create("line", screen->transform())->AddComponent<engine::Text>();
    auto* uid = engine::GameObject::Create("uid", screen->transform())->AddComponent<engine::Text>();
    main->loadingProgressSlider = bar;
    main->loadingProgressTextUI = line;
    main->uidTextUI = uid;
    ASSERT_TRUE(RunUntilInited());
    EXPECT_EQ(bar->maxValue, 20);
    EXPECT_EQ(bar->value(), 20);
    EXPECT_FALSE(bar->gameObject()->activeSelf()) << "hidden for the terms window";
    EXPECT_EQ(uid->text(), "12345-67890");
    EXPECT_EQ(line->text(), main->loadingProgressText);

    // Both bundles were loaded before; the shown share still takes one second of frames.
    const int started = FrameOf("MainManager.Initialize");
    const int catalogue = FrameOf("MapObjectsManager.PreInitialize");
    ASSERT_GE(started, 0);
    EXPECT_GE(catalogue - started, 60);
    EXPECT_LE(catalogue - started, 63);

    EXPECT_TRUE(ui->termsUIActive);
    EXPECT_FALSE(ui->updateRewardInfoActive);
    EXPECT_FALSE(main->loadingProgressShown);
    EXPECT_FALSE(main->isLoading);
    EXPECT_FALSE(main->isInitialized());
    EXPECT_EQ(main->loadingProgressValue, FullBar()) << "11 chain units, the bundles' share, 6 more";
    EXPECT_EQ(main->loadingProgressValue, 11 + 3 + 6);
    EXPECT_FALSE(main->settings.release_update_reward);
    EXPECT_TRUE(DailyBonus5DayUIBehaviour::isDailyBonusInited);
    // The main tutorial, and the chef's greeting (the starter world's chef is on the farm).
    EXPECT_EQ(tutorials->started, (std::vector<std::string>{"main", "chef"}));
    EXPECT_TRUE(tutorials->isMainTutorialInQue);
    EXPECT_TRUE(Logged(UIManager::UPDATE_REWARD_COLLECT_NAME).empty());
    EXPECT_EQ(push.checks, 1);
    // The reply trees are released; the device store has the uid field's text.
    EXPECT_TRUE(main->dataReply().IsNone());
    EXPECT_TRUE(main->configReply().IsNone());

    Frame(20);
    EXPECT_FALSE(main->isInitialized()) << "only accepting the terms ends this start-up";
    main->OnEndInitialize();
    EXPECT_TRUE(main->isInitialized());
    EXPECT_FALSE(ui->startUIActive);
}

TEST_F(InitSequenceTest, ReturningPlayerGetsTheUpdateRewardAndTheEndFiveFramesAfterTheChoice) {
    SetStoredUserInfo(
        R"({"main_tutorial": true, "chef_greet": true, "accept_terms": true, "farm_name": "Sunny"})");
    ConfigSettings()["release_version"] = 119;
    ConfigSettings()["release_update_reward"] = true;
    StartLogged();
    ASSERT_TRUE(RunUntilInited());
    EXPECT_EQ(main->myUserInfo.farm_name, "Sunny");
    EXPECT_TRUE(tutorials->started.empty());
    EXPECT_FALSE(DailyBonus5DayUIBehaviour::isDailyBonusInited);
    EXPECT_FALSE(Logged(UIManager::UPDATE_REWARD_COLLECT_NAME).empty());
    EXPECT_FALSE(ui->termsUIActive);
    EXPECT_EQ(main->loadingProgressValue, FullBar());

    // Both bundles fill at twice the frame time: half a second.
    const int started = FrameOf("MainManager.Initialize");
    const int catalogue = FrameOf("MapObjectsManager.PreInitialize");
    EXPECT_GE(catalogue - started, 30);
    EXPECT_LE(catalogue - started, 33);

    // isInited came with step 11, one frame after the choice; the end comes four frames later.
    EXPECT_FALSE(main->isInitialized());
    Frame(3);
    EXPECT_FALSE(main->isInitialized());
    Frame(1);
    EXPECT_TRUE(main->isInitialized());
    EXPECT_FALSE(main->loadingProgressShown);
    EXPECT_FALSE(ui->startUIActive);
    EXPECT_EQ(push.checks, 1);
}

TEST_F(InitSequenceTest, ANewerReleaseBlocksTheGameBehindTheUpdateWindow) {
    SetStoredUserInfo(R"({"main_tutorial": true, "accept_terms": true})");
    ConfigSettings()["release_version"] = 120;
    StartLogged();
    ASSERT_TRUE(RunUntilInited());
    EXPECT_TRUE(ui->updateRewardInfoActive);
    EXPECT_FALSE(main->loadingProgressShown);
    EXPECT_EQ(main->loadingProgressValue, FullBar());
    Frame(30);
    EXPECT_FALSE(main->isInitialized());
    EXPECT_EQ(push.checks, 1) << "push notifications start on every path";
}

TEST_F(InitSequenceTest, TheMainBundlesIconsAreDecodedAheadWhileTheBarFillsAndWhatIsLeftGoesAtTheEnd) {
    const std::string picture = FileBytes(std::string(FARM_SANDBOX_DIR) + "/files/assets/placeholder.png");
    engine::BundleWriter writer("assetsbundle");
    ASSERT_TRUE(writer.Add("assets/assetsbundle/images/icons/coin.png", engine::AssetType::Texture, picture));
    ASSERT_TRUE(writer.Add("assets/assetsbundle/images/icons/gem.png", engine::AssetType::Texture, picture));
    ASSERT_TRUE(
        writer.Add("assets/assetsbundle/images/slides/intro.png", engine::AssetType::Texture, picture));
    const auto bytes = writer.ToBytes();
    ASSERT_TRUE(bytes);
    auto bundle = engine::AssetBundle::LoadFromMemory(*bytes, "assetsbundle");
    ASSERT_TRUE(bundle);
    MainManager::m_StaticAssetBundle = bundle;
    engine::DecodeAhead::SetWorkers(2);
    StartLogged();
    ASSERT_TRUE(
        engine::FrameLoop::RunUntil([this] { return FrameOf("MainManager.Initialize") >= 0; }, 200, DT));

    // The icons are queued when the fill starts (the built-in animals' pictures too, when the
    // resources hold them); the slides are not.
    const std::size_t queued = engine::DecodeAhead::pending();
    EXPECT_GE(queued, 2u);
    EXPECT_TRUE(bundle->LoadAsset<engine::Texture>("assets/assetsbundle/images/icons/coin.png"));
    EXPECT_EQ(engine::DecodeAhead::pending(), queued - 1) << "the coin was taken from the decoders";
    EXPECT_TRUE(bundle->LoadAsset<engine::Texture>("assets/assetsbundle/images/slides/intro.png"));
    EXPECT_EQ(engine::DecodeAhead::pending(), queued - 1) << "the slide was decoded where it was asked for";

    ASSERT_TRUE(RunUntilInited());
    EXPECT_EQ(engine::DecodeAhead::pending(), 0u) << "the gem nobody took is dropped";
    engine::DecodeAhead::SetWorkers(0);
}

TEST_F(InitSequenceTest, ManagersStartInOrderAndALevelUpReloadsTheBoardThenChecksTheWheel) {
    SetStoredUserInfo(R"({"main_tutorial": true, "accept_terms": true})");
    StartLogged();
    ASSERT_TRUE(RunUntilInited());

    // The catalogue and the player's state reached their managers.
    EXPECT_EQ(main->tables().products_info.size(), 9u);
    EXPECT_TRUE(main->tables().storages_info.ContainsKey("storage_barn"));
    EXPECT_EQ(profile->coins, 500);
    EXPECT_EQ(profile->rubies, 25);
    EXPECT_EQ(map->dataLoads, 1);
    EXPECT_GT(map->loadedObjects, 10u);
    EXPECT_FALSE(www->map_id_server_id.empty());
    EXPECT_EQ(quests->infoLoads, 1);

    const std::vector<std::string> order = {
        "TerrainManager.Initialize",      "MapObjectsManager.data",
        "StorageBehaviour.SetFills",      "MapObjectsManager.Sort",
        "QuestsManager.Initialize",       "CameraManager.Initialize",
        "HudUIBehaviour.Initialize",      "ChefBehaviour.Initialize",
        "OrderBoardBehaviour.LoadData 0", "DailyBonus5DayUIBehaviour.OnLoadDailyBonus",
        "ParcelReceiveUIBehaviour.Show",  "TutorialManager.TryStartTutorialsOnLevelUp"};
    int last = -1;
    for (const std::string& step : order) {
        auto it = std::find_if(log.begin(), log.end(),
                               [&](const std::string& l) { return l.find(step) != std::string::npos; });
        ASSERT_NE(it, log.end()) << step;
        const int at = static_cast<int>(it - log.begin());
        EXPECT_GT(at, last) << step;
        last = at;
    }

    log.clear();
    main->OnLeveledUp.Invoke(4);
    EXPECT_EQ(Logged("OrderBoardBehaviour.LoadData"),
              (std::vector<std::string>{"OrderBoardBehaviour.LoadData 4"}));
    const auto board = Logged("OrderBoardBehaviour.LoadData 4");
    const auto wheel = Logged("OutmapFortuneWheelBehaviour.Data.CheckInited 4");
    ASSERT_EQ(wheel.size(), 1u);
    auto pos = [&](std::string_view s) {
        return std::find_if(log.begin(), log.end(),
                            [&](const std::string& l) { return l.find(s) != std::string::npos; });
    };
    EXPECT_LT(pos("OrderBoardBehaviour.LoadData 4"), pos("OutmapFortuneWheelBehaviour.Data.CheckInited 4"));
}

// The catalogue and the hand-out's tables are made while the bar fills, from the replies as they
// stand then; what making them does to the rest of the client (an item's icon entry, an animal
// good's owner, a logged line, the reply kept for the co-op lists) still comes in the step that
// made it before: the catalogue's after the map's registries, the tables' in the hand-out.
TEST_F(InitSequenceTest, TheCatalogueAndItsTablesAreMadeInTheFillAndTheirEffectsComeInTheirSteps) {
    SetStoredUserInfo(R"({"main_tutorial": true, "accept_terms": true})");
    replies["settings.json"].as_object()["settings"].as_object()["currency_instant"] =
        boost::json::object{{"ahead_coin", 3}};
    auto& shop = replies["shop.json"].as_object();
    shop["ShopProducts"].as_array().push_back(
        boost::json::object{{"sname", "ahead_gadget"}, {"type", "gadgets"}});
    shop["materials"].as_array().push_back(shop["materials"].as_array().front());        // a repeated name id
    shop["ShopProducts"].as_array().push_back(shop["ShopProducts"].as_array().front());  // and a plant
    StartLogged();
    ASSERT_TRUE(
        engine::FrameLoop::RunUntil([this] { return FrameOf("MainManager.Initialize") >= 0; }, 200, DT));
    Frame(3);
    ASSERT_EQ(FrameOf("MapObjectsManager.PreInitialize"), -1) << "still filling";
    const auto& icons = MainManager::BaseItem::itemDictionary;
    EXPECT_FALSE(icons.contains("ahead_coin"));
    EXPECT_TRUE(CoopUnlockedAddRequestUIBehaviour::AddRequestElementItem::cachedJsonNode.IsNone());
    EXPECT_TRUE(records::AnimalInfo::animalProductsDictionary.empty());
    EXPECT_EQ(FrameOf("StoreManager.Info: skipped \"ahead_gadget\""), -1);
    EXPECT_EQ(FrameOf("material_bolt"), -1);
    EXPECT_EQ(FrameOf("Уже содержит agro_wheat"), -1);
    // A reply the step would read now no longer reaches the catalogue: it was built in the fill.
    MainManagerTestAccess::Info(*main) = engine::JsonNode::Parse("{}");

    ASSERT_TRUE(RunUntilInited());
    const int step = FrameOf("MapObjectsManager.PreInitialize");
    EXPECT_EQ(FrameOf("StoreManager.Info: skipped \"ahead_gadget\""), step);
    const auto at = [this](std::string_view line) {
        return std::find_if(log.begin(), log.end(),
                            [&](const std::string& l) { return l.find(line) != std::string::npos; });
    };
    EXPECT_LT(at("MapObjectsManager.PreInitialize"), at("StoreManager.Info: skipped"));
    EXPECT_EQ(FrameOf("Уже содержит material_bolt"), step + 1) << "the repeated material, in the hand-out";
    EXPECT_EQ(FrameOf("Уже содержит agro_wheat"), step + 1) << "the repeated plant, where the store takes it";
    EXPECT_LT(at("Уже содержит agro_wheat"), at("Уже содержит material_bolt"));
    ASSERT_NE(StoreManager::Singleton(), nullptr);
    EXPECT_TRUE(StoreManager::Singleton()->plants_info.ContainsKey("agro_wheat"));
    EXPECT_TRUE(icons.contains("ahead_coin"));
    EXPECT_FALSE(records::AnimalInfo::animalProductsDictionary.empty());
    EXPECT_TRUE(main->tables().currency_instant.ContainsKey("ahead_coin"));
    EXPECT_EQ(main->tables().products_info.size(), 9u);
    EXPECT_TRUE(CoopUnlockedAddRequestUIBehaviour::AddRequestElementItem::cachedJsonNode.Has("recipes"));
}

// The parts of the player's state that read only the replies (here the farm and the inventory) are
// built while the bar fills too, from the replies as they stand then; their lines and icon entries
// come in the step that builds the state, after the tile grid's.
TEST_F(InitSequenceTest, ThePlayersStateIsBuiltFromPartsMadeInTheFillWithTheirEffectsInItsStep) {
    SetStoredUserInfo(R"({"main_tutorial": true, "accept_terms": true})");
    replies["data.json"].as_object()["map"].as_object()["main"].as_object()["i_oddity"] =
        boost::json::object{{"sname", "oddity_thing"}, {"x", 1}, {"y", 1}};
    replies["sklad.json"].as_object()["items"].as_object()["material_ahead"] = 3;
    StartLogged();
    ASSERT_TRUE(
        engine::FrameLoop::RunUntil([this] { return FrameOf("MainManager.Initialize") >= 0; }, 200, DT));
    Frame(6);
    ASSERT_EQ(FrameOf("MapObjectsManager.PreInitialize"), -1) << "still filling";
    EXPECT_EQ(FrameOf("oddity_thing"), -1);
    EXPECT_FALSE(MainManager::BaseItem::itemDictionary.contains("material_ahead"));
    // A reply the step would read now no longer reaches the state: its part was built in the fill.
    MainManagerTestAccess::Inventory(*main) = engine::JsonNode::Parse("{}");

    ASSERT_TRUE(RunUntilInited());
    const int step = FrameOf("TerrainManager.Initialize");
    EXPECT_EQ(FrameOf("is of the unknown kind \"oddity_thing\""), step);
    EXPECT_TRUE(MainManager::BaseItem::itemDictionary.contains("material_ahead"));
    ASSERT_NE(StoragesManager::Singleton(), nullptr);
    EXPECT_EQ(StoragesManager::Singleton()->ItemCount("material_ahead"), 3);
    EXPECT_EQ(StoragesManager::Singleton()->ItemCount("agro_wheat"), 4);
}

// A restart while the bar fills drops the catalogue built for it with everything it held; the next
// start-up builds its own from its own replies, once.
TEST_F(InitSequenceTest, ARestartInTheFillDropsTheCatalogueBuiltAheadAndTheNextStartUpBuildsItsOwn) {
    SetStoredUserInfo(R"({"main_tutorial": true, "accept_terms": true})");
    auto& config = replies["settings.json"].as_object()["settings"].as_object();
    config["currency_instant"] = boost::json::object{{"first_coin", 3}};
    StartLogged();
    ASSERT_TRUE(
        engine::FrameLoop::RunUntil([this] { return FrameOf("MainManager.Initialize") >= 0; }, 200, DT));
    Frame(3);

    // The restart's new scene: the old managers leave with the frame, the new ones start at once.
    engine::Destroy(main->gameObject());
    config["currency_instant"] = boost::json::object{{"second_coin", 2}};
    replies["shop.json"].as_object()["recipes"].as_array().pop_back();
    http.ClearRules();
    ScriptChain();
    Start();
    ASSERT_TRUE(RunUntilInited());
    const auto& icons = MainManager::BaseItem::itemDictionary;
    EXPECT_FALSE(icons.contains("first_coin"));
    EXPECT_TRUE(icons.contains("second_coin"));
    EXPECT_EQ(main->tables().currency_instant.size(), 1u);
    EXPECT_TRUE(main->tables().currency_instant.ContainsKey("second_coin"));
    EXPECT_EQ(main->tables().products_info.size(), 8u);
    EXPECT_EQ(Logged("MapObjectsManager.PreInitialize").size(), 1u);
}

// The farm's build takes the copies of its objects made while the bar fills, which nothing in the
// scene sees before, and so do the fields' crops and the trees' fruits; the farm, the order in
// which its parts came alive and were made, and the log lines with their frames are those of a
// build that instantiates every object in its step, also when the fill ended before every copy
// was made. A component type that the tree's template names and the registry lacks makes the
// template warn once: the warning comes in the farm's step either way.
TEST_F(InitSequenceTest, TheFarmTakesCopiesMadeInTheFillAndIsTheFarmItsStepWouldInstantiate) {
    struct Run {
        SceneView view;
        std::vector<std::string> lines;    // from the task's start, with the frame counted from there
        std::size_t outsideInTheFill = 0;  // objects and components alive outside the scene
        std::size_t outsideAtItsEnd = 0;   // the same in the fill's last frame
        std::size_t planted = 0;           // the crops and fruits on the farm
        std::size_t plantedInTheFill = 0;  // those made before the fill ended
    };
    const auto run = [this](std::size_t perFrame) {
        TemplateCopies::perFrame = perFrame;
        UseMapTemplates();
        engine::ComponentRegistry::Unregister("CutDownBehaviour");
        SetStoredUserInfo(R"({"main_tutorial": true, "accept_terms": true})");
        AddRiceAndAWitheredTree();
        log.clear();
        logFrames.clear();
        http.ClearRules();
        StartLogged();
        Run result;
        EXPECT_TRUE(
            engine::FrameLoop::RunUntil([this] { return FrameOf("MainManager.Initialize") >= 0; }, 200, DT));
        Frame(10);
        EXPECT_EQ(FrameOf("MapObjectsManager.PreInitialize"), -1) << "still filling";
        EXPECT_TRUE(engine::FindObjectsOfType<MapObjectBehaviour>(true).empty());
        result.outsideInTheFill = OutsideTheScene();
        for (int frames = 0; FrameOf("MapObjectsManager.PreInitialize") < 0 && frames < 200; ++frames) {
            result.outsideAtItsEnd = OutsideTheScene();
            Frame(1);
        }
        // Objects are numbered as they are made: those below this one were made in the fill.
        const std::int64_t fillEnd = engine::Scene::Current()
                                         .DetachRoot(engine::GameObject::Create("the fill's end"))
                                         ->GetInstanceID();
        EXPECT_TRUE(RunUntilInited());
        Frame(6);  // the end of the start-up and the first Start and Update of everything made
        EXPECT_TRUE(main->isInitialized());
        result.view = ViewOfScene();
        std::vector<engine::GameObject*> planted;
        for (const PlantBehaviour* crop : engine::FindObjectsOfType<PlantBehaviour>(true))
            planted.push_back(crop->gameObject());
        for (const FruitBehaviour* fruit : engine::FindObjectsOfType<FruitBehaviour>(true))
            planted.push_back(fruit->gameObject());
        result.planted = planted.size();
        result.plantedInTheFill = static_cast<std::size_t>(
            std::count_if(planted.begin(), planted.end(),
                          [fillEnd](const engine::GameObject* o) { return o->GetInstanceID() < fillEnd; }));
        const int start = FrameOf("MainManager.Initialize");
        for (std::size_t i = 0; i < log.size(); ++i)
            // Audio sources are numbered, and a missing port reported, once for the whole run.
            if (logFrames[i] >= start && !log[i].starts_with("Missing port: "))
                result.lines.push_back(std::to_string(logFrames[i] - start) + " " +
                                       std::regex_replace(log[i], std::regex("source [0-9]+"), "source #"));
        EXPECT_EQ(OutsideTheScene(), 0u) << "the copies nothing took are gone";
        return result;
    };
    const Run copied = run(TemplateCopies::PER_FRAME);
    TearDown();
    SetUp();
    const Run partly = run(1);  // a copy a frame: the fill ends before the farm's copies are made
    TearDown();
    SetUp();
    const Run instantiated = run(0);
    engine::ComponentRegistry::Unregister("MapObjectBehaviour");
    RegisterMapKindTemplateTypes();

    EXPECT_GT(copied.outsideInTheFill, 0u) << "the copies, which nothing in the scene meets";
    EXPECT_EQ(instantiated.outsideInTheFill, 0u);
    EXPECT_GT(partly.outsideAtItsEnd, 0u);
    EXPECT_LT(partly.outsideAtItsEnd, copied.outsideAtItsEnd) << "objects left to the step";
    EXPECT_EQ(partly.view.objects, instantiated.view.objects);
    EXPECT_EQ(partly.view.colliders, instantiated.view.colliders);
    EXPECT_EQ(partly.view.renderers, instantiated.view.renderers);
    EXPECT_EQ(partly.view.made, instantiated.view.made);
    EXPECT_EQ(partly.lines, instantiated.lines);
    EXPECT_GE(std::count_if(copied.view.objects.begin(), copied.view.objects.end(),
                            [](const std::string& line) {
                                return line.find("MapObjectBehaviour+live") != std::string::npos;
                            }),
              21)
        << "the farm's 21 objects";
    EXPECT_EQ(copied.planted, 6u) << "five crops (one rice, over its water) and one fruit";
    EXPECT_EQ(copied.plantedInTheFill, copied.planted) << "every crop and fruit from its copy";
    EXPECT_EQ(partly.planted, copied.planted);
    EXPECT_EQ(instantiated.planted, copied.planted);
    EXPECT_EQ(instantiated.plantedInTheFill, 0u);
    EXPECT_EQ(copied.view.objects, instantiated.view.objects);
    EXPECT_EQ(copied.view.colliders, instantiated.view.colliders);
    EXPECT_EQ(copied.view.renderers, instantiated.view.renderers);
    EXPECT_EQ(copied.view.made, instantiated.view.made);
    EXPECT_EQ(copied.lines, instantiated.lines);
    const auto step = [](const Run& r, std::string_view line) {
        for (const std::string& l : r.lines)
            if (l.find(line) != std::string::npos) return l.substr(0, l.find(' '));
        return std::string("none");
    };
    EXPECT_NE(step(copied, "CutDownBehaviour"), "none");
    EXPECT_EQ(step(copied, "CutDownBehaviour"), step(copied, "MapObjectsManager.data"));
}

// While the bar fills, a copy is made of the crop of each sown field and of the fruit of each tree
// that still bears one, none for an empty field or a withered tree; a planting that finds no copy
// left instantiates its template.
TEST_F(InitSequenceTest, TheFillCopiesTheCropOfEachSownFieldAndTheFruitOfEachTreeThatBearsOne) {
    UseMapTemplates();
    AddRiceAndAWitheredTree();
    ASSERT_NO_FATAL_FAILURE(RunIntoTheFill());
    // Taken under an inactive holder: no lifecycle call runs for them.
    auto* taker = engine::GameObject::Create("taker");
    taker->SetActive(false);
    const auto takeAll = [taker](const char* path) {
        const auto source = engine::Resources::Load<engine::Template>(path);
        std::size_t taken = 0;
        while (TemplateCopies::Take(source, taker->transform()) != nullptr) ++taken;
        return taken;
    };
    EXPECT_EQ(takeAll("Templates/plant"), 5u) << "five of the eight fields are sown";
    EXPECT_EQ(takeAll("Templates/fruit"), 1u) << "the cherry tree is withered";
    engine::Destroy(taker);

    ASSERT_TRUE(RunUntilInited());
    EXPECT_EQ(engine::FindObjectsOfType<PlantBehaviour>(true).size(), 5u);
    EXPECT_EQ(engine::FindObjectsOfType<FruitBehaviour>(true).size(), 1u);
    EXPECT_EQ(OutsideTheScene(), 0u);
    engine::ComponentRegistry::Unregister("MapObjectBehaviour");
    RegisterMapKindTemplateTypes();
}

// A restart while the bar fills frees the copies made for the farm with the task; the next
// start-up makes and takes its own.
TEST_F(InitSequenceTest, ARestartInTheFillFreesTheCopiesMadeForTheFarm) {
    UseMapTemplates();
    ASSERT_NO_FATAL_FAILURE(RunIntoTheFill());
    EXPECT_GT(OutsideTheScene(), 0u) << "the copies";

    // The restart's new scene: the old managers leave with the frame, the new ones start at once.
    engine::Destroy(main->gameObject());
    http.ClearRules();
    ScriptChain();
    Start();
    Frame(1);
    EXPECT_EQ(OutsideTheScene(), 0u);
    ASSERT_TRUE(RunUntilInited());
    EXPECT_EQ(Logged("MapObjectsManager.data 21 objects").size(), 1u);
    EXPECT_EQ(OutsideTheScene(), 0u);
}

// Copies made before a build plan is dropped (a bundle loaded, a type registered) are not taken:
// the farm's build instantiates its objects, the lines the copies held still come in its step, and
// the copies go at the end.
TEST_F(InitSequenceTest, CopiesMadeBeforeAPlanWasDroppedAreNotTakenAndTheirLinesStillCome) {
    UseMapTemplates();
    engine::ComponentRegistry::Unregister("CutDownBehaviour");
    ASSERT_NO_FATAL_FAILURE(RunIntoTheFill());
    const std::size_t copies = OutsideTheScene();
    EXPECT_GT(copies, 0u);
    engine::Template::DropBuildPlans();
    ASSERT_TRUE(engine::FrameLoop::RunUntil(
        [this] { return FrameOf("MapObjectsManager.data 21 objects") >= 0; }, 200, DT));
    EXPECT_EQ(OutsideTheScene(), copies) << "none taken";
    ASSERT_TRUE(RunUntilInited());
    EXPECT_EQ(FrameOf("Template tree: Object: the component type \"CutDownBehaviour\""),
              FrameOf("MapObjectsManager.data 21 objects"));
    EXPECT_EQ(Logged("Template tree: Object: the component type \"CutDownBehaviour\"").size(), 1u);
    EXPECT_GE(engine::FindObjectsOfType<MapObjectBehaviour>(true).size(), 21u);
    EXPECT_EQ(OutsideTheScene(), 0u);
    engine::ComponentRegistry::Unregister("MapObjectBehaviour");
    RegisterMapKindTemplateTypes();
}

// A scene without some managers still starts; each step that needs one names the step and the
// manager, and the manager itself is reported once however many guards skip it.
TEST_F(InitSequenceTest, AStepWhoseManagerIsMissingIsLoggedByNameAndTheStartUpGoesOn) {
    SetStoredUserInfo(R"({"main_tutorial": true, "accept_terms": true})");
    engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
    ScriptChain();
    Start({"QuestsManager", "CameraManager"});
    ASSERT_TRUE(RunUntilInited());
    EXPECT_EQ(Logged("Initialisation: "),
              (std::vector<std::string>{
                  "Initialisation: the quests skipped: QuestsManager is missing",
                  "Initialisation: the camera skipped: CameraManager is missing",
                  "Initialisation: the quest list skipped: QuestsManager is missing",
                  "Initialisation: the greeting skipped: QuestsManager is missing",
              }));
    EXPECT_EQ(Logged("Missing manager: QuestsManager").size(), 1u);
    EXPECT_EQ(Logged("Missing manager: CameraManager").size(), 1u);
    EXPECT_TRUE(Logged("Missing manager: TerrainManager").empty());
    EXPECT_EQ(Logged("TutorialManager.TryStartTutorialsOnLevelUp").size(), 1u);  // later steps ran
}

}  // namespace
}  // namespace farm
