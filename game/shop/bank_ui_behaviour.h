#pragma once
// BankUIBehaviour: the bank window. Stand-in that records the tabs it was asked to open on.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/ui/window_faces.h"

namespace farm {

class BankUIBehaviour : public engine::Behaviour, public BankWindowFace {
public:
    // Opens the bank on the coins tab for "coins", else on the offers tab.
    void Show(std::string_view name_id) override {
        engine::Log::Debug("BankUIBehaviour.Show ", name_id);
        shownFor.emplace_back(name_id);
    }

    std::vector<std::string> shownFor;
};

}  // namespace farm
