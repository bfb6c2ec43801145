/*
 * Imitates a social network by building JSON replies from settings. Each reply text is composed
 * during the call and posted through m_Delivery. Api needs a log-in whose result has already been
 * delivered, since m_LoggedIn is set only then.
 */
#include "engine/services/social_service.h"

#include <boost/json.hpp>

#include "engine/core/log.h"

namespace engine {
namespace {
// Wraps the message the way a failed query is answered: "not logged in" becomes
// {"error":{"message":"not logged in"}}.
std::string ErrorReply(std::string_view message) {
    return boost::json::serialize(boost::json::object{{"error", boost::json::object{{"message", message}}}});
}
}  // namespace

void DesktopSocialService::Initialize(std::function<void()> done) {
    m_Calls.Record("Initialize");
    m_Delivery.Post([this, done = std::move(done)] {
        m_Initialized = true;
        if (done) done();
    });
}

void DesktopSocialService::LoginWithReadPermissions(std::vector<std::string> permissions, TextCallback done) {
    m_Calls.Record("LoginWithReadPermissions " + detail::Join(permissions, ","));
    std::string result;
    const bool success = settings.loginSucceeds;
    if (success) {
        // Every requested permission is granted, in the order asked.
        boost::json::array granted;
        for (const auto& p : permissions) granted.emplace_back(p);
        result = boost::json::serialize(
            boost::json::object{{"user_id", settings.userId}, {"granted_permissions", std::move(granted)}});
    } else {
        result = settings.loginError;
    }
    m_Delivery.Post([this, success, result = std::move(result), done = std::move(done)] {
        // Set before done runs, so the callback can already call Api successfully.
        if (success) m_LoggedIn = true;
        if (done) done(result);
    });
}

void DesktopSocialService::Logout() {
    m_Calls.Record("Logout");
    m_LoggedIn = false;
}

void DesktopSocialService::Api(std::string edge, Parameters parameters, TextCallback done) {
    std::string query = edge;
    // The edge me with the parameter fields=id is recorded as "Api me?fields=id". Names and values
    // are appended as given.
    for (size_t i = 0; i < parameters.size(); ++i)
        query.append(i == 0 ? "?" : "&").append(parameters[i].first).append("=").append(parameters[i].second);
    m_Calls.Record("Api " + query);
    // The reply depends on the edge alone; the parameters appear only in the recorded query.
    // Log-in state is read here, so a query made before the log-in result arrives gets the error
    // reply.
    std::string reply = m_LoggedIn ? Reply(edge) : ErrorReply("not logged in");
    m_Delivery.Post([reply = std::move(reply), done = std::move(done)] {
        if (done) done(reply);
    });
}

std::string DesktopSocialService::Reply(const std::string& edge) const {
    if (edge == "me") {
        boost::json::object picture{{"data", boost::json::object{{"url", settings.pictureUrl}}}};
        return boost::json::serialize(
            boost::json::object{{"id", settings.userId}, {"picture", std::move(picture)}});
    }
    // With no friendIds the reply is still well formed: {"data":[]}.
    if (edge == "me/friends") {
        boost::json::array data;
        for (const auto& id : settings.friendIds) data.emplace_back(boost::json::object{{"id", id}});
        return boost::json::serialize(boost::json::object{{"data", std::move(data)}});
    }
    return ErrorReply("unsupported query");
}

void DesktopSocialService::ShareLink(std::string url, std::string title, std::string description) {
    // Record also writes the entry to the log, so the URL goes through RedactUrl first; the title
    // and description are recorded as given.
    m_Calls.Record("ShareLink " + RedactUrl(url) + " | " + title + " | " + description);
}

}  // namespace engine
