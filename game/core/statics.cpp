/*
 * Runs the registered static resets and then applies the game's sorting layers, in that order.
 */
#include "game/core/statics.h"

#include "game/core/sorting_layers.h"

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
