/*
 * Drives the desktop ad service through initialising, loading, showing and consent, and compares
 * the events it reports with exact lists. Calls only queue their results; the callbacks run when
 * the main-thread queue is drained, so where a test places its Drain decides what has happened by
 * then. Several tests deliberately replace or destroy an ad or the whole service between call and
 * drain, and expect silence. The service's settings choose which step fails.
 */
#include "engine/services/ad_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/main_thread.h"
#include "engine/core/statics.h"

namespace {

using engine::ConsentStatus;
using engine::DesktopAdService;
using engine::MainThread;

class AdServiceTest : public testing::Test {
protected:
    void SetUp() override { engine::ResetStatics(); }
    void TearDown() override { engine::ResetStatics(); }

    // Events of one ad, recorded in arrival order.
    engine::RewardedAdEvents Recorder(std::vector<std::string>& log, const std::string& tag = "") {
        engine::RewardedAdEvents e;
        // The log is held by reference and has to outlive the ad. The tag is copied, because the
        // caller's string may be a temporary that is gone when the event runs.
        e.onLoaded = [&log, tag] { log.push_back(tag + "loaded"); };
        e.onFailedToLoad = [&log, tag](std::string err) { log.push_back(tag + "failed to load: " + err); };
        e.onOpening = [&log, tag] { log.push_back(tag + "opening"); };
        e.onFailedToShow = [&log, tag](std::string err) { log.push_back(tag + "failed to show: " + err); };
        e.onClosed = [&log, tag] { log.push_back(tag + "closed"); };
        e.onEarnedReward = [&log, tag](engine::AdReward r) { log.push_back(tag + "reward " + r.type); };
        e.onPaid = [&log, tag](engine::AdValue v) {
            // The amount is logged in micros, so 1500000 stands for one and a half units of the
            // currency.
            log.push_back(tag + "paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
        };
        return e;
    }

    void Initialize() {
        m_Ads.Initialize({});
        MainThread::Drain();
        // A fatal assertion in a helper returns from the helper only, so the calling test would
        // still go on.
        ASSERT_TRUE(m_Ads.IsInitialized());
    }

    DesktopAdService m_Ads;
    std::vector<std::string> m_Events;
};

TEST_F(AdServiceTest, ShownAdRunsItsEventsInOrderOnTheMainThreadOnly) {
    std::vector<engine::AdapterStatus> adapters;
    m_Ads.Initialize([&](std::vector<engine::AdapterStatus> a) { adapters = std::move(a); });
    EXPECT_FALSE(m_Ads.IsInitialized());  // nothing happens inside the call
    MainThread::Drain();
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_TRUE(adapters[0].ready);

    m_Ads.LoadRewardedAd("unit-1", Recorder(m_Events));
    EXPECT_TRUE(m_Events.empty());
    MainThread::Drain();
    EXPECT_EQ(m_Events, (std::vector<std::string>{"loaded"}));
    ASSERT_TRUE(m_Ads.CanShowAd());

    m_Ads.ShowAd();
    // The ad is used up by the call itself, before any of its events has run.
    EXPECT_FALSE(m_Ads.CanShowAd());
    MainThread::Drain();
    // The reward and the payment both come before the close. In "reward reward" the first word is
    // the recorder's and the second is the reward type.
    EXPECT_EQ(m_Events,
              (std::vector<std::string>{"loaded", "opening", "reward reward", "paid 1500000 USD", "closed"}));

    m_Events.clear();
    m_Ads.ShowAd();  // the ad is gone: no event at all
    MainThread::Drain();
    EXPECT_TRUE(m_Events.empty());
    // The second ShowAd is logged too, although it had no ad to show.
    EXPECT_EQ(m_Ads.Calls(),
              (std::vector<std::string>{"Initialize", "LoadRewardedAd unit-1", "ShowAd", "ShowAd"}));
}

TEST_F(AdServiceTest, FailuresFollowTheSettings) {
    // Each row turns off one thing and lists every event expected from a load followed by a show.
    const struct {
        const char* name;
        bool initialize;
        bool loadSucceeds;
        bool showSucceeds;
        bool earnReward;
        std::vector<std::string> expected;
    } cases[] = {
        {"not initialised", false, true, true, true, {"failed to load: The ad network is not initialised"}},
        {"no fill", true, false, true, true, {"failed to load: No fill"}},
        {"show fails", true, true, false, true, {"loaded", "failed to show: Ad failed to show"}},
        {"closed early", true, true, true, false, {"loaded", "opening", "paid 1500000 USD", "closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopAdService ads;
        ads.settings.loadSucceeds = c.loadSucceeds;
        ads.settings.showSucceeds = c.showSucceeds;
        ads.settings.earnReward = c.earnReward;
        if (c.initialize) ads.Initialize({});
        std::vector<std::string> events;
        // Called before the initialisation has been drained. Loading still works, because the
        // queue runs the two results in order.
        ads.LoadRewardedAd("unit", Recorder(events));
        MainThread::Drain();
        // Also called when the load failed. It then adds no event, so those rows expect only the
        // load error.
        ads.ShowAd();
        MainThread::Drain();
        EXPECT_EQ(events, c.expected);
        // No row leaves an ad behind: it never loaded, failed to show, or was shown and closed.
        EXPECT_FALSE(ads.CanShowAd());
    }
}

TEST_F(AdServiceTest, ReplacedOrDestroyedAdFallsSilent) {
    Initialize();
    std::vector<std::string> events;
    m_Ads.LoadRewardedAd("unit", Recorder(events, "first "));
    m_Ads.LoadRewardedAd("unit", Recorder(events, "second "));  // before the first load answered
    MainThread::Drain();
    // The first ad gets no failure event either. Its answer is simply dropped.
    EXPECT_EQ(events, (std::vector<std::string>{"second loaded"}));

    events.clear();
    m_Ads.ShowAd();
    m_Ads.DestroyAd();  // events already queued for the ad are dropped
    MainThread::Drain();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(m_Ads.CanShowAd());
}

TEST_F(AdServiceTest, ResultsOfADestroyedServiceAreDropped) {
    // Declared outside the inner scope, so the log still exists when the queue is drained after
    // the service is gone.
    std::vector<std::string> events;
    {
        DesktopAdService ads;
        ads.Initialize([&](auto) { events.push_back("initialised"); });
        ads.LoadRewardedAd("unit", Recorder(events));
    }
    // Drain returns how many tasks it ran. The tasks of Initialize and LoadRewardedAd are still
    // queued and do run, but they no longer reach the callbacks.
    EXPECT_EQ(MainThread::Drain(), 2);
    EXPECT_TRUE(events.empty());
}

TEST_F(AdServiceTest, ConsentFormObtainsConsent) {
    std::vector<std::string> results;
    // An empty optional means success and is logged as "ok".
    auto record = [&](std::optional<std::string> error) { results.push_back(error ? *error : "ok"); };

    EXPECT_EQ(m_Ads.GetConsentStatus(), ConsentStatus::Unknown);
    // This is what the next update will report. GetConsentStatus changes only once that update has
    // been drained.
    m_Ads.settings.consentStatus = ConsentStatus::Required;
    m_Ads.RequestConsentInfoUpdate(false, record);
    MainThread::Drain();
    EXPECT_EQ(m_Ads.GetConsentStatus(), ConsentStatus::Required);

    // Fails even though a load is requested before the queue is drained.
    m_Ads.ShowConsentForm(record);  // nothing loaded yet
    m_Ads.LoadConsentForm(record);
    MainThread::Drain();
    m_Ads.ShowConsentForm(record);
    MainThread::Drain();
    // In order: the update, the show without a form, the load, and the show that turns Required
    // into Obtained.
    EXPECT_EQ(results, (std::vector<std::string>{"ok", "No consent form loaded", "ok", "ok"}));
    EXPECT_EQ(m_Ads.GetConsentStatus(), ConsentStatus::Obtained);
}

TEST_F(AdServiceTest, ConsentErrorsLeaveTheStatus) {
    std::vector<std::string> results;
    auto record = [&](std::optional<std::string> error) { results.push_back(error ? *error : "ok"); };
    m_Ads.settings.consentStatus = ConsentStatus::Required;
    m_Ads.RequestConsentInfoUpdate(false, record);
    MainThread::Drain();

    m_Ads.settings.consentUpdateError = "offline";
    // The failing update must not take this value over, so the status still has to be Required at
    // the end.
    m_Ads.settings.consentStatus = ConsentStatus::NotRequired;
    m_Ads.RequestConsentInfoUpdate(false, record);
    m_Ads.settings.formLoadError = "no form";
    m_Ads.LoadConsentForm(record);
    MainThread::Drain();
    // Cleared only after the drain, when the earlier load has already answered with its error. The
    // next load then succeeds and just the showing fails.
    m_Ads.settings.formLoadError.reset();
    m_Ads.settings.formShowError = "dismissed with error";
    m_Ads.LoadConsentForm(record);
    MainThread::Drain();
    m_Ads.ShowConsentForm(record);
    MainThread::Drain();
    // One entry per call: first update, failed update, failed load, second load, failed show.
    EXPECT_EQ(results, (std::vector<std::string>{"ok", "offline", "no form", "ok", "dismissed with error"}));
    EXPECT_EQ(m_Ads.GetConsentStatus(), ConsentStatus::Required);
}

}  // namespace
