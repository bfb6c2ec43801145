#pragma once
// TossPort: what the HUD asks of the toss event's window: where the toss points fly, whether the
// event runs and the redraw of its progress. The toss window implements it; a scene without one
// has no toss event.

#include "engine/core/port.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace farm {

class TossPort : public engine::PortFace {
public:
    // Where toss points fly: the toss window's point image; none without the window.
    virtual engine::RectTransform* TossPointImage() const = 0;
    // The toss event runs (its button shows on the own farm); default false.
    virtual bool TossActive() const = 0;
    // The toss points changed: the toss window redraws its progress.
    virtual void TossProgressChanged() = 0;

    struct Null;
};

struct TossPort::Null final : TossPort {
    engine::RectTransform* TossPointImage() const override { return nullptr; }
    bool TossActive() const override { return false; }
    void TossProgressChanged() override {}
};

}  // namespace farm
