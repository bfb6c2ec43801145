/*
 * Replaces the core links with empty ones in the State stage of the statics' reset.
 */
#include "game/core/core_links.h"

#include "game/records/statics.h"

namespace farm {

namespace {
const engine::RegisterReset coreLinksReset(GameStatics(), "core links", engine::ResetStage::State,
                                           [] { coreLinks = {}; });
}  // namespace

}  // namespace farm
