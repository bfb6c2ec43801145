// The local server's request handling driven directly (World::Handle), without sockets: every
// command name with an id behind it, a command that fails inside the server, the client state
// upload's number check, and the control endpoints behind their option.

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <boost/json.hpp>

#include "engine/crypto/md5.h"
#include "engine/http/url.h"
#include "sandbox/chat.h"
#include "sandbox/commands/command.h"
#include "sandbox/faults.h"
#include "sandbox/store.h"
#include "sandbox/world.h"

namespace {

namespace json = boost::json;
namespace fs = std::filesystem;

const fs::path SANDBOX_DIR = FARM_SANDBOX_DIR;

// Players this server has not issued: a device's own identity is adopted as a new player.
constexpr const char* ALICE = "1000000001";
constexpr const char* BOB = "1000000002";
constexpr const char* CAROL = "1000000003";
constexpr const char* UHASH = "0123456789abcdef0123456789abcdef";
// The refusal of a command that failed inside the server.
constexpr const char* COMMAND_FAILED = "the server could not apply this command";

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Dir = fs::temp_directory_path() / ("sandbox_world_test_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Dir);
        std::string error;
        auto config = sandbox::LoadConfigFile(SANDBOX_DIR / "sandbox.conf", &error);
        ASSERT_TRUE(config) << error;
        config->dataDir = m_Dir;
        m_Config = *config;
    }
    void TearDown() override {
        m_World.reset();
        fs::remove_all(m_Dir);
    }

    void Open(bool control) {
        m_World.reset();
        m_Config.control = control;
        m_World = std::make_unique<sandbox::World>(m_Config, m_Faults, m_Chat);
        std::string error;
        ASSERT_TRUE(m_World->Load(&error)) << error;
    }

    sandbox::Reply Send(const std::string& method, const std::string& target, const std::string& body = {},
                        const std::string& contentType = "application/x-www-form-urlencoded") {
        sandbox::Reply reply;
        EXPECT_NO_THROW(reply = m_World->Handle({method, target, contentType, body})) << target;
        return reply;
    }

    // A signed command of the player, as the client writes it; `form` is sent as a POST body.
    sandbox::Reply Command(const std::string& uid, const std::string& fields, const std::string& form = {}) {
        const std::string query = "uid=" + uid + (fields.empty() ? "" : "&" + fields) +
                                  "&request_id=" + std::to_string(++m_Requests) + "&uhash=" + UHASH +
                                  "&lang=ENGLISH&platform=android&version=119";
        const std::string target =
            "/over_http.php?" + query + "&hash=" + engine::Md5Hex(m_Config.salt + query);
        return Send(form.empty() ? "GET" : "POST", target, form);
    }

    // The reply's JSON object as the server writes it; a failure when the text is no JSON object.
    static json::object Written(const sandbox::Reply& reply) {
        const std::string text = reply.json ? json::serialize(*reply.json) : reply.body;
        boost::system::error_code ec;
        json::value value = json::parse(text, ec);
        if (ec || !value.is_object()) {
            ADD_FAILURE() << "no JSON object: " << text.substr(0, 200);
            return {};
        }
        return std::move(value.as_object());
    }

    // The player's farm load is served: HTTP 200 with the player's profile.
    void ExpectServed(const std::string& uid, const std::string& after) {
        const sandbox::Reply load = Command(uid, "");
        EXPECT_EQ(load.status, 200u) << "the farm of " << uid << " after " << after;
        EXPECT_TRUE(Written(load).contains("profile")) << "the farm of " << uid << " after " << after;
    }

    fs::path m_Dir;
    sandbox::Config m_Config;
    sandbox::FaultControl m_Faults;
    sandbox::ChatHub m_Chat;
    std::unique_ptr<sandbox::World> m_World;
    int m_Requests = 0;
};

TEST_F(WorldTest, EveryCommandNameWithAnIdBehindItIsAnsweredAndEveryoneIsServedAfter) {
    Open(false);
    ExpectServed(BOB, "the start");
    for (const std::string& name : sandbox::Commands().Names()) {
        const sandbox::Reply reply = Command(ALICE, "url_path=" + name + "/x");
        EXPECT_EQ(reply.status, 200u) << name;
        const json::object written = Written(reply);
        if (const json::value* status = written.if_contains("status"); status && *status == false) {
            const json::value* error = written.if_contains("error");
            EXPECT_TRUE(error && error->is_string() && !error->as_string().empty()) << name;
            // A refusal of the command, not of a fault inside the server.
            EXPECT_NE(error ? *error : json::value(), json::value(COMMAND_FAILED)) << name;
        }
        ExpectServed(BOB, name + "/x");
    }
    ExpectServed(ALICE, "every name");
}

TEST_F(WorldTest, ACommandThatFailsInsideTheServerIsRefusedAndRolledBack) {
    Open(false);
    ExpectServed(ALICE, "the start");
    ExpectServed(BOB, "the start");
    // Bob's record is damaged (its farm is no object): visiting him fails inside the server.
    {
        std::string error;
        std::unique_ptr<sandbox::Store> store = sandbox::Store::Open(m_Dir, &error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(store->Begin());
        std::optional<sandbox::PlayerRecord> bob = store->FindPlayer(BOB);
        ASSERT_TRUE(bob);
        bob->state = R"({"data": 5})";
        ASSERT_TRUE(store->SavePlayer(*bob) && store->Commit());
    }
    const json::object before = Written(Command(ALICE, "url_path=Sklad/get_sklad"));
    for (int twice = 0; twice < 2; ++twice) {
        const sandbox::Reply visit =
            Command(ALICE, std::string("url_path=Guest/visit_friend&friend_id=") + BOB);
        EXPECT_EQ(visit.status, 200u);
        const json::object written = Written(visit);
        EXPECT_EQ(written.if_contains("status") ? *written.if_contains("status") : json::value(), false);
        EXPECT_EQ(written.if_contains("error") ? *written.if_contains("error") : json::value(),
                  json::value(COMMAND_FAILED));
        // The next command of every player is served: the failed one left no transaction open.
        ExpectServed(CAROL, "a failed visit");
        ExpectServed(ALICE, "a failed visit");
    }
    EXPECT_EQ(Written(Command(ALICE, "url_path=Sklad/get_sklad")).at("items"), before.at("items"));
    EXPECT_EQ(Written(Command(ALICE, "save_settings=1", "settings=" + engine::UrlEncode(R"({"a":1})")))
                  .at("status"),
              true);
}

TEST_F(WorldTest, ClientStateWithANumberOutOfRangeIsRefusedAndTheStoredOneKept) {
    Open(false);
    const std::string good = R"({"farm_name":"Green Acres","volume":0.5})";
    ASSERT_EQ(Written(Command(ALICE, "save_settings=1", "settings=" + engine::UrlEncode(good))).at("status"),
              true);
    for (const char* bad : {R"({"volume":1e999})", R"({"list":[1,-1e999]})", R"({"a":{"b":1E400}})"}) {
        const json::object refused =
            Written(Command(ALICE, "save_settings=1", "settings=" + engine::UrlEncode(bad)));
        EXPECT_EQ(refused.at("status"), false) << bad;
        EXPECT_TRUE(refused.contains("error")) << bad;
        // What is served stays the stored upload, as JSON.
        EXPECT_EQ(Written(Send("GET", std::string("/get_user.php?uid=") + ALICE)),
                  json::parse(good).as_object())
            << bad;
        EXPECT_EQ(Written(Command(ALICE, "")).at("profile").at("settings"), json::value(good)) << bad;
    }
    // A number too small to hold is zero, which JSON writes.
    EXPECT_EQ(Written(Command(ALICE, "save_settings=1", "settings=" + engine::UrlEncode(R"({"a":1e-999})")))
                  .at("status"),
              true);
}

TEST_F(WorldTest, ControlEndpointsAreServedOnlyWithTheControlOption) {
    const std::string fault = R"({"target": "Shop/get", "http_status": 503})";
    for (const bool control : {false, true}) {
        Open(control);
        ExpectServed(ALICE, "the start");
        const unsigned expected = control ? 200u : 404u;
        EXPECT_EQ(Send("POST", "/_control/fault", fault, "application/json").status, expected) << control;
        EXPECT_EQ(m_Faults.Take({"Shop/get"}).has_value(), control);
        EXPECT_EQ(Send("POST", "/_control/clear", "{}", "application/json").status, expected) << control;
        const std::string reset = std::string(R"({"uid": ")") + ALICE + "\"}";
        EXPECT_EQ(Send("POST", "/_control/reset", reset, "application/json").status, expected) << control;
        EXPECT_EQ(Send("GET", "/_control/fault").status, control ? 405u : 404u) << control;
    }
}

}  // namespace
