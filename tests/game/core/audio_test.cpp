/*
 * Runs AudioManager against the null audio backend, which records calls instead of making sound.
 * The fixture writes silent clips of known length to a temporary folder, builds a manager with a
 * small sound table and then clears the recorded calls. The tests request sounds, step the manual
 * clock frame by frame, and compare the recorded calls and the returned durations with the delays
 * and clip lengths set up here. Plays are started by stepping frames, so a test has to advance the
 * clock before it looks for a delayed sound.
 */
#include "game/core/audio_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/json/record.h"
#include "engine/store/device_store.h"
#include "game/core/main_manager.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

// A silent 8 kHz mono 8-bit WAV file of the given length.
void WriteWav(const std::filesystem::path& path, float seconds) {
    // One byte per sample at 8000 samples a second, so 0.2 s gives 1600 bytes.
    const auto dataSize = static_cast<std::uint32_t>(seconds * 8000);
    std::ofstream out(path, std::ios::binary);
    // Writes the host's own byte order, which matches WAV only on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36.
    u32(36 + dataSize);
    out << "WAVEfmt ";
    u32(16);
    u16(1);     // PCM
    u16(1);     // mono
    u32(8000);  // sample rate
    u32(8000);  // byte rate
    u16(1);     // block align
    u16(8);     // bits
    out << "data";
    u32(dataSize);
    // Unsigned 8-bit samples rest at 0x80; zero bytes would be the lowest amplitude, not silence.
    out << std::string(dataSize, '\x80');
}

class AudioTest : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's files.
        m_Root = std::filesystem::temp_directory_path() / ("farm_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Root / "Audio");
        // The expected durations below are built from these lengths, so changing one means
        // changing the sums in the tests. There is deliberately no "placed_decoration" entry,
        // because a test relies on its absence.
        for (const auto& [name, length] :
             std::vector<std::pair<const char*, float>>{{"ui_click", 0.2f},
                                                        {"leveled_up", 1.0f},
                                                        {"added_coins", 0.05f},
                                                        {"animal_cow", 0.3f},
                                                        {"placed", 0.25f},
                                                        {"placed_production", 0.5f},
                                                        {"truck_engine", 2.0f},
                                                        {"game_start", 1.0f},
                                                        {"ambience", 30.0f}})
            WriteWav(m_Root / "Audio" / (std::string(name) + ".wav"), length);
        engine::Audio::SetResourceRoot(m_Root);
        engine::Audio::Init(engine::AudioBackendKind::Null);
        // Mute settings saved by a test go to memory, not to the machine's real store.
        engine::DeviceStore::SetCurrent(engine::DeviceStore::OpenInMemory());

        // The main manager stays dormant and serves just to hold the isLoading flag that the audio
        // manager consults.
        m_Main = AddDormant<MainManager>("MainManager");
        m_Audio = engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        m_Audio->ambienceAudioSource.SetClip(engine::Audio::LoadClip("ambience"));
        m_Audio->ambienceAudioSource.SetVolume(0.8f);
        m_Audio->ambienceAudioSource.SetLoop(true);
        AudioManager::Info info;
        info.transitions = {"leveled_up"};
        // The second "ui_click" row has values that would stand out at once if a lookup took the
        // last match instead of the first.
        info.audios = {Audio("ui_click", 0.2f, 0.5f), Audio("leveled_up", 0.1f, 1), Audio("ui_click", 9, 9)};
        m_Audio->SetInfo(info);
        // Drops what the setup itself recorded, so that empty() and back() speak of the test's own
        // calls.
        engine::Audio::ClearNullCalls();
    }
    void TearDown() override {
        SceneTest::TearDown();
        std::filesystem::remove_all(m_Root);
    }
    static AudioManager::Audio Audio(const char* name, float delay, float volume) {
        AudioManager::Audio a;
        a.name_id = name;
        a.delay = delay;
        a.volume = volume;
        return a;
    }
    // The one-shots played so far, by clip name.
    static std::vector<std::string> OneShots() {
        std::vector<std::string> out;
        // Loop and mute calls are recorded in the same list, hence the filter on the action.
        for (const engine::AudioCall& call : engine::Audio::NullCalls())
            if (call.action == "one_shot") out.push_back(call.clip);
        return out;
    }
    // Steps frames until the clip has played `count` times; the game time it took.
    static double TimeOfPlay(const std::string& clip, std::size_t count, int maxFrames = 200) {
        for (int i = 0; i < maxFrames; ++i) {
            std::size_t n = 0;
            for (const std::string& c : OneShots()) n += c == clip;
            if (n >= count) return engine::Time::timeAsDouble();
            Frame();
        }
        return -1;
    }

    std::filesystem::path m_Root;
    // Both components belong to their game objects in the scene; the fixture never deletes them.
    MainManager* m_Main = nullptr;
    AudioManager* m_Audio = nullptr;
};

TEST_F(AudioTest, NothingPlaysWhileLoading) {
    m_Main->isLoading = true;
    EXPECT_EQ(m_Audio->Play(AudioManager::GAME_START), 0);
    EXPECT_EQ(m_Audio->Play("ui_click", 0.1f), 0);
    EXPECT_EQ(m_Audio->PlayAnimal("animal_cow_white"), 0);
    EXPECT_EQ(m_Audio->PlayOnPlaced("production_bakery"), 0);
    m_Audio->PlayLooped(AudioManager::TRUCK_ENGINE);
    // Steps well past the 0.2 s delay of "ui_click", which shows the requests were refused and not
    // merely postponed.
    Frame(120);
    EXPECT_TRUE(engine::Audio::NullCalls().empty());
    EXPECT_FALSE(m_Audio->isLooping(AudioManager::TRUCK_ENGINE));
    // PlayBase itself does not look at the loading flag.
    EXPECT_GT(m_Audio->PlayBase("ui_click"), 0);
}

TEST_F(AudioTest, OneShotAfterItsConfiguredDelayAtItsVolume) {
    // The result is the delay plus the clip length.
    EXPECT_FLOAT_EQ(m_Audio->Play("ui_click"), 0.2f + 0.2f);  // the first of equal names wins
    EXPECT_TRUE(OneShots().empty());
    const double at = TimeOfPlay("ui_click", 1);
    EXPECT_GE(at, 0.2);
    // A play can start only on a frame, so it may come slightly after the exact delay.
    EXPECT_LT(at, 0.2 + 2 * DT);
    EXPECT_FLOAT_EQ(engine::Audio::NullCalls().back().volume, 0.5f);

    EXPECT_EQ(m_Audio->Play("no_such_sound"), 0);
    EXPECT_EQ(m_Audio->GetAudio("no_such_sound").volume, 1);
    EXPECT_EQ(m_Audio->GetAudio("no_such_sound").delay, 0);
}

TEST_F(AudioTest, InfoMapsWholeFromTheConfiguration) {
    AudioManager::Info info;
    ASSERT_TRUE(engine::FromJson(
        R"({"transitions": ["ui_click"], "audios": [{"name_id": "ui_click", "delay": 0.5}]})", info));
    // Must stop the test on failure, since the next check indexes the first element.
    ASSERT_EQ(info.audios.size(), 1u);
    EXPECT_FLOAT_EQ(info.audios[0].volume, 1.0f);  // an absent key keeps its default
    m_Audio->SetInfo(info);
    EXPECT_FLOAT_EQ(m_Audio->GetAudio("ui_click").delay, 0.5f);
    // Fade-out 0.5, new delay 0.5, clip 0.2 and fade-in 0.5 add up to 1.7 s.
    EXPECT_FLOAT_EQ(m_Audio->PlayBase("ui_click"), 0.5f + 0.5f + 0.2f + 0.5f);  // now a transition
    EXPECT_TRUE(m_Audio->isTransition());
}

TEST_F(AudioTest, NamedSoundsBuildTheirClipNames) {
    // The colour suffix is dropped: "animal_cow_white" plays "animal_cow".
    m_Audio->PlayAnimal("animal_cow_white");
    m_Audio->PlayAdded("coins");
    m_Audio->PlayOnPlaced("decoration_bench");  // no "placed_decoration": plain "placed"
    // The part before the underscore picks "placed_production"; with no table row there is no
    // delay, so the result is the clip length alone.
    EXPECT_FLOAT_EQ(m_Audio->PlayOnPlaced("production_bakery"), 0.5f);
    Frame();
    EXPECT_EQ(OneShots(),
              (std::vector<std::string>{"animal_cow", "added_coins", "placed", "placed_production"}));
}

TEST_F(AudioTest, TransitionDucksTheMusic) {
    m_Audio->StartPlayingAmbience();
    EXPECT_FLOAT_EQ(m_Audio->ambienceVolume(), 0.8f);
    // Fade-out, delay, clip and fade-in: 2.1 s in total, the time at which the transition should
    // end below.
    EXPECT_FLOAT_EQ(m_Audio->PlayBase("leveled_up"), 0.5f + 0.1f + 1.0f + 0.5f);
    EXPECT_TRUE(m_Audio->isTransition());

    engine::FrameLoop::RunFrames(15, DT);  // a quarter second into the fade-out
    // Halfway through the half-second fade, 0.8 has dropped to 0.4; one frame changes the volume
    // by about 0.027, hence the tolerance.
    EXPECT_NEAR(m_Audio->ambienceAudioSource.Volume(), 0.4f, 0.03f);
    const double played = TimeOfPlay("leveled_up", 1);
    EXPECT_NEAR(played, 0.6, 2 * DT);  // after the fade-out and the sound's delay
    EXPECT_FLOAT_EQ(m_Audio->ambienceAudioSource.Volume(), 0.0f);

    engine::FrameLoop::RunUntil([&] { return !m_Audio->isTransition(); }, 200, DT);
    EXPECT_NEAR(engine::Time::timeAsDouble(), 2.1, 3 * DT);
    EXPECT_FLOAT_EQ(m_Audio->ambienceAudioSource.Volume(), 0.8f);
}

TEST_F(AudioTest, SecondTransitionRestoresTheMusicBeforeItStarts) {
    m_Audio->StartPlayingAmbience();
    m_Audio->PlayBase("leveled_up");
    // 32 frames are about 0.53 s, between the end of the fade at 0.5 s and the sound at 0.6 s.
    engine::FrameLoop::RunFrames(32, DT);  // faded out, the sound's delay not over yet
    ASSERT_TRUE(OneShots().empty());
    ASSERT_LT(m_Audio->ambienceAudioSource.Volume(), 0.1f);
    // Replaces the running transition. The volume has to be restored first, or the ducked level
    // could be taken for the one to return to at the end.
    m_Audio->PlayBase("leveled_up");
    EXPECT_FLOAT_EQ(m_Audio->ambienceAudioSource.Volume(), 0.8f);  // the new fade starts from full
    EXPECT_TRUE(m_Audio->isTransition());
    engine::FrameLoop::RunUntil([&] { return !m_Audio->isTransition(); }, 300, DT);
    EXPECT_EQ(OneShots().size(), 1u);  // the first transition's sound had not started yet
    EXPECT_FLOAT_EQ(m_Audio->ambienceAudioSource.Volume(), 0.8f);
}

TEST_F(AudioTest, SpacedPlaysQueueThenDropThenAcceptAgain) {
    int accepted = 0;
    // No frame passes between the requests, so they all compete for the same queue; the second
    // argument is the spacing in seconds.
    for (int i = 0; i < 15; ++i) accepted += m_Audio->Play("added_coins", 0.1f) > 0;
    EXPECT_EQ(accepted, 10);  // the eleventh finds more than a second queued

    std::vector<double> times;
    // Each call continues from where the last one stopped, so the times are those of successive
    // plays. Two plays in one frame would give a gap of 0 and fail below.
    for (std::size_t n = 1; n <= 10; ++n) times.push_back(TimeOfPlay("added_coins", n));
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.1, 1.5 * DT) << i;
    EXPECT_EQ(OneShots().size(), 10u);

    // The queue has drained: the next request is accepted and sounds at once.
    Frame();
    EXPECT_GT(m_Audio->Play("added_coins", 0.1f), 0);
    Frame();
    EXPECT_EQ(OneShots().size(), 11u);
}

TEST_F(AudioTest, DroppedWhileTheQueueDrains) {
    for (int i = 0; i < 11; ++i) m_Audio->Play("added_coins", 0.1f);
    engine::FrameLoop::RunFrames(15, DT);  // 0.25 s: still draining
    // By now some of the ten queued plays have sounded and less than a second is left, yet the
    // request is refused: once one has been dropped, the queue must empty before new ones are
    // taken.
    EXPECT_EQ(m_Audio->Play("added_coins", 0.1f), 0);
    // Called just to step the clock until the last queued play; the time is not needed.
    TimeOfPlay("added_coins", 10);
    Frame();
    EXPECT_GT(m_Audio->Play("added_coins", 0.1f), 0);
}

TEST_F(AudioTest, MuteChoicesApplyToLoopsAndPersist) {
    m_Audio->PlayLooped(AudioManager::TRUCK_ENGINE);
    ASSERT_TRUE(m_Audio->isLooping(AudioManager::TRUCK_ENGINE));
    m_Audio->SetMuteSounds(true);
    // Refers into the recorded list, so it is read before another call is recorded.
    const engine::AudioCall& last = engine::Audio::NullCalls().back();
    EXPECT_EQ(last.clip, "truck_engine");
    EXPECT_TRUE(last.mute);
    EXPECT_FALSE(m_Audio->ambienceAudioSource.IsMuted());  // the channels mute separately

    m_Audio->PlayLooped(AudioManager::TRUCK_ENGINE);  // restarts, muted like the sound channel
    EXPECT_TRUE(engine::Audio::NullCalls().back().mute);
    m_Audio->StopLooped(AudioManager::TRUCK_ENGINE);
    m_Audio->StopLooped(AudioManager::TRUCK_ENGINE);  // not looping: nothing happens
    EXPECT_FALSE(m_Audio->isLooping(AudioManager::TRUCK_ENGINE));

    m_Audio->SaveSettings();
    // A second manager shows that the choice travels through the device store and not through the
    // first object.
    auto* next = engine::GameObject::Create("AudioManager2")->AddComponent<AudioManager>();
    EXPECT_FALSE(next->isInitialized());
    next->Initialize();
    EXPECT_TRUE(next->isInitialized());
    EXPECT_TRUE(next->muteSounds());
    EXPECT_FALSE(next->ambienceAudioSource.IsMuted());

    // Swaps both stored values, so the second Initialize passes only if it reads the store again.
    engine::DeviceStore::Current().SetInt(AudioManager::MUTE_MUSIC_KEY, 1);
    engine::DeviceStore::Current().SetInt(AudioManager::MUTE_SOUNDS_KEY, 0);
    next->Initialize();
    EXPECT_TRUE(next->ambienceAudioSource.IsMuted());
    EXPECT_FALSE(next->muteSounds());
}

}  // namespace
}  // namespace farm
