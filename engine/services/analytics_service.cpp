/*
 * Turns analytics and crash-reporter calls into call-log entries and keeps the little state their
 * getters report. Only the dependency check has a result, which is posted through m_Delivery.
 */
#include "engine/services/analytics_service.h"

#include <sstream>

namespace engine {

void DesktopAnalyticsService::CheckDependencies(std::function<void(DependencyStatus)> done) {
    m_Calls.Record("CheckDependencies");
    m_Delivery.Post([status = settings.dependencies, done = std::move(done)] {
        if (done) done(status);
    });
}

void DesktopAnalyticsService::SetCollectionEnabled(bool enabled) {
    m_Calls.Record(enabled ? "SetCollectionEnabled true" : "SetCollectionEnabled false");
    m_Enabled = enabled;
}

void DesktopAnalyticsService::LogEvent(std::string name, std::vector<AnalyticsParameter> parameters) {
    std::ostringstream entry;
    entry << "LogEvent " << name;
    for (const auto& p : parameters) {
        entry << ' ' << p.name << '=';
        // The generic visitor streams whichever type the variant holds, so an event level_up with
        // level 3 and mode hard is recorded as "LogEvent level_up level=3 mode=hard".
        std::visit([&](const auto& v) { entry << v; }, p.value);
    }
    m_Calls.Record(entry.str());
}

void DesktopCrashReporter::SetUserId(std::string userId) {
    m_Calls.Record("SetUserId " + userId);
    m_UserId = std::move(userId);
}

}  // namespace engine
