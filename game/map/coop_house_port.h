#pragma once
// CoopHousePort: what the HUD and the map's kinds ask of the co-op house: the co-op the player is in
// and the player's role there. The co-op house implements it; a scene without one has the player in
// no co-op.

#include <string>

#include "engine/core/port.h"

namespace farm {

class CoopHousePort : public engine::PortFace {
public:
    // Whether the player is in a co-op; default false.
    virtual bool InCoop() = 0;
    // The player's role in the co-op, the number of CoopHouseBehaviour::UserRoles; 0 for none.
    virtual int CoopRole() const = 0;
    // The co-op the player is in (the co-op house's record), as the server sent it; "" for none.
    virtual std::string CoopId() const = 0;

    struct Null;
};

struct CoopHousePort::Null final : CoopHousePort {
    bool InCoop() override { return false; }
    int CoopRole() const override { return 0; }
    std::string CoopId() const override { return {}; }
};

}  // namespace farm
