#pragma once
// Whether this machine has a sound output worth opening, found without opening it: opening the
// audio device on a machine that has none prints the sound library's errors and makes the caller
// wait for the device thread. The answer is only a hint for choosing the backend: a machine that
// seems to have an output still falls back to silence when its device will not open.

#include <filesystem>
#include <functional>

namespace engine::detail {

struct SoundOutputPlaces {
    // Reads an environment variable; nullptr when it is not set.
    std::function<const char*(const char*)> env;
    // The folder of the kernel's sound devices.
    std::filesystem::path deviceFolder = "/dev/snd";
};

// True when a sound server is reachable (PULSE_SERVER is set, or a PulseAudio or PipeWire socket
// lies in XDG_RUNTIME_DIR), a sound driver was chosen by name through SDL_AUDIODRIVER, or the
// kernel lists a playback device ("pcmC<card>D<device>p").
bool HasSoundOutput(const SoundOutputPlaces& places);
// The same for this process's environment and the real device folder.
bool HasSoundOutput();

}  // namespace engine::detail
