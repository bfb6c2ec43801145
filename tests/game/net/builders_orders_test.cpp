// Orders and trade commands: every builder as one row of the harness; the salesman's "cv" flag
// read when a command is built; the ship's thanks before its departure.

#include "builders_harness.h"
#include "game/map/map_objects_manager.h"
#include "game/orders/market_stand_behaviour.h"
#include "game/orders/salesman_behaviour.h"
#include "game/records/records.h"

namespace {

using farm::MarketStandBehaviour;

// Adds a map and a salesman to the harness. SetUp leaves the salesman without a record of its own
// making, so a test that wants the "cv" flag in a command has to call SalesmanActive before it
// calls the builder.
class OrdersBuildersTest : public BuilderTest {
protected:
    void SetUp() override {
        // Must come first: it prepares the network fixture and the core hooks that the builders
        // run on.
        BuilderTest::SetUp();
        auto* root = engine::GameObject::Create("map");
        map = root->AddComponent<farm::MapObjectsManager>();
        salesman = root->AddComponent<farm::SalesmanBehaviour>();
        // The link is made by hand, so the map and the tests refer to the same salesman, and a
        // change to its m_Data made through the fixture is visible through the map.
        map->salesmanBehaviour = salesman;
    }
    // The salesman's event runs with goals open.
    void SalesmanActive(bool active) {
        // Builds a fresh record instead of editing the old one. The call therefore works when
        // m_Data is empty, and nothing from an earlier record is left beside the flag set below.
        salesman->m_Data.emplace();
        salesman->m_Data->activeAndNotCollected = active;
    }
    // Plain pointers into components of the "map" object, set again by SetUp for each test. The
    // fixture does not delete them.
    farm::MapObjectsManager* map = nullptr;
    farm::SalesmanBehaviour* salesman = nullptr;
};

// The sample offer for the stand rows. Its order_id 2 is sent as slot_id 3, the item gives the
// name agro_wheat and the count 10, and of the price just the amount 36 is sent, not "coins".
// Placing and advertising send the same values under different field names, so a change here must
// be carried into the expected queries of those rows. With promo set, placing adds "advertise" as
// the last field.
MarketStandBehaviour::Order Offer(bool promo) {
    MarketStandBehaviour::Order order;
    order.order_id = 2;
    order.item = farm::records::Item("agro_wheat", 10);
    order.price = farm::records::Item("coins", 36);
    order.hasPromo = promo;
    return order;
}

// Slots are counted from 0 by the caller and from 1 in the query: 0 is sent as 1 and 4 as 5. The
// second argument of Start_OrdersBoard changes the path and leaves the fields alone. The load
// takes its tutorial and salesman flags as arguments, while the other commands have no such
// argument, and their "cv" field is covered by the next test.
TEST_F(OrdersBuildersTest, OrderBoardCommands) {
    // A field that a row leaves out keeps its BuilderCase default: one send, failures reported, a
    // reply marked 1 not reported, and CallbackBase alone as the handling. Leaving out exec or
    // handling is thus a statement that Check tests, not a gap.
    CheckAll({
        {.name = "board load",
         .call = [](BuilderArgs& a) { a.www.LoadOrdersBoard(a.action, false, false); },
         .query = {{"url_path", "Orderdesk/list"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "board load in a tutorial while the salesman is about",
         .call = [](BuilderArgs& a) { a.www.LoadOrdersBoard(a.action, true, true); },
         .query = {{"url_path", "Orderdesk/list"}, {"tutorial", "1"}, {"cv", "1"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "complete order 0 as slot 1",
         .call = [](BuilderArgs& a) { a.www.Start_OrdersBoard(0, false); },
         .query = {{"url_path", "Orderdesk/complete"}, {"slot_id", "1"}}},
        {.name = "buy an order's goods",
         .call = [](BuilderArgs& a) { a.www.Start_OrdersBoard(4, true); },
         .query = {{"url_path", "Orderdesk/buy_and_complete"}, {"slot_id", "5"}}},
        {.name = "order reward",
         .call = [](BuilderArgs& a) { a.www.Complete_OrdersBoard(4, a.action); },
         .query = {{"url_path", "Orderdesk/get_bonus"}, {"slot_id", "5"}},
         .handling = Handling::ActionThenBase},
        {.name = "speed up an order",
         .call = [](BuilderArgs& a) { a.www.SpeedUp_OrdersBoard(4); },
         .query = {{"url_path", "Orderdesk/speedup"}, {"slot_id", "5"}}},
        {.name = "cancel an order",
         .call = [](BuilderArgs& a) { a.www.Cancel_OrdersBoard(4, a.action); },
         .query = {{"url_path", "Orderdesk/cancel"}, {"slot_id", "5"}},
         .handling = Handling::ActionThenBase},
    });
}

// Sends each of the five commands twice, with the flag on and then off, and flips the flag
// straight after the call. A builder that read the flag later, when the request or its reply is
// processed, would be caught if that changed the url. The table rows cannot show this, since they
// have no step between the call and the frames.
TEST_F(OrdersBuildersTest, SalesmanFlagIsReadWhenTheCommandIsBuilt) {
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    // The builders that take an action get nullptr, because the test looks at the request and not
    // at the callbacks.
    const std::vector<Case> commands = {
        {"complete", [this] { www->Start_OrdersBoard(0, false); }},
        {"reward", [this] { www->Complete_OrdersBoard(0, nullptr); }},
        {"speed up", [this] { www->SpeedUp_OrdersBoard(0); }},
        {"cancel", [this] { www->Cancel_OrdersBoard(0, nullptr); }},
        {"market offer removal", [this] { www->Remove_MarketStand(0); }},
    };
    // One rule serves the whole test. The loop clears the recorded requests but not the rules, so
    // this answer stays in force for every command.
    http.AddRule(engine::ScriptedHttpRule::Reply("*", "{}"));
    for (const Case& c : commands) {
        SCOPED_TRACE(c.name);
        for (bool active : {true, false}) {
            SalesmanActive(active);
            // Drops the request of the previous round, so that index 0 below is the one sent by
            // this call.
            http.ClearRequests();
            c.call();
            // The flag changing after the call changes nothing sent.
            SalesmanActive(!active);
            Frame(2);
            // Has to stop the test on failure, since the next line reads element 0.
            ASSERT_EQ(http.Requests().size(), 1u);
            // The fields at 0, 1 and 2 are uid, url_path and slot_id, so the field at 3 is either
            // "cv" or the first signature field, request_id. This holds because all five commands
            // send exactly one field of their own before the flag. A command with more fields,
            // added to the list above, would need a different index.
            const Fields fields = QueryFields(http.Requests()[0].url);
            // "cv" closes the command's own fields.
            EXPECT_EQ(fields[3].first, active ? "cv" : "request_id");
            if (active) {
                EXPECT_EQ(fields[3].second, "1");
            }
        }
    }
    // No salesman record yet: no flag.
    salesman->m_Data.reset();
    http.ClearRequests();
    www->Start_OrdersBoard(0, false);
    // Read without advancing a frame, as the first send happens inside the call. Field gives
    // "<absent>" for a name that the query does not hold, which tells a missing flag from one sent
    // with an empty value.
    EXPECT_EQ(Field(http.Requests()[0].url, "cv"), "<absent>");
}

// Most stand slots are shifted by one, so 0 is sent as 1 and 3 as 4, but Upgrade_MarketStand sends
// its 7 unchanged. The last argument of LoadMarket leaves the query alone and picks the executor:
// the load retries, while a poll is sent once. LoadNewspaper after an ad and LoadNewspaperByVideo
// must send the same request.
TEST_F(OrdersBuildersTest, MarketAndNewspaperCommands) {
    // The two rows that pass a.done expect "action after base" in the log: CallbackBase has to
    // hand over the quest update before the caller is told. If a builder called done first, the
    // entry would read "action" and the row would fail.
    CheckAll({
        {.name = "stand load",
         .call = [](BuilderArgs& a) { a.www.LoadMarket("u5", a.action, false); },
         .query = {{"url_path", "Market/get_list"}, {"owner", "u5"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "stand polled while open",
         .call = [](BuilderArgs& a) { a.www.LoadMarket("u5", a.action, true); },
         .query = {{"url_path", "Market/get_list"}, {"owner", "u5"}},
         .handling = Handling::Caller},
        {.name = "buy from a player",
         .call = [](BuilderArgs& a) { a.www.Buy_Newspaper("u5", 0, false); },
         .query = {{"url_path", "Market/purchase"}, {"owner_uid", "u5"}, {"slot_id", "1"}}},
        {.name = "buy from the built-in neighbour through an advert",
         .call = [](BuilderArgs& a) { a.www.Buy_Newspaper("Sam", 3, true); },
         .query = {{"url_path", "Market/purchase_sam"},
                   {"owner_uid", "Sam"},
                   {"slot_id", "4"},
                   {"newspaper_ads", "1"}}},
        {.name = "collect the money",
         .call = [](BuilderArgs& a) { a.www.Collect_MarketStand(3); },
         .query = {{"url_path", "Market/collect_money"}, {"slot_id", "4"}}},
        {.name = "speed up the stand",
         .call = [](BuilderArgs& a) { a.www.SpeedUp_MarketStand(a.done); },
         .query = {{"url_path", "Market/speedup"}},
         .handling = Handling::BaseThenAction},
        {.name = "unlock a stand slot, sent as given",
         .call = [](BuilderArgs& a) { a.www.Upgrade_MarketStand(7); },
         .query = {{"url_path", "Market/unlock_slot"}, {"slot_id", "7"}}},
        {.name = "withdraw an offer",
         .call = [](BuilderArgs& a) { a.www.Remove_MarketStand(3); },
         .query = {{"url_path", "Market/cancel_product"}, {"slot_id", "4"}}},
        {.name = "place an offer",
         .call = [](BuilderArgs& a) { a.www.Place_MarketStand(Offer(false)); },
         .query = {{"url_path", "Market/add_product"},
                   {"slot_id", "3"},
                   {"product_sname", "agro_wheat"},
                   {"product_count", "10"},
                   {"total_cost", "36"}}},
        {.name = "place an advertised offer",
         .call = [](BuilderArgs& a) { a.www.Place_MarketStand(Offer(true)); },
         .query = {{"url_path", "Market/add_product"},
                   {"slot_id", "3"},
                   {"product_sname", "agro_wheat"},
                   {"product_count", "10"},
                   {"total_cost", "36"},
                   {"advertise", "1"}}},
        {.name = "advertise an offer",
         .call = [](BuilderArgs& a) { a.www.Promote_MarketStand(Offer(false)); },
         .query = {{"url_path", "Market/add_advertise"},
                   {"slot_id", "3"},
                   {"sname", "agro_wheat"},
                   {"amount", "10"},
                   {"cost", "36"}}},
        {.name = "newspaper",
         .call = [](BuilderArgs& a) { a.www.LoadNewspaper(a.action, false); },
         .query = {{"url_path", "Newspaper/get_list"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "newspaper after an ad",
         .call = [](BuilderArgs& a) { a.www.LoadNewspaper(a.action, true); },
         .query = {{"url_path", "Newspaper/list_by_video"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "newspaper by video",
         .call = [](BuilderArgs& a) { a.www.LoadNewspaperByVideo(a.action); },
         .query = {{"url_path", "Newspaper/list_by_video"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "refresh the newspaper",
         .call = [](BuilderArgs& a) { a.www.SpeedUp_Newspaper(a.done); },
         .query = {{"url_path", "Newspaper/refresh"}},
         .handling = Handling::BaseThenAction},
    });
}

// The three kinds of transport name their slots differently. Ship slots keep their number and gain
// a prefix (2 becomes slot_2), balloon ids are sent as given, and helicopter slots are shifted by
// one (0 becomes 1). Several ship and balloon paths end in a slash, which is part of the expected
// text, so Boat/get/ and Airballoon/get are not interchangeable in form.
TEST_F(OrdersBuildersTest, ShipBalloonAndHelicopterCommands) {
    // The two visiting rows differ in where the friend appears. The load replaces the uid itself
    // with VISITED_UID, whereas helping with an order keeps the player's uid and names the friend
    // in friend_id. On a friend's farm the path is completesubfriend even though the call passes
    // true for buying. The departure row passes an empty slot list and so expects completefull as
    // its first and sole request; the list with entries has a test of its own below.
    CheckAll({
        {.name = "ship load",
         .call = [](BuilderArgs& a) { a.www.LoadShipOrders(a.action); },
         .query = {{"url_path", "Boat/get/"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "ship load on a friend's farm names the friend as uid",
         .call = [](BuilderArgs& a) { a.www.LoadShipOrders(a.action); },
         .query = {{"url_path", "Boat/get/"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller,
         .uid = VISITED_UID,
         .visiting = true},
        {.name = "unlock the ship",
         .call = [](BuilderArgs& a) { a.www.Unlock_ShipOrders(false); },
         .query = {{"url_path", "Boat/unlock"}}},
        {.name = "unlock the ship with rubies",
         .call = [](BuilderArgs& a) { a.www.Unlock_ShipOrders(true); },
         .query = {{"url_path", "Boat/unlock"}, {"by_ruby", "1"}}},
        {.name = "ship order 0",
         .call = [](BuilderArgs& a) { a.www.Complete_ShipOrders(0, false); },
         .query = {{"url_path", "Boat/completesub"}, {"slot_id", "slot_0"}}},
        {.name = "ship order bought",
         .call = [](BuilderArgs& a) { a.www.Complete_ShipOrders(2, true); },
         .query = {{"url_path", "Boat/buy_and_completesub"}, {"slot_id", "slot_2"}}},
        {.name = "ship order on a friend's farm ignores rubies",
         .call = [](BuilderArgs& a) { a.www.Complete_ShipOrders(2, true); },
         .query = {{"url_path", "Boat/completesubfriend"}, {"friend_id", VISITED_UID}, {"slot_id", "slot_2"}},
         .visiting = true},
        {.name = "ask for help with a ship order",
         .call = [](BuilderArgs& a) { a.www.Help_ShipOrders(2); },
         .query = {{"url_path", "Boat/needfriendhelp/"}, {"slot_id", "slot_2"}}},
        {.name = "ship departure without helped orders",
         .call = [](BuilderArgs& a) { a.www.Start_ShipOrders(a.done, {}); },
         .query = {{"url_path", "Boat/completefull/"}},
         .handling = Handling::BaseThenAction},
        {.name = "new ship orders",
         .call = [](BuilderArgs& a) { a.www.Update_ShipOrders(a.action, false); },
         .query = {{"url_path", "Boat/generate/"}},
         .handle2 = true,
         .handling = Handling::ActionThenBase},
        {.name = "new ship orders at once",
         .call = [](BuilderArgs& a) { a.www.Update_ShipOrders(a.action, true); },
         .query = {{"url_path", "Boat/generate/"}, {"speedup", "1"}},
         .handle2 = true,
         .handling = Handling::ActionThenBase},
        {.name = "balloon load",
         .call = [](BuilderArgs& a) { a.www.LoadBalloonOrders(a.action); },
         .query = {{"url_path", "Airballoon/get"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "unlock the balloon with rubies sends no by_ruby",
         .call = [](BuilderArgs& a) { a.www.Unlock_AirBalloon(true); },
         .query = {{"url_path", "Airballoon/unlock"}}},
        {.name = "balloon sub-order",
         .call = [](BuilderArgs& a) { a.www.CompleteSubOrder_BalloonOrders("slot_b3", false); },
         .query = {{"url_path", "Airballoon/completesub"}, {"slot_id", "slot_b3"}}},
        {.name = "balloon sub-order bought",
         .call = [](BuilderArgs& a) { a.www.CompleteSubOrder_BalloonOrders("slot_b3", true); },
         .query = {{"url_path", "Airballoon/buy_and_completesub"}, {"slot_id", "slot_b3"}}},
        {.name = "balloon order",
         .call = [](BuilderArgs& a) { a.www.CompleteOrder_BalloonOrders(a.done); },
         .query = {{"url_path", "Airballoon/completefull"}},
         .handling = Handling::BaseThenAction},
        {.name = "balloon gem",
         .call = [](BuilderArgs& a) { a.www.CollectBonus_BalloonOrders(a.action); },
         .query = {{"url_path", "Airballoon/collect_gem"}},
         .handling = Handling::ActionThenBase},
        {.name = "new balloon orders at once",
         .call = [](BuilderArgs& a) { a.www.Update_BalloonOrders(a.action, true); },
         .query = {{"url_path", "Airballoon/generate/"}, {"speedup", "1"}},
         .handle2 = true,
         .handling = Handling::ActionThenBase},
        {.name = "balloon milestone prize",
         .call = [](BuilderArgs& a) { a.www.CollectMilestoneBonus_BalloonOrders("prize_gold", a.action); },
         .query = {{"url_path", "Airballoon/get_prize"}, {"prize_id", "prize_gold"}},
         .handling = Handling::ActionThenBase},
        {.name = "helicopter load",
         .call = [](BuilderArgs& a) { a.www.LoadHelicopterOrders(a.action); },
         .query = {{"url_path", "Helicopter/list"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "unlock the helicopter with rubies sends no by_ruby",
         .call = [](BuilderArgs& a) { a.www.Unlock_Helicopter(true); },
         .query = {{"url_path", "Helicopter/unlock"}}},
        {.name = "helicopter order",
         .call = [](BuilderArgs& a) { a.www.Start_HelicopterOrders(0, false); },
         .query = {{"url_path", "Helicopter/complete"}, {"slot_id", "1"}}},
        {.name = "helicopter order bought",
         .call = [](BuilderArgs& a) { a.www.Start_HelicopterOrders(0, true); },
         .query = {{"url_path", "Helicopter/buy_and_complete"}, {"slot_id", "1"}}},
        {.name = "helicopter reward",
         .call = [](BuilderArgs& a) { a.www.Complete_HelicopterOrders(1, a.action); },
         .query = {{"url_path", "Helicopter/get_bonus"}, {"slot_id", "2"}},
         .handling = Handling::ActionThenBase},
        {.name = "helicopter cancel",
         .call = [](BuilderArgs& a) { a.www.Cancel_HelicopterOrders(1, a.action); },
         .query = {{"url_path", "Helicopter/cancel"}, {"slot_id", "2"}},
         .handling = Handling::ActionThenBase},
        {.name = "helicopter speed-up",
         .call = [](BuilderArgs& a) { a.www.SpeedUp_HelicopterOrders(1); },
         .query = {{"url_path", "Helicopter/speedup"}, {"slot_id", "2"}}},
    });
}

// Ids are changed in several ways on their way into the query. Visitor 14 becomes n14, toss prize
// 0 becomes 1, stone target 2 becomes 3 and salesman goal 1 becomes 2, while event ids such as t7
// pass through unchanged. The animal's map id is looked up in map_id_server_id, which Run fills,
// and the server id found there becomes the end of the path instead of a field.
TEST_F(OrdersBuildersTest, VisitorsParcelsTossSalesmanAndFair) {
    // The visitor deals are the rows here that hold icons: endMove must be false right after the
    // call and true again once the reply is in. For the other rows Check requires that endMove
    // stays true throughout. The "visitor" name passed to the visitor commands does not appear in
    // their queries.
    CheckAll({
        {.name = "visitor deal",
         .call = [](BuilderArgs& a) { a.www.Deal_Visitor("visitor", 14, a.icons, false, false); },
         .query = {{"url_path", "Neighbors/accept_offer"}, {"offer_id", "n14"}},
         .holdsIcons = true},
        {.name = "visitor deal bought in the tutorial",
         .call = [](BuilderArgs& a) { a.www.Deal_Visitor("visitor", 14, a.icons, true, true); },
         .query = {{"url_path", "Neighbors/buy_and_accept"}, {"offer_id", "n14"}, {"tutorial", "1"}},
         .holdsIcons = true},
        {.name = "visitor sent away",
         .call = [](BuilderArgs& a) { a.www.Cancel_Visitor("visitor", 14); },
         .query = {{"url_path", "Neighbors/discard_offer"}, {"offer_id", "n14"}}},
        {.name = "parcel",
         .call = [](BuilderArgs& a) { a.www.Collect_Parcel(a.action, false); },
         .query = {{"url_path", "Parcel/get_bonus"}},
         .handle2 = true,
         .handling = Handling::ActionThenBase},
        {.name = "parcel with rubies",
         .call = [](BuilderArgs& a) { a.www.Collect_Parcel(a.action, true); },
         .query = {{"url_path", "Parcel/get_bonus"}, {"by_ruby", "1"}},
         .handle2 = true,
         .handling = Handling::ActionThenBase},
        {.name = "parcel points",
         .call = [](BuilderArgs& a) { a.www.Collect_Parcel(); },
         .query = {{"url_path", "Parcel/accept_points"}}},
        {.name = "toss load",
         .call = [](BuilderArgs& a) { a.www.LoadToss(a.action); },
         .query = {{"url_path", "Toss/get"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "toss prize",
         .call = [](BuilderArgs& a) { a.www.Collect_TossBonus("t7", 0); },
         .query = {{"url_path", "Toss/collect_reward"}, {"eid", "t7"}, {"prize_id", "1"}}},
        {.name = "toss chest is always prize 6",
         .call = [](BuilderArgs& a) { a.www.Collect_TossBonusMain("t7"); },
         .query = {{"url_path", "Toss/collect_chest"}, {"eid", "t7"}, {"prize_id", "6"}}},
        {.name = "throw a stone",
         .call = [](BuilderArgs& a) { a.www.Throw_Stone("t7", 2, "big", a.action); },
         .query = {{"url_path", "Toss/crush"}, {"eid", "t7"}, {"stone_type", "big"}, {"target_id", "3"}},
         .handling = Handling::Caller},
        {.name = "salesman load",
         .call = [](BuilderArgs& a) { a.www.LoadSalesman(a.action); },
         .query = {{"url_path", "CommisVoyageur/get"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "salesman goal",
         .call = [](BuilderArgs& a) { a.www.Collect_Salesman("cv3", 1); },
         .query = {{"url_path", "CommisVoyageur/exchange"}, {"eid", "cv3"}, {"prize_id", "2"}}},
        {.name = "animals fair",
         .call = [](BuilderArgs& a) { a.www.Remove_Animal(ANIMAL, a.action); },
         .query = {{"url_path", "Animals/exchange/animal_white_cow_3"}},
         .handle2 = true,
         .handling = Handling::ActionThenBase},
    });
}

// A table row describes a single request, but a departure with helped slots sends two, the thanks
// and then the departure itself. The test therefore scripts both answers and follows the frames by
// hand. Both cases share the same expectations: a failed thanks must not keep the ship from
// leaving.
TEST_F(OrdersBuildersTest, ShipDepartureWaitsForTheThanks) {
    struct Case {
        const char* name;
        // The pattern is matched against the encoded url, where the slash of Boat/sendthanks
        // appears as %2F.
        engine::ScriptedHttpRule thanksReply;
    };
    const std::vector<Case> cases = {
        {"thanks answered",
         engine::ScriptedHttpRule::Reply("*Boat%2Fsendthanks*", R"({"Events":[{"quest_id":1}]})")},
        {"thanks failed",
         engine::ScriptedHttpRule::Fail("*Boat%2Fsendthanks*", "Couldn't connect to server")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the thanks rule of the first case would still be there to answer the
        // second.
        http.ClearRules();
        http.ClearRequests();
        quests->taskUpdates.clear();
        // The narrow rule is added ahead of the "*" rule, which would fit the thanks request as
        // well. The delay of two frames opens a gap in which the test can see that the departure
        // has not been sent yet.
        http.AddRule(engine::ScriptedHttpRule(c.thanksReply).DelayFrames(2));
        http.AddRule(engine::ScriptedHttpRule::Reply("*", R"({"Events":[{"quest_id":2}]})"));
        // Captured by reference, so the callback has to run before this round of the loop ends;
        // the frames below give it time to.
        int departed = 0;
        www->Start_ShipOrders([&] { ++departed; }, {"slot_2", "slot_5"});
        ASSERT_EQ(http.Requests().size(), 1u);
        EXPECT_EQ(Field(http.Requests()[0].url, "url_path"), "Boat/sendthanks");
        EXPECT_EQ(Field(http.Requests()[0].url, "slot_id"), "slot_2,slot_5");
        // One frame is less than the delay of two, so the thanks are still unanswered at this
        // point.
        Frame(1);
        EXPECT_EQ(http.Requests().size(), 1u) << "the departure waits for the thanks reply";
        // Leaves room for the rest of the delay, the sending of the departure and its reply.
        Frame(6);
        ASSERT_EQ(http.Requests().size(), 2u);
        EXPECT_EQ(Command(http.Requests()[1].url), "Boat/completefull/");
        // The count 2 + 6 = 8 shows that the departure does not repeat the slot list, which went
        // out with the thanks.
        EXPECT_EQ(QueryFields(http.Requests()[1].url).size(), 2u + 6u) << "uid, url_path and the signature";
        // Counts the caller's callback over both replies: it must run once for the whole exchange,
        // not once per request.
        EXPECT_EQ(departed, 1);
        // Only the departure's reply is dispatched.
        ASSERT_EQ(quests->taskUpdates.size(), 1u);
        // The catch-all reply carries quest 2 and the answered thanks carry quest 1, so the number
        // tells whose reply reached QuestsManager.
        EXPECT_EQ(quests->taskUpdates[0]["quest_id"].AsInt(), 2);
    }
}

}  // namespace
