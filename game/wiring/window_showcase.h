#pragma once
// A scene that shows one of the framework's windows from its template over a plain backdrop, with
// the texts of a localization table: what the shell's --window option draws, for looking at a
// window (and taking its screenshot) without running the start-up.
//
// The windows: "settings", "advanced", "terms", "language", "support", "about", "message" (the
// message dialog as the settings window fills it when a link is refused) and "error" (the error
// overlay offering the restart), and "list": a barn window built in code around a pooled scrolling
// list, scrolled by one and a half lines. Every window template is instantiated under the canvas and the
// window manager is initialised as the game's initialisation does; the chosen window is then
// requested by name (the terms window and the error overlay are shown as the start-up and a
// failed request show them).

#include <string>
#include <string_view>
#include <vector>

namespace farm {

// The names the showcase knows.
std::vector<std::string> WindowShowcaseNames();

// Builds the showcase in the current scene. `textsFile` is a JSON object of text keys and texts
// (the English table); without it the keys show as texts. False (logged) for an unknown name.
bool BuildWindowShowcase(std::string_view window, const std::string& textsFile);

}  // namespace farm
