/*
 * Builds small WAV and Ogg files in code, writes them to a temporary folder and plays them through
 * AudioSource to check lengths, playback rules and shutdown. Most tests run on the null backend:
 * they pass seconds to Audio::Update to move time and then compare the list of calls that backend
 * recorded. The tests on the mixer fixture use SDL's dummy device instead, where time is real and
 * the end of a sound is noticed only while the main-thread queue is drained. A last test feeds the
 * sound-output probe a made-up device folder and environment.
 */
#include "engine/audio/audio.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/sound_output.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/statics.h"

namespace {

namespace fs = std::filesystem;
using engine::Audio;
using engine::AudioBackendKind;
using engine::AudioCall;
using engine::AudioSource;
using engine::AudioSourceKind;

// Appends value with its least significant byte first, as RIFF and Ogg both store numbers: 0x1234
// in 4 bytes becomes 34 12 00 00.
void PutLe(std::string& out, std::uint64_t value, int bytes) {
    // Fields may be wider than the value. From the ninth byte on a zero is written, because
    // shifting a 64-bit number by 64 or more is undefined; the 12-byte field in VorbisId depends
    // on this.
    for (int i = 0; i < bytes; ++i)
        out.push_back(i < 8 ? static_cast<char>((value >> (8 * i)) & 0xff) : '\0');
}

// A silent 16-bit mono PCM file; extra chunks go between "fmt " and "data".
std::string Wav(int rate, int samples, const std::string& extraChunks = "") {
    // Two bytes per sample; zero is silence in signed 16-bit PCM.
    std::string data(static_cast<size_t>(samples) * 2, '\0');
    std::string out = "RIFF";
    // The RIFF size counts everything after itself: 4 for "WAVE", 24 for the fmt chunk with its
    // header, the extra chunks, 8 for the data header, then the samples. Wav(8000, 4000) gives 4 +
    // 24 + 0 + 8 + 8000 = 8036.
    PutLe(out, 4 + 24 + extraChunks.size() + 8 + data.size(), 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, static_cast<std::uint64_t>(rate), 4);
    // Bytes per second, at 2 bytes a sample on one channel. Data size divided by this gives the
    // length: 8000 bytes / 16000 = 0.5 s.
    PutLe(out, static_cast<std::uint64_t>(rate) * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out += extraChunks;
    out += "data";
    PutLe(out, data.size(), 4);
    return out + data;
}

// Builds a page holding one whole packet. Its segment table has a single entry, the packet size,
// so a packet must stay below 255 bytes; an entry of 255 would mean that the packet goes on. The
// packets used here have at most 30.
std::string OggPage(int headerType, std::int64_t granule, const std::string& packet) {
    std::string page = "OggS";
    page.push_back('\0');
    page.push_back(static_cast<char>(headerType));
    // The cast turns a granule of -1 into eight 0xff bytes, Ogg's mark for a page on which no
    // packet ends.
    PutLe(page, static_cast<std::uint64_t>(granule), 8);
    PutLe(page, 0x1234, 4);  // serial
    PutLe(page, 0, 4);       // sequence
    PutLe(page, 0, 4);       // checksum (not read)
    page.push_back('\1');
    page.push_back(static_cast<char>(packet.size()));
    return page + packet;
}

// Only the pages a length reader looks at: the identification header and a last page.
std::string Ogg(const std::string& idPacket, std::int64_t lastGranule) {
    // Flag 2 opens the stream and 4 closes it. The length has to come from the closing page: 44100
    // at 22050 Hz is 2 s. The middle page's -1 is not a position and must not be taken for one.
    return OggPage(2, 0, idPacket) + OggPage(0, -1, "x") + OggPage(4, lastGranule, "y");
}

std::string VorbisId(int rate) {
    std::string p("\x01vorbis", 7);
    PutLe(p, 0, 4);
    p.push_back('\1');
    PutLe(p, static_cast<std::uint64_t>(rate), 4);
    // Covers the three 4-byte bitrate fields in one go, all left at zero.
    PutLe(p, 0, 12);
    p += "\xb8\x01";
    return p;
}

// Opus granules count at 48 kHz and include the preSkip samples a decoder drops, so a length
// reader has to subtract them: (48312 - 312) / 48000 = 1 s.
std::string OpusId(int preSkip) {
    std::string p = "OpusHead";
    p.push_back('\1');
    p.push_back('\2');
    PutLe(p, static_cast<std::uint64_t>(preSkip), 2);
    // The input rate is only informative in Opus. Dividing by it instead of 48000 would turn the 1
    // s case into about 1.09 s.
    PutLe(p, 44100, 4);
    PutLe(p, 0, 3);
    return p;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name keeps folders apart even when a later fixture object gets the same
        // address.
        m_Root = fs::temp_directory_path() /
                 ("audio_test_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_Root / "Audio");
        Write("Audio/click.wav", Wav(8000, 4000));              // 0.5 s
        Write("Audio/theme.ogg", Ogg(VorbisId(22050), 44100));  // 2 s
        Write("Audio/coin.wav", Wav(8000, 800));                // 0.1 s
        engine::ResetStatics();
        Audio::SetResourceRoot(m_Root);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to read
        // recorded calls without the null backend.
        ASSERT_EQ(Audio::Init(AudioBackendKind::Null), AudioBackendKind::Null);
    }
    void TearDown() override {
        engine::ResetStatics();
        fs::remove_all(m_Root);
    }
    // The parent folder must exist already, as ofstream creates none. The temporary stream closes
    // at the end of the statement, so the bytes are on file before a following LoadClip.
    void Write(const std::string& relative, const std::string& bytes) {
        std::ofstream(m_Root / relative, std::ios::binary) << bytes;
    }
    static const std::vector<AudioCall>& Calls() { return Audio::NullCalls(); }
    // Flattens the record to "action clip" strings for comparing order. Volume, mute and source
    // are dropped, so tests that care about those read Calls() directly.
    static std::vector<std::string> Actions() {
        std::vector<std::string> out;
        for (const auto& c : Calls()) out.push_back(c.action + " " + c.clip);
        return out;
    }

    fs::path m_Root;
};

using Lines = std::vector<std::string>;

TEST_F(AudioTest, ClipLengthsComeFromTheFileHeaders) {
    std::string oddList = "LIST";
    // The size field says 3 although 4 bytes follow, since RIFF chunks start on even offsets. A
    // reader that skips just 3 bytes lands on the pad byte and never finds "data".
    PutLe(oddList, 3, 4);
    oddList += "abc";
    oddList.push_back('\0');  // pad byte of an odd-sized chunk
    std::string truncated = Wav(8000, 8000);
    // The expected length follows the 8000 bytes present, 8000 / 16000 = 0.5, and not the size in
    // the header.
    truncated.resize(truncated.size() - 8000);  // the data chunk claims 1 s, the file holds 0.5 s

    struct Case {
        const char* file;
        std::string bytes;
        float length;  // < 0: no clip
    };
    const Case cases[] = {
        {"a.wav", Wav(44100, 22050), 0.5f},
        {"b.wav", Wav(8000, 2000, oddList), 0.25f},
        {"c.wav", truncated, 0.5f},
        {"d.ogg", Ogg(VorbisId(22050), 66150), 3.0f},
        {"e.ogg", Ogg(OpusId(312), 48000 + 312), 1.0f},
        {"f.wav", "RIFF....WAVEjunk", -1},
        {"g.ogg", "OggS but nothing after", -1},
        {"h.wav", "", -1},
    };
    for (const Case& c : cases) {
        Write(std::string("Audio/") + c.file, c.bytes);
        // Clips are asked for without their extension. Each case has its own letter, because a
        // repeated name could return the clip found earlier.
        const std::string name = fs::path(c.file).stem().string();
        const auto clip = Audio::LoadClip(name);
        if (c.length < 0) {
            EXPECT_EQ(clip, nullptr) << c.file;
            // A null clip has nothing more to check, and the lines below dereference it.
            continue;
        }
        ASSERT_NE(clip, nullptr) << c.file;
        EXPECT_EQ(clip->Name(), name);
        EXPECT_NEAR(clip->Length(), c.length, 1e-4) << c.file;
    }
    EXPECT_EQ(Audio::LoadClip("click"), Audio::LoadClip("click")) << "clips are looked up once";
}

TEST_F(AudioTest, MissingOrUnsafeClipNamesGiveNoClipAndLogOnce) {
    Write("secret.wav", Wav(8000, 100));  // outside the Audio folder
    std::vector<std::string> lines;
    engine::Log::SetSink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    // Besides a name with no file, these climb out of the folder, start at the root, use a
    // backslash or contain a dot segment. secret.wav really exists, so "../secret" must be refused
    // rather than merely not found, and "./click" is refused although click.wav is there.
    const char* names[] = {"nope", "../secret", "/etc/passwd", "a\\b", "", "x/../../secret", "./click"};
    for (const char* name : names) {
        // Cleared for each name, so the count of 1 belongs to this name and the second load must
        // add nothing.
        lines.clear();
        EXPECT_EQ(Audio::LoadClip(name), nullptr) << name;
        EXPECT_EQ(lines.size(), 1u) << name;
        EXPECT_EQ(Audio::LoadClip(name), nullptr) << name;
        EXPECT_EQ(lines.size(), 1u) << "logged once: " << name;
    }

    AudioSource source;
    source.SetClip(Audio::LoadClip("nope"));
    source.Play();
    source.PlayOneShot(nullptr, 1.0f);
    source.PlayDelayed(0.1f);
    // Goes well past the 0.1 s delay, so a play scheduled without a clip would show up by now.
    Audio::Update(1.0f);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(AudioTest, PlayRecordsTheSettingsAndEndsAfterTheClip) {
    AudioSource source;
    source.SetClip(Audio::LoadClip("click"));
    source.SetVolume(0.5f);
    source.SetMute(true);
    source.Play();
    ASSERT_EQ(Calls().size(), 1u);
    // Refers into the live list, which may move its elements when it grows, so it is read only
    // before the next Play.
    const AudioCall& play = Calls()[0];
    EXPECT_EQ(play.action, "play");
    EXPECT_EQ(play.clip, "click");
    EXPECT_EQ(play.source, source.Id());
    EXPECT_FLOAT_EQ(play.volume, 0.5f);
    // Mute is recorded beside the volume, which stays 0.5 instead of dropping to zero.
    EXPECT_TRUE(play.mute);
    EXPECT_FALSE(play.loop);
    EXPECT_FALSE(play.music);

    Audio::Update(0.3f);
    EXPECT_TRUE(source.IsPlaying());
    // 0.6 s in total, past the 0.5 s clip.
    Audio::Update(0.3f);
    EXPECT_FALSE(source.IsPlaying());

    source.Play();
    source.Play();  // restarts: the first sound stops
    // The first play ran out by itself and left no "stop"; the one listed is the second play being
    // cut before the third begins.
    EXPECT_EQ(Actions(), (Lines{"play click", "play click", "stop click", "play click"}));
}

TEST_F(AudioTest, LoopingSoundPlaysUntilStopped) {
    AudioSource source;
    source.SetClip(Audio::LoadClip("click"));
    source.SetLoop(true);
    source.Play();
    EXPECT_TRUE(Calls().back().loop);
    Audio::Update(10.0f);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Actions(), (Lines{"play click", "stop click"}));
}

TEST_F(AudioTest, VolumeAndMuteReachSoundsAlreadyPlaying) {
    AudioSource source;
    source.SetVolume(0.8f);
    source.SetClip(Audio::LoadClip("click"));
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(Audio::LoadClip("coin"), 0.5f);
    source.SetVolume(0.4f);
    source.SetMute(true);
    source.SetVolume(7.0f);  // clamped to 1

    struct Expected {
        const char* action;
        const char* clip;
        float volume;
        bool mute;
    };
    // A one-shot's volume is the source volume times its own scale, and the scale is kept for
    // later changes: 0.8 * 0.5 = 0.4, then 0.4 * 0.5 = 0.2, then 1 * 0.5 = 0.5 after the clamp.
    // Each setter sends one "volume" call per playing sound, and a mute change uses that same
    // action with the volume unchanged.
    const Expected expected[] = {
        {"play", "click", 0.8f, false},  {"one_shot", "coin", 0.4f, false}, {"volume", "click", 0.4f, false},
        {"volume", "coin", 0.2f, false}, {"volume", "click", 0.4f, true},   {"volume", "coin", 0.2f, true},
        {"volume", "click", 1.0f, true}, {"volume", "coin", 0.5f, true},
    };
    // Fatal on a mismatch, since the loop indexes Calls() by the expected size.
    ASSERT_EQ(Calls().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Calls()[i].action, expected[i].action);
        EXPECT_EQ(Calls()[i].clip, expected[i].clip);
        EXPECT_FLOAT_EQ(Calls()[i].volume, expected[i].volume);
        EXPECT_EQ(Calls()[i].mute, expected[i].mute);
    }

    AudioSource idle;
    idle.SetVolume(0.1f);
    idle.SetMute(true);
    EXPECT_EQ(Calls().size(), std::size(expected)) << "a silent source asks nothing of the backend";
}

TEST_F(AudioTest, OneShotsOverlapAndStopEndsThem) {
    AudioSource source;
    const auto coin = Audio::LoadClip("coin");
    source.PlayOneShot(coin, 1.0f);
    source.PlayOneShot(coin, 1.0f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(Actions(), (Lines{"one_shot coin", "one_shot coin"}));
    Audio::Update(0.2f);
    EXPECT_FALSE(source.IsPlaying());

    source.PlayOneShot(coin, 1.0f);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Actions().back(), "stop coin");
}

TEST_F(AudioTest, DelayedPlayStartsOnceTheDelayHasPassed) {
    AudioSource source;
    source.SetClip(Audio::LoadClip("click"));
    source.PlayDelayed(1.0f);
    EXPECT_TRUE(source.IsPlaying()) << "a scheduled play counts as playing";
    Audio::Update(0.5f);
    EXPECT_TRUE(Calls().empty());
    // 1.1 s have passed now, beyond the 1 s delay.
    Audio::Update(0.6f);
    EXPECT_EQ(Actions(), (Lines{"play click"}));

    Audio::ClearNullCalls();
    AudioSource cancelled;
    cancelled.SetClip(Audio::LoadClip("click"));
    cancelled.PlayDelayed(1.0f);
    cancelled.Stop();
    Audio::Update(2.0f);
    EXPECT_FALSE(cancelled.IsPlaying());
    // Matched by source id, because the earlier source is still alive and shares this list.
    for (const auto& call : Calls()) EXPECT_NE(call.source, cancelled.Id());
}

TEST_F(AudioTest, MusicSourcesShareOneStream) {
    AudioSource first(AudioSourceKind::Music);
    AudioSource second(AudioSourceKind::Music);
    AudioSource effect;
    first.SetClip(Audio::LoadClip("theme"));
    first.SetLoop(true);
    second.SetClip(Audio::LoadClip("click"));
    effect.SetClip(Audio::LoadClip("coin"));
    effect.SetLoop(true);
    first.Play();
    effect.Play();
    EXPECT_TRUE(Calls()[0].music);
    EXPECT_FALSE(Calls()[1].music);
    // Starting the second music source stops the first before its own play is recorded. The
    // looping effect is no music source and carries on.
    second.Play();
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_EQ(Actions(), (Lines{"play theme", "play coin", "stop theme", "play click"}));
}

TEST_F(AudioTest, ShutdownAndDestructionEndEverySound) {
    {
        AudioSource source;
        source.SetClip(Audio::LoadClip("click"));
        source.SetLoop(true);
        source.Play();
    }
    // The stop comes from the destructor, as the block never calls Stop.
    EXPECT_EQ(Actions(), (Lines{"play click", "stop click"}));

    AudioSource kept;
    kept.SetClip(Audio::LoadClip("click"));
    kept.SetLoop(true);
    kept.Play();
    kept.PlayOneShot(Audio::LoadClip("coin"));
    Audio::Shutdown();
    EXPECT_EQ(Audio::Backend(), AudioBackendKind::None);
    EXPECT_FALSE(kept.IsPlaying());
    // Stop has to work with no backend and leave it that way, unlike Play, which picks one when
    // needed.
    kept.Stop();
    EXPECT_EQ(Audio::Backend(), AudioBackendKind::None) << "stopping never starts a backend";
}

TEST_F(AudioTest, FirstPlayWithoutInitChoosesNullUnderTheDummyDriver) {
    // Removes the backend SetUp chose; otherwise Play would simply use it and the choice would go
    // untested.
    Audio::Shutdown();
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because setenv may invalidate the pointer from getenv. After that, old only
    // tells whether the variable was set, so it can be restored or removed.
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSource source;
    source.SetClip(Audio::LoadClip("click"));
    source.Play();
    EXPECT_EQ(Audio::Backend(), AudioBackendKind::Null);
    EXPECT_EQ(Actions(), (Lines{"play click"}));
    if (old) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

// The SDL2_mixer backend on SDL's dummy device, which mixes in real time without sound.
class MixerAudioTest : public AudioTest {
protected:
    // The base SetUp supplies the files and resource root, then its null backend is shut down. The
    // driver variable must be set before Init, when SDL picks its driver.
    void SetUp() override {
        AudioTest::SetUp();
        Audio::Shutdown();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (Audio::Init(AudioBackendKind::Mixer) != AudioBackendKind::Mixer) {
            GTEST_SKIP() << "SDL2_mixer cannot open the dummy device here";
        }
        Write("Audio/blip.wav", Wav(22050, 1100));  // 0.05 s
    }

    // Drains the main-thread queue the way frames do until done() holds; bounded to about 5 s.
    template <class F>
    static bool DrainUntil(F done) {
        for (int i = 0; i < 1000; ++i) {
            // Drained before the check, so an end already queued is seen without a sleep.
            engine::MainThread::Drain();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Lets time pass with no condition, for tests that something does not happen: 40 frames are at
    // least 200 ms, four times the length of blip.
    static void DrainFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::MainThread::Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(MixerAudioTest, SoundEndsThroughTheMainThreadQueue) {
    AudioSource source;
    source.SetClip(Audio::LoadClip("blip"));
    source.Play();
    ASSERT_TRUE(source.IsPlaying());
    // Nothing calls Audio::Update here; the end must arrive while the queue is drained.
    EXPECT_TRUE(DrainUntil([&] { return !source.IsPlaying(); }));
    EXPECT_TRUE(Audio::NullCalls().empty());
}

TEST_F(MixerAudioTest, ReplayAfterStopIsNotEndedByTheStoppedSound) {
    AudioSource source;
    source.SetClip(Audio::LoadClip("blip"));
    // A looping sound has no end of its own, so if it is no longer playing later, the stopped
    // sound's report was wrongly applied to it.
    source.SetLoop(true);
    source.Play();
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    source.Play();  // most likely on the channel just freed, whose end report is still queued
    DrainFrames(40);
    EXPECT_TRUE(source.IsPlaying());

    AudioSource musicA(AudioSourceKind::Music);
    AudioSource musicB(AudioSourceKind::Music);
    musicA.SetClip(Audio::LoadClip("blip"));
    musicA.SetLoop(true);
    musicB.SetClip(Audio::LoadClip("blip"));
    musicB.SetLoop(true);
    musicA.Play();
    // The same check for the music stream: replacing musicA must not let its end finish musicB.
    musicB.Play();
    EXPECT_FALSE(musicA.IsPlaying());
    DrainFrames(40);
    EXPECT_TRUE(musicB.IsPlaying());
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    musicB.Stop();
    EXPECT_FALSE(source.IsPlaying() || musicB.IsPlaying());
}

}  // namespace

namespace {

// The probe that decides, without opening a device, whether there is a sound output to open.
TEST(SoundOutputProbe, FindsAServerOrAPlaybackDeviceAndNothingElse) {
    const fs::path root = fs::temp_directory_path() / ("farm_sound_probe_" + std::to_string(::getpid()));
    // Clears anything left by an earlier process that had the same id.
    fs::remove_all(root);
    const fs::path dev = root / "snd";
    const fs::path runtime = root / "run";
    struct Case {
        const char* name;
        std::vector<std::string> devices;  // files in the device folder
        std::vector<std::string> sockets;  // files under XDG_RUNTIME_DIR
        const char* driver;                // SDL_AUDIODRIVER
        const char* pulseServer;           // PULSE_SERVER
        bool expected;
    };
    const std::vector<Case> cases = {
        {"nothing at all", {}, {}, nullptr, nullptr, false},
        {"only a control and a capture device",
         {"controlC0", "pcmC0D0c", "timer"},
         {},
         nullptr,
         nullptr,
         false},
        {"a playback device", {"controlC0", "pcmC0D0p"}, {}, nullptr, nullptr, true},
        {"a PulseAudio socket", {}, {"pulse/native"}, nullptr, nullptr, true},
        {"a PipeWire socket", {}, {"pipewire-0"}, nullptr, nullptr, true},
        {"a remote sound server", {}, {}, nullptr, "tcp:127.0.0.1", true},
        {"a driver chosen by name", {}, {}, "dummy", nullptr, true},
    };
    for (const Case& c : cases) {
        // Every case starts from empty folders, so a device or socket from the previous one cannot
        // decide the result.
        fs::remove_all(root);
        fs::create_directories(dev);
        fs::create_directories(runtime / "pulse");
        // Ordinary files stand in for devices and sockets, so the probe has to go by their names:
        // pcmC0D0p counts as playback, pcmC0D0c does not.
        for (const auto& name : c.devices) std::ofstream(dev / name).put('x');
        for (const auto& name : c.sockets) std::ofstream(runtime / name).put('x');
        engine::detail::SoundOutputPlaces places;
        places.deviceFolder = dev;
        // Must outlive the probe call, because the lambda hands out a pointer into this string.
        const std::string runtimeText = runtime.string();
        // Variables not listed read as unset, which keeps the environment of the machine running
        // the test out of the result.
        places.env = [&](const char* name) -> const char* {
            const std::string_view key(name);
            if (key == "SDL_AUDIODRIVER") return c.driver;
            if (key == "PULSE_SERVER") return c.pulseServer;
            if (key == "XDG_RUNTIME_DIR") return runtimeText.c_str();
            return nullptr;
        };
        EXPECT_EQ(engine::detail::HasSoundOutput(places), c.expected) << c.name;
    }
    // A device folder that does not exist is no output.
    engine::detail::SoundOutputPlaces missing;
    missing.deviceFolder = root / "absent";
    EXPECT_FALSE(engine::detail::HasSoundOutput(missing));
    fs::remove_all(root);
}

}  // namespace
