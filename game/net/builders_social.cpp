// Command builders of friends and co-ops: the friends list, community, mail, friend help,
// leaderboard, and the co-ops with their membership, roles, invitations, goods requests and chat.
//
// Most co-op commands put their own fields between "uid" and "url_path". The typed texts of co-op
// creation, editing and search, and the long friend lists, travel in a form body.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "game/net/command_fields.h"
#include "game/net/www_manager.h"
#include "game/records/social_records.h"

namespace farm {

// --- friends, community, mail, help and leaderboard ----------------------------------------------

void WWWManager::LoadNeighbors(const std::vector<std::string>& uids, const std::vector<std::string>& fb_uids,
                               ReplyCallback callback) {
    // With nobody to look up no request is made, and the callback runs before this method returns,
    // with a default-built node. Callers must therefore accept a node without data and be ready
    // for an immediate call. One filled list is enough to send the command.
    if (uids.empty() && fb_uids.empty()) {
        if (callback) callback(engine::JsonNode());
        return;
    }
    // Both form fields are sent even if one of the lists is empty. The form keeps the lists, which
    // can grow long, out of the command's own fields.
    RequestReloadable(
        std::move(callback),
        Form{engine::HttpFields{{"friends", JoinList(uids)}, {"fb_friends", JoinList(fb_uids)}}}, false,
        CommandFields("Top/show"));
}

void WWWManager::LoadCommunity(ReplyCallback callback) {
    Request(std::move(callback), CommandFields("Community/list"));
}

// The uid is sent as "code", and the reply goes to the caller's callback, not to CallbackBase as
// with the invitation commands below.
void WWWManager::FindUser(const std::string& uid, ReplyCallback callback) {
    Values values = CommandFields("Community/search");
    values.insert(values.end(), {"code", uid});
    Request(std::move(callback), std::move(values));
}

// The field name is plural, but a single uid is sent. The type here is "neighbor", while the
// answers to an invitation use "community"; the two words are not interchangeable.
void WWWManager::SendInvite(const std::string& uid) {
    Values values = CommandFields("Community/request");
    values.insert(values.end(), {"type", "neighbor", "request_ids", uid});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// Accepting, declining and removing share the same fields and differ only in the path, so the path
// alone decides what happens to the user named in "user_id".
void WWWManager::AcceptInvite(const std::string& uid) {
    Values values = CommandFields("Community/accept");
    values.insert(values.end(), {"user_id", uid, "type", "community"});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::DeclineInvite(const std::string& uid) {
    Values values = CommandFields("Community/decline");
    values.insert(values.end(), {"user_id", uid, "type", "community"});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::RemoveNeighbor(const std::string& uid) {
    Values values = CommandFields("Community/remove");
    values.insert(values.end(), {"user_id", uid, "type", "community"});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::LoadMail(ReplyCallback callback) {
    Request(std::move(callback), CommandFields("Material/feed"));
}

void WWWManager::Cancel_Help(const HelpData& data) {
    Values values = CommandFields("Guest/remove_help");
    // The friend, the server's id and the help key are all taken from the one record, so they
    // describe the same help request.
    values.insert(values.end(),
                  {FIELD_FRIEND_ID, data.userData.m_UID, "id", data.server_id, FIELD_HELP_KEY, data.key});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::LoadLeaderboard(ReplyCallback callback) {
    Request(std::move(callback), CommandFields("Leaderboard/get/"));
}

// --- co-ops --------------------------------------------------------------------------------------

void WWWManager::LoadCoop(ReplyCallback callback) {
    RequestReloadable(std::move(callback), CommandFields("Coop/get"));
}

void WWWManager::Unlock_CoopHouse(bool /*bought*/) {
    // Paying with rubies is not sent for the co-op house.
    Request(&WWWManager::CallbackBase, CommandFields("Coop/unlock"));
}

void WWWManager::Coop_Create(const std::string& title, const std::string& description,
                             const std::string& type, const std::string& language, const std::string& logo,
                             int level, ReplyCallback callback) {
    // The texts and settings go into the form, while the command's own fields hold just the usual
    // pair of user and path. The level is turned into text because form values are strings.
    engine::HttpFields form{{"name", title},   {"description", description},
                            {"type", type},    {"lang", language},
                            {"logo_id", logo}, {"level", std::to_string(level)}};
    Request(std::move(callback), Form{std::move(form)}, false, true, CommandFields("Coop/create"));
}

void WWWManager::Coop_SaveNewInfo(int coopId, const std::string& title, const std::string& description,
                                  const std::string& type, const std::string& language,
                                  const std::string& logo, int level, ReplyCallback callback) {
    // The id is sent twice, in the form and among the command's fields, from this one string so
    // that the two can't differ.
    const std::string id = std::to_string(coopId);
    engine::HttpFields form{
        {"coop_id", id},    {"name", title},   {"description", description},    {"type", type},
        {"lang", language}, {"logo_id", logo}, {"level", std::to_string(level)}};
    Request(std::move(callback), Form{std::move(form)}, false, false,
            CommandFieldsWith(myUID, {"coop_id", id}, "Coop/update"));
}

void WWWManager::Coop_GetData(const std::string& id, ReplyCallback callback) {
    RequestReloadable(std::move(callback), CommandFieldsWith(myUID, {"coop_id", id}, "Coop/get_info"));
}

void WWWManager::Coop_List(ReplyCallback callback) {
    Request(std::move(callback), CommandFields("Coop/list"));
}

void WWWManager::Coop_Search(const std::string& title, bool advanced, const std::string& language, int level,
                             bool neighbors, const std::vector<std::string>& uids, ReplyCallback callback) {
    // A plain search sends the title alone. The level, language, neighbours flag and uids are
    // ignored unless advanced is set.
    engine::HttpFields form{{"query", title}};
    if (advanced) {
        form.emplace_back("min_level", std::to_string(level));
        // The first listed language is the search's default and is not sent.
        const auto& languages = records::CoopLanguages::languageList;
        // An empty list leaves no default to compare with, so it is logged and the language is
        // sent anyway.
        if (languages.empty())
            engine::Log::Warning(
                "WWWManager.Coop_Search: the co-op language list is empty; the language is sent");
        // The emptiness test must stay first, since front() on an empty vector is undefined. If
        // the list starts with "en", a search for "en" omits the field and one for "de" sends it.
        if (languages.empty() || language != languages.front().sname)
            form.emplace_back(FIELD_LANGUAGE, language);
        // The flag is always sent in an advanced search, as "1" or "0", but the uids follow only
        // with "1".
        form.emplace_back("has_neighbors", neighbors ? "1" : "0");
        if (neighbors) form.emplace_back("neighbors_list", JoinList(uids));
    }
    Request(std::move(callback), Form{std::move(form)}, false, false, CommandFields("Coop/search"));
}

// The co-op's number travels as "coop_id" here, while kicking, joining, leaving and removing call
// it "id". The name belongs to each command, so check it before copying a builder.
void WWWManager::Coop_Promote(int coopId, const std::string& userId, const std::string& role,
                              ReplyCallback callback) {
    Request(std::move(callback),
            CommandFieldsWith(myUID, {"coop_id", std::to_string(coopId), "member_id", userId, "role", role},
                              "Coop/promote"));
}

// The member is named as in Coop_Promote, but the co-op's number goes out as "id".
void WWWManager::Coop_Kick(int coopId, const std::string& userId, const std::string& /*role*/,
                           ReplyCallback callback) {
    // The role is not sent (unlike a promotion).
    Request(std::move(callback),
            CommandFieldsWith(myUID, {"id", std::to_string(coopId), "member_id", userId}, "Coop/discard"));
}

// The flags true and false are the same as in the two accept commands below and in
// SendChatMessages; the other membership commands use the short form of Request.
void WWWManager::Coop_JoinToCoop(int coopId, ReplyCallback callback) {
    Request(std::move(callback), true, false,
            CommandFieldsWith(myUID, {"id", std::to_string(coopId)}, "Coop/join"));
}

void WWWManager::Coop_LeaveCoop(int coopId, ReplyCallback callback) {
    Request(std::move(callback), CommandFieldsWith(myUID, {"id", std::to_string(coopId)}, "Coop/leave"));
}

// Takes the same arguments as Coop_LeaveCoop and differs only in the path: one concerns the
// player's membership, the other the co-op itself.
void WWWManager::Coop_RemoveCoop(int coopId, ReplyCallback callback) {
    Request(std::move(callback), CommandFieldsWith(myUID, {"id", std::to_string(coopId)}, "Coop/remove"));
}

// The invited player answers here, so the sender's uid is enough and no "member_id" is sent.
// Coop_AcceptRequestToJoin is the opposite case, in which a member admits someone else and must
// name that user.
void WWWManager::Coop_AcceptInvite(int coopId, ReplyCallback callback) {
    Request(std::move(callback), true, false,
            CommandFieldsWith(myUID, {"coop_id", std::to_string(coopId)}, "Coop/invite_accept"));
}

void WWWManager::Coop_DeclineInvite(int coopId, ReplyCallback callback) {
    Request(std::move(callback),
            CommandFieldsWith(myUID, {"coop_id", std::to_string(coopId)}, "Coop/invite_discard"));
}

void WWWManager::Coop_SendInvite(int coopId, const std::string& userId, ReplyCallback callback) {
    Request(
        std::move(callback),
        CommandFieldsWith(myUID, {"coop_id", std::to_string(coopId), "member_id", userId}, "Coop/invite"));
}

void WWWManager::Coop_AcceptRequestToJoin(int coopId, const std::string& userId, ReplyCallback callback) {
    Request(std::move(callback), true, false,
            CommandFieldsWith(myUID, {"coop_id", std::to_string(coopId), "member_id", userId},
                              "Coop/join_accept"));
}

// Sends the same fields as the accepting command but uses the short form of Request, without its
// two flags.
void WWWManager::Coop_DeclineRequestToJoin(int coopId, const std::string& userId, ReplyCallback callback) {
    Request(std::move(callback),
            CommandFieldsWith(myUID, {"coop_id", std::to_string(coopId), "member_id", userId},
                              "Coop/join_discard"));
}

// The speed-up is a number and is always sent, so 0 goes out as "0" instead of being left out like
// the optional flags elsewhere.
void WWWManager::Coop_RequestCreate(int coopId, const records::Item& item, int speedup,
                                    ReplyCallback callback) {
    Request(std::move(callback),
            CommandFieldsWith(myUID,
                              {"coop_id", std::to_string(coopId), "res_name", item.name_id, "res_count",
                               std::to_string(item.count), "speedup", std::to_string(speedup)},
                              "Coop/request_create"));
}

// The receiver is named in "to" and the goods by name. No amount is sent, so the command itself
// does not say how many pieces are given.
void WWWManager::Coop_RequestDonate(int coopId, const std::string& uid, const std::string& resourceName,
                                    ReplyCallback callback) {
    Request(std::move(callback),
            CommandFieldsWith(myUID, {"coop_id", std::to_string(coopId), "to", uid, "res_name", resourceName},
                              "Coop/request_donate"));
}

// Names only the co-op; which goods are collected is not part of the command.
void WWWManager::Coop_RequestCollect(int coopId, ReplyCallback callback) {
    Request(std::move(callback),
            CommandFieldsWith(myUID, {"coop_id", std::to_string(coopId)}, "Coop/request_collect"));
}

void WWWManager::LoadLastChatMessages(ReplyCallback callback) {
    Request(std::move(callback), CommandFields("Coop/chat_get"));
}

void WWWManager::SendChatMessages(const std::string& message, bool systemMessage) {
    // The message stands among the command's fields, before the path, and not in a form body as
    // the co-op's title and description do.
    Values values = CommandFieldsWith(myUID, {"message", message}, "Coop/chat_send");
    // Added after the list is complete, so this pair follows "url_path", unlike the message.
    if (systemMessage) values.insert(values.end(), {"system", "1"});
    // No callback is given, so the sender is not told through this method how the request ended.
    Request(nullptr, true, false, std::move(values));
}

}  // namespace farm
