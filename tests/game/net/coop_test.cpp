// Co-op data polling: the window opens after a short wait, with whatever data has arrived.

#include "game/coopevents/coop_event_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/social/coop_house_behaviour.h"
#include "net_fixture.h"

namespace {

using engine::ScriptedHttpRule;

// Polls co-op data and co-op event data with scripted reply delays, and checks when the window
// callback runs and which data it finds. The fixture wires both behaviours into the map and starts
// the house with the id "old", so a changed id shows that a reply was stored.
class CoopPollTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // Reply delays follow game time, which Frame advances, so the tests need no real waiting.
        http.SetClock([] { return engine::Time::timeAsDouble(); });
        auto* map = engine::GameObject::Create("map")->AddComponent<farm::MapObjectsManager>();
        house = engine::GameObject::Create("house")->AddComponent<farm::CoopHouseBehaviour>();
        board = engine::GameObject::Create("board")->AddComponent<farm::CoopEventBehaviour>();
        map->coopHouseBehaviour = house;
        map->coopEventBehaviour = board;
        house->data.emplace();
        // CoopId reads through both optionals without a check, so they must be filled before any
        // test runs.
        house->data->currentCoop.emplace();
        house->data->currentCoop->id = "old";
        board->data.emplace();
    }
    std::string CoopId() const { return house->data->currentCoop->id; }
    farm::CoopHouseBehaviour* house = nullptr;
    farm::CoopEventBehaviour* board = nullptr;
};

TEST_F(CoopPollTest, FastReplyOpensTheWindowWithTheNewData) {
    http.AddRule(ScriptedHttpRule::Reply("*", R"({"coop":{"id":"new"}})").DelayFrames(1));
    std::string seen;
    www->preloadCoopData("12", [&] { seen = CoopId(); });
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_EQ(Field(SentUrls()[0], "coop_id"), "12");
    EXPECT_EQ(Field(SentUrls()[0], "url_path"), "Coop/get_info");
    Frame(3);
    EXPECT_EQ(seen, "new");
    EXPECT_FALSE(www->isCoopDataUpdating());
}

// After 3 frames the window is still closed, after 7 it is open with the old data, and after 17
// the late reply has been stored without opening it again.
TEST_F(CoopPollTest, SlowReplyOpensAfterTheWaitAndUpdatesLaterWhileTapsAreIgnored) {
    http.AddRule(ScriptedHttpRule::Reply("*", R"({"coop":{"id":"new"}})").DelaySeconds(1.2));
    int opened = 0;
    std::string seen;
    www->preloadCoopData("12", [&] {
        ++opened;
        seen = CoopId();
    });
    Frame(3);
    EXPECT_EQ(opened, 0);
    // Adding 100 sets this callback apart: had it run, opened would not be 1.
    www->preloadCoopData("12", [&] { opened += 100; });  // a second tap while the first waits
    Frame(4);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(seen, "old");
    EXPECT_TRUE(www->isCoopDataUpdating());
    Frame(10);
    EXPECT_EQ(CoopId(), "new");
    EXPECT_FALSE(www->isCoopDataUpdating());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(http.Requests().size(), 1u);
}

// The level-up window suppresses only the callback; the reply is still stored and the updating
// flag cleared.
TEST_F(CoopPollTest, LevelUpWindowKeepsTheWindowClosed) {
    http.AddRule(ScriptedHttpRule::Reply("*", R"({"rankings":[1]})").DelayFrames(2));
    ui->levelUpWindowShown = true;
    int opened = 0;
    www->PreloadCoopEventData([&] { ++opened; });
    Frame(30);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(board->data->rankings["rankings"].Count(), 1u);
    EXPECT_FALSE(www->isCoopEventDataUpdating());
}

TEST_F(CoopPollTest, UnreadableReplyClearsTheFlagSoTheNextTapRefreshes) {
    // The JSON stops in the middle of the object, so there is nothing to store and the window
    // opens with the old data.
    http.AddRule(ScriptedHttpRule::Reply("*", "{\"coop\":"));
    int opened = 0;
    www->preloadCoopData("12", [&] { ++opened; });
    Frame(3);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(www->isCoopDataUpdating());
    EXPECT_EQ(CoopId(), "old");
    www->preloadCoopData("12", [&] { ++opened; });
    Frame(3);
    EXPECT_EQ(opened, 2);
    // A flag left set would have swallowed the second tap, leaving one request.
    EXPECT_EQ(http.Requests().size(), 2u);
}

}  // namespace
