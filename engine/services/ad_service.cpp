/*
 * Answers consent, initialisation and rewarded-ad requests from the values in settings, after
 * recording each one in the call log. Outcomes are posted through m_Delivery, so a new consent
 * status, m_Initialized and a held ad appear when the result is delivered, not when the call
 * returns. Ad events go through PostForAd, which ties them to m_Generation. The working order is
 * Initialize, LoadRewardedAd, then ShowAd once onLoaded has run.
 */
#include "engine/services/ad_service.h"

#include <sstream>

namespace engine {

void DesktopAdService::RequestConsentInfoUpdate(bool underAgeOfConsent, ErrorCallback done) {
    m_Calls.Record(underAgeOfConsent ? "RequestConsentInfoUpdate under-age" : "RequestConsentInfoUpdate");
    m_Delivery.Post(
        [this, error = settings.consentUpdateError, status = settings.consentStatus, done = std::move(done)] {
            // A failed update leaves the earlier status in place.
            if (!error) m_ConsentStatus = status;
            if (done) done(error);
        });
}

void DesktopAdService::LoadConsentForm(ErrorCallback done) {
    m_Calls.Record("LoadConsentForm");
    m_Delivery.Post([this, error = settings.formLoadError, done = std::move(done)] {
        if (!error) m_FormLoaded = true;
        if (done) done(error);
    });
}

void DesktopAdService::ShowConsentForm(ErrorCallback done) {
    m_Calls.Record("ShowConsentForm");
    // The flag is tested at the call, so showing the form before the load's result has been
    // delivered fails.
    std::optional<std::string> error =
        m_FormLoaded ? settings.formShowError : std::string("No consent form loaded");
    m_FormLoaded = false;  // a form is shown once
    m_Delivery.Post([this, error = std::move(error), done = std::move(done)] {
        if (!error) m_ConsentStatus = ConsentStatus::Obtained;
        if (done) done(error);
    });
}

void DesktopAdService::Initialize(std::function<void(std::vector<AdapterStatus>)> done) {
    m_Calls.Record("Initialize");
    m_Delivery.Post([this, adapters = settings.adapters, done = std::move(done)] {
        m_Initialized = true;
        if (done) done(adapters);
    });
}

void DesktopAdService::SetAppVolume(float volume) {
    std::ostringstream entry;
    entry << "SetAppVolume " << volume;
    m_Calls.Record(entry.str());
}

void DesktopAdService::PostForAd(std::function<void(RewardedAdEvents&)> fn) {
    // The closure shares ownership of the events, so a handler that calls LoadRewardedAd or
    // DestroyAd does not destroy the functions being run. If a load posts with generation 1 and a
    // second load raises it to 2 before delivery, the first outcome is dropped.
    m_Delivery.Post([this, generation = m_Generation, events = m_Events, fn = std::move(fn)] {
        if (generation == m_Generation && events) fn(*events);
    });
}

void DesktopAdService::LoadRewardedAd(std::string adUnitId, RewardedAdEvents events) {
    m_Calls.Record("LoadRewardedAd " + adUnitId);
    ++m_Generation;
    m_Held = false;
    m_Events = std::make_shared<RewardedAdEvents>(std::move(events));
    const bool success = settings.loadSucceeds;
    std::string error = settings.loadError;
    PostForAd([this, success, error = std::move(error)](RewardedAdEvents& e) {
        // Read at delivery, while success and error were fixed at the call.
        if (!m_Initialized) {
            if (e.onFailedToLoad) e.onFailedToLoad("The ad network is not initialised");
        } else if (!success) {
            if (e.onFailedToLoad) e.onFailedToLoad(error);
        } else {
            m_Held = true;
            if (e.onLoaded) e.onLoaded();
        }
    });
}

void DesktopAdService::ShowAd() {
    m_Calls.Record("ShowAd");
    if (!m_Held) return;
    m_Held = false;  // an ad is shown once
    if (!settings.showSucceeds) {
        PostForAd([error = settings.showError](RewardedAdEvents& e) {
            if (e.onFailedToShow) e.onFailedToShow(error);
        });
        return;
    }
    // Each event is posted and checked on its own, so DestroyAd called from onOpening drops the
    // reward, paid and closed events behind it.
    PostForAd([](RewardedAdEvents& e) {
        if (e.onOpening) e.onOpening();
    });
    if (settings.earnReward)
        PostForAd([reward = settings.reward](RewardedAdEvents& e) {
            if (e.onEarnedReward) e.onEarnedReward(reward);
        });
    PostForAd([paid = settings.paid](RewardedAdEvents& e) {
        if (e.onPaid) e.onPaid(paid);
    });
    PostForAd([](RewardedAdEvents& e) {
        if (e.onClosed) e.onClosed();
    });
}

void DesktopAdService::DestroyAd() {
    m_Calls.Record("DestroyAd");
    ++m_Generation;
    m_Held = false;
    m_Events.reset();
}

}  // namespace engine
