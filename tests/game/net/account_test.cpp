// The identity and the start-up and account commands.

#include "net_fixture.h"

namespace {

using engine::ScriptedHttpRule;
using farm::WWWManager;
using Code = farm::UIManager::ErrorCode;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The command's own fields: the query without the signing fields.
Pairs OwnFields(const std::string& url) {
    // Sends commands through the manager to a scripted HTTP layer, then inspects the recorded
    // requests and who received the reply. A query is cut at request_id, so the comparison covers
    // a command's own fields in the order they were sent. The first test runs a table of commands
    // over one catch-all reply; the others drive LoadUID with a stored identity, half of one, and
    // faulty replies. Replies that come over HTTP are checked after some frames have run.
    Pairs out;
    for (auto& f : QueryFields(url)) {
        // Everything from request_id on is left out; a query without that field is returned whole.
        if (f.first == "request_id") break;
        out.push_back(f);
    }
    return out;
}

class AccountTest : public NetTest {};

TEST_F(AccountTest, StartUpAndAccountCommandsCarryTheirFieldsAndKinds) {
    // Says where the reply must end up: in the callback of the command, nowhere, or in the shared
    // updateProfile hook.
    enum class Reply { Caller, None, Dispatcher };
    struct Case {
        const char* name;
        // Commands that take no callback ignore the one passed here, so their count of calls must
        // stay 0.
        std::function<void(WWWManager&, WWWManager::ReplyCallback)> send;
        Pairs fields;
        bool retrying;
        bool post;
        Reply reply;
    };
    const std::string uid = "1234567890";
    WWWManager::core.userInfoJson = [] { return std::string(R"({"farm_name":"A & B"})"); };
    const std::vector<Case> cases = {
        {"CheckUser",
         [](WWWManager& w, auto cb) { w.CheckUser("other", cb); },
         {{"uid", "other"}, {"start", "1"}},
         true,
         false,
         Reply::Caller},
        {"RegisterUser",
         [](WWWManager& w, auto cb) { w.RegisterUser(cb); },
         {{"uid", uid}, {"register", "1"}},
         false,
         false,
         Reply::Caller},
        {"LoadConfig",
         [](WWWManager& w, auto cb) { w.LoadConfig(cb); },
         {{"uid", uid}, {"url_path", "Settings/get"}},
         true,
         false,
         Reply::Caller},
        {"LoadLocalization",
         [](WWWManager& w, auto cb) { w.LoadLocalization(cb); },
         {{"uid", uid}, {"url_path", "Settings/locale"}},
         true,
         false,
         Reply::Caller},
        {"LoadData",
         [](WWWManager& w, auto cb) { w.LoadData(cb); },
         {{"uid", uid}},
         true,
         false,
         Reply::Caller},
        {"LoadInfo",
         [](WWWManager& w, auto cb) { w.LoadInfo(cb); },
         {{"uid", uid}, {"url_path", "Shop/get"}},
         true,
         false,
         Reply::Caller},
        {"LoadInventory",
         [](WWWManager& w, auto cb) { w.LoadInventory(cb); },
         {{"uid", uid}, {"url_path", "Sklad/get_sklad"}},
         true,
         false,
         Reply::Caller},
        {"LoadQuests",
         [](WWWManager& w, auto cb) { w.LoadQuests(cb); },
         {{"uid", uid}, {"url_path", "Tasks/get_data"}},
         true,
         false,
         Reply::Caller},
        {"LoadAchievements",
         [](WWWManager& w, auto cb) { w.LoadAchievements(cb); },
         {{"uid", uid}, {"url_path", "Achievement/get"}},
         true,
         false,
         Reply::Caller},
        {"SendUser",
         [](WWWManager& w, auto) { w.SendUser(); },
         {{"uid", uid}, {"save_settings", "1"}},
         false,
         true,
         Reply::None},
        {"SendNotifySettings",
         [](WWWManager& w, auto) { w.SendNotifySettings("1,0,1"); },
         {{"uid", uid}, {"save_notify_settings", "1"}, {"notify_settings", "1,0,1"}},
         false,
         false,
         Reply::None},
        {"LinkFB",
         [](WWWManager& w, auto cb) { w.LinkFB("fb9", cb); },
         {{"uid", uid}, {"save_facebook_uid", "1"}, {"fbuid", "fb9"}},
         false,
         false,
         Reply::Caller},
        {"LinkGS",
         [](WWWManager& w, auto cb) { w.LinkGS("g7", cb); },
         {{"uid", uid}, {"save_gpgs_uid", "1"}, {"gpgsuid", "g7"}},
         false,
         false,
         Reply::Caller},
        {"LinkPN",
         [](WWWManager& w, auto) { w.LinkPN("tok"); },
         {{"uid", uid}, {"save_firebase_token", "1"}, {"token", "tok"}},
         false,
         false,
         Reply::None},
        {"ApplyDeepLink",
         [](WWWManager& w, auto cb) { w.ApplyDeepLink("farm://x?a=1&b=2", cb); },
         {{"uid", uid}, {"apply_deep_link", "1"}, {"deep_link", "farm://x?a=1&b=2"}},
         false,
         false,
         Reply::Caller},
        {"GetProfile",
         [](WWWManager& w, auto) { w.GetProfile(); },
         {{"uid", uid}, {"get_user_box", "1"}},
         false,
         false,
         Reply::Dispatcher},
    };
    int profileUpdates = 0;
    // Replaces the profile hook with a counter, which shows that only GetProfile's reply goes
    // there.
    WWWManager::core.updateProfile = [&](const engine::JsonNode&) { ++profileUpdates; };
    http.AddRule(ScriptedHttpRule::Reply("*", R"({"ok":1})"));
    for (const Case& c : cases) {
        // The recorder keeps earlier requests, so it is emptied for each row; the rule stays and
        // answers every command.
        http.ClearRequests();
        // The request counter and the profile count run on from row to row, so each row checks
        // only how far they moved during its own command.
        const int counter = www->completedRequestCounter;
        const int before = profileUpdates;
        int calls = 0;
        c.send(*www, [&](const engine::JsonNode& r) {
            ++calls;
            EXPECT_EQ(r["ok"].AsInt(), 1);
        });
        Frame(3);
        // A fatal check, because the lines below read the first request.
        ASSERT_EQ(http.Requests().size(), 1u) << c.name;
        const engine::HttpRequest& sent = http.Requests()[0];
        // The deep link holds a question mark, equals signs and an ampersand, yet must come back
        // as one field. An unescaped link would split at the ampersand and add a field named b.
        EXPECT_EQ(OwnFields(sent.url), c.fields) << c.name;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // address begins with the prefix.
        EXPECT_EQ(sent.url.rfind(std::string(BASE) + "over_http.php?", 0), 0u) << c.name;
        // Only the commands marked as retrying move this counter, and by exactly one for a
        // completed request.
        EXPECT_EQ(www->completedRequestCounter - counter, c.retrying ? 1 : 0) << c.name;
        EXPECT_EQ(sent.method == engine::HttpMethod::Post, c.post) << c.name;
        EXPECT_EQ(calls, c.reply == Reply::Caller ? 1 : 0) << c.name;
        EXPECT_EQ(profileUpdates - before, c.reply == Reply::Dispatcher ? 1 : 0) << c.name;
    }
    // The client-state record travels in the form, not in the signed query.
    http.ClearRequests();
    // No frame runs before the check: the request is recorded as soon as it is sent.
    www->SendUser();
    ASSERT_EQ(http.Requests().at(0).form.size(), 1u);
    EXPECT_EQ(http.Requests()[0].form[0],
              (std::pair<std::string, std::string>{"settings", R"({"farm_name":"A & B"})"}));
}

TEST_F(AccountTest, StoredIdentityIsUsedWithoutARequestAndCallsBackAtOnce) {
    auto& store = engine::DeviceStore::Current();
    store.SetString("key_uid", "555");
    store.SetString("key_uhash", "hash555");
    // The manager's own id is emptied first, so the 555 found afterwards can only have come from
    // the device store.
    www->myUID.clear();
    int calls = 0;
    www->LoadUID([&] { ++calls; });
    // The callback has already run when LoadUID returns, without any frame in between.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(www->myUID, "555");
    EXPECT_EQ(farm::WWWManagerTestAccess::UHash(*www), "hash555");
    EXPECT_TRUE(http.Requests().empty());
}

TEST_F(AccountTest, HalfAStoredIdentityFetchesANewOneAndOverwritesBothKeys) {
    auto& store = engine::DeviceStore::Current();
    // Only the id is stored, not its hash. Half an identity counts as none, so a request must go
    // out and both keys must be written.
    store.SetString("key_uid", "old");
    http.AddRule(ScriptedHttpRule::Reply("*uid.php*", R"({"uid":"777","uhash":"h777"})"));
    int calls = 0;
    www->LoadUID([&] { ++calls; }, std::string("gp 1"));
    // Nothing has been called yet: with a request under way, the callback waits for the reply.
    EXPECT_EQ(calls, 0);
    Frame(3);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(http.Requests().size(), 1u);
    // The optional id goes into the query escaped, so the space in "gp 1" becomes %20.
    EXPECT_EQ(http.Requests()[0].url, std::string(BASE) + "uid.php?gpgsuid=gp%201");
    EXPECT_EQ(store.GetString("key_uid"), "777");
    EXPECT_EQ(store.GetString("key_uhash"), "h777");
    EXPECT_EQ(www->myUID, "777");
}

TEST_F(AccountTest, IdentityReplyWithoutBothHalvesIsReportedAndStopsTheStartUp) {
    struct Case {
        const char* body;
        std::vector<Code> reported;
    };
    // An explicit false status and JSON that breaks off each have their own code; a missing half,
    // an empty body and an error field all give Server_Error.
    for (const Case& c :
         {Case{R"({"uid":"1"})", {Code::Server_Error}}, Case{R"({"uhash":"h"})", {Code::Server_Error}},
          Case{"", {Code::Server_Error}}, Case{R"({"status":false})", {Code::Server_False}},
          Case{R"({"error":"busy"})", {Code::Server_Error}}, Case{"{\"uid\":", {Code::Parse}}}) {
        // The previous body's rule matches every address, so it is removed to leave the new one as
        // the only answer.
        http.ClearRules();
        http.AddRule(ScriptedHttpRule::Reply("*", c.body));
        ui->errorReports.clear();
        // Without stored keys LoadUID has to ask the server, so each body really gets handled.
        engine::DeviceStore::Current().DeleteAll();
        int calls = 0;
        www->LoadUID([&] { ++calls; });
        Frame(3);
        // The callback is what lets the start-up go on, so it must not run without a complete
        // identity.
        EXPECT_EQ(calls, 0) << c.body;
        EXPECT_EQ(Errors(), c.reported) << c.body;
        // The first body does carry an id, but it must not be stored without its hash.
        EXPECT_FALSE(engine::DeviceStore::Current().HasKey("key_uid")) << c.body;
    }
}

}  // namespace
