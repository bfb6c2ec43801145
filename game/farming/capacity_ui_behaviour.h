#pragma once
// CapacityUIBehaviour: the HUD gauge of the silo or barn that goods fly to. Stand-in that records
// the names shown and landed.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace farm {

class CapacityUIBehaviour : public engine::Behaviour {
public:
    // Shows the gauge of the storage of `name` (or counts one more pending arrival).
    void Show(std::string_view name) {
        engine::Log::Debug("CapacityUIBehaviour.Show ", name);
        shown.emplace_back(name);
    }

    // Pops the gauge of the storage of `name` as a good of it lands.
    void Set(std::string_view name) {
        engine::Log::Debug("CapacityUIBehaviour.Set ", name);
        landed.emplace_back(name);
    }

    std::vector<std::string> shown;
    std::vector<std::string> landed;
};

}  // namespace farm
