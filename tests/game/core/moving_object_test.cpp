// Flying pickups: the burst, the wait for the reply, and where each pickup flies on; interface
// flights and their duration.

#include <string>
#include <vector>

#include "economy_fixture.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/moving_object_behaviour.h"
#include "game/orders/salesman_behaviour.h"
#include "game/ui/count_ui_behaviour.h"

namespace {

using farm::MovingObjectBehaviour;
using farm::MovingUIBehaviour;

// Every pickup test runs with a fixed random seed and an 800 by 600 screen, on top of the economy
// scene. Pickups remove themselves at the end of their flight, so a test that outlives one holds
// it in an engine::Ref, which turns false once the object is gone. A raw pointer from Spawn is
// only good while no frame has ended the pickup.
class MovingObjectTest : public farm::test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The fixed seed makes the random draws, and so the burst points, repeat from run to run.
        engine::Random::InitState(11);
        engine::Screen::Set(800, 600, 0);
    }

    MovingObjectBehaviour* Spawn(const std::string& name, int count, int order, bool isQueue = false) {
        return map->InstateMoving(name, count, {0, 0}, order, isQueue, 0);
    }

    // Runs frames until the condition holds (at most `limit` frames); the frames it took.
    template <class F>
    int FramesUntil(F condition, int limit = 600) {
        int frames = 0;
        // The condition is checked before each frame, so one that already holds takes 0 frames.
        // Reaching the limit fails nothing by itself; the caller has to assert the outcome
        // afterwards.
        while (!condition() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }

    engine::Transform* Building(const char* name, engine::Vector3 at) {
        auto* object = engine::GameObject::Create(name);
        object->transform()->SetPosition(at);
        return object->transform();
    }
};

TEST_F(MovingObjectTest, EmptyCoinIconsFadeWhileTheCountedOneWaitsForTheReply) {
    // A count of 0 marks an icon that is only for show. These two go away with endMove never set,
    // while the third carries the whole 250.
    engine::Ref<MovingObjectBehaviour> a = Spawn("coins", 0, 0);
    engine::Ref<MovingObjectBehaviour> b = Spawn("coins", 0, 1);
    engine::Ref<MovingObjectBehaviour> c = Spawn("coins", 250, 0);
    FramesUntil([&] { return !a && !b; });
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    // These 120 further frames prove that the counted pickup is held by the missing reply and not
    // by a slower timer.
    Frame(120);
    ASSERT_TRUE(c) << "no reply yet: it stays at its burst point";
    EXPECT_NEAR(c->transform()->position().x, c->burstEnd().x, 1e-4);
    EXPECT_TRUE(hud->handedOver.empty());

    // Setting endMove plays the part of the reply and releases the pickup from its burst point.
    c->endMove = true;
    FramesUntil([&] { return !c; });
    EXPECT_FALSE(c);
    // One entry from three icons: the two empty ones vanished without handing anything to the HUD.
    ASSERT_EQ(hud->handedOver.size(), 1u);
    const MovingUIBehaviour::Data& data = hud->handedOver[0].data;
    EXPECT_EQ(data.name_id, "coins");
    EXPECT_EQ(data.flyText, "+250");
    EXPECT_TRUE(data.withCountText);
    EXPECT_FALSE(data.isAbove);
    EXPECT_FALSE(data.hasSpread);
}

TEST_F(MovingObjectTest, SiloGoodsFlyIntoTheSiloOnTheOwnFarmOnly) {
    farm::BaseMapObjectBehaviour* silo = Place("storage_silo", 201);
    silo->transform()->SetPosition({10, 5, 0});
    silo->gameObject()->AddComponent<farm::StorageBehaviour>();

    auto* labelObject = engine::GameObject::Create("label");
    MovingObjectBehaviour* pickup = Spawn("agro_rice", 1, 0);
    pickup->countText = labelObject->AddComponent<engine::Text>();
    // The pickup came out of Spawn before it had a label, so Set runs with the same values once
    // countText is in place; the label's visibility is checked right after it.
    pickup->Set("agro_rice", 1, {0, 0}, 0, false, 0);
    EXPECT_FALSE(labelObject->activeSelf()) << "silo goods show no count label";
    pickup->endMove = true;
    engine::Ref<MovingObjectBehaviour> ref = pickup;
    FramesUntil([&] { return !ref; });
    // The arrival at the silo reports the new amount to the HUD, and the empty handedOver list
    // shows that no interface flight took over.
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"OnValuesChanged agro_rice inc"}));
    EXPECT_TRUE(hud->handedOver.empty());

    // The silo still stands on the map, so only the visiting state can send this second pickup to
    // the HUD instead.
    main->visiting = farm::MainManager::Visiting::Player;
    ref = Spawn("agro_rice", 1, 0);
    ref->endMove = true;
    FramesUntil([&] { return !ref; });
    ASSERT_EQ(hud->handedOver.size(), 1u);
    EXPECT_EQ(hud->handedOver[0].data.name_id, "agro_rice");
}

TEST_F(MovingObjectTest, TheSalesmanCurrencyFliesToTheSalesman) {
    map->salesmanBehaviour =
        Building("salesman", {-4, 2, 0})->gameObject()->AddComponent<farm::SalesmanBehaviour>();
    engine::Ref<MovingObjectBehaviour> pickup = Spawn("cv_point", 3, 0);
    auto* labelObject = engine::GameObject::Create("label");
    pickup->countText = labelObject->AddComponent<engine::Text>();
    pickup->Set("cv_point", 3, {0, 0}, 0, false, 0);
    EXPECT_TRUE(labelObject->activeSelf());
    // Unlike silo goods, this currency keeps its label, with the count of 3 written as "+3".
    EXPECT_EQ(pickup->countText->text(), "+3");
    pickup->endMove = true;
    FramesUntil([&] { return !pickup; });
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"OnValuesChanged cv_point inc"}));
}

TEST_F(MovingObjectTest, PickupsAlternateSidesAndLeaveOneTenthOfASecondApart) {
    std::vector<engine::Ref<MovingObjectBehaviour>> pickups;
    for (int order = 0; order < 3; ++order) {
        pickups.emplace_back(Spawn("material_bolt", 1, order));
        // With endMove set at once no pickup waits for a reply, so the moments of leaving differ
        // by the delay per order alone.
        pickups.back()->endMove = true;
    }
    // Even orders burst to the right and odd ones to the left: 0 right, 1 left, 2 right.
    EXPECT_GT(pickups[0]->burstEnd().x, 0);
    EXPECT_LT(pickups[1]->burstEnd().x, 0);
    EXPECT_GT(pickups[2]->burstEnd().x, 0);

    // -1 means "not left yet". Each slot is written once, at the first frame that finds its pickup
    // on the way or already gone.
    std::vector<float> left(3, -1);
    FramesUntil([&] {
        for (std::size_t i = 0; i < pickups.size(); ++i)
            if (left[i] < 0 && (!pickups[i] || pickups[i]->hasLeftBurst())) left[i] = engine::Time::time();
        return left[2] >= 0;
    });
    // Leaving is only noticed between frames, so the measured gap may be off by one frame length
    // (DT).
    EXPECT_NEAR(left[1] - left[0], 0.1f, DT + 1e-4);
    EXPECT_NEAR(left[2] - left[1], 0.1f, DT + 1e-4);
}

TEST_F(MovingObjectTest, QueuedPickupsStartOneOrderDelayApart) {
    MovingObjectBehaviour* first = Spawn("coins", 0, 0, true);
    MovingObjectBehaviour* third = Spawn("coins", 0, 2, true);
    EXPECT_EQ(first->burstStartDelay(), 0);
    // The wait grows with the order: order 0 starts at once, order 2 after two startOrderDelay
    // steps.
    EXPECT_FLOAT_EQ(third->burstStartDelay(), 2 * third->startOrderDelay);
    const float r = engine::Vector2::Distance(third->burstEnd(), {0, 0});
    // The burst starts at {0, 0}, so the distance to its end is the radius. It may fall somewhat
    // outside radiusMin and radiusMax, down to 0.7 of the one and up to 1.12 of the other.
    EXPECT_GE(r, 0.7f * third->radiusMin - 1e-4);
    EXPECT_LE(r, 1.12f * third->radiusMax);
}

// Interface flights run between two rects on a canvas of the same 800 by 600 size as the screen.
// Flight lays out the two ends and an icon, and the test then passes them to Set, which starts the
// flight.
class InterfaceFlightTest : public MovingObjectTest {
protected:
    void SetUp() override {
        MovingObjectTest::SetUp();
        engine::GameObject* canvasObject = engine::CreateUIObject("Canvas");
        ui->canvas = canvasObject->AddComponent<engine::Canvas>();
        ui->canvas->UpdateForScreen(800, 600);
        canvasRect = canvasObject->GetComponent<engine::RectTransform>();
    }

    MovingUIBehaviour* Flight(float distance) {
        // Each call replaces start and end, so a test with several flights has to copy both into
        // its data again before the next Set. The ends share the height 100, which leaves the
        // distance purely horizontal.
        start = engine::CreateUIRect("start", canvasRect);
        start->Set({0, 0}, {0, 0}, {0, 0}, {0, 100}, {40, 40});
        end = engine::CreateUIRect("end", canvasRect);
        end->Set({0, 0}, {0, 0}, {0, 0}, {distance, 100}, {40, 40});
        engine::RectTransform* icon = engine::CreateUIRect("icon", canvasRect);
        return icon->gameObject()->AddComponent<MovingUIBehaviour>();
    }

    engine::RectTransform* canvasRect = nullptr;
    engine::RectTransform* start = nullptr;
    engine::RectTransform* end = nullptr;
};

TEST_F(InterfaceFlightTest, LongFlightsKeepTheSpeedOfHalfTheCanvas) {
    // 1200 units are three times half the canvas width of 400, so the leg takes three times the
    // base time.
    MovingUIBehaviour* longFlight = Flight(1.5f * 800);
    MovingUIBehaviour::Data data;
    data.name_id = "ruby";
    data.startRectTransform = start;
    data.endRectTransform = end;
    longFlight->Set(data);
    EXPECT_FLOAT_EQ(longFlight->legTime(), 3 * longFlight->time);

    // 320 units are less than half the canvas, yet the leg is not shortened: the base time is the
    // lower bound.
    MovingUIBehaviour* shortFlight = Flight(0.4f * 800);
    data.startRectTransform = start;
    data.endRectTransform = end;
    shortFlight->Set(data);
    EXPECT_FLOAT_EQ(shortFlight->legTime(), shortFlight->time);

    MovingUIBehaviour* timed = Flight(0.4f * 800);
    data.startRectTransform = start;
    data.endRectTransform = end;
    // An explicit flyTime replaces the time worked out from the distance.
    data.flyTime = 0.25f;
    timed->Set(data);
    EXPECT_FLOAT_EQ(timed->legTime(), 0.25f);
}

TEST_F(InterfaceFlightTest, TheArrivalComesBeforeTheEndOfALongLeg) {
    int arrivals = 0;
    engine::Ref<MovingUIBehaviour> flight = Flight(200);
    MovingUIBehaviour::Data data;
    data.name_id = "agro_rice";
    data.startRectTransform = start;
    data.endRectTransform = end;
    data.flyTime = 0.5f;
    data.callback = [&arrivals] { ++arrivals; };
    flight->Set(data);
    const float started = engine::Time::time();
    FramesUntil([&] { return arrivals > 0; });
    EXPECT_EQ(arrivals, 1);
    // The callback comes 0.15 s before the leg's end, here at 0.35 s of 0.5 s, give or take a
    // frame.
    EXPECT_NEAR(engine::Time::time() - started, 0.5f - 0.15f, DT + 1e-4);
    // One more frame shows that the icon goes away and that the callback does not run a second
    // time.
    Frame();
    EXPECT_FALSE(flight) << "the icon is gone after its arrival";
    EXPECT_EQ(arrivals, 1);
}

TEST_F(InterfaceFlightTest, ASpreadFlightFliesOutFirst) {
    int arrivals = 0;
    MovingUIBehaviour* flight = Flight(300);
    MovingUIBehaviour::Data data;
    data.name_id = "coins";
    data.startRectTransform = start;
    data.endRectTransform = end;
    data.hasSpread = true;
    data.withFlyText = true;
    data.flyText = "+5";
    data.mediumPosition = {0, 50};
    data.flyTime = 0.3f;
    data.callback = [&arrivals] { ++arrivals; };
    flight->Set(data);
    // The frames for 0.3 s plus two more bring the icon to the end of the outward leg. The way
    // back may just have begun, hence the tolerance of a whole unit below.
    Frame(static_cast<int>(0.3f / DT) + 2);
    EXPECT_NEAR(flight->transform()->position().y, start->position().y + 50, 1.0f) << "at the spread end";
    EXPECT_EQ(arrivals, 0);
    FramesUntil([&] { return arrivals > 0; });
    EXPECT_EQ(arrivals, 1);
}

}  // namespace

namespace {

class RisingTextTest : public MovingObjectTest {};

TEST_F(RisingTextTest, AnObjectShowsOneRisingTextAtATime) {
    // The list of flying texts is static and outlives a test, so it is emptied here and again at
    // the end; a leftover entry could affect other tests.
    farm::FlyingTextBehaviour::flyings.clear();
    auto* templateObject = engine::GameObject::Create("flying text");
    templateObject->SetActive(false);
    map->flyingTextTemplate = templateObject->AddComponent<farm::FlyingTextBehaviour>();
    auto* field = engine::GameObject::Create("field_3");
    auto* other = engine::GameObject::Create("field_4");
    EXPECT_NE(map->InstateFlying("+1", field, 40), nullptr);
    // No frame has run since the first text, so it still occupies field_3. Both ways of starting
    // another one return null, while field_4 is free.
    EXPECT_EQ(map->InstateFlying("+2", field, 40), nullptr);
    EXPECT_EQ(map->InstateFlyingWithOffset("+3", field, 40), nullptr);
    EXPECT_NE(map->InstateFlying("+1", other, {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0}, {1, -1}, 0), nullptr);
    farm::FlyingTextBehaviour::flyings.clear();
}

}  // namespace
