/*
 * Answers the game's requests: commands, new identities, error logs, uploaded settings, test
 * controls and static files. Load must succeed before Handle is called, since it fills the
 * fixtures and opens the store. A command runs in one store transaction: signature and identity
 * checks, a look for an earlier copy of the request, the handler's changes to the player's JSON
 * state, then the save and commit before the reply is returned. New and reset players start from
 * the fixtures through NewState. The time of a player's last profile lives in memory as well as in
 * the row, because plain loads write no row.
 */
#include "sandbox/world.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include <boost/json.hpp>

#include <unistd.h>
#include "engine/core/log.h"
#include "engine/crypto/md5.h"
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
// Load refuses to start without the texts of this language.
constexpr const char* DEFAULT_LANG = "ENGLISH";
constexpr const char* ERROR_LOG_FILE = "error_logs.jsonl";
// The refusal of a command that failed inside the server (a fault of the server, not of the
// request).
constexpr const char* COMMAND_FAILED = "the server could not apply this command";
constexpr const char* PLACEHOLDER_ICON = "assets/placeholder.png";
// The uid of the built-in neighbour, whose farm is the static file of its own.
constexpr const char* SAM_UID = "Sam";
constexpr const char* NEIGHBOUR_FILE = "file_assets/aux_files/neighbor_map.html";

// The configuration's links to web pages; a link that is a path ("file_assets/post/terms.html")
// names a page of this server and is sent as an address under the server's own.
constexpr std::array<const char*, 5> PAGE_LINKS = {"terms_link", "privacy_policy_link", "faq_link",
                                                   "facebook_link", "google_play_url"};

// Changes the reply it is given, which is a copy of the fixture, so the stored fixture keeps its
// relative links. The links sit two levels down, in "settings" inside "settings"; a reply of
// another shape is left as it is.
void LinkPages(json::object& reply, const std::string& baseUrl) {
    json::value* outer = reply.if_contains("settings");
    json::value* inner = outer && outer->is_object() ? outer->as_object().if_contains("settings") : nullptr;
    if (inner == nullptr || !inner->is_object()) return;
    for (const char* key : PAGE_LINKS) {
        json::value* link = inner->as_object().if_contains(key);
        if (link == nullptr || !link->is_string()) continue;
        const std::string_view text = link->as_string();
        if (text.empty() || text.find("://") != std::string_view::npos) continue;
        *link = json::string(baseUrl + std::string(text));
    }
}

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

std::int64_t SystemClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Needs a non-null error, which is written on a failure. The parse uses an error code, so broken
// JSON gives nothing and a reason instead of an exception.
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

// The default HTTP status is 200: a refused command is a normal answer whose "status" is false.
// Other codes are passed in for requests of the wrong form, things not found and failures of the
// store.
Reply Refusal(const std::string& error, unsigned status = 200) {
    return JsonReply(json::object{{"status", false}, {"error", error}}, status);
}

// The string "a/b/c" cut after its second segment ("a/b"), or empty when it has no third.
std::string AreaAndVerb(const std::string& path) {
    // "Shop/buy/5" gives "Shop/buy"; "Shop/buy" and "Shop/buy/" give an empty string, as nothing
    // follows the verb.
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
    // The bound includes the size itself so that a trailing slash is caught: for "a/" the second
    // round starts at 2, finds an empty segment and refuses the path. For "a/b" the start moves
    // from 0 to 2 to 4 and the loop ends.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment) {
            const auto byte = static_cast<unsigned char>(c);
            // A zero byte would cut the name short in the system calls, and a backslash or colon
            // separates folders or drives on some systems. The caller passes the decoded path, so
            // an encoded form is judged by what it decodes to.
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

// The whole text must be the number: "12.5" gives 12.5, while "12a", " 12" and an empty text give
// nothing. Unlike strtod, from_chars does not depend on the locale.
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

// The client sends a command that gets no answer again every "wait" seconds, "times" times
// (connection_request_reload_wait_interval and connection_request_reload_times of the
// configuration it is served; 10 and 5 when a value is missing or not positive, as the client
// reads them), so its last copy leaves times x wait seconds after the first. A stored reply is
// kept one wait longer than that: the client counts its wait in frames, which may lag the clock.
double ReplyWindowSeconds(const json::object& settings) {
    const auto positive = [&settings](const char* key, double fallback) {
        const double value = AsDouble(settings.if_contains(key));
        return value > 0 ? value : fallback;
    };
    const double times = positive("connection_request_reload_times", 5);
    const double wait = positive("connection_request_reload_wait_interval", 10);
    // With the fallbacks of 5 times and 10 seconds this is (5 + 1) * 10 = 60 seconds: the last
    // copy leaves at 50, and one more wait is added.
    return (times + 1) * wait;
}

}  // namespace

World::World(const Config& config, FaultControl& faults, ChatHub& chat)
    : m_Config(config), m_Faults(faults), m_Chat(chat), m_Random(std::random_device{}()) {}

World::~World() = default;

// The configured clock, when there is one, replaces the system's for all times that World puts
// into states and replies, so a test can set the time.
std::int64_t World::NowMs() const {
    return m_Config.clockMs ? m_Config.clockMs() : SystemClockMs();
}

// Reads the fixtures first and opens the store last, so a broken fixture stops the start before a
// data folder or database is created. On failure the reason is in error and m_Store stays null.
bool World::Load(std::string* error) {
    for (const auto& [key, file] : FIXTURE_FILES) {
        auto value = ReadJsonFile(m_Config.fixturesDir / file, error);
        if (!value) return false;
        if (!value->is_object()) {
            *error = std::string(file) + " must hold a JSON object";
            return false;
        }
        m_Fixtures.replies[key] = std::move(value->as_object());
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
        // emplace keeps an entry that exists, so a key from the separate fixture files above wins
        // over the same key in this file.
        m_Fixtures.replies.emplace(std::string(key), reply.as_object());
    }
    std::error_code ec;
    // A folder that cannot be opened yields an empty walk here; the missing default language below
    // then ends the load.
    for (const auto& entry : fs::directory_iterator(m_Config.fixturesDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(LOCALE_PREFIX, 0) != 0 || entry.path().extension() != ".json") continue;
        // "locale_ENGLISH.json" has the stem "locale_ENGLISH", which leaves "ENGLISH" as the
        // language key.
        const std::string lang = entry.path().stem().string().substr(std::string(LOCALE_PREFIX).size());
        auto texts = ReadJsonFile(entry.path(), error);
        if (!texts) return false;
        if (!texts->is_object()) {
            *error = name + " must hold a JSON object";
            return false;
        }
        m_Fixtures.locales[lang] = std::move(texts->as_object());
    }
    if (!m_Fixtures.locales.count(DEFAULT_LANG)) {
        *error =
            std::string("no ") + LOCALE_PREFIX + DEFAULT_LANG + ".json in " + m_Config.fixturesDir.string();
        return false;
    }
    const json::object& data = m_Fixtures.replies["data"];
    // Replies take the profile from the state's "data", and new states are copies of this fixture,
    // so a missing profile is refused here and not found out by players.
    if (!data.if_contains("profile") || !data.at("profile").is_object()) {
        *error = "data.json has no \"profile\" object";
        return false;
    }
    // Runs after the fixtures are in place, since it works on what has been loaded.
    m_Fixtures.Index();
    m_ReplyWindowSeconds = ReplyWindowSeconds(m_Fixtures.Settings());
    m_Store = Store::Open(m_Config.dataDir, error);
    return m_Store != nullptr;
}

// Routes by the path alone. The fault targets put on a reply are the names under which a scripted
// failure can be set for it.
Reply World::Handle(const HttpRequest& request) {
    const size_t question = request.target.find('?');
    std::string rawPath = request.target.substr(0, question);
    const std::string rawQuery =
        question == std::string::npos ? std::string() : request.target.substr(question + 1);
    while (!rawPath.empty() && rawPath.front() == '/') rawPath.erase(0, 1);
    // Decoded after the split at "?", so an encoded question mark stays part of the path. The
    // query is kept raw for commands, because the signature check and the repeat key work on its
    // exact text.
    const std::string path = PercentDecode(rawPath, false);
    engine::Log::Debug("sandbox: ", request.method, " ", engine::RedactUrl(request.target));

    if (request.method != "GET" && request.method != "POST") {
        Reply reply = Refusal("method not allowed", 405);
        return reply;
    }
    // Control requests return before fault targets are set, so they name none. With control off,
    // the same path is looked up as a static file like any other.
    if (m_Config.control && path.rfind("_control/", 0) == 0) return HandleControl(request, path);

    Reply reply;
    const Fields query = ParseFields(rawQuery, false);
    if (path == "over_http.php") {
        // A command that throws on the way is refused as one that fails a check: its transaction
        // is rolled back, and the next command of every player is served as before.
        try {
            reply = HandleCommand(request, rawQuery);
        } catch (const std::exception& e) {
            engine::Log::Error("sandbox: a command failed (", e.what(),
                               "): ", engine::RedactUrl(request.target));
            reply = Refusal(COMMAND_FAILED);
        }
        // Added behind the command's own targets, so a fault can be set for one command or for the
        // whole endpoint.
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
        // "assets/icons/a.png" also gets the target "assets/", with its slash, so one fault can
        // cover the whole top folder.
        if (slash != std::string::npos) reply.faultTargets.push_back(path.substr(0, slash + 1));
    }
    return reply;
}

namespace {

// The timers of a new player's farm and chef that the fixtures give relative to registration.
const std::set<std::string> TIMER_KEYS = {"ts", "build_complete_ts", "build_ts", "chef_timer",
                                          "chef_order_timer"};
// Tells an offset from a clock time, in seconds: 1e9 is almost 32 years, more than a fixture's
// offset needs and less than today's Unix time.
constexpr double RELATIVE_LIMIT = 1e9;

// Walks arrays and objects to any depth and changes the value in place. With now at 1700000000, a
// "ts" of -60 becomes 1699999940 and one of 3600 becomes 1700003600. Zero is left alone, as is a
// value that is a clock time already.
void Rebase(json::value& node, double now) {
    if (node.is_array()) {
        for (json::value& v : node.as_array()) Rebase(v, now);
        return;
    }
    if (!node.is_object()) return;
    for (auto& [key, value] : node.as_object()) {
        if (TIMER_KEYS.count(std::string(key)) && value.is_number()) {
            const double t = AsDouble(&value);
            if (t != 0 && t > -RELATIVE_LIMIT && t < RELATIVE_LIMIT) value = now + t;
        } else {
            // A timer key that holds an object or array is walked like any other key.
            Rebase(value, now);
        }
    }
}

}  // namespace

// Builds the four sections of a player's state from copies of the fixtures, so the fixtures can
// serve the next player. Timers are rebased in the map and the chef only; the rest of the data is
// taken over as it is written.
json::object World::NewState(double now) const {
    json::object data = m_Fixtures.replies.at("data");
    json::value map = data["map"];
    Rebase(map, now);
    data["map"] = std::move(map);
    json::value chef = m_Fixtures.replies.at("Chef/get");
    Rebase(chef, now);
    json::object sklad = m_Fixtures.replies.at("Sklad/get_sklad");
    // The stock is kept as an object by item key; a fixture with no items or with an empty array
    // gets an empty object.
    if (!sklad["items"].is_object()) sklad["items"] = json::object();
    return json::object{{"data", std::move(data)},
                        {"sklad", std::move(sklad)},
                        {"tasks", m_Fixtures.replies.at("Tasks/get_data")},
                        {"chef", std::move(chef)}};
}

PlayerRecord World::NeighbourRecord() const {
    // The built-in neighbour is a player of this server whose farm starts as the neighbour file.
    PlayerRecord sam;
    sam.uid = SAM_UID;
    // Derived from the uid, so the neighbour has the same uhash each time the record is made.
    sam.uhash = NewUhashFor(SAM_UID);
    sam.registered = true;
    json::object state = NewState(static_cast<double>(NowMs()) / 1000.0);
    std::string error;
    // A missing or broken file is no error here: the neighbour then keeps the farm of a new
    // player. What the file does hold replaces the sections made by NewState, after the rebase, so
    // its times stay as written.
    if (auto file = ReadJsonFile(m_Config.filesDir / NEIGHBOUR_FILE, &error); file && file->is_object()) {
        json::object& data = state["data"].as_object();
        const json::object& neighbour = file->as_object();
        if (const json::value* farm = neighbour.if_contains("UserData");
            farm && farm->is_object() && farm->as_object().contains("main"))
            data["map"] = json::object{{"main", farm->as_object().at("main")}};
        if (const json::value* profile = neighbour.if_contains("FriendProfile");
            profile && profile->is_object())
            data["profile"] = *profile;
        if (const json::value* lands = neighbour.if_contains("Territories")) data["Territories"] = *lands;
    }
    sam.state = json::serialize(state);
    return sam;
}

// Joins the two places a profile is kept in: the game part comes from the state, and "settings" is
// overwritten with the text uploaded to the player's row. That field is a string holding JSON, not
// an object.
json::object World::ProfileOf(const PlayerRecord& player, const json::object& state) const {
    json::object profile;
    if (const json::value* data = state.if_contains("data"); data && data->is_object())
        if (const json::value* p = data->as_object().if_contains("profile"); p && p->is_object())
            profile = p->as_object();
    profile["settings"] = player.settings;
    return profile;
}

// Does the checks that need no store first, then opens the transaction and works on copies in
// memory; the rows are written near the end. A return before the commit drops the store changes
// through the guard.
Reply World::HandleCommand(const HttpRequest& request, const std::string& rawQuery) {
    const Fields query = ParseFields(rawQuery, false);
    Fields form;
    if (request.method == "POST" &&
        request.contentType.find("application/x-www-form-urlencoded") != std::string::npos) {
        form = ParseFields(request.body, true);
    }

    // The command key names the reply and the fault target.
    std::string command;
    // A filled "url_path" wins over a flag field, and among flags the first in query order with
    // the value "1" counts.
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
            // The load of the game data names no command, so a query of nothing but signing fields
            // is taken as "data". One extra field, known or not, makes it "unknown".
            bool onlySigning = true;
            for (const auto& field : query) onlySigning = onlySigning && SIGNING_FIELDS.count(field.first);
            command = onlySigning ? "data" : "unknown";
        }
    }
    std::vector<std::string> targets = {command};
    const std::string shortKey = AreaAndVerb(command);
    if (!shortKey.empty()) targets.push_back(shortKey);

    const auto refuse = [&](const std::string& error) {
        engine::Log::Warning("sandbox: refused ", command, " (", error,
                             "): ", engine::RedactUrl(request.target));
        Reply reply = Refusal(error);
        reply.faultTargets = targets;
        return reply;
    };
    // Checked on the raw query before the uid is read or the store is opened, so a request with a
    // wrong hash cannot create a player.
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

    // The handler: the full path, else its area and verb with the rest as the object's id.
    const CommandInfo* info = Commands().Find(command);
    std::string pathId;
    if (!info && !shortKey.empty()) {
        info = Commands().Find(shortKey);
        // For "Shop/buy/5" with a handler at "Shop/buy", the short key has 8 characters and the id
        // starts at 9: "5". A handler for the full path is preferred and gets an empty id.
        if (info) pathId = command.substr(shortKey.size() + 1);
    }
    const bool changes = info ? info->changes : false;

    const double now = static_cast<double>(NowMs()) / 1000.0;
    if (!m_Store->Begin()) {
        Reply reply = Refusal("the server cannot store this now", 500);
        reply.faultTargets = targets;
        return reply;
    }
    // Whatever way the command ends before its commit, nothing of it is kept.
    const TransactionGuard transaction(*m_Store);
    std::optional<PlayerRecord> found = m_Store->FindPlayer(*uid);
    const bool known = found.has_value();
    if (!found) {
        // A device may keep an identity this server has not issued (a fresh data folder): the
        // pair is adopted as a new, unregistered player.
        found = PlayerRecord{};
        found->uid = *uid;
        found->uhash = *uhash;
    } else if (found->uhash != *uhash) {
        // Ends the transaction before the refusal is logged; the guard then finds none open.
        m_Store->Rollback();
        return refuse("bad uhash");
    }
    PlayerRecord& player = *found;

    // A command that arrives twice (the same signed query and the same form body) gets the
    // reply it got the first time and is not applied again.
    const std::string repeatKey = engine::Md5Hex(rawQuery + '\n' + request.body);
    // Loads skip this and are computed anew, so a repeated load shows the current state.
    if (changes) {
        // Replies older than the window can no longer be asked for again: they are forgotten
        // as commands come.
        m_Store->ForgetRepliesBefore(now - m_ReplyWindowSeconds);
        if (std::optional<std::string> stored = m_Store->FindReply(*uid, repeatKey)) {
            // Commits instead of rolling back, so the pruning done just above is kept.
            m_Store->Commit();
            engine::Log::Info("sandbox: ", command, " from ", *uid,
                              " arrived again; answered with its first reply");
            Reply out;
            boost::system::error_code ec;
            // Stored text that does not parse is still sent, as the raw body.
            json::value value = json::parse(*stored, ec);
            if (!ec)
                out.json = std::move(value);
            else
                out.body = *stored;
            out.faultTargets = targets;
            return out;
        }
    }

    // The loads that are the same for every player skip the player's state.
    const bool needsState = !info || info->needsState;
    json::object state;
    if (needsState && !player.state.empty()) {
        boost::system::error_code ec;
        // Unreadable text leaves state empty, which sends it through the same path as a player who
        // has none yet.
        json::value parsed = json::parse(player.state, ec);
        if (!ec && parsed.is_object())
            state = std::move(parsed.as_object());
        else
            engine::Log::Error("sandbox: the stored state of ", *uid, " is unreadable; it is made anew");
    }
    // Tells the save below that this state is not in the store yet, even if the command itself
    // changes nothing.
    const bool made = needsState && state.empty();
    if (made) state = NewState(now);
    // This full copy serves twice: a failed command is put back to it, and a load is written only
    // if the state differs from it.
    const json::object before = needsState ? state : json::object();

    // The states of visited players that the help commands change, kept with this command.
    std::map<std::string, std::pair<PlayerRecord, json::object>> friends;
    // Loads a friend's state once and returns the same object on later calls. The pointer stays
    // valid while more friends are added, since map nodes do not move. The player's own uid gives
    // null: a second copy of the same row would overwrite the first at the save. The built-in
    // neighbour is made when first asked for and stored if the command succeeds.
    const auto friendState = [&](const std::string& friendUid) -> json::object* {
        if (friendUid.empty() || friendUid == *uid) return nullptr;
        if (auto it = friends.find(friendUid); it != friends.end()) return &it->second.second;
        std::optional<PlayerRecord> record = m_Store->FindPlayer(friendUid);
        if (!record && friendUid == SAM_UID) record = NeighbourRecord();
        if (!record) return nullptr;
        json::object friendObject;
        boost::system::error_code ec;
        json::value parsed = json::parse(record->state, ec);
        friendObject = !ec && parsed.is_object() ? std::move(parsed.as_object()) : NewState(now);
        auto& slot = friends[friendUid];
        slot.first = std::move(*record);
        slot.second = std::move(friendObject);
        return &slot.second;
    };

    // A fortune-wheel command sent with "check_repeat" that repeats the last one of the same wheel
    // cycle (the bonus at any time, a spin within the repeat window: a slow reply makes the
    // client send it again with a new request id) gets the first reply and is not applied again.
    const bool checkRepeat = FindField(query, "check_repeat") && *FindField(query, "check_repeat") == "1";
    // Reads the state at the time of the call: before the handler it gives the cycle to compare
    // with, after it the cycle to store. Storing the later one matters, as a command that moves
    // "ts" would otherwise not match its own repeat. A player without a wheel has the cycle -1.
    const auto wheelCycle = [&state]() -> double {
        const json::value* data = state.if_contains("data");
        const json::value* profile =
            data && data->is_object() ? data->as_object().if_contains("profile") : nullptr;
        const json::value* wheel =
            profile && profile->is_object() ? profile->as_object().if_contains("fortune_wheel") : nullptr;
        return wheel && wheel->is_object() ? AsDouble(wheel->as_object().if_contains("ts")) : -1;
    };
    if (checkRepeat) {
        if (const json::value* last = state.if_contains("last_repeatable"); last && last->is_object()) {
            const json::object& l = last->as_object();
            const bool sameCommand = AsText(l.if_contains("command")) == command;
            const bool sameCycle = AsDouble(l.if_contains("cycle")) == wheelCycle();
            // With a window of 30 seconds, a spin made at 100 is repeated at 130 and applied as a
            // new one at 131.
            const bool recent = command == "Fortune/bonus" ||
                                now - AsDouble(l.if_contains("at")) <= m_Config.repeatWindowSeconds;
            if (sameCommand && sameCycle && recent && l.contains("reply") && l.at("reply").is_object()) {
                m_Store->Commit();
                engine::Log::Info("sandbox: ", command, " from ", *uid,
                                  " repeats the last one of this wheel cycle; answered with its reply");
                // The rest of the reply is the first one's; the id must be that of the request
                // being answered, as the repeat has a new one.
                json::object again = l.at("reply").as_object();
                if (const std::string* requestId = FindField(query, "request_id"))
                    if (auto id = ParseDouble(*requestId)) again["request_id"] = *id;
                Reply out = JsonReply(std::move(again));
                out.faultTargets = targets;
                return out;
            }
        }
    }

    Command c{command,    pathId,   query,  form, player,      state,
              m_Fixtures, m_Config, m_Chat, now,  friendState, {}};
    // Handlers come first, then the commands built in here, then a fixed reply from the fixtures
    // by full or short key, and last the plain acknowledgement. A fixture for a command with a
    // handler is therefore not sent from here.
    if (info) {
        info->handler(c);
    } else if (command == "Guest/visit_friend") {
        c.reply = VisitReply(c.Field("friend_id"));
    } else if (command == "Coop/chat_send") {
        c.withProfile = false;
        c.reply = ChatSend(player, state, query);
    } else if (command == "Coop/chat_get") {
        c.withProfile = false;
        c.reply = {{"history", m_Chat.History(m_Chat.RoomOf(*uid))}};
    } else {
        auto it = m_Fixtures.replies.find(command);
        if (it == m_Fixtures.replies.end() && !shortKey.empty()) it = m_Fixtures.replies.find(shortKey);
        if (it != m_Fixtures.replies.end()) {
            // Fixture replies go out without a profile, and so without a new "current_ts".
            c.withProfile = false;
            c.reply = it->second;
        } else {
            // A command this server does not apply yet is acknowledged and changes nothing.
            c.reply = {{"status", true}};
        }
    }
    if (command == "Settings/get" && !c.failed) LinkPages(c.reply, m_BaseUrl);
    if (c.failed) {
        // Drops whatever the handler had changed before it failed, while its reply, with the
        // reason, is kept. The friends' states are skipped at the save for the same purpose.
        state = before;
    } else if (!c.reply.contains("status") && info && info->changes) {
        c.reply["status"] = true;
    }
    if (c.withProfile && !c.failed) {
        c.reply["profile"] = ProfileOf(player, state);
        // Each snapshot is newer than the one before: the client applies only newer ones.
        double& last = m_LastTs[*uid];
        // With the last time at 100, a clock at 100 gives 100.001, one at 105 gives 105, and one
        // set back to 90 still gives 100.001. The map covers loads that wrote no row, the row
        // covers a restart.
        const double ts = std::max(now, std::max(last, player.lastTs) + 0.001);
        last = ts;
        player.lastTs = ts;
        c.reply["current_ts"] = ts;
    }
    c.reply["start_ms"] = NowMs();
    if (const std::string* requestId = FindField(query, "request_id")) {
        if (auto id = ParseDouble(*requestId)) c.reply["request_id"] = *id;
    }
    // Placed after the profile and times are set, so the kept reply is complete, and before the
    // state is compared and saved, so it is stored with the command.
    if (checkRepeat && !c.failed)
        state["last_repeatable"] =
            json::object{{"command", command}, {"cycle", wheelCycle()}, {"at", now}, {"reply", c.reply}};
    // The same text is stored for a repeat, so it is taken before the reply is moved out below.
    const std::string replyText = json::serialize(c.reply);
    // A load that changed nothing writes nothing; its time is kept in memory for the next reply.
    bool stored = true;
    if (!known || made || changes || c.accountChanged || (needsState && state != before)) {
        // A command that needs no state has not loaded it, so the empty object must not be written
        // over a stored state. The text is replaced only when the state was loaded or the row has
        // none, and in that second case a new state is made first.
        if (!needsState && player.state.empty()) state = NewState(now);
        if (needsState || player.state.empty()) player.state = json::serialize(state);
        stored = m_Store->SavePlayer(player);
    }
    if (!c.failed) {
        for (auto& [friendUid, entry] : friends) {
            entry.first.state = json::serialize(entry.second);
            // After one failed save the remaining ones are skipped, and the rollback below undoes
            // those that worked.
            stored = stored && m_Store->SavePlayer(entry.first);
        }
    }
    // Refusals by a changing command's handler are stored too, so a second copy gets the same
    // refusal even if it would succeed by now.
    if (stored && changes) stored = m_Store->SaveReply(*uid, repeatKey, replyText, now);
    // The reply leaves only after the commit: an acknowledged action is never lost.
    if (!stored || !m_Store->Commit()) {
        m_Store->Rollback();
        Reply reply = Refusal("the server cannot store this now", 500);
        reply.faultTargets = targets;
        return reply;
    }
    Reply out = JsonReply(std::move(c.reply));
    out.faultTargets = targets;
    return out;
}

// Reads the friend's row without writing it: a state made here for an unknown uid or an unreadable
// row lasts for this reply only, and the visitor sees a new player's farm.
json::object World::VisitReply(const std::string& friendUid) {
    json::object reply{{"status", true}};
    // The built-in neighbour's farm is a static file; its visit reply carries the profile only.
    if (friendUid.empty() || friendUid == SAM_UID) return reply;
    std::optional<PlayerRecord> visited = m_Store->FindPlayer(friendUid);
    json::object state;
    if (visited && !visited->state.empty()) {
        boost::system::error_code ec;
        json::value parsed = json::parse(visited->state, ec);
        if (!ec && parsed.is_object()) state = std::move(parsed.as_object());
    }
    if (state.empty()) state = NewState(static_cast<double>(NowMs()) / 1000.0);
    json::object friendProfile = visited ? ProfileOf(*visited, state) : ProfileOf(PlayerRecord{}, state);
    // Repeats the friend's level under a second key, if the profile has one.
    if (const json::value* level = friendProfile.if_contains("level"))
        friendProfile["last_level_get"] = *level;
    const json::object& data = state["data"].as_object();
    json::object farm;
    if (const json::value* map = data.if_contains("map"); map && map->is_object()) {
        // Of the map only "main" is sent; without it, "UserData" is an empty object.
        if (const json::value* main = map->as_object().if_contains("main")) farm["main"] = *main;
    }
    reply["UserData"] = std::move(farm);
    reply["FriendProfile"] = std::move(friendProfile);
    reply["Territories"] = data.contains("Territories") ? data.at("Territories") : json::array();
    reply["bonus"] = json::array{json::object{{"sname", "coins"}, {"count", 10}},
                                 json::object{{"sname", "exp"}, {"count", 2}}};
    return reply;
}

// Needs the player to have entered a room before; the sender's room comes from the hub, not from
// the query. The message goes into the room's history, where Coop/chat_get finds it, and the reply
// says only that it was taken.
json::object World::ChatSend(const PlayerRecord& player, const json::object& state, const Fields& query) {
    const std::int64_t room = m_Chat.RoomOf(player.uid);
    if (room <= 0) {
        engine::Log::Warning("sandbox chat: ", player.uid, " sent a message without having entered a room");
        return {{"status", false}, {"error", "not in a co-op room"}};
    }
    const std::string* message = FindField(query, "message");
    const json::object profile = ProfileOf(player, state);
    std::string farmName;
    boost::system::error_code ec;
    const json::value settings = json::parse(player.settings, ec);
    // The shown name comes from the uploaded settings. With none uploaded, or with text that does
    // not parse, the message is posted under an empty name.
    if (!ec && settings.is_object()) farmName = TextOf(settings.as_object().if_contains("farm_name"));
    json::value level = 0;
    if (const json::value* stored = profile.if_contains("level")) level = *stored;
    // The time is in whole seconds, unlike the millisecond fields of other replies: 1700000000999
    // ms becomes 1700000000.
    m_Chat.Post(room, json::object{
                          {"ts", NowMs() / 1000},
                          {"message", message ? *message : std::string()},
                          {"uid", player.uid},
                          {"coop_id", room},
                          {"membership_type", "member"},
                          {"player_level", level},
                          {"player_name", farmName},
                          {"type", "chat"},
                      });
    return {{"status", true}};
}

// A known link id gets its existing player back, so the same account on another device finds its
// farm. Without a match, a new unregistered player is stored with a full state and the given link.
Reply World::HandleIdentity(const Fields& query) {
    const std::string* gpgsUid = FindField(query, "gpgsuid");
    if (gpgsUid && !gpgsUid->empty()) {
        if (auto player = m_Store->FindPlayerByGpgsUid(*gpgsUid))
            return JsonReply({{"uid", player->uid}, {"uhash", player->uhash}, {"start_ms", NowMs()}});
    }
    PlayerRecord player;
    player.uhash = NewUhash();
    if (gpgsUid) player.gpgsUid = *gpgsUid;
    player.uid = NewUid();
    player.state = json::serialize(NewState(static_cast<double>(NowMs()) / 1000.0));
    // The guard may stand before Begin: if that fails there is nothing to undo, and a failed save
    // or commit is rolled back when the function returns.
    const TransactionGuard transaction(*m_Store);
    if (!m_Store->Begin() || !m_Store->SavePlayer(player) || !m_Store->Commit()) {
        return Refusal("the server cannot store this now", 500);
    }
    engine::Log::Info("sandbox: new identity ", player.uid);
    return JsonReply({{"uid", player.uid}, {"uhash", player.uhash}, {"start_ms", NowMs()}});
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
    // Without a data folder the report goes to the log alone.
    if (!m_Config.dataDir.empty()) {
        std::string error;
        const fs::path file = m_Config.dataDir / ERROR_LOG_FILE;
        const int fd = MakePrivateFolder(m_Config.dataDir, &error) ? OpenPrivateAppend(file) : -1;
        const std::string line = json::serialize(entry) + "\n";
        // The entry and its line end go out in one append, so the file keeps one JSON object to a
        // line. A failed or short write is logged, and the client is still told that the report
        // was taken.
        if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            engine::Log::Error("sandbox: cannot append to ", file.string());
        if (fd >= 0) ::close(fd);
    }
    return JsonReply({{"status", true}});
}

Reply World::HandleGetUser(const Fields& query) {
    const std::string* uid = FindField(query, "uid");
    if (!uid) return JsonReply({});
    auto player = m_Store->FindPlayer(*uid);
    // An unknown player and one who has uploaded nothing both get an empty object with status 200,
    // as does a query without a uid.
    if (!player || player->settings.empty()) return JsonReply({});
    boost::system::error_code ec;
    json::value settings = json::parse(player->settings, ec);
    if (ec || !settings.is_object()) return JsonReply({});
    return JsonReply(std::move(settings.as_object()));
}

Reply World::HandleControl(const HttpRequest& request, const std::string& path) {
    if (request.method != "POST") return Refusal("use POST", 405);
    json::object body;
    // An empty body counts as an empty object, so "_control/clear" can be posted without one.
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
    if (path == "_control/reset") {
        // The player starts again from the fixtures; the identity and the account stay.
        const std::string uid = TextOf(body.if_contains("uid"));
        if (uid.empty()) return Refusal("no uid", 400);
        if (!m_Store->Begin()) return Refusal("the server cannot store this now", 500);
        const TransactionGuard transaction(*m_Store);
        std::optional<PlayerRecord> player = m_Store->FindPlayer(uid);
        if (!player) {
            m_Store->Rollback();
            return Refusal("no such player", 404);
        }
        player->state = json::serialize(NewState(static_cast<double>(NowMs()) / 1000.0));
        // The stored replies must go in the same transaction: a command sent again after the reset
        // would otherwise get its old reply and not be applied. The row keeps its last profile
        // time, so the next snapshot is still newer than those the client has.
        if (!m_Store->SavePlayer(*player) || !m_Store->ForgetReplies(uid) || !m_Store->Commit()) {
            m_Store->Rollback();
            return Refusal("the server cannot store this now", 500);
        }
        engine::Log::Info("sandbox: player ", uid, " reset");
        return JsonReply({{"status", true}});
    }
    if (path == "_control/clear") {
        // No target means that the faults of all targets are cleared.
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
    // Checked again because the path may now be the placeholder, which can be missing too.
    if (!fs::is_regular_file(file, ec)) return Refusal("not found", 404);
    // A link inside the folder must not lead out of it.
    const fs::path root = fs::weakly_canonical(m_Config.filesDir, ec);
    const fs::path real = fs::weakly_canonical(file, ec);
    // Compares whole path parts, and the file is inside when the root is used up. With the root
    // "/srv/files", "/srv/files/a.png" passes and "/srv/files2/a.png" stops at the second part; a
    // comparison of plain text would let it through.
    const auto mismatch = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (ec || mismatch.first != root.end()) return Refusal("not found", 404);
    std::ifstream in(real, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    // Catches a file that could not be opened. An empty file is no error: the failed copy marks
    // the output stream, not the input, and an empty body is served.
    if (!in && !in.eof()) return Refusal("cannot read file", 500);
    Reply reply;
    reply.contentType = ContentTypeOf(real);
    reply.body = data.str();
    return reply;
}

std::string World::NewUid() {
    std::uniform_int_distribution<std::uint64_t> digits(1000000000ULL, 9999999999ULL);
    std::string uid;
    // SavePlayer replaces a row with the same uid, so a number in use must be drawn again or the
    // new player would take over the old one's row. The range gives ten digits without a leading
    // zero.
    do {
        uid = std::to_string(digits(m_Random));
    } while (m_Store->HasPlayer(uid));
    return uid;
}

std::string World::NewUhashFor(const std::string& uid) {
    return engine::Md5Hex("neighbour:" + uid);
}

std::string World::NewUhash() {
    static constexpr char HEX[] = "0123456789abcdef";
    // Gives 32 hex digits, the length of an MD5 in hex, so drawn and derived uhashes look alike.
    std::string hash(32, '0');
    std::uniform_int_distribution<int> nibble(0, 15);
    for (char& c : hash) c = HEX[nibble(m_Random)];
    return hash;
}

}  // namespace sandbox
