#pragma once
// Whether the desktop shell has a display to open its window on.

#include <functional>
#include <optional>
#include <string>

namespace farm::app {

// Reads one environment variable; nullptr when it is unset.
using EnvLookup = std::function<const char*(const char*)>;

// The message for the player when a window was asked for but there is no display: neither
// DISPLAY nor WAYLAND_DISPLAY is set and no video driver was chosen through SDL_VIDEODRIVER.
// Nothing when a window can be tried. The message says how to run without a window.
std::optional<std::string> NoDisplayMessage(const EnvLookup& env);

}  // namespace farm::app
