/*
 * Keeps the program's single HudLinks, handed out by reference and set back to its defaults at the
 * State reset stage.
 */
#include "game/map/hud_links.h"

#include "game/records/statics.h"

namespace farm {

namespace {
HudLinks g_HudLinks;
const engine::RegisterReset hudLinksReset(GameStatics(), "HUD links", engine::ResetStage::State,
                                          [] { g_HudLinks = {}; });
}  // namespace

HudLinks& hudLinks() {
    return g_HudLinks;
}

}  // namespace farm
