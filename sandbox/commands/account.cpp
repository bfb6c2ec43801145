// Account commands and the player's loads: the start-up check and registration, the uploads of
// the client state and the account links, and the loads that read the player's state.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/log.h"
#include "sandbox/commands/command.h"

namespace sandbox {

namespace json = boost::json;

namespace {

std::string DateText(double seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

// True when no number in the tree is infinite or not a number.
bool AllNumbersFinite(const json::value& node) {
    if (node.is_double()) return std::isfinite(node.as_double());
    if (node.is_array()) {
        const json::array& items = node.as_array();
        return std::all_of(items.begin(), items.end(),
                           [](const json::value& v) { return AllNumbersFinite(v); });
    }
    if (node.is_object()) {
        const json::object& fields = node.as_object();
        return std::all_of(fields.begin(), fields.end(),
                           [](const json::key_value_pair& f) { return AllNumbersFinite(f.value()); });
    }
    return true;
}

void Start(Command& c) {
    c.withProfile = false;
    c.reply = {{"registered", c.player.registered ? 1 : 0}};
}

void Register(Command& c) {
    c.withProfile = false;
    c.accountChanged = !c.player.registered;
    c.player.registered = true;
    c.reply = {{"status", true}};
}

void SaveSettings(Command& c) {
    c.withProfile = false;
    const std::string text = c.Field("settings");
    boost::system::error_code ec;
    const json::value parsed = json::parse(text, ec);
    // A number beyond the range of a double (1e999) reads as infinity, which JSON cannot write:
    // the state would be served as text that is no JSON.
    const char* refusal = ec || !parsed.is_object()   ? "settings is no JSON object"
                          : !AllNumbersFinite(parsed) ? "settings holds a number out of range"
                                                      : nullptr;
    if (refusal) {
        // The stored state stays as it was: a broken upload never replaces a good one.
        engine::Log::Warning("sandbox: save_settings from ", c.player.uid, ": ", refusal,
                             "; kept the stored state");
        c.reply = {{"status", false}, {"error", refusal}};
        return;
    }
    c.player.settings = text;
    c.accountChanged = true;
    c.reply = {{"status", true}};
}

template <std::string PlayerRecord::*Slot, const char* Name>
void StoreField(Command& c) {
    c.withProfile = false;
    c.player.*Slot = c.Field(Name);
    c.accountChanged = true;
    c.reply = {{"status", true}};
}

constexpr char NOTIFY[] = "notify_settings";
constexpr char FBUID[] = "fbuid";
constexpr char GPGSUID[] = "gpgsuid";
constexpr char TOKEN[] = "token";

// The player-data load: the player's farm and profile as they stand.
void Data(Command& c) {
    c.reply = c.state["data"].is_object() ? c.state["data"].as_object() : json::object();
}

void Inventory(Command& c) {
    c.Items();
    c.reply = c.state["sklad"].as_object();
    c.withProfile = false;
}

void Quests(Command& c) {
    c.reply = c.state["tasks"].is_object() ? c.state["tasks"].as_object() : json::object();
    c.withProfile = false;
}

void Chef(Command& c) {
    c.reply = c.state["chef"].is_object() ? c.state["chef"].as_object() : json::object{{"chef", nullptr}};
    // The chef's record is read with the time of the reply.
    c.reply["current_ts"] = c.now;
    c.withProfile = false;
}

void Profile(Command& c) {
    c.reply = {{"status", true}};
}

void Configuration(Command& c) {
    c.withProfile = false;
    c.reply = c.fixtures.replies.at("Settings/get");
    if (!c.reply.contains("date_format")) c.reply["date_format"] = DateText(c.now);
}

void Locale(Command& c) {
    c.withProfile = false;
    auto it = c.fixtures.locales.find(c.Field("lang"));
    if (it == c.fixtures.locales.end()) it = c.fixtures.locales.find("ENGLISH");
    c.reply = {{"locale", it->second}};
}

// The loads that are the same for every player. A load sent with an id behind its name
// ("Shop/get/x") is no load of this server.
void Fixed(Command& c) {
    c.withProfile = false;
    const auto it = c.fixtures.replies.find(c.name);
    if (it == c.fixtures.replies.end()) return c.Fail("no such load");
    c.reply = it->second;
}

}  // namespace

void AddAccountCommands(CommandTable& t) {
    t.Add("start", Start, false, false);
    t.Add("register", Register);
    t.Add("save_settings", SaveSettings);
    t.Add("save_notify_settings", StoreField<&PlayerRecord::notifySettings, NOTIFY>);
    t.Add("save_facebook_uid", StoreField<&PlayerRecord::fbUid, FBUID>);
    t.Add("save_gpgs_uid", StoreField<&PlayerRecord::gpgsUid, GPGSUID>);
    t.Add("save_firebase_token", StoreField<&PlayerRecord::pushToken, TOKEN>);
    t.Add("data", Data, false);
    t.Add("get_user_box", Profile, false);
    t.Add("Sklad/get_sklad", Inventory, false);
    t.Add("Tasks/get_data", Quests, false);
    t.Add("Chef/get", Chef, false);
    t.Add("Settings/get", Configuration, false);
    t.Add("Settings/locale", Locale, false);
    for (const char* fixed : {"Shop/get", "Achievement/get", "CommisVoyageur/get"})
        t.Add(fixed, Fixed, false);
}

}  // namespace sandbox
