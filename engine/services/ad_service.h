#pragma once
// Rewarded video ads and the user-consent form that may have to come first.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/call_log.h"
#include "engine/services/delivery.h"

namespace engine {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

struct AdapterStatus {
    std::string name;
    bool ready = false;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

// What the ad earned: valueMicros millionths of a unit of currencyCode.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
    int precision = 0;
};

// The events of one loaded ad. A new load or DestroyAd silences the events of the previous ad.
struct RewardedAdEvents {
    std::function<void()> onLoaded;
    std::function<void(std::string error)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void(std::string error)> onFailedToShow;
    std::function<void()> onClosed;
    std::function<void(AdReward)> onEarnedReward;
    std::function<void(AdValue)> onPaid;
};

class AdService {
public:
    // No value: success; otherwise the error text.
    using ErrorCallback = std::function<void(std::optional<std::string> error)>;

    virtual ~AdService() = default;

    virtual void RequestConsentInfoUpdate(bool underAgeOfConsent, ErrorCallback done) = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual void LoadConsentForm(ErrorCallback done) = 0;
    // done runs when the player has closed the form, or when it could not be shown.
    virtual void ShowConsentForm(ErrorCallback done) = 0;

    virtual void Initialize(std::function<void(std::vector<AdapterStatus>)> done) = 0;
    virtual void SetAppVolume(float volume) = 0;
    // Releases any ad held and loads one for the ad unit; the outcome is onLoaded or onFailedToLoad.
    virtual void LoadRewardedAd(std::string adUnitId, RewardedAdEvents events) = 0;
    virtual bool CanShowAd() const = 0;
    // Shows the held ad; without one nothing happens.
    virtual void ShowAd() = 0;
    virtual void DestroyAd() = 0;
};

struct DesktopAdSettings {
    ConsentStatus consentStatus = ConsentStatus::NotRequired;  // what a consent update reports
    std::optional<std::string> consentUpdateError;
    std::optional<std::string> formLoadError;
    std::optional<std::string> formShowError;
    std::vector<AdapterStatus> adapters = {{"desktop", true}};
    bool loadSucceeds = true;
    std::string loadError = "No fill";
    bool showSucceeds = true;
    std::string showError = "Ad failed to show";
    bool earnReward = true;  // the player watches to the end
    AdReward reward = {"reward", 1};
    AdValue paid = {1500000, "USD", 1};
};

// Plays no video: a shown ad runs at once through opening, reward (when earned), paid and
// closed. A load before Initialize has completed fails. A completed consent form makes the
// status Obtained.
class DesktopAdService final : public AdService {
public:
    DesktopAdService() = default;
    explicit DesktopAdService(DesktopAdSettings s) : settings(std::move(s)) {}

    void RequestConsentInfoUpdate(bool underAgeOfConsent, ErrorCallback done) override;
    ConsentStatus GetConsentStatus() const override { return m_ConsentStatus; }
    void LoadConsentForm(ErrorCallback done) override;
    void ShowConsentForm(ErrorCallback done) override;

    void Initialize(std::function<void(std::vector<AdapterStatus>)> done) override;
    void SetAppVolume(float volume) override;
    void LoadRewardedAd(std::string adUnitId, RewardedAdEvents events) override;
    bool CanShowAd() const override { return m_Held; }
    void ShowAd() override;
    void DestroyAd() override;

    bool IsInitialized() const { return m_Initialized; }
    const std::vector<std::string>& Calls() const { return m_Calls.Entries(); }

    // Read when a call is made.
    DesktopAdSettings settings;

private:
    // Posts fn for the current ad; dropped when that ad has been replaced or destroyed meanwhile.
    void PostForAd(std::function<void(RewardedAdEvents&)> fn);

    CallLog m_Calls{"DesktopAdService"};
    detail::Delivery m_Delivery;
    ConsentStatus m_ConsentStatus = ConsentStatus::Unknown;
    bool m_FormLoaded = false;
    bool m_Initialized = false;
    bool m_Held = false;
    std::uint64_t m_Generation = 0;
    std::shared_ptr<RewardedAdEvents> m_Events;
};

}  // namespace engine
