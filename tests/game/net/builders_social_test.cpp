// Friends and co-op commands: every builder as one row of the harness; the friends load without
// friends, the search form's optional fields, and typed texts reaching the server unchanged.

#include "builders_harness.h"
#include "game/records/records.h"
#include "game/social/coop_house_behaviour.h"

namespace {

using farm::CoopHouseBehaviour;

// Table-driven checks of the social commands: each row pairs one call on the server client with
// the query, form and handling flags that call must produce, and the harness runs it and compares.
// The co-op search also reads a static language list, so the fixture fills that list before each
// test and empties it afterwards. The last two tests use no rows. They call the client directly
// because they look at callback timing and at the raw encoded urls.
class SocialBuildersTest : public BuilderTest {
protected:
    // The base fixture is built first, then the list. The order of the entries matters: ENGLISH
    // stands first, and the search treats the first entry as the default it need not send, while
    // GERMAN stands for every other language. The commands take and send the first half of a pair
    // ("GERMAN"), not the second ("LANG_DE").
    void SetUp() override {
        BuilderTest::SetUp();
        CoopHouseBehaviour::languageList = {{"ENGLISH", "LANG_EN"}, {"GERMAN", "LANG_DE"}};
    }
    // The list is static and outlives the fixture, so leaving it filled would let a later test in
    // the same process depend on these two languages. It is undone in the reverse order of SetUp.
    void TearDown() override {
        CoopHouseBehaviour::languageList.clear();
        BuilderTest::TearDown();
    }
};

farm::HelpData Help() {
    farm::HelpData help;
    help.server_id = "tree_apple_4";
    help.key = "help77";
    help.userData.m_UID = "friend9";
    return help;
}

// A member that a row leaves out keeps its default, so a row states only what is special about its
// command. Here the commands that take a.action expect Handling::Caller, and those without a
// callback leave the handling at its default. The invite row differs from its neighbours: it names
// the player in "request_ids" with type "neighbor", while accept, decline and remove use "user_id"
// with type "community".
TEST_F(SocialBuildersTest, FriendsCommunityMailHelpAndLeaderboard) {
    CheckAll({
        {.name = "friends load posts both lists",
         .call =
             [](BuilderArgs& a) {
                 // Each list becomes one form field joined with commas: {"u1", "u2"} gives
                 // "u1,u2", and the single "f1" gives "f1" with no comma after it. The lists have
                 // different lengths and contents, so swapped arguments would show up.
                 a.www.LoadNeighbors({"u1", "u2"}, {"f1"}, a.action);
             },
         .query = {{"url_path", "Top/show"}},
         .form = Fields{{"friends", "u1,u2"}, {"fb_friends", "f1"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "community",
         .call = [](BuilderArgs& a) { a.www.LoadCommunity(a.action); },
         .query = {{"url_path", "Community/list"}},
         .handling = Handling::Caller},
        {.name = "find by code",
         .call = [](BuilderArgs& a) { a.www.FindUser("12345abcde", a.action); },
         .query = {{"url_path", "Community/search"}, {"code", "12345abcde"}},
         .handling = Handling::Caller},
        {.name = "invite",
         .call = [](BuilderArgs& a) { a.www.SendInvite("u5"); },
         .query = {{"url_path", "Community/request"}, {"type", "neighbor"}, {"request_ids", "u5"}}},
        {.name = "accept",
         .call = [](BuilderArgs& a) { a.www.AcceptInvite("u5"); },
         .query = {{"url_path", "Community/accept"}, {"user_id", "u5"}, {"type", "community"}}},
        {.name = "decline",
         .call = [](BuilderArgs& a) { a.www.DeclineInvite("u5"); },
         .query = {{"url_path", "Community/decline"}, {"user_id", "u5"}, {"type", "community"}}},
        {.name = "remove neighbour",
         .call = [](BuilderArgs& a) { a.www.RemoveNeighbor("u5"); },
         .query = {{"url_path", "Community/remove"}, {"user_id", "u5"}, {"type", "community"}}},
        {.name = "mail",
         .call = [](BuilderArgs& a) { a.www.LoadMail(a.action); },
         .query = {{"url_path", "Material/feed"}},
         .handling = Handling::Caller},
        {.name = "remove a friend's help",
         .call = [](BuilderArgs& a) { a.www.Cancel_Help(Help()); },
         .query = {{"url_path", "Guest/remove_help"},
                   {"friend_id", "friend9"},
                   {"id", "tree_apple_4"},
                   {"object_id", "help77"}}},
        {.name = "leaderboard",
         .call = [](BuilderArgs& a) { a.www.LoadLeaderboard(a.action); },
         .query = {{"url_path", "Leaderboard/get/"}},
         .handling = Handling::Caller},
    });
}

// The co-op id does not have the same key everywhere: kick, join, leave and remove send it as
// "id", the other commands that carry one as "coop_id". Joining, accepting an invitation,
// accepting a join request and both chat sends also set ignoreError. Kick takes a role argument
// like promote does, but "member" must not appear in its query. Change a key here only together
// with what the server reads.
TEST_F(SocialBuildersTest, CoopCommands) {
    CheckAll({
        {.name = "co-op load",
         .call = [](BuilderArgs& a) { a.www.LoadCoop(a.action); },
         .query = {{"url_path", "Coop/get"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "unlock with rubies sends no by_ruby",
         .call = [](BuilderArgs& a) { a.www.Unlock_CoopHouse(true); },
         .query = {{"url_path", "Coop/unlock"}}},
        {.name = "create: the texts travel in the form",
         .call =
             [](BuilderArgs& a) {
                 // Name, description, type, language, logo and level go into the form in argument
                 // order, with the number 12 sent as the text "12". The query holds nothing but
                 // the path. This is the only row in the table that expects handle2.
                 a.www.Coop_Create("Green", "We farm", "open", "GERMAN", "logo3", 12, a.action);
             },
         .query = {{"url_path", "Coop/create"}},
         .form = Fields{{"name", "Green"},
                        {"description", "We farm"},
                        {"type", "open"},
                        {"lang", "GERMAN"},
                        {"logo_id", "logo3"},
                        {"level", "12"}},
         .handle2 = true,
         .handling = Handling::Caller},
        {.name = "edit sends the id in the query and in the form",
         .call =
             [](BuilderArgs& a) {
                 // Takes the arguments of create with the id in front. The id 31 must turn up
                 // twice, in the query and as the first form field; the other six form fields
                 // match those of create.
                 a.www.Coop_SaveNewInfo(31, "Green", "We farm", "open", "GERMAN", "logo3", 12, a.action);
             },
         .query = {{"coop_id", "31"}, {"url_path", "Coop/update"}},
         .form = Fields{{"coop_id", "31"},
                        {"name", "Green"},
                        {"description", "We farm"},
                        {"type", "open"},
                        {"lang", "GERMAN"},
                        {"logo_id", "logo3"},
                        {"level", "12"}},
         .handling = Handling::Caller},
        {.name = "co-op detail",
         .call = [](BuilderArgs& a) { a.www.Coop_GetData("31", a.action); },
         .query = {{"coop_id", "31"}, {"url_path", "Coop/get_info"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "co-op list",
         .call = [](BuilderArgs& a) { a.www.Coop_List(a.action); },
         .query = {{"url_path", "Coop/list"}},
         .handling = Handling::Caller},
        {.name = "promote sends the role",
         .call = [](BuilderArgs& a) { a.www.Coop_Promote(31, "u5", "deputy", a.action); },
         .query = {{"coop_id", "31"}, {"member_id", "u5"}, {"role", "deputy"}, {"url_path", "Coop/promote"}},
         .handling = Handling::Caller},
        {.name = "kick sends no role",
         .call = [](BuilderArgs& a) { a.www.Coop_Kick(31, "u5", "member", a.action); },
         .query = {{"id", "31"}, {"member_id", "u5"}, {"url_path", "Coop/discard"}},
         .handling = Handling::Caller},
        {.name = "join",
         .call = [](BuilderArgs& a) { a.www.Coop_JoinToCoop(31, a.action); },
         .query = {{"id", "31"}, {"url_path", "Coop/join"}},
         .ignoreError = true,
         .handling = Handling::Caller},
        {.name = "leave",
         .call = [](BuilderArgs& a) { a.www.Coop_LeaveCoop(31, a.action); },
         .query = {{"id", "31"}, {"url_path", "Coop/leave"}},
         .handling = Handling::Caller},
        {.name = "remove co-op",
         .call = [](BuilderArgs& a) { a.www.Coop_RemoveCoop(31, a.action); },
         .query = {{"id", "31"}, {"url_path", "Coop/remove"}},
         .handling = Handling::Caller},
        {.name = "accept invitation",
         .call = [](BuilderArgs& a) { a.www.Coop_AcceptInvite(31, a.action); },
         .query = {{"coop_id", "31"}, {"url_path", "Coop/invite_accept"}},
         .ignoreError = true,
         .handling = Handling::Caller},
        {.name = "decline invitation",
         .call = [](BuilderArgs& a) { a.www.Coop_DeclineInvite(31, a.action); },
         .query = {{"coop_id", "31"}, {"url_path", "Coop/invite_discard"}},
         .handling = Handling::Caller},
        {.name = "invite a player",
         .call = [](BuilderArgs& a) { a.www.Coop_SendInvite(31, "u5", a.action); },
         .query = {{"coop_id", "31"}, {"member_id", "u5"}, {"url_path", "Coop/invite"}},
         .handling = Handling::Caller},
        {.name = "accept a join request",
         .call = [](BuilderArgs& a) { a.www.Coop_AcceptRequestToJoin(31, "u5", a.action); },
         .query = {{"coop_id", "31"}, {"member_id", "u5"}, {"url_path", "Coop/join_accept"}},
         .ignoreError = true,
         .handling = Handling::Caller},
        {.name = "decline a join request",
         .call = [](BuilderArgs& a) { a.www.Coop_DeclineRequestToJoin(31, "u5", a.action); },
         .query = {{"coop_id", "31"}, {"member_id", "u5"}, {"url_path", "Coop/join_discard"}},
         .handling = Handling::Caller},
        {.name = "goods request",
         .call =
             [](BuilderArgs& a) {
                 // One Item argument is split over two fields: ("agro_wheat", 10) gives
                 // res_name=agro_wheat and res_count=10. The 1 after it is sent as speedup=1, and
                 // since it differs from the count, a mix-up of the two numbers would fail the
                 // row.
                 a.www.Coop_RequestCreate(31, farm::records::Item("agro_wheat", 10), 1, a.action);
             },
         .query = {{"coop_id", "31"},
                   {"res_name", "agro_wheat"},
                   {"res_count", "10"},
                   {"speedup", "1"},
                   {"url_path", "Coop/request_create"}},
         .handling = Handling::Caller},
        {.name = "donation",
         .call = [](BuilderArgs& a) { a.www.Coop_RequestDonate(31, "u5", "agro_wheat", a.action); },
         .query = {{"coop_id", "31"},
                   {"to", "u5"},
                   {"res_name", "agro_wheat"},
                   {"url_path", "Coop/request_donate"}},
         .handling = Handling::Caller},
        {.name = "collect donations",
         .call = [](BuilderArgs& a) { a.www.Coop_RequestCollect(31, a.action); },
         .query = {{"coop_id", "31"}, {"url_path", "Coop/request_collect"}},
         .handling = Handling::Caller},
        {.name = "chat history",
         .call = [](BuilderArgs& a) { a.www.LoadLastChatMessages(a.action); },
         .query = {{"url_path", "Coop/chat_get"}},
         .handling = Handling::Caller},
        {.name = "chat message before the path, reply not read",
         .call = [](BuilderArgs& a) { a.www.SendChatMessages("hello", false); },
         .query = {{"message", "hello"}, {"url_path", "Coop/chat_send"}},
         .ignoreError = true,
         .handling = Handling::None},
        {.name = "command message",
         .call = [](BuilderArgs& a) { a.www.SendChatMessages("join", true); },
         .query = {{"message", "join"}, {"url_path", "Coop/chat_send"}, {"system", "1"}},
         .ignoreError = true,
         .handling = Handling::None},
    });
}

// The rules for the optional fields: a simple search sends the query text alone; an advanced one
// adds min_level and has_neighbors; the language is added unless it is the first one listed;
// neighbors_list is added only when the neighbours switch is on.
TEST_F(SocialBuildersTest, CoopSearchFormFields) {
    // Builds the call of a row from the three switches that vary. The inner lambda runs after
    // search has returned, so it captures by value; copying the language pointer is enough because
    // the rows pass string literals.
    const auto search = [](bool advanced, const char* language, bool neighbors) {
        return [=](BuilderArgs& a) {
            // Level 8 and both neighbours are passed in every case, even where the expected form
            // lacks them. A missing field therefore proves that the switch left it out, not that
            // there was no data to send.
            a.www.Coop_Search("Green", advanced, language, 8, neighbors, {"u1", "u2"}, a.action);
        };
    };
    // The simple row passes GERMAN and true although neither is sent: in an advanced search both
    // would add fields, as the third row shows. ENGLISH is the first entry, so the second row
    // expects no language, and its false switch gives has_neighbors=0 with no list.
    CheckAll({
        {.name = "simple search posts the query alone",
         .call = search(false, "GERMAN", true),
         .query = {{"url_path", "Coop/search"}},
         .form = Fields{{"query", "Green"}},
         .handling = Handling::Caller},
        {.name = "advanced search in the first listed language, without neighbours",
         .call = search(true, "ENGLISH", false),
         .query = {{"url_path", "Coop/search"}},
         .form = Fields{{"query", "Green"}, {"min_level", "8"}, {"has_neighbors", "0"}},
         .handling = Handling::Caller},
        {.name = "advanced search in another language, with neighbours",
         .call = search(true, "GERMAN", true),
         .query = {{"url_path", "Coop/search"}},
         .form = Fields{{"query", "Green"},
                        {"min_level", "8"},
                        {"language", "GERMAN"},
                        {"has_neighbors", "1"},
                        {"neighbors_list", "u1,u2"}},
         .handling = Handling::Caller},
    });
    // Without a language list there is no default to leave out: the language is sent.
    CoopHouseBehaviour::languageList.clear();
    // Uses the arguments of the second row above, so the added "language" field is the one
    // difference the empty list makes. It has to run after the table, because with the list
    // cleared that second row would expect the language as well.
    Check(
        {.name = "advanced search without a language list",
         .call = search(true, "ENGLISH", false),
         .query = {{"url_path", "Coop/search"}},
         .form =
             Fields{{"query", "Green"}, {"min_level", "8"}, {"language", "ENGLISH"}, {"has_neighbors", "0"}},
         .handling = Handling::Caller});
}

// With both lists empty there is nothing to ask the server, yet the caller still waits for its
// callback. A start-up chain built on this load would stall if the callback were skipped.
TEST_F(SocialBuildersTest, FriendsLoadWithoutFriendsCallsBackAtOnceWithNoTree) {
    int calls = 0;
    bool none = false;
    www->LoadNeighbors({}, {}, [&](const engine::JsonNode& reply) {
        ++calls;
        none = reply.IsNone();
    });
    // No frame runs between the load and these checks, so the callback has to come from inside
    // LoadNeighbors itself, exactly once and with a node that holds nothing.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(none);
    EXPECT_TRUE(http.Requests().empty());
}

TEST_F(SocialBuildersTest, TypedTextsReachTheServerAsTyped) {
    // Separators, a space, a percent sign and non-ASCII letters stay inside their field: the
    // query carries them encoded and the server decodes the text that was typed.
    const std::string typed = "hi & bye=ok 100% #1 Grüße";
    // A catch-all rule answers whatever is sent with an empty object, as only the urls matter
    // here.
    http.AddRule(engine::ScriptedHttpRule::Reply("*", "{}"));
    www->SendChatMessages(typed, false);
    // A null callback will do, because the test reads the recorded request and runs no frames to
    // deliver a reply.
    www->FindUser(typed, nullptr);
    // Stops the test here if a request is missing, since the checks below index entries 0 and 1.
    ASSERT_EQ(http.Requests().size(), 2u);
    for (const auto& request : http.Requests()) {
        // Takes what follows the first '?'. In a url without one, find returns npos, and npos + 1
        // wraps around to 0, so the whole url would be examined.
        const std::string query = request.url.substr(request.url.find('?') + 1);
        // The typed text contains both characters, so finding either one raw means it was not
        // encoded. A raw '#' would start the url's fragment and cut off the rest of the query.
        EXPECT_EQ(query.find(' '), std::string::npos) << query;
        EXPECT_EQ(query.find('#'), std::string::npos) << query;
    }
    // Field gives back the decoded value, so equality covers the whole round trip, including '%'
    // and the multi-byte letters.
    EXPECT_EQ(Field(http.Requests()[0].url, "message"), typed);
    EXPECT_EQ(Field(http.Requests()[1].url, "code"), typed);
    // Nothing leaks into a field of its own.
    EXPECT_EQ(Field(http.Requests()[0].url, " bye"), "<absent>");
}

}  // namespace
