/*
 * Declares the analytics and crash-reporting interfaces together with desktop versions that keep
 * their calls in a CallLog. Game code can work against the abstract classes, while a test can set
 * the reported dependency status and read back the recorded entries through Calls.
 */
#pragma once
// Analytics with event logging, and the crash reporter that tags reports with the player's uid.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/services/call_log.h"
#include "engine/services/delivery.h"
#include "engine/services/dependency_status.h"

namespace engine {

struct AnalyticsParameter {
    std::string name;
    // LogEvent streams the held value into a std::ostringstream, so a type added here needs an
    // operator<< for output streams.
    std::variant<std::int64_t, double, std::string> value;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(std::string name, std::vector<AnalyticsParameter> parameters = {}) = 0;
};

class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    virtual void SetUserId(std::string userId) = 0;
};

struct DesktopAnalyticsSettings {
    // Copied when CheckDependencies is called; a later change affects the next check only.
    DependencyStatus dependencies = DependencyStatus::Available;
};

// Records events; nothing leaves the machine.
class DesktopAnalyticsService final : public AnalyticsService {
public:
    DesktopAnalyticsService() = default;
    explicit DesktopAnalyticsService(DesktopAnalyticsSettings s) : settings(s) {}

    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void SetCollectionEnabled(bool enabled) override;
    // Recorded as "LogEvent name k=v ...", also while collection is off.
    void LogEvent(std::string name, std::vector<AnalyticsParameter> parameters = {}) override;

    bool CollectionEnabled() const { return m_Enabled; }
    const std::vector<std::string>& Calls() const { return m_Calls.Entries(); }

    // Read when a call is made.
    DesktopAnalyticsSettings settings;

private:
    CallLog m_Calls{"DesktopAnalyticsService"};
    detail::Delivery m_Delivery;
    // Stays false until SetCollectionEnabled(true) is called, and takes effect at once rather than
    // through m_Delivery.
    bool m_Enabled = false;
};

// Holds the last user id given, empty until the first SetUserId. It needs no Delivery because none
// of its calls has a callback.
class DesktopCrashReporter final : public CrashReporter {
public:
    void SetUserId(std::string userId) override;
    const std::string& UserId() const { return m_UserId; }
    const std::vector<std::string>& Calls() const { return m_Calls.Entries(); }

private:
    CallLog m_Calls{"DesktopCrashReporter"};
    std::string m_UserId;
};

}  // namespace engine
