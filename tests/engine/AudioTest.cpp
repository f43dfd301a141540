/*
 * Exercises sound playback at two levels: AudioSource components in a scene whose headless backend
 * records play, stop and mute calls, and the SDL device itself on its dummy driver. The component
 * tests run frames and then read the recorded calls. The device tests write real WAV files into a
 * temporary content folder, load them by name and follow voices by the number Play returns. The
 * content path and the SDL driver variable belong to the whole process, so the fixtures save them
 * and put them back. The driver has to be chosen before the device opens.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Scene.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "tests/support/TempDataFolder.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::HeadlessAudio;
using engine::HeadlessBackend;
using engine::Scene;

// A content folder of its own with mono 16-bit WAV files of the given lengths.
class SoundFolder {
public:
    // Members initialise in declaration order, so the old content path is saved first and folder_
    // and root_ are ready before this body uses them.
    SoundFolder() : previous_(engine::Application::contentPath()) {
        std::filesystem::create_directories(root_ / "sounds");
        engine::Application::SetContentPath(root_);
    }
    // A destructor body runs before the members are destroyed, so the content path has left the
    // temporary folder by the time folder_ goes.
    ~SoundFolder() { engine::Application::SetContentPath(previous_); }
    // A copy would reset the content path when it died, while the other object still relied on it.
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    // Writes a 44-byte header and then the samples. The sample count is truncated: 0.75 s at 22050
    // Hz is 16537.5, so 16537 samples and 33074 data bytes, and the length read back is a hair
    // under 0.75. Tests therefore compare lengths with a tolerance.
    void Write(const std::string& name, float seconds, std::uint32_t rate = 22050) const {
        const auto samples = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
        std::ofstream out(root_ / "sounds" / (name + ".wav"), std::ios::binary);
        // Both helpers write the number's bytes in host order, which is what WAV expects on a
        // little-endian machine.
        auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        // The RIFF size leaves out the 8 bytes up to and including itself: 4 for WAVE, 24 for the
        // fmt chunk and 8 for the data chunk's header make 36, plus 2 bytes a sample.
        u32(36 + samples * 2);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(rate);
        // Bytes per second for one channel of 2-byte samples, 44100 at the default rate. The next
        // two fields are bytes per frame and bits per sample, and must agree with it.
        u32(rate * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(samples * 2);
        for (std::uint32_t i = 0; i < samples; ++i) {
            // The ramp runs from 0 to 49 * 300 = 14700 and starts again, so it stays within a
            // signed 16-bit sample.
            u16(static_cast<std::uint16_t>((i % 50) * 300));  // a quiet saw
        }
    }

private:
    std::filesystem::path previous_;
    const testsupport::TempDataFolder folder_{"audio", testsupport::TempDataFolder::Stores::Closed};
    // Bound to folder_'s path, so it must be declared after folder_.
    const std::filesystem::path& root_ = folder_.path();
};

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : scene(&backend) {}

    AudioSource* MakeSource(float clipLength = 0.5F) {
        auto* source = scene.CreateGameObject("AudioManager")->AddComponent<AudioSource>();
        // The clip is made from a name and a length alone, so these tests need no sound file.
        source->clip = std::make_shared<AudioClip>("BlockBreak", clipLength);
        return source;
    }
    HeadlessAudio& audio() { return backend.audio(); }

    // Declared before the scene because the scene is given its address: it is built first and
    // destroyed last.
    HeadlessBackend backend;
    Scene scene;
};

TEST_F(AudioSourceTest, PlayRecordsTheSourceSettingsAndRestartsItsVoice) {
    AudioSource* source = MakeSource();
    source->volume = 0.4F;
    source->pitch = 1.5F;
    source->priority = 10;
    source->loop = true;
    source->Play();
    ASSERT_EQ(audio().calls().size(), 1U);
    // Kept as a copy, so it can still be compared after later calls have been added to the record.
    const HeadlessAudio::Call play = audio().calls()[0];
    EXPECT_EQ(play.what, "play");
    EXPECT_EQ(play.clip, "BlockBreak");
    EXPECT_FLOAT_EQ(play.params.volume, 0.4F);
    EXPECT_FLOAT_EQ(play.params.pitch, 1.5F);
    EXPECT_EQ(play.params.priority, 10);
    EXPECT_TRUE(play.params.loop);
    EXPECT_FALSE(play.params.mute);

    source->Play();  // the same voice starts over, it does not double up
    EXPECT_EQ(audio().CountCalls("stop"), 1);
    // The record now reads play, stop, play. Index 1 is the stop, and it names the voice the first
    // Play started.
    EXPECT_EQ(audio().calls()[1].voice, play.voice);
    EXPECT_EQ(audio().PlayingCount(), 1);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndStopEndsThemAll) {
    AudioSource* source = MakeSource();
    source->volume = 0.5F;
    source->loop = true;
    source->Play();
    source->PlayOneShot(source->clip, 0.5F);
    source->PlayOneShot(source->clip);
    EXPECT_EQ(audio().CountCalls("play", "BlockBreak"), 3);
    EXPECT_EQ(audio().PlayingCount(), 3);
    // Index 1 is the first one-shot: the source's volume 0.5 times the call's own 0.5 gives 0.25.
    EXPECT_FLOAT_EQ(audio().calls()[1].params.volume, 0.25F);
    // The source loops, but its one-shots do not take that over, or they would never end by
    // themselves.
    EXPECT_FALSE(audio().calls()[1].params.loop);

    source->Stop();
    // One stop for the looping voice and one for each of the two one-shots.
    EXPECT_EQ(audio().CountCalls("stop"), 3);
    EXPECT_EQ(audio().PlayingCount(), 0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotPlaysForItsLengthOfRealTime) {
    AudioSource* source = MakeSource(0.25F);
    scene.time().timeScale = 0.0;  // a paused game still hears its sounds end
    source->PlayOneShot(source->clip);
    scene.RunFrames(14);  // 0.233 s
    EXPECT_TRUE(source->isPlaying());
    // 16 frames make 0.267 s, just past the clip's 0.25 s. With timeScale at 0, only unscaled time
    // can have ended it.
    scene.RunFrames(2);
    EXPECT_FALSE(source->isPlaying());

    source->pitch = 2.0F;  // twice as fast, half as long
    source->PlayOneShot(source->clip);
    // At double pitch the clip lasts 0.125 s, and 8 frames cover 0.133 s. At normal pitch it would
    // still be playing here.
    scene.RunFrames(8);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, MuteReachesPlayingVoicesAndLaterPlays) {
    AudioSource* source = MakeSource();
    source->loop = true;
    source->Play();
    source->SetMute(true);
    EXPECT_TRUE(source->mute());
    ASSERT_EQ(audio().CountCalls("mute", "BlockBreak"), 1);
    EXPECT_TRUE(audio().calls().back().params.mute);

    source->PlayOneShot(source->clip);
    // The one-shot starts with mute already set in its play call, so no separate mute call is
    // recorded for it.
    EXPECT_TRUE(audio().calls().back().params.mute);
    source->SetMute(false);
    // One call from muting the loop, then two from unmuting the loop and the one-shot.
    EXPECT_EQ(audio().CountCalls("mute"), 3);  // the loop and the one-shot
    EXPECT_FALSE(audio().calls().back().params.mute);
}

TEST_F(AudioSourceTest, DestroyedSourceFallsSilent) {
    AudioSource* source = MakeSource();
    source->loop = true;
    source->Play();
    scene.Destroy(&source->gameObject());
    // A looping voice does not run out, so the silence after this frame has to come from the
    // destruction.
    scene.Frame();
    EXPECT_EQ(audio().PlayingCount(), 0);
}

TEST_F(AudioSourceTest, MissingClipPlaysNothing) {
    AudioSource* source = MakeSource();
    source->clip = nullptr;
    source->Play();
    source->PlayOneShot(nullptr);
    // Neither call reaches the backend, so not even a stop is recorded.
    EXPECT_TRUE(audio().calls().empty());
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioWithoutBackendTest, EveryCallIsSilent) {
    Scene scene;
    // With no backend the clip still comes back non-null and carries its name, so game code can
    // hold and play it as usual.
    std::shared_ptr<AudioClip> clip = AudioClip::Load("Countdown");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Countdown");

    auto* source = scene.CreateGameObject("AudioManager")->AddComponent<AudioSource>();
    source->clip = clip;
    source->loop = true;
    source->Play();
    source->PlayOneShot(clip);
    source->SetMute(true);
    EXPECT_FALSE(source->isPlaying());
    source->Stop();
    scene.Frame();
}

TEST(AudioClipLoadTest, LoadsByNameThroughTheBackendAndRefusesMissingFiles) {
    SoundFolder folder;
    folder.Write("Clap1", 0.75F);
    HeadlessBackend backend;
    Scene scene(&backend);

    std::shared_ptr<AudioClip> clip = AudioClip::Load("Clap1");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Clap1");
    EXPECT_NEAR(clip->length(), 0.75F, 1e-3F);

    ::testing::internal::CaptureStderr();
    // A missing file gives null rather than an empty clip, and the message names the sound. The
    // capture has to start before the load to catch it.
    EXPECT_EQ(AudioClip::Load("NoSuchSound"), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("NoSuchSound"), std::string::npos);
}

// SDL_mixer on SDL's dummy driver: opens without a sound card and mixes in real time.
class SdlAudioTest : public ::testing::Test {
protected:
    // Call it once per test, before the device opens. A second call would save the first override
    // as the value to restore.
    void UseDriver(const char* driver) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        // Copied into a string before setenv, which may invalidate the pointer getenv returned. An
        // unset variable is kept as nullopt, so that it can be unset again and not left empty.
        previousDriver_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("SDL_AUDIODRIVER", driver, 1);
    }
    // Runs after the test body, when the body's local SdlAudio is already destroyed, so the device
    // never sees the driver change under it.
    void TearDown() override {
        if (previousDriver_) {
            ::setenv("SDL_AUDIODRIVER", previousDriver_->c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
    }

    SoundFolder folder;
    std::optional<std::string> previousDriver_;
};

TEST_F(SdlAudioTest, PlaysStopsAndMeasuresClips) {
    UseDriver("dummy");
    folder.Write("Ready", 1.5F);
    engine::SdlAudio audio;
    ASSERT_TRUE(audio.Open());

    std::shared_ptr<AudioClip> clip = audio.LoadClip("Ready");
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), 1.5F, 0.01F);
    EXPECT_EQ(audio.LoadClip("Ready"), clip);  // decoded once

    engine::VoiceParams loop;
    loop.loop = true;
    const int first = audio.Play(*clip, loop);
    engine::VoiceParams fast;
    // At pitch 2 the 1.5 s clip lasts about 0.75 s of real time, which leaves it still playing
    // when the first voice is stopped below.
    fast.pitch = 2.0F;
    fast.volume = 0.3F;
    const int second = audio.Play(*clip, fast);  // overlaps, resampled
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_TRUE(audio.IsPlaying(first));
    EXPECT_TRUE(audio.IsPlaying(second));
    audio.SetMute(first, true);
    audio.SetVolume(second, 0.8F);

    audio.Stop(first);
    // The voice was looping, so only the Stop can have ended it.
    EXPECT_FALSE(audio.IsPlaying(first));
    EXPECT_TRUE(audio.IsPlaying(second));
    audio.Stop(first);  // stopping twice is harmless
    // -1 is what Play returns when it gets no voice, so asking about it has to be allowed.
    EXPECT_FALSE(audio.IsPlaying(-1));
    EXPECT_EQ(audio.LoadClip("Missing"), nullptr);
}

TEST_F(SdlAudioTest, AClipHeldBeforeTheDeviceOpensKeepsItsLengthAndPlaysWhenAsked) {
    UseDriver("dummy");
    folder.Write("Ready", 1.5F);
    engine::SdlAudio audio;
    // Loading neither needs the device nor opens it, yet the length is already known.
    std::shared_ptr<AudioClip> early = audio.LoadClip("Ready");
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(audio.isOpen());
    EXPECT_NEAR(early->length(), 1.5F, 0.01F);
    EXPECT_EQ(audio.LoadClip("Missing"), nullptr);

    const int voice = audio.Play(*early, {});  // a sound before the device opened opens it
    EXPECT_TRUE(audio.isOpen());
    EXPECT_GE(voice, 0);
    EXPECT_TRUE(audio.IsPlaying(voice));
    EXPECT_EQ(audio.LoadClip("Ready"), early) << "the clip the game holds is the one that plays";
}

TEST_F(SdlAudioTest, BusyVoicesGiveWayToSoundsAtLeastAsImportant) {
    UseDriver("dummy");
    folder.Write("Countdown", 2.0F);
    engine::SdlAudio audio;
    ASSERT_TRUE(audio.Open());
    std::shared_ptr<AudioClip> clip = audio.LoadClip("Countdown");
    ASSERT_NE(clip, nullptr);

    engine::VoiceParams params;
    // Looping keeps each voice busy for the whole test, so a new sound can get in only by taking
    // one over.
    params.loop = true;
    std::vector<int> voices;
    for (int i = 0; i < engine::SdlAudio::kVoiceCount; ++i) {
        // A lower number means more important, so voice 5 at 200 is the first to go.
        params.priority = i == 5 ? 200 : 100;  // one voice matters less than the rest
        voices.push_back(audio.Play(*clip, params));
        ASSERT_GE(voices.back(), 0);
    }
    params.priority = 150;
    // 150 outranks only the 200, so it takes that voice. The rest stay at 100.
    const int middling = audio.Play(*clip, params);
    ASSERT_GE(middling, 0);
    EXPECT_FALSE(audio.IsPlaying(voices[5]));  // the least important one gave way
    EXPECT_TRUE(audio.IsPlaying(middling));

    params.priority = 160;  // every busy voice outranks it
    // The busy voices are now at 100 and one at 150. 160 is less important than all of them, so
    // the sound is dropped.
    EXPECT_EQ(audio.Play(*clip, params), -1);

    params.priority = 100;
    // Now the 150 is the least important voice, and it gives way to this 100.
    ASSERT_GE(audio.Play(*clip, params), 0);
    EXPECT_FALSE(audio.IsPlaying(middling));
    ASSERT_GE(audio.Play(*clip, params), 0);  // all equal now: the oldest goes
    // An equal priority is enough to take a voice over. Among equals age decides, so voices[0]
    // goes and voices[1] plays on.
    EXPECT_FALSE(audio.IsPlaying(voices[0]));
    EXPECT_TRUE(audio.IsPlaying(voices[1]));
}

TEST_F(SdlAudioTest, CarriesOnSilentlyWhenAudioCannotOpen) {
    UseDriver("no-such-driver");
    folder.Write("Gameover", 0.2F);
    engine::SdlAudio audio;
    EXPECT_FALSE(audio.Open());
    std::shared_ptr<AudioClip> clip = audio.LoadClip("Gameover");
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), 0.2F, 0.01F) << "measured from its file all the same";
    // A device that will not open looks to the caller like a full one: -1 and no voice.
    EXPECT_EQ(audio.Play(*clip, {}), -1);
    EXPECT_FALSE(audio.IsPlaying(1));
    // Voice numbers that were never handed out are accepted and change nothing.
    audio.Stop(1);
    audio.SetMute(1, true);
    EXPECT_EQ(audio.LoadClip("Missing"), nullptr);
}

}  // namespace
