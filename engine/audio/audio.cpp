/*
 * Turns play, stop and volume calls on sources into numbered sounds on one shared backend, opened
 * on first use if Init has not run. A started sound has its handle in two places, the map from
 * handle to source and the source itself, and a stop, a natural end or a shutdown clears both.
 * Ends reported by a backend return through SoundEnded, which finds the source by handle.
 * Audio::Update moves the backend on and starts delayed plays that are due. Clips are looked up by
 * name and remembered, misses included.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <unordered_map>

#include "engine/audio/audio_backend.h"
#include "engine/audio/clip_length.h"
#include "engine/audio/sound_output.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace engine {
namespace detail {

// The facade's state; main thread only.
struct AudioCore {
    static inline std::unique_ptr<AudioBackend> backend;
    static inline std::filesystem::path root = "resources";
    static inline std::unordered_map<std::string, AudioClipPtr> clips;  // null: looked up, not found
    static inline std::vector<AudioSource*> sources;
    // Raw pointers: a source has to take its handles out before it dies, which its destructor does
    // through Stop().
    static inline std::unordered_map<std::uint64_t, AudioSource*> handles;
    static inline std::vector<AudioCall> nullCalls;
    // Shutdown() does not restart the count, so a late report about an earlier backend's sound
    // cannot match a newer one. The first handle is 1, leaving 0 to mean no sound.
    static inline std::uint64_t nextHandle = 0;
    static inline int nextSourceId = 0;

    // With no backend yet, the Shutdown() inside Init returns early, so delays pending on other
    // sources survive this first start.
    static AudioBackend& Backend() {
        if (!backend) Audio::Init(AudioBackendKind::Auto);
        return *backend;
    }

    static float Clamp01(float v) {
        if (!(v > 0)) return 0;  // also NaN
        return v > 1 ? 1 : v;
    }

    // Starts one sound for the source; returns its handle or 0.
    static std::uint64_t Start(AudioSource& source, const AudioClip& clip, float volume, bool loop,
                               bool oneShot) {
        const std::uint64_t handle = ++nextHandle;
        const SoundRequest request{
            clip,          source.m_Id, Clamp01(volume),
            source.m_Mute, loop,        source.m_Kind == AudioSourceKind::Music && !oneShot,
            oneShot};
        // The handle is mapped only after the backend accepts it. During this call the mixer may
        // report the end of the music being replaced, which clears that other source through
        // Ended().
        if (!Backend().Start(handle, request)) return 0;
        handles[handle] = &source;
        return handle;
    }

    // Forgets the handle before asking the backend, so an end report caused by the halt finds
    // nothing to clear.
    static void Halt(std::uint64_t handle) {
        if (handle == 0) return;
        handles.erase(handle);
        if (backend) backend->Halt(handle);
    }

    static void Ended(std::uint64_t handle) {
        const auto it = handles.find(handle);
        if (it == handles.end()) return;
        AudioSource& source = *it->second;
        handles.erase(it);
        if (source.m_MainHandle == handle) {
            source.m_MainHandle = 0;
            return;
        }
        auto& shots = source.m_OneShots;
        shots.erase(
            std::remove_if(shots.begin(), shots.end(), [&](const auto& s) { return s.handle == handle; }),
            shots.end());
    }

    static void ForgetAllSounds() {
        for (AudioSource* source : sources) {
            source->m_Pending = false;
            source->m_MainHandle = 0;
            source->m_OneShots.clear();
        }
        handles.clear();
    }

    // A delay of 0.5 with steps of 0.25 goes to 0.25, then 0, and starts on the second update.
    // Time past the due moment is not carried into the sound.
    static void AdvanceDelays(float dt) {
        // Index loop: starting a sound never adds or removes sources.
        for (size_t i = 0; i < sources.size(); ++i) {
            AudioSource& source = *sources[i];
            if (!source.m_Pending) continue;
            source.m_PendingDelay -= dt;
            if (source.m_PendingDelay > 0) continue;
            source.m_Pending = false;
            source.StartMain();
        }
    }

    // Checks the name part by part between slashes: "ui/click" passes, while "../click", "/click"
    // and "ui/" fail on a ".." or an empty part.
    static bool IsSafeClipName(std::string_view name) {
        if (name.empty() || name.find('\0') != std::string_view::npos ||
            name.find('\\') != std::string_view::npos)
            return false;
        size_t start = 0;
        while (true) {
            const size_t slash = name.find('/', start);
            const std::string_view part =
                name.substr(start, slash == std::string_view::npos ? slash : slash - start);
            if (part.empty() || part == "." || part == "..") return false;
            if (slash == std::string_view::npos) return true;
            start = slash + 1;
        }
    }
};

void SoundEnded(std::uint64_t handle) {
    AudioCore::Ended(handle);
}

}  // namespace detail

using detail::AudioCore;

// ---- AudioSource ----

AudioSource::AudioSource(AudioSourceKind kind) : m_Kind(kind), m_Id(++AudioCore::nextSourceId) {
    AudioCore::sources.push_back(this);
}

AudioSource::~AudioSource() {
    Stop();
    auto& all = AudioCore::sources;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void AudioSource::SetVolume(float volume) {
    volume = AudioCore::Clamp01(volume);
    if (volume == m_Volume) return;
    m_Volume = volume;
    ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
    if (mute == m_Mute) return;
    m_Mute = mute;
    ApplyVolume();
}

// Without a backend there is nothing to adjust; the next start reads the stored volume and mute
// flag.
void AudioSource::ApplyVolume() {
    if (!AudioCore::backend) return;
    if (m_MainHandle) AudioCore::backend->SetVolume(m_MainHandle, m_Volume, m_Mute);
    for (const auto& shot : m_OneShots) {
        AudioCore::backend->SetVolume(shot.handle, AudioCore::Clamp01(m_Volume * shot.volumeScale), m_Mute);
    }
}

// Does not stop an earlier main sound, so callers must have run StopMain() first or its handle
// would be overwritten. A failed start leaves the handle 0.
void AudioSource::StartMain() {
    if (!m_Clip) {
        Log::Debug("Audio: source ", m_Id, " has no clip to play");
        return;
    }
    m_MainHandle = AudioCore::Start(*this, *m_Clip, m_Volume, m_Loop, false);
}

void AudioSource::StopMain() {
    AudioCore::Halt(m_MainHandle);
    m_MainHandle = 0;
}

void AudioSource::Play() {
    m_Pending = false;
    StopMain();
    StartMain();
}

void AudioSource::PlayDelayed(float seconds) {
    if (!(seconds > 0)) {
        Play();
        return;
    }
    // The old sound ends now, not when the delay runs out, so a pending source never has a main
    // sound.
    StopMain();
    m_Pending = true;
    m_PendingDelay = seconds;
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip) {
        Log::Debug("Audio: source ", m_Id, " was given no clip for a one-shot");
        return;
    }
    if (!(volumeScale > 0)) volumeScale = 0;
    const std::uint64_t handle = AudioCore::Start(*this, *clip, m_Volume * volumeScale, false, true);
    // The scale is kept unclamped so later volume changes stay proportional: scale 1.6 at volume
    // 0.5 plays at 0.8, and raising the volume to 1 gives 1.6, clamped to 1.
    if (handle) m_OneShots.push_back({handle, volumeScale});
}

void AudioSource::Stop() {
    m_Pending = false;
    StopMain();
    for (const auto& shot : m_OneShots) AudioCore::Halt(shot.handle);
    m_OneShots.clear();
}

bool AudioSource::IsPlaying() const {
    return m_Pending || m_MainHandle != 0 || !m_OneShots.empty();
}

// ---- Audio ----

AudioBackendKind Audio::Init(AudioBackendKind wanted) {
    Shutdown();
    AudioCore::nullCalls.clear();
    // The environment variable counts only here; an explicit Mixer request ignores it.
    if (wanted == AudioBackendKind::Auto || wanted == AudioBackendKind::None) {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        wanted =
            driver && std::string_view(driver) == "dummy" ? AudioBackendKind::Null : AudioBackendKind::Mixer;
    }
    if (wanted == AudioBackendKind::Mixer && !detail::HasSoundOutput()) {
        // Opening a device that is not there costs a wait for the sound library's device thread
        // and a screen of its errors; the silent backend is chosen without trying.
        AudioCore::backend = detail::MakeNullBackend(AudioCore::nullCalls);
        Log::Info("Audio: no sound device found; the game runs silent");
        return AudioCore::backend->Kind();
    }
    if (wanted == AudioBackendKind::Mixer) {
        AudioCore::backend = detail::OpenMixerBackend();
        if (!AudioCore::backend) Log::Warning("Audio: no audio device, sounds are recorded and not played");
    }
    // Reached without a backend when Null was asked for or the mixer failed to open. From here on
    // one exists, which AudioCore::Backend() relies on when it dereferences the pointer.
    if (!AudioCore::backend) AudioCore::backend = detail::MakeNullBackend(AudioCore::nullCalls);
    Log::Info("Audio: ", AudioCore::backend->Kind() == AudioBackendKind::Mixer ? "mixer" : "null",
              " backend");
    return AudioCore::backend->Kind();
}

void Audio::Shutdown() {
    if (!AudioCore::backend) return;
    // Clears the handles before the backend goes, so reports made while it closes match no source.
    // The recorded null calls stay readable until Init() or ClearNullCalls().
    AudioCore::ForgetAllSounds();
    AudioCore::backend.reset();
}

AudioBackendKind Audio::Backend() {
    return AudioCore::backend ? AudioCore::backend->Kind() : AudioBackendKind::None;
}

void Audio::SetResourceRoot(std::filesystem::path root) {
    AudioCore::root = std::move(root);
    AudioCore::clips.clear();
}

const std::filesystem::path& Audio::ResourceRoot() {
    return AudioCore::root;
}

AudioClipPtr Audio::LoadClip(std::string_view name) {
    const std::string key(name);
    if (const auto it = AudioCore::clips.find(key); it != AudioCore::clips.end()) return it->second;
    AudioClipPtr clip;
    if (!AudioCore::IsSafeClipName(name)) {
        Log::Warning("Audio: the clip name \"", name, "\" is not a plain resource name");
    } else {
        for (const char* extension : {".wav", ".ogg"}) {
            const std::filesystem::path path = AudioCore::root / "Audio" / (key + extension);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            const auto length = detail::ReadClipLength(path);
            if (length) {
                clip = std::make_shared<AudioClip>(key, path, *length);
            } else {
                Log::Warning("Audio: cannot read the clip ", path.string());
            }
            // The first file found decides: an unreadable .wav gives null even when an .ogg of the
            // same name exists.
            break;
        }
        if (!clip) Log::Info("Audio: no clip \"Audio/", name, "\"");
    }
    // Misses are stored too, so a file added later is not seen until SetResourceRoot() clears the
    // map.
    AudioCore::clips.emplace(key, clip);
    return clip;
}

void Audio::Update(float dt) {
    if (!(dt > 0)) dt = 0;
    // Runs before the delays so that a sound starting in this update is not also aged by the same
    // dt.
    if (AudioCore::backend) AudioCore::backend->Update(dt);
    AudioCore::AdvanceDelays(dt);
}

const std::vector<AudioCall>& Audio::NullCalls() {
    return AudioCore::nullCalls;
}

void Audio::ClearNullCalls() {
    AudioCore::nullCalls.clear();
}

namespace {
const RegisterReset audioReset(EngineStatics(), "audio", ResetStage::State, [] {
    Audio::Shutdown();
    Audio::SetResourceRoot("resources");
});
}  // namespace

}  // namespace engine
