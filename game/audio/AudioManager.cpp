/*
 * Builds audio sources from the configured entries and plays them by sound name. OnEnable must run
 * before a name can be found. Playing and muting first consult the player's settings, then look
 * the source up through SourceOf; a sound without a usable source is passed over in silence.
 */
#include "game/audio/AudioManager.h"

#include "engine/GameObject.h"
#include "game/storage/PreferenceManager.h"

namespace game {

void AudioManager::OnEnable() {
    // Enabling again adds a fresh set; the map then points at the new sources.
    for (const AudioCollection& entry : audioCollections) {
        audioSourceDic[entry.soundName] = MakeSource(entry);
    }
}

engine::AudioSource* AudioManager::MakeSource(const AudioCollection& entry) {
    auto* source = gameObject().AddComponent<engine::AudioSource>();
    source->clip = entry.audioClip;
    source->volume = entry.volume;
    source->pitch = entry.pitch;
    source->priority = entry.prority;
    return source;
}

// Null for an unknown name and also for a source destroyed since it was mapped, so callers need
// only one test.
engine::AudioSource* AudioManager::SourceOf(SoundName soundName) const {
    const auto it = audioSourceDic.find(soundName);
    if (it == audioSourceDic.end() || it->second == nullptr || it->second->destroyed()) {
        return nullptr;
    }
    return it->second;
}

void AudioManager::Play(SoundName soundName, bool IsBackGround) {
    const bool allowed = IsBackGround ? PreferenceManager::IsMusicOn() : PreferenceManager::IsSoundOn();
    if (!allowed) {
        return;
    }
    engine::AudioSource* source = SourceOf(soundName);
    // A loop already running is left alone, so repeated calls do not start it afresh.
    if (source != nullptr && !source->isPlaying()) {
        source->loop = true;
        source->Play();
    }
}

void AudioManager::PlayOnShot(SoundName soundName) {
    if (!PreferenceManager::IsSoundOn()) {
        return;
    }
    if (engine::AudioSource* source = SourceOf(soundName); source != nullptr) {
        source->PlayOneShot(source->clip);  // at the source's own volume
    }
}

void AudioManager::Stop(SoundName soundName) {
    // No setting is checked, so a loop started earlier can still be ended after the player turns
    // sound off.
    if (engine::AudioSource* source = SourceOf(soundName); source != nullptr) {
        source->Stop();
    }
}

void AudioManager::Mute(SoundName soundName, bool status) {
    // With the sound setting off the source keeps its mute state, whichever status was asked for.
    if (!PreferenceManager::IsSoundOn()) {
        return;
    }
    if (engine::AudioSource* source = SourceOf(soundName); source != nullptr) {
        source->SetMute(status);
    }
}

}  // namespace game
