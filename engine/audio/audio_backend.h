#pragma once
// Internal to the audio area: what the facade asks of a backend.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"

namespace engine::detail {

struct SoundRequest {
    const AudioClip& clip;
    int source;
    float volume;  // 0 to 1, the mute flag not applied
    bool mute;
    bool loop;
    bool music;    // streamed on the single music stream
    bool oneShot;  // recorded as such by the null backend
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual AudioBackendKind Kind() const = 0;
    // Starts a sound under the given handle; false when it could not start.
    virtual bool Start(std::uint64_t handle, const SoundRequest& request) = 0;
    // Ends a sound now. The facade forgets the handle first, so a late end report is ignored.
    virtual void Halt(std::uint64_t handle) = 0;
    virtual void SetVolume(std::uint64_t handle, float volume, bool mute) = 0;
    virtual void Update(float dt) {}
};

// Null when the device cannot be opened (logged).
std::unique_ptr<AudioBackend> OpenMixerBackend();
std::unique_ptr<AudioBackend> MakeNullBackend(std::vector<AudioCall>& calls);

// Main thread: a sound ended by itself. Unknown handles are ignored.
void SoundEnded(std::uint64_t handle);

}  // namespace engine::detail
