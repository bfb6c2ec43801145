#include "sandbox/world.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include <boost/json.hpp>

#include "engine/core/log.h"
#include "sandbox/chat.h"
#include "sandbox/faults.h"

namespace sandbox {

namespace json = boost::json;
namespace fs = std::filesystem;

namespace {

// Fixture file of each start-up load, by command key.
constexpr std::array<std::pair<const char*, const char*>, 8> FIXTURE_FILES = {{
    {"Settings/get", "settings.json"},
    {"data", "data.json"},
    {"Shop/get", "shop.json"},
    {"Sklad/get_sklad", "sklad.json"},
    {"Tasks/get_data", "tasks.json"},
    {"Achievement/get", "achievements.json"},
    {"Chef/get", "chef.json"},
    {"CommisVoyageur/get", "salesman.json"},
}};
constexpr const char* REPLIES_FILE = "replies.json";
constexpr const char* LOCALE_PREFIX = "locale_";
constexpr const char* DEFAULT_LANG = "ENGLISH";
constexpr const char* PLAYERS_FILE = "players.json";
constexpr const char* ERROR_LOG_FILE = "error_logs.jsonl";
constexpr const char* PLACEHOLDER_ICON = "assets/placeholder.png";
// The uid of the built-in neighbour, whose farm is the static file of its own.
constexpr const char* SAM_UID = "Sam";

// Commands that carry a flag field "1" right after the uid in place of a "url_path".
const std::set<std::string> FLAG_COMMANDS = {
    "start",
    "register",
    "save_settings",
    "save_notify_settings",
    "save_facebook_uid",
    "save_gpgs_uid",
    "save_firebase_token",
    "apply_deep_link",
    "get_user_box",
    "getDailyBonus",
};
// The fields every signed query ends with.
const std::set<std::string> SIGNING_FIELDS = {"uid",      "request_id", "uhash", "lang",
                                              "platform", "version",    "hash"};

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string DateText(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

std::optional<json::value> ReadJsonFile(const fs::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    boost::system::error_code ec;
    json::value value = json::parse(text.str(), ec);
    if (ec) {
        *error = file.string() + " is no valid JSON: " + ec.message();
        return std::nullopt;
    }
    return value;
}

Reply JsonReply(json::object object, unsigned status = 200) {
    Reply reply;
    reply.status = status;
    reply.json = json::value(std::move(object));
    return reply;
}

Reply Refusal(const std::string& error, unsigned status = 200) {
    return JsonReply(json::object{{"status", false}, {"error", error}}, status);
}

// The string "a/b/c" cut after its second segment ("a/b"), or empty when it has no third.
std::string AreaAndVerb(const std::string& path) {
    const size_t first = path.find('/');
    if (first == std::string::npos) return {};
    const size_t second = path.find('/', first + 1);
    if (second == std::string::npos || second + 1 >= path.size()) return {};
    return path.substr(0, second);
}

// Splits a request path into safe segments; false for anything that could leave the folder.
bool IsSafeRelativePath(const std::string& path) {
    if (path.empty() || path.size() > 512) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || c == '\\' || c == ':' || byte == 0x7F) return false;
        }
        start = end + 1;
    }
    return true;
}

std::string ContentTypeOf(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".png") return "image/png";
    if (ext == ".txt") return "text/plain";
    if (ext == ".json") return "application/json";
    if (ext == ".html") return "text/html";
    return "application/octet-stream";
}

std::optional<double> ParseDouble(const std::string& text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

std::string TextOf(const json::value* value) {
    if (value && value->is_string()) return std::string(value->as_string());
    return {};
}

}  // namespace

World::World(const Config& config, FaultControl& faults, ChatHub& chat)
    : m_Config(config), m_Faults(faults), m_Chat(chat), m_Random(std::random_device{}()) {}

bool World::Load(std::string* error) {
    for (const auto& [key, file] : FIXTURE_FILES) {
        auto value = ReadJsonFile(m_Config.fixturesDir / file, error);
        if (!value) return false;
        if (!value->is_object()) {
            *error = std::string(file) + " must hold a JSON object";
            return false;
        }
        m_Fixtures[key] = std::move(value->as_object());
    }
    auto replies = ReadJsonFile(m_Config.fixturesDir / REPLIES_FILE, error);
    if (!replies) return false;
    if (!replies->is_object()) {
        *error = std::string(REPLIES_FILE) + " must hold a JSON object";
        return false;
    }
    for (auto& [key, reply] : replies->as_object()) {
        if (!reply.is_object()) {
            *error = std::string(REPLIES_FILE) + ": the reply of " + std::string(key) + " is no object";
            return false;
        }
        m_Fixtures.emplace(std::string(key), reply.as_object());
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_Config.fixturesDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(LOCALE_PREFIX, 0) != 0 || entry.path().extension() != ".json") continue;
        const std::string lang = entry.path().stem().string().substr(std::string(LOCALE_PREFIX).size());
        auto texts = ReadJsonFile(entry.path(), error);
        if (!texts) return false;
        if (!texts->is_object()) {
            *error = name + " must hold a JSON object";
            return false;
        }
        m_Locales[lang] = std::move(texts->as_object());
    }
    if (!m_Locales.count(DEFAULT_LANG)) {
        *error =
            std::string("no ") + LOCALE_PREFIX + DEFAULT_LANG + ".json in " + m_Config.fixturesDir.string();
        return false;
    }
    if (!m_Fixtures["data"].if_contains("profile") || !m_Fixtures["data"]["profile"].is_object()) {
        *error = "data.json has no \"profile\" object";
        return false;
    }
    return LoadPlayers(error);
}

Reply World::Handle(const HttpRequest& request) {
    const size_t question = request.target.find('?');
    std::string rawPath = request.target.substr(0, question);
    const std::string rawQuery =
        question == std::string::npos ? std::string() : request.target.substr(question + 1);
    while (!rawPath.empty() && rawPath.front() == '/') rawPath.erase(0, 1);
    const std::string path = PercentDecode(rawPath, false);
    engine::Log::Debug("sandbox: ", request.method, " ", engine::RedactUrl(request.target));

    if (request.method != "GET" && request.method != "POST") {
        Reply reply = Refusal("method not allowed", 405);
        return reply;
    }
    if (path.rfind("_control/", 0) == 0) return HandleControl(request, path);

    Reply reply;
    const Fields query = ParseFields(rawQuery, false);
    if (path == "over_http.php") {
        reply = HandleCommand(request, rawQuery);
        reply.faultTargets.push_back(path);
    } else if (path == "uid.php") {
        reply = HandleIdentity(query);
        reply.faultTargets = {path};
    } else if (path == "save_log.php") {
        reply = HandleSaveLog(request, query);
        reply.faultTargets = {path};
    } else if (path == "get_user.php") {
        reply = HandleGetUser(query);
        reply.faultTargets = {path};
    } else {
        reply = HandleFile(path);
        reply.faultTargets = {path};
        const size_t slash = path.find('/');
        if (slash != std::string::npos) reply.faultTargets.push_back(path.substr(0, slash + 1));
    }
    return reply;
}

Reply World::HandleCommand(const HttpRequest& request, const std::string& rawQuery) {
    const Fields query = ParseFields(rawQuery, false);
    Fields form;
    if (request.method == "POST" &&
        request.contentType.find("application/x-www-form-urlencoded") != std::string::npos) {
        form = ParseFields(request.body, true);
    }

    // The command key names the reply and the fault target.
    std::string command;
    if (const std::string* urlPath = FindField(query, "url_path"); urlPath && !urlPath->empty()) {
        command = *urlPath;
    } else {
        for (const auto& [name, value] : query) {
            if (FLAG_COMMANDS.count(name) && value == "1") {
                command = name;
                break;
            }
        }
        if (command.empty()) {
            bool onlySigning = true;
            for (const auto& field : query) onlySigning = onlySigning && SIGNING_FIELDS.count(field.first);
            command = onlySigning ? "data" : "unknown";
        }
    }
    std::vector<std::string> targets = {command};
    if (const std::string shortKey = AreaAndVerb(command); !shortKey.empty()) targets.push_back(shortKey);

    const auto refuse = [&](const std::string& error) {
        engine::Log::Warning("sandbox: refused ", command, " (", error,
                             "): ", engine::RedactUrl(request.target));
        Reply reply = Refusal(error);
        reply.faultTargets = targets;
        return reply;
    };
    switch (CheckSignature(rawQuery, m_Config.salt)) {
        case SignatureCheck::Ok:
            break;
        case SignatureCheck::Missing:
            return refuse("no hash");
        case SignatureCheck::Bad:
            return refuse("bad hash");
    }
    const std::string* uid = FindField(query, "uid");
    if (!uid || uid->empty()) return refuse("no uid");
    const std::string* uhash = FindField(query, "uhash");
    if (!uhash || uhash->empty()) return refuse("no uhash");

    bool changed = false;
    bool stamped = false;
    auto found = m_Players.find(*uid);
    if (found == m_Players.end()) {
        // A device may keep an identity this server has not issued (a fresh data folder): the
        // pair is adopted as an unregistered player.
        Player player;
        player.uhash = *uhash;
        found = m_Players.emplace(*uid, std::move(player)).first;
        changed = true;
    } else if (found->second.uhash != *uhash) {
        return refuse("bad uhash");
    }

    json::object reply = CommandReply(command, *uid, found->second, query, form, &changed, &stamped);
    if (changed) SavePlayers();

    const std::int64_t now = NowMs();
    reply["start_ms"] = now;
    if (const std::string* requestId = FindField(query, "request_id")) {
        if (auto id = ParseDouble(*requestId)) reply["request_id"] = *id;
    }
    // The player's profile snapshot always travels with the time it was taken.
    if (stamped) reply["current_ts"] = static_cast<double>(now) / 1000.0;
    Reply out = JsonReply(std::move(reply));
    out.faultTargets = targets;
    return out;
}

json::object World::CommandReply(const std::string& command, const std::string& uid, Player& player,
                                 const Fields& query, const Fields& form, bool* changed, bool* stamped) {
    const auto field = [&](const Fields& fields, const char* name) {
        const std::string* value = FindField(fields, name);
        return value ? *value : std::string();
    };
    if (command == "start") return {{"registered", player.registered ? 1 : 0}};
    if (command == "register") {
        if (!player.registered) *changed = true;
        player.registered = true;
        return {{"status", true}};
    }
    if (command == "data") {
        *stamped = true;
        json::object reply = m_Fixtures["data"];
        reply["profile"] = ProfileOf(player);
        return reply;
    }
    if (command == "Settings/get") {
        json::object reply = m_Fixtures[command];
        if (!reply.contains("date_format")) reply["date_format"] = DateText(NowMs());
        return reply;
    }
    if (command == "Settings/locale") {
        const std::string lang = field(query, "lang");
        auto it = m_Locales.find(lang);
        if (it == m_Locales.end()) it = m_Locales.find(DEFAULT_LANG);
        return {{"locale", it->second}};
    }
    if (command == "save_settings") {
        const std::string text = field(form, "settings");
        boost::system::error_code ec;
        const json::value parsed = json::parse(text, ec);
        if (ec || !parsed.is_object()) {
            // The stored state stays as it was: a broken upload never replaces a good one.
            engine::Log::Warning("sandbox: save_settings from ", uid,
                                 " is no JSON object; kept the stored state");
            return {{"status", false}, {"error", "settings is no JSON object"}};
        }
        player.settings = text;
        *changed = true;
        return {{"status", true}};
    }
    const auto store = [&](std::string* slot, const char* name) -> json::object {
        *slot = field(query, name);
        *changed = true;
        return {{"status", true}};
    };
    if (command == "save_notify_settings") return store(&player.notifySettings, "notify_settings");
    if (command == "save_facebook_uid") return store(&player.fbUid, "fbuid");
    if (command == "save_gpgs_uid") return store(&player.gpgsUid, "gpgsuid");
    if (command == "save_firebase_token") return store(&player.pushToken, "token");
    if (command == "get_user_box") {
        *stamped = true;
        return {{"status", true}, {"profile", ProfileOf(player)}};
    }
    if (command == "Guest/visit_friend") {
        *stamped = true;
        return VisitReply(player, field(query, "friend_id"));
    }
    if (command == "Coop/chat_send") return ChatSend(uid, player, query);
    if (command == "Coop/chat_get") return {{"history", m_Chat.History(m_Chat.RoomOf(uid))}};

    auto it = m_Fixtures.find(command);
    if (it == m_Fixtures.end()) {
        const std::string shortKey = AreaAndVerb(command);
        if (!shortKey.empty()) it = m_Fixtures.find(shortKey);
    }
    if (it != m_Fixtures.end()) return it->second;
    // Every other command is acknowledged with the player's profile.
    *stamped = true;
    return {{"status", true}, {"profile", ProfileOf(player)}};
}

json::object World::ProfileOf(const Player& player) const {
    json::object profile = m_Fixtures.at("data").at("profile").as_object();
    if (!player.settings.empty()) profile["settings"] = player.settings;
    return profile;
}

json::object World::VisitReply(const Player& player, const std::string& friendUid) const {
    json::object reply{{"status", true}, {"profile", ProfileOf(player)}};
    // The built-in neighbour's farm is a static file; its visit reply carries the profile only.
    if (friendUid.empty() || friendUid == SAM_UID) return reply;
    const json::object& data = m_Fixtures.at("data");
    // Every farm of this server is the fixture farm; the visited player's own stored state
    // (farm name, avatar) comes with its profile.
    auto friendPlayer = m_Players.find(friendUid);
    json::object friendProfile =
        friendPlayer != m_Players.end() ? ProfileOf(friendPlayer->second) : data.at("profile").as_object();
    if (const json::value* level = friendProfile.if_contains("level"))
        friendProfile["last_level_get"] = *level;
    json::object farm;
    if (const json::value* map = data.if_contains("map"); map && map->is_object()) {
        if (const json::value* main = map->as_object().if_contains("main")) farm["main"] = *main;
    }
    reply["UserData"] = std::move(farm);
    reply["FriendProfile"] = std::move(friendProfile);
    reply["Territories"] = data.contains("Territories") ? data.at("Territories") : json::array();
    reply["bonus"] = json::array{json::object{{"sname", "coins"}, {"count", 10}},
                                 json::object{{"sname", "exp"}, {"count", 2}}};
    return reply;
}

json::object World::ChatSend(const std::string& uid, const Player& player, const Fields& query) {
    const std::int64_t room = m_Chat.RoomOf(uid);
    if (room <= 0) {
        engine::Log::Warning("sandbox chat: ", uid, " sent a message without having entered a room");
        return {{"status", false}, {"error", "not in a co-op room"}};
    }
    const std::string* message = FindField(query, "message");
    const json::object profile = ProfileOf(player);
    std::string farmName;
    boost::system::error_code ec;
    const json::value settings = json::parse(player.settings, ec);
    if (!ec && settings.is_object()) farmName = TextOf(settings.as_object().if_contains("farm_name"));
    json::value level = 0;
    if (const json::value* stored = profile.if_contains("level")) level = *stored;
    m_Chat.Post(room, json::object{
                          {"ts", NowMs() / 1000},
                          {"message", message ? *message : std::string()},
                          {"uid", uid},
                          {"coop_id", room},
                          {"membership_type", "member"},
                          {"player_level", level},
                          {"player_name", farmName},
                          {"type", "chat"},
                      });
    return {{"status", true}};
}

Reply World::HandleIdentity(const Fields& query) {
    const std::string* gpgsUid = FindField(query, "gpgsuid");
    if (gpgsUid && !gpgsUid->empty()) {
        for (const auto& [uid, player] : m_Players) {
            if (player.gpgsUid == *gpgsUid)
                return JsonReply({{"uid", uid}, {"uhash", player.uhash}, {"start_ms", NowMs()}});
        }
    }
    Player player;
    player.uhash = NewUhash();
    if (gpgsUid) player.gpgsUid = *gpgsUid;
    const std::string uid = NewUid();
    const std::string uhash = player.uhash;
    m_Players.emplace(uid, std::move(player));
    SavePlayers();
    engine::Log::Info("sandbox: new identity ", uid);
    return JsonReply({{"uid", uid}, {"uhash", uhash}, {"start_ms", NowMs()}});
}

Reply World::HandleSaveLog(const HttpRequest& request, const Fields& query) {
    Fields fields = request.method == "POST" ? ParseFields(request.body, true) : Fields();
    json::object entry;
    entry["received_ms"] = NowMs();
    if (const std::string* uid = FindField(query, "uid")) entry["query_uid"] = *uid;
    // The failed address carries the uhash and the signature: only redacted text is kept.
    for (const auto& [name, value] : fields) entry[name] = engine::RedactUrl(value);
    const std::string uid = TextOf(entry.if_contains("uid"));
    engine::Log::Info("sandbox: error log from ", uid, ": ", TextOf(entry.if_contains("errorCode")), " ",
                      TextOf(entry.if_contains("lastUrl")));
    if (!m_Config.dataDir.empty()) {
        std::error_code ec;
        fs::create_directories(m_Config.dataDir, ec);
        std::ofstream out(m_Config.dataDir / ERROR_LOG_FILE, std::ios::app | std::ios::binary);
        out << json::serialize(entry) << '\n';
        if (!out)
            engine::Log::Error("sandbox: cannot append to ", (m_Config.dataDir / ERROR_LOG_FILE).string());
    }
    return JsonReply({{"status", true}});
}

Reply World::HandleGetUser(const Fields& query) {
    const std::string* uid = FindField(query, "uid");
    if (!uid) return JsonReply({});
    auto it = m_Players.find(*uid);
    if (it == m_Players.end() || it->second.settings.empty()) return JsonReply({});
    boost::system::error_code ec;
    json::value settings = json::parse(it->second.settings, ec);
    if (ec || !settings.is_object()) return JsonReply({});
    return JsonReply(std::move(settings.as_object()));
}

Reply World::HandleControl(const HttpRequest& request, const std::string& path) {
    if (request.method != "POST") return Refusal("use POST", 405);
    json::object body;
    if (!request.body.empty()) {
        boost::system::error_code ec;
        json::value parsed = json::parse(request.body, ec);
        if (ec || !parsed.is_object()) return Refusal("the body must be a JSON object", 400);
        body = std::move(parsed.as_object());
    }
    const std::string target = TextOf(body.if_contains("target"));
    if (path == "_control/fault") {
        if (target.empty()) return Refusal("no target", 400);
        std::string error;
        auto fault = FaultFromJson(body, &error);
        if (!fault) return Refusal(error, 400);
        m_Faults.Script(target, std::move(*fault));
        engine::Log::Info("sandbox: fault scripted for ", target);
        return JsonReply({{"status", true}});
    }
    if (path == "_control/clear") {
        if (target.empty()) {
            m_Faults.ClearAll();
        } else {
            m_Faults.Clear(target);
        }
        return JsonReply({{"status", true}});
    }
    return Refusal("no such control", 404);
}

Reply World::HandleFile(const std::string& path) {
    if (!IsSafeRelativePath(path) || m_Config.filesDir.empty()) return Refusal("not found", 404);
    fs::path file = m_Config.filesDir / path;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) && path.rfind("assets/", 0) == 0 && file.extension() == ".png") {
        // Every icon that has no picture of its own is served the placeholder.
        file = m_Config.filesDir / PLACEHOLDER_ICON;
    }
    if (!fs::is_regular_file(file, ec)) return Refusal("not found", 404);
    // A link inside the folder must not lead out of it.
    const fs::path root = fs::weakly_canonical(m_Config.filesDir, ec);
    const fs::path real = fs::weakly_canonical(file, ec);
    const auto mismatch = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (ec || mismatch.first != root.end()) return Refusal("not found", 404);
    std::ifstream in(real, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    if (!in && !in.eof()) return Refusal("cannot read file", 500);
    Reply reply;
    reply.contentType = ContentTypeOf(real);
    reply.body = data.str();
    return reply;
}

std::string World::NewUid() {
    std::uniform_int_distribution<std::uint64_t> digits(1000000000ULL, 9999999999ULL);
    std::string uid;
    do {
        uid = std::to_string(digits(m_Random));
    } while (m_Players.count(uid));
    return uid;
}

std::string World::NewUhash() {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string hash(32, '0');
    std::uniform_int_distribution<int> nibble(0, 15);
    for (char& c : hash) c = HEX[nibble(m_Random)];
    return hash;
}

void World::SavePlayers() {
    if (m_Config.dataDir.empty()) return;
    json::object players;
    for (const auto& [uid, player] : m_Players) {
        players[uid] = json::object{
            {"uhash", player.uhash},       {"registered", player.registered},
            {"settings", player.settings}, {"notify_settings", player.notifySettings},
            {"fbuid", player.fbUid},       {"gpgsuid", player.gpgsUid},
            {"token", player.pushToken},
        };
    }
    std::error_code ec;
    fs::create_directories(m_Config.dataDir, ec);
    const fs::path file = m_Config.dataDir / PLAYERS_FILE;
    const fs::path temp = m_Config.dataDir / (std::string(PLAYERS_FILE) + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << json::serialize(json::object{{"players", std::move(players)}});
        out.flush();
        if (!out) {
            engine::Log::Error("sandbox: cannot write ", temp.string(),
                               "; the players stay as stored before");
            return;
        }
    }
    // The rename replaces the old file whole, so a crash never leaves half a file behind.
    fs::rename(temp, file, ec);
    if (ec) engine::Log::Error("sandbox: cannot replace ", file.string(), ": ", ec.message());
}

bool World::LoadPlayers(std::string* error) {
    if (m_Config.dataDir.empty()) return true;
    const fs::path file = m_Config.dataDir / PLAYERS_FILE;
    std::error_code ec;
    if (!fs::exists(file, ec)) return true;
    auto value = ReadJsonFile(file, error);
    if (!value) return false;
    const json::value* players = value->is_object() ? value->as_object().if_contains("players") : nullptr;
    if (!players || !players->is_object()) {
        *error = file.string() + " has no \"players\" object";
        return false;
    }
    for (const auto& [uid, record] : players->as_object()) {
        if (!record.is_object()) continue;
        const json::object& r = record.as_object();
        Player player;
        player.uhash = TextOf(r.if_contains("uhash"));
        const json::value* registered = r.if_contains("registered");
        player.registered = registered && registered->is_bool() && registered->as_bool();
        player.settings = TextOf(r.if_contains("settings"));
        player.notifySettings = TextOf(r.if_contains("notify_settings"));
        player.fbUid = TextOf(r.if_contains("fbuid"));
        player.gpgsUid = TextOf(r.if_contains("gpgsuid"));
        player.pushToken = TextOf(r.if_contains("token"));
        if (player.uhash.empty()) continue;
        m_Players.emplace(std::string(uid), std::move(player));
    }
    return true;
}

}  // namespace sandbox
