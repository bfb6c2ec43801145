/*
 * Simulates a store whose products become available once the posted result of Initialize is
 * delivered. Purchase then either reports a failure or issues a receipt, and the product stays in
 * m_Unconfirmed until ConfirmPurchase removes it. Listener calls go through m_Delivery, so none
 * runs inside the request that caused it.
 */
#include "engine/services/purchase_service.h"

namespace engine {

void DesktopPurchaseService::Initialize(std::vector<std::string> productIds, PurchaseListener listener) {
    m_Calls.Record("Initialize " + detail::Join(productIds, ","));
    m_Listener = std::move(listener);
    const bool success = settings.initializeSucceeds;
    // The closure is mutable so that the id set can be moved into m_Products. Building a set also
    // collapses duplicate ids.
    m_Delivery.Post(
        [this, success, error = settings.initializeError,
         ids = std::set<std::string, std::less<>>(productIds.begin(), productIds.end())]() mutable {
            if (!success) {
                if (m_Listener.onInitializeFailed) m_Listener.onInitializeFailed(error);
                return;
            }
            m_Products = std::move(ids);
            m_Initialized = true;
            if (m_Listener.onInitialized) m_Listener.onInitialized();
        });
}

std::optional<ProductInfo> DesktopPurchaseService::GetProduct(std::string_view productId) const {
    // The sets and the price map compare with std::less<>, so a string_view is looked up without
    // building a std::string.
    if (!m_Initialized || m_Products.find(productId) == m_Products.end()) return std::nullopt;
    const auto price = settings.prices.find(productId);
    return ProductInfo{std::string(productId),
                       price != settings.prices.end() ? price->second : settings.defaultPrice};
}

void DesktopPurchaseService::Purchase(std::string productId) {
    m_Calls.Record("Purchase " + productId);
    // The configured failure is only the starting value: the store's own state, checked below,
    // overrides it.
    std::optional<PurchaseFailure> failure = settings.purchaseFailure;
    if (!m_Initialized)
        failure = PurchaseFailure::PurchasingUnavailable;
    else if (m_Products.find(productId) == m_Products.end())
        failure = PurchaseFailure::ProductUnavailable;
    else if (m_Unconfirmed.count(productId))
        failure = PurchaseFailure::ExistingPurchasePending;

    if (failure) {
        m_Delivery.Post([this, productId = std::move(productId), failure = *failure] {
            if (m_Listener.onPurchaseFailed) m_Listener.onPurchaseFailed(productId, failure);
        });
        return;
    }
    // Marked at the call, not at delivery, so a second Purchase of the same product in between
    // fails with ExistingPurchasePending. The insert must also precede the next line, which moves
    // productId away. Failed purchases use up no number: the first success gets "desktop-1", the
    // next "desktop-2".
    m_Unconfirmed.insert(productId);
    PurchaseReceipt receipt{std::move(productId), "desktop-" + std::to_string(m_NextTransaction++)};
    m_Delivery.Post([this, receipt = std::move(receipt)] {
        if (m_Listener.onPurchased) m_Listener.onPurchased(receipt);
    });
}

void DesktopPurchaseService::ConfirmPurchase(const PurchaseReceipt& receipt) {
    m_Calls.Record("ConfirmPurchase " + receipt.productId + " " + receipt.transactionId);
    m_Unconfirmed.erase(receipt.productId);
}

}  // namespace engine
