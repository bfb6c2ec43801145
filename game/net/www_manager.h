#pragma once
// WWWManager: the server client. Signs every command, runs the request executors, classifies
// failures and dispatches replies.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json.h"

namespace farm {

class WWWManager : public engine::Behaviour, public engine::SingletonAccess<WWWManager> {
public:
    // A command's fields: names and values alternating, all texts, in the order sent.
    using Values = std::vector<std::string>;
    // What an executor read: a tree, a plain value, or none (JsonNode::IsNone).
    using ReplyCallback = std::function<void(const engine::JsonNode&)>;

    std::string myUID;
    // The request id of the query signed last: server seconds at signing.
    double lastRequestId = 0;

private:
    std::string m_MyUHash;
};

}  // namespace farm
