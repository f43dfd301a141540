#include "engine/backend/headless/HeadlessAudio.h"

#include <algorithm>

#include "engine/AudioClip.h"

namespace engine {

int HeadlessAudio::Play(const AudioClip& clip, const VoiceParams& params) {
    const int voice = nextVoice_++;
    calls_.push_back({"play", clip.name(), voice, params});
    if (params.loop) {
        playing_.push_back(voice);
    }
    return voice;
}

void HeadlessAudio::Stop(int voice) {
    calls_.push_back({"stop", "", voice, {}});
    playing_.erase(std::remove(playing_.begin(), playing_.end(), voice), playing_.end());
}

bool HeadlessAudio::IsPlaying(int voice) const {
    return std::find(playing_.begin(), playing_.end(), voice) != playing_.end();
}

void HeadlessAudio::SetMute(int voice, bool mute) {
    VoiceParams p;
    p.mute = mute;
    calls_.push_back({"mute", "", voice, p});
}

void HeadlessAudio::SetVolume(int voice, float volume) {
    VoiceParams p;
    p.volume = volume;
    calls_.push_back({"volume", "", voice, p});
}

std::shared_ptr<AudioClip> HeadlessAudio::LoadClip(const std::string& name) {
    return std::make_shared<AudioClip>(name, 0.5F);
}

}  // namespace engine
