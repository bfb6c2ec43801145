/*
 * Decides from the environment, read through the caller's lookup, whether to try a window.
 */
#include "app/display.h"

namespace farm::app {

std::optional<std::string> NoDisplayMessage(const EnvLookup& env) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = env(name);
        // A variable set to an empty text counts as unset; one non-empty value is enough.
        if (value != nullptr && *value != '\0') return std::nullopt;
    }
    return std::string(
        "farm: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the game has no "
        "window to show.\n"
        "Run it without a window with --headless, for example:\n"
        "  ./play --headless --frames 120 --screenshot shot.png\n"
        "  ./play --headless --until-ready\n");
}

}  // namespace farm::app
