/*
 * Turns sound names into playing clips. Named one-shots mostly end in PlayBase, which starts a
 * plain one-shot task or, for a name listed as a transition, a task that fades the music out,
 * plays the sound and fades the music back. A play with a custom delay first passes a per-name
 * queue: Play adds the delays up and SpacedTask clears the sum once the queue drains. Fades scale
 * from m_AmbienceVolume, so it has to hold the full music level before one runs. Looping sounds
 * own separate sources that follow the sound channel's mute.
 */
#include "game/core/audio_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/store/device_store.h"
#include "game/core/main_manager.h"

namespace farm {
namespace {

// The tenths of a second in a delay, rounded up. The delays are sums of single-precision tenths,
// which land a hair above or below the exact tenth; the tolerance keeps k tenths counting as k.
int TenthsRoundedUp(float seconds) {
    // 0.3 s held as 3.0000001 tenths still gives 3, while 0.25 s gives 3.
    return static_cast<int>(std::ceil(seconds * 10.0f - 0.001f));
}

}  // namespace

void AudioManager::Awake() {
    m_AmbienceVolume = ambienceAudioSource.Volume();
}

bool AudioManager::canPlay() const {
    // A scene without a main manager counts as not loading.
    const MainManager* main = MainManager::Singleton();
    return main == nullptr || !main->isLoading;
}

void AudioManager::SetInfo(const Info& info) {
    m_Transition = info.transitions;
    m_Audios = MainManager::ToDictionaryByNameId(info.audios);
    m_LoopedAudioSources.clear();
}

AudioManager::Audio AudioManager::GetAudio(std::string_view name) const {
    if (const Audio* audio = m_Audios.Find(name)) return *audio;
    Audio fresh;
    fresh.name_id = std::string(name);
    return fresh;
}

engine::AudioClipPtr AudioManager::GetAudioClip(std::string_view name, bool /*skipError*/) {
    return engine::Audio::LoadClip(name);
}

float AudioManager::PlayBase(std::string_view name, bool skipError) {
    engine::AudioClipPtr clip = GetAudioClip(name, skipError);
    if (!clip) return 0;
    const Audio settings = GetAudio(name);
    // Read before the clip pointer is moved into a task below.
    const float length = clip->Length();
    if (std::find(m_Transition.begin(), m_Transition.end(), name) != m_Transition.end()) {
        // Ends a running transition first, so two tasks never set the music volume at once.
        StopTransition();
        m_TransitionTask =
            StartCoroutine(TransitionTaskBody(std::move(clip), settings), "AudioManager.Transition");
        // Fade out, delay, clip, fade in: with 0.5 s fades, a 0.2 s delay and a 2 s clip this is
        // 3.2 s.
        return duration + settings.delay + length + duration;
    }
    StartCoroutine(OneShotTask(std::move(clip), settings), "AudioManager.OneShot");
    return settings.delay + length;
}

float AudioManager::Play(std::string_view name, float customDelay) {
    if (!canPlay()) return 0;
    if (customDelay <= 0) return PlayBase(name);

    const engine::AudioClipPtr clip = GetAudioClip(name);
    if (!clip) return 0;  // nothing would sound: nothing is queued
    const std::string key(name);
    // Both references stay valid while other names are added, since map nodes do not move.
    float& accumulated = m_SoundDelay.try_emplace(key, 0.0f).first->second;
    bool& blocked = m_BlockSoundDelay.try_emplace(key, false).first->second;
    // A block lifts only when the queue has drained to 0; until then further plays of the name are
    // dropped, not postponed.
    if (blocked && accumulated == 0) blocked = false;
    if (accumulated > 1) blocked = true;
    if (blocked) return 0;

    // Passes the sum before this play is added: with steps of 0.1, three quick calls wait 0, 0.1
    // and 0.2 s.
    StartCoroutine(SpacedTask(key, accumulated), "AudioManager.Spaced");
    accumulated += customDelay;
    return GetAudio(name).delay + customDelay + clip->Length();
}

// The name is taken by value because the task outlives the caller's string view.
engine::Task AudioManager::SpacedTask(std::string name, float at) {
    co_await engine::WaitSeconds(at);
    PlayBase(name);
    // After plays at 0, 0.1 and 0.2 the sum is 0.3, so only the task at 0.2 matches (3 == 2 + 1)
    // and clears it.
    auto it = m_SoundDelay.find(name);
    // This was the last play queued for the name: its queue has drained.
    if (it != m_SoundDelay.end() && TenthsRoundedUp(it->second) == TenthsRoundedUp(at) + 1) it->second = 0;
}

float AudioManager::PlayAdded(std::string_view name, float customDelay) {
    if (!canPlay()) return 0;
    const std::string full = "added_" + std::string(name);
    return customDelay > 0 ? Play(full, customDelay) : PlayBase(full);
}

float AudioManager::PlayUsed(std::string_view name) {
    if (!canPlay()) return 0;
    return PlayBase(std::string(USED) + "_" + std::string(name));
}

float AudioManager::PlayCollected(std::string_view typeWord) {
    if (!canPlay()) return 0;
    return PlayBase(std::string(COLLECTED) + "_" + std::string(typeWord));
}

float AudioManager::PlayAnimal(std::string_view animalNameId) {
    if (!canPlay()) return 0;
    return PlayBase(std::string(MainManager::TYPE_ANIMAL) + "_" + MainManager::GetSubNameType(animalNameId));
}

float AudioManager::PlayOnPlaced(std::string_view nameId) {
    if (!canPlay()) return 0;
    const std::string name = std::string(PLACED) + "_" + MainManager::GetNameType(nameId);
    engine::AudioClipPtr clip = GetAudioClip(name);
    if (!clip) return PlayBase(PLACED);
    const Audio settings = GetAudio(name);
    const float length = clip->Length();
    // Started directly, not through PlayBase, so a type-specific sound never ducks the music even
    // if it is listed as a transition.
    StartCoroutine(OneShotTask(std::move(clip), settings), "AudioManager.OneShot");
    return settings.delay + length;
}

void AudioManager::PlayLooped(std::string_view name) {
    if (!canPlay()) return;
    engine::AudioClipPtr clip = GetAudioClip(name);
    if (!clip) return;
    if (isLooping(name)) {
        engine::Log::Debug("AudioManager: ", name, " was looping already; restarted");
        // The old entry must go first, because emplace below keeps an existing key and would
        // discard the new source.
        StopLooped(name);
    }
    auto source = std::make_unique<engine::AudioSource>(engine::AudioSourceKind::Effect);
    source->SetClip(std::move(clip));
    source->SetLoop(true);
    source->SetMute(muteSounds());
    source->PlayDelayed(GetAudio(name).delay);
    m_LoopedAudioSources.emplace(std::string(name), std::move(source));
}

void AudioManager::StopLooped(std::string_view name) {
    auto it = m_LoopedAudioSources.find(name);
    if (it == m_LoopedAudioSources.end()) return;
    it->second->Stop();
    m_LoopedAudioSources.erase(it);
}

void AudioManager::SetMuteSounds(bool mute) {
    soundsAudioSource.SetMute(mute);
    for (auto& [name, source] : m_LoopedAudioSources) source->SetMute(mute);
}

void AudioManager::Initialize() {
    const engine::DeviceStore& store = engine::DeviceStore::Current();
    ambienceAudioSource.SetMute(store.GetInt(MUTE_MUSIC_KEY) == 1);
    SetMuteSounds(store.GetInt(MUTE_SOUNDS_KEY) == 1);
    m_Initialized = true;
}

void AudioManager::SaveSettings() {
    engine::DeviceStore& store = engine::DeviceStore::Current();
    store.SetInt(MUTE_MUSIC_KEY, ambienceAudioSource.IsMuted() ? 1 : 0);
    store.SetInt(MUTE_SOUNDS_KEY, muteSounds() ? 1 : 0);
    store.Save();
}

void AudioManager::StartPlayingAmbience() {
    // Later fades return to the level read here, so call this outside a fade; a half-faded 0.3
    // would otherwise become the full level.
    m_AmbienceVolume = ambienceAudioSource.Volume();
    ambienceAudioSource.Play();
}

void AudioManager::FadeOut(float k) {
    // With an ambience volume of 0.8, k = 0.25 gives 0.6 here and 0.2 in FadeIn.
    ambienceAudioSource.SetVolume(m_AmbienceVolume + (0 - m_AmbienceVolume) * k);
}

void AudioManager::FadeIn(float k) {
    ambienceAudioSource.SetVolume(m_AmbienceVolume * k);
}

void AudioManager::StopTransition() {
    if (!m_TransitionTask) return;
    StopCoroutine(m_TransitionTask);
    m_TransitionTask = {};
    // A task stopped in mid-fade does not reach its own restore, so the full level is set here.
    ambienceAudioSource.SetVolume(m_AmbienceVolume);
}

engine::Task AudioManager::OneShotTask(engine::AudioClipPtr clip, Audio settings) {
    if (settings.delay > 0) co_await engine::WaitSeconds(settings.delay);
    soundsAudioSource.PlayOneShot(clip, settings.volume);
    // Lasts as long as the clip, so a transition's fade-in waits for the sound to end.
    co_await engine::WaitSeconds(clip->Length());
}

engine::Task AudioManager::FadeTask(bool out) {
    float elapsed = 0;
    while (true) {
        // A zero duration goes straight to the end and avoids dividing by zero.
        const float t = duration > 0 ? std::min(elapsed / duration, 1.0f) : 1.0f;
        const float k = easying.Evaluate(t);
        out ? FadeOut(k) : FadeIn(k);
        // Checked after the volume is set, so the final step at t = 1 is applied before the loop
        // ends.
        if (t >= 1) break;
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
}

engine::Task AudioManager::TransitionTaskBody(engine::AudioClipPtr clip, Audio settings) {
    co_await FadeTask(true);
    co_await OneShotTask(std::move(clip), std::move(settings));
    co_await FadeTask(false);
    m_TransitionTask = {};
    // Sets the exact level even if the easing curve does not end at 1.
    ambienceAudioSource.SetVolume(m_AmbienceVolume);
}

}  // namespace farm
