// The backend without a device: records every request and ends each sound once its clip's length
// of Update() time has passed, the way a device would.

#include <algorithm>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine::detail {
namespace {

// m_Sounds holds what is playing now, while m_Calls is a log this class only appends to. A sound
// leaves m_Sounds by running out, by being replaced as music or through Halt, and the first two
// report it through SoundEnded.
class NullBackend final : public AudioBackend {
public:
    explicit NullBackend(std::vector<AudioCall>& calls) : m_Calls(calls) {}

    AudioBackendKind Kind() const override { return AudioBackendKind::Null; }

    bool Start(std::uint64_t handle, const SoundRequest& r) override {
        if (r.music) {
            // One music stream: a new music sound replaces the one playing.
            for (auto it = m_Sounds.begin(); it != m_Sounds.end(); ++it) {
                if (!it->music) continue;
                // Copied because the erase below destroys the entry, while its clip, source and
                // handle are still needed. The erase also invalidates the iterator, so the loop
                // has to break afterwards.
                const Sound replaced = *it;
                m_Sounds.erase(it);
                m_Calls.push_back({"stop", replaced.clip, replaced.source, 0, false, false, true});
                SoundEnded(replaced.handle);
                break;
            }
        }
        m_Calls.push_back(
            {r.oneShot ? "one_shot" : "play", r.clip.Name(), r.source, r.volume, r.mute, r.loop, r.music});
        m_Sounds.push_back({handle, r.clip.Name(), r.source, r.clip.Length(), 0.0f, r.loop, r.music});
        return true;
    }

    // Does not call SoundEnded, since the caller asked for the stop. An unknown or already ended
    // handle is ignored and leaves no record.
    void Halt(std::uint64_t handle) override {
        const auto it = Find(handle);
        if (it == m_Sounds.end()) return;
        m_Calls.push_back({"stop", it->clip, it->source, 0, false, it->loop, it->music});
        m_Sounds.erase(it);
    }

    void SetVolume(std::uint64_t handle, float volume, bool mute) override {
        const auto it = Find(handle);
        if (it == m_Sounds.end()) return;
        // Only the log changes: the volume is not kept with the sound and does not affect when it
        // ends.
        m_Calls.push_back({"volume", it->clip, it->source, volume, mute, it->loop, it->music});
    }

    void Update(float dt) override {
        // Ended handles are collected first and reported after the walk, because a listener that
        // starts or halts a sound would change m_Sounds under the iterator.
        std::vector<std::uint64_t> ended;
        for (auto it = m_Sounds.begin(); it != m_Sounds.end();) {
            it->elapsed += dt;
            // With a length of 1.0 and steps of 0.4, elapsed reaches 0.4, 0.8 and 1.2, so the
            // sound ends in the third update. A clip of length 0 ends in the first one, and a
            // looping sound stays until it is halted or replaced.
            if (!it->loop && it->elapsed >= it->length) {
                ended.push_back(it->handle);
                it = m_Sounds.erase(it);
            } else {
                ++it;
            }
        }
        for (const std::uint64_t handle : ended) SoundEnded(handle);
    }

private:
    struct Sound {
        std::uint64_t handle;
        std::string clip;
        int source;
        float length;
        float elapsed;
        bool loop;
        bool music;
    };

    std::vector<Sound>::iterator Find(std::uint64_t handle) {
        return std::find_if(m_Sounds.begin(), m_Sounds.end(),
                            [&](const Sound& s) { return s.handle == handle; });
    }

    // Owned by the caller and must outlive the backend.
    std::vector<AudioCall>& m_Calls;
    std::vector<Sound> m_Sounds;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullBackend(std::vector<AudioCall>& calls) {
    return std::make_unique<NullBackend>(calls);
}

}  // namespace engine::detail
