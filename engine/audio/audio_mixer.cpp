// The SDL2_mixer backend. Effects play on mixer channels, music on the mixer's single music
// stream. The mixer reports finished channels and music from its audio thread; those reports only
// post to the main-thread queue. Each channel (and the music stream) keeps the handles started on
// it in order; every start is followed by exactly one finish report, so a report always belongs to
// the oldest handle still listed, even when the channel has been reused since.

#include <SDL.h>
#include <atomic>
#include <cmath>
#include <deque>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/platform/sdl_library.h"

namespace engine::detail {
namespace {

constexpr int CHANNELS = 32;
constexpr int MUSIC = -1;  // the "channel" of the music stream

class MixerBackend;

// The libraries are open while a mixer backend exists: OpenMixerBackend makes one only then.
const sdl::Core& Sdl() {
    return *sdl::LoadedCore();
}
const sdl::Mixer& Mix() {
    return *sdl::OpenMixer();
}

// Bumped whenever a mixer backend opens or closes, so reports from an earlier one are dropped.
std::atomic<unsigned> g_Generation{0};
MixerBackend* g_Live = nullptr;  // main thread only

void SDLCALL OnChannelFinished(int channel);
void SDLCALL OnMusicFinished();

int MixVolume(float volume, bool mute) {
    return mute ? 0 : static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

class MixerBackend final : public AudioBackend {
public:
    MixerBackend() : m_Plays(CHANNELS) {
        g_Live = this;
        ++g_Generation;
        Mix().Mix_ChannelFinished(OnChannelFinished);
        Mix().Mix_HookMusicFinished(OnMusicFinished);
    }

    ~MixerBackend() override {
        Mix().Mix_ChannelFinished(nullptr);
        Mix().Mix_HookMusicFinished(nullptr);
        ++g_Generation;
        g_Live = nullptr;
        Mix().Mix_HaltChannel(-1);
        Mix().Mix_HaltMusic();
        for (auto& [path, chunk] : m_Chunks)
            if (chunk) Mix().Mix_FreeChunk(chunk);
        for (auto& [path, music] : m_Musics)
            if (music) Mix().Mix_FreeMusic(music);
        Mix().Mix_CloseAudio();
        Mix().Mix_Quit();
        Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    AudioBackendKind Kind() const override { return AudioBackendKind::Mixer; }

    bool Start(std::uint64_t handle, const SoundRequest& r) override {
        return r.music ? StartMusic(handle, r) : StartChannel(handle, r);
    }

    void Halt(std::uint64_t handle) override {
        const int channel = CurrentChannel(handle);
        if (channel == MUSIC) {
            if (Mix().Mix_PlayingMusic()) Mix().Mix_HaltMusic();
        } else if (channel >= 0) {
            if (Mix().Mix_Playing(channel)) Mix().Mix_HaltChannel(channel);
        }
    }

    void SetVolume(std::uint64_t handle, float volume, bool mute) override {
        const int channel = CurrentChannel(handle);
        if (channel == MUSIC) {
            Mix().Mix_VolumeMusic(MixVolume(volume, mute));
        } else if (channel >= 0) {
            Mix().Mix_Volume(channel, MixVolume(volume, mute));
        }
    }

    void Finished(int channel) {
        auto& plays = channel == MUSIC ? m_MusicPlays : m_Plays[static_cast<size_t>(channel)];
        if (plays.empty()) return;
        const std::uint64_t handle = plays.front();
        plays.pop_front();
        m_ChannelOf.erase(handle);
        SoundEnded(handle);
    }

private:
    // The channel (or MUSIC) of a handle that is the latest start there; -2 when the handle has
    // ended or its channel has been given to a later sound.
    int CurrentChannel(std::uint64_t handle) const {
        const auto it = m_ChannelOf.find(handle);
        if (it == m_ChannelOf.end()) return -2;
        const auto& plays = it->second == MUSIC ? m_MusicPlays : m_Plays[static_cast<size_t>(it->second)];
        return !plays.empty() && plays.back() == handle ? it->second : -2;
    }

    bool StartChannel(std::uint64_t handle, const SoundRequest& r) {
        Mix_Chunk* chunk = Chunk(r.clip);
        if (!chunk) return false;
        // Choosing the channel first lets its volume be set before the sound starts.
        int channel = -1;
        for (int c = 0; c < CHANNELS; ++c) {
            if (!Mix().Mix_Playing(c)) {
                channel = c;
                break;
            }
        }
        if (channel < 0) {
            Log::Debug("Audio: every channel is busy, \"", r.clip.Name(), "\" is skipped");
            return false;
        }
        Mix().Mix_Volume(channel, MixVolume(r.volume, r.mute));
        if (Mix().Mix_PlayChannel(channel, chunk, r.loop ? -1 : 0) < 0) {
            Log::Warning("Audio: cannot play \"", r.clip.Name(), "\": ", Sdl().SDL_GetError());
            return false;
        }
        m_Plays[static_cast<size_t>(channel)].push_back(handle);
        m_ChannelOf[handle] = channel;
        return true;
    }

    bool StartMusic(std::uint64_t handle, const SoundRequest& r) {
        Mix_Music* music = Music(r.clip);
        if (!music) return false;
        if (Mix().Mix_PlayingMusic()) {
            // The music stream plays one sound: the one it replaces ends now.
            if (!m_MusicPlays.empty()) SoundEnded(m_MusicPlays.back());
            Mix().Mix_HaltMusic();
        }
        Mix().Mix_VolumeMusic(MixVolume(r.volume, r.mute));
        if (Mix().Mix_PlayMusic(music, r.loop ? -1 : 0) != 0) {
            Log::Warning("Audio: cannot play the music \"", r.clip.Name(), "\": ", Sdl().SDL_GetError());
            return false;
        }
        m_MusicPlays.push_back(handle);
        m_ChannelOf[handle] = MUSIC;
        return true;
    }

    Mix_Chunk* Chunk(const AudioClip& clip) {
        const std::string path = clip.Path().string();
        const auto it = m_Chunks.find(path);
        if (it != m_Chunks.end()) return it->second;
        Mix_Chunk* chunk = Mix().Mix_LoadWAV(path.c_str());
        if (!chunk) Log::Warning("Audio: cannot decode ", path, ": ", Sdl().SDL_GetError());
        m_Chunks.emplace(path, chunk);
        return chunk;
    }

    Mix_Music* Music(const AudioClip& clip) {
        const std::string path = clip.Path().string();
        const auto it = m_Musics.find(path);
        if (it != m_Musics.end()) return it->second;
        Mix_Music* music = Mix().Mix_LoadMUS(path.c_str());
        if (!music) Log::Warning("Audio: cannot open the music ", path, ": ", Sdl().SDL_GetError());
        m_Musics.emplace(path, music);
        return music;
    }

    std::vector<std::deque<std::uint64_t>> m_Plays;  // per channel, oldest first
    std::deque<std::uint64_t> m_MusicPlays;
    std::unordered_map<std::uint64_t, int> m_ChannelOf;
    std::unordered_map<std::string, Mix_Chunk*> m_Chunks;  // by path; null: failed to load
    std::unordered_map<std::string, Mix_Music*> m_Musics;
};

void PostFinished(int channel) {
    const unsigned generation = g_Generation.load();
    MainThread::Post([channel, generation] {
        if (g_Live && generation == g_Generation.load()) g_Live->Finished(channel);
    });
}

void SDLCALL OnChannelFinished(int channel) {
    if (channel >= 0 && channel < CHANNELS) PostFinished(channel);
}

void SDLCALL OnMusicFinished() {
    PostFinished(MUSIC);
}

}  // namespace

std::unique_ptr<AudioBackend> OpenMixerBackend() {
    if (!sdl::OpenMixer()) {
        Log::Warning("Audio: the sound libraries cannot be loaded");
        return nullptr;
    }
    if (Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("Audio: cannot start SDL audio: ", Sdl().SDL_GetError());
        return nullptr;
    }
    if ((Mix().Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        Log::Warning("Audio: no Ogg support: ", Sdl().SDL_GetError());
    }
    if (Mix().Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning("Audio: cannot open the audio device: ", Sdl().SDL_GetError());
        Mix().Mix_Quit();
        Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix().Mix_AllocateChannels(CHANNELS);
    return std::make_unique<MixerBackend>();
}

}  // namespace engine::detail
