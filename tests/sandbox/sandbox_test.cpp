// The local game server over real loopback sockets.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>

#include "engine/crypto/md5.h"
#include "sandbox/query.h"
#include "sandbox/server.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace json = boost::json;
namespace fs = std::filesystem;
using tcp = asio::ip::tcp;

// Taken from a macro that the build has to define. The tests find sandbox.conf and the fixture
// worlds (fixtures/starter, fixtures/large and others) below it, so a wrong value shows up first
// as a failed config load in SetUp.
const fs::path SANDBOX_DIR = FARM_SANDBOX_DIR;

// One raw HTTP answer, cut up by Split. If no blank line ever arrived, head and body stay empty
// and status stays 0 while all still holds whatever came in; this is how a test tells a dropped
// connection (all is empty) from an answer that was merely odd.
struct RawReply {
    unsigned status = 0;
    std::string head;
    std::string body;
    std::string all;  // every byte received before the server closed
};

// Runs the started operations to their end. The guard only bounds a failure (a server that
// never answers must not hang the test); it asserts nothing about speed.
void RunGuarded(asio::io_context& io) {
    // An io_context that has run out of work stays stopped, and a later run would return at once
    // without handling anything. ChatClient::NextLine comes here again and again with the same
    // context, so the restart is needed before each run.
    io.restart();
    io.run_for(std::chrono::seconds(30));
    // run_for returns either because no work was left, which marks the context stopped, or because
    // the 30 seconds ran out, which does not. Only the second case is a missing answer.
    if (!io.stopped()) {
        ADD_FAILURE() << "no answer from the server";
        // The failure is recorded but the calling code goes on. The handler of the pending
        // operation has not run, so callers give their result variables a starting value that
        // already means "no answer".
        io.stop();
    }
}

// Everything the server sends until it closes the connection.
std::string ReadToEnd(asio::io_context& io, tcp::socket& socket) {
    // Reads in a chain: a handler stores its bytes and starts the next read, until a read reports
    // an error. End of stream and a reset connection both count as the end. With no read left to
    // wait for, the context runs out of work and RunGuarded returns. A server that keeps the
    // connection open therefore costs the full guard time and a test failure.
    std::string all;
    std::array<char, 4096> chunk;
    // A std::function rather than a plain lambda, because the handler has to call it by name to
    // start the next read. It captures the locals by reference, which works because RunGuarded
    // runs the handlers before this function returns.
    std::function<void()> next = [&] {
        socket.async_read_some(asio::buffer(chunk), [&](boost::system::error_code ec, std::size_t n) {
            // The bytes are appended before the error is looked at and before the next read
            // begins. One read is outstanding at a time, so the single chunk buffer can be reused,
            // but only after its content has been copied out.
            all.append(chunk.data(), n);
            if (!ec) next();
        });
    };
    next();
    RunGuarded(io);
    return all;
}

// Cuts at the first blank line. "HTTP/1.1 200 OK\r\n\r\n1" becomes head "HTTP/1.1 200 OK", status
// 200 and body "1". The body is simply the rest of the bytes: Content-Length is not applied, so a
// shortened body stays visible, and a second answer on the same connection would be part of it.
RawReply Split(std::string all) {
    RawReply reply;
    reply.all = std::move(all);
    // The search has to use reply.all, since the parameter was moved from on the line before.
    const std::size_t split = reply.all.find("\r\n\r\n");
    if (split != std::string::npos) {
        reply.head = reply.all.substr(0, split);
        reply.body = reply.all.substr(split + 4);
        // rfind with position 0 can match only at the very start, so this is a "begins with" test.
        // "HTTP/1.1 " has nine characters, hence the three status digits at offset 9. Text there
        // that is not a number makes stoi throw, which fails the test.
        if (reply.head.rfind("HTTP/1.1 ", 0) == 0)
            reply.status = static_cast<unsigned>(std::stoi(reply.head.substr(9, 3)));
    }
    return reply;
}

// Sends one raw request and reads until the server closes.
RawReply Exchange(std::uint16_t port, const std::string& request) {
    // The request must lead the server to close the connection, either with "Connection: close" or
    // by being refused, because ReadToEnd returns normally only at the close. Connecting throws on
    // failure, so a server that does not listen ends the test here.
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    boost::system::error_code ec;  // a server that refuses early may stop reading
    asio::write(socket, asio::buffer(request), ec);
    return Split(ReadToEnd(io, socket));
}

// The target is given without its leading slash and goes out exactly as written. Nothing is
// escaped or normalised, which lets tests send "..", "%2e%2e" or a broken query; it also means
// that callers escape spaces and special characters themselves.
RawReply Get(std::uint16_t port, const std::string& target) {
    return Exchange(port, "GET /" + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

// The body is sent as given with its byte count as Content-Length. With the default content type
// the caller has to form-encode the values before calling.
RawReply Post(std::uint16_t port, const std::string& target, const std::string& body,
              const std::string& contentType = "application/x-www-form-urlencoded") {
    return Exchange(
        port, "POST /" + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: " +
                  contentType + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

// A form upload that sends its body only after the server's "100 Continue", as libcurl does.
RawReply PostAfterContinue(std::uint16_t port, const std::string& target, const std::string& body) {
    // Works in two steps on one connection: send the head, wait for the interim answer, then send
    // the body and read the final answer. If the interim answer does not come, the result is an
    // empty RawReply, and AsObject on its empty body then fails the test.
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    // Only the head goes out here. Content-Length already announces the size of the body that is
    // written after the interim answer.
    asio::write(socket,
                asio::buffer("POST /" + target +
                             " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\n"
                             "Content-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n"));
    asio::streambuf interim;
    // Starts as an error, so that a handler which never ran because the guard expired is treated
    // like a failed read.
    boost::system::error_code readEc = asio::error::timed_out;
    asio::async_read_until(socket, interim, "\r\n\r\n",
                           [&](boost::system::error_code ec, std::size_t) { readEc = ec; });
    RunGuarded(io);
    const std::string head(asio::buffers_begin(interim.data()), asio::buffers_end(interim.data()));
    // Any other first answer, such as an early refusal, ends the exchange without sending the
    // body.
    if (readEc || head.rfind("HTTP/1.1 100", 0) != 0) return {};
    asio::write(socket, asio::buffer(body));
    return Split(ReadToEnd(io, socket));
}

// Text that does not parse, or parses to something other than an object, is recorded as a failure
// and replaced by an empty object. The test then usually ends at the next at(), which throws for a
// key that is not there. Tests can therefore chain AsObject(...).at(...) without checking the
// parse first.
json::object AsObject(const std::string& text) {
    boost::system::error_code ec;
    json::value value = json::parse(text, ec);
    if (ec || !value.is_object()) {
        // Cut to 200 characters, since some replies, like the large world's shop, run to more than
        // a million bytes.
        ADD_FAILURE() << "no JSON object: " << text.substr(0, 200);
        return {};
    }
    return value.as_object();
}

// Reads from the starter world whatever fixtures the running server uses, so in SandboxLevelTest
// it still returns the unchanged values. A missing file gives empty text, which AsObject reports
// as a failure.
json::object FixtureFile(const std::string& name) {
    std::ifstream in(SANDBOX_DIR / "fixtures/starter" / name);
    std::stringstream text;
    text << in.rdbuf();
    return AsObject(text.str());
}

// Gives a test its own server, started in SetUp on free ports with an empty data directory. A test
// first calls NewIdentity and then Command, which signs with the current m_Uid and m_Uhash. To act
// as another player it saves these two members and puts them back later. To restart it resets
// m_Server, may change m_Config, and calls StartServer again.
class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart, and the test name
        // separates the tests of one process.
        m_DataDir =
            fs::temp_directory_path() / ("sandbox_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted earlier run with the same process id may have left; old state
        // would otherwise be loaded into the new server.
        fs::remove_all(m_DataDir);
        std::string error;
        auto config = sandbox::LoadConfigFile(SANDBOX_DIR / "sandbox.conf", &error);
        // A fatal failure leaves SetUp at once. GoogleTest then skips the test body but still
        // calls TearDown, where resetting an empty m_Server does nothing.
        ASSERT_TRUE(config) << error;
        // Port 0 lets the operating system pick a free port, so parallel runs do not collide. The
        // chosen numbers are known only after Start, which is why StartServer copies them into
        // m_Http and m_Ws.
        config->httpPort = 0;
        config->wsPort = 0;
        config->dataDir = m_DataDir;
        // Switched on for the tests that send requests to _control/fault, _control/clear and
        // _control/reset.
        config->control = true;
        // Kept for the whole test, so that a restart uses the same data directory and finds the
        // state stored before it.
        m_Config = *config;
        StartServer();
    }

    void TearDown() override {
        // The server has to be gone before its directory is deleted, since it works with files in
        // there.
        m_Server.reset();
        fs::remove_all(m_DataDir);
    }

    // Tests that restart call m_Server.reset() first. The assignment below builds the new server
    // before it releases an old one, so without the reset two servers would be alive over one data
    // directory. After a restart the ports may differ; old port numbers and chat connections are
    // of no use then.
    void StartServer() {
        m_Server = std::make_unique<sandbox::Server>(m_Config);
        const auto ports = m_Server->Start();
        // Inside a helper the assertion returns from the helper alone. The calling test continues
        // with the failure recorded and the port members unchanged.
        ASSERT_TRUE(ports);
        m_Http = ports->http;
        m_Ws = ports->ws;
    }

    // A new identity from the server.
    void NewIdentity() {
        // Replaces the current identity in the fixture only. The server keeps the earlier player,
        // so a test that needs it again copies m_Uid, and for signed commands m_Uhash too, before
        // calling this.
        const json::object reply = AsObject(Get(m_Http, "uid.php").body);
        m_Uid = json::value_to<std::string>(reply.at("uid"));
        m_Uhash = json::value_to<std::string>(reply.at("uhash"));
    }

    // The signed query exactly as the client writes it: own fields, then the signing fields.
    std::string Signed(const std::string& fields, const std::string& uid, const std::string& uhash) const {
        // Each command gets a request id of its own, as the client's clock moves on.
        char requestId[32];
        // The counter is raised before use, so the first command carries 1714564800.12445 and the
        // second 1714564800.12545. Five decimals are enough to keep the steps of 0.001 apart.
        // Calling Signed uses up an id even if the result is never sent.
        std::snprintf(requestId, sizeof requestId, "%.5f", 1714564800.12345 + 0.001 * ++m_Requests);
        // The field order is part of the signed text: uid, own fields, request_id, uhash, then the
        // three fixed fields. Empty fields add no stray "&". Values go in as they are, so a caller
        // writes "hello%20farmers", not a plain space.
        std::string query = "uid=" + uid + (fields.empty() ? "" : "&" + fields) + "&request_id=" + requestId +
                            "&uhash=" + uhash + "&lang=ENGLISH&platform=android&version=119";
        // The digest covers the salt followed by the query alone. Neither "over_http.php?" nor the
        // hash field itself is part of it, so both are added after the digest has been taken.
        return "over_http.php?" + query + "&hash=" + engine::Md5Hex(m_Server->Salt() + query);
    }
    std::string Signed(const std::string& fields) const { return Signed(fields, m_Uid, m_Uhash); }

    // Every call signs anew and is therefore a new request to the server, even with the same
    // fields. A test that wants to send the identical request twice keeps the string from Signed
    // and passes it to Get.
    json::object Command(const std::string& fields) { return AsObject(Get(m_Http, Signed(fields)).body); }

    fs::path m_DataDir;
    sandbox::Config m_Config;
    std::unique_ptr<sandbox::Server> m_Server;
    std::uint16_t m_Http = 0;
    std::uint16_t m_Ws = 0;
    std::string m_Uid;
    std::string m_Uhash;
    // Mutable because Signed is const yet has to advance it. It is not reset by a new identity or
    // a restart, so ids keep growing through a test.
    mutable int m_Requests = 0;
};

// Each text breaks one rule of the configuration file, and the message must point to it: a salt
// that is not accepted, a port above 65535, an unknown key, a line without "=", and a file with no
// salt. The salt's value must not show up in the message, because such messages end up in logs and
// on screens.
TEST(SandboxConfig, RefusesBadValuesWithoutRepeatingTheSalt) {
    const fs::path file = fs::temp_directory_path() / ("sandbox_conf_" + std::to_string(::getpid()));
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"salt = SHORTsecret\n", "salt must be"},
        {"salt = abcdefghij0123456789\nhttp_port = 70000\n", "http_port"},
        {"salt = abcdefghij0123456789\ncolour = blue\n", "unknown key colour"},
        {"salt = abcdefghij0123456789\njust text\n", "key = value"},
        {"http_port = 1\n", "no salt"},
    };
    for (const auto& c : cases) {
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before LoadConfigFile opens it. Opening truncates, so no case sees text of the one
        // before.
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_FALSE(sandbox::LoadConfigFile(file, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Has force in the first case, whose refused salt is "SHORTsecret"; for the others it
        // holds trivially.
        EXPECT_EQ(error.find("SHORTsecret"), std::string::npos) << error;
    }
    // The accepted form: a comment and an empty line are passed over, and the relative files_dir
    // is resolved against the directory of the configuration file, not against the working
    // directory.
    std::ofstream(file) << "# comment\n\nsalt = abcdefghij0123456789\nfiles_dir = files\n";
    std::string error;
    auto config = sandbox::LoadConfigFile(file, &error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->salt, "abcdefghij0123456789");
    EXPECT_EQ(config->filesDir, file.parent_path() / "files");
    fs::remove(file);
}

// CheckSignature takes the query as it was received and the salt, and tells three cases apart: a
// matching digest, a wrong one, and none at all. The test builds its digests with the same Md5Hex
// that the client side of these tests uses.
TEST(SandboxSignature, ChecksTheDigestOverSaltAndQuery) {
    const std::string salt = "abcdefghij0123456789";
    const std::string query =
        "uid=42&url_path=Shop/get&request_id=5&uhash=h&lang=ENGLISH&platform=android&version=119";
    const std::string good = query + "&hash=" + engine::Md5Hex(salt + query);
    // A non-ASCII character is digested as one '?', whether it arrives raw or percent-escaped.
    const std::string utf8 = "uid=42&message=caf\xC3\xA9&version=119";
    // The two bytes C3 A9 form one character, so the digested text has a single '?' in their
    // place, not two.
    const std::string utf8Signed = utf8 + "&hash=" + engine::Md5Hex(salt + "uid=42&message=caf?&version=119");
    // Only the text as received counts: an escaped query signed in its decoded form is refused.
    const std::string escapedText = "uid=42&message=caf%C3%A9&version=119";
    const std::string escaped =
        escapedText + "&hash=" + engine::Md5Hex(salt + "uid=42&message=caf?&version=119");
    // The same escaped text, now signed as it stands with "%C3%A9" in it, which is the form that
    // is accepted.
    const std::string escapedSigned = escapedText + "&hash=" + engine::Md5Hex(salt + escapedText);
    // A missing field and an empty "&hash=" both count as Missing, while a digest cut to 31
    // characters is Bad. "uid=43" + good.substr(6) swaps the six characters "uid=42" and keeps the
    // old digest. A query made of nothing but the hash field is signed over the salt alone.
    const struct {
        std::string query;
        sandbox::SignatureCheck expected;
    } cases[] = {
        {good, sandbox::SignatureCheck::Ok},
        {utf8Signed, sandbox::SignatureCheck::Ok},
        {escaped, sandbox::SignatureCheck::Bad},
        {escapedSigned, sandbox::SignatureCheck::Ok},
        {query, sandbox::SignatureCheck::Missing},
        {query + "&hash=", sandbox::SignatureCheck::Missing},
        {"uid=43" + good.substr(6), sandbox::SignatureCheck::Bad},
        {query + "&hash=" + engine::Md5Hex("zzzzzzzzzz0123456789" + query), sandbox::SignatureCheck::Bad},
        {query + "&hash=" + engine::Md5Hex(salt + query).substr(0, 31), sandbox::SignatureCheck::Bad},
        {"hash=" + engine::Md5Hex(salt), sandbox::SignatureCheck::Ok},
        // The last field is the signature, even when the query also begins with a "hash" field.
        {"hash=9&x=1&hash=" + engine::Md5Hex(salt + "hash=9&x=1"), sandbox::SignatureCheck::Ok},
    };
    for (const auto& c : cases) EXPECT_EQ(sandbox::CheckSignature(c.query, salt), c.expected) << c.query;
}

// Follows the order of a first start: get an identity, ask whether it is registered, register, ask
// again, then load each part of the game and compare it with the fixture it comes from.
TEST_F(SandboxTest, NewPlayerWalksTheStartUpChain) {
    NewIdentity();
    EXPECT_EQ(m_Uid.size(), 10u);
    EXPECT_EQ(m_Uhash.size(), 32u);

    // Having an identity is not yet being registered; the flag turns to 1 only after the register
    // command below.
    EXPECT_EQ(Command("start=1").at("registered"), 0);
    EXPECT_EQ(Command("register=1").at("status"), true);
    EXPECT_EQ(Command("start=1").at("registered"), 1);

    // Pairs a command with the fixture file its reply is built from. The entry without fields is
    // the main load, which returns the profile and the farm.
    const struct {
        const char* fields;
        const char* fixture;
    } loads[] = {
        {"url_path=Settings/get", "settings.json"},        {"url_path=Shop/get", "shop.json"},
        {"url_path=Sklad/get_sklad", "sklad.json"},        {"url_path=Tasks/get_data", "tasks.json"},
        {"url_path=Achievement/get", "achievements.json"}, {"url_path=Chef/get", "chef.json"},
        {"url_path=CommisVoyageur/get", "salesman.json"},  {"", "data.json"},
    };
    for (const auto& load : loads) {
        json::object reply = Command(load.fields);
        // The bound tells milliseconds from seconds: a current time in seconds is around 1.7e9 and
        // would fail by a factor of a thousand.
        EXPECT_GT(reply.at("start_ms").to_number<double>(), 1.6e12) << load.fixture;
        // The reply has to echo the id of its own request. m_Requests still holds the number that
        // Command has just used, and the tolerance of 1e-4 is smaller than the step of 0.001, so
        // the id of the neighbouring request would not pass.
        EXPECT_NEAR(reply.at("request_id").to_number<double>(), 1714564800.12345 + 0.001 * m_Requests, 1e-4)
            << load.fixture;
        // Compares in one direction: each key of the fixture must be in the reply with the same
        // value, apart from those treated separately below. Further keys in the reply, such as
        // start_ms, are allowed.
        for (const auto& [key, value] : FixtureFile(load.fixture)) {
            // The profile carries the player's stored state; the farm and the chef carry timers
            // counted from the registration.
            if (key == "profile" || key == "map" || key == "chef") continue;
            // The page links of the configuration are sent as addresses of this server.
            if (key == "settings" && std::string(load.fixture) == "settings.json") {
                json::object expected = value.as_object();
                json::object& inner = expected.at("settings").as_object();
                for (const char* link :
                     {"terms_link", "privacy_policy_link", "faq_link", "facebook_link", "google_play_url"})
                    inner[link] = "http://127.0.0.1:" + std::to_string(m_Http) + "/" +
                                  std::string(inner.at(link).as_string());
                EXPECT_EQ(reply.at(key), json::value(expected)) << load.fixture << " " << key;
                continue;
            }
            EXPECT_EQ(reply.at(key), value) << load.fixture << " " << key;
        }
    }
    // A timer the fixture gives as an offset is counted from the player's registration; 0 stays.
    const double now = Command("").at("current_ts").to_number<double>();
    // Three timers show the rule: i_plot_1 lies 60 seconds before the registration, i_plot_3 lies
    // 290 seconds after it, and i_plot_5 keeps its 0, which is not shifted. The tolerance of 30
    // seconds covers the time between registering and reading.
    const json::object farm = Command("").at("map").at("main").as_object();
    EXPECT_EQ(farm.size(), FixtureFile("data.json").at("map").at("main").as_object().size());
    EXPECT_NEAR(farm.at("i_plot_1").at("ts").to_number<double>(), now - 60, 30);
    EXPECT_NEAR(farm.at("i_plot_3").at("ts").to_number<double>(), now + 290, 30);
    EXPECT_EQ(farm.at("i_plot_5").at("ts").to_number<double>(), 0);
    EXPECT_NEAR(Command("url_path=Chef/get").at("chef").at("chef_order_timer").to_number<double>(),
                now + 86400, 30);
    EXPECT_TRUE(Command("url_path=Settings/get").at("date_format").is_string());
    const json::object locale = Command("url_path=Settings/locale").at("locale").as_object();
    EXPECT_EQ(locale, FixtureFile("locale_ENGLISH.json"));
    // Boost.JSON reads a number without fraction or exponent as an integer, so this checks that
    // the server writes current_ts in floating-point form even when it falls on a whole second.
    EXPECT_TRUE(Command("").at("current_ts").is_double());
}

// Every refusal is an ordinary 200 answer whose JSON has status false and names the reason,
// without any of the requested data. The last check shows that refused requests do not lock out
// the player.
TEST_F(SandboxTest, RefusesWronglySignedCommands) {
    NewIdentity();
    const std::string good = Signed("url_path=Shop/get");
    // The first row changes the last hex digit to one that surely differs: '0' becomes '1' and
    // everything else becomes '0'. The rows built with Signed carry a correct digest over a wrong
    // uhash or an empty uid, so they get past the signature check and are refused for the
    // credential itself.
    const struct {
        std::string target;
        const char* error;
    } cases[] = {
        {good.substr(0, good.size() - 1) + (good.back() == '0' ? "1" : "0"), "bad hash"},
        {good.substr(0, good.find("&hash=")), "no hash"},
        {"over_http.php?uid=" + m_Uid + "&url_path=Shop/get&hash=", "no hash"},
        {Signed("url_path=Shop/get", m_Uid, std::string(32, 'f')), "bad uhash"},
        {Signed("url_path=Shop/get", "", m_Uhash), "no uid"},
    };
    for (const auto& c : cases) {
        const RawReply raw = Get(m_Http, c.target);
        EXPECT_EQ(raw.status, 200u);
        const json::object reply = AsObject(raw.body);
        EXPECT_EQ(reply.at("status"), false) << c.target;
        EXPECT_EQ(reply.at("error"), c.error) << c.target;
        EXPECT_FALSE(reply.contains("ShopProducts"));
    }
    EXPECT_TRUE(Command("url_path=Shop/get").contains("ShopProducts"));
}

// A games id is tied to the player who sends save_gpgs_uid. Asking uid.php with that id later
// gives back this player instead of a new one.
TEST_F(SandboxTest, IdentitiesAreDistinctAndAGamesIdFindsItsAccount) {
    NewIdentity();
    const std::string first = m_Uid;
    EXPECT_EQ(Command("save_gpgs_uid=1&gpgsuid=g-77").at("status"), true);
    // A second identity is taken in between, so the lookup below cannot succeed by just returning
    // the latest player.
    NewIdentity();
    EXPECT_NE(m_Uid, first);
    const json::object linked = AsObject(Get(m_Http, "uid.php?gpgsuid=g-77").body);
    EXPECT_EQ(linked.at("uid"), json::value(first));
}

// Stores the client's settings once in the correct form and once broken, restarts the server and
// reads them back in two ways. The state must be the first upload: the broken one was refused and
// must not have replaced it.
TEST_F(SandboxTest, ClientStateIsKeptAcrossRestartsAndBrokenUploadsAreRefused) {
    NewIdentity();
    const std::string state = R"({"farm_name":"Hill & Dale","main_tutorial":true})";
    std::string form = "settings=";
    // Escapes every byte, which is more than needed but keeps the "&" in "Hill & Dale" from ending
    // the form field. The buffer of four holds '%', two hex digits and the closing zero; the cast
    // to unsigned char keeps a byte above 127 from being widened to a negative number with more
    // digits.
    for (char c : state) {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
        form += escaped;
    }
    EXPECT_EQ(AsObject(PostAfterContinue(m_Http, Signed("save_settings=1"), form).body).at("status"), true);
    // Decodes to "{broken", which is not valid JSON.
    EXPECT_EQ(AsObject(Post(m_Http, Signed("save_settings=1"), "settings=%7Bbroken").body).at("status"),
              false);

    m_Server.reset();
    StartServer();
    // The profile carries the settings as one string, exactly as uploaded, whereas get_user.php
    // answers with the JSON object itself. An unknown uid there yields an empty object rather than
    // an error.
    EXPECT_EQ(Command("").at("profile").at("settings"), json::value(state));
    EXPECT_EQ(AsObject(Get(m_Http, "get_user.php?uid=" + m_Uid).body), AsObject(state));
    EXPECT_EQ(AsObject(Get(m_Http, "get_user.php?uid=0000000000").body), json::object());
}

// A command that the server has no special handling for still gets status true, the time and the
// current profile, so a client can carry on.
TEST_F(SandboxTest, UnknownCommandsAreAcknowledgedWithTheProfile) {
    NewIdentity();
    const json::object reply = Command("url_path=Orderdesk/get_bonus");
    EXPECT_EQ(reply.at("status"), true);
    EXPECT_TRUE(reply.at("current_ts").is_double());
    EXPECT_EQ(reply.at("profile").at("level"), FixtureFile("data.json").at("profile").at("level"));
}

// The first player saves a farm name and becomes the friend; the second one visits. The reply has
// to hold both sides: the friend's farm and profile as well as the visitor's own profile.
TEST_F(SandboxTest, VisitShowsTheFriendsFarmAndState) {
    NewIdentity();
    const std::string friendUid = m_Uid;
    EXPECT_EQ(
        AsObject(Post(m_Http, Signed("save_settings=1"), "settings=%7B%22farm_name%22%3A%22Ridge%22%7D").body)
            .at("status"),
        true);
    NewIdentity();
    const json::object visit = Command("url_path=Guest/visit_friend&friend_id=" + friendUid);
    EXPECT_EQ(visit.at("UserData").at("main").as_object().size(),
              FixtureFile("data.json").at("map").at("main").as_object().size());
    // The settings sent by the friend were percent-encoded; here they come back decoded, and again
    // as a string and not as an object.
    EXPECT_EQ(visit.at("FriendProfile").at("settings"), json::value(R"({"farm_name":"Ridge"})"));
    EXPECT_TRUE(visit.at("profile").is_object());
    EXPECT_EQ(visit.at("bonus").as_array().size(), 2u);
    // The built-in neighbour's farm is a file; its visit reply carries the own profile alone.
    const json::object sam = Command("url_path=Guest/visit_friend&friend_id=Sam&virtual_friend=-2");
    EXPECT_FALSE(sam.contains("UserData"));
    EXPECT_TRUE(AsObject(Get(m_Http, "file_assets/aux_files/neighbor_map.html").body).contains("UserData"));
}

// The log request needs no signature. The failed address inside it is percent-encoded as a form
// value and itself contains uhash and hash fields, whose values must be masked before the entry is
// written.
TEST_F(SandboxTest, ErrorLogsAreStoredWithoutCredentials) {
    const std::string failed =
        "http%3A%2F%2F127.0.0.1%2Fover_http.php%3Fuid%3D42%26uhash%3Dsecrethash%26hash%3Dfeed";
    const RawReply raw =
        Post(m_Http, "save_log.php?uid=42", "uid=42&errorCode=Parse&lastUrl=" + failed + "&response=oops");
    EXPECT_EQ(raw.status, 200u);
    // Read while the server is still running, so the entry has to be written out by the time the
    // reply arrives. The file holds one JSON object per line, which is why a single getline is
    // enough.
    std::ifstream in(m_DataDir / "error_logs.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const json::object entry = AsObject(line);
    EXPECT_EQ(entry.at("errorCode"), "Parse");
    // The values of uhash and hash are replaced by "***" while uid stays readable, so an entry can
    // still be matched to a player. The check after it searches the whole line, covering the other
    // fields too.
    EXPECT_EQ(entry.at("lastUrl"), "http://127.0.0.1/over_http.php?uid=42&uhash=***&hash=***");
    EXPECT_EQ(line.find("secrethash"), std::string::npos);
}

// Checks the three kinds of static files: version texts, bundles and icons. The version body is
// exactly "1", so a trailing line break would already be an error.
TEST_F(SandboxTest, ServesBundlesVersionTextsAndIcons) {
    const std::string base = "file_assets/test/platforms/Android/116/";
    const RawReply version = Get(m_Http, base + "versionstart.txt");
    EXPECT_EQ(version.status, 200u);
    EXPECT_EQ(version.body, "1");
    EXPECT_EQ(Get(m_Http, base + "version.txt").body, "1");
    const RawReply bundle = Get(m_Http, base + "assetsbundlestart");
    EXPECT_EQ(bundle.status, 200u);
    EXPECT_FALSE(bundle.body.empty());

    const RawReply icon = Get(m_Http, "assets/agro_rice.png");
    EXPECT_EQ(icon.status, 200u);
    // The eight bytes that begin a PNG file. They show that the image is passed through as binary,
    // with its line-break bytes unchanged.
    EXPECT_EQ(icon.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_NE(icon.head.find("image/png"), std::string::npos);

    // Paths that try to leave the served folders, plainly, with escaped dots or with an escaped
    // slash, a path with an empty part, and a file that does not exist. All get the same 404. Get
    // sends them unchanged, so the server itself has to recognise them.
    for (const char* escape : {"file_assets/../sandbox.conf", "file_assets/%2e%2e/sandbox.conf",
                               "..%2Fsandbox.conf", "file_assets//test", "assets/missing.txt"}) {
        EXPECT_EQ(Get(m_Http, escape).status, 404u) << escape;
    }
}

// The configuration's links lead to pages this very server serves, on the port it listens on.
TEST_F(SandboxTest, TheConfigurationLinksToThePagesOfTheRunningServer) {
    NewIdentity();
    const json::object settings = Command("url_path=Settings/get").at("settings").at("settings").as_object();
    const std::string base = "http://127.0.0.1:" + std::to_string(m_Http) + "/";
    // Pairs a settings key with the title its page must have. Two keys share the title "My farm".
    const std::pair<const char*, const char*> links[] = {
        {"terms_link", "Terms of Service"}, {"privacy_policy_link", "Privacy Policy"},
        {"faq_link", "Help and Support"},   {"facebook_link", "My farm"},
        {"google_play_url", "My farm"},
    };
    for (const auto& [key, title] : links) {
        SCOPED_TRACE(key);
        const std::string link(settings.at(key).as_string());
        // Has to be fatal: the next line strips base by its length, which would cut a wrong link
        // at a random place. Since base ends with the slash and Get adds its own, the rest is
        // passed without one.
        ASSERT_EQ(link.rfind(base, 0), 0u) << link;
        const RawReply page = Get(m_Http, link.substr(base.size()));
        EXPECT_EQ(page.status, 200u);
        EXPECT_NE(page.head.find("text/html"), std::string::npos);
        EXPECT_NE(page.body.find(std::string("<title>") + title + "</title>"), std::string::npos);
    }
}

// The English texts are written for players: none is a key's own words put in sentence case
// (what a text-table generator writes for a key it knows nothing about) or a raw key, and the
// keys the settings windows show are all there.
TEST(SandboxTexts, EveryEnglishTextReadsAsWrittenForPlayers) {
    static const std::set<std::string> KIND_WORDS = {"WINDOW",      "TEXT",  "TITLE", "BUTTON", "DESC",
                                                     "DESCRIPTION", "PANEL", "NODE",  "LABEL",  "UI"};
    // Splits a key at its underscores and leaves out the words that name a kind of control.
    // "SETTINGS_WINDOW_FB_BUTTON_CONNECT" gives SETTINGS, FB and CONNECT.
    const auto keyWords = [](const std::string& key) {
        std::vector<std::string> words;
        std::stringstream in(key);
        for (std::string word; std::getline(in, word, '_');)
            if (!KIND_WORDS.count(word)) words.push_back(word);
        return words;
    };
    // Brings a text into the form it is compared in. Placeholders with one character between the
    // braces are dropped, spaces at the end removed and runs of spaces reduced to one: "Buy {0}
    // now" becomes "Buy now", and "Level {0}" becomes "Level". A longer placeholder such as "{10}"
    // stays as it is.
    const auto plain = [](std::string text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
                // Skips two characters here and the third through the loop's own step, so the
                // whole "{0}" disappears.
                i += 2;
                continue;
            }
            out.push_back(text[i]);
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        std::string squeezed;
        for (char c : out)
            if (!(c == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed.push_back(c);
        return squeezed;
    };
    for (const char* world : {"starter", "large", "full"}) {
        SCOPED_TRACE(world);
        std::ifstream in(SANDBOX_DIR / "fixtures" / world / "locale_ENGLISH.json");
        std::stringstream text;
        text << in.rdbuf();
        // Parsed without an error code, so a missing or damaged table throws and fails the test at
        // once instead of passing with nothing to check.
        const json::object table = json::parse(text.str()).as_object();
        for (const char* key :
             {"SETTINGS_WINDOW_FB_BUTTON_CONNECT", "SETTINGS_WINDOW_MUSIC_ON_BUTTON",
              "ADVANCED_SETTINGS_NOTIFICATIONS_TOGGLE_CROPS_&_TREES", "SUPPORT_WINDOW_FAQ_BUTTON",
              "ABOUT_THE_GAME_WINDOW_TERMS_BUTTON", "LANGUAGE_SETTINGS_WINDOW_TITLE"})
            EXPECT_TRUE(table.contains(key)) << key;
        for (const auto& [k, v] : table) {
            const std::string key(k);
            ASSERT_TRUE(v.is_string()) << key;
            const std::string value(v.as_string());
            EXPECT_FALSE(value.empty()) << key;
            // An underscore is taken as the sign of a raw key that was shown in place of a text.
            EXPECT_EQ(value.find('_'), std::string::npos) << key << ": " << value;
            const std::vector<std::string> words = keyWords(key);
            // Keys with a lower-case letter are treated as ids of named things and not as sentence
            // keys, so they are left out of the comparison below.
            const bool nameId = std::any_of(
                key.begin(), key.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
            // With one or two words left, a good text can well be equal to its key, as "Music on"
            // is for MUSIC_ON. Only from three words on is such a match taken as a sign of a
            // generated text.
            if (nameId || words.size() < 3) continue;
            // The generated form: the words in lower case, the first letter capital.
            std::string generated;
            // For SETTINGS, FB and CONNECT this first builds "SETTINGS FB CONNECT"; the loop then
            // starts at index 1, keeps the first capital and gives "Settings fb connect". A table
            // value equal to that is reported.
            for (const std::string& word : words) generated += (generated.empty() ? "" : " ") + word;
            for (size_t i = 1; i < generated.size(); ++i)
                generated[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(generated[i])));
            EXPECT_NE(plain(value), generated) << key << ": " << value;
        }
    }
}

// Goes through the scripted faults one at a time. A fault is tied to a target name and set
// directly on the running server; the request after it shows what the client would receive.
TEST_F(SandboxTest, ScriptedFaultsArriveAsScripted) {
    NewIdentity();
    // Signed once and sent many times, which is enough here because the shop list is only read.
    const std::string target = Signed("url_path=Shop/get");
    const auto script = [&](sandbox::Fault fault) { m_Server->Faults().Script("Shop/get", fault); };
    // Sends the request twice. The first reply is handed to the given check; the second must be
    // the normal shop list, which proves that the fault was used up and does not leak into the
    // next case.
    const auto check = [&](const char* what, auto&& expect) {
        SCOPED_TRACE(what);
        expect(Get(m_Http, target));
        // One-shot by default: the next request is answered normally.
        EXPECT_TRUE(AsObject(Get(m_Http, target).body).contains("ShopProducts"));
    };

    // A field not named in the braces keeps its default, so each call sets just the one effect it
    // is about.
    script({.drop = true});
    check("drop", [](const RawReply& r) { EXPECT_TRUE(r.all.empty()); });
    script({.httpStatus = 503});
    check("status", [](const RawReply& r) { EXPECT_EQ(r.status, 503u); });
    script({.cutAfter = 10});
    // The head still announces the full length while the body ends after 10 bytes, which is how a
    // broken transfer looks to a client. "Content-Length: " has 16 characters, and stoul stops at
    // the line break after the number.
    check("cut", [](const RawReply& r) {
        EXPECT_EQ(r.body.size(), 10u);
        EXPECT_GT(std::stoul(r.head.substr(r.head.find("Content-Length: ") + 16)), 10u);
    });
    script({.prefix = "\n1"});
    check("prefix", [](const RawReply& r) {
        EXPECT_EQ(r.body.substr(0, 2), "\n1");
        EXPECT_TRUE(AsObject(r.body.substr(2)).contains("ShopProducts"));
    });
    script({.statusFalse = true, .error = "no money"});
    check("status and error", [](const RawReply& r) {
        const json::object reply = AsObject(r.body);
        EXPECT_EQ(reply.at("status"), false);
        EXPECT_EQ(reply.at("error"), "no money");
    });
    script({.body = "Fatal error: out of memory"});
    check("not JSON", [](const RawReply& r) { EXPECT_EQ(r.body, "Fatal error: out of memory"); });
    script({.delayMs = 50});
    // Only the content is checked; the test makes no claim on how long the answer took.
    check("delay", [](const RawReply& r) { EXPECT_TRUE(AsObject(r.body).contains("ShopProducts")); });

    // A count, and an endpoint-wide fault under a more specific one.
    m_Server->Faults().Script("over_http.php", {.httpStatus = 500, .times = 2});
    // The specific target wins over the endpoint it belongs to, and while it does, the endpoint's
    // count is not used. The four requests below show it: 502 from Shop/get, then the two 500
    // replies of over_http.php, one of them for a different command, then a normal 200.
    m_Server->Faults().Script("Shop/get", {.httpStatus = 502});
    EXPECT_EQ(Get(m_Http, target).status, 502u);
    EXPECT_EQ(Get(m_Http, target).status, 500u);
    EXPECT_EQ(Get(m_Http, Signed("url_path=Tasks/get_data")).status, 500u);
    EXPECT_EQ(Get(m_Http, target).status, 200u);

    // Until cleared.
    m_Server->Faults().Script("uid.php", {.drop = true, .times = 0});
    // With times set to 0 the fault is not counted down. It outlasts three requests, where a
    // one-shot fault would have ended after the first.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Get(m_Http, "uid.php").all.empty());
    m_Server->Faults().Clear("uid.php");
    EXPECT_EQ(Get(m_Http, "uid.php").status, 200u);
}

// The same faults, scripted over HTTP with a JSON body. Wrong requests must be refused as a whole
// and not half applied: an unknown field, a count that is no number, a missing target, and text
// that is not JSON.
TEST_F(SandboxTest, ControlEndpointScriptsAndClearsFaults) {
    NewIdentity();
    const struct {
        const char* body;
        unsigned status;
    } refusals[] = {
        {R"({"target":"Shop/get","colour":1})", 400},
        {R"({"target":"Shop/get","times":"two"})", 400},
        {R"({"drop":true})", 400},
        {"not json", 400},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(Post(m_Http, "_control/fault", r.body, "application/json").status, r.status) << r.body;
    EXPECT_EQ(Get(m_Http, "_control/fault").status, 405u);

    EXPECT_EQ(Post(m_Http, "_control/fault", R"({"target":"Sklad/get_sklad","prefix":"\n2","times":3})",
                   "application/json")
                  .status,
              200u);
    // Uses one of the three times. The "\n2" in the raw string above is a JSON escape, which the
    // server turns into a real line break before the "2".
    EXPECT_EQ(Get(m_Http, Signed("url_path=Sklad/get_sklad")).body.substr(0, 2), "\n2");
    // Two uses are still open at this point, so the normal reply below can only come from the
    // clearing. With the prefix in place, the text would not parse as an object.
    EXPECT_EQ(Post(m_Http, "_control/clear", "{}", "application/json").status, 200u);
    EXPECT_TRUE(AsObject(Get(m_Http, Signed("url_path=Sklad/get_sklad")).body).contains("items"));
}

// Both requests are written in one go before any answer is read. The first does not ask for a
// close, so the server has to keep the connection, find the second request in the bytes it has
// already received, and answer in order.
TEST_F(SandboxTest, AnswersSeveralRequestsOnOneConnection) {
    const RawReply both = Exchange(m_Http,
                                   "GET /uid.php HTTP/1.1\r\nHost: x\r\n\r\n"
                                   "GET /file_assets/test/platforms/Android/116/version.txt "
                                   "HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    std::size_t answers = 0;
    // Counts the status lines in the raw text, continuing one character after each hit. Split
    // would be of no help here, since it knows only one head.
    for (std::size_t at = both.all.find("HTTP/1.1 200"); at != std::string::npos;
         at = both.all.find("HTTP/1.1 200", at + 1))
        ++answers;
    EXPECT_EQ(answers, 2u);
    // The version text is the single character "1". Finding it at the very end shows that the
    // second answer came last and complete.
    EXPECT_EQ(both.all.back(), '1');
}

// Checks the definite refusals first: 400 for a line that is no request, 413 for one byte above
// the configured limit, 405 for a method that is not supported. A query of stray signs still gets
// a 200, because such refusals are made in the JSON.
TEST_F(SandboxTest, SurvivesMalformedOversizedAndRandomInput) {
    EXPECT_EQ(Exchange(m_Http, "NONSENSE\r\n\r\n").status, 400u);
    const std::string huge(m_Config.maxRequestBytes + 1, 'a');
    EXPECT_EQ(Post(m_Http, "save_log.php", huge).status, 413u);
    EXPECT_EQ(Exchange(m_Http, "PUT /uid.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").status, 405u);
    EXPECT_EQ(Get(m_Http, "over_http.php?%%%&&==&hash=zz").status, 200u);

    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 50; ++round) {
        // The lengths run from 1 byte in round 0 to 1814 in round 49 (1 + 49 * 37). Odd rounds get
        // "GET /" in front, so the input gets past the method and reaches the parsing of the
        // target.
        std::string junk(static_cast<std::size_t>(1 + round * 37), '\0');
        for (char& c : junk) c = static_cast<char>(byte(random));
        if (round % 2) junk = "GET /" + junk;
        // Sent to the HTTP and to the chat port. The answer is not read and the socket is closed
        // at the end of the block; the write takes an error code because the server may have
        // closed its side already. What counts is the normal request after the loop.
        for (std::uint16_t port : {m_Http, m_Ws}) {
            asio::io_context io;
            tcp::socket socket(io);
            socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
            boost::system::error_code ec;
            asio::write(socket, asio::buffer(junk), ec);
        }
    }
    EXPECT_EQ(Get(m_Http, "uid.php").status, 200u);
}

TEST(SandboxLargeWorld, ServesAThousandObjectFarm) {
    std::string error;
    auto config = sandbox::LoadConfigFile(SANDBOX_DIR / "sandbox.conf", &error);
    ASSERT_TRUE(config) << error;
    // This test is not based on the fixture class, since it needs other fixtures. It sets up its
    // own server, which stops when the test leaves its scope.
    config->httpPort = config->wsPort = 0;
    config->dataDir.clear();
    config->fixturesDir = SANDBOX_DIR / "fixtures/large";
    sandbox::Server server(*config);
    const auto ports = server.Start();
    ASSERT_TRUE(ports);
    const json::object identity = AsObject(Get(ports->http, "uid.php").body);
    const std::string uid = json::value_to<std::string>(identity.at("uid"));
    const std::string uhash = json::value_to<std::string>(identity.at("uhash"));
    // Builds the signed query itself, as the helper belongs to the fixture class. Here fields must
    // start with "&" or be empty, unlike with Signed.
    const auto load = [&](const std::string& fields) {
        std::string query = "uid=" + uid + fields + "&request_id=1&uhash=" + uhash +
                            "&lang=ENGLISH&platform=android&version=119";
        return Get(ports->http, "over_http.php?" + query + "&hash=" + engine::Md5Hex(server.Salt() + query));
    };
    EXPECT_GE(AsObject(load("").body).at("map").at("main").as_object().size(), 1000u);
    const RawReply shop = load("&url_path=Shop/get");
    EXPECT_GT(shop.body.size(), 1000000u);
    EXPECT_GT(AsObject(shop.body).at("ShopProducts").as_array().size(), 1000u);
}

// A chat connection for the tests. The constructor connects, does the WebSocket handshake and
// greets with the player's uid; after that the client enters a room and reads lines one by one.
// Sending blocks, while reading is asynchronous so that the guard can bound it.
class ChatClient {
public:
    ChatClient(std::uint16_t port, const std::string& uid) : m_Ws(m_Io), m_Uid(uid) {
        m_Ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        m_Ws.handshake("127.0.0.1", "/");
        Send("uid=" + uid + "&hello=1");
    }
    void Send(const std::string& text) { m_Ws.write(asio::buffer(text)); }
    // Returns as soon as the frame is written and does not wait for a confirmation. The server may
    // take the entry later than a following HTTP request, which the chat test has to allow for.
    void Enter(int coopId) { Send("uid=" + m_Uid + "&coop_room_enter=1&coop_id=" + std::to_string(coopId)); }
    // The text of the next chat line received, passing over the probe lines.
    std::string NextLine() {
        for (;;) {
            // A new buffer per frame, because async_read appends to what is there, and the text of
            // two frames together would not parse.
            beast::flat_buffer buffer;
            bool received = false;
            m_Ws.async_read(buffer, [&](boost::system::error_code ec, std::size_t) { received = !ec; });
            RunGuarded(m_Io);
            // The text matches no line that a test expects, so the comparison in the test fails
            // with a readable value.
            if (!received) return "<nothing>";
            // A frame is a JSON array and its first element is the chat line. The whole line is
            // kept in m_Last, so after a call Last() gives the sender, the room and the type of
            // the line just returned.
            const json::array frame = json::parse(beast::buffers_to_string(buffer.data())).as_array();
            m_Last = frame.at(0).as_object();
            const std::string text = json::value_to<std::string>(m_Last.at("message"));
            if (text.rfind("probe", 0) != 0) return text;
        }
    }
    const json::object& Last() const { return m_Last; }

private:
    // Must be declared before m_Ws: members are built in this order and destroyed in reverse, and
    // the stream needs the context for its whole life.
    asio::io_context m_Io;
    beast::websocket::stream<tcp::socket> m_Ws;
    std::string m_Uid;
    json::object m_Last;
};

// Three players, two rooms. Alice and Bob enter room 7 and Carol room 8; each says one line, and
// the test checks who receives what and what the room's history holds.
TEST_F(SandboxTest, ChatReachesTheRoomAndOnlyTheRoom) {
    struct Member {
        std::string uid, uhash;
    };
    std::vector<Member> members;
    for (int i = 0; i < 3; ++i) {
        NewIdentity();
        members.push_back({m_Uid, m_Uhash});
    }
    // Sends a line over HTTP in the name of the given member and returns whether the server took
    // it. The text goes into the query, so it must already be escaped: "anyone%3F" arrives as
    // "anyone?".
    const auto say = [&](const Member& who, const std::string& text) {
        return AsObject(
                   Get(m_Http, Signed("message=" + text + "&url_path=Coop/chat_send", who.uid, who.uhash))
                       .body)
                   .at("status") == true;
    };
    ChatClient alice(m_Ws, members[0].uid), bob(m_Ws, members[1].uid), carol(m_Ws, members[2].uid);
    alice.Enter(7);
    bob.Enter(7);
    carol.Enter(8);
    // The socket frames and the HTTP commands travel apart: a probe line is refused until the
    // server has taken that member's room entry, and is sent again.
    for (const Member& member : members) {
        int attempt = 0;
        // Repeats until the line is accepted, at most 500 times with 5 ms in between. Since the
        // loop stops at the first success, each member leaves exactly one probe line in the room.
        // If the last try fails too, attempt is 500 and the assertion below ends the test.
        while (!say(member, "probe") && ++attempt < 500)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_LT(attempt, 500) << "room never entered";
    }
    ASSERT_TRUE(say(members[0], "hello%20farmers"));
    ASSERT_TRUE(say(members[1], "hi"));
    ASSERT_TRUE(say(members[2], "anyone%3F"));

    // Both members of room 7 get both lines, the sender included, in the order in which they were
    // said.
    for (ChatClient* reader : {&alice, &bob}) {
        EXPECT_EQ(reader->NextLine(), "hello farmers");
        EXPECT_EQ(reader->Last().at("uid"), json::value(members[0].uid));
        EXPECT_EQ(reader->Last().at("coop_id"), 7);
        EXPECT_EQ(reader->Last().at("type"), "chat");
        EXPECT_EQ(reader->NextLine(), "hi");
    }
    // Carol's first line is her own room's: room 7's lines were sent before it and never reached her.
    EXPECT_EQ(carol.NextLine(), "anyone?");

    const json::array history =
        AsObject(Get(m_Http, Signed("url_path=Coop/chat_get", members[1].uid, members[1].uhash)).body)
            .at("history")
            .as_array();
    // Two accepted probes, one each from Alice and Bob, and their two real lines make four. The
    // newest is last, and Carol's lines are not among them.
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[3].at("message"), "hi");
}

}  // namespace

// --- the player's state -------------------------------------------------------------------------

namespace {

// Works only on replies that carry a profile. A refused command has none, and at() then throws, so
// this also catches a purchase that unexpectedly failed.
long Coins(const json::object& reply) {
    return reply.at("profile").at("coins").to_number<long>();
}

// Returns a null pointer for an item the inventory does not list. The pointer leads into the
// object passed in and is valid only as long as that object exists.
const json::value* Item(const json::object& inventory, const char* name) {
    return inventory.at("items").as_object().if_contains(name);
}

}  // namespace

TEST_F(SandboxTest, PurchasesChangeTheFarmAndAFailedCheckChangesNothing) {
    NewIdentity();
    const long coins = Coins(Command(""));
    // A chicken on free cells: paid, placed under a new key, answered with the keys the client reads.
    const json::object bought =
        Command("url_path=Shop/buy_product&sname=animal_white_chicken&x=14&y=3&corner=0");
    ASSERT_EQ(bought.at("status"), true) << json::serialize(bought);
    const json::object& product = bought.at("Product").as_object();
    EXPECT_EQ(product.at("sname"), "animal_white_chicken");
    EXPECT_TRUE(product.contains("ts") && product.contains("build_complete_ts"));
    // The server chooses the key of the new object, and the later commands of this test address
    // the chicken by it.
    const std::string key = json::value_to<std::string>(product.at("id"));
    // The price of 50 must show in the purchase reply itself and again in a fresh load, so the
    // change is stored and not just reported.
    EXPECT_EQ(Coins(bought), coins - 50);
    json::object data = Command("");
    EXPECT_EQ(Coins(data), coins - 50);
    EXPECT_EQ(data.at("map").at("main").at(key).at("x"), 14);

    // The first production building of a kind is keyed "<sname>_1".
    Command("url_path=Shop/buy_seeds&sname=agro_wheat&plot_ids=i_plot_5&time_shift=0");
    // Each row breaks one rule, and the reply must give the matching reason: level, place, grid,
    // unknown product, an object that cannot be sold, unknown object, unknown chest.
    const struct {
        const char* fields;
        const char* why;
    } refused[] = {
        {"url_path=Shop/buy_product&sname=animal_white_cow&x=14&y=5&corner=0", "level too low"},
        {"url_path=Shop/buy_product&sname=animal_white_chicken&x=14&y=4&corner=0", "the place is taken"},
        {"url_path=Shop/buy_product&sname=animal_white_chicken&x=200&y=40&corner=0", "off the grid"},
        {"url_path=Shop/buy_product&sname=no_such_thing&x=50&y=50", "no such product"},
        {"url_path=Map/remove/i_silo&sell_item=1", "this object stays on the farm"},
        {"url_path=Map/update/not_mine&x=50&y=50", "no such object"},
        {"url_path=Map/update/i_barn&x=1&y=1", "the place is taken"},
        {"url_path=Map/open_chest&chest_id=99", "no such chest"},
    };
    // Loaded again here because a field was planted since the last load; the comparison after the
    // loop needs the state right before the refused commands.
    data = Command("");
    for (const auto& r : refused) {
        const json::object reply = Command(r.fields);
        EXPECT_EQ(reply.at("status"), false) << r.fields;
        EXPECT_EQ(reply.at("error"), r.why) << r.fields;
        // A refusal carries no profile, so a client cannot take over values from a command that
        // was not applied.
        EXPECT_FALSE(reply.contains("profile")) << r.fields;
    }
    json::object after = Command("");
    // Compares the whole farm and the coins before and after the eight refusals. A rule that was
    // checked only after a part of the change had been made would show up here.
    EXPECT_EQ(after.at("map"), data.at("map"));
    EXPECT_EQ(after.at("profile").at("coins"), data.at("profile").at("coins"));

    // Moving, then selling for a fifth of the price, and the inventory's record of a stored object.
    EXPECT_EQ(Command("url_path=Map/update/" + key + "&x=14&y=5&corner=1").at("status"), true);
    EXPECT_EQ(Command("").at("map").at("main").at(key).at("corner"), 1);
    // The chicken cost 50 coins, so its sale brings 10. With sell_item=0, as used for the bench
    // below, the object goes to the inventory instead and pays nothing.
    EXPECT_EQ(Command("url_path=Map/remove/" + key + "&sell_item=1").at("status"), true);
    after = Command("");
    EXPECT_FALSE(after.at("map").at("main").as_object().contains(key));
    EXPECT_EQ(Coins(after), Coins(data) + 10);
    EXPECT_EQ(Command("url_path=Map/remove/i_deco_1&sell_item=0").at("status"), true);
    EXPECT_EQ(*Item(Command("url_path=Sklad/get_sklad"), "decoration_bench"), 1);
    // Placed again from the inventory: no price, no experience a second time.
    after = Command("");
    const json::object placed =
        Command("url_path=Shop/buy_product&sname=decoration_bench&x=14&y=12&from_sklad=1");
    ASSERT_EQ(placed.at("status"), true) << json::serialize(placed);
    json::object again = Command("");
    // Experience and coins are compared with the values from just before the placing, so neither a
    // charge nor a second reward goes unnoticed.
    EXPECT_EQ(again.at("profile").at("exp"), after.at("profile").at("exp"));
    EXPECT_EQ(Coins(again), Coins(after));
    const json::value* left = Item(Command("url_path=Sklad/get_sklad"), "decoration_bench");
    EXPECT_TRUE(left == nullptr || *left == 0) << "the stored bench is taken";

    // A planted field sells its growing crop for a fifth of the seed's price and stays.
    EXPECT_EQ(Command("url_path=Map/remove/i_plot_5&sell_item=1").at("status"), true);
    // i_plot_5 holds the wheat planted earlier in this test. Removing a planted field clears the
    // crop, but the field itself must stay on the farm.
    again = Command("");
    ASSERT_TRUE(again.at("map").at("main").as_object().contains("i_plot_5"));
    EXPECT_EQ(again.at("map").at("main").at("i_plot_5").at("seed_sname"), "");
    // A wheat seed costs 1 coin, and the sale pays 1 as well, so a fifth of a small price is not
    // rounded down to nothing.
    EXPECT_EQ(Coins(again), Coins(after) + 1);
}

TEST_F(SandboxTest, CropsArePlantedHarvestedOnlyWhenRipeAndBatchesSkipWhatFails) {
    NewIdentity();
    const long wheat = Item(Command("url_path=Sklad/get_sklad"), "agro_wheat")->to_number<long>();
    const long coins = Coins(Command(""));
    // i_plot_1 holds an empty field after nothing; i_plot_5 is empty: only the empty one is planted.
    const json::object planted = Command(
        "url_path=Shop/buy_seeds&sname=agro_wheat&plot_ids=i_plot_5,i_plot_2,nothing&time_shift=0,0,0");
    ASSERT_TRUE(planted.contains("plot")) << json::serialize(planted);
    // Of the three ids only i_plot_5 is planted: i_plot_2 already has a crop and "nothing" is no
    // object. Those two are skipped without failing the command, and just one seed is paid.
    EXPECT_EQ(planted.at("plot").as_object().size(), 1u);
    EXPECT_EQ(planted.at("plot").at("i_plot_5").at("rdrop"), "");
    EXPECT_EQ(Coins(planted), coins - 1);

    // i_plot_1 is ripe, i_plot_2 still grows, i_plot_6 is empty: one crop is collected.
    const json::object harvest = Command("url_path=Agrobatch/work&ids=i_plot_1,i_plot_2,i_plot_6");
    // The batch succeeds although only one of its three fields gives a crop. The stock rises by
    // one, and the seed name is emptied on the harvested field alone.
    EXPECT_EQ(harvest.at("status"), true);
    EXPECT_EQ(*Item(Command("url_path=Sklad/get_sklad"), "agro_wheat"), wheat + 1);
    const json::object farm = Command("").at("map").at("main").as_object();
    EXPECT_EQ(farm.at("i_plot_1").at("seed_sname"), "");
    EXPECT_EQ(farm.at("i_plot_2").at("seed_sname"), "agro_wheat");
    EXPECT_EQ(farm.at("i_plot_5").at("seed_sname"), "agro_wheat");
    EXPECT_GT(harvest.at("profile").at("exp").to_number<long>(), 0);

    // A speed-up takes one "material_speedgrow" per crop and makes it ripe; the fertilized
    // field gives two.
    const long speedgrow = Item(Command("url_path=Sklad/get_sklad"), "material_speedgrow")->to_number<long>();
    EXPECT_EQ(Command("url_path=Agrobatch/speed_up&ids=i_plot_4").at("status"), true);
    EXPECT_EQ(Command("url_path=Agrobatch/work&ids=i_plot_4").at("status"), true);
    const json::object inventory = Command("url_path=Sklad/get_sklad");
    // Three more than at the start: one from i_plot_1 and two from the fertilized i_plot_4. The
    // seed bought in between was paid in coins and did not touch the stock.
    EXPECT_EQ(*Item(inventory, "agro_wheat"), wheat + 3);
    EXPECT_EQ(*Item(inventory, "material_speedgrow"), speedgrow - 1);
}

// A client that gets no answer in time may send the same request again. The server has to
// recognise it and must not apply the purchase a second time.
TEST_F(SandboxTest, ACommandThatArrivesTwiceIsAppliedOnceAndTimesOnlyGrow) {
    NewIdentity();
    // Signed once, so both requests below carry the same request id and digest.
    const std::string buy = Signed("url_path=Shop/buy_product&sname=animal_white_chicken&x=14&y=3&corner=0");
    const json::object first = AsObject(Get(m_Http, buy).body);
    const json::object again = AsObject(Get(m_Http, buy).body);
    // The complete replies are equal, including the time in them, so the second is the first
    // answer repeated and not a newly built one.
    EXPECT_EQ(again, first);
    // The same purchase signed anew is a new command: the place is taken now.
    EXPECT_EQ(Command("url_path=Shop/buy_product&sname=animal_white_chicken&x=14&y=3&corner=0").at("status"),
              false);
    // One price was paid in total: neither the repeat nor the refused new attempt took coins.
    EXPECT_EQ(Coins(Command("")), Coins(first));

    double last = 0;
    for (int i = 0; i < 5; ++i) {
        const double ts = Command("").at("current_ts").to_number<double>();
        // Strictly greater, so even replies that follow each other very quickly must not share a
        // time.
        EXPECT_GT(ts, last);
        last = ts;
    }
}

// Two actions, a chest and a purchase, are confirmed and the server is then stopped. After the
// restart both must be there, and the chest cannot be opened a second time. The reset then brings
// the player back to the starting state.
TEST_F(SandboxTest, ARestartKeepsEveryAcknowledgedActionAndAResetStartsAgain) {
    NewIdentity();
    ASSERT_EQ(Command("url_path=Map/open_chest&chest_id=0").at("status"), true);
    const json::object bought =
        Command("url_path=Shop/buy_product&sname=animal_white_chicken&x=14&y=3&corner=0");
    ASSERT_EQ(bought.at("status"), true);
    m_Server.reset();
    StartServer();
    json::object data = Command("");
    EXPECT_EQ(Coins(data), Coins(bought));
    EXPECT_TRUE(data.at("map").at("main").as_object().contains(bought.at("Product").at("id").as_string()));
    EXPECT_TRUE(data.at("profile").at("opened_chest").as_object().contains("chest_0"));
    EXPECT_EQ(Command("url_path=Map/open_chest&chest_id=0").at("status"), false);

    EXPECT_EQ(Post(m_Http, "_control/reset", R"({"uid": ")" + m_Uid + R"("})", "application/json").status,
              200u);
    // The old identity still works after the reset; what is gone is the player's progress. The
    // coins are those of the fixture again and no chest is open. A reset for an unknown uid is
    // answered with 404.
    data = Command("");
    EXPECT_EQ(Coins(data), FixtureFile("data.json").at("profile").at("coins").to_number<long>());
    EXPECT_EQ(data.at("profile").at("opened_chest"), json::object());
    EXPECT_EQ(Post(m_Http, "_control/reset", R"({"uid": "0000000001"})", "application/json").status, 404u);
}

TEST_F(SandboxTest, HurdlesNeedTheirToolAndStoragesTheirMaterials) {
    NewIdentity();
    const json::object inventory = Command("url_path=Sklad/get_sklad");
    // Place 0 holds a hurdle of kind 1, which needs the axe the starter inventory holds.
    EXPECT_EQ(Command("url_path=Map/clear_hurdles&hurdles_map_id=0&hurdles_type_id=2").at("status"), false);
    EXPECT_EQ(Command("url_path=Map/clear_hurdles&hurdles_map_id=0&hurdles_type_id=1").at("status"), true);
    // The same command that has just succeeded is refused, as the hurdle is gone.
    EXPECT_EQ(Command("url_path=Map/clear_hurdles&hurdles_map_id=0&hurdles_type_id=1").at("status"), false);
    // Place 2 needs another axe.
    EXPECT_EQ(Command("url_path=Map/clear_hurdles&hurdles_map_id=2&hurdles_type_id=1").at("status"), false);
    const json::object after = Command("url_path=Sklad/get_sklad");
    // Clearing used up the axe. An item whose count has fallen to nothing is no longer listed, so
    // Item gives a null pointer. The wood in the next line is what the hurdle yields.
    EXPECT_EQ(Item(after, "recipe_axe"), nullptr);
    EXPECT_EQ(Item(after, "material_wood")->to_number<long>(), 2);
    EXPECT_TRUE(Command("").at("profile").at("removed_hurdles").as_object().contains("place_0"));
    // The bolt and the plank held are not enough for the barn's next level; with the missing
    // tape bought for its rubies they are.
    EXPECT_EQ(Command("url_path=Sklad/upgrade&storage_type=barn").at("status"), false);
    const long rubies = Command("").at("profile").at("ruby").to_number<long>();
    // The same upgrade that was refused above now goes through, with what is missing paid in
    // rubies: three in this case. The materials already held are used as well.
    EXPECT_EQ(Command("url_path=Sklad/buy_and_upgrade&storage_type=barn").at("status"), true);
    const json::object data = Command("");
    EXPECT_EQ(data.at("map").at("main").at("i_barn").at("conf").at("level"), 2);
    EXPECT_EQ(data.at("profile").at("ruby").to_number<long>(), rubies - 3);
    const json::value* plank = Item(Command("url_path=Sklad/get_sklad"), "material_plank");
    EXPECT_TRUE(plank == nullptr || *plank == 0) << "the plank is spent";
    (void)inventory;
}

// --- the server under bad load ------------------------------------------------------------------

TEST_F(SandboxTest, FilesArePrivateToTheirOwner) {
    m_Server.reset();
    // Neither of these two directories exists yet. The server has to create both, and both have to
    // be closed to other users, not just the last one.
    m_Config.dataDir = m_DataDir / "nested" / "data";
    StartServer();
    NewIdentity();
    // Sent so that the error log exists; its permissions are checked below.
    Post(m_Http, "save_log.php?uid=" + m_Uid, "uid=" + m_Uid + "&errorCode=3");
    // Masks the result down to the read, write and execute bits, so special bits that a file
    // system may add do not disturb the comparison.
    const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    EXPECT_EQ(mode(m_DataDir / "nested"), fs::perms::owner_all);
    EXPECT_EQ(mode(m_Config.dataDir), fs::perms::owner_all);
    EXPECT_EQ(mode(m_Config.dataDir / "sandbox.sqlite"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(mode(m_Config.dataDir / "error_logs.jsonl"), fs::perms::owner_read | fs::perms::owner_write);
}

// The connection cap and the request head limit: tests/sandbox/limits_test.cpp.
TEST_F(SandboxTest, SilentChatsAreClosed) {
    m_Server.reset();
    // Shortened so that the test is quick. The server takes its configuration when it is created,
    // hence the restart around this line.
    m_Config.requestTimeLimit = std::chrono::milliseconds(300);
    StartServer();
    asio::io_context io;
    // A chat connection that never greets is closed after the time limit; it reads the close.
    beast::websocket::stream<tcp::socket> ws(io);
    ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), m_Ws));
    ws.handshake("127.0.0.1", "/");
    beast::flat_buffer buffer;
    boost::system::error_code readEc;
    // The read has nothing to receive and ends only when the server closes. If the server did not
    // close, the guard would report it, and readEc would still mean success, so the check at the
    // end would fail as well.
    ws.async_read(buffer, [&](boost::system::error_code ec, std::size_t) { readEc = ec; });
    RunGuarded(io);
    EXPECT_TRUE(readEc);
}

// --- the farm of a player at level 20 -----------------------------------------------------------

// The starter world with its player at level 20, so that every feature is open.
class SandboxLevelTest : public SandboxTest {
protected:
    void SetUp() override {
        // The base class first starts a server with the plain starter world and sets up m_DataDir
        // and m_Config. That server is then stopped and replaced by one that reads the changed
        // fixtures.
        SandboxTest::SetUp();
        m_Server.reset();
        // Placed inside the test's data directory, so TearDown removes the copy along with the
        // rest. The fixtures in the source tree are not touched.
        const fs::path fixtures = m_DataDir / "fixtures";
        fs::create_directories(fixtures);
        for (const auto& entry : fs::directory_iterator(SANDBOX_DIR / "fixtures/starter"))
            fs::copy_file(entry.path(), fixtures / entry.path().filename());
        json::object data = FixtureFile("data.json");
        data["profile"].as_object()["level"] = 20;
        data["profile"].as_object()["exp"] = 5000;
        // Overwrites the copied data.json. The temporary stream is closed at the end of the
        // statement, before the server reads the file.
        std::ofstream(fixtures / "data.json") << json::serialize(data);
        m_Config.fixturesDir = fixtures;
        StartServer();
        // Has to come after the restart, so that the player starts out from the changed world with
        // level 20.
        NewIdentity();
    }

    json::object Inventory() { return Command("url_path=Sklad/get_sklad").at("items").as_object(); }
    // Sends a command of its own on each call and returns the count held now. An item that is not
    // listed counts as 0, so a test need not care whether a used-up item is removed or kept with a
    // zero.
    long Held(const char* name) {
        const json::object items = Inventory();
        const json::value* v = items.if_contains(name);
        return v ? v->to_number<long>() : 0;
    }
    // Reads the object as it stands on the farm now. An unknown key throws and ends the test.
    json::object Entry(const char* key) { return Command("").at("map").at("main").at(key).as_object(); }
};

// Takes one building through its whole life: queue a recipe, finish it early, collect it, unlock a
// slot, and then buy, build and complete a second one. Counts and rubies are checked after the
// steps that change them.
TEST_F(SandboxLevelTest, ProductionQueuesCollectsSpeedsUpAndUnlocksSlots) {
    const long wheat = Held("agro_wheat");
    ASSERT_EQ(
        Command(
            "url_path=Crafting/add_to_queue&building_id=i_building_feedmill&recipe_sname=recipe_chicken_feed")
            .at("status"),
        true);
    EXPECT_EQ(Held("agro_wheat"), wheat - 2);
    const json::object queue = Entry("i_building_feedmill").at("queue").as_object();
    ASSERT_TRUE(queue.contains("q1"));
    // Each row is refused for another reason while the first recipe is still being made. None of
    // them may disturb the queue, as the speed-up below still finds the recipe in q1.
    const struct {
        const char* fields;
        const char* why;
    } refused[] = {
        {"url_path=Crafting/collect&building_id=i_building_feedmill", "nothing is finished"},
        {"url_path=Crafting/add_to_queue&building_id=i_building_feedmill&recipe_sname=recipe_bread",
         "the building makes no such recipe"},
        {"url_path=Crafting/add_to_queue&building_id=nothing&recipe_sname=recipe_chicken_feed",
         "no such building"},
        {"url_path=Crafting/unlock_slot&building_id=i_building_feedmill&slot_id=slot_4", "not the next slot"},
        {"url_path=Crafting/upgrade&sname=building_feedmill&type=time", "not enough to pay"},
        {"url_path=Crafting/complete_build&building_id=i_building_feedmill",
         "the building is complete already"},
    };
    for (const auto& r : refused) EXPECT_EQ(Command(r.fields).at("error"), r.why) << r.fields;
    // Finished at once for its speed-up price and collected with it.
    const long rubies = Command("").at("profile").at("ruby").to_number<long>();
    EXPECT_EQ(Command("url_path=Crafting/speedup_recipe&building_id=i_building_feedmill&slot_id=q1&collect=1")
                  .at("status"),
              true);
    // The player starts with 2 feeds, and one production gives 3.
    EXPECT_EQ(Held("recipe_chicken_feed"), 2 + 3);
    EXPECT_EQ(Command("").at("profile").at("ruby").to_number<long>(), rubies - 2);
    EXPECT_TRUE(Entry("i_building_feedmill").at("queue").as_object().empty());
    // The third slot costs the first extra slot's price.
    EXPECT_EQ(
        Command("url_path=Crafting/unlock_slot&building_id=i_building_feedmill&slot_id=slot_3").at("status"),
        true);
    EXPECT_EQ(Command("").at("profile").at("unlock_slot").at("i_building_feedmill").as_object().size(), 1u);
    // A second feed mill, in the growth lab's place, is under construction for 300 s; completed
    // early it costs the rubies of one started hour.
    ASSERT_EQ(Command("url_path=Map/remove/building_speed_grow_lab_1&sell_item=1").at("status"), true);
    const json::object bought =
        Command("url_path=Shop/buy_product&sname=building_feedmill&x=5&y=11&corner=0");
    ASSERT_EQ(bought.at("status"), true) << json::serialize(bought);
    // The number counts buildings of the same kind, whatever their keys look like: the first feed
    // mill is i_building_feedmill, yet the bought one gets "_2".
    EXPECT_EQ(bought.at("Product").at("id"), "building_feedmill_2");
    EXPECT_EQ(Entry("building_feedmill_2").at("build_complete"), 0);
    EXPECT_EQ(
        Command(
            "url_path=Crafting/add_to_queue&building_id=building_feedmill_2&recipe_sname=recipe_chicken_feed")
            .at("error"),
        "the building is not built yet");
    const long before = Command("").at("profile").at("ruby").to_number<long>();
    EXPECT_EQ(Command("url_path=Crafting/complete_build&building_id=building_feedmill_2").at("status"), true);
    EXPECT_EQ(Entry("building_feedmill_2").at("build_complete"), 1);
    EXPECT_EQ(Command("").at("profile").at("ruby").to_number<long>(), before - 4);
}

// A configured clock is the server's whole notion of now: the reply's "start_ms", the finish
// time it gives a product and the check of a collection (5 s of grace) all read it, not the
// system clock.
TEST_F(SandboxLevelTest, ASetClockTimesTheRepliesAndTheQueue) {
    m_Server.reset();
    constexpr std::int64_t START_MS = 1'800'000'000'000;
    // Shared and atomic because the server reads the clock while the test changes it, and because
    // the function stored in the configuration keeps the value alive for as long as it is used.
    auto clock = std::make_shared<std::atomic<std::int64_t>>(START_MS);
    m_Config.clockMs = [clock] { return clock->load(); };
    StartServer();
    // The identity from SetUp was handed out under the system clock. A new one has its times
    // counted from START_MS.
    NewIdentity();

    EXPECT_EQ(Command("").at("start_ms").to_number<std::int64_t>(), START_MS);
    ASSERT_EQ(
        Command(
            "url_path=Crafting/add_to_queue&building_id=i_building_feedmill&recipe_sname=recipe_chicken_feed")
            .at("status"),
        true);
    const double start = static_cast<double>(START_MS) / 1000.0;
    EXPECT_DOUBLE_EQ(Entry("i_building_feedmill").at("queue").at("q1").at("ts").to_number<double>(),
                     start + 300);

    const std::string collect = "url_path=Crafting/collect&building_id=i_building_feedmill";
    // The product is due 300 s after the start. At 294 s it is 6 s early, more than the grace
    // allows; at 295 s it is exactly 5 s early, which is still accepted. The two steps fix the
    // limit to the second.
    clock->store(START_MS + 294'000);
    EXPECT_EQ(Command(collect).at("error"), "nothing is finished");
    clock->store(START_MS + 295'000);
    EXPECT_EQ(Command(collect).at("status"), true);
    EXPECT_EQ(Held("recipe_chicken_feed"), 2 + 3);
}

// Feeding takes one feed and brings the product. A second feeding at once is refused unless a
// speed-feed item is spent on it, and the single one in stock is then gone.
TEST_F(SandboxLevelTest, AnimalsEatWhenHungryAndTreesGiveFruitThenWood) {
    EXPECT_EQ(Command("url_path=Animals/work/i_animal_white_chicken&is_drop=1").at("status"), true);
    EXPECT_EQ(Held("recipe_chicken_feed"), 1);
    EXPECT_EQ(Held("material_egg"), 2);
    EXPECT_EQ(Entry("i_animal_white_chicken").at("sub"), 1);
    EXPECT_EQ(Command("url_path=Animals/work/i_animal_white_chicken").at("error"),
              "the animal is not hungry yet");
    EXPECT_EQ(Command("url_path=Animals/work/i_animal_white_chicken&speedfeed=1").at("status"), true);
    EXPECT_EQ(Held("material_speedfeed"), 0);
    EXPECT_EQ(Command("url_path=Animals/work/i_silo").at("error"), "no such animal");

    // The apple tree is ripe: two apples; growing fruit is not collected.
    EXPECT_EQ(Command("url_path=Treebatch/work&ids=i_tree_1").at("status"), true);
    EXPECT_EQ(Held("fruit_apple"), 2);
    // The reply is not looked at, only the stock: the new fruit is still growing, so the number of
    // apples has to stay at two.
    Command("url_path=Treebatch/work&ids=i_tree_1");
    EXPECT_EQ(Held("fruit_apple"), 2);
    EXPECT_EQ(Command("url_path=Tree/remove/i_tree_1").at("error"), "the tree still bears fruit");
}

// The starter world's growth lab, ready since before the player came: its product is collected
// once until its next time; put away and placed again from the inventory it starts a new interval
// from its placing (the time its lifetime counts from); sold at the end of a lifetime it pays a
// fifth of its ruby price and is gone.
TEST_F(SandboxTest, TheStarterLabCollectsOnceIsPlacedAgainFromTheInventoryAndIsSold) {
    NewIdentity();
    const std::string collect = "url_path=Crafting/collectAutoProduce&building_id=";
    const json::object collected = Command(collect + "building_speed_grow_lab_1");
    ASSERT_EQ(collected.at("status"), true) << json::serialize(collected);
    EXPECT_EQ(collected.at("Drop").at(0).at("material"), "material_speedgrow");
    EXPECT_EQ(collected.at("Drop").at(0).at("count"), 1);
    const double now = collected.at("current_ts").to_number<double>();
    // The next collection is due 14400 s, or four hours, after this one. That is why the same
    // command is refused two lines further down.
    EXPECT_NEAR(collected.at("Element").at("ts").to_number<double>(), now + 14400, 5);
    EXPECT_EQ(*Item(Command("url_path=Sklad/get_sklad"), "material_speedgrow"), 3);
    EXPECT_EQ(Command(collect + "building_speed_grow_lab_1").at("error"), "nothing is produced yet");

    EXPECT_EQ(Command("url_path=Map/remove/building_speed_grow_lab_1&sell_item=0").at("status"), true);
    EXPECT_EQ(*Item(Command("url_path=Sklad/get_sklad"), "building_speed_grow_lab"), 1);
    const json::object placed =
        Command("url_path=Shop/buy_product&sname=building_speed_grow_lab&x=5&y=11&from_sklad=1");
    ASSERT_EQ(placed.at("status"), true)
        << json::serialize(placed) << " (placed below its level, as it is stored)";
    // The key is taken from the reply and not assumed to be the old one.
    const std::string key = json::value_to<std::string>(placed.at("Product").at("id"));
    const json::object entry = Command("").at("map").at("main").at(key).as_object();
    EXPECT_NEAR(entry.at("build_ts").to_number<double>(), placed.at("current_ts").to_number<double>(), 1);
    // The interval that runs on the farm must be the one the client was told about in the purchase
    // reply.
    EXPECT_EQ(entry.at("ts"), placed.at("Product").at("ts"));
    EXPECT_EQ(Command(collect + key).at("error"), "nothing is produced yet");

    const long rubies = Command("").at("profile").at("ruby").to_number<long>();
    EXPECT_EQ(Command("url_path=Map/remove/" + key + "&sell_item=1").at("status"), true);
    const json::object after = Command("");
    EXPECT_FALSE(after.at("map").at("main").as_object().contains(key));
    EXPECT_EQ(after.at("profile").at("ruby").to_number<long>(), rubies + 6) << "a fifth of 30 rubies";
    EXPECT_EQ(Command(collect + key).at("error"), "no such building");
}

// Land patches of the starter world at level 1 with 500 coins and 25 rubies: patch 4 costs 300
// coins (6 rubies bought whole), patch 5 needs level 3 (no price) and 500 coins, patch 6 and patch
// 11 lie away from open land.
TEST_F(SandboxTest, ALandIsSoldOnlyNextToOpenLandForItsRequirementsOrTheirRubies) {
    NewIdentity();
    // The quest ids count from 1 while the patches in the comment above count from 0: land_5 is
    // patch 4, land_6 is patch 5, land_7 is patch 6 and land_12 is patch 11.
    const auto Buy = [this](const char* command, const char* quest) {
        return Command(std::string("url_path=") + command + "&quest_id=" + quest);
    };
    const auto Ruby = [this] { return Command("").at("profile").at("ruby").to_number<long>(); };
    EXPECT_EQ(Buy("Tasks/have_charge_batch", "land_12").at("error"), "the land does not border open land");
    EXPECT_EQ(Buy("Tasks/buy_all", "land_7").at("error"), "the land does not border open land");
    // The two commands treat the same land differently. The first asks for the requirements to be
    // met; the second would buy them, but the level of this land has no price, so it is refused
    // with a reason of its own.
    EXPECT_EQ(Buy("Tasks/have_charge_batch", "land_6").at("error"), "the land's requirements are not met");
    EXPECT_EQ(Buy("Tasks/buy_all", "land_6").at("error"), "a requirement of the land cannot be bought");
    EXPECT_EQ(Buy("Tasks/have_charge_batch", "land_99").at("error"), "no such land");
    EXPECT_EQ(Command("").at("Territories"), json::array());
    EXPECT_EQ(Coins(Command("")), 500) << "a refused purchase takes nothing";

    EXPECT_EQ(Buy("Tasks/have_charge_batch", "land_5").at("status"), true);
    EXPECT_EQ(Coins(Command("")), 200);
    EXPECT_EQ(Buy("Tasks/have_charge_batch", "land_5").at("error"), "no such land") << "sold once";

    // Too few coins: the whole coin requirement is bought for its rubies; the coins stay.
    EXPECT_EQ(Buy("Tasks/have_charge_batch", "land_8").at("error"), "the land's requirements are not met");
    const long rubies = Ruby();
    EXPECT_EQ(Buy("Tasks/buy_all", "land_8").at("status"), true) << "level 5 and 900 coins, 10 + 12 rubies";
    // The rubies replace both requirements, 10 + 12 = 22. The 200 coins held are neither used nor
    // counted towards the 900, as the next line confirms.
    EXPECT_EQ(Ruby(), rubies - 22);
    EXPECT_EQ(Coins(Command("")), 200);
    // Lists the lands by the number in their quest id, in the order in which they were bought.
    EXPECT_EQ(Command("").at("Territories"), json::array({5, 8}));
}

TEST_F(SandboxLevelTest, LandsChefFishingAndTheMine) {
    // A land whose requirements are met opens for its costs.
    const long before = Coins(Command(""));
    EXPECT_EQ(Command("url_path=Tasks/have_charge_batch&quest_id=land_5").at("status"), true);
    EXPECT_EQ(Command("").at("Territories"), json::array{5});
    EXPECT_EQ(Coins(Command("")), before - 300);
    EXPECT_EQ(Command("url_path=Tasks/have_charge_batch&quest_id=land_5").at("status"), false);
    // A land that has been bought must also disappear from the list of open tasks, so the whole
    // list is searched for it.
    bool listed = false;
    const json::object quests = Command("url_path=Tasks/get_data");
    for (const json::value& q : quests.at("list").as_array()) listed = listed || q.at("id") == "land_5";
    EXPECT_FALSE(listed);

    // The chef's first order takes three wheat and pays its reward.
    const long coins = Coins(Command(""));
    EXPECT_EQ(Command("url_path=Chef/completesub&slot_id=slot_1&tz=0&y=2026&m=1&d=1").at("status"), true);
    EXPECT_EQ(Coins(Command("")), coins + 20);
    // The finished order stays in the chef's list, marked as complete. Sending it again is
    // refused, and so is a slot that does not exist.
    EXPECT_EQ(Command("url_path=Chef/get").at("chef").at("chef_order").at("slot_1").at("complete"), 1);
    EXPECT_EQ(Command("url_path=Chef/completesub&slot_id=slot_1&tz=0&y=2026&m=1&d=1").at("status"), false);
    EXPECT_EQ(Command("url_path=Chef/completesub&slot_id=slot_9&tz=0&y=2026&m=1&d=1").at("status"), false);
    // One egg and one chicken feed are missing: bought at their instant prices (1 ruby; the feed's
    // speed-up 2 and its inputs, two wheat and a corn, 1 each: 5 rubies).
    EXPECT_EQ(Command("url_path=Chef/completesub&slot_id=slot_2&tz=0&y=2026&m=1&d=1").at("status"), false);
    const long rubies = Command("").at("profile").at("ruby").to_number<long>();
    EXPECT_EQ(Command("url_path=Chef/buy_and_completesub&slot_id=slot_2&tz=0&y=2026&m=1&d=1").at("status"),
              true);
    // The egg that was bought goes straight into the order and does not stay in the inventory.
    EXPECT_EQ(Held("material_egg"), 0);
    EXPECT_EQ(Command("url_path=Chef/get").at("chef").at("chef_order_timer").to_number<double>() >
                  Command("url_path=Chef/get").at("current_ts").to_number<double>(),
              true)
        << "the chef stays while an order is open";
    // The last order pays the final bonus: its coins in all (its extra is part of them), its ruby;
    // and the chef has finished for the day.
    const json::object last = Command("url_path=Chef/buy_and_completesub&slot_id=slot_3&tz=0&y=2026&m=1&d=1");
    ASSERT_EQ(last.at("status"), true) << json::serialize(last);
    // The three orders pay 20, 30 and 40 coins and the final bonus 100, which makes 190 more than
    // before the first order.
    EXPECT_EQ(Coins(last), coins + 20 + 30 + 40 + 100);
    // 1 ruby for the egg and 5 for the feed were spent, and the bonus returns 1. The third order
    // adds no cost of its own, although it went through the buying command.
    EXPECT_EQ(last.at("profile").at("ruby").to_number<long>(), rubies - 1 - 5 + 1);
    const json::object chef = Command("url_path=Chef/get");
    // A timer that no longer lies in the future means that the chef has left. While an order was
    // open, as checked above, it still lay ahead.
    EXPECT_LE(chef.at("chef").at("chef_order_timer").to_number<double>(),
              chef.at("current_ts").to_number<double>());
    EXPECT_EQ(Command("url_path=Chef/completesub&slot_id=slot_3&tz=0&y=2026&m=1&d=1").at("status"), false);

    // Fishing: the spot is cleared, the catch uses the lure and the spot cools down.
    EXPECT_EQ(Command("url_path=Fishing/catch/&slot_id=1").at("error"), "the spot is locked");
    EXPECT_EQ(Command("url_path=Fishing/clear/&slot_id=1").at("status"), true);
    const json::object fished = Command("url_path=Fishing/catch/&slot_id=1");
    ASSERT_EQ(fished.at("status"), true) << json::serialize(fished);
    EXPECT_EQ(fished.at("Drop").at(0).at("material"), "material_fish_small");
    // The profile holds the time at which the spot can be used again. It lies more than 500 s
    // ahead, so the next catch is refused.
    EXPECT_GT(fished.at("profile").at("fishing_spot").at("slot_1").to_number<double>(),
              fished.at("current_ts").to_number<double>() + 500);
    EXPECT_EQ(Command("url_path=Fishing/catch/&slot_id=1").at("status"), false);

    // The mine opens by its completion and turns a tool into finds.
    EXPECT_EQ(Command("url_path=Crafting/mine&tool=recipe_axe").at("error"), "the mine is locked");
    EXPECT_EQ(Command("url_path=Crafting/complete_build&building_id=i_outmap_mine").at("status"), true);
    const json::object mined = Command("url_path=Crafting/mine&tool=recipe_axe");
    ASSERT_EQ(mined.at("status"), true);
    EXPECT_EQ(mined.at("Drop").at(0).at("material"), "material_tape");
    // The tool is used up by the trip, so the stock of axes falls to zero.
    EXPECT_EQ(Held("recipe_axe"), 0);
}

// Other than in the test with the repeated request, the second spin here has a request id of its
// own, so the id cannot be what marks it as a repeat. Both spins carry check_repeat=1, and the
// second must return the first result without turning the wheel again.
TEST_F(SandboxLevelTest, AWheelSpinSentAgainGetsItsFirstResult) {
    ASSERT_EQ(Command("check_repeat=0&url_path=Fortune/get").at("status"), true);
    const json::object wheel = Command("").at("profile").at("fortune_wheel").as_object();
    EXPECT_EQ(wheel.at("spins"), 0);
    EXPECT_EQ(wheel.at("items").as_array().size(), 10u);
    const long coins = Coins(Command(""));
    const json::object spin = Command("url_path=Fortune/spin&check_repeat=1");
    ASSERT_EQ(spin.at("status"), true);
    // The same spin re-sent with a new request id, as after a slow reply.
    const json::object again = Command("url_path=Fortune/spin&check_repeat=1");
    EXPECT_EQ(again.at("profile"), spin.at("profile"));
    // One spin counted and one prize paid, though the command was sent twice.
    EXPECT_EQ(Command("").at("profile").at("fortune_wheel").at("spins"), 1);
    EXPECT_EQ(Coins(Command("")), coins + 50);  // the first prize: 50 coins, once
    EXPECT_EQ(Command("check_repeat=1&url_path=Fortune/bonus").at("error"), "spins are left in this cycle");
}

TEST_F(SandboxLevelTest, AFriendsHelpOnAnAnimalFeedsItOnceAndTakesNothingFromItsOwner) {
    // Both parts of the identity are saved, since the test comes back to act as the owner after
    // the guest has helped.
    const std::string owner = m_Uid;
    const std::string ownerHash = m_Uhash;
    NewIdentity();
    const std::string guest = m_Uid;
    ASSERT_EQ(Command("url_path=Guest/save_friend_help&object_ids=animal_white_chicken_2&friend_id=" + owner)
                  .at("status"),
              true);
    m_Uid = owner;
    m_Uhash = ownerHash;
    const long speedfeed = Held("material_speedfeed");
    // The help is named by the guest's uid, an underscore and the object's id. The command asks
    // for a speed-feed as usual, but the help pays for it.
    const std::string help =
        "url_path=Animals/work/animal_white_chicken_2&speedfeed=1&use_friend_help=1&friend_id=" + guest +
        "&object_id=" + guest + "_animal_white_chicken_2";
    const json::object fed = Command(help);
    ASSERT_EQ(fed.at("status"), true) << json::serialize(fed);
    // The owner's own stock of speed-feeds is the same as before the feeding.
    EXPECT_EQ(Held("material_speedfeed"), speedfeed);
    EXPECT_EQ(Entry("animal_white_chicken_2").at("sub"), 2);
    EXPECT_EQ(Command(help).at("error"), "no such help") << "a help is used once";
    EXPECT_EQ(
        Command("url_path=Animals/work/animal_white_chicken_2&speedfeed=1&use_friend_help=1&object_id=x")
            .at("error"),
        "no such help");
}

TEST_F(SandboxLevelTest, AStableBuysItsSlotsInOrderAndItsHorseTakesNoFriendsHelp) {
    const auto coins = [this] { return Command("").at("profile").at("coins").to_number<long>(); };
    const long before = coins();
    const std::string unlock =
        "url_path=Rarebuildings/unlock_slot&building_id=building_horse_house_1&slot_id=";
    // Slots have to be bought in order. slot_2 must come first, so slot_3 is refused, and after
    // the purchase slot_2 is refused as well, because it is no longer the next one.
    EXPECT_EQ(Command(unlock + "slot_3").at("error"), "not the next slot")
        << "slot_start 1: the first is slot_2";
    ASSERT_EQ(Command(unlock + "slot_2").at("status"), true);
    EXPECT_EQ(coins(), before - 200) << "priced by slot_conf's slot_1";
    EXPECT_EQ(Command(unlock + "slot_2").at("error"), "not the next slot");

    const long feed = Held("recipe_horse_feed");
    ASSERT_EQ(Command("url_path=Animals/work/animal_rare_horse_1").at("status"), true);
    EXPECT_EQ(Held("recipe_horse_feed"), feed - 1);
    EXPECT_EQ(Entry("animal_rare_horse_1").at("sub"), 1);
    // The reason given is that the animal is rare, not that the help "x" is unknown, so the kind
    // of animal is decided first.
    EXPECT_EQ(Command("url_path=Animals/work/animal_rare_horse_1&speedfeed=1&use_friend_help=1&object_id=x")
                  .at("error"),
              "no friend's help on a rare animal");
}

// Fence segments of one design join at their end cells and a ground tile lies under objects, as
// the client places them; every other sharing of a cell is refused.
TEST_F(SandboxLevelTest, FenceEndsOfOneDesignAndGroundTilesShareCellsNothingElseDoes) {
    // corner turns the piece by a quarter. It is sent as 1 or 0, as in the other purchase
    // commands.
    const auto buy = [&](const std::string& sname, int x, int y, bool corner = false) {
        return Command("url_path=Shop/buy_product&sname=" + sname + "&x=" + std::to_string(x) +
                       "&y=" + std::to_string(y) + "&corner=" + (corner ? "1" : "0"));
    };
    // The rows run in order and build on each other. The first short fence covers (2,18) and
    // (3,18), the second begins on (3,18) and ends on (4,18), and the long one begins there.
    // Changing or moving a row changes what the later ones meet.
    const struct {
        const char* sname;
        int x, y;
        bool corner;
        bool placed;
        const char* why;
    } steps[] = {
        {"decoration_fence_white_short", 2, 18, false, true, "covers (2,18) and (3,18)"},
        {"decoration_fence_white_short", 3, 18, false, true, "starts at the first one's end"},
        {"decoration_fence_white_long", 4, 18, false, true, "the long one of the design joins"},
        {"decoration_fence_white_short", 3, 17, true, true, "a turned one meets both at (3,18)"},
        {"decoration_fence_white_short", 5, 18, false, false, "its end lies in the long one's middle"},
        {"decoration_haystack", 6, 17, false, false, "an ornament on a fence's end cell"},
        {"decoration_tile_snow", 5, 18, false, true, "a ground tile under the fence"},
        {"decoration_tile_snow", 5, 18, false, false, "two ground tiles on one cell"},
    };
    // On land bought for them: patch 4, cells 0..7 x 16..23.
    ASSERT_EQ(Command("url_path=Tasks/have_charge_batch&quest_id=land_5").at("status"), true);
    for (const auto& step : steps) {
        const json::object reply = buy(step.sname, step.x, step.y, step.corner);
        EXPECT_EQ(reply.at("status"), step.placed) << step.why << ": " << json::serialize(reply);
        // An accepted purchase has no error to compare, and at() would throw for the missing key.
        if (!step.placed) {
            EXPECT_EQ(reply.at("error"), "the place is taken") << step.why;
        }
    }
}

TEST_F(SandboxLevelTest, HelpOnAVisitedFarmIsRecordedForItsOwner) {
    const std::string owner = m_Uid;
    const std::string ownerHash = m_Uhash;
    NewIdentity();
    const json::object help =
        Command("url_path=Guest/save_friend_help&object_ids=i_plot_1&friend_id=" + owner);
    ASSERT_EQ(help.at("status"), true) << json::serialize(help);
    // The helper's own profile counts the help given. A second help for the same object is
    // refused, so the number cannot be raised by repeating the command.
    EXPECT_EQ(help.at("profile").at("fhelp").at("all").at("count"), 1);
    EXPECT_EQ(Command("url_path=Guest/save_friend_help&object_ids=i_plot_1&friend_id=" + owner).at("status"),
              false);
    // The built-in neighbour is a player too.
    EXPECT_EQ(Command("url_path=Guest/save_friend_help&object_ids=nothing&friend_id=Sam").at("status"),
              false);
    // Reads the owner's data with the owner's credentials while the guest stays the current
    // identity of the fixture.
    const json::object ownersData = AsObject(Get(m_Http, Signed("", owner, ownerHash)).body);
    ASSERT_EQ(ownersData.at("friend_help").as_array().size(), 1u);
    EXPECT_EQ(ownersData.at("friend_help").at(0).at("object_id"), "i_plot_1");
    EXPECT_EQ(ownersData.at("friend_help").at(0).at("uid"), json::value(m_Uid));

    // The owner uses the help: only on the field it is about, once, and without an item.
    const std::string guest = m_Uid;
    // Taken from the record and copied into a string of its own; the command below names the help
    // by this key.
    const std::string key(ownersData.at("friend_help").at(0).at("key").as_string());
    m_Uid = owner;
    m_Uhash = ownerHash;
    const std::string helped = "&use_friend_help=1&friend_id=" + guest + "&object_id=" + key;
    const long wheat = Item(Command("url_path=Sklad/get_sklad"), "agro_wheat")->to_number<long>();
    // The command is answered with status true although the help does not belong to i_plot_6. As
    // with the other batch commands, a field that cannot be worked on is skipped, so the farm
    // itself has to be looked at.
    EXPECT_EQ(Command("url_path=Agrobatch/fertilize&ids=i_plot_6" + helped).at("status"), true);
    EXPECT_EQ(Command("").at("map").at("main").at("i_plot_6").at("fertilized"), 0) << "not the help's field";
    EXPECT_EQ(Command("url_path=Agrobatch/work&ids=i_plot_1" + helped).at("status"), true);
    EXPECT_EQ(*Item(Command("url_path=Sklad/get_sklad"), "agro_wheat"), wheat + 1);
    // After its use the record is gone from the owner's data, so the same help cannot be used on a
    // later crop.
    EXPECT_TRUE(Command("").at("friend_help").as_array().empty()) << "the record is used up";
}
