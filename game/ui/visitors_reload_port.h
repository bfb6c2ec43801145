#pragma once
// VisitorsReloadPort: how the error overlay's recovery gives the map the visitors of the data it
// fetched again.

#include "engine/core/port.h"
#include "engine/json/json.h"

namespace farm {

struct VisitorsReloadPort : engine::PortFace {
    // The visitors of the reloaded data reply.
    virtual void UpdateVisitors(const engine::JsonNode& dataReply) = 0;

    struct Null;
};

// Without the map there is nobody to seat.
struct VisitorsReloadPort::Null final : VisitorsReloadPort {
    void UpdateVisitors(const engine::JsonNode&) override {}
};

}  // namespace farm
