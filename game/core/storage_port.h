#pragma once
// What the core asks of the storages of the player's goods that are no wallet counter (the
// farming's StoragesManager implements it): the wallet routes every count, add, take and room check
// of such a good here, and a pickup asks where its good is kept.

#include <string_view>
#include <vector>

#include "engine/core/port.h"
#include "game/records/records.h"

namespace engine {
class Transform;
}  // namespace engine

namespace farm {

class StorageEntity;

struct StoragePort : engine::PortFace {
    virtual int ItemCount(std::string_view name_id) const = 0;
    virtual bool HasItem(std::string_view name_id, int count) const = 0;
    // The goods whose name id begins with the prefix reach the count together.
    virtual bool HasStartWith(std::string_view prefix, int count) const = 0;
    virtual void AddItem(std::string_view name_id, int count) = 0;
    virtual void RemoveItem(std::string_view name_id, int count) = 0;
    // The first storage the items do not fit into, counting the items in list order; null when
    // they all fit.
    virtual StorageEntity* FullStorage(const std::vector<records::Item>& items) = 0;
    // The item is kept in the silo or the barn (its pickups show no count).
    virtual bool InSiloOrBarn(std::string_view name_id) const = 0;
    // The storage building a pickup of the item flies to; null when it flies to the HUD.
    virtual engine::Transform* TryGetTarget(std::string_view name_id) const = 0;

    struct Null;
};

// A scene without storages holds none of their goods and has room for everything; a pickup flies
// to the HUD and shows its count.
struct StoragePort::Null final : StoragePort {
    int ItemCount(std::string_view) const override { return 0; }
    bool HasItem(std::string_view, int) const override { return false; }
    bool HasStartWith(std::string_view, int) const override { return false; }
    void AddItem(std::string_view, int) override {}
    void RemoveItem(std::string_view, int) override {}
    StorageEntity* FullStorage(const std::vector<records::Item>&) override { return nullptr; }
    bool InSiloOrBarn(std::string_view) const override { return false; }
    engine::Transform* TryGetTarget(std::string_view) const override { return nullptr; }
};

}  // namespace farm
