/*
 * Makes the call of one table row against a scripted transport and compares the request sent and
 * the callbacks reached with what the row states. SetUp installs hooks in farm::WWWManager::core,
 * Run resets the shared recorders and makes the call, and Check calls Run with a different
 * scripted answer for each stage, advances frames and then reads the recorders. Run wipes the
 * request list, actionLog, taskUpdates and errorReports, so the results of one stage must be read
 * before the next begins.
 */
#include "builders_harness.h"

#include <algorithm>

namespace {

using engine::ScriptedHttpRule;
using Code = farm::UIManager::ErrorCode;

// The Events entry is what makes CallbackBase visible here. A row with its own reply that expects
// CallbackBase needs such an entry too, because an empty taskUpdates counts as "did not run".
constexpr const char* REPLY_WITH_QUEST_UPDATE =
    R"({"status":true,"Events":[{"quest_id":7,"task_id":"t1","current_progress":3}]})";
// The fields every signed query ends with.
const std::vector<std::string> SIGNATURE_FIELDS = {"request_id", "uhash",   "lang",
                                                   "platform",   "version", "hash"};

std::string HandlingName(Handling h) {
    switch (h) {
        case Handling::Caller:
            return "caller";
        case Handling::Base:
            return "base";
        case Handling::ActionThenBase:
            return "action then base";
        case Handling::BaseThenAction:
            return "base then action";
        case Handling::None:
            return "none";
    }
    return "?";
}

}  // namespace

void BuilderTest::SetUp() {
    NetTest::SetUp();
    quests = engine::GameObject::Create("quests")->AddComponent<farm::QuestsManager>();
    for (int i = 0; i < 2; ++i)
        icons.emplace_back(engine::GameObject::Create("icon")->AddComponent<farm::MovingObjectBehaviour>());
    farm::WWWManager::core.retrySettings = [] { return farm::WWWManager::RetrySettings{RELOAD_TIMES, 1}; };
    farm::WWWManager::core.visiting = [this] { return visiting; };
    farm::WWWManager::core.visitingUid = [] { return std::string(VISITED_UID); };
}

void BuilderTest::Run(const BuilderCase& c, ScriptedHttpRule rule) {
    http.ClearRules();
    http.ClearRequests();
    ui->errorReports.clear();
    quests->taskUpdates.clear();
    actionLog.clear();
    syncCount = 0;
    // Starting from true means that a false seen right after the call was set by the builder.
    for (const auto& icon : icons) icon.Get()->endMove = true;
    www->map_id_server_id = {{PRODUCTION, "building_bakery_1"},
                             {ANIMAL, "animal_white_cow_3"},
                             {TREE, "tree_apple_4"},
                             {FISHING_SPOT, "fishing_spot_small_2"}};
    http.AddRule(std::move(rule));
    auto record = [this] {
        actionLog.push_back(quests->taskUpdates.empty() ? "action" : "action after base");
    };
    BuilderArgs args{*www, [record](const engine::JsonNode&) { record(); }, record, icons};
    // The visiting hook reads this member, so the flag covers the call itself and is off again
    // before the frames that follow.
    visiting = c.visiting;
    c.call(args);
    visiting = false;
}

void BuilderTest::Check(const BuilderCase& c) {
    SCOPED_TRACE(c.name);

    // 1. The request and the callbacks its reply reaches.
    Run(c, ScriptedHttpRule::Reply("*", c.reply.empty() ? std::string(REPLY_WITH_QUEST_UPDATE) : c.reply));
    // The first try is sent before the builder returns.
    ASSERT_EQ(http.Requests().size(), 1u);
    const engine::HttpRequest request = http.Requests()[0];
    EXPECT_EQ(request.url.rfind(farm::WWWManager::URL() + "?", 0), 0u) << request.url;
    EXPECT_EQ(request.method, c.form ? engine::HttpMethod::Post : engine::HttpMethod::Get);
    if (c.form) {
        EXPECT_EQ(request.form, *c.form);
    }

    Fields fields = QueryFields(request.url);
    // Guards the subtraction below, which would wrap on a short query. For uid, url_path and
    // slot_id the url has 3 + 6 = 9 fields: the last 6 go to tail and the first 3 stay to be
    // compared, order included.
    ASSERT_GE(fields.size(), 1 + SIGNATURE_FIELDS.size());
    std::vector<std::string> tail;
    for (std::size_t i = fields.size() - SIGNATURE_FIELDS.size(); i < fields.size(); ++i)
        tail.push_back(fields[i].first);
    EXPECT_EQ(tail, SIGNATURE_FIELDS);
    fields.resize(fields.size() - SIGNATURE_FIELDS.size());
    Fields expected{{"uid", c.uid.empty() ? www->myUID : c.uid}};
    expected.insert(expected.end(), c.query.begin(), c.query.end());
    EXPECT_EQ(fields, expected);

    for (const auto& icon : icons)
        EXPECT_EQ(icon.Get()->endMove, !c.holdsIcons) << "icon held before the reply";
    Frame(4);
    for (const auto& icon : icons) EXPECT_TRUE(icon.Get()->endMove) << "icon released after the reply";

    const bool baseRan = !quests->taskUpdates.empty();
    std::vector<std::string> expectedLog;
    bool expectedBase = true;
    switch (c.handling) {
        case Handling::Caller:
            expectedLog = {"action"};
            expectedBase = false;
            break;
        case Handling::Base:
            break;
        case Handling::ActionThenBase:
            expectedLog = {"action"};
            break;
        case Handling::BaseThenAction:
            expectedLog = {"action after base"};
            break;
        case Handling::None:
            expectedBase = false;
            break;
    }
    EXPECT_EQ(actionLog, expectedLog) << HandlingName(c.handling);
    EXPECT_EQ(baseRan, expectedBase) << HandlingName(c.handling);
    if (c.handling == Handling::None) {
        EXPECT_EQ(syncCount, 0) << "a reply without callback is not read";
    }
    EXPECT_TRUE(ui->errorReports.empty());

    // 2. The executor: every try fails to connect.
    Run(c, ScriptedHttpRule::Fail("*", "Couldn't connect to server"));
    Frame(50);
    // One send for a one-shot row, 2 + 1 = 3 for a retrying one.
    EXPECT_EQ(http.Requests().size(), c.exec == Exec::OneShot ? 1u : std::size_t{RELOAD_TIMES + 1})
        << (c.exec == Exec::OneShot ? "one-shot" : "retrying");
    const std::vector<Code> errors = Errors();
    if (c.ignoreError) {
        EXPECT_TRUE(errors.empty()) << "ignoreError";
    } else {
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0], Code::Internet);
        // Three failed tries must still give a single Internet report; other codes may follow it.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), Code::Internet), 1);
    }
    // An upper bound, because rows do not state whether the action runs after a failure.
    EXPECT_LE(actionLog.size(), 1u) << "a reply reaches the caller once";

    // 3. A reply marked 1 is reported by one-shot requests with isHandleResponse2 only.
    if (c.exec != Exec::OneShot) return;
    Run(c, ScriptedHttpRule::Reply("*", "\n1"));
    Frame(4);
    const std::vector<Code> marked = Errors();
    const bool reported = std::find(marked.begin(), marked.end(), Code::Server_1) != marked.end();
    // ignoreError wins: a row with both flags set expects no report.
    EXPECT_EQ(reported, c.handle2 && !c.ignoreError) << "isHandleResponse2";
}
