/*
 * Builds the layer list once, on first use, so the returned reference stays valid, and registers
 * it with the engine.
 */
#include "game/records/sorting_layers.h"

#include "engine/render/sorting.h"

namespace farm {

const std::vector<std::string>& GameSortingLayers() {
    static const std::vector<std::string> layers{"Background", "DecorationTile", "Shadows", "Default", "Sky"};
    return layers;
}

void UseGameSortingLayers() {
    engine::SortingLayer::SetNames(GameSortingLayers());
}

}  // namespace farm
