/*
 * Keeps the reset registry in a function-local static, so registrations made during static
 * initialisation find it built, and reinstates the sorting layers after the resets.
 */
#include "game/records/statics.h"

#include "game/records/sorting_layers.h"

namespace farm {

engine::StaticResets& GameStatics() {
    static engine::StaticResets registry;
    return registry;
}

void ResetGameStatics() {
    GameStatics().RunAll();
    UseGameSortingLayers();
}

}  // namespace farm
