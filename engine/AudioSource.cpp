/*
 * Turns the source's settings into voices on the scene's audio device and remembers their ids, one
 * for Play and a list for PlayOneShot. The device is looked up afresh in each call. Volume, pitch,
 * priority and loop are handed over when a voice starts, so later edits to those fields wait for
 * the next start; SetMute alone reaches voices already playing.
 */
#include "engine/AudioSource.h"

#include <algorithm>

#include "engine/AudioDevice.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

namespace {
AudioDevice* DeviceOf(const Component& source) {
    Backend* backend = source.gameObject().scene().backend();
    return backend != nullptr ? &backend->Audio() : nullptr;
}
}  // namespace

void AudioSource::Play() {
    AudioDevice* device = DeviceOf(*this);
    if (device == nullptr || clip == nullptr) {
        return;
    }
    // Without this stop the old voice would play on with its id lost, out of reach of Stop and
    // SetMute.
    if (voice_ >= 0) {
        device->Stop(voice_);
    }
    voice_ = device->Play(*clip, VoiceParams{volume, pitch, priority, loop, mute_});
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale) {
    AudioDevice* device = DeviceOf(*this);
    if (device == nullptr || oneShotClip == nullptr) {
        return;
    }
    // Forget the one-shots that have finished, so a source played all game stays small.
    std::erase_if(oneShots_, [device](int voice) { return !device->IsPlaying(voice); });
    // The scale multiplies the source's volume: 0.5 and 0.5 play at 0.25. Loop is forced off
    // whatever the field says.
    const int voice = device->Play(*oneShotClip, VoiceParams{volume * volumeScale, pitch, priority, false, mute_});
    if (voice >= 0) {
        oneShots_.push_back(voice);
    }
}

void AudioSource::Stop() {
    AudioDevice* device = DeviceOf(*this);
    if (device != nullptr) {
        if (voice_ >= 0) {
            device->Stop(voice_);
        }
        for (int voice : oneShots_) {
            device->Stop(voice);
        }
    }
    voice_ = -1;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    const AudioDevice* device = DeviceOf(*this);
    if (device == nullptr) {
        return false;
    }
    return (voice_ >= 0 && device->IsPlaying(voice_)) ||
           std::any_of(oneShots_.begin(), oneShots_.end(), [device](int voice) { return device->IsPlaying(voice); });
}

void AudioSource::SetMute(bool value) {
    // Stored before the device check, so voices started later begin with this setting.
    mute_ = value;
    AudioDevice* device = DeviceOf(*this);
    if (device == nullptr) {
        return;
    }
    if (voice_ >= 0 && device->IsPlaying(voice_)) {
        device->SetMute(voice_, value);
    }
    for (int voice : oneShots_) {
        if (device->IsPlaying(voice)) {
            device->SetMute(voice, value);
        }
    }
}

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
