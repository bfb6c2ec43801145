#pragma once
// AudioManager: the game's sounds on two channels. The music channel plays one looping ambience
// from the end of the start-up; the sound channel plays every effect once, by name. A few named
// sounds (transitions) duck the music while they play, a few loop until stopped, and bursts of
// one sound are spaced a tenth of a second apart and cut off when too many queue up. Both
// channels mute separately and the choice is stored on the device. Nothing plays while the game
// is loading.
//
// Clips are the built-in sounds "Audio/" + name; a name without a clip plays nothing. Delays and
// fades are frame-stepped tasks on this component, timed in game time. Main thread only.

#include <boost/describe/class.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "game/records/records.h"

namespace farm {

class AudioManager : public engine::Behaviour, public engine::SingletonAccess<AudioManager> {
public:
    // Settings of one sound, from the configuration.
    struct Audio : records::INameId {
        std::string name_id;
        float delay = 0;   // seconds before the sound starts
        float volume = 1;  // volume scale of the one-shot

        const std::string& GetNameId() const override { return name_id; }
        BOOST_DESCRIBE_CLASS(Audio, (), (name_id, delay, volume), (), ())
    };
    // The configuration's "audios_info".
    struct Info {
        std::vector<std::string> transitions;
        std::vector<Audio> audios;
        BOOST_DESCRIBE_CLASS(Info, (), (transitions, audios), (), ())
    };

    static constexpr const char* PLACED = "placed";
    static constexpr const char* COLLECTED = "collected";
    static constexpr const char* USED = "used";
    static constexpr const char* UI_CLICK = "ui_click";
    static constexpr const char* UI_SHOW = "ui_show";
    static constexpr const char* UI_HIDE = "ui_hide";
    static constexpr const char* UI_MOVING = "ui_moving";
    static constexpr const char* UI_PRODUCTION = "ui_production";
    static constexpr const char* TRUCK_HORN = "truck_horn";
    static constexpr const char* TRUCK_ENGINE = "truck_engine";
    static constexpr const char* FIREWORKS = "fireworks";
    static constexpr const char* TREE_FALL = "tree_fall";
    static constexpr const char* SPREAD_COINS = "spread_coins";
    static constexpr const char* ADD_XP = "added_xp";
    static constexpr const char* ADD_TO_INVENTORY = "add_to_inventory";
    static constexpr const char* FISHING = "fishing";
    static constexpr const char* TASK_COMPLETED = "task_completed";
    static constexpr const char* QUEST_COMPLETED = "quest_completed";
    static constexpr const char* PRODUCTION_COMPLETED = "production_completed";
    static constexpr const char* LEVELED_UP = "leveled_up";
    static constexpr const char* LAND_UNLOCKED = "land_unlocked";
    static constexpr const char* CHEST_OPENED = "chest_opened";
    static constexpr const char* GROWED_UP_FAIR = "growed_up_fair";
    static constexpr const char* ANIMAL_DROP_PRODUCT = "animal_drop_product";
    static constexpr const char* PRODUCTION_DROP_PRODUCT = "production_drop_product";
    static constexpr const char* TOSS_THROW_STONE = "toss_stone";
    static constexpr const char* TOSS_JAR_CRACK = "toss_stone_glass_crack";
    static constexpr const char* TOSS_JAR_BREAK = "toss_stone_glass_breaking";
    static constexpr const char* GAME_START = "game_start";
    static constexpr const char* MUTE_MUSIC_KEY = "mute_music";
    static constexpr const char* MUTE_SOUNDS_KEY = "mute_sounds";
    static constexpr int DEFAULT_ID = -1;

    // The music channel (one streamed looping ambience; its clip, volume and loop setting are set
    // up by the scene) and the sound channel (every effect as a one-shot).
    engine::AudioSource ambienceAudioSource{engine::AudioSourceKind::Music};
    engine::AudioSource soundsAudioSource{engine::AudioSourceKind::Effect};
    // Length of each music fade, seconds, and its easing (0 to 1 over 0 to 1).
    float duration = 0.5f;
    engine::AnimationCurve easying = engine::AnimationCurve::Linear(0, 0, 1, 1);

    AudioManager() = default;
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Takes the scene's music volume as the ambience volume until the ambience starts.
    void Awake() override;

    // False while the main manager is loading: the Play operations then do nothing.
    bool canPlay() const;
    // The sound settings from the catalogue build; the first of equal names wins.
    void SetInfo(const Info& info);
    // The configured settings, or a record of defaults (delay 0, volume 1).
    Audio GetAudio(std::string_view name) const;
    // The clip "Audio/" + name, or null. `skipError` has no effect.
    static engine::AudioClipPtr GetAudioClip(std::string_view name, bool skipError = false);

    // Plays one sound now, whether or not the game is loading; the seconds it takes (0 without a
    // clip). A transition ducks the music around it.
    float PlayBase(std::string_view name, bool skipError = false);
    // customDelay 0 plays at once; above 0 through the spacing queue of that name.
    float Play(std::string_view name, float customDelay = 0);
    // "added_" + name, spaced when customDelay is above 0.
    float PlayAdded(std::string_view name, float customDelay = 0);
    float PlayUsed(std::string_view name);
    float PlayCollected(std::string_view typeWord);
    // "animal_" + the subtype: "animal_cow_white" plays "animal_cow".
    float PlayAnimal(std::string_view animalNameId);
    // "placed_" + the type word as a plain sound when that clip exists, else "placed".
    float PlayOnPlaced(std::string_view nameId);
    // Starts a looping sound, muted like the sound channel, after its configured delay. A name
    // that already loops is restarted.
    void PlayLooped(std::string_view name);
    // Stops a looping sound and forgets it; nothing for a name that is not looping.
    void StopLooped(std::string_view name);
    bool isLooping(std::string_view name) const { return m_LoopedAudioSources.count(std::string(name)) != 0; }

    bool muteSounds() const { return soundsAudioSource.IsMuted(); }
    // Also mutes or unmutes every looping sound.
    void SetMuteSounds(bool mute);

    // Loads the mute choices from the device store ("mute_music", "mute_sounds" = 1).
    void Initialize();
    // Stores both mute choices as 1 or 0 and saves the device store.
    void SaveSettings();
    // Takes the music volume as the ambience volume and starts the music.
    void StartPlayingAmbience();

    bool isTransition() const { return engine::TaskScheduler::IsRunning(m_TransitionTask); }
    bool isInitialized() const { return m_Initialized; }
    float ambienceVolume() const { return m_AmbienceVolume; }

    // The music volume at k (0 to 1) of a fade from the ambience volume to 0, or from 0 back.
    void FadeOut(float k);
    void FadeIn(float k);

private:
    engine::Task OneShotTask(engine::AudioClipPtr clip, Audio settings);
    engine::Task TransitionTaskBody(engine::AudioClipPtr clip, Audio settings);
    engine::Task FadeTask(bool out);
    engine::Task SpacedTask(std::string name, float at);
    void StopTransition();

    OrderedDictionary<std::string, Audio> m_Audios;
    std::vector<std::string> m_Transition;
    std::map<std::string, std::unique_ptr<engine::AudioSource>, std::less<>> m_LoopedAudioSources;
    float m_AmbienceVolume = 1;
    std::map<std::string, float, std::less<>> m_SoundDelay;
    std::map<std::string, bool, std::less<>> m_BlockSoundDelay;
    bool m_Initialized = false;
    engine::TaskHandle m_TransitionTask;
};

}  // namespace farm
