#pragma once
// What the core asks of the heads-up display (the map's HudUIBehaviour implements it): the
// selection for placing, the storages' capacity pop-up, the tokens panel, and the icons that fly
// to the HUD's counters. The counters themselves follow the wallet's events (ProfileManager).

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/port.h"
#include "game/core/moving_object_behaviour.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace farm {

struct HudPort : engine::PortFace {
    // Shows or hides the top panels (the tokens' panel once the player has tokens).
    virtual void UpdateTopPanelsVisibility() = 0;
    // Selects an item for placing; none clears the selection.
    virtual void SetSelectedNameId(std::optional<std::string> name_id) = 0;
    // Tells the capacity pop-up of the item's storage that the item came in.
    virtual void AnnounceToCapacity(std::string_view name_id) = 0;
    // An icon of the item flies from the rectangle to its HUD counter.
    virtual void FlyIcon(std::string_view name_id, engine::RectTransform* from) = 0;
    // Hands a map pickup over to the HUD as an icon from the screen point; false without a HUD.
    virtual bool HandOverPickup(const MovingUIBehaviour::Data& data, engine::Vector2 screen) = 0;

    struct Null;
};

// A scene without a HUD shows nothing and takes no pickup over.
struct HudPort::Null final : HudPort {
    void UpdateTopPanelsVisibility() override {}
    void SetSelectedNameId(std::optional<std::string>) override {}
    void AnnounceToCapacity(std::string_view) override {}
    void FlyIcon(std::string_view, engine::RectTransform*) override {}
    bool HandOverPickup(const MovingUIBehaviour::Data&, engine::Vector2) override { return false; }
};

}  // namespace farm
