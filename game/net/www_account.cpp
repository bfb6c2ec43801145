// The identity of WWWManager, the start-up loads and the account commands.

#include "engine/core/log.h"
#include "engine/http/url.h"
#include "engine/store/device_store.h"
#include "game/net/www_manager.h"

namespace farm {

// A stored identity is used only when both halves are present, and the callback then runs before
// this method returns. With either half missing both are requested, and the callback runs when a
// usable reply arrives. playGamesId matters only for that request.
void WWWManager::LoadUID(std::function<void()> callback, std::optional<std::string> playGamesId) {
    engine::DeviceStore& store = engine::DeviceStore::Current();
    if (store.HasKey(KEY_UID) && store.HasKey(KEY_UHASH)) {
        myUID = store.GetString(KEY_UID);
        m_MyUHash = store.GetString(KEY_UHASH);
        if (callback) callback();
        return;
    }
    // The request goes to its own address because the usual query carries m_MyUHash, which is just
    // what is being fetched here.
    std::string url = URL_BASE() + "uid.php";
    if (playGamesId) url += "?gpgsuid=" + engine::UrlEncode(*playGamesId);
    Request(
        nullptr,
        [this, callback = std::move(callback), url](const engine::JsonNode& reply) {
            if (reply.IsNone()) return;  // the executor has reported the failure
            // Both members are overwritten before they are checked, so after an incomplete reply
            // one of them may be filled. Nothing is saved in that case and the callback does not
            // run.
            myUID = reply["uid"].AsString();
            m_MyUHash = reply["uhash"].AsString();
            if (myUID.empty() || m_MyUHash.empty()) {
                // Without both halves no command can be signed: the start-up cannot go on, so the
                // error window takes over instead of leaving the loading screen up for good.
                engine::Log::Error("WWWManager.LoadUID: the identity reply lacks ",
                                   myUID.empty() ? "\"uid\"" : "\"uhash\"");
                // A missing "status" counts as true. A reply with an "error" field or a false
                // status is logged above but not reported from here.
                if (!reply.Has("error") && reply["status"].AsBool(true))
                    Report(ErrorCode::Server_Error, url, reply.ToString(), "");
                return;
            }
            // Saving comes before the callback, so the identity is already on its way to the store
            // when the start-up continues.
            SaveUID(myUID, m_MyUHash);
            if (callback) callback();
        },
        url, Form{}, false, false);
}

void WWWManager::SaveUID(const std::string& uid, const std::string& uhash) {
    engine::DeviceStore& store = engine::DeviceStore::Current();
    store.SetString(KEY_UID, uid);
    store.SetString(KEY_UHASH, uhash);
    // A failed save does not stop the session, which goes on with the identity held in the
    // members.
    if (!store.Save())
        engine::Log::Error("WWWManager.SaveUID: the identity could not be saved on this device");
}

// The uid comes from the caller, not from myUID, so this can ask about another identity than the
// current one.
void WWWManager::CheckUser(const std::string& uid, ReplyCallback callback) {
    RequestReloadable(std::move(callback), {FIELD_UID, uid, "start", "1"});
}

// Registration uses the plain Request, unlike the neighbouring loads, which go through
// RequestReloadable.
void WWWManager::RegisterUser(ReplyCallback callback) {
    Request(std::move(callback), {FIELD_UID, myUID, "register", "1"});
}

void WWWManager::LoadConfig(ReplyCallback callback) {
    RequestReloadable(std::move(callback), {FIELD_UID, myUID, FIELD_URL_PATH, "Settings/get"});
}

void WWWManager::LoadLocalization(ReplyCallback callback) {
    RequestReloadable(std::move(callback), {FIELD_UID, myUID, FIELD_URL_PATH, "Settings/locale"});
}

// The main data load names no path: the uid is its only field.
void WWWManager::LoadData(ReplyCallback callback) {
    RequestReloadable(std::move(callback), {FIELD_UID, myUID});
}

void WWWManager::LoadInfo(ReplyCallback callback) {
    RequestReloadable(std::move(callback), {FIELD_UID, myUID, FIELD_URL_PATH, "Shop/get"});
}

void WWWManager::LoadInventory(ReplyCallback callback) {
    RequestReloadable(std::move(callback), {FIELD_UID, myUID, FIELD_URL_PATH, "Sklad/get_sklad"});
}

void WWWManager::LoadQuests(ReplyCallback callback) {
    RequestReloadable(std::move(callback), {FIELD_UID, myUID, FIELD_URL_PATH, "Tasks/get_data"});
}

void WWWManager::LoadAchievements(ReplyCallback callback) {
    RequestReloadable(std::move(callback), {FIELD_UID, myUID, FIELD_URL_PATH, "Achievement/get"});
}

// Without a userInfoJson hook an empty JSON object is sent. The settings travel in the form, apart
// from the field list that names the command.
void WWWManager::SendUser() {
    const std::string settings = core.userInfoJson ? core.userInfoJson() : std::string("{}");
    Request(nullptr, Form{engine::HttpFields{{"settings", settings}}}, false, false,
            {FIELD_UID, myUID, "save_settings", "1"});
}

// The list alternates names and values. The command is itself a field with the value "1", and its
// argument follows as a pair of its own; the Link commands below are built the same way.
void WWWManager::SendNotifySettings(const std::string& value) {
    Request(nullptr, {FIELD_UID, myUID, "save_notify_settings", "1", "notify_settings", value});
}

void WWWManager::LinkFB(const std::string& socialId, ReplyCallback callback) {
    Request(std::move(callback), {FIELD_UID, myUID, "save_facebook_uid", "1", "fbuid", socialId});
}

void WWWManager::LinkGS(const std::string& gameServiceId, ReplyCallback callback) {
    Request(std::move(callback), {FIELD_UID, myUID, "save_gpgs_uid", "1", "gpgsuid", gameServiceId});
}

void WWWManager::LinkPN(const std::string& token) {
    Request(nullptr, {FIELD_UID, myUID, "save_firebase_token", "1", "token", token});
}

void WWWManager::ApplyDeepLink(const std::string& link, ReplyCallback callback) {
    Request(std::move(callback), {FIELD_UID, myUID, "apply_deep_link", "1", "deep_link", link});
}

// CallbackBase is the reply callback here, so the profile reaches the game through the subsystem
// hooks and the caller gets no result.
void WWWManager::GetProfile() {
    Request(&WWWManager::CallbackBase, {FIELD_UID, myUID, "get_user_box", "1"});
}

}  // namespace farm
