#include "engine/services/push_service.h"

#include "engine/core/log.h"

namespace engine {

DesktopPushService::~DesktopPushService() {
    if (m_Worker.joinable()) m_Worker.join();
}

void DesktopPushService::CheckDependencies(std::function<void(DependencyStatus)> done) {
    m_Calls.Record("CheckDependencies");
    m_Delivery.Post([status = settings.dependencies, done = std::move(done)] {
        if (done) done(status);
    });
}

void DesktopPushService::SetTokenHandler(std::function<void(std::string token)> onToken) {
    m_Calls.Record("SetTokenHandler");
    m_Handler = std::move(onToken);
    if (settings.token.empty()) return;
    if (m_Worker.joinable()) m_Worker.join();
    m_Worker = std::thread([this, token = settings.token] { DeliverToken(token); });
}

void DesktopPushService::DeliverToken(std::string token) {
    // Runs on any thread: only the queue is touched here. The token is not logged: it addresses
    // this device.
    m_Delivery.Post([this, token = std::move(token)] {
        Log::Debug("DesktopPushService: token delivered (", token.size(), " characters)");
        if (m_Handler) m_Handler(token);
    });
}

}  // namespace engine
