// Audio device that plays nothing and records every call, for tests.
#pragma once

#include <string>
#include <vector>

#include "engine/AudioDevice.h"

namespace engine {

class HeadlessAudio : public AudioDevice {
public:
    struct Call {
        std::string what;  // "play", "stop", "mute", "volume"
        std::string clip;
        int voice = -1;
        VoiceParams params;
    };

    int Play(const AudioClip& clip, const VoiceParams& params) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetMute(int voice, bool mute) override;
    void SetVolume(int voice, float volume) override;
    std::shared_ptr<AudioClip> LoadClip(const std::string& name) override;

    const std::vector<Call>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

private:
    std::vector<Call> calls_;
    std::vector<int> playing_;
    int nextVoice_ = 1;
};

}  // namespace engine
