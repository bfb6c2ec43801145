#pragma once
// CatalogueReloadPort: how the error overlay's recovery hands out the catalogue it fetched again.
// The hand-out reaches every subsystem's records, which only the layer that assembles the game
// knows.

#include "engine/core/port.h"
#include "engine/json/json.h"

namespace farm {

struct CatalogueReloadPort : engine::PortFace {
    // The data, inventory and quests replies fetched again, handed out as the start-up's catalogue
    // is, with the storage buildings showing the reloaded inventory's fill; nothing without the
    // main manager.
    virtual void ReloadCatalogue(const engine::JsonNode& dataReply, const engine::JsonNode& inventoryReply,
                                 const engine::JsonNode& questsReply) = 0;

    struct Null;
};

struct CatalogueReloadPort::Null final : CatalogueReloadPort {
    void ReloadCatalogue(const engine::JsonNode&, const engine::JsonNode&, const engine::JsonNode&) override {
    }
};

}  // namespace farm
