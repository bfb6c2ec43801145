// Helpers shared by the command builders: list joining, the common first fields, the server id
// of a map id, and the composed reply callbacks.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "game/net/www_manager.h"

namespace farm {

// --- shared by the builders ----------------------------------------------------------------------

std::string WWWManager::JoinList(const std::vector<std::string>& list) {
    // The comma goes in front of each element but the first, so {"a", "b"} gives "a,b", a single
    // name comes back bare and an empty list gives "".
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out.push_back(',');
        out += list[i];
    }
    return out;
}

// The list is flat, names alternating with their values. A builder that appends to it puts its
// fields behind "url_path"; they must be added in pairs.
WWWManager::Values WWWManager::CommandFields(std::string path) const {
    return {FIELD_UID, myUID, FIELD_URL_PATH, std::move(path)};
}

// `builder` only names the calling command in the log. A map id without a server id is not an
// error here: the warning is logged and the empty text goes back to the caller.
std::string WWWManager::CommandServerId(std::uint64_t map_id, const char* builder) const {
    std::string id = ServerId(map_id);
    if (id.empty()) engine::Log::Warning("WWWManager.", builder, ": map id ", map_id, " has no server id");
    return id;
}

// Plain ASCII ranges keep the answer independent of the locale. A key such as "cow_12" passes,
// while "a/b" or "a?b" fails, so a key put into a path cannot add a segment or a query to it.
bool WWWManager::IsSafeServerKey(std::string_view key) {
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

// For ids that become part of the path. With nullopt the caller must send nothing and end its
// request itself, by answering its callback or landing its icons.
std::optional<std::string> WWWManager::CommandPathKey(std::uint64_t map_id, const char* builder) const {
    std::string id = CommandServerId(map_id, builder);
    if (!IsSafeServerKey(id)) {
        engine::Log::Warning("WWWManager.", builder, ": the server id of map id ", map_id,
                             " holds characters other than letters, digits, \"_\" and \"-\"; nothing sent");
        return std::nullopt;
    }
    return id;
}

// `action` sees the reply before CallbackBase handles it. An empty `action` is allowed and is
// skipped.
WWWManager::ReplyCallback WWWManager::ActionThenBase(ReplyCallback action) {
    return [action = std::move(action)](const engine::JsonNode& reply) {
        if (action) action(reply);
        CallbackBase(reply);
    };
}

WWWManager::ReplyCallback WWWManager::BaseThenAction(ReplyCallback action) {
    return [action = std::move(action)](const engine::JsonNode& reply) {
        CallbackBase(reply);
        if (action) action(reply);
    };
}

WWWManager::ReplyCallback WWWManager::BaseThenAction(std::function<void()> action) {
    return [action = std::move(action)](const engine::JsonNode& reply) {
        CallbackBase(reply);
        if (action) action();
    };
}

// The closure owns its copy of the icons, so the caller's list may be gone by the time the reply
// arrives.
WWWManager::ReplyCallback WWWManager::BaseThenMoving(Movings icons) {
    return [icons = std::move(icons)](const engine::JsonNode& reply) {
        CallbackBase(reply);
        CallbackMoving(icons);
    };
}

}  // namespace farm
