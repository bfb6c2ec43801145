#pragma once
// The farming's answers to the HUD and the map's windows (game/map/hud_links.h): what a plain tap
// and a carried item do to the farming's kinds (fields, trees, animals, storages, production
// buildings, animal houses, fishing spots, the fisherman box), what the item menu shows of them
// and what an item dropped from it does, the storages' counts and buildings, the capacity pop-up
// and the fishing speed-up pop-up of the HUD's panel.

namespace farm {

struct HudLinks;

// Fills the farming's members of the links; the scene build calls it (InstallHudLinks).
void InstallFarmingHudLinks(HudLinks& links);

}  // namespace farm
