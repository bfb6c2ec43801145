/*
 * Looks for signs of a sound output and returns at the first one found: environment variables,
 * then server sockets, then the device folder. The places to look are passed in, so a caller can
 * supply its own environment and folder. File system errors count as finding nothing and do not
 * throw.
 */
#include "engine/audio/sound_output.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace engine::detail {

bool HasSoundOutput(const SoundOutputPlaces& places) {
    const auto env = [&](const char* name) -> std::string_view {
        const char* value = places.env ? places.env(name) : nullptr;
        // An unset variable and one set to an empty string look the same to the checks below.
        return value != nullptr ? std::string_view(value) : std::string_view();
    };
    // A driver chosen by name (SDL's dummy device included) is opened as asked.
    if (!env("SDL_AUDIODRIVER").empty()) return true;
    if (!env("PULSE_SERVER").empty()) return true;
    std::error_code ec;
    if (const std::string_view runtime = env("XDG_RUNTIME_DIR"); !runtime.empty()) {
        const std::filesystem::path folder(runtime);
        for (const char* socket : {"pulse/native", "pipewire-0"}) {
            if (std::filesystem::exists(folder / socket, ec)) return true;
        }
    }
    for (std::filesystem::directory_iterator it(places.deviceFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The final letter tells playback from capture: "pcmC0D0p" counts, "pcmC0D0c" does not.
        if (name.size() > 4 && name.starts_with("pcmC") && name.back() == 'p') return true;
    }
    return false;
}

bool HasSoundOutput() {
    return HasSoundOutput(SoundOutputPlaces{[](const char* name) { return std::getenv(name); }});
}

}  // namespace engine::detail
