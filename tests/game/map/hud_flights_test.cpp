// Fly-to-HUD with the real HUD panel: the target of every kind of item, the flights spawned from
// the icon template with their count texts, a counter that moves when its icon lands, and the
// floating texts, one per object at a time.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/core/main_manager.h"
#include "game/core/moving_object_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/orders/helicopter_behaviour.h"
#include "game/orders/toss_ui_behaviour.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/count_ui_behaviour.h"
#include "tests/game/map/hud_fixture.h"

namespace farm::test {
namespace {

// Adds what flights need on top of the panel: objects at known world points, and helpers that turn
// those points into the screen positions where a target should sit.
class HudFlightsTest : public HudTest {
protected:
    // A map object at a world point, registered under that fixed id.
    engine::GameObject* Place(std::uint64_t mapId, engine::Vector3 at, const char* name) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->transform()->SetPosition(at);
        auto* base = object->AddComponent<BaseMapObjectBehaviour>();
        base->map_id = mapId;
        // The id is set before the object is registered, so the registry sees the object with its
        // final id.
        map->Register(base);
        return object;
    }
    // The achievements building with its marker, and the parcel building among the fixed
    // out-of-map objects (its root named by its name id, the component node below it).
    void PlaceAchievementsAndParcel(engine::Vector3 achievements, engine::Vector3 parcel) {
        engine::GameObject* building = engine::GameObject::Create("outmap_achievements");
        building->transform()->SetPosition(achievements);
        // The marker is created under the building with no offset of its own, so a test can expect
        // the building's point for it. The parcel's "Object" node below works the same way.
        map->achievementsShield = engine::GameObject::Create("Shield", building->transform());
        engine::GameObject* statics = engine::GameObject::Create("static_objects");
        map->static_objects = statics->transform();
        engine::GameObject* root = engine::GameObject::Create("outmap_parcel", statics->transform());
        root->transform()->SetPosition(parcel);
        engine::GameObject::Create("Object", root->transform());
    }
    engine::Vector2 ScreenOf(engine::Vector3 world) const {
        // The depth is dropped, as targets are compared in x and y only.
        const engine::Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The canvas runs at scale 1, so this position can be compared directly with ScreenOf.
    static engine::Vector2 At(const engine::RectTransform* rect) {
        return {rect->position().x, rect->position().y};
    }
    // Flights to a button end at its target graphic, so the expected rect is taken from the
    // graphic's object and not from the button's own.
    engine::RectTransform* GraphicOf(const engine::Ref<engine::Button>& button) const {
        return button->targetGraphic()->gameObject()->GetComponent<engine::RectTransform>();
    }
};

// Runs one table of item names through GetTarget. Rows without a map point compare the returned
// rect alone; rows with one also check where temp2 was moved.
TEST_F(HudFlightsTest, EveryItemHasItsTarget) {
    auto* toss = engine::GameObject::Create("toss")->AddComponent<TossUIBehaviour>();
    toss->tossPointImage = engine::CreateUIRect("points");
    Place(MapObjectsManager::MAP_ID_SILO, {6, 2, 0}, "silo")->AddComponent<StorageBehaviour>();
    PlaceAchievementsAndParcel({-3, 1, 0}, {2, -2, 0});

    engine::RectTransform* temp2 = hud->temp2.Get();
    struct Case {
        const char* name;
        engine::RectTransform* target;
        std::optional<engine::Vector3> mapPoint;  // temp2 moved to this world point's screen point
    };
    // The silo is placed but the barn is not, so the agro and fruit goods get a point on the map
    // while the resource and material goods fall back to defaultMoving. The empty name takes the
    // same fallback.
    const Case cases[] = {
        {"coins", hud->coinsCountUI->targetRectTransform.Get(), {}},
        {"ruby", hud->rubiesCountUI->targetRectTransform.Get(), {}},
        {"xp", hud->xpCountUI->targetRectTransform.Get(), {}},
        {"white_token", hud->tokens.Get(), {}},  // the token panel is closed
        {"gold_token", hud->tokens.Get(), {}},
        {"toss_point", toss->tossPointImage.Get(), {}},
        {"big", GraphicOf(hud->tossButton), {}},
        {"small", GraphicOf(hud->tossButton), {}},
        {"trophy", temp2, engine::Vector3{-3, 1, 0}},
        {"envelop", temp2, engine::Vector3{2, -2, 0}},
        {"flag_blue", hud->defaultMoving.Get(), {}},  // no helicopter on the map
        {"decoration_bench", GraphicOf(hud->inventoryButton), {}},
        {"decorationtile_stone", GraphicOf(hud->inventoryButton), {}},
        {"fence_wood_long", GraphicOf(hud->inventoryButton), {}},
        {"autobuilding_well", GraphicOf(hud->inventoryButton), {}},
        {"agro_wheat", temp2, engine::Vector3{6, 2, 0}},
        {"fruit_apple", temp2, engine::Vector3{6, 2, 0}},
        {"resource_milk", hud->defaultMoving.Get(), {}},  // the barn is not on this map
        {"material_speedgrow", hud->defaultMoving.Get(), {}},
        {"cv_point", hud->defaultMoving.Get(), {}},
        {"", hud->defaultMoving.Get(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this check a row whose expected rect is null would pass if GetTarget returned
        // null as well.
        ASSERT_TRUE(c.target);
        EXPECT_EQ(hud->GetTarget(c.name), c.target);
        if (c.mapPoint) {
            // The position is checked inside the row because temp2 is shared: the next map target
            // moves it again.
            const engine::Vector2 expected = ScreenOf(*c.mapPoint);
            EXPECT_NEAR(At(temp2).x, expected.x, 0.01f);
            EXPECT_NEAR(At(temp2).y, expected.y, 0.01f);
        }
    }
    // While visiting, goods have no storage building to fly to.
    main->visiting = MainManager::Visiting::Friend;
    // The silo still stands and the same name gave temp2 in the table, so the visit alone turns
    // the target into the default one.
    EXPECT_EQ(hud->GetTarget("agro_wheat"), hud->defaultMoving.Get());
}

TEST_F(HudFlightsTest, TokensFlyToTheirCounterOnlyWhileTheTokenPanelIsOpen) {
    main->myUserInfo.has_tokens = true;
    hud->UpdateTopPanelsVisibility();
    hud->tokensButton->onClick.Invoke();
    // The open panel is the condition under test. With it closed, the table above got the common
    // tokens rect for the white and gold tokens; the three other colours are tried here with the
    // panel open.
    ASSERT_TRUE(hud->tokensBaseUI->gameObject()->activeInHierarchy());
    EXPECT_EQ(hud->GetTarget("yellow_token"), hud->tokensYellowCountUI->targetRectTransform.Get());
    EXPECT_EQ(hud->GetTarget("blue_token"), hud->tokensBlueCountUI->targetRectTransform.Get());
    EXPECT_EQ(hud->GetTarget("green_token"), hud->tokensGreenCountUI->targetRectTransform.Get());
}

TEST_F(HudFlightsTest, FlagsFlyToTheFlagsBuildingOnlyOnceTheHelicopterIsUnlocked) {
    auto* orders = engine::GameObject::Create("outmap_helicopter")->AddComponent<HelicopterBehaviour>();
    map->helicopter = orders;
    map->helicopterFlags = Place(MapObjectsManager::MAP_ID_HELICOPTER_FLAGS, {4, 4, 0}, "flags")
                               ->GetComponent<BaseMapObjectBehaviour>();
    // The helicopter and the flags building are both registered by now, so the lock is the only
    // thing that still sends the flag to the default target.
    EXPECT_EQ(hud->GetTarget("flag_yellow"), hud->defaultMoving.Get());
    orders->SetUnlocked(true);
    for (const char* flag : {"flag_yellow", "flag_violet", "flag_blue"}) {
        EXPECT_EQ(hud->GetTarget(flag), hud->temp2.Get()) << flag;
        // Checks that temp2 was moved to the flags building at {4, 4, 0}, and not just returned
        // from an earlier use.
        EXPECT_NEAR(At(hud->temp2.Get()).x, ScreenOf({4, 4, 0}).x, 0.01f);
    }
}

TEST_F(HudFlightsTest, OneSharedMapPointTargetEndsAnEarlierFlightAtTheLaterPoint) {
    // Before the buildings stand, their items fly to the default target.
    EXPECT_EQ(hud->GetTarget("trophy"), hud->defaultMoving.Get());
    EXPECT_EQ(hud->GetTarget("envelop"), hud->defaultMoving.Get());
    PlaceAchievementsAndParcel({-3, 1, 0}, {2, -2, 0});
    engine::RectTransform* first = hud->GetTarget("trophy");
    engine::RectTransform* second = hud->GetTarget("envelop");
    EXPECT_EQ(first, second);
    // Both calls return the same rect, so reading it through first gives the later point: the x of
    // the parcel at world x 2, no longer that of the achievements marker at world x -3. A caller
    // that needs the earlier point must read it before the next GetTarget.
    EXPECT_NEAR(At(first).x, ScreenOf({2, -2, 0}).x, 0.01f);
}

// The first case spawns with a count of 0 above the HUD, the second with 5 below it. Both raise
// the wallet by 5, which shows that the counter follows the wallet and not the number carried by
// the icon.
TEST_F(HudFlightsTest, AFlightCarriesItsCountAndItsCounterMovesWhenItLands) {
    hud->UpdateValues();
    struct Case {
        int count;
        bool isAbove;
        const char* text;
    };
    for (const Case& c : {Case{0, true, ""}, Case{5, false, "+5"}}) {
        SCOPED_TRACE(c.count);
        engine::RectTransform* parent = c.isAbove ? hud->parentAbove.Get() : hud->parentBelow.Get();
        // The new icon is added as the last child, so the old child count is also its index.
        const std::size_t before = parent->transform()->childCount();
        // The wallet has to change before the icon lands, because the landing sets the counter
        // from the wallet. Done later, the counter would have nothing new to show.
        profile->coins += 5;
        hud->InstateMoving("coins", c.count, {640, 360}, c.isAbove, false);
        ASSERT_EQ(parent->transform()->childCount(), before + 1);
        auto* icon = parent->transform()->GetChild(before)->gameObject()->GetComponent<MovingUIBehaviour>();
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->countText->text(), c.text);
        EXPECT_EQ(icon->countText->gameObject()->activeSelf(), c.count > 0);
        EXPECT_NE(icon->image.Get(), hud->movingUITemplate->image.Get());  // its own picture
        // The start point of the flight is kept in temp, a different rect from the temp2 that
        // serves map targets.
        EXPECT_NEAR(At(hud->temp.Get()).x, 640, 0.01f);
        // Read after the spawn: the wallet already holds the 5 more coins, but the counter's
        // target rises only with the landing.
        const int shown = hud->coinsCountUI->target();
        engine::Ref<MovingUIBehaviour> flying(icon);  // the icon removes itself once it has landed
        // The landing counts whether the icon is already gone or still there with arrived() set.
        // The limit of 200 frames is 10 seconds, so a flight that never ends fails the test
        // instead of hanging it.
        EXPECT_TRUE(engine::FrameLoop::RunUntil([&] { return !flying.Get() || flying->arrived(); }, 200, DT));
        EXPECT_EQ(hud->coinsCountUI->target(), shown + 5);
        // The last logged call shows that the landing went through OnValuesChanged, marked as a
        // gain.
        EXPECT_EQ(hud->calls.back(), "OnValuesChanged coins inc");
    }
}

TEST_F(HudFlightsTest, AnIconFormFlightStartsAtTheIconAndAnExplicitTargetOnlyRunsTheCallersCallback) {
    engine::RectTransform* cell = engine::CreateUIRect("cell", hud->parentBelow.Get());
    cell->SetSizeDelta({96, 96});
    hud->InstateMovingWithSize(HudUIBehaviour::Icon{"ruby", cell}, 3, true, true, true, 120);
    auto* icon = hud->parentAbove->transform()->GetChild(0)->gameObject()->GetComponent<MovingUIBehaviour>();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->countText->text(), "+3");
    ASSERT_EQ(hud->flights.size(), 1u);
    // The flight record keeps the icon's own rect as its start, and the last argument, 120, as its
    // spread size.
    EXPECT_EQ(hud->flights[0].from.Get(), cell);
    EXPECT_FLOAT_EQ(hud->flights[0].spreadSize, 120);

    int arrived = 0;
    profile->coins = 500;
    // Brings the counter to 500 before the wallet goes to 900. If the landing refreshed the
    // counter as a normal flight does, its target would read 900 at the end and not 500.
    hud->UpdateValues();
    profile->coins = 900;  // must not show: the caller's callback decides what happens
    MovingUIBehaviour* own = hud->InstateMovingBase(
        "coins", cell, hud->defaultMoving.Get(), true, false, true, [&] { ++arrived; }, true, 0.3f);
    ASSERT_TRUE(own);
    EXPECT_TRUE(engine::FrameLoop::RunUntil([&] { return arrived == 1; }, 100, DT));
    EXPECT_EQ(hud->coinsCountUI->target(), 500);
}

TEST_F(HudFlightsTest, AMapPickupsLastLegStartsAtItsScreenPointAndLandsOnItsCounter) {
    hud->UpdateValues();
    profile->rubies += 2;
    MovingUIBehaviour::Data data;
    data.name_id = "ruby";
    data.isAbove = false;
    data.withCountText = true;
    // The text is given ready-made here, so the wallet is raised by the matching 2 rubies
    // separately above.
    data.flyText = "+2";
    hud->InstateMovingBaseWithoutRectTransform(data, {300, 200});
    EXPECT_NEAR(At(hud->temp.Get()).x, 300, 0.01f);
    ASSERT_EQ(hud->parentBelow->transform()->childCount(), 1u);
    // The counter starts at 0 and the wallet now holds 2, so a target of 2 can come only from the
    // landing.
    EXPECT_TRUE(engine::FrameLoop::RunUntil([&] { return hud->rubiesCountUI->target() == 2; }, 100, DT));
}

TEST_F(HudFlightsTest, ASecondFloatingTextOverTheSameObjectIsRefusedWhileTheFirstLives) {
    engine::RectTransform* button = hud->shopButton->gameObject()->GetComponent<engine::RectTransform>();
    FlyingTextBehaviour* first = hud->InstateFlying("Not enough coins", button->gameObject(), 40, 0.5f);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform()->parent(), hud->parentAbove->transform());
    // This call uses the overload with an offset and the first one did not, so the refusal covers
    // both forms. It is told by a null result, which callers must expect.
    EXPECT_EQ(hud->InstateFlying("Again", button->gameObject(), {0, 20}, 40, 0.5f), nullptr);
    // The limit goes by object: another button gets its text while the first one is still up.
    EXPECT_NE(hud->InstateFlying("Elsewhere", hud->settingsButton->gameObject(), 40, 0.5f), nullptr);
    // 30 frames are 1.5 seconds.
    Frame(30);  // the first has faded
    EXPECT_NE(hud->InstateFlying("Now again", button->gameObject(), 40, 0.5f), nullptr);
}

}  // namespace
}  // namespace farm::test
