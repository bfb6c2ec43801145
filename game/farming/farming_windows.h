#pragma once
// The farming's answers to the windows (game/ui/window_links.h): the storage-full dialog's view of
// the full storage's building and the upgrade it offers.

namespace farm {

struct WindowLinks;

// Fills the farming's members of the links; the scene installs it with the windows' links
// (InstallWindowLinks).
void InstallFarmingWindowLinks(WindowLinks& links);

}  // namespace farm
