/*
 * Checks how the audio manager turns its list of entries into audio sources and how play, stop and
 * mute requests reach the back end. Each entry becomes an AudioSource component, found again by
 * sound name through audioSourceDic. The headless audio records every call, so the tests count
 * calls by kind and clip and look at the voices still playing. The sound and music switches live
 * in the stored preferences, which is why the fixture gives each test a data folder of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/audio/AudioManager.h"
#include "game/storage/PreferenceManager.h"
#include "tests/support/TempDataFolder.h"

namespace game {
namespace {

// Builds one entry with its own clip object; the pitch keeps its default unless the test sets it
// afterwards.
AudioCollection Sound(SoundName name, const std::string& clip, float volume = 0.5F, int prority = 128) {
    AudioCollection entry;
    entry.soundName = name;
    entry.audioClip = std::make_shared<engine::AudioClip>(clip, 0.5F);
    entry.volume = volume;
    entry.prority = prority;
    return entry;
}

class AudioManagerTest : public ::testing::Test {
protected:
    // The scene takes the address of the backend, so backend must stay declared above scene;
    // members are built in that order and destroyed in reverse.
    AudioManagerTest() : scene(&backend) {}

    // Builds the manager the way the scene does: entries set inside the build, sources made
    // when it closes.
    AudioManager* MakeManager(std::vector<AudioCollection> entries) {
        // The scope ends as the function returns, after the entries were assigned. Without it the
        // manager could be enabled while its list is still empty and would make no sources.
        engine::Scene::BuildScope build(scene);
        auto* manager = scene.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
        manager->audioCollections = std::move(entries);
        return manager;
    }
    engine::HeadlessAudio& audio() { return backend.audio(); }

    testsupport::TempDataFolder store{"prefs"};
    engine::HeadlessBackend backend;
    engine::Scene scene;
};

// Counts the components on the manager's object and not the dictionary, so sources that no name
// points to any more are included.
int SourceCount(const AudioManager& manager) {
    int count = 0;
    for (const auto& component : manager.gameObject().components()) {
        count += dynamic_cast<engine::AudioSource*>(component.get()) != nullptr ? 1 : 0;
    }
    return count;
}

TEST_F(AudioManagerTest, EnablingMakesOneSourcePerEntryWithItsSettings) {
    AudioCollection clap = Sound(SoundName::Clap1, "Clap1", 0.7F, 64);
    clap.pitch = 1.25F;
    AudioManager* manager = MakeManager({Sound(SoundName::Ready, "Ready"), clap});
    EXPECT_EQ(SourceCount(*manager), 2);
    ASSERT_EQ(manager->audioSourceDic.size(), 2U);
    // Kept as a plain pointer to compare with after the object is switched off and on again.
    const engine::AudioSource* source = manager->audioSourceDic.at(SoundName::Clap1);
    EXPECT_EQ(source->clip, clap.audioClip);
    EXPECT_FLOAT_EQ(source->volume, 0.7F);
    EXPECT_FLOAT_EQ(source->pitch, 1.25F);
    EXPECT_EQ(source->priority, 64);

    manager->gameObject().SetActive(false);
    manager->gameObject().SetActive(true);  // a second set; the names now reach the new one
    // Enabling again adds sources without removing the old ones: 2 entries give 2 sources, then 2
    // + 2 = 4, while the dictionary keeps one source per name.
    EXPECT_EQ(SourceCount(*manager), 4);
    EXPECT_NE(manager->audioSourceDic.at(SoundName::Clap1), source);
}

TEST_F(AudioManagerTest, OneShotsPlayTheSourceClipAndOverlap) {
    AudioManager* manager = MakeManager({Sound(SoundName::BlockBreak, "BlockBreak", 0.6F, 96)});
    manager->PlayOnShot(SoundName::BlockBreak);
    manager->PlayOnShot(SoundName::BlockBreak);
    // The second one-shot neither restarts nor replaces the first: two play calls leave two voices
    // sounding.
    ASSERT_EQ(audio().CountCalls("play", "BlockBreak"), 2);
    EXPECT_EQ(audio().PlayingCount(), 2);
    const engine::VoiceParams& params = audio().calls().front().params;
    EXPECT_FLOAT_EQ(params.volume, 0.6F);
    EXPECT_EQ(params.priority, 96);
    EXPECT_FALSE(params.loop);
}

TEST_F(AudioManagerTest, TheLaterOfTwoEntriesWithOneNamePlays) {
    // Both entries share a key in the dictionary, and the later one overwrites the earlier, so the
    // order of the list matters.
    AudioManager* manager = MakeManager({Sound(SoundName::Key, "KeyOld"), Sound(SoundName::Key, "KeyNew")});
    manager->PlayOnShot(SoundName::Key);
    EXPECT_EQ(audio().CountCalls("play", "KeyNew"), 1);
    EXPECT_EQ(audio().CountCalls("play", "KeyOld"), 0);
}

TEST_F(AudioManagerTest, WithSoundOffOnlyStopStillWorks) {
    AudioManager* manager = MakeManager({Sound(SoundName::Countdown, "Countdown")});
    manager->Play(SoundName::Countdown, false);
    ASSERT_EQ(audio().PlayingCount(), 1);
    // Switched off after the sound has started, so the checks below can tell blocking new requests
    // from ending a running one.
    PreferenceManager::SetIsSoundOn(false);

    manager->PlayOnShot(SoundName::Countdown);
    manager->Mute(SoundName::Countdown, true);
    EXPECT_EQ(audio().CountCalls("play"), 1);
    EXPECT_EQ(audio().CountCalls("mute"), 0);
    EXPECT_FALSE(manager->audioSourceDic.at(SoundName::Countdown)->mute());
    EXPECT_EQ(audio().PlayingCount(), 1);  // switching sound off never cuts a sound short

    // Stop ignores the sound setting; otherwise a countdown running when the player switches sound
    // off could not be ended.
    manager->Stop(SoundName::Countdown);
    EXPECT_EQ(audio().CountCalls("stop", "Countdown"), 1);
    EXPECT_EQ(audio().PlayingCount(), 0);
}

TEST_F(AudioManagerTest, MuteReachesThePlayingSound) {
    AudioManager* manager = MakeManager({Sound(SoundName::Countdown, "Countdown")});
    manager->Play(SoundName::Countdown, false);
    manager->Mute(SoundName::Countdown, true);
    EXPECT_EQ(audio().CountCalls("mute", "Countdown"), 1);
    EXPECT_TRUE(manager->audioSourceDic.at(SoundName::Countdown)->mute());
}

TEST_F(AudioManagerTest, LoopsStartOnceAndFollowTheirOwnSetting) {
    AudioManager* manager = MakeManager({Sound(SoundName::AdBreak, "AdBreak")});
    manager->Play(SoundName::AdBreak, true);
    manager->Play(SoundName::AdBreak, true);  // already playing
    ASSERT_EQ(audio().CountCalls("play", "AdBreak"), 1);
    EXPECT_TRUE(audio().calls().front().params.loop);
    // Stopped first because a loop that is already playing is not started again; a second play
    // would then be refused for that reason and not for the music setting.
    manager->Stop(SoundName::AdBreak);

    PreferenceManager::SetIsMusicOn(false);
    manager->Play(SoundName::AdBreak, true);
    // The count is cumulative: 1 from the first loop, still 1 with music off, 2 after the plain
    // play, still 2 with sound off, and 3 once the loop follows the music setting again.
    EXPECT_EQ(audio().CountCalls("play"), 1);
    manager->Play(SoundName::AdBreak, false);  // not background: the sound setting decides
    EXPECT_EQ(audio().CountCalls("play"), 2);

    PreferenceManager::SetIsMusicOn(true);
    PreferenceManager::SetIsSoundOn(false);
    manager->Stop(SoundName::AdBreak);
    manager->Play(SoundName::AdBreak, false);
    EXPECT_EQ(audio().CountCalls("play"), 2);
    manager->Play(SoundName::AdBreak, true);
    EXPECT_EQ(audio().CountCalls("play"), 3);
}

TEST_F(AudioManagerTest, ASoundWithoutAnEntryIsSilentlySkipped) {
    AudioManager* manager = MakeManager({Sound(SoundName::Ready, "Ready")});
    manager->Play(SoundName::Gameover, false);
    manager->PlayOnShot(SoundName::Gameover);
    manager->Mute(SoundName::Gameover, true);
    manager->Stop(SoundName::Gameover);
    // A value outside the enumeration takes the same path as a sound without an entry: no call is
    // made and nothing is thrown.
    manager->PlayOnShot(static_cast<SoundName>(99));
    EXPECT_TRUE(audio().calls().empty());
}

TEST(SoundNameTest, NamesAreTheSoundFiles) {
    EXPECT_STREQ(SoundNameText(SoundName::Ready), "Ready");
    EXPECT_STREQ(SoundNameText(SoundName::Clap6), "Clap6");
    EXPECT_STREQ(SoundNameText(SoundName::MagicCellPopUp), "MagicCellPopUp");
    EXPECT_STREQ(SoundNameText(SoundName::GameoverRechance), "GameoverRechance");
    // The last sound has the number 17, so valid values run from 0 to 17; 18 and -1 on either side
    // give an empty text and not a null pointer.
    EXPECT_EQ(static_cast<int>(SoundName::GameoverRechance), 17);
    EXPECT_STREQ(SoundNameText(static_cast<SoundName>(18)), "");
    EXPECT_STREQ(SoundNameText(static_cast<SoundName>(-1)), "");
}

}  // namespace
}  // namespace game
