// The local game server's limits over real loopback sockets: connections that hold a place
// without sending a request, the connection cap, and how long stored replies are kept.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>

#include "engine/crypto/md5.h"
#include "sandbox/server.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace json = boost::json;
namespace fs = std::filesystem;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

const fs::path SANDBOX_DIR = FARM_SANDBOX_DIR;

class SandboxLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Folder =
            fs::temp_directory_path() / ("sandbox_limits_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        std::string error;
        auto config = sandbox::LoadConfigFile(SANDBOX_DIR / "sandbox.conf", &error);
        ASSERT_TRUE(config) << error;
        config->httpPort = config->wsPort = 0;
        config->dataDir = m_Folder / "data";
        config->clockMs = [this] { return m_NowMs.load(); };
        m_Config = *config;
    }

    void TearDown() override {
        m_Server.reset();
        fs::remove_all(m_Folder);
    }

    void Start() {
        m_Server = std::make_unique<sandbox::Server>(m_Config);
        const auto ports = m_Server->Start();
        ASSERT_TRUE(ports);
        m_Http = ports->http;
        m_Ws = ports->ws;
    }

    std::unique_ptr<tcp::socket> Connect(std::uint16_t port) {
        auto socket = std::make_unique<tcp::socket>(m_Io);
        socket->connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        return socket;
    }

    // Everything the server sends until it closes the connection. The guard only bounds a server
    // that keeps the connection open (a failure); it asserts nothing about speed.
    std::string ReadUntilClosed(tcp::socket& socket) {
        std::string all;
        std::array<char, 4096> chunk;
        std::function<void()> next = [&] {
            socket.async_read_some(asio::buffer(chunk), [&](boost::system::error_code ec, std::size_t n) {
                all.append(chunk.data(), n);
                if (!ec) next();
            });
        };
        next();
        m_Io.restart();
        m_Io.run_for(30s);
        if (!m_Io.stopped()) {
            ADD_FAILURE() << "the server kept the connection open";
            socket.close();
            m_Io.run();
        }
        return all;
    }

    // True while the server keeps the connection open and has sent nothing on it.
    static bool StillOpen(tcp::socket& socket) {
        socket.non_blocking(true);
        std::array<char, 16> byte;
        boost::system::error_code ec;
        socket.read_some(asio::buffer(byte), ec);
        socket.non_blocking(false);
        return ec == asio::error::would_block;
    }

    std::string Exchange(const std::string& request) {
        auto socket = Connect(m_Http);
        asio::write(*socket, asio::buffer(request));
        return ReadUntilClosed(*socket);
    }
    std::string Get(const std::string& target) {
        return Exchange("GET /" + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    }
    static json::object BodyOf(const std::string& reply) {
        const std::size_t split = reply.find("\r\n\r\n");
        boost::system::error_code ec;
        json::value value = json::parse(split == std::string::npos ? "" : reply.substr(split + 4), ec);
        if (ec || !value.is_object()) {
            ADD_FAILURE() << "no JSON reply: " << reply.substr(0, 200);
            return {};
        }
        return value.as_object();
    }

    std::atomic<std::int64_t> m_NowMs{1714564800000};
    fs::path m_Folder;
    sandbox::Config m_Config;
    std::unique_ptr<sandbox::Server> m_Server;
    std::uint16_t m_Http = 0;
    std::uint16_t m_Ws = 0;
    asio::io_context m_Io;
};

// --- the request head limit and the connection cap -------------------------------------------

TEST_F(SandboxLimitsTest, AConnectionWithoutAWholeRequestHeadIsClosedAfterTheHeadLimit) {
    m_Config.requestHeadLimit = 100ms;
    // Far beyond the read guard: only the head limit can close these connections in time.
    m_Config.requestTimeLimit = 120s;
    Start();
    const std::string keptAlive = "GET /uid.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    struct Case {
        const char* what;
        bool chatPort;
        std::string sent;
        bool answered;
    };
    const Case cases[] = {
        {"nothing", false, "", false},
        {"a part of a head", false, "GET /uid.php HTTP/1.1\r\nHost: 127.0.0.1\r\n", false},
        {"no second request after a kept-alive reply", false, keptAlive, true},
        {"no chat handshake", true, "", false},
        {"a part of the chat handshake", true, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto socket = Connect(c.chatPort ? m_Ws : m_Http);
        if (!c.sent.empty()) asio::write(*socket, asio::buffer(c.sent));
        const std::string received = ReadUntilClosed(*socket);
        EXPECT_EQ(received.rfind("HTTP/1.1 200", 0) == 0, c.answered) << received.substr(0, 100);
    }

    // The limit is the head's: a body that comes later than that is still read.
    auto socket = Connect(m_Http);
    asio::write(*socket,
                asio::buffer(std::string("POST /uid.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                         "Content-Type: application/x-www-form-urlencoded\r\n"
                                         "Content-Length: 3\r\n\r\n")));
    std::this_thread::sleep_for(300ms);
    asio::write(*socket, asio::buffer(std::string("a=1")));
    const std::string reply = ReadUntilClosed(*socket);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply.substr(0, 100);
}

TEST_F(SandboxLimitsTest, AFullCapClosesTheLongestIdleConnectionToServeANewOne) {
    m_Config.maxConnections = 3;
    m_Config.requestHeadLimit = 120s;
    m_Config.requestTimeLimit = 120s;
    Start();
    // The chat connection is open once its handshake is answered; it sends nothing after it.
    beast::websocket::stream<tcp::socket> chat(m_Io);
    chat.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), m_Ws));
    chat.handshake("127.0.0.1", "/");
    // The server accepts the connections of a port in the order they come, so both silent ones
    // are open before the client's.
    auto first = Connect(m_Http);
    auto second = Connect(m_Http);

    std::string reply = Get("uid.php");
    ASSERT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << "the new client was not served: " << reply;
    EXPECT_TRUE(BodyOf(reply).contains("uid"));
    beast::flat_buffer buffer;
    boost::system::error_code chatEc;
    chat.async_read(buffer, [&](boost::system::error_code ec, std::size_t) { chatEc = ec; });
    m_Io.restart();
    m_Io.run_for(30s);
    EXPECT_TRUE(m_Io.stopped() && chatEc) << "the longest idle connection, the chat's, is still open";
    EXPECT_TRUE(StillOpen(*first));
    EXPECT_TRUE(StillOpen(*second));

    // Full again: the next client takes the place of the oldest silent connection.
    auto third = Connect(m_Http);
    reply = Get("uid.php");
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_EQ(ReadUntilClosed(*first), "");
    EXPECT_TRUE(StillOpen(*second));
    EXPECT_TRUE(StillOpen(*third));
}

TEST_F(SandboxLimitsTest, ANewConnectionIsClosedWhileEveryOneIsServingARequest) {
    m_Config.maxConnections = 2;
    m_Config.requestTimeLimit = 120s;
    Start();
    // Each sends a head and waits for "100 Continue": the server is reading its body.
    std::vector<std::unique_ptr<tcp::socket>> busy;
    for (int i = 0; i < 2; ++i) {
        busy.push_back(Connect(m_Http));
        asio::write(*busy.back(), asio::buffer(std::string(
                                      "POST /uid.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                      "Expect: 100-continue\r\nContent-Length: 3\r\n\r\n")));
        asio::streambuf interim;
        asio::read_until(*busy.back(), interim, "\r\n\r\n");
        ASSERT_EQ(std::string(asio::buffers_begin(interim.data()), asio::buffers_end(interim.data())),
                  "HTTP/1.1 100 Continue\r\n\r\n");
    }
    auto extra = Connect(m_Http);
    EXPECT_EQ(ReadUntilClosed(*extra), "");  // closed without a word
    for (auto& socket : busy) {
        asio::write(*socket, asio::buffer(std::string("a=1")));
        const std::string reply = ReadUntilClosed(*socket);
        EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply.substr(0, 100);
    }
}

// --- stored replies ------------------------------------------------------------------------------

class SandboxReplyWindowTest : public SandboxLimitsTest {
protected:
    void SetUp() override {
        SandboxLimitsTest::SetUp();
        // A world whose client retries twice, 5 s apart: its stored replies are kept for 15 s.
        const fs::path fixtures = m_Folder / "fixtures";
        fs::create_directories(fixtures);
        for (const auto& entry : fs::directory_iterator(SANDBOX_DIR / "fixtures/starter"))
            fs::copy_file(entry.path(), fixtures / entry.path().filename());
        std::ifstream in(fixtures / "settings.json");
        std::stringstream text;
        text << in.rdbuf();
        json::value settings = json::parse(text.str());
        json::object& record = settings.at("settings").at("settings").as_object();
        record["connection_request_reload_times"] = 2;
        record["connection_request_reload_wait_interval"] = 5;
        in.close();
        std::ofstream(fixtures / "settings.json") << json::serialize(settings);
        m_Config.fixturesDir = fixtures;
    }

    void NewIdentity() {
        const json::object reply = BodyOf(Get("uid.php"));
        m_Uid = json::value_to<std::string>(reply.at("uid"));
        m_Uhash = json::value_to<std::string>(reply.at("uhash"));
    }
    // A command signed as the client signs it, with a request id of its own.
    std::string Signed(const std::string& fields) {
        const std::string query = "uid=" + m_Uid + "&" + fields +
                                  "&request_id=" + std::to_string(++m_Requests) + "&uhash=" + m_Uhash +
                                  "&lang=ENGLISH&platform=android&version=119";
        return "over_http.php?" + query + "&hash=" + engine::Md5Hex(m_Server->Salt() + query);
    }
    void Advance(std::chrono::milliseconds by) { m_NowMs += by.count(); }

    // The replies the records hold now.
    int StoredReplies() {
        sqlite3* db = nullptr;
        int count = -1;
        if (sqlite3_open_v2((m_Config.dataDir / "sandbox.sqlite").c_str(), &db, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM replies", -1, &statement, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW)
                count = sqlite3_column_int(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return count;
    }

    std::string m_Uid;
    std::string m_Uhash;
    int m_Requests = 0;
};

TEST_F(SandboxReplyWindowTest, ARepeatWithinTheRetryWindowGetsItsReplyAndOlderRepliesAreForgotten) {
    Start();
    NewIdentity();
    const std::string buy = Signed("url_path=Shop/buy_product&sname=animal_white_chicken&x=14&y=3&corner=0");
    const json::object first = BodyOf(Get(buy));
    ASSERT_EQ(first.at("status"), true);
    ASSERT_EQ(BodyOf(Get(Signed("url_path=Map/open_chest&chest_id=0"))).at("status"), true);
    EXPECT_EQ(StoredReplies(), 2);

    // The client's last copy leaves 2 x 5 s after the first; the reply is kept one wait longer.
    Advance(10s);
    EXPECT_EQ(BodyOf(Get(buy)), first);
    Advance(4s);
    EXPECT_EQ(BodyOf(Get(buy)), first);

    // Past the window a command forgets the replies made before it; only its own is kept.
    Advance(2s);
    EXPECT_EQ(BodyOf(Get(Signed("url_path=Map/open_chest&chest_id=1"))).at("status"), true);
    EXPECT_EQ(StoredReplies(), 1);
    // The purchase sent once more so late is a new command: its place is taken now.
    EXPECT_EQ(BodyOf(Get(buy)).at("status"), false);
}

TEST_F(SandboxReplyWindowTest, RecordsStoredBeforeRepliesHadTheirTimeOpenAndLoseTheirOldReplies) {
    fs::create_directories(m_Config.dataDir);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((m_Config.dataDir / "sandbox.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE replies (uid TEXT NOT NULL, key TEXT NOT NULL, reply TEXT NOT NULL,"
                           " PRIMARY KEY (uid, key));"
                           "INSERT INTO replies VALUES ('1234567890', 'k', '{}');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Start();
    NewIdentity();
    const std::string buy = Signed("url_path=Shop/buy_product&sname=animal_white_chicken&x=14&y=3&corner=0");
    const json::object first = BodyOf(Get(buy));
    EXPECT_EQ(first.at("status"), true);
    EXPECT_EQ(BodyOf(Get(buy)), first);
    EXPECT_EQ(StoredReplies(), 1);
}

}  // namespace
