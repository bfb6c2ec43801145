#pragma once
// InventoryPort: what the HUD and the map's windows (the inventory, the move toolbar) ask of the
// storages: the inventory's reload from the server and what each storage holds. The storages'
// manager implements it; a scene without one reloads nothing and holds nothing.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/port.h"

namespace farm {

class InventoryPort : public engine::PortFace {
public:
    // Reloads the inventory from the server and runs the callback after the reply or its
    // time-out; false (the callback not run) without a storage service.
    virtual bool RefreshInventory(std::function<void()> callback) = 0;
    // The running total of the storage of that number; default 0.
    virtual long long StoredCount(int storage) const = 0;
    // The names the storage of that number holds with a count above 0, in the storage's order.
    virtual std::vector<std::string> StoredNames(int storage) const = 0;

    struct Null;
};

struct InventoryPort::Null final : InventoryPort {
    bool RefreshInventory(std::function<void()> callback) override { return false; }
    long long StoredCount(int storage) const override { return 0; }
    std::vector<std::string> StoredNames(int storage) const override { return {}; }
};

}  // namespace farm
