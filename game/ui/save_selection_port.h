#pragma once
// SaveSelectionPort: how the settings window (SettingsUIBehaviour) offers the choice of saved game
// when a social link finds an account already linked to another save.

#include "engine/core/port.h"
#include "engine/json/json.h"

namespace farm {

struct SaveSelectionPort : engine::PortFace {
    // Shows the save selection for the record of a linked account (the link reply's "account");
    // false without the save-selection window.
    virtual bool ShowSaveSelection(const engine::JsonNode& account, bool isFB) = 0;

    struct Null;
};

struct SaveSelectionPort::Null final : SaveSelectionPort {
    bool ShowSaveSelection(const engine::JsonNode&, bool) override { return false; }
};

}  // namespace farm
