#pragma once
// ShopWindowPort: what the map's tools ask of the shop window after a purchase from it was placed.
// The shop window implements it; a scene without one shows nothing.

#include <optional>
#include <string>

#include "engine/core/port.h"

namespace farm {

class ShopWindowPort : public engine::PortFace {
public:
    // The shop window shows again, searching for that item (none: no search); false (nothing
    // shown) while the shop window is not the window manager's.
    virtual bool ReopenShop(const std::optional<std::string>& nameId) = 0;

    struct Null;
};

struct ShopWindowPort::Null final : ShopWindowPort {
    bool ReopenShop(const std::optional<std::string>& nameId) override { return false; }
};

}  // namespace farm
