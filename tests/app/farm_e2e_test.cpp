// The farm end to end: the real game scene against the local server, driven by injected pointer
// input through the camera, as a player's finger (or the desktop's mouse) drives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <boost/json.hpp>

#include "engine/core/frame_loop.h"
#include "engine/core/input.h"
#include "engine/http/http.h"
#include "engine/render/collider.h"
#include "engine/render/particles.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/limits_manager.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/storage_ui_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/map/tools_ui_behaviour.h"
#include "game/net/www_manager.h"
#include "game/shop/shop_ui_behaviour.h"
#include "game/ui/message_ui.h"
#include "game/ui/received_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "tests/common/farm_session.h"

namespace {

using engine::Vector2Int;

// The dialog's shown buttons that only close it (every shown button outside its row of answers).
int CloseButtonsShown(const farm::MessageDialogUIBehaviour& dialog) {
    const engine::GameObject* answers = dialog.buttonsPanel.Get();
    int closes = 0;
    for (const engine::Button* button : dialog.gameObject()->GetComponentsInChildren<engine::Button>()) {
        bool answer = false;
        for (const engine::Transform* t = button->transform(); t != nullptr; t = t->parent())
            answer = answer || (answers != nullptr && t->gameObject() == answers);
        if (!answer) ++closes;
    }
    return closes;
}
using farm::CameraManager;
using farm::MainManager;
using farm::MapObjectBehaviour;
using farm::MapObjectsManager;
using farm::TerrainManager;
using farm::ToolsUIBehaviour;
using farm_test::FarmSession;

TEST(FarmSessionTest, StartsOnTheFarmTurnsPointerInputIntoTapsAndRestartsAgainstTheSameServer) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    CameraManager* camera = CameraManager::Singleton();
    ASSERT_NE(camera, nullptr);
    int clicks = 0;
    camera->OnClick.Add([&] { ++clicks; });

    // A tap on the meadow is a click under the floor's collider; a long press and a drag past the
    // threshold are not.
    const engine::Vector2 centre{640, 360};
    session.Tap(centre);
    EXPECT_EQ(clicks, 1);
    session.LongPress(centre, 0.5f);
    session.DragTo({centre.x + 200, centre.y}, 6);
    EXPECT_EQ(camera->drag, CameraManager::Drag::Camera);
    session.Up({centre.x + 200, centre.y});
    EXPECT_EQ(clicks, 1);

    // The next run of the client finds the same player on the same server.
    const std::string uid = farm::WWWManager::Singleton()->myUID;
    session.ClearRequests();
    ASSERT_TRUE(session.Restart());
    EXPECT_TRUE(MainManager::Singleton()->isInitialized());
    EXPECT_EQ(farm::WWWManager::Singleton()->myUID, uid);
    const auto commands = session.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "register"), 0);
    EXPECT_NE(std::find(commands.begin(), commands.end(), "data"), commands.end());
}

// A wait in frames is the same seconds to the server: ten seconds of frames later, the server's
// clock and the client's agree to within the few frames a reply takes, however long the frames
// took on the wall clock.
TEST(FarmSessionTest, TheServersClockMovesWithTheFrames) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    session.Wait(10);
    auto transfer =
        engine::HttpClient::Current().Send(engine::HttpRequest::Get(session.server().BaseUrl() + "uid.php"));
    ASSERT_TRUE(session.RunUntil([&] { return transfer->isDone(); }));
    ASSERT_TRUE(transfer->response().Ok()) << transfer->response().error;
    const double server =
        boost::json::parse(transfer->response().body).at("start_ms").to_number<double>() / 1000.0;
    EXPECT_NEAR(server, farm::TimeManager::Singleton()->currentTime(), 0.5);
}

// The back key asks whether to leave the game, only while no window is queued or shown; the
// idle hint stirs the quest button after the configured time without a touch.
TEST(FarmTapDispatchTest, TheBackKeyAsksToLeaveAndTheIdleHintFollowsTheLastTouch) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    farm::UIManager* ui = farm::UIManager::Singleton();
    farm::HudUIBehaviour* hud = farm::HudUIBehaviour::Singleton();
    const std::string dialog = farm::UIManager::NameOf(ui->messageDialogUI);
    ASSERT_FALSE(dialog.empty());

    // A tap on open ground, left of the farm's buildings and animals.
    session.Tap({240, 140});
    EXPECT_EQ(hud->lastClickTag, "Floor");

    session.BackKey();
    EXPECT_EQ(ui->currentShowingBaseUIName(), dialog);
    EXPECT_EQ(ui->messageDialogUI->headerText->text(),
              farm::LocalizationManager::Singleton()->GetText("CLOSE_GAME_WINDOW_TITLE").value_or("<none>"));
    EXPECT_EQ(CloseButtonsShown(*ui->messageDialogUI), 1);
    // With the dialog up, the back key asks nothing more.
    session.BackKey();
    session.Wait(0.5f);
    ui->messageDialogUI->defaultButton->onClick.Invoke();
    ASSERT_TRUE(session.RunUntil([&] { return ui->emptyAndNotShowing(); }, 10));
    EXPECT_FALSE(engine::FrameLoop::quitRequested()) << "staying keeps the game running";

    const auto hints = [&] {
        return std::count(hud->calls.begin(), hud->calls.end(),
                          "StartQuestButtonAnimation hud_ui_quests_button_sleep_user");
    };
    MainManager::Singleton()->settings.quest_button_sleep_user_animation_interval = 2;
    session.Tap({600, 300});
    const auto before = hints();
    session.Wait(1.5f);
    EXPECT_EQ(hints(), before) << "touched 1.5 s ago";
    session.Wait(1.0f);
    EXPECT_EQ(hints(), before + 1);
    session.Wait(1.0f);
    EXPECT_EQ(hints(), before + 1) << "not again within the interval";
    MainManager::Singleton()->settings.quest_button_sleep_user_animation_interval = 0;
    session.Wait(3.0f);
    EXPECT_EQ(hints(), before + 1) << "switched off";
}

// "Leave" ends the game: the frame loop stops after the frame, as closing the window does.
TEST(FarmTapDispatchTest, LeavingEndsTheFrameLoop) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    farm::UIManager* ui = farm::UIManager::Singleton();
    session.BackKey();
    ASSERT_EQ(ui->currentShowingBaseUIName(), farm::UIManager::NameOf(ui->messageDialogUI));
    session.Wait(0.5f);
    ASSERT_FALSE(engine::FrameLoop::quitRequested());
    ui->messageDialogUI->okButton->onClick.Invoke();
    EXPECT_TRUE(engine::FrameLoop::quitRequested());
    engine::FrameLoop::ClearQuit();
}

// The starter world's farm, the toolbar, and the player's finger on them.
class MoveCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every land patch open but the far corner's, so that the starter farm's objects stand on
        // open ground and one locked patch is left to tap.
        session.EditFixture("data.json", [](boost::json::value& world) {
            boost::json::array lands;
            for (int n = 1; n <= 63; ++n) lands.push_back(n);
            world.as_object()["Territories"] = lands;
        });
        ASSERT_TRUE(session.Start());
    }

    static MapObjectBehaviour* Bench() {
        return MapObjectsManager::Singleton()->GetMapObject<MapObjectBehaviour>("decoration_bench");
    }
    static ToolsUIBehaviour* Toolbar() { return farm::HudUIBehaviour::Singleton()->toolsUIBehaviour.Get(); }
    static std::string BenchKey() {
        const MapObjectBehaviour* bench = Bench();
        return farm::WWWManager::Singleton()->ServerId(bench->baseMapObjectBehaviour->map_id);
    }
    // A long press on the bench, past the pick-up.
    void PickUpBench() {
        const std::optional<engine::Vector2> at = session.TapPointOf(Bench()->gameObject());
        ASSERT_TRUE(at);
        session.LongPress(*at);
    }
    // The world point that puts the footprint's bottom tile at `to`: its centre.
    static engine::Vector3 CentreOf(Vector2Int to, Vector2Int size) {
        const engine::Vector2 half = TerrainManager::GetLocalTop(size.x, size.y) * 0.5f;
        return TerrainManager::GetPosition(to) + engine::Vector3{half.x, half.y, 0};
    }
    // A free spot for the bench `steps` tiles along -y from where it stands.
    static Vector2Int FreeSpotFrom(Vector2Int from, Vector2Int size, std::uint64_t own) {
        const TerrainManager* terrain = TerrainManager::Singleton();
        for (int d = 3; d < 20; ++d)
            for (const Vector2Int v : {Vector2Int{from.x, from.y - d}, Vector2Int{from.x - d, from.y}})
                if (terrain->IsEmptyOrOwn(v, size, own)) return v;
        return from;
    }
    void Press(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->gameObject()->activeInHierarchy());
        const engine::Vector3 p = button->transform()->position();
        session.Tap({p.x, p.y});
    }

    FarmSession session;
};

TEST_F(MoveCycleTest, ALongPressPicksTheBenchUpTheFingerMovesItAndTheDropIsKeptByTheServer) {
    MapObjectBehaviour* bench = Bench();
    ASSERT_NE(bench, nullptr);
    const std::string key = BenchKey();
    ASSERT_FALSE(key.empty());
    const Vector2Int from = bench->bottomIndexes();
    const Vector2Int to = FreeSpotFrom(from, bench->m_Size, bench->baseMapObjectBehaviour->map_id);
    ASSERT_NE(to, from);

    // The farm as a returning player sees it, then zoomed out and in as far as the camera goes.
    session.Shot("farm.png");
    if (CameraManager* camera = CameraManager::Singleton()) {
        const float size = camera->orthographicSize();
        camera->SetOrthographicSize(camera->maxOrthographicSize());
        session.Shot("farm_zoomed_out.png");
        camera->SetOrthographicSize(camera->minOrthographicSize());
        session.Shot("farm_zoomed_in.png");
        camera->SetOrthographicSize(size);
        session.Frames(1);
    }

    PickUpBench();
    EXPECT_EQ(MapObjectsManager::Singleton()->movingMapObjectBehaviour(), bench);
    EXPECT_EQ(Toolbar()->mapObjectBehaviour(), bench);
    EXPECT_TRUE(Toolbar()->gameObject()->activeInHierarchy());
    EXPECT_EQ(bench->sortingLayerName(), "Sky");

    const engine::Vector3 target = CentreOf(to, bench->m_Size);
    ASSERT_EQ(TerrainManager::Singleton()->GetBottomIndexesClamp(target, bench->m_Size), to);
    session.DragTo(session.ScreenOf(target));
    session.Shot("farm_carried.png");
    session.Up(session.ScreenOf(target));
    EXPECT_EQ(bench->m_MoveBottomIndexes, to);
    EXPECT_TRUE(bench->m_CanBeMoved);
    EXPECT_TRUE(Toolbar()->applyButton->interactable());
    EXPECT_EQ(bench->bottomIndexes(), from) << "placed only at the drop";

    session.ClearRequests();
    Press(Toolbar()->applyButton.Get());
    EXPECT_FALSE(bench->m_Moving);
    EXPECT_EQ(bench->bottomIndexes(), to);
    EXPECT_FALSE(Toolbar()->gameObject()->activeInHierarchy());
    ASSERT_TRUE(session.RunUntilIdle());
    const auto moves = session.Sent("Map/update/" + key);
    ASSERT_EQ(moves.size(), 1u);
    const auto [x, y] =
        farm::WWWManager::GetCoordinates_Server(to.x, to.y, &bench->baseMapObjectBehaviour->name_id, false);
    EXPECT_EQ(FarmSession::QueryField(moves[0]->url, "x"), std::to_string(x));
    EXPECT_EQ(FarmSession::QueryField(moves[0]->url, "y"), std::to_string(y));
    EXPECT_EQ(FarmSession::QueryField(moves[0]->url, "corner"), std::nullopt) << "no rotation reported";

    // The next run of the client finds the bench where it was dropped.
    ASSERT_TRUE(session.Restart());
    ASSERT_NE(Bench(), nullptr);
    EXPECT_EQ(Bench()->bottomIndexes(), to);
    EXPECT_TRUE(TerrainManager::Singleton()->GetTile(to)->HasMapId(Bench()->baseMapObjectBehaviour->map_id));
}

TEST_F(MoveCycleTest, RotateIsReportedWithTheDropAndCancelPutsTheBenchBackWithoutARequest) {
    MapObjectBehaviour* bench = Bench();
    ASSERT_NE(bench, nullptr);
    const std::string key = BenchKey();
    const Vector2Int from = bench->bottomIndexes();
    ASSERT_FALSE(bench->isRotated);

    // Cancel: turned while carried, then put back as it stood; nothing is sent.
    PickUpBench();
    session.Up(session.ScreenOf(bench->transform()->position()));
    Press(Toolbar()->rotateButton.Get());
    EXPECT_TRUE(bench->isRotated);
    session.ClearRequests();
    Press(Toolbar()->cancelButton.Get());
    EXPECT_FALSE(bench->m_Moving);
    EXPECT_FALSE(bench->isRotated);
    EXPECT_EQ(bench->bottomIndexes(), from);
    EXPECT_FALSE(Toolbar()->gameObject()->activeInHierarchy());
    session.Wait(0.5f);
    EXPECT_TRUE(session.Sent("Map/update/" + key).empty());

    // Rotate and drop where it stood: the rotation goes out with the place.
    PickUpBench();
    session.Up(session.ScreenOf(bench->transform()->position()));
    Press(Toolbar()->rotateButton.Get());
    Press(Toolbar()->applyButton.Get());
    ASSERT_TRUE(session.RunUntilIdle());
    const auto moves = session.Sent("Map/update/" + key);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(moves[0]->url, "corner"), "1");

    ASSERT_TRUE(session.Restart());
    ASSERT_NE(Bench(), nullptr);
    EXPECT_TRUE(Bench()->isRotated);
    EXPECT_EQ(Bench()->bottomIndexes(), from);
}

// A tap on an object of each tag of the starter world reaches the dispatch's branch of that tag.
using TapByTagTest = MoveCycleTest;

TEST_F(TapByTagTest, ATapOnAnObjectOfEachTagReachesItsBranch) {
    farm::HudUIBehaviour* hud = farm::HudUIBehaviour::Singleton();
    // Every tag of the starter world: a plain tap on a tree or a hurdle reaches the dispatch and
    // does nothing, the others reach their own branch.
    const std::vector<std::string> tags = {"Field", "Storage", "Animal", "Decoration", "Chest",
                                           "Grass", "Tree",    "Hurdle", "Production", "Outmap"};
    for (const std::string& tag : tags) {
        SCOPED_TRACE(tag);
        // The first collider of that tag that can be tapped on top.
        std::optional<engine::Vector2> at;
        engine::GameObject* tapped = nullptr;
        std::vector<engine::Ref<engine::Collider2D>> colliders;
        for (engine::Collider2D* c : engine::Collider2D::Active())
            if (c->gameObject()->tag == tag) colliders.emplace_back(c);
        for (const auto& c : colliders) {
            if (!c.Get() || !(at = session.TapPointOf(c.Get()))) continue;
            tapped = c->gameObject();
            break;
        }
        ASSERT_TRUE(at) << "no " << tag << " to tap";
        session.ClearRequests();
        hud->lastTapAction.clear();
        session.Tap(*at);
        EXPECT_EQ(hud->lastClickTag, tag);
        EXPECT_EQ(hud->lastTapAction.rfind(tag + ": ", 0), 0u) << hud->lastTapAction;
        if (tag == "Chest") {
            const auto* base = MapObjectsManager::Singleton()->GetBaseMapObject(
                tapped->transform()
                    ->parent()
                    ->gameObject()
                    ->GetComponentInChildren<farm::BaseMapObjectBehaviour>()
                    ->map_id);
            ASSERT_NE(base, nullptr);
            EXPECT_TRUE(MapObjectsManager::Singleton()->IsOpened(base->map_id));
            // The opened chest's reward window is closed again before the next tap.
            ASSERT_TRUE(session.RunUntilIdle());
            if (farm::ReceivedUIBehaviour* reward = farm::UIManager::Singleton()->rewardUI.Get())
                reward->Close();
            session.Wait(1.5f);
        }
        session.Wait(0.3f);
        // The storage window the silo or barn opened is closed before the next tap.
        if (farm::StorageUIBehaviour* storage = farm::UIManager::Singleton()->storageUI.Get();
            tag == "Storage" && storage != nullptr) {
            EXPECT_TRUE(storage->baseUI->isActive());
            storage->Back();
            session.Wait(0.5f);
        }
    }
}

// The scene's effects: construction smoke and the completion sparkle play as particles at the
// building, above the farm, and are gone once they have played.
TEST_F(MoveCycleTest, ConstructionSmokeAndTheCompletionEffectPlayAtTheBuildingAndEnd) {
    MapObjectsManager* map = MapObjectsManager::Singleton();
    ASSERT_TRUE(map->smokeTemplate && map->completeTemplate);
    auto* mill = map->GetMapObject<MapObjectBehaviour>("production_feed_mill");
    ASSERT_NE(mill, nullptr);
    farm::BaseMapObjectBehaviour* base = mill->baseMapObjectBehaviour.Get();
    ASSERT_NE(base, nullptr);
    const auto effects = [&] {
        std::vector<engine::ParticleSystem*> out;
        for (engine::ParticleSystem* p :
             map->temp_objects->gameObject()->GetComponentsInChildren<engine::ParticleSystem>())
            out.push_back(p);
        return out;
    };
    ASSERT_TRUE(effects().empty());
    base->ChokeUpEffectPlay(mill->m_Size);
    base->CompleteEffectPlay();
    session.Frames(3);
    const auto playing = effects();
    ASSERT_EQ(playing.size(), 2u);
    for (const engine::ParticleSystem* p : playing) {
        EXPECT_TRUE(p->isPlaying());
        EXPECT_GT(p->particleCount(), 0);
        EXPECT_EQ(p->sortingLayerName(), "Sky");
        EXPECT_TRUE(p->settings.sprite) << "drawn with the art's particle picture";
        const engine::Vector3 at = p->transform()->position();
        EXPECT_NEAR(at.x, base->spriteRenderer->transform()->position().x, 0.01f);
    }
    EXPECT_FLOAT_EQ(playing[0]->transform()->localScale().x,
                    static_cast<float>(std::max(mill->m_Size.x, mill->m_Size.y)));
    session.Wait(3.5f);
    EXPECT_TRUE(effects().empty()) << "both effects end by themselves";
}

// Buying, placing, selling and storing through the toolbar, on a player with the level and the
// coins for the shop's decorations.
class PlaceAndSellTest : public MoveCycleTest {
protected:
    void SetUp() override {
        session.EditFixture("data.json", [](boost::json::value& world) {
            world.as_object()["profile"].as_object()["level"] = 6;
            world.as_object()["profile"].as_object()["coins"] = 1000;
        });
        MoveCycleTest::SetUp();
    }
    static farm::ProfileManager* Profile() { return farm::ProfileManager::Singleton(); }
    // Carries the new object (already on the toolbar) to the free spot `to` with a finger pressed
    // on it.
    void CarryNewTo(Vector2Int to) {
        MapObjectBehaviour* object = MapObjectsManager::Singleton()->newMapObjectBehaviour();
        ASSERT_NE(object, nullptr);
        const std::optional<engine::Vector2> press = session.TapPointOf(object->gameObject());
        ASSERT_TRUE(press);
        const engine::Vector2 at = session.ScreenOf(CentreOf(to, object->m_Size));
        session.Down(*press);
        session.DragTo({at.x + 30, at.y}, 4);
        session.DragTo(at, 4);
        session.Up(at);
        ASSERT_EQ(object->m_MoveBottomIndexes, to);
    }
    // A free spot for a footprint of that size on open land, away from `except`.
    static Vector2Int FreeSpot(Vector2Int size, Vector2Int except = {1000, 1000}) {
        const TerrainManager* terrain = TerrainManager::Singleton();
        for (int y = 26; y >= 0; --y)
            for (int x = -30; x < -16; ++x)
                if (std::abs(x - except.x) + std::abs(y - except.y) > 6 &&
                    terrain->IsEmptyOrOwn({x, y}, size, 0))
                    return {x, y};
        return {};
    }
};

TEST_F(PlaceAndSellTest, ABoughtDecorationIsPlacedWithTheToolbarKeptAfterAReloadAndMovedAgain) {
    farm::StoreManager* store = farm::StoreManager::Singleton();
    MapObjectsManager* map = MapObjectsManager::Singleton();
    const int coins = Profile()->coins;
    const int xp = Profile()->xp();

    store->BuyBaseUI("decoration_haystack", nullptr, {}, false);
    EXPECT_FALSE(map->isInventory);
    MapObjectBehaviour* haystack = map->newMapObjectBehaviour();
    ASSERT_NE(haystack, nullptr);
    EXPECT_EQ(Toolbar()->mapObjectBehaviour(), haystack);
    EXPECT_FALSE(Toolbar()->sellButton->gameObject()->activeSelf()) << "a new object is not sold";
    EXPECT_FALSE(Toolbar()->toInventoryButton->gameObject()->activeSelf());
    const Vector2Int to = FreeSpot(haystack->m_Size);
    CarryNewTo(to);
    EXPECT_TRUE(Toolbar()->applyButton->interactable());

    session.ClearRequests();
    Press(Toolbar()->applyButton.Get());
    EXPECT_EQ(map->newMapObjectBehaviour(), nullptr);
    EXPECT_EQ(haystack->bottomIndexes(), to);
    EXPECT_EQ(Profile()->coins, coins - 80) << "the price is taken at once";
    EXPECT_EQ(Profile()->xp(), xp + 3) << "a decoration from the shop brings its experience";
    EXPECT_EQ(farm::HudUIBehaviour::Singleton()->selectedNameId(), std::nullopt);
    ASSERT_TRUE(session.RunUntilIdle());
    const auto bought = session.Sent("Shop/buy_product");
    ASSERT_EQ(bought.size(), 1u);
    const auto [x, y] = farm::WWWManager::GetCoordinates_Server(
        to.x, to.y, &haystack->baseMapObjectBehaviour->name_id, false);
    EXPECT_EQ(FarmSession::QueryField(bought[0]->url, "sname"), "decoration_haystack");
    EXPECT_EQ(FarmSession::QueryField(bought[0]->url, "x"), std::to_string(x));
    EXPECT_EQ(FarmSession::QueryField(bought[0]->url, "y"), std::to_string(y));
    EXPECT_EQ(FarmSession::QueryField(bought[0]->url, "from_sklad"), std::nullopt);
    const std::string key = farm::WWWManager::Singleton()->ServerId(haystack->baseMapObjectBehaviour->map_id);
    EXPECT_FALSE(key.empty()) << "the reply names its server key";
    EXPECT_TRUE(haystack->baseMapObjectBehaviour->isInteractable());
    EXPECT_EQ(map->GetMapObjects<MapObjectBehaviour>("decoration_haystack").size(), 1u);

    // The next run finds it there; the toolbar moves it like any placed object.
    ASSERT_TRUE(session.Restart());
    MapObjectBehaviour* kept =
        MapObjectsManager::Singleton()->GetMapObject<MapObjectBehaviour>("decoration_haystack");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->bottomIndexes(), to);
    EXPECT_EQ(Profile()->coins, coins - 80);
    const std::optional<engine::Vector2> at = session.TapPointOf(kept->gameObject());
    ASSERT_TRUE(at);
    session.LongPress(*at);
    ASSERT_EQ(Toolbar()->mapObjectBehaviour(), kept);
    const Vector2Int again = FreeSpot(kept->m_Size, to);
    const engine::Vector3 target = CentreOf(again, kept->m_Size);
    session.DragTo(session.ScreenOf(target));
    session.Up(session.ScreenOf(target));
    session.ClearRequests();
    Press(Toolbar()->applyButton.Get());
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_EQ(session.Sent("Map/update/" + key).size(), 1u);
    ASSERT_TRUE(session.Restart());
    kept = MapObjectsManager::Singleton()->GetMapObject<MapObjectBehaviour>("decoration_haystack");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->bottomIndexes(), again);
}

TEST_F(PlaceAndSellTest,
       SellingAsksThenPaysAFifthAndStoringPutsTheObjectIntoTheInventoryForThePlacingFromIt) {
    MapObjectsManager* map = MapObjectsManager::Singleton();
    farm::UIManager* ui = farm::UIManager::Singleton();
    const std::string key = BenchKey();
    const int coins = Profile()->coins;

    // Sell: the bench goes back, the player is asked, the yes sells it for a fifth of 50.
    const Vector2Int benchAt = Bench()->bottomIndexes();
    PickUpBench();
    ASSERT_TRUE(Toolbar()->sellButton->gameObject()->activeInHierarchy());
    ASSERT_TRUE(Toolbar()->toInventoryButton->gameObject()->activeInHierarchy());
    session.Up(session.ScreenOf(Bench()->transform()->position()));
    session.Shot("farm_move_toolbar.png");
    session.ClearRequests();
    Press(Toolbar()->sellButton.Get());
    EXPECT_FALSE(Toolbar()->gameObject()->activeInHierarchy());
    ASSERT_NE(Bench(), nullptr) << "nothing is sold before the player says yes";
    ASSERT_TRUE(session.RunUntil(
        [&] { return ui->currentShowingBaseUIName() == farm::UIManager::NameOf(ui->messageDialogUI); }, 10));
    EXPECT_NE(ui->messageDialogUI->descriptionText->text().find("10"), std::string::npos)
        << ui->messageDialogUI->descriptionText->text();
    ui->messageDialogUI->okButton->onClick.Invoke();
    EXPECT_EQ(Bench(), nullptr);
    ASSERT_TRUE(session.RunUntilIdle());
    const auto removed = session.Sent("Map/remove/" + key);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(removed[0]->url, "sell_item"), "1");
    session.Wait(2);
    EXPECT_EQ(Profile()->coins, coins + 10);

    // Store: a decoration bought for the purpose goes to the inventory without asking.
    farm::StoreManager::Singleton()->BuyBaseUI("decoration_scarecrow", nullptr, {}, false);
    // Where the sold bench stood, in view in front of the buildings.
    ASSERT_TRUE(TerrainManager::Singleton()->IsEmptyOrOwn(benchAt, map->newMapObjectBehaviour()->m_Size, 0));
    CarryNewTo(benchAt);
    Press(Toolbar()->applyButton.Get());
    ASSERT_TRUE(session.RunUntilIdle());
    MapObjectBehaviour* scarecrow = map->GetMapObject<MapObjectBehaviour>("decoration_scarecrow");
    ASSERT_NE(scarecrow, nullptr);
    const std::string scarecrowKey =
        farm::WWWManager::Singleton()->ServerId(scarecrow->baseMapObjectBehaviour->map_id);
    // The apply reopened the shop at the scarecrow; closed, the map takes the finger again.
    if (farm::ShopUIBehaviour* shop = farm::UIManager::Singleton()->shopUI.Get()) shop->baseUI->Hide();
    session.Wait(1);
    const std::optional<engine::Vector2> at = session.TapPointOf(scarecrow->gameObject());
    ASSERT_TRUE(at);
    session.LongPress(*at);
    session.Up(*at);
    session.ClearRequests();
    Press(Toolbar()->toInventoryButton.Get());
    EXPECT_EQ(map->GetMapObject<MapObjectBehaviour>("decoration_scarecrow"), nullptr);
    EXPECT_FALSE(Toolbar()->gameObject()->activeInHierarchy());
    EXPECT_EQ(farm::StoragesManager::Singleton()->ItemCount("decoration_scarecrow"), 1);
    ASSERT_TRUE(session.RunUntilIdle());
    const auto stored = session.Sent("Map/remove/" + scarecrowKey);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(stored[0]->url, "sell_item"), "0");

    // The next run still has it in the inventory; placed from there it costs nothing and brings
    // no experience.
    ASSERT_TRUE(session.Restart());
    EXPECT_EQ(MapObjectsManager::Singleton()->GetMapObject<MapObjectBehaviour>("decoration_scarecrow"),
              nullptr);
    EXPECT_EQ(farm::StoragesManager::Singleton()->ItemCount("decoration_scarecrow"), 1);
    const int coinsNow = Profile()->coins;
    const int xpNow = Profile()->xp();
    farm::StoreManager::Singleton()->BuyBaseUI("decoration_scarecrow", nullptr, {}, true);
    map = MapObjectsManager::Singleton();
    EXPECT_TRUE(map->isInventory);
    CarryNewTo(FreeSpot(map->newMapObjectBehaviour()->m_Size));
    session.ClearRequests();
    Press(Toolbar()->applyButton.Get());
    ASSERT_TRUE(session.RunUntilIdle());
    const auto placed = session.Sent("Shop/buy_product");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(placed[0]->url, "from_sklad"), "1");
    EXPECT_EQ(Profile()->coins, coinsNow);
    EXPECT_EQ(Profile()->xp(), xpNow);
    EXPECT_EQ(farm::StoragesManager::Singleton()->ItemCount("decoration_scarecrow"), 0);
    EXPECT_NE(map->GetMapObject<MapObjectBehaviour>("decoration_scarecrow"), nullptr);
    // The next purchase from the shop is a purchase again.
    farm::StoreManager::Singleton()->BuyBaseUI("decoration_haystack", nullptr, {}, false);
    EXPECT_FALSE(map->isInventory);
    Press(Toolbar()->cancelButton.Get());
}

// A field placed from the shop is followed by the next one at the nearest free place, and the
// camera glides to it.
TEST_F(PlaceAndSellTest, AFieldFromTheShopIsFollowedByTheNextBesideIt) {
    MapObjectsManager* map = MapObjectsManager::Singleton();
    farm::StoreManager::Singleton()->BuyBaseUI("field", nullptr, {}, false);
    MapObjectBehaviour* first = map->newMapObjectBehaviour();
    ASSERT_NE(first, nullptr);
    const Vector2Int to = FreeSpot(first->m_Size);
    CarryNewTo(to);
    session.ClearRequests();
    Press(Toolbar()->applyButton.Get());
    EXPECT_EQ(first->bottomIndexes(), to);
    MapObjectBehaviour* next = map->newMapObjectBehaviour();
    ASSERT_NE(next, nullptr) << "the chain goes on below the field limit";
    EXPECT_NE(next, first);
    EXPECT_EQ(Toolbar()->mapObjectBehaviour(), next);
    EXPECT_EQ(farm::HudUIBehaviour::Singleton()->selectedNameId(), std::optional<std::string>("field"));
    const Vector2Int expected = TerrainManager::Singleton()->FindEmptyNearOrMax(to, first->m_Size);
    EXPECT_EQ(next->m_MoveBottomIndexes, expected);
    EXPECT_TRUE(CameraManager::Singleton()->isMoving());
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_EQ(session.Sent("Shop/buy_plots").size(), 1u);

    // At the field limit the field placed is the last: nothing follows it.
    farm::LimitsManager* limits = farm::LimitsManager::Singleton();
    farm::LimitsManager::Info info = limits->info();
    info.fields_increase_territory = 0;
    info.fields_start = static_cast<int>(map->GetMapObjects<MapObjectBehaviour>("field").size()) + 1;
    limits->SetInfo(info);
    session.Wait(1);
    next->SetMoveBottomIndexes(expected);
    session.Frames(1);
    ASSERT_TRUE(Toolbar()->applyButton->interactable());
    Press(Toolbar()->applyButton.Get());
    EXPECT_EQ(next->bottomIndexes(), expected);
    EXPECT_EQ(map->newMapObjectBehaviour(), nullptr);
    EXPECT_FALSE(Toolbar()->gameObject()->activeInHierarchy());
    EXPECT_EQ(farm::HudUIBehaviour::Singleton()->selectedNameId(), std::nullopt);
    ASSERT_TRUE(session.RunUntilIdle());
}

}  // namespace
