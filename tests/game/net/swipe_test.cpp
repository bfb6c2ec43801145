// Swipe batching: one request per kind of work at the end of a swipe, in a fixed order.

#include "game/core/moving_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/orders/toss_ui_behaviour.h"
#include "net_fixture.h"

namespace {

using engine::ScriptedHttpRule;
using farm::WWWManager;
using Code = farm::UIManager::ErrorCode;

class SwipeTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        camera = engine::GameObject::Create("camera")->AddComponent<farm::CameraManager>();
        // The camera is created before Initialize, because the end of a swipe reaches the manager
        // through the camera's event.
        www->Initialize();
        // Server ids are "s1" to "s20", so an expected list such as "s13,s14" reads straight back
        // to map ids. An id above 20, such as 99, has no server id.
        for (std::uint64_t id = 1; id <= 20; ++id) www->map_id_server_id[id] = "s" + std::to_string(id);
        // The reply holds both a true status and a plot object, which lets planting replies pass
        // their check too.
        http.AddRule(ScriptedHttpRule::Reply("*", R"({"status":true,"plot":{}})"));
    }
    // Raises the event that flushes the queues, then runs two frames. Tests with a delayed reply
    // count on it being no more than two.
    void EndSwipe() {
        camera->OnSliceEnded.Invoke();
        Frame(2);
    }
    // (command, ids) of every request sent.
    std::vector<std::pair<std::string, std::string>> Batches() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& url : SentUrls()) {
            // Planting names its list "plot_ids" and the other batches use "ids". Field answers
            // "<absent>" for a missing name, which selects the fallback.
            const std::string ids =
                Field(url, "ids") != "<absent>" ? Field(url, "ids") : Field(url, "plot_ids");
            out.emplace_back(Field(url, "url_path"), ids);
        }
        return out;
    }
    WWWManager::Movings Icons(int n) {
        WWWManager::Movings icons;
        for (int i = 0; i < n; ++i)
            icons.emplace_back(
                engine::GameObject::Create("icon")->AddComponent<farm::MovingObjectBehaviour>());
        return icons;
    }
    farm::CameraManager* camera = nullptr;
};

// The work is queued in a different order from the one expected: planting is queued last and goes
// out first, and speeding up goes before fertilizing although it was queued after it. The order
// therefore belongs to the flush, not to the calls.
TEST_F(SwipeTest, EachKindGoesOutAsOneBatchAfterTheSwipeInOrder) {
    for (std::uint64_t id : {1, 2, 3, 4, 5}) www->Collect_Field(id, {}, nullptr, false);
    for (std::uint64_t id : {6, 7, 8}) www->Collect_Tree(id, {}, nullptr, false);
    www->Fertilize_Tree(9, nullptr);
    www->SpeedUp_Tree(10, nullptr);
    www->Fertilize_Field(11, nullptr);
    www->SpeedUp_Field(12, nullptr);
    www->QueuePlant("agro_wheat", 13);
    www->QueuePlant("agro_corn", 14);
    EXPECT_TRUE(http.Requests().empty());
    EndSwipe();
    using B = std::pair<std::string, std::string>;
    EXPECT_EQ(Batches(), (std::vector<B>{{"Shop/buy_seeds", "s13,s14"},
                                         {"Agrobatch/work", "s1,s2,s3,s4,s5"},
                                         {"Treebatch/work", "s6,s7,s8"},
                                         {"Agrobatch/speed_up", "s12"},
                                         {"Agrobatch/fertilize", "s11"},
                                         {"Treebatch/speed_up", "s10"},
                                         {"Treebatch/fertilize", "s9"}}));
    const std::string plant = SentUrls()[0];
    // Two crops were queued, but the batch has a single "sname" field, and it carries the crop
    // queued last.
    EXPECT_EQ(Field(plant, "sname"), "agro_corn");
    // There is one time shift for each plot in the batch, so two plots give "0,0" and the four in
    // the next test give "0,0,0,0".
    EXPECT_EQ(Field(plant, "time_shift"), "0,0");
    EXPECT_EQ(Field(plant, "toss"), "<absent>");
    EXPECT_EQ(Field(SentUrls()[1], "unwithered_by_lvl"), "<absent>");
    // The lists are empty after the swipe.
    http.ClearRequests();
    // A second swipe with no new work must send nothing; a list left uncleared would send its ids
    // again.
    EndSwipe();
    EXPECT_TRUE(http.Requests().empty());
}

TEST_F(SwipeTest, PlantingCarriesTheRunningTossEvent) {
    auto* toss = engine::GameObject::Create("toss")->AddComponent<farm::TossUIBehaviour>();
    toss->m_Data = farm::TossUIBehaviour::Data{true, "e5"};
    for (std::uint64_t id : {1, 2, 3, 4}) www->QueuePlant("agro_wheat", id);
    EndSwipe();
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_EQ(Field(SentUrls()[0], "time_shift"), "0,0,0,0");
    EXPECT_EQ(Field(SentUrls()[0], "toss"), "e5");
}

// Flagged and unflagged field harvests can't share a request, since the flag applies to the whole
// batch. Ids 1 and 3 are flagged and 2 is not, so "s2" goes first and "s1,s3" follows. Trees mark
// the same case with another field name, "collect_by_level".
TEST_F(SwipeTest, HarvestsRipenedByALevelUpAreSentApartWithTheirFlag) {
    www->Collect_Field(1, {}, nullptr, true);
    www->Collect_Field(2, {}, nullptr, false);
    www->Collect_Field(3, {}, nullptr, true);
    www->Collect_Tree(6, {}, nullptr, true);
    www->Collect_Tree(7, {}, nullptr, true);
    EndSwipe();
    const auto urls = SentUrls();
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_EQ(Field(urls[0], "ids"), "s2");
    EXPECT_EQ(Field(urls[0], "unwithered_by_lvl"), "<absent>");
    EXPECT_EQ(Field(urls[1], "ids"), "s1,s3");
    EXPECT_EQ(Field(urls[1], "unwithered_by_lvl"), "1");
    EXPECT_EQ(Field(urls[2], "url_path"), "Treebatch/work");
    EXPECT_EQ(Field(urls[2], "ids"), "s6,s7");
    EXPECT_EQ(Field(urls[2], "collect_by_level"), "1");
}

// Help data belongs to one piece of work, so a helped call can't wait in the shared list. It first
// flushes what was queued before it: ids 1 and 2 leave together, then 3 leaves alone with its help
// fields. No swipe is ended before the four requests are counted.
TEST_F(SwipeTest, HelpedWorkGoesOutAtOnceAfterWhatWasQueuedWithoutHelp) {
    farm::HelpData help;
    help.key = "k9";
    help.userData.m_UID = "friend1";
    www->Collect_Field(1, {}, nullptr, false);
    www->Collect_Field(2, {}, nullptr, false);
    www->Collect_Field(3, {}, &help, false);
    www->SpeedUp_Tree(4, nullptr);
    www->SpeedUp_Tree(5, &help);
    const auto urls = SentUrls();
    ASSERT_EQ(urls.size(), 4u);
    EXPECT_EQ(Field(urls[0], "ids"), "s1,s2");
    EXPECT_EQ(Field(urls[0], "use_friend_help"), "<absent>");
    EXPECT_EQ(QueryFields(urls[1]).size(), 12u);  // six own fields, five signing fields and the hash
    const auto helped = QueryFields(urls[1]);
    // Positions 0 and 1 hold "uid" and "url_path", so the command's own list begins at index 2 and
    // the help fields follow it.
    EXPECT_EQ(helped[2], (std::pair<std::string, std::string>{"ids", "s3"}));
    EXPECT_EQ(helped[3], (std::pair<std::string, std::string>{"use_friend_help", "1"}));
    EXPECT_EQ(helped[4], (std::pair<std::string, std::string>{"friend_id", "friend1"}));
    EXPECT_EQ(helped[5], (std::pair<std::string, std::string>{"object_id", "k9"}));
    EXPECT_EQ(Field(urls[2], "ids"), "s4");
    EXPECT_EQ(Field(urls[2], "use_friend_help"), "<absent>");
    EXPECT_EQ(Field(urls[3], "ids"), "s5");
    EXPECT_EQ(Field(urls[3], "use_friend_help"), "1");
    http.ClearRequests();
    EndSwipe();
    EXPECT_TRUE(http.Requests().empty());
}

// While visiting, even work without help data goes out at once: two calls give two requests with
// no swipe ended.
TEST_F(SwipeTest, WhileVisitingEveryBatchGoesToTheFriendHelpCommand) {
    WWWManager::core.visiting = [] { return true; };
    WWWManager::core.visitingUid = [] { return std::string("host42"); };
    farm::HelpData help;
    help.key = "k1";
    help.userData.m_UID = "helper7";
    www->Fertilize_Field(1, nullptr);
    www->Fertilize_Field(2, &help);
    ASSERT_EQ(http.Requests().size(), 2u);
    const auto fields = QueryFields(SentUrls()[1]);
    using P = std::pair<std::string, std::string>;
    // "friend_id" appears twice, first for the visited host and then for the helper. The fields
    // are compared as an ordered list because a lookup by name could not tell the two apart.
    EXPECT_EQ(std::vector<P>(fields.begin(), fields.begin() + 7),
              (std::vector<P>{{"uid", "1234567890"},
                              {"url_path", "Guest/save_friend_help"},
                              {"object_ids", "s2"},
                              {"friend_id", "host42"},
                              {"use_friend_help", "1"},
                              {"friend_id", "helper7"},
                              {"object_id", "k1"}}));
}

TEST_F(SwipeTest, IconsAreHeldUntilTheirBatchsReplyAndWaitWhenTheirHarvestHadNoId) {
    http.ClearRules();
    // The three-frame delay outlasts the two frames of EndSwipe, so the icons can be checked while
    // the request is still unanswered. The five frames run later are enough for the reply.
    http.AddRule(ScriptedHttpRule::Reply("*", "{}").DelayFrames(3));
    const auto noIdIcons = Icons(1);
    const auto icons = Icons(2);
    www->Collect_Field(99, noIdIcons, nullptr, false);  // no server id: no id, icon kept
    EndSwipe();
    EXPECT_TRUE(http.Requests().empty());
    EXPECT_FALSE(noIdIcons[0]->endMove);
    www->Collect_Field(1, icons, nullptr, false);
    EXPECT_FALSE(icons[0]->endMove);
    EndSwipe();
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_EQ(Field(SentUrls()[0], "ids"), "s1");
    EXPECT_FALSE(icons[1]->endMove);
    Frame(5);
    EXPECT_TRUE(icons[0]->endMove);
    EXPECT_TRUE(icons[1]->endMove);
    // The icon from the harvest without an id was held over and joined the next field batch, so
    // the reply to "s1" releases it as well.
    EXPECT_TRUE(noIdIcons[0]->endMove);
}

TEST_F(SwipeTest, PlantingReplyIsCheckedForItsPlots) {
    struct Case {
        const char* body;
        std::vector<Code> reported;
    };
    // A plot object is enough without a status, while a true status without a plot counts as
    // Server_False. The body cut short is reported as Parse twice, so the expected list holds two
    // entries.
    for (const Case& c : {Case{R"({"plot":{}})", {}}, Case{R"({"status":true})", {Code::Server_False}},
                          Case{"{\"plot\":", {Code::Parse, Code::Parse}}}) {
        http.ClearRules();
        http.AddRule(ScriptedHttpRule::Reply("*", c.body));
        ui->errorReports.clear();
        www->QueuePlant("agro_wheat", 1);
        EndSwipe();
        EXPECT_EQ(Errors(), c.reported) << c.body;
    }
}

}  // namespace
