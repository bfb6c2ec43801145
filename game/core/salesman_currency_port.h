#pragma once
// What the core asks of the salesman (the orders' SalesmanBehaviour implements it): the icon and
// the name of his event currency ("cv_point"), which his event's data brings.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/port.h"

namespace engine {
class Sprite;
}  // namespace engine

namespace farm {

struct SalesmanCurrencyPort : engine::PortFace {
    // The icon of the currency while the event's data is known; null otherwise.
    virtual std::shared_ptr<const engine::Sprite> CurrencyIcon() const = 0;
    // The currency's name while the event's data is known.
    virtual std::optional<std::string> CurrencyText() const = 0;

    struct Null;
};

// A scene without the salesman knows no currency icon and leaves the name to the texts.
struct SalesmanCurrencyPort::Null final : SalesmanCurrencyPort {
    std::shared_ptr<const engine::Sprite> CurrencyIcon() const override { return nullptr; }
    std::optional<std::string> CurrencyText() const override { return std::nullopt; }
};

}  // namespace farm
