#pragma once
// Sound playback: clips from the built-in resources and sources that play them.
//
// The mixer backend plays through SDL2_mixer. When no audio device can be opened, when
// SDL_AUDIODRIVER is "dummy", or when asked for, the null backend takes its place: it plays
// nothing, records every request in Audio::NullCalls() and ends each sound after its clip's length
// of Audio::Update() time, so the rest of the game behaves the same without a device.
//
// Main thread only. The mixer reports finished sounds from its own thread; those reports are only
// posted to the main-thread queue and take effect when it drains.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
struct AudioCore;
}

class AudioClip {
public:
    AudioClip(std::string name, std::filesystem::path path, float length)
        : m_Name(std::move(name)), m_Path(std::move(path)), m_Length(length) {}

    const std::string& Name() const { return m_Name; }
    const std::filesystem::path& Path() const { return m_Path; }
    // Seconds; read from the file's header, so both backends agree.
    float Length() const { return m_Length; }

private:
    std::string m_Name;
    std::filesystem::path m_Path;
    float m_Length;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Music sources stream their clip (one music sound plays at a time; starting another music source
// stops the one playing); effect sources play decoded clips on mixer channels, many at once.
enum class AudioSourceKind { Effect, Music };

class AudioSource {
public:
    explicit AudioSource(AudioSourceKind kind = AudioSourceKind::Effect);
    ~AudioSource();  // stops what it plays
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    AudioSourceKind Kind() const { return m_Kind; }
    int Id() const { return m_Id; }

    // The clip Play() uses; changing it leaves a sound already playing alone.
    const AudioClipPtr& Clip() const { return m_Clip; }
    void SetClip(AudioClipPtr clip) { m_Clip = std::move(clip); }
    // 0 to 1 (other values are clamped); applies at once to everything the source plays.
    float Volume() const { return m_Volume; }
    void SetVolume(float volume);
    // Applies from the next Play().
    bool IsLooping() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }
    // A muted source keeps playing silently; applies at once.
    bool IsMuted() const { return m_Mute; }
    void SetMute(bool mute);

    // Plays the clip from its start, replacing what Play() started before. Without a clip nothing
    // plays.
    void Play();
    // Like Play() after the given seconds of Audio::Update() time; 0 or less plays now.
    void PlayDelayed(float seconds);
    // Plays a clip once on top of whatever the source plays, at the source's volume times
    // volumeScale; Stop() ends it too.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    // Ends every sound of the source and a pending delayed play.
    void Stop();
    // True from Play() (or PlayDelayed()) or PlayOneShot() until every sound of the source has
    // ended or Stop() was called.
    bool IsPlaying() const;

private:
    friend struct detail::AudioCore;
    struct OneShot {
        std::uint64_t handle;
        float volumeScale;
    };
    void StartMain();
    void StopMain();
    void ApplyVolume();

    AudioSourceKind m_Kind;
    int m_Id;
    AudioClipPtr m_Clip;
    float m_Volume = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_Pending = false;
    float m_PendingDelay = 0.0f;
    std::uint64_t m_MainHandle = 0;
    std::vector<OneShot> m_OneShots;
};

// None: no backend is running yet.
enum class AudioBackendKind { None, Auto, Mixer, Null };

// One request the null backend received.
struct AudioCall {
    std::string action;  // "play", "one_shot", "stop" or "volume"
    std::string clip;    // the clip's name
    int source = 0;      // AudioSource::Id()
    float volume = 0;    // for "play", "one_shot", "volume": the source's volume (times the scale)
    bool mute = false;
    bool loop = false;
    bool music = false;
};

class Audio {
public:
    // Selects the backend: Mixer tries the device and falls back to Null; Null never opens one;
    // Auto is Null under SDL_AUDIODRIVER=dummy and Mixer otherwise. Replaces a backend already
    // running and clears NullCalls(). Returns the backend in use. Without Init(), sources start
    // the Auto choice when they first play.
    static AudioBackendKind Init(AudioBackendKind wanted = AudioBackendKind::Auto);
    // Stops every sound and releases the device; sources stay valid and report not playing.
    static void Shutdown();
    static AudioBackendKind Backend();

    // Folder of the built-in resources; clips live in its "Audio" folder. Changing it forgets the
    // clips looked up so far.
    static void SetResourceRoot(std::filesystem::path root);
    static const std::filesystem::path& ResourceRoot();
    // The clip "Audio/" + name + ".wav" or ".ogg" of the resource root, or null (logged once per
    // name) when there is none or the name would leave the folder.
    static AudioClipPtr LoadClip(std::string_view name);

    // Advances delayed plays (and the null backend's sounds) by dt seconds. Once per frame.
    static void Update(float dt);

    // What the null backend was asked, oldest first.
    static const std::vector<AudioCall>& NullCalls();
    static void ClearNullCalls();
};

}  // namespace engine
