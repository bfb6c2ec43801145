/*
 * Empties windowLinks in the State stage of the GameStatics reset, dropping the installed
 * functions and their captures.
 */
#include "game/ui/window_links.h"

#include "game/records/statics.h"

namespace farm {

namespace {
const engine::RegisterReset windowLinksReset(GameStatics(), "window links", engine::ResetStage::State,
                                             [] { windowLinks = {}; });
}  // namespace

}  // namespace farm
