#pragma once
// The game's statics: caches, counters and links that outlive the scene on purpose (a restart
// rebuilds the scene and keeps them). Each registers its reset here, where it is declared, so
// that a test can start from the state of a fresh process with one call.

#include "engine/core/statics.h"

namespace farm {

// The game's registry (built on first use).
engine::StaticResets& GameStatics();
// Puts every registered game static back to its state at start-up and gives the engine the
// game's sorting layers again.
void ResetGameStatics();

}  // namespace farm
