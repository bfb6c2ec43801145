/*
 * Checks how the desktop store registers products, sells them and reports failures to a listener.
 * The fixture's listener writes each callback to a log and keeps receipts and failure reasons in
 * lists of their own. Results arrive when the main-thread queue is drained, so each purchase is
 * followed by a Drain before the lists are read. A receipt has to be confirmed before the same
 * product can be bought again.
 */
#include "engine/services/purchase_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/main_thread.h"
#include "engine/core/statics.h"

namespace {

using engine::DesktopPurchaseService;
using engine::MainThread;
using engine::PurchaseFailure;

class PurchaseServiceTest : public testing::Test {
protected:
    void SetUp() override {
        engine::ResetStatics();
        // The callbacks capture the fixture, so stores created inside a test can share this
        // listener and write to the same lists.
        m_Listener.onInitialized = [this] { m_Log.push_back("initialised"); };
        m_Listener.onInitializeFailed = [this](std::string e) { m_Log.push_back("init failed: " + e); };
        m_Listener.onPurchased = [this](engine::PurchaseReceipt r) {
            m_Receipts.push_back(r);
            m_Log.push_back("purchased " + r.productId);
        };
        m_Listener.onPurchaseFailed = [this](std::string id, PurchaseFailure f) {
            m_Failures.push_back(f);
            m_Log.push_back("failed " + id);
        };
    }
    void TearDown() override { engine::ResetStatics(); }

    DesktopPurchaseService m_Store;
    engine::PurchaseListener m_Listener;
    std::vector<std::string> m_Log;
    std::vector<engine::PurchaseReceipt> m_Receipts;
    std::vector<PurchaseFailure> m_Failures;
};

TEST_F(PurchaseServiceTest, RegisteredProductsHavePricesOnceInitialised) {
    m_Store.settings.prices["ruby_100"] = "4,99 €";
    m_Store.Initialize({"ruby_100", "coins_500"}, m_Listener);
    EXPECT_FALSE(m_Store.GetProduct("ruby_100"));  // not before the store has answered
    MainThread::Drain();
    ASSERT_TRUE(m_Store.IsInitialized());
    EXPECT_EQ(m_Store.GetProduct("ruby_100")->localizedPrice, "4,99 €");
    // Only ruby_100 was given a price, so coins_500 gets the store's default.
    EXPECT_EQ(m_Store.GetProduct("coins_500")->localizedPrice, "$0.99");
    // Never passed to Initialize, so it stays unknown even after the store has answered.
    EXPECT_FALSE(m_Store.GetProduct("ruby_5"));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"initialised"}));
}

TEST_F(PurchaseServiceTest, ConsumableCanBeBoughtAgainOnlyAfterConfirmation) {
    m_Store.Initialize({"ruby_100"}, m_Listener);
    MainThread::Drain();

    m_Store.Purchase("ruby_100");
    MainThread::Drain();
    ASSERT_EQ(m_Receipts.size(), 1u);
    m_Store.Purchase("ruby_100");
    MainThread::Drain();
    // The first receipt is still unconfirmed, so the second attempt fails and adds no receipt.
    EXPECT_EQ(m_Failures, (std::vector<PurchaseFailure>{PurchaseFailure::ExistingPurchasePending}));

    // Takes effect at once: the next purchase is made without a drain in between and succeeds.
    m_Store.ConfirmPurchase(m_Receipts[0]);
    m_Store.Purchase("ruby_100");
    MainThread::Drain();
    ASSERT_EQ(m_Receipts.size(), 2u);
    // Buying the same product again gives a new transaction id, which tells the two receipts
    // apart.
    EXPECT_NE(m_Receipts[0].transactionId, m_Receipts[1].transactionId);
}

TEST_F(PurchaseServiceTest, FailedPurchasesReportTheReason) {
    // The first two rows fail without a purchase setting, from the state of the store and the
    // product alone. The other two hand the configured reason through unchanged.
    const struct {
        const char* name;
        bool initializeSucceeds;
        const char* product;
        std::optional<PurchaseFailure> setting;
        PurchaseFailure expected;
    } cases[] = {
        {"initialise failed", false, "ruby_100", std::nullopt, PurchaseFailure::PurchasingUnavailable},
        {"unknown product", true, "ruby_5", std::nullopt, PurchaseFailure::ProductUnavailable},
        {"cancelled", true, "ruby_100", PurchaseFailure::UserCancelled, PurchaseFailure::UserCancelled},
        {"declined", true, "ruby_100", PurchaseFailure::PaymentDeclined, PurchaseFailure::PaymentDeclined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopPurchaseService store;
        // The lists belong to the fixture and would carry over from the previous row. The log is
        // not cleared, which the check after the loop relies on.
        m_Failures.clear();
        m_Receipts.clear();
        store.settings.initializeSucceeds = c.initializeSucceeds;
        store.settings.purchaseFailure = c.setting;
        store.Initialize({"ruby_100"}, m_Listener);
        MainThread::Drain();
        // Called even when initialising failed; the purchase then reports its own failure.
        store.Purchase(c.product);
        MainThread::Drain();
        EXPECT_TRUE(m_Receipts.empty());
        EXPECT_EQ(m_Failures, (std::vector<PurchaseFailure>{c.expected}));
    }
    // The first row is the one that fails to initialise, so its message is the oldest entry in the
    // log.
    EXPECT_EQ(m_Log.front(), "init failed: Purchasing unavailable");
}

}  // namespace
