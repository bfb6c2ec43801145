#pragma once
// Push notifications: the service delivers a device token, possibly more than once.

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/services/call_log.h"
#include "engine/services/delivery.h"
#include "engine/services/dependency_status.h"

namespace engine {

class PushService {
public:
    virtual ~PushService() = default;
    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
    // onToken receives every token the service delivers, on the main thread.
    virtual void SetTokenHandler(std::function<void(std::string token)> onToken) = 0;
};

struct DesktopPushSettings {
    DependencyStatus dependencies = DependencyStatus::Available;
    // Delivered once after a handler is set; empty delivers nothing.
    std::string token = "desktop-push-token";
};

// Like the phone service, delivers its token from a thread of its own; the token reaches the
// handler through the main-thread queue.
class DesktopPushService final : public PushService {
public:
    DesktopPushService() = default;
    explicit DesktopPushService(DesktopPushSettings s) : settings(std::move(s)) {}
    ~DesktopPushService() override;
    DesktopPushService(const DesktopPushService&) = delete;
    DesktopPushService& operator=(const DesktopPushService&) = delete;

    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void SetTokenHandler(std::function<void(std::string token)> onToken) override;

    // Thread-safe: delivers a new token as the service does when it refreshes one.
    void DeliverToken(std::string token);

    const std::vector<std::string>& Calls() const { return m_Calls.Entries(); }

    // Read when a call is made.
    DesktopPushSettings settings;

private:
    CallLog m_Calls{"DesktopPushService"};
    std::function<void(std::string)> m_Handler;
    std::thread m_Worker;
    detail::Delivery m_Delivery;
};

}  // namespace engine
