#pragma once
// GrassBehaviour: a locked land patch of the farm. Stand-in with the land record the catalogue
// files by patch index, and the depth sort the start-up asks for.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/map/map_records.h"

namespace farm {

class GrassBehaviour : public engine::Behaviour {
public:
    // The patches open from the start.
    static constexpr int DEFAULT_IDS[4] = {0, 1, 2, 3};

    // One land row of the quest list (map_records.h).
    using Info = records::GrassInfo;

    // The patches open from the start are never locked.
    static bool IsDefault(int k) {
        for (int id : DEFAULT_IDS)
            if (id == k) return true;
        return false;
    }
    // The patch index of a land map id (301 + k).
    int index = 0;
    // Off on a visited farm: nobody buys another player's land.
    bool isInteractable = true;

    // Depth-sorts the objects standing on this patch.
    void Sort() {
        ++sortCount;
        engine::Log::Debug("GrassBehaviour.Sort ", name);
    }

    void ActivateSelection() { selected = true; }
    void DeactivateSelection() { selected = false; }
    bool selected = false;
    int sortCount = 0;
};

}  // namespace farm
