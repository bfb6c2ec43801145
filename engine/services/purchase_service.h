#pragma once
// In-app purchases of consumable products from the platform store.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/services/call_log.h"
#include "engine/services/delivery.h"

namespace engine {

enum class PurchaseFailure {
    PurchasingUnavailable,    // the store has not initialised
    ProductUnavailable,       // the store does not sell this id
    ExistingPurchasePending,  // the last purchase of this product was not confirmed yet
    UserCancelled,
    PaymentDeclined,
    Unknown,
};

struct ProductInfo {
    std::string id;
    std::string localizedPrice;
};

struct PurchaseReceipt {
    std::string productId;
    std::string transactionId;
};

struct PurchaseListener {
    std::function<void()> onInitialized;
    std::function<void(std::string error)> onInitializeFailed;
    std::function<void(PurchaseReceipt)> onPurchased;
    std::function<void(std::string productId, PurchaseFailure)> onPurchaseFailed;
};

class PurchaseService {
public:
    virtual ~PurchaseService() = default;
    // Registers the products (all consumable) and the listener that hears every outcome.
    virtual void Initialize(std::vector<std::string> productIds, PurchaseListener listener) = 0;
    virtual bool IsInitialized() const = 0;
    // None before the store has initialised or for an id it does not sell.
    virtual std::optional<ProductInfo> GetProduct(std::string_view productId) const = 0;
    virtual void Purchase(std::string productId) = 0;
    // Tells the store the purchase has been granted, so the product can be bought again.
    virtual void ConfirmPurchase(const PurchaseReceipt& receipt) = 0;
};

struct DesktopPurchaseSettings {
    bool initializeSucceeds = true;
    std::string initializeError = "Purchasing unavailable";
    // Price text by product id; a registered id not listed costs defaultPrice.
    std::map<std::string, std::string, std::less<>> prices;
    std::string defaultPrice = "$0.99";
    // No value: purchases succeed.
    std::optional<PurchaseFailure> purchaseFailure;
};

class DesktopPurchaseService final : public PurchaseService {
public:
    DesktopPurchaseService() = default;
    explicit DesktopPurchaseService(DesktopPurchaseSettings s) : settings(std::move(s)) {}

    void Initialize(std::vector<std::string> productIds, PurchaseListener listener) override;
    bool IsInitialized() const override { return m_Initialized; }
    std::optional<ProductInfo> GetProduct(std::string_view productId) const override;
    void Purchase(std::string productId) override;
    void ConfirmPurchase(const PurchaseReceipt& receipt) override;

    const std::vector<std::string>& Calls() const { return m_Calls.Entries(); }

    // Read when a call is made.
    DesktopPurchaseSettings settings;

private:
    CallLog m_Calls{"DesktopPurchaseService"};
    detail::Delivery m_Delivery;
    PurchaseListener m_Listener;
    std::set<std::string, std::less<>> m_Products;
    std::set<std::string, std::less<>> m_Unconfirmed;  // product ids
    bool m_Initialized = false;
    int m_NextTransaction = 1;
};

}  // namespace engine
