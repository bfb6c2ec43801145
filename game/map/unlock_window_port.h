#pragma once
// UnlockWindowPort: what a tap on a locked land patch or out-of-map feature asks of the unlock
// window. The unlock window implements it; a scene without one shows no unlock.

#include <functional>
#include <string>

#include "engine/core/port.h"
#include "game/records/records.h"

namespace farm {

class GrassBehaviour;

class UnlockWindowPort : public engine::PortFace {
public:
    // The unlock window is shown now; default false.
    virtual bool UnlockWindowActive() const = 0;
    // Fills the unlock window for the requirements, about that land patch (none for a feature);
    // the caller shows it. False (nothing filled) without an unlock window.
    virtual bool FillUnlockWindow(const records::UnlockInfo& unlock, GrassBehaviour* patch,
                                  std::function<void(bool)> onUnlock, const std::string& header,
                                  const std::string& description, const std::string& button) = 0;

    struct Null;
};

struct UnlockWindowPort::Null final : UnlockWindowPort {
    bool UnlockWindowActive() const override { return false; }
    bool FillUnlockWindow(const records::UnlockInfo& unlock, GrassBehaviour* patch,
                          std::function<void(bool)> onUnlock, const std::string& header,
                          const std::string& description, const std::string& button) override {
        return false;
    }
};

}  // namespace farm
