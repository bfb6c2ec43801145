#pragma once
// The windows the wallet and the store open or read (the interface's UIManager implements it,
// through the windows it holds): the bank, the purchase dialogs, the storage-full message, the
// level-up window's held rewards and the toss event's stone prices.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/port.h"
#include "game/records/records.h"

namespace farm {

class StorageEntity;

struct WalletWindowsPort : engine::PortFace {
    // Opens the bank at that item.
    virtual void ShowBank(std::string_view name_id) = 0;
    // The purchase dialog of missing items exists.
    virtual bool HasBuyResources() const = 0;
    // Shows that dialog with a header, a line and the missing items.
    virtual void ShowBuyResources(const std::string& header, const std::string& description,
                                  const std::vector<records::Item>& missing) = 0;
    // The purchase window of a consumable (nothing without one).
    virtual void ShowBuyConsumables(std::string_view name_id) = 0;
    // The message dialog tells that the storage is full.
    virtual void ShowStorageFull(StorageEntity* storage) = 0;
    // The rewards a level-up window holds back until it closes; none when none does.
    virtual std::optional<std::vector<records::Item>> HeldLevelUpRewards() const = 0;
    // The instant price in rubies of a toss event stone; none without the event's data.
    virtual std::optional<int> StoneInstant(std::string_view name_id) const = 0;

    struct Null;
};

// A scene without the interface opens nothing, holds no rewards back and knows no stone price.
struct WalletWindowsPort::Null final : WalletWindowsPort {
    void ShowBank(std::string_view) override {}
    bool HasBuyResources() const override { return false; }
    void ShowBuyResources(const std::string&, const std::string&,
                          const std::vector<records::Item>&) override {}
    void ShowBuyConsumables(std::string_view) override {}
    void ShowStorageFull(StorageEntity*) override {}
    std::optional<std::vector<records::Item>> HeldLevelUpRewards() const override { return std::nullopt; }
    std::optional<int> StoneInstant(std::string_view) const override { return std::nullopt; }
};

}  // namespace farm
