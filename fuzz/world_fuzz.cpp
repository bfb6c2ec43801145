// Drives the local server's whole request handling (World::Handle): a script of requests against
// one world of the starter fixtures whose records (in memory) last for the script, so that
// commands run against the state the earlier ones left. One request per line:
//   A<fields>[TAB<form>]   a signed command of player A (B and C are two more players): the
//                          command's own fields ("url_path=Shop/buy_seeds&sname=agro_wheat"), to
//                          which the player's uid and the signing fields are added; with a form,
//                          a POST with that body. "@A", "@B", "@C" in the fields or the form
//                          stand for that player's uid.
//   /<target>[TAB<body>]   a request as it stands: a GET, or with a body a POST (the identity,
//                          the error log, a player's stored state, the control endpoints, files,
//                          an unsigned or badly signed command)
//   +<seconds>             the game clock moves on
//   =                      the last request again, byte for byte (a repeat of a command)
// What must hold for every script: no request throws; every JSON reply is written as text that
// reads back as JSON; every command is answered with HTTP 200 and never with the refusal of a
// command that failed inside the server; every player's farm is still served at the end.

#include <boost/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/log.h"
#include "engine/crypto/md5.h"
#include "sandbox/chat.h"
#include "sandbox/faults.h"
#include "sandbox/world.h"

namespace {

namespace json = boost::json;

// Longer scripts are ignored: they would only repeat what shorter ones reach.
constexpr std::size_t INPUT_LIMIT = 16 * 1024;
constexpr std::size_t REQUEST_LIMIT = 64;
constexpr std::int64_t START_MS = 1714564800000;
constexpr const char* UHASH = "0123456789abcdef0123456789abcdef";
// The refusal of a command that failed inside the server (world.cpp).
constexpr std::string_view COMMAND_FAILED = "the server could not apply this command";

void Require(bool holds, const char* what, std::string_view line) {
    if (holds) return;
    std::fprintf(stderr, "world_fuzz: %s does not hold after the request \"%.*s\"\n", what,
                 static_cast<int>(line.size() > 300 ? 300 : line.size()), line.data());
    std::abort();
}

std::string UidOf(char player) {
    return "100000000" + std::string(1, static_cast<char>('1' + (player - 'A')));
}

std::string WithUids(std::string text) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] >= 'A' && text[at + 1] <= 'C')
            text.replace(at, 2, UidOf(text[at + 1]));
    }
    return text;
}

// The server's settings for every script, read once (the log stays quiet from then on).
const sandbox::Config& BaseConfig() {
    static const sandbox::Config config = [] {
        engine::Log::SetLevel(engine::LogLevel::Off);
        std::string error;
        auto loaded = sandbox::LoadConfigFile(std::string(FARM_SANDBOX_DIR) + "/sandbox.conf", &error);
        if (!loaded) {
            std::fprintf(stderr, "world_fuzz: %s\n", error.c_str());
            std::abort();
        }
        loaded->dataDir.clear();
        loaded->filesDir = std::string(FARM_SANDBOX_DIR) + "/files";
        loaded->control = true;
        return *loaded;
    }();
    return config;
}

class Script {
public:
    Script() : m_Config(BaseConfig()) {
        m_Config.clockMs = [this] { return m_NowMs; };
        m_World = std::make_unique<sandbox::World>(m_Config, m_Faults, m_Chat);
        std::string error;
        if (!m_World->Load(&error)) {
            std::fprintf(stderr, "world_fuzz: %s\n", error.c_str());
            std::abort();
        }
        // The three players exist from the start with their own uhash (a request line of the
        // script could otherwise adopt their uid with another one).
        for (char player : {'A', 'B', 'C'}) Send(Signed(player, ""), "", "the start");
    }

    void Run(std::string_view line) {
        if (line.empty()) return;
        if (line[0] == '+') {
            std::int64_t seconds = 0;
            for (char c : line.substr(1, 7))
                if (c >= '0' && c <= '9') seconds = seconds * 10 + (c - '0');
            m_NowMs += seconds * 1000;
            return;
        }
        if (line[0] == '=') {
            if (!m_Last.first.empty()) Send(m_Last.first, m_Last.second, line);
            return;
        }
        const std::size_t tab = line.find('\t');
        const std::string head(line.substr(0, tab));
        if (head.empty()) return;
        const std::string body =
            tab == std::string_view::npos ? std::string() : WithUids(std::string(line.substr(tab + 1)));
        std::string target;
        if (head[0] == '/') {
            target = WithUids(head);
        } else if (head[0] >= 'A' && head[0] <= 'C') {
            target = Signed(head[0], WithUids(head.substr(1)));
        } else {
            return;
        }
        m_Last = {target, body};
        Send(target, body, line);
    }

    // The farm of every player is still served.
    void Finish(std::string_view script) {
        for (char player : {'A', 'B', 'C'}) {
            const sandbox::Reply load = Send(Signed(player, ""), "", script);
            Require(load.json && load.json->is_object() && load.json->as_object().contains("profile"),
                    "a player's farm is served", script);
        }
    }

private:
    std::string Signed(char player, const std::string& fields) {
        const std::string query = "uid=" + UidOf(player) + (fields.empty() ? "" : "&" + fields) +
                                  "&request_id=" + std::to_string(++m_Requests) + "&uhash=" + UHASH +
                                  "&lang=ENGLISH&platform=android&version=119";
        return "/over_http.php?" + query + "&hash=" + engine::Md5Hex(m_Config.salt + query);
    }

    sandbox::Reply Send(const std::string& target, const std::string& body, std::string_view line) {
        sandbox::HttpRequest request;
        request.method = body.empty() ? "GET" : "POST";
        request.target = target;
        request.contentType =
            target.rfind("/_control/", 0) == 0 ? "application/json" : "application/x-www-form-urlencoded";
        request.body = body;
        sandbox::Reply reply = m_World->Handle(request);
        if (reply.json) {
            const std::string text = json::serialize(*reply.json);
            boost::system::error_code ec;
            const json::value again = json::parse(text, ec);
            Require(!ec, "a reply is written as JSON", line);
            // A command's reply names the endpoint as its last fault target.
            const bool command = !reply.faultTargets.empty() && reply.faultTargets.back() == "over_http.php";
            if (command && again.is_object()) {
                Require(reply.status == 200, "a command is answered with HTTP 200", line);
                const json::value* error = again.as_object().if_contains("error");
                Require(!error || !error->is_string() || error->as_string() != COMMAND_FAILED,
                        "no command fails inside the server", line);
            }
        }
        return reply;
    }

    sandbox::Config m_Config;
    sandbox::FaultControl m_Faults;
    sandbox::ChatHub m_Chat;
    std::unique_ptr<sandbox::World> m_World;
    std::int64_t m_NowMs = START_MS;
    int m_Requests = 0;
    // The target and body of the last request line.
    std::pair<std::string, std::string> m_Last;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > INPUT_LIMIT) return 0;
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    Script world;
    std::string_view rest = script;
    for (std::size_t requests = 0; !rest.empty() && requests < REQUEST_LIMIT; ++requests) {
        const std::size_t end = rest.find('\n');
        world.Run(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    world.Finish(script.substr(0, 300));
    return 0;
}
