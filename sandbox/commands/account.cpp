// Account commands and the player's loads: the start-up check and registration, the uploads of
// the client state and the account links, and the loads that read the player's state.

#include <chrono>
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
    if (ec || !parsed.is_object()) {
        // The stored state stays as it was: a broken upload never replaces a good one.
        engine::Log::Warning("sandbox: save_settings from ", c.player.uid,
                             " is no JSON object; kept the stored state");
        c.reply = {{"status", false}, {"error", "settings is no JSON object"}};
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

// The loads that are the same for every player.
void Fixed(Command& c) {
    c.withProfile = false;
    c.reply = c.fixtures.replies.at(c.name);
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
