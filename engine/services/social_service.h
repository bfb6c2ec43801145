#pragma once
// The social network: log-in with read permissions, friend and profile queries, link sharing.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/call_log.h"
#include "engine/services/delivery.h"

namespace engine {

class SocialService {
public:
    using TextCallback = std::function<void(std::string)>;
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    virtual ~SocialService() = default;
    // done runs when the service is ready.
    virtual void Initialize(std::function<void()> done) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsLoggedIn() const = 0;
    // done gets the service's raw result text, or its error text when the log-in failed or was
    // cancelled.
    virtual void LoginWithReadPermissions(std::vector<std::string> permissions, TextCallback done) = 0;
    virtual void Logout() = 0;
    // A GET of the edge; the query is the edge, and with parameters "?" and name=value pairs
    // joined by "&" in the given order. done gets the raw reply text.
    virtual void Api(std::string edge, Parameters parameters, TextCallback done) = 0;
    virtual void ShareLink(std::string url, std::string title, std::string description) = 0;
};

struct DesktopSocialSettings {
    bool loginSucceeds = true;
    std::string loginError = "User cancelled login";
    std::string userId = "100000000000001";
    std::string pictureUrl = "https://localhost/avatar.png";
    std::vector<std::string> friendIds;
};

// Answers from its settings: a log-in result, and the replies of the "me" (id and picture) and
// "me/friends" (ids) queries; any other query, or a query while logged out, gets an error reply.
class DesktopSocialService final : public SocialService {
public:
    DesktopSocialService() = default;
    explicit DesktopSocialService(DesktopSocialSettings s) : settings(std::move(s)) {}

    void Initialize(std::function<void()> done) override;
    bool IsInitialized() const override { return m_Initialized; }
    bool IsLoggedIn() const override { return m_LoggedIn; }
    void LoginWithReadPermissions(std::vector<std::string> permissions, TextCallback done) override;
    void Logout() override;
    void Api(std::string edge, Parameters parameters, TextCallback done) override;
    void ShareLink(std::string url, std::string title, std::string description) override;

    const std::vector<std::string>& Calls() const { return m_Calls.Entries(); }

    // Read when a call is made.
    DesktopSocialSettings settings;

private:
    std::string Reply(const std::string& edge) const;

    CallLog m_Calls{"DesktopSocialService"};
    detail::Delivery m_Delivery;
    bool m_Initialized = false;
    bool m_LoggedIn = false;
};

}  // namespace engine
